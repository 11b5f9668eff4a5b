// Cast wrappers of the transport and summoning spells, the rituals and
// ventriloquate. Same shape as those of magic/wrappers.h.
#pragma once

#include "magic/spells.h"

#define WRAPPER(name)                                                                              \
    void name(sbyte level, char_data *ch, const char *arg, int type, char_data *victim,            \
              obj_data *tar_obj)

WRAPPER(cast_fly);
WRAPPER(cast_group_fly);
WRAPPER(cast_group_haste);
WRAPPER(cast_teleport);
WRAPPER(cast_succor);
WRAPPER(cast_summon);
WRAPPER(cast_animate_dead);
WRAPPER(cast_monsumi);
WRAPPER(cast_ventriloquate);
// Rituals.
WRAPPER(cast_time_distortion);
WRAPPER(cast_wild_ritual_power);
WRAPPER(cast_ritual_vision);
WRAPPER(cast_ritual_restoration);
WRAPPER(cast_ritual_slaying);
WRAPPER(cast_ritual_defense);

#undef WRAPPER
