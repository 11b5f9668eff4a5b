// Cast wrappers. Kinds: 0 spell, 1 potion, 2 wand, 3 staff, 4 scroll. U is the
// user (ch), T the character target, O the object target, R everyone else in
// U's room.
#include "magic/wrappers.h"

#include "builds/rules.h"
#include "core/comm.h"
#include "core/utils.h"
#include "magic/magic_defmagic.h"
#include "magic/magic_healing.h"
#include "magic/magic_offmagic.h"
#include "magic/magic_utility.h"
#include "magic/transport.h"
#include "magic/wrapper_kit.h"
#include "world/constants.h"
#include "world/handler.h"

// Only writes to the log. Control returns to the wrapper, which then ends without casting, and the
// player is told nothing.
void screw_up(const char *what) {
    log(what);
}

// A character wins over an object when both are given. A null result means the scroll has no one
// to act on, so callers test it before casting; with neither target the reader becomes the target.
char_data *scroll_target(char_data *ch, char_data *victim, obj_data *tar_obj) {
    if (victim) return victim;
    if (tar_obj) return nullptr;
    return ch;
}

// The common body behind ON_T and ON_U. The victim is handed on as it came, null included, so the
// routine has to cope with a missing target itself.
void spell_only(spell_routine r, int level, char_data *ch, int kind, char_data *victim,
                obj_data *obj, const char *log_text) {
    if (kind == SPELL_TYPE_SPELL)
        r(level, ch, victim, obj);
    else
        screw_up(log_text);
}

// Checks the kind first, so a wrong kind is logged even without a target. A missing target is
// refused silently; only an existing inspiration earns a message to the user.
bool inspirable(char_data *ch, int kind, char_data *victim) {
    if (kind != SPELL_TYPE_SPELL) {
        screw_up("SYSERR: Serious screw-up in inspire!");
        return false;
    }
    if (!victim) return false;
    if (affected_by_spell(victim, SPELL_INSPIRE) || affected_by_spell(victim, SPELL_WILD_INSPIRE)) {
        act("$N is already inspired and ready to fight!", FALSE, ch, nullptr, victim, TO_CHAR);
        return false;
    }
    return true;
}

