// How a mobile's procedure casts: through the spell's own wrapper, as a spell
// (invocation kind 0) with an empty argument, at the level the procedure gives.
#pragma once

#include "world/structs.h"

// Nothing when the number has no row or its row no wrapper (a skill). Pays no
// mana: each procedure keeps its own budget.
void mob_cast(int spell, int level, char_data *caster, char_data *victim, obj_data *obj = nullptr);
