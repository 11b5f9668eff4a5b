// Smart mobiles: the turn every 24 pulses that heals, casts, fights by the
// mobile's spheres and loots; and what thieving and charming mobiles do to players.
#pragma once

#include <string>

#include "world/structs.h"

void smartmob_sphere_thief(char_data *ch);
void npc_steal_stuff(char_data *ch, char_data *victim);
void npc_mug(char_data *ch, char_data *victim);
void log_mob_steal(char_data *ch, char_data *victim, obj_data *obj);
int npc_charm_steal(char_data *ch, char_data *victim);
void do_charm_steal(char_data *ch, const char *argument, int cmd, int subcmd);
void handle_charmed_followers(char_data *ch);

// The job of every 24 pulses: one turn of SmartMob for each mobile with a
// prototype, shop keepers excepted.
void mobile_smartmob();
void SmartMob(char_data *ch);
// A REMORT mobile trades sanctuary for super sanctuary once, when it is made.
void smartmob_defense_init(char_data *ch);
void mob_sphere_heal(char_data *ch, char_data *targ);
// sphere: 1 DEFMAGIC, 2 OFFMAGIC or 32 WARRIOR.
void random_skill(char_data *ch, int sphere, char_data *targ);
void mob_sphere_fight(char_data *ch, char_data *targ);
void smartmob_remort_sphere_defensive(char_data *ch);
void smartmob_remort_sphere_offensive(char_data *ch);
// The last player of ch's room who fights ch; none when ch is not fighting.
char_data *random_target_fighting(char_data *ch);
// A word that finds targ among the people ch sees in its room ("2.troll" when
// another troll stands first); empty when none does.
std::string target_keyword(char_data *ch, char_data *targ);
