// Remort spells (the caster's own auras and boosts, mute and restoration), the
// quest spells mystic motes and counterspell, and the statues' charm.
#include "magic/magic_remort.h"

#include "builds/rules.h"
#include "combat/fight.h"
#include "core/comm.h"
#include "core/utils.h"
#include "magic/affect_record.h"
#include "magic/magic_healing.h"
#include "magic/saves.h"
#include "magic/wrapper_kit.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {

// The self spells that differ only in their bit, record and texts.
struct self_spell {
    int type;
    // Both the test that refuses a repeat cast and the flag the new record sets, so the two can't
    // drift apart.
    int32_t bit;
    // Goes through send_to_char and so carries its own line end. The two texts below go through
    // act and carry none.
    const char *refusal;
    const char *to_caster, *to_room;
};

// The duration is drawn only once the spell takes.
template <typename F> void self_aura(const self_spell &s, char_data *ch, F duration) {
    if (!ch) return;
    // The flag is tested, not the spell type, so the same aura from another source also blocks the
    // cast. The wild ritual of power, for instance, sets AFF_ENHANCEDMG under its own type, and
    // enhance damage is then refused.
    if (IS_AFFECTED(ch, s.bit)) {
        send_to_char(s.refusal, ch);
        return;
    }
    add_affect(ch, s.type, duration(), s.bit);
    act(s.to_caster, TRUE, ch, nullptr, nullptr, TO_CHAR);
    act(s.to_room, FALSE, ch, nullptr, nullptr, TO_ROOM);
}

} // namespace

// Doesn't use self_aura because its record carries a count and its two texts are built around that
// count.
void spell_mirror_image(int level, char_data *ch, char_data *, obj_data *) {
    if (!ch) return;
    if (IS_AFFECTED(ch, AFF_MIRROR)) {
        send_to_char("There are already more than one of you!\n\r", ch);
        return;
    }
    // Drawn once and used three times, so the number of images announced to the room and to the
    // caster is the number stored in the record.
    const int n = number(1, 10);
    // The length is half the level plus 1 to 5: at level 30 it falls between 16 and 20. The image
    // count sits in the modifier with APPLY_NONE, so it changes no score.
    affected_type af =
        make_affect(SPELL_MIRROR_IMAGE, number(1, 5) + level / 2, n, APPLY_NONE, AFF_MIRROR);
    affect_join(ch, &af, true, false);
    act(sformat("%d images form of $n", n).c_str(), FALSE, ch, nullptr, nullptr, TO_ROOM);
    act(sformat("%d images form of you", n).c_str(), FALSE, ch, nullptr, nullptr, TO_CHAR);
}

// Acts on its target: a healer restores the friend it names.
void spell_restoration(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch) return;
    // With nobody named the caster is restored. The wild remort draw names the caster outright.
    char_data *t = victim ? victim : ch;
    // Taken before the three cures, so that the check after them can tell whether the target is
    // still in play. Its points must not be touched otherwise.
    const victim_seen seen = see_victim(t);
    spell_cure_blind(level, ch, t, nullptr);
    spell_remove_curse(level, ch, t, nullptr);
    spell_remove_poison(level, ch, t, nullptr);
    if (!still_here(seen)) return;
    // Adds 300 but stops at the maximum: 500 of 1000 becomes 800, and 850 of 1000 becomes 1000. A
    // total already at or above the maximum is left as it is. The sum is made in int and capped
    // before it is narrowed to sh_int.
    if (t->points.hit < t->points.max_hit)
        t->points.hit = sh_int(MIN(int(t->points.max_hit), t->points.hit + 300));
    // Position depends on hit points, so it is worked out again after they change. A target that
    // lay stunned can then recover.
    update_pos(t);
    act("$n looks better!", FALSE, t, nullptr, nullptr, TO_ROOM);
    send_to_char("A warm feeling fills your body.\n\r", t);
}

void spell_enhance_offense(int, char_data *ch, char_data *, obj_data *) {
    static const self_spell s{
        SPELL_ENHANCE_OFFENSE, AFF_ENH_OFF, "You are already hitting harder magically!\n\r",
        "You feel your magical power increase.", "$n looks more menacing magically."};
    // The level plays no part in the length, which is 1 to 3 for every caster. The draw is wrapped
    // in a lambda so that self_aura decides when it happens.
    self_aura(s, ch, [&] { return long(number(1, 3)); });
}

