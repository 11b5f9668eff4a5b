#include "core/unbuilt.h"
#include "core/comm.h"
void morvane_taunt_pc(char_data *, char_data *) {}     // mobile hooks not built yet
void mobile_smartmob() {}                                // smart mobiles not built yet
// Boot steps of parts not built yet.
void smartmob_defense_init(char_data *) {} // smart mobiles not built yet
int player_table_entries() { return 0; }                          // player table not built yet
void assign_kings_castle() {} // castle procedures not built yet
