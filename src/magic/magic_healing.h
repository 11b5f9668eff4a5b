// Healing spells: the hit-point engine and the removers of harmful affects.
#pragma once

#include "world/structs.h"

// Restores hit points or lifts one kind of harm from a victim. The type given to generic_heal is a
// spell number that selects the amount, and an unknown one does nothing. Curse and poison removal
// fall back on obj when victim is null.
void generic_heal(int level, char_data *ch, char_data *victim, int type);
void spell_cure_blind(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_remove_curse(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_remove_poison(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_remove_paralysis(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_removeweakness(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_removefaerie(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_rejuvenation(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_relief(int level, char_data *ch, char_data *victim, obj_data *obj);
