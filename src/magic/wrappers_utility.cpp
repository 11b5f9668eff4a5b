// Cast wrappers of the utility spells. Kinds: 0 spell, 1 potion, 2 wand, 3 staff,
// 4 scroll; U is the user (ch), T the character target, O the object target, R
// everyone else in U's room.
#include "magic/wrappers_utility.h"

#include "core/comm.h"
#include "core/utils.h"
#include "magic/magic_utility.h"
#include "magic/wrapper_kit.h"
#include "world/handler.h"

namespace {

// Routes utility spell invocations to their spell routines, choosing targets by invocation kind
// and logging the kinds a spell does not support. This helper carries the rule of the four
// detection spells: a character already under affect n is skipped, so the effect is not laid on
// twice. A cast spell tells its target so, while a potion, which works on the user, and a staff,
// which goes through the room by on_room, skip silently. Wands and scrolls end in the log. The
// other wrappers either come from macros or choose their targets themselves, and no state is kept
// between calls.
void detection(spell_routine r, int n, int level, char_data *ch, int kind, char_data *victim,
               const char *log_text) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
        // A cast without a target ends silently, before the affect test has to look at victim.
        if (!victim) return;
        if (affected_by_spell(victim, n))
            send_to_char("Nothing seems to happen.\n\r", victim);
        else
            r(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_POTION:
        if (!affected_by_spell(ch, n)) r(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        // The test is made per character, so one who already has the affect does not keep the
        // staff from reaching the others.
        on_room(ch, [&](char_data *k) {
            if (!affected_by_spell(k, n)) r(level, ch, k, nullptr);
        });
        break;
    default:
        screw_up(log_text);
    }
}

} // namespace

// Binds a routine and its affect number to the shared rule. The number has to belong to the same
// spell as the routine, or the repeat test would look for the wrong affect. The argument text and
// the object target are dropped.
#define DETECTION(wrapper, routine_fn, n, text)                                                    \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *victim,            \
                 obj_data *) {                                                                     \
        detection(routine_fn, n, level, ch, kind, victim, text);                                   \
    }
DETECTION(cast_detect_evil, spell_detect_evil, SPELL_DETECT_EVIL,
          "SYSERR: Serious screw-up in detect evil!")
DETECTION(cast_detect_good, spell_detect_good, SPELL_DETECT_GOOD,
          "SYSERR: Serious screw-up in detect good!")
DETECTION(cast_detect_invisibility, spell_detect_invisibility, SPELL_DETECT_INVISIBILITY,
          "SYSERR: Serious screw-up in detect invisibility!")
DETECTION(cast_detect_magic, spell_detect_magic, SPELL_DETECT_MAGIC,
          "SYSERR: Serious screw-up in detect magic!")
#undef DETECTION

#define ON_O(wrapper, routine_fn, text)                                                            \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *,                  \
                 obj_data *tar_obj) {                                                              \
        spell_only(routine_fn, level, ch, kind, nullptr, tar_obj, text);                           \
    }
#define NO_TARGET(wrapper, routine_fn, text)                                                       \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {    \
        spell_only(routine_fn, level, ch, kind, nullptr, nullptr, text);                           \
    }
ON_T(cast_water_breathe, spell_water_breathe, "SYSERR: Serious screw up in water_breathe!")
ON_T(cast_resist_heat, spell_resist_heat, "SYSERR: Serious screw up in resist_heat!")
ON_T(cast_resist_cold, spell_resist_cold, "SYSERR: Serious screw up in resist_cold!")
ON_T(cast_resist_pressure, spell_resist_pressure, "SYSERR: Serious screw up in resist_pressure!")
ON_T(cast_antacid, spell_antacid, "SYSERR: Serious screw up in antacid!")
ON_T(cast_mana, spell_mana, "SYSERR: Serious screw up in mana!")
ON_T(cast_second_wind, spell_second_wind, "SYSERR: Serious screw up in second wind!")
ON_T(cast_know_alignment, spell_know_alignment, "SYSERR: Serious screw up in know_alignment!")
ON_T(cast_scry, spell_scry, "SYSERR: Serious screw up in scry!")
ON_T(cast_farsee, spell_farsee, "SYSERR: Serious screw up in farsee!")
ON_O(cast_dispel_magic, spell_dispel_magic, "SYSERR: Serious screw up in dispel magic!")
ON_O(cast_locate_object, spell_locate_object, "SYSERR: Serious screw-up in locate object!")
NO_TARGET(cast_commune, spell_commune, "SYSERR: Serious screw up in commune!")
#undef ON_O
#undef NO_TARGET

