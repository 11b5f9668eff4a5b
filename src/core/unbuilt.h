// Entry points of parts that are not built yet. Each has an empty body in
// unbuilt.cpp; when its module is built the declaration moves to the module's
// header and the body leaves unbuilt.cpp. One grep of this file shows what is left.
#pragma once

#include "world/structs.h"
// Combat, mobile memory, death.
void stop_fighting(char_data *ch);
void forget(char_data *ch, char_data *victim);
void clearMemory(char_data *ch);
void death_cry(char_data *ch);
void die(char_data *ch);
void appear(char_data *ch);
void hit(char_data *ch, char_data *victim, int type);
// The shop keepers' special procedure (theft compares against it).
int shop_keeper(char_data *ch, int cmd, const char *arg);
// Commands the object model calls.
// Called by the server core (comm, act, utils).
int hp_crash_check(char_data *ch);
void perform_violence();
void mobile_activity();
void mobile_smartmob();
void mobile_hunt();
void ComponentDistribute();
void SpecDistribute();
extern int dist_counter;
// Boot steps of parts not built yet (called by boot_db in this order).
#include <cstdio>
#include <string>
#include <vector>
void load_messages();
void boot_the_shops(FILE *fl, const char *filename);
void assign_the_shopkeepers();
// Smart mobiles: the defences of a remort-sphere mobile.
void smartmob_defense_init(char_data *ch);
// Persistence and the tick call these.
void damage(char_data *ch, char_data *victim, int dam, int attacktype, int hit_location);
void update_pos(char_data *victim);
// Learning from a failed skill (ch, skill number, sphere bit of the skill).
void learn_from_mistake(char_data *ch, int skillnum, int sphere);
// Immortal commands: the number of entries of the player table.
int player_table_entries();
// Combat: starting a fight.
void set_fighting(char_data *ch, char_data *vict);
