// Cast wrappers of the transport and summoning spells and ventriloquate. Kinds:
// 0 spell, 1 potion, 2 wand, 3 staff, 4 scroll.
#include "magic/wrappers_transport.h"

#include <string>

#include "core/comm.h"
#include "core/utils.h"
#include "magic/saves.h"
#include "magic/transport.h"
#include "magic/wrapper_kit.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

// Turns an invocation of a transport or summoning spell into calls of the spell's own routine, or
// into a log line when the kind does not suit the spell. The uniform spells come from a shared
// macro, teleport picks its targets by kind, and ventriloquate has no routine behind it and does
// its work here.
ON_T(cast_fly, spell_fly, "SYSERR: Serious screw up in fly!")
ON_T(cast_group_fly, spell_group_fly, "SYSERR: Serious screw up in group fly!")
ON_T(cast_group_haste, spell_group_haste, "SYSERR: Serious screw up in group haste!")
ON_T(cast_succor, spell_succor, "SYSERR: Serious screw-up in succor!")
ON_T(cast_summon, spell_summon, "SYSERR: Serious screw-up in summon!")
ON_T(cast_monsumi, spell_monsumi, "SYSERR: Serious screw-up in monsumi!")

void cast_animate_dead(sbyte level, char_data *ch, const char *, int kind, char_data *,
                       obj_data *tar_obj) {
    // The character slot is filled with null, so the routine receives the object target alone even
    // if the caller also named a character.
    spell_only(spell_animate_dead, level, ch, kind, nullptr, tar_obj,
               "SYSERR: Serious screw-up in animate dead!");
}

void cast_teleport(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                   obj_data *) {
    // A spell, potion or scroll without a target falls back on the user, whereas a wand without
    // one does nothing and logs nothing. A staff runs the routine on the characters that on_room
    // hands over, with ch as the caster throughout.
    switch (kind) {
    case SPELL_TYPE_SPELL:
    case SPELL_TYPE_POTION:
    case SPELL_TYPE_SCROLL:
        spell_teleport(level, ch, victim ? victim : ch, nullptr);
        break;
    case SPELL_TYPE_WAND:
        if (victim) spell_teleport(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        on_room(ch, [&](char_data *k) { spell_teleport(level, ch, k, nullptr); });
        break;
    default:
        log("SYSERR: Serious screw-up in teleport!");
    }
}

void cast_ventriloquate(sbyte, char_data *ch, const char *arg, int kind, char_data *victim,
                        obj_data *tar_obj) {
    if (kind != SPELL_TYPE_SPELL) {
        log("SYSERR: Attempt to ventriloquate by non-cast-spell.");
        return;
    }
    // The room number indexes world below, so a user in no room stops here. Requiring one of the
    // targets also lets the branch without an object use victim unchecked.
    if (!ch || ch->in_room == NOWHERE || (!victim && !tar_obj)) return;
    // A null argument becomes an empty string, which the blank skipping and the %s formats can
    // read.
    const char *said = arg ? arg : "";
    while (*said == ' ' || *said == '\t')
        ++said;
    std::string plain, revealed;
    if (tar_obj) {
        const char *word = fname(tar_obj->name.c_str());
        plain = sformat("The %s says '%s'\n\r", word, said);
        revealed = sformat("Someone makes it sound like the %s says '%s'.\n\r", word, said);
    } else {
        plain = sformat("%s says '%s'\n\r", GET_NAME(victim), said);
        revealed = sformat("Someone makes it sound like %s says '%s'\n\r", GET_NAME(victim), said);
    }
    // The user hears nothing, and the victim gets a line that names no speaker. Other listeners
    // roll a save: success brings the text that gives the trick away, failure the plain one.
    for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room) {
        if (k == ch) continue;
        if (k == victim)
            send_to_char(sformat("Someone says, '%s'\n\r", said), k);
        else
            send_to_char(saves_spell(k, SAVING_SPELL) ? revealed : plain, k);
    }
}
