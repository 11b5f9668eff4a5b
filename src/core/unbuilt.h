// Entry points of parts that are not built yet. Each has an empty body in
// unbuilt.cpp; when its module is built the declaration moves to the module's
// header and the body leaves unbuilt.cpp. One grep of this file shows what is left.
#pragma once

#include "world/structs.h"
// Game hooks of a death: the taunt of a killer mobile.
void morvane_taunt_pc(char_data *ch, char_data *victim);
void mobile_smartmob();
// Boot steps of parts not built yet (called by boot_db in this order).
#include <cstdio>
#include <string>
#include <vector>
// Smart mobiles: the defences of a remort-sphere mobile.
void smartmob_defense_init(char_data *ch);
// Immortal commands: the number of entries of the player table.
int player_table_entries();
// The castle's binder, which the mobile binder calls first.
void assign_kings_castle();
