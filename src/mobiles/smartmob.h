// What thieving and charming mobiles do to players.
#pragma once

#include "world/structs.h"

void smartmob_sphere_thief(char_data *ch);
void npc_steal_stuff(char_data *ch, char_data *victim);
void npc_mug(char_data *ch, char_data *victim);
void log_mob_steal(char_data *ch, char_data *victim, obj_data *obj);
int npc_charm_steal(char_data *ch, char_data *victim);
void do_charm_steal(char_data *ch, const char *argument, int cmd, int subcmd);
void handle_charmed_followers(char_data *ch);