namespace {

// For attacks that exist only as cast spells. The type tells generic_offensive which spell to
// resolve, so the wrappers built on this differ in just the type and the log text.
void offensive_0(int level, char_data *ch, char_data *victim, int type, int kind,
                 const char *log_text) {
    if (kind == SPELL_TYPE_SPELL)
        generic_offensive(level, ch, victim, type);
    else
        screw_up(log_text);
}

// Kinds 0, 2 and 4 (colour spray, fireball, lightning bolt, magic missile).
void offensive_024(int level, char_data *ch, int kind, char_data *victim, obj_data *tar_obj,
                   int type, const char *log_text) {
    // The three kinds treat a missing target differently: a cast passes it on, a wand does
    // nothing, and a scroll may turn to the reader.
    switch (kind) {
    case SPELL_TYPE_SPELL:
        generic_offensive(level, ch, victim, type);
        break;
    case SPELL_TYPE_WAND:
        if (victim) generic_offensive(level, ch, victim, type);
        break;
    case SPELL_TYPE_SCROLL:
        // A scroll read with no target at all strikes its reader, while one aimed at an object
        // does nothing.
        if (char_data *t = scroll_target(ch, victim, tar_obj))
            generic_offensive(level, ch, t, type);
        break;
    // Potions and staves end here and are logged.
    default:
        screw_up(log_text);
    }
}

void dispel(int level, char_data *ch, int kind, char_data *victim, obj_data *tar_obj, int type,
            const char *log_text) {
    // The type does two jobs: it selects the attack and, for a casting mobile, the side of the
    // alignment scale that is refused.
    switch (kind) {
    case SPELL_TYPE_SPELL: {
        // The neutral value only stands in for a null ch; the test below checks ch again before
        // using it.
        const int align = ch ? ch->specials2.alignment : 0;
        // A mobile does not cast a dispel aimed at its own side. For dispel evil an alignment of
        // -350 stops it and -349 does not; for dispel good the limit is 350. It returns without a
        // message or a log line, and players and magic items are not held to it.
        if (ch && IS_NPC(ch) && (type == SPELL_DISPEL_EVIL ? align <= -350 : align >= 350)) return;
        generic_offensive(level, ch, victim, type);
        break;
    }
    case SPELL_TYPE_POTION:
        // The drinker is both caster and target.
        generic_offensive(level, ch, ch, type);
        break;
    case SPELL_TYPE_WAND:
        if (victim) generic_offensive(level, ch, victim, type);
        break;
    case SPELL_TYPE_STAFF:
        // on_room leaves the user out and checks before each member that the user is still there,
        // which matters for an attack: a blow thrown back can kill the user halfway through the
        // walk.
        on_room(ch, [&](char_data *k) { generic_offensive(level, ch, k, type); });
        break;
    case SPELL_TYPE_SCROLL:
        if (char_data *t = scroll_target(ch, victim, tar_obj))
            generic_offensive(level, ch, t, type);
        break;
    default:
        screw_up(log_text);
    }
}

// 0 on T; 1 on U; 3 on R; 4 the scroll rule (the protections, sanctuary).
void self_room_scroll(spell_routine r, int level, char_data *ch, int kind, char_data *victim,
                      obj_data *tar_obj, const char *log_text) {
    // The routine gets a null object in all four cases, so the spells passed here work on
    // characters only. A wand falls to the default and is logged.
    switch (kind) {
    case SPELL_TYPE_SPELL:
        r(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_POTION:
        r(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        // The user's own room mates are affected, but not the user.
        on_room(ch, [&](char_data *k) { r(level, ch, k, nullptr); });
        break;
    case SPELL_TYPE_SCROLL:
        // When the scroll is aimed at an object the target is null and the spell is skipped
        // quietly, with no log line.
        if (char_data *t = scroll_target(ch, victim, tar_obj)) r(level, ch, t, nullptr);
        break;
    default:
        screw_up(log_text);
    }
}

// The healing pattern: 0 on T; 1 on U; 2 on T (nothing aimed at an object); 3 on R.
template <typename F>
void healing_pattern(char_data *ch, int kind, char_data *victim, const char *log_text, F cast_on) {
    // The caller supplies the spell as a callable taking only the target, with level and caster
    // already captured. A cast forwards the victim even when null, whereas a wand tests it first.
    // Scrolls have no case and are logged.
    switch (kind) {
    case SPELL_TYPE_SPELL:
        cast_on(victim);
        break;
    case SPELL_TYPE_POTION:
        cast_on(ch);
        break;
    case SPELL_TYPE_WAND:
        if (victim) cast_on(victim);
        break;
    case SPELL_TYPE_STAFF:
        // The same callable serves the walk, so the effect on a room member matches that on a
        // single target. The staff's user is not among those healed.
        on_room(ch, cast_on);
        break;
    default:
        screw_up(log_text);
    }
}

// Fits generic_heal to the healing pattern. Capturing by reference is sound because
// healing_pattern finishes calling the lambda before this function returns.
void heal_wrapper(int level, char_data *ch, int kind, char_data *victim, int type,
                  const char *log_text) {
    healing_pattern(ch, kind, victim, log_text,
                    [&](char_data *t) { generic_heal(level, ch, t, type); });
}

} // namespace

// ---------------------------------------------------------------------------
// Offensive

#define OFFENSIVE_0(wrapper, type, text)                                                           \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *victim,            \
                 obj_data *) {                                                                     \
        offensive_0(level, ch, victim, type, kind, text);                                          \
    }
// Each row expands to a complete function, which is why it ends without a semicolon. The argument
// string and the object are dropped, so these attacks are always aimed at the character given. The
// type and the log text have to be changed together when a row is copied.
OFFENSIVE_0(cast_burning_hands, SPELL_BURNING_HANDS, "SYSERR: Serious screw-up in burning hands!")
OFFENSIVE_0(cast_chill_touch, SPELL_CHILL_TOUCH, "SYSERR: Serious screw-up in chill touch!")
OFFENSIVE_0(cast_shocking_grasp, SPELL_SHOCKING_GRASP,
            "SYSERR: Serious screw-up in shocking grasp!")
OFFENSIVE_0(cast_pwordkill, SPELL_POWERWORD_KILL, "SYSERR: Serious screw-up in pwordkill!")
OFFENSIVE_0(cast_insect_swarm, SPELL_INSECT_SWARM, "SYSERR: Serious screw-up in insect swarm!")
OFFENSIVE_0(cast_wind_fist, SPELL_WIND_FIST, "SYSERR: Serious screw-up in wind fist!")
OFFENSIVE_0(cast_disintegrate, SPELL_DISINTEGRATE, "SYSERR: Serious screw-up in disintegrate!")
OFFENSIVE_0(cast_poison_gas, SPELL_POISON_GAS, "SYSERR: Serious screw-up in poison gas!")
OFFENSIVE_0(cast_flame_strike, SPELL_FLAME_STRIKE, "SYSERR: Serious screw-up in flame strike!")
OFFENSIVE_0(cast_ice_cone, SPELL_ICE_CONE, "SYSERR: Serious screw-up in ice cone!")
OFFENSIVE_0(cast_acid_spray, SPELL_ACID_SPRAY, "SYSERR: Serious screw-up in acid spray!")
OFFENSIVE_0(cast_swamp_gas, SPELL_SWAMP_GAS, "SYSERR: Serious screw-up in swamp gas!")
OFFENSIVE_0(cast_heat_blast, SPELL_HEAT_BLAST, "SYSERR: Serious screw-up in heat blast!")
OFFENSIVE_0(cast_ice_lance, SPELL_ICE_LANCE, "SYSERR: Serious screw-up in ice lance!")
OFFENSIVE_0(cast_stone_spear, SPELL_STONE_SPEAR, "SYSERR: Serious screw-up in stone spear!")
OFFENSIVE_0(cast_razor_wind, SPELL_RAZOR_WIND, "SYSERR: Serious screw-up in razor wind!")
OFFENSIVE_0(cast_acid_arrows, SPELL_ACID_ARROWS, "SYSERR: Serious screw-up in acid arrows!")
OFFENSIVE_0(cast_frostbite, SPELL_FROSTBITE, "SYSERR: Serious screw-up in frostbite!")
OFFENSIVE_0(cast_zot, SPELL_ZOT, "SYSERR: Serious screw-up in zot!")
OFFENSIVE_0(cast_acid_blast, SPELL_ACID_BLAST, "SYSERR: Serious screw-up in acid blast!")
OFFENSIVE_0(cast_dehydration, SPELL_DEHYDRATION, "SYSERR: Serious screw-up in dehydration!")
OFFENSIVE_0(cast_petrification, SPELL_PETRIFICATION, "SYSERR: Serious screw-up in petrification!")
#undef OFFENSIVE_0

#define OFFENSIVE_024(wrapper, type, text)                                                         \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *victim,            \
                 obj_data *tar_obj) {                                                              \
        offensive_024(level, ch, kind, victim, tar_obj, type, text);                               \
    }
