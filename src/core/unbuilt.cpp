#include "core/unbuilt.h"
#include "core/comm.h"
void stop_fighting(char_data *) {}                     // combat not built yet
void forget(char_data *, char_data *) {}               // mobile memory not built yet
void clearMemory(char_data *) {}                       // mobile memory not built yet
void death_cry(char_data *) {}                         // death not built yet
void die(char_data *) {}                               // death not built yet
void appear(char_data *) {}                            // combat not built yet
void hit(char_data *, char_data *, int) {}             // combat not built yet
int shop_keeper(char_data *, int, const char *) { return 0; } // shops not built yet
int hp_crash_check(char_data *) { return 0; }            // death not built yet
void perform_violence() {}                               // combat round not built yet
void mobile_activity() {}                                // mobile activity not built yet
void mobile_smartmob() {}                                // smart mobiles not built yet
void mobile_hunt() {}                                    // hunting not built yet
void ComponentDistribute() {}                            // component distribution not built yet
void SpecDistribute() {}                                 // special distribution not built yet
int dist_counter = 0;                                    // special distribution not built yet
// Boot steps of parts not built yet.
void load_messages() {}                             // combat messages not built yet
void boot_the_shops(FILE *, const char *) {}        // shops not built yet
void assign_the_shopkeepers() {}                    // shops not built yet
void smartmob_defense_init(char_data *) {} // smart mobiles not built yet
void damage(char_data *, char_data *, int, int, int) {}   // combat not built yet
void update_pos(char_data *) {}                          // combat not built yet
void learn_from_mistake(char_data *, int, int) {}          // learning not built yet
int player_table_entries() { return 0; }                          // player table not built yet
void set_fighting(char_data *, char_data *) {}                // combat not built yet
