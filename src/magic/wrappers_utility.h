// Cast wrappers of the utility spells: detections, protections against the
// surroundings, enchanting and locating objects, and spying at a distance.
#pragma once

#include "magic/spells.h"

#define WRAPPER(name)                                                                              \
    void name(sbyte level, char_data *ch, const char *arg, int type, char_data *victim,            \
              obj_data *tar_obj)

WRAPPER(cast_detect_evil);
WRAPPER(cast_detect_good);
WRAPPER(cast_detect_invisibility);
WRAPPER(cast_detect_magic);
WRAPPER(cast_detect_poison);
WRAPPER(cast_sense_life);
WRAPPER(cast_water_breathe);
WRAPPER(cast_resist_heat);
WRAPPER(cast_resist_cold);
WRAPPER(cast_resist_pressure);
WRAPPER(cast_antacid);
WRAPPER(cast_strength);
WRAPPER(cast_quickfoot);
WRAPPER(cast_mana);
WRAPPER(cast_second_wind);
WRAPPER(cast_enchant_weapon);
WRAPPER(cast_dispel_magic);
WRAPPER(cast_locate_object);
WRAPPER(cast_know_alignment);
WRAPPER(cast_faerie_fog);
WRAPPER(cast_commune);
WRAPPER(cast_scry);
WRAPPER(cast_farsee);

#undef WRAPPER