void spell_enhance_regen(int, char_data *ch, char_data *, obj_data *) {
    static const self_spell s{SPELL_ENHANCE_REGEN, AFF_ENH_REGEN,
                              "You are already regenerating faster!\n\r",
                              "You feel your regen increase.", "$n looks more regenerate."};
    self_aura(s, ch, [&] { return long(number(1, 3)); });
}

// Written out instead of using self_aura because three different flags refuse it, where self_aura
// tests one.
void spell_super_sanc(int, char_data *ch, char_data *, obj_data *) {
    if (!ch) return;
    // Sanctuary, super sanctuary and haven exclude one another here: a caster with one of them
    // gets no pearl aura on top.
    if (IS_AFFECTED(ch, AFF_SANCTUARY) || IS_AFFECTED(ch, AFF_SUPER_SANC) ||
        IS_AFFECTED(ch, AFF_HAVEN)) {
        send_to_char("You already have an aura!\n\r", ch);
        return;
    }
    add_affect(ch, SPELL_SUPER_SANCTUARY, number(1, 3), AFF_SUPER_SANC);
    act("$n is surrounded by a pearl aura.", FALSE, ch, nullptr, nullptr, TO_ROOM);
    act("You are surrounded by a pearl aura.", FALSE, ch, nullptr, nullptr, TO_CHAR);
}

void spell_enhance_damage(int level, char_data *ch, char_data *, obj_data *) {
    static const self_spell s{SPELL_ENHANCE_DAMAGE, AFF_ENHANCEDMG,
                              "You are already hitting harder!\n\r",
                              "You feel your power increase.", "$n looks more menacing."};
    // One more for every full 15 levels: level 14 gives 1 to 4, level 30 gives 3 to 6.
    self_aura(s, ch, [&] { return long(number(1, 4) + level / 15); });
}

void spell_spell_imm(int, char_data *ch, char_data *, obj_data *) {
    static const self_spell s{
        SPELL_SPELL_IMMUNITY, AFF_SPELL_IMM, "You are already immune to spell affects!\n\r",
        "You feel a strong defense against spells form.", "A translucent sphere forms around $n."};
    self_aura(s, ch, [&] { return long(number(1, 3)); });
}

// Order matters here: the crime check comes first, then the level roll, then the affect, then the
// log. A cast stopped by either of the first two leaves no log entry.
void spell_silence(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    // Silencing another is an attack like any curse.
    if (crimecheck(ch, victim)) return;
    // The level gap shifts a d100 that must reach 50. Between equals, rolls of 50 to 100 succeed,
    // which is 51 in 100. A caster 49 levels above the victim can't fail, since 1 + 49 is 50, and
    // one 51 levels below can't succeed, since 100 - 51 is 49.
    if (number(1, 100) + GET_LEVEL(ch) - GET_LEVEL(victim) < 50) {
        send_to_char("Your spell fails!\n\r", ch);
        return;
    }
    // A victim already silenced gets no second record and no new message, but the log step below
    // still runs.
    if (!IS_AFFECTED(victim, AFF_SILENCE)) {
        act("Suddenly you can't seem to speak.", TRUE, victim, nullptr, nullptr, TO_CHAR);
        act("Suddenly $n's mouth moves but no sound emerges from their lips.", FALSE, victim,
            nullptr, nullptr, TO_ROOM);
        add_affect(victim, SPELL_MUTE, 1, AFF_SILENCE);
    }
    // Only a player acting on another player is logged. Casting on oneself, a mobile on either
    // side, or two players who both carry PLR_ASSASIN skip it.
    if (ch != victim && !IS_NPC(ch) && !IS_NPC(victim) &&
        !(PLR_FLAGGED(ch, PLR_ASSASIN) && PLR_FLAGGED(victim, PLR_ASSASIN))) {
        send_to_char("Your actions against another PC have been logged...\n\r", ch);
        // The level given to the log is the caster's own but at least 31: a level 20 caster gives
        // 31, a level 34 caster gives 34.
        mudlog(sformat("[OS] %s cast mute spell on %s", GET_NAME(ch), GET_NAME(victim)), BRF,
               MAX(GET_LEVEL(ch), 31), TRUE);
    }
}