OFFENSIVE_024(cast_colour_spray, SPELL_COLOR_SPRAY, "SYSERR: Serious screw-up in colour spray!")
OFFENSIVE_024(cast_fireball, SPELL_FIREBALL, "SYSERR: Serious screw-up in fireball!")
OFFENSIVE_024(cast_lightning_bolt, SPELL_LIGHTNING_BOLT,
              "SYSERR: Serious screw-up in lightning bolt!")
OFFENSIVE_024(cast_magic_missile, SPELL_MAGIC_MISSILE, "SYSERR: Serious screw-up in magic missile!")
#undef OFFENSIVE_024

void cast_dispel_evil(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                      obj_data *tar_obj) {
    // All the kinds are served here, potion and scroll included; the type also makes an evil
    // mobile refuse to cast it.
    dispel(level, ch, kind, victim, tar_obj, SPELL_DISPEL_EVIL,
           "SYSERR: Serious screw-up in dispel evil!");
}

// The mirror of dispel evil: here it is a mobile of alignment 350 or more that declines to cast.
void cast_dispel_good(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                      obj_data *tar_obj) {
    dispel(level, ch, kind, victim, tar_obj, SPELL_DISPEL_GOOD,
           "SYSERR: Serious screw-up in dispel good!");
}

void cast_harm(sbyte level, char_data *ch, const char *, int kind, char_data *victim, obj_data *) {
    // Spell, potion and staff only, so a wand or scroll is logged. A potion of harm hurts whoever
    // drinks it.
    switch (kind) {
    case SPELL_TYPE_SPELL:
        generic_offensive(level, ch, victim, SPELL_HARM);
        break;
    case SPELL_TYPE_POTION:
        generic_offensive(level, ch, ch, SPELL_HARM);
        break;
    case SPELL_TYPE_STAFF:
        // Relies on on_room to pass over members who died or left earlier in the walk and to stop
        // if the user is gone.
        on_room(ch, [&](char_data *k) { generic_offensive(level, ch, k, SPELL_HARM); });
        break;
    default:
        screw_up("SYSERR: Serious screw-up in harm!");
    }
}

