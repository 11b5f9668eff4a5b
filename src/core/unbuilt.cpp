#include "core/unbuilt.h"
#include "core/comm.h"
void morvane_taunt_pc(char_data *, char_data *) {}     // mobile hooks not built yet
void ResetNymph() {}                                   // mobile hooks not built yet
int shop_keeper(char_data *, int, const char *) { return 0; } // shops not built yet
void mobile_activity() {}                                // mobile activity not built yet
void mobile_smartmob() {}                                // smart mobiles not built yet
void mobile_hunt() {}                                    // hunting not built yet
void ComponentDistribute() {}                            // component distribution not built yet
void SpecDistribute() {}                                 // special distribution not built yet
int dist_counter = 0;                                    // special distribution not built yet
// Boot steps of parts not built yet.
void boot_the_shops(FILE *, const char *) {}        // shops not built yet
void assign_the_shopkeepers() {}                    // shops not built yet
void smartmob_defense_init(char_data *) {} // smart mobiles not built yet
int player_table_entries() { return 0; }                          // player table not built yet
