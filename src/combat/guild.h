// Guilds and training: the race table of base abilities, the spell-name lookup,
// the prices of spells and abilities, the guild masters and the two lists.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "magic/spells.h"
#include "world/constants.h"

// Columns of BaseStats.
constexpr int BASE_INT = 0, BASE_WIS = 1, BASE_DEX = 2, BASE_STR = 3, BASE_CON = 4;
constexpr int NUM_BASE_STATS = 5;

// Starting abilities per race (0 none, then the five player races).
extern const int BaseStats[NUM_PC_RACES][NUM_BASE_STATS];

// Up to three prerequisite spell numbers per spell number (0 none).
constexpr int NUM_SPELL_PREREQ_ROWS = 301;
struct spell_prereq_table {
    int rows[NUM_SPELL_PREREQ_ROWS][3] = {};
    constexpr spell_prereq_table();
    const int *operator[](int spell) const { return rows[spell]; }
};
extern const spell_prereq_table spell_prereq;

// The learn value per ability 0-35.
struct int_app_type {
    int learn;
};
constexpr int NUM_INT_APP = 36;
extern const int_app_type int_app[NUM_INT_APP];

// The spell or skill whose name `arg` abbreviates, searched only in the bucket of
// arg's first four characters; null when none.
spell_info_type *FindSpellSkill(const char *arg);
int HasPrereq(const char_data *ch, const spell_info_type *pspell);
int CanLearn(const char_data *ch, int level);
int SpellCost(const char_data *ch, const spell_info_type *pspell);
// The price of raising the ability named by its sphere bit; -1 at its maximum.
int StatCost(const char_data *ch, int32_t stattype);
void PrintTrainingChoices(char_data *pguild, char_data *ch);

int guild(char_data *ch, int cmd, const char *arg);
int brainwipe(char_data *ch, int cmd, const char *arg);
void do_spheres(char_data *ch, const char *argument, int cmd, int subcmd);
void do_spells(char_data *ch, const char *argument, int cmd, int subcmd);
