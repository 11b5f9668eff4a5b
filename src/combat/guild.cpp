#include "combat/guild.h"

#include "core/interpreter.h"

const int BaseStats[NUM_PC_RACES][NUM_BASE_STATS] = {
    // INT WIS DEX STR CON
    {10, 10, 10, 10, 10}, // no race
    {10, 10, 10, 10, 10}, // Human
    {8, 10, 10, 12, 10},  // Cyborg
    {10, 12, 10, 10, 8},  // Beleigh
    {12, 10, 10, 8, 10},  // Darvak
    {8, 10, 10, 10, 12},  // Aldurian
};

spell_info_type *FindSpellSkill(const char *arg) {
    if (!arg || !*arg) return nullptr;
    // The hash is case-sensitive: the bucket is that of the text as typed.
    for (spell_info_type *s = spell_hash[SpellNameHash(arg)]; s; s = s->pnext)
        if (is_abbrev(arg, s->name.c_str())) return s;
    return nullptr;
}
