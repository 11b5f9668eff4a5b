// Transport spells.
#pragma once

#include "world/structs.h"

// Sends the victim to the recall room (virtual number 1000); the recall command
// is this spell and nothing more.
void spell_word_of_recall(sbyte level, char_data *ch, char_data *victim, obj_data *obj);

constexpr int RECALL_ROOM_VNUM = 1000;

// Haste on the victim, unless it is hasted already.
void spell_haste(sbyte level, char_data *ch, char_data *victim, obj_data *obj);