// One d100 roll picks one of five spells, with the caster passed as the target. The picked spell
// keeps its own refusal, so a draw can end in nothing more than its "already" message.
void spell_wild_remort(int level, char_data *ch, char_data *, obj_data *) {
    if (!ch) return;
    const int r = number(1, 100);
    // The tests run upward, so each needs only its upper end. The shares are 19, 20, 20, 20 and 21
    // in 100, the last being rolls 80 to 100.
    if (r <= 19)
        spell_mirror_image(level, ch, ch, nullptr);
    else if (r <= 39)
        spell_restoration(level, ch, ch, nullptr);
    else if (r <= 59)
        spell_super_sanc(level, ch, ch, nullptr);
    else if (r <= 79)
        spell_enhance_damage(level, ch, ch, nullptr);
    else
        spell_spell_imm(level, ch, ch, nullptr);
}

// Throws a number of motes among the people in the room. Group members are healed, other players
// only see lights, and mobiles outside the group are hurt.
void spell_mystic(int, char_data *ch, char_data *, obj_data *) {
    if (!ch || ch->in_room == NOWHERE) return;
    const int lvl = GET_LEVEL(ch);
    // Level 30 throws 6 to 10. Below level 5 the draw can be zero, and at levels 1 and 2 it must
    // be, since both divisions give 0. The floor rule replaces it with a single mote.
    int motes = lvl < 5 && rules().motes_floor_one ? 1 : number(lvl / 5, lvl / 3);
    // Multiplied before dividing to keep the fraction's worth: level 30 gives 50, and level 5
    // gives 8. The same figure heals friends and hurts foes.
    const int power = lvl * 10 / 6;
    // Kept in a local because a blow may move or remove the caster, while the motes belong to the
    // room where the spell was cast.
    const int room = ch->in_room;
    const victim_seen caster = see_victim(ch);
    // One pass over the room may leave motes unspent, as each person is hit only by chance. Passes
    // repeat until they run out or the caster is gone.
    while (motes > 0 && still_here(caster)) {
        for (char_data *k : people_of(room)) {
            // Asked again for each person, because damage to the one before may have ended the
            // caster or used the last mote.
            if (motes <= 0 || !still_here(caster)) break;
            // Someone listed at the start of the pass may have left the room since, so presence is
            // checked before anything else. The roll has 101 values, and 51 to 100 let a mote
            // land, so a person is touched slightly less than half the time.
            if (!char_still_in(k, room) || number(0, 100) <= 50) continue;
            // A mote is spent on whoever it touches, including a player outside the group for whom
            // it does nothing.
            --motes;
            if (in_group(ch, k)) {
                act("$n is touched by a white mote.", FALSE, k, nullptr, nullptr, TO_ROOM);
                act("You are touched by a white mote.", FALSE, k, nullptr, nullptr, TO_CHAR);
                if (k->points.hit < k->points.max_hit)
                    k->points.hit = sh_int(MIN(int(k->points.max_hit), k->points.hit + power));
                update_pos(k);
            } else if (!IS_NPC(k)) {
                act("$n is surrounded by pretty motes.", FALSE, k, nullptr, nullptr, TO_ROOM);
                act("You are surrounded by pretty motes.", FALSE, k, nullptr, nullptr, TO_CHAR);
            } else {
                act("$n is touched by a black mote.", FALSE, k, nullptr, nullptr, TO_ROOM);
                act("You are touched by a black mote.", FALSE, k, nullptr, nullptr, TO_CHAR);
                // Comes last in the branch because the blow may kill k, and k is not used again
                // afterwards.
                damage(ch, k, power, SPELL_MYSTIC_MOTES, 1);
            }
        }
    }
}

void spell_counterspell(int level, char_data *ch, char_data *, obj_data *) {
    if (!ch) return;
    if (IS_AFFECTED(ch, AFF_COUNTERSPELL)) {
        send_to_char("There are bands of protection around you!\n\r", ch);
        return;
    }
    // Drawn once for both the message and the record's modifier, so the number of bands told is
    // the number stored.
    const int n = number(2, 10);
    act(sformat("%d bands of chromium light enmesh themselves in a protective sphere around you.",
                n)
            .c_str(),
        FALSE, ch, nullptr, nullptr, TO_CHAR);
    // Level 30 gives a length of 20. Unlike the mirror images, there is no random part in the
    // length.
    affected_type af =
        make_affect(SPELL_COUNTERSPELL, level / 2 + 5, n, APPLY_NONE, AFF_COUNTERSPELL);
    affect_join(ch, &af, true, false);
}

