#include "core/unbuilt.h"
#include "core/comm.h"
void ResetNymph() {}                                   // mobile hooks not built yet
void ComponentDistribute() {}                            // component distribution not built yet
void SpecDistribute() {}                                 // special distribution not built yet
int dist_counter = 0;                                    // special distribution not built yet
// Boot steps of parts not built yet.
int player_table_entries() { return 0; }                          // player table not built yet