void cast_faerie_fog(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {
    // The fog takes no target, so both slots go in as null and whatever the caller named is
    // ignored. Potions, staves and scrolls are logged.
    if (kind == SPELL_TYPE_SPELL || kind == SPELL_TYPE_WAND)
        spell_faerie_fog(level, ch, nullptr, nullptr);
    else
        log("SYSERR: Serious screw up in faerie fog!");
}

void cast_detect_poison(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                        obj_data *tar_obj) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
        // A cast hands both targets over unchanged and leaves the choice between them to the
        // routine.
        spell_detect_poison(level, ch, victim, tar_obj);
        break;
    case SPELL_TYPE_POTION:
        spell_detect_poison(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_SCROLL:
        // The object counts only when no character is given. With both, the character wins and the
        // object is dropped; with neither, the reader is the one examined.
        if (tar_obj && !victim)
            spell_detect_poison(level, ch, nullptr, tar_obj);
        else
            spell_detect_poison(level, ch, victim ? victim : ch, nullptr);
        break;
    default:
        log("SYSERR: Serious screw-up in detect poison!");
    }
}

void cast_sense_life(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
    case SPELL_TYPE_POTION:
    case SPELL_TYPE_WAND:
        // For a spell, potion or wand the effect goes to the user, whoever the caller named as
        // target. A staff is the one way to reach others, and a scroll is logged.
        spell_sense_life(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        on_room(ch, [&](char_data *k) { spell_sense_life(level, ch, k, nullptr); });
        break;
    default:
        log("SYSERR: Serious screw-up in sense life!");
    }
}

// Of the five kinds, the wand is the one refused here. The kinds differ in who is affected, and
// they differ most when no character target is given.
void cast_strength(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                   obj_data *tar_obj) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
        // The target goes through as given, without the fallback on the user that the scroll case
        // has.
        spell_strength(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_POTION:
        spell_strength(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        on_room(ch, [&](char_data *k) { spell_strength(level, ch, k, nullptr); });
        break;
    case SPELL_TYPE_SCROLL:
        // The scroll rule: T, else nothing when aimed at an object, else the reader.
        if (victim)
            spell_strength(level, ch, victim, nullptr);
        else if (!tar_obj)
            spell_strength(level, ch, ch, nullptr);
        break;
    default:
        log("SYSERR: Serious screw-up in strength!");
    }
}

void cast_quickfoot(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                    obj_data *) {
    // A potion works on the drinker and ignores a named target, while a cast passes its target on
    // unchanged. Wands, staves and scrolls are refused.
    if (kind == SPELL_TYPE_SPELL)
        spell_quickfoot(level, ch, victim, nullptr);
    else if (kind == SPELL_TYPE_POTION)
        spell_quickfoot(level, ch, ch, nullptr);
    else
        log("SYSERR: Serious screw-up in quickfoot!");
}

void cast_enchant_weapon(sbyte level, char_data *ch, const char *, int kind, char_data *,
                         obj_data *tar_obj) {
    // A missing object makes the call a silent no-op, since the kind itself was valid. The log is
    // kept for potions, wands and staves.
    if (kind == SPELL_TYPE_SPELL || kind == SPELL_TYPE_SCROLL) {
        if (tar_obj) spell_enchant_weapon(level, ch, nullptr, tar_obj);
    } else {
        log("SYSERR: Serious screw-up in enchant weapon!");
    }
}
