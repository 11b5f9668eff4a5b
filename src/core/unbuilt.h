// Entry points of parts that are not built yet. Each has an empty body in
// unbuilt.cpp; when its module is built the declaration moves to the module's
// header and the body leaves unbuilt.cpp. One grep of this file shows what is left.
#pragma once

#include "world/structs.h"
// Game hooks of a death: the nymph put back to rest.
void ResetNymph();
void ComponentDistribute();
void SpecDistribute();
extern int dist_counter;
// Boot steps of parts not built yet (called by boot_db in this order).
#include <cstdio>
#include <string>
#include <vector>
// Immortal commands: the number of entries of the player table.
int player_table_entries();