// Refusals come first, then the victim is cut loose from its fight and old master, then it follows
// ch, and only then is the charm placed. The charm record must not exist without the following.
void dalvi_charm(char_data *ch, char_data *victim) {
    if (!ch || !victim || ch == victim) return;
    // Tested before the victim leaves its old master, so a refusal changes nothing.
    if (circle_follow(victim, ch)) {
        send_to_char("Sorry, following in circles can not be allowed.\n\r", ch);
        return;
    }
    // Only two saves in a row shake it off.
    if (saves_spell(victim, SAVING_PARA) && saves_spell(victim, SAVING_PARA)) return;
    if (victim->specials.fighting) stop_fighting(victim);
    // A character has one master, so the old tie is undone before the new one is made.
    if (victim->master) stop_follower(victim);
    add_follower(victim, ch);
    if (victim->master != ch) return; // refused: an extracted record
    const int intel = victim->tmpabilities.intel;
    // A cleverer victim shakes it off sooner: an intelligence of 18 gives 24, and 9 gives 48. Zero
    // or less takes the full 432, which also avoids a division by zero.
    add_affect(victim, SPELL_CHARM_PERSON, intel > 0 ? 432 / intel : 432, AFF_CHARM);
    send_to_char("A strange feeling overcomes you. You feel more knowledgable.", victim);
    act("$n tells you, 'Now you will help me!", FALSE, ch, nullptr, victim, TO_VICT);
    act("$n's eyes glaze over, 'Yes master' $n says to the statue.", FALSE, victim, nullptr,
        nullptr, TO_ROOM);
}

// ---------------------------------------------------------------------------
// Wrappers. The remort self spells act on the caster whatever was named.

#define SELF_0(wrapper, routine, text)                                                             \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {    \
        spell_only(routine, level, ch, kind, ch, nullptr, text);                                   \
    }
// Each use of the macro writes one complete wrapper matching a prototype in the header. The caster
// goes in as both caster and target, and the target and object the command found are dropped.
SELF_0(cast_mirror_image, spell_mirror_image, "SYSERR: Serious screw up in mirror_image!")
SELF_0(cast_enhance_offense, spell_enhance_offense, "SYSERR: Serious screw up in enhance_offense!")
SELF_0(cast_enhance_regen, spell_enhance_regen, "SYSERR: Serious screw up in enhance_regen!")
SELF_0(cast_enhance_damage, spell_enhance_damage, "SYSERR: Serious screw up in enhance damage!")
SELF_0(cast_spell_imm, spell_spell_imm, "SYSERR: Serious screw up in spell_immunity!")
SELF_0(cast_counterspell, spell_counterspell, "SYSERR: Serious screw up in counterspell!")
#undef SELF_0

void cast_restoration(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                      obj_data *) {
    // The named target is passed on as it stands. If it is null, the routine itself falls back to
    // the caster.
    spell_only(spell_restoration, level, ch, kind, victim, nullptr,
               "SYSERR: Serious screw up in restoration!");
}

void cast_silence(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                  obj_data *) {
    spell_only(spell_silence, level, ch, kind, victim, nullptr,
               "SYSERR: Serious screw up in silence!");
}

void cast_mystic(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                 obj_data *) {
    // The target is handed over only to fit the common signature; the motes choose their own
    // targets in the room.
    spell_only(spell_mystic, level, ch, kind, victim, nullptr,
               "SYSERR: Serious screw up in mystic!");
}

// A wand's aura goes to the one who zaps it.
void cast_super_sanc(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                     obj_data *) {
    // Written out because whether a wand is accepted depends on a rule. With remort_wands off, a
    // wand ends in the error branch like any other kind. The victim passed here is ignored by the
    // routine, which works on ch.
    if (kind == SPELL_TYPE_SPELL || (kind == SPELL_TYPE_WAND && rules().remort_wands))
        spell_super_sanc(level, ch, victim, nullptr);
    else
        screw_up("SYSERR: Serious screw up in super_sanc!");
}

// Only wands and scrolls carry it; the cast command refuses it before any mana.
void cast_wild_remort(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                      obj_data *tar_obj) {
    if (kind == SPELL_TYPE_WAND && rules().remort_wands)
        spell_wild_remort(level, ch, victim, nullptr);
    else if (kind == SPELL_TYPE_SCROLL) {
        // A scroll aimed at an object does nothing and reports nothing. The inner test has its own
        // braces so that the error branch still belongs to the kind and not to the target.
        if (!tar_obj) spell_wild_remort(level, ch, ch, nullptr);
    } else
        screw_up("SYSERR: Serious screw up in wild remort!");
}
