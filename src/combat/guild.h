// Guilds and training. For now the race table of base abilities, which new
// characters, rerolls and the guild prices all read, and the spell-name lookup.
#pragma once

#include "magic/spells.h"
#include "world/constants.h"

// Columns of BaseStats.
constexpr int BASE_INT = 0, BASE_WIS = 1, BASE_DEX = 2, BASE_STR = 3, BASE_CON = 4;
constexpr int NUM_BASE_STATS = 5;

// Starting abilities per race (0 none, then the five player races).
extern const int BaseStats[NUM_PC_RACES][NUM_BASE_STATS];

// The spell or skill whose name `arg` abbreviates, searched only in the bucket of
// arg's first four characters; null when none.
spell_info_type *FindSpellSkill(const char *arg);
