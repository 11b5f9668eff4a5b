// The vrellbooth: a way into the simulation zones.
#pragma once

#include "world/structs.h"

int vrellbooth(char_data *ch, int cmd, const char *arg);
