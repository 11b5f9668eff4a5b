// The spells that strike a whole room: the elemental area engine and the area
// spells with routines of their own, and their cast wrappers.
#pragma once

#include "magic/spells.h"

// The nine elemental area spells (earthquake, meteor swarm, hailstorm, stone rain,
// tornado, cyclone, brambles, dust cloud, tempest); their rolls are rows of the
// damage table of magic_offmagic.
void generic_area_effect(int level, char_data *ch, int type);
void spell_incendiary_cloud(int level, char_data *ch);
void spell_nerve_gas(int level, char_data *ch);
void spell_chain_lightning(int level, char_data *ch, char_data *victim);
// A level above 0 is holy word, 0 or below the unholy word at the negated level.
void spell_holy_word(int level, char_data *ch);
void spell_confusion(int level, char_data *ch);
void spell_pwordblind(int level, char_data *ch);
void spell_mass_calm(int level, char_data *ch);

// Whether an area spell of ch strikes k: a mobile when ch is a player, or an
// immortal player without no-hassle; always subject to the crime check.
bool area_victim(char_data *ch, char_data *k);

#define AREA_WRAPPER(name)                                                                         \
    void name(sbyte level, char_data *ch, const char *arg, int type, char_data *victim,            \
              obj_data *tar_obj)
AREA_WRAPPER(cast_earthquake);
AREA_WRAPPER(cast_meteor_swarm);
AREA_WRAPPER(cast_hailstorm);
AREA_WRAPPER(cast_stone_rain);
AREA_WRAPPER(cast_tornado);
AREA_WRAPPER(cast_cyclone);
AREA_WRAPPER(cast_brambles);
AREA_WRAPPER(cast_dust_cloud);
AREA_WRAPPER(cast_tempest);
AREA_WRAPPER(cast_incendiary_cloud);
AREA_WRAPPER(cast_nerve_gas);
AREA_WRAPPER(cast_chain_lightning);
AREA_WRAPPER(cast_holy_word);
AREA_WRAPPER(cast_unholy_word);
AREA_WRAPPER(cast_calm);
AREA_WRAPPER(cast_pwordblind);
AREA_WRAPPER(cast_confusion);
#undef AREA_WRAPPER
