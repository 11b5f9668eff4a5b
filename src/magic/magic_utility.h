// Utility spells.
#pragma once

#include "world/structs.h"

void spell_identify(int level, char_data *ch, char_data *victim, obj_data *obj);