// ---------------------------------------------------------------------------
// Defensive

void cast_armor(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                obj_data *tar_obj) {
    // False for a null target as well as for one already armoured, so the item cases below need no
    // null test of their own.
    auto unarmoured = [](char_data *t) { return t && !affected_by_spell(t, SPELL_ARMOR); };
    switch (kind) {
    case SPELL_TYPE_SPELL:
        if (!victim) return;
        // Only a cast reports that the armor is already there; potion, wand and scroll simply do
        // nothing.
        if (affected_by_spell(victim, SPELL_ARMOR)) {
            send_to_char("Nothing seems to happen.\n\r", ch);
            return;
        }
        // The user is told only about someone else, and before the spell itself runs.
        if (victim != ch)
            act("$N is protected by your deity.", FALSE, ch, nullptr, victim, TO_CHAR);
        spell_armor(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_POTION:
        if (unarmoured(ch)) spell_armor(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_WAND:
        if (unarmoured(victim)) spell_armor(level, ch, victim, nullptr);
        break;
    // The braces give t its own scope; without them the jump to the default label would cross its
    // initialisation, which C++ does not allow.
    case SPELL_TYPE_SCROLL: {
        char_data *t = scroll_target(ch, victim, tar_obj);
        // t is null when the scroll was aimed at an object, and unarmoured then turns it away.
        if (unarmoured(t)) spell_armor(level, ch, t, nullptr);
        break;
    }
    default:
        screw_up("SYSERR: Serious screw-up in armor!");
    }
}

void cast_bless(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                obj_data *tar_obj) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
        // Four different reasons share one reply: an object was named, there is no target, the
        // target is already blessed, or it is fighting. The null test must stay ahead of the two
        // that read the victim.
        if (tar_obj || !victim || affected_by_spell(victim, SPELL_BLESS) ||
            GET_POS(victim) == POS_FIGHTING) {
            send_to_char("Nothing seems to happen.\n\r", ch);
            return;
        }
        spell_bless(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_POTION:
        // The item cases do not repeat the tests for an earlier blessing or for fighting; what
        // happens then is left to spell_bless.
        spell_bless(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_WAND:
        if (victim) spell_bless(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_SCROLL:
        // An object target is not blessed by a scroll either: scroll_target returns null for it.
        if (char_data *t = scroll_target(ch, victim, tar_obj)) spell_bless(level, ch, t, nullptr);
        break;
    default:
        screw_up("SYSERR: Serious screw-up in bless!");
    }
}

void cast_invisibility(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                       obj_data *tar_obj) {
    // Dereferences its argument without a test, so it may be called only where tar_obj is known to
    // be set.
    auto obj_visible = [](obj_data *o) {
        return !IS_SET(o->obj_flags.extra_flags, ITEM_INVISIBLE);
    };
    // Accepts null and answers false. Visible means only that the invisibility flag is not set;
    // who is looking plays no part.
    auto char_visible = [](char_data *t) { return t && !IS_AFFECTED(t, AFF_INVISIBLE); };
    switch (kind) {
    case SPELL_TYPE_SPELL:
        // An object takes precedence over a character, and the routine receives just one of the
        // two, the other being null. With neither, the cast ends silently.
        if (tar_obj) {
            if (!obj_visible(tar_obj))
                send_to_char("Nothing new seems to happen.\n\r", ch);
            else
                spell_invisibility(level, ch, nullptr, tar_obj);
        } else if (victim) {
            if (!char_visible(victim))
                send_to_char("Nothing new seems to happen.\n\r", ch);
            else
                spell_invisibility(level, ch, victim, nullptr);
        }
        break;
    case SPELL_TYPE_POTION:
        if (char_visible(ch)) spell_invisibility(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_WAND:
    // Wand and scroll differ only in the fallback below. Unlike a cast, they say nothing when the
    // target is already invisible.
    case SPELL_TYPE_SCROLL:
        if (tar_obj) {
            if (obj_visible(tar_obj)) spell_invisibility(level, ch, nullptr, tar_obj);
        } else {
            // A scroll without a victim turns to its reader, while a wand without one leaves t
            // null and char_visible stops it. The object case has been handled above, which is why
            // scroll_target is not needed.
            char_data *t = kind == SPELL_TYPE_SCROLL && !victim ? ch : victim;
            if (char_visible(t)) spell_invisibility(level, ch, t, nullptr);
        }
        break;
    case SPELL_TYPE_STAFF:
        // Members already invisible are skipped one by one; the walk goes on to the rest.
        on_room(ch, [&](char_data *k) {
            if (char_visible(k)) spell_invisibility(level, ch, k, nullptr);
        });
        break;
    default:
        screw_up("SYSERR: Serious screw-up in invisibility!");
    }
}

// Takes its rules for each kind from self_room_scroll, as do protection from good and sanctuary,
// so a change there alters all three spells.
void cast_protection_from_evil(sbyte level, char_data *ch, const char *, int kind,
                               char_data *victim, obj_data *tar_obj) {
    self_room_scroll(spell_protection_from_evil, level, ch, kind, victim, tar_obj,
                     "SYSERR: Serious screw-up in protection from evil!");
}

void cast_protection_from_good(sbyte level, char_data *ch, const char *, int kind,
                               char_data *victim, obj_data *tar_obj) {
    self_room_scroll(spell_protection_from_good, level, ch, kind, victim, tar_obj,
                     "SYSERR: Serious screw-up in protection from good!");
}

// By the shared rules a staff gives sanctuary to the others in the room but not to its user, and a
// wand is logged.
void cast_sanctuary(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                    obj_data *tar_obj) {
    self_room_scroll(spell_sanctuary, level, ch, kind, victim, tar_obj,
                     "SYSERR: Serious screw-up in sanctuary!");
}

// Cast or drunk only. The cast hands its target on unchecked, while the potion always works on the
// drinker.
void cast_haven(sbyte level, char_data *ch, const char *, int kind, char_data *victim, obj_data *) {
    if (kind == SPELL_TYPE_SPELL)
        spell_haven(level, ch, victim, nullptr);
    else if (kind == SPELL_TYPE_POTION)
        spell_haven(level, ch, ch, nullptr);
    else
        screw_up("SYSERR: Serious screw-up in haven!");
}

// One row per spell that can only be cast; other kinds just write the row's text to the log. ON_T
// rows work on the chosen target, group spells included. The two ON_U rows at the end ignore the
// target and always work on the user.
ON_T(cast_fireshield, spell_fireshield, "SYSERR: Serious screw up in fireshield!")
ON_T(cast_iceshield, spell_iceshield, "SYSERR: Serious screw up in iceshield!")
ON_T(cast_stoneshield, spell_stoneshield, "SYSERR: Serious screw up in stoneshield!")
ON_T(cast_windshield, spell_windshield, "SYSERR: Serious screw up in windshield!")
ON_T(cast_energyshield, spell_energyshield, "SYSERR: Serious screw up in energyshield!")
ON_T(cast_acidshield, spell_acidshield, "SYSERR: Serious screw up in acidshield!")
ON_T(cast_infravision, spell_infravision, "SYSERR: Serious screw up in infravision!")
ON_T(cast_shield, spell_shield, "SYSERR: Serious screw up in shield!")
ON_T(cast_group_invis, spell_group_invis, "SYSERR: Serious screw up in group invis!")
ON_T(cast_group_sanctuary, spell_group_sanctuary, "SYSERR: Serious screw up in group sanct!")
ON_T(cast_remove_paralysis, spell_remove_paralysis, "SYSERR: Serious screw up in remove paralysis!")
ON_T(cast_rejuvenation, spell_rejuvenation, "SYSERR: Serious screw-up in rejuvenation!")
ON_T(cast_relief, spell_relief, "SYSERR: Serious screw-up in relief!")
ON_U(cast_cannibalize, spell_cannibalize, "SYSERR: Serious screw up in cannibalize!")
ON_U(cast_spiritualize, spell_spiritualize, "SYSERR: Serious screw up in spiritualize!")

void cast_inspire(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                  obj_data *) {
    // Refusals and their messages are settled here, so past this line the victim is non-null and
    // not yet inspired.
    if (!inspirable(ch, kind, victim)) return;
    // Saying this to the user about themselves would read wrongly, so it is kept for other
    // targets.
    if (victim != ch)
        act("$N feels inspired and ready to fight!", FALSE, ch, nullptr, victim, TO_CHAR);
    spell_inspire(level, ch, victim, nullptr);
}

void cast_aid(sbyte level, char_data *ch, const char *, int kind, char_data *victim, obj_data *) {
    // Does not test for null itself: the single-target cases check first, and on_room hands over
    // only members it found in the room.
    auto aid = [&](char_data *t) {
        if (t != ch) act("$N is shielded by your diety.", FALSE, ch, nullptr, t, TO_CHAR);
        spell_aid(level, ch, t, nullptr);
    };
    switch (kind) {
    case SPELL_TYPE_SPELL:
    // Cast and wand share a case because both need a target and quietly do nothing without one.
    case SPELL_TYPE_WAND:
        if (victim) aid(victim);
        break;
    case SPELL_TYPE_STAFF:
        // The user gets one line for each member reached, since the message is part of the lambda.
        on_room(ch, aid);
        break;
    default:
        screw_up("SYSERR: Serious screw-up in aid!");
    }
}

// ---------------------------------------------------------------------------
// Healing

#define HEALER(wrapper, type, text)                                                                \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *victim,            \
                 obj_data *) {                                                                     \
        heal_wrapper(level, ch, kind, victim, type, text);                                         \
    }
// These rows differ only in the type given to generic_heal and in the log text. They all follow
// the healing pattern, so cast, potion, wand and staff work and a scroll is logged.
HEALER(cast_cure_light, SPELL_CURE_LIGHT, "SYSERR: Serious screw-up in cure light!")
HEALER(cast_majorheal, SPELL_MAJOR_HEAL, "SYSERR: Serious screw-up in major heal!")
HEALER(cast_minorheal, SPELL_MINOR_HEAL, "SYSERR: Serious screw-up in minor heal!")
HEALER(cast_cure_critic, SPELL_CURE_CRITIC, "SYSERR: Serious screw-up in cure critic!")
HEALER(cast_curemajor, SPELL_CURE_MAJOR, "SYSERR: Serious screw-up in cure major!")
HEALER(cast_cureserious, SPELL_CURE_SERIOUS, "SYSERR: Serious screw-up in cure serious!")
HEALER(cast_cureminor, SPELL_CURE_MINOR, "SYSERR: Serious screw-up in cure minor!")
HEALER(cast_heal, SPELL_HEAL, "SYSERR: Serious screw-up in heal!")
#undef HEALER

void cast_removefaerie(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                       obj_data *) {
    // The lambda adapts the four-argument routine to the single target the pattern supplies and
    // fixes the object as null, so an object aimed at is never touched.
    healing_pattern(ch, kind, victim, "SYSERR: Serious screw-up in remove faerie fire!",
                    [&](char_data *t) { spell_removefaerie(level, ch, t, nullptr); });
}

// Follows the same pattern as remove faerie fire; for a potion the target is the drinker, and for
// a staff the others in the room.
void cast_removeweakness(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                         obj_data *) {
    healing_pattern(ch, kind, victim, "SYSERR: Serious screw-up in remove weakness!",
                    [&](char_data *t) { spell_removeweakness(level, ch, t, nullptr); });
}

void cast_cure_blind(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                     obj_data *) {
    // Written out instead of using healing_pattern because a wand is not served here: it would be
    // accepted there, while here it reaches the default and is logged.
    switch (kind) {
    case SPELL_TYPE_SPELL:
        spell_cure_blind(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_POTION:
        spell_cure_blind(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        on_room(ch, [&](char_data *k) { spell_cure_blind(level, ch, k, nullptr); });
        break;
    default:
        screw_up("SYSERR: Serious screw-up in cure blind!");
    }
}

void cast_remove_curse(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                       obj_data *tar_obj) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
        // Both targets are passed through, so the routine itself decides between a character and
        // an object. The potion and staff cases work on characters only.
        spell_remove_curse(level, ch, victim, tar_obj);
        break;
    case SPELL_TYPE_POTION:
        spell_remove_curse(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        on_room(ch, [&](char_data *k) { spell_remove_curse(level, ch, k, nullptr); });
        break;
    case SPELL_TYPE_SCROLL:
        // Differs from scroll_target: an object on its own is a real target here, not a reason to
        // do nothing. A character wins when both are given, and with neither the reader is the
        // target.
        if (tar_obj && !victim)
            spell_remove_curse(level, ch, nullptr, tar_obj);
        else
            spell_remove_curse(level, ch, victim ? victim : ch, nullptr);
        break;
    default:
        screw_up("SYSERR: Serious screw-up in remove curse!");
    }
}

void cast_remove_poison(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                        obj_data *tar_obj) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
    // A wand acts just like a cast: character and object both go to the routine untested, so
    // either may be null there.
    case SPELL_TYPE_WAND:
        spell_remove_poison(level, ch, victim, tar_obj);
        break;
    case SPELL_TYPE_POTION:
        spell_remove_poison(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        // Members are treated one at a time with a null object, so what they carry is not offered
        // as a target.
        on_room(ch, [&](char_data *k) { spell_remove_poison(level, ch, k, nullptr); });
        break;
    default:
        screw_up("SYSERR: Serious screw-up in remove poison!");
    }
}

// ---------------------------------------------------------------------------
// Utility and transport

void cast_identify(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                   obj_data *tar_obj) {
    switch (kind) {
    // Cast on a character too: its row lets the cast command find one in the room.
    case SPELL_TYPE_SPELL:
    // A scroll shares the cast's path and does not fall back to its reader: if neither target is
    // given, the routine receives two nulls.
    case SPELL_TYPE_SCROLL:
        spell_identify(level, ch, victim, tar_obj);
        break;
    case SPELL_TYPE_WAND:
        // The rule decides whether identify wands work at all. When it is off, a wand is logged
        // with the same text as the kinds that are never served, potion and staff.
        if (rules().identify_wands)
            spell_identify(level, ch, victim, tar_obj);
        else
            screw_up("SYSERR: Serious screw-up in identify!");
        break;
    default:
        screw_up("SYSERR: Serious screw-up in identify!");
    }
}

void cast_haste(sbyte level, char_data *ch, const char *, int kind, char_data *victim, obj_data *) {
    // Checked before the target, so a wrong kind is logged even when there is no one to hasten.
    if (kind != SPELL_TYPE_SPELL) {
        screw_up("SYSERR: Serious screw-up in haste!");
        return;
    }
    // A worn object named as the target leaves no one to hasten.
    if (!victim) return;
    // The victim is passed as the acting character, so the room sees the name of the one hastened,
    // not that of the caster.
    act("$n starts moving faster than the eye can follow!", TRUE, victim, nullptr, nullptr,
        TO_ROOM);
    send_to_char("You start moving much more quickly!\n\r", victim);
    // The duration and the affect itself are worked out in spell_haste; this wrapper adds only the
    // messages above.
    spell_haste(level, ch, victim, nullptr);
}
