// The ritual spells, paid in ritual mana that channelling leaves on the caster.
#pragma once

#include "world/structs.h"

// 1 when ch may go on, having paid `cost` points from one channelee record;
// else 0 with a message. Casters above level 34 pay nothing.
int ritual_mana(char_data *ch, int cost);

void spell_ritual_slaying(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_ritual_defense(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_ritual_vision(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_ritual_restoration(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_time_distortion(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_wild_ritual_power(int level, char_data *ch, char_data *victim, obj_data *obj);
