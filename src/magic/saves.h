// Saving throws and the per-tick countdown of affects.
#pragma once

#include "world/structs.h"

constexpr int SAVING_PARA = 0, SAVING_ROD = 1, SAVING_PETRI = 2, SAVING_BREATH = 3,
              SAVING_SPELL = 4;
constexpr int NUM_WEAR_OFF_MSGS = 236;

extern const sbyte saving_throws[5][31];
extern const char *const spell_wear_off_msg[NUM_WEAR_OFF_MSGS];

// 1 when ch resists a spell of the given save type (0-4).
int saves_spell(const char_data *ch, int save_type);
void affect_update();
// The build's wear-off text of a spell number; empty when it has none.
const char *wear_off_text(int type);
