// The ritual spells, paid in ritual mana that channelling leaves on the caster.
#pragma once

#include "magic/spells.h"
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

#define RITUAL_WRAPPER(name)                                                                       \
    void name(sbyte level, char_data *ch, const char *arg, int type, char_data *victim,            \
              obj_data *tar_obj)
RITUAL_WRAPPER(cast_time_distortion);
RITUAL_WRAPPER(cast_wild_ritual_power);
RITUAL_WRAPPER(cast_ritual_vision);
RITUAL_WRAPPER(cast_ritual_restoration);
RITUAL_WRAPPER(cast_ritual_slaying);
RITUAL_WRAPPER(cast_ritual_defense);
#undef RITUAL_WRAPPER
