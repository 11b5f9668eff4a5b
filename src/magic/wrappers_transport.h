// Cast wrappers of the transport and summoning spells and ventriloquate. Same
// shape as those of magic/wrappers.h.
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

#undef WRAPPER
