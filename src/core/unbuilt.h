// Entry points of parts that are not built yet. Each has an empty body in
// unbuilt.cpp; when its module is built the declaration moves to the module's
// header and the body leaves unbuilt.cpp. One grep of this file shows what is left.
#pragma once

#include "world/structs.h"
