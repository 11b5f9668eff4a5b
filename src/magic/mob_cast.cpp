/*
 * Bounds-checks a spell number against the spell table before calling the wrapper stored in its
 * row.
 */
#include "magic/mob_cast.h"

#include "magic/spells.h"

void mob_cast(int spell, int level, char_data *caster, char_data *victim, obj_data *obj) {
    if (spell <= 0 || spell >= MAX_SKILLS || !spell_info[spell]) return;
    if (cast_proc wrapper = spell_info[spell]->spell_pointer)
        wrapper(sbyte(level), caster, "", SPELL_TYPE_SPELL, victim, obj);
}
