// Hostile affect spells. Most run the same gauntlet before they take hold: the
// crime check, a saving throw, an "already affected" test and the target's
// counterspell; what lands is one or two affect records the countdown removes.
#include "magic/magic_hostile.h"

#include "combat/act.offensive.h"
#include "combat/fight.h"
#include "combat/learning.h"
#include "core/comm.h"
#include "core/utils.h"
#include "magic/affect_record.h"
#include "magic/magic_offmagic.h"
#include "magic/saves.h"
#include "magic/spell_parser.h"
#include "magic/wrapper_kit.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/limits.h"

namespace {

// "I didn't appreciate that!": a mobile that is not yet fighting turns on the caster.
void retaliate(char_data *ch, char_data *victim, bool mobiles_only) {
    // Rolls of 80 to 100 let the matter pass, so the victim reacts 79 times in 100.
    if (number(1, 100) >= 80) return;
    // With mobiles_only set, players and the caster himself never react. spell_weakness passes
    // false, so there a player may strike back as well.
    if (mobiles_only && (!IS_NPC(victim) || victim == ch)) return;
    act("'I didn't appreciate that!' $N sneers.", TRUE, ch, nullptr, victim, TO_ROOM);
    act("'I didn't appreciate that!' $N sneers.", TRUE, ch, nullptr, victim, TO_CHAR);
    // The sneer is shown even when no blow follows: a victim already in a fight keeps its
    // opponent, and nobody hits himself.
    if (!victim->specials.fighting && victim != ch) hit(victim, ch, -1);
}

// A shopkeeper's procedure is bound without its SPEC flag; it is a procedure all the same.
bool has_procedure(const char_data *m) {
    if (MOB_FLAGGED(m, MOB_SPEC)) return true;
    // The sign is tested before the cast, because a negative nr would become a huge index. A
    // number outside the table counts as having no procedure.
    return m->nr >= 0 && size_t(m->nr) < mob_index.size() && mob_index[size_t(m->nr)].func;
}

} // namespace

void spell_pwordstun(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (crimecheck(ch, victim)) return;
    if (checkcounterspell(ch, victim)) return;
    // Taken before the damage, which may remove either character; still_here later tells whether
    // the pointers can be used.
    const victim_seen me = see_victim(ch), them = see_victim(victim);
    // Mobiles of any level can be stunned, but a player above level 30 gets the failure texts even
    // after a failed save.
    if (!saves_spell(victim, SAVING_SPELL) && (IS_NPC(victim) || GET_LEVEL(victim) <= 30)) {
        act("$n speaks a word of power, stunning you completely!", TRUE, ch, nullptr, victim,
            TO_VICT);
        act("$n speaks a word of power. $N is stunned completely!", TRUE, ch, nullptr, victim,
            TO_NOTVICT);
        act("Your word of power stuns $N.", TRUE, ch, nullptr, victim, TO_CHAR);
        // Set before the damage, so the blow lands on a victim who is already stunned.
        victim->specials.position = POS_STUNNED;
        // The number of dice follows the caster's own level, not the spell level, which is
        // ignored: level 30 rolls 150d3, from 150 to 450.
        damage(ch, victim, dice(5 * GET_LEVEL(ch), 3), SPELL_POWERWORD_STUN, 1);
        // Leaves before check_killer, which would otherwise be handed a character that is gone.
        if (!still_here(me) || !still_here(them)) return;
    } else {
        act("$n fails to stun you with a word of power.", TRUE, ch, nullptr, victim, TO_VICT);
        act("$n fails to stun $N with a word of power.", TRUE, ch, nullptr, victim, TO_NOTVICT);
        act("You fail to stun $N with your powerword.", TRUE, ch, nullptr, victim, TO_CHAR);
    }
    // Reached after a stun and after a failure alike, so the attempt itself is what counts.
    check_killer(ch, victim);
}

void spell_energy_drain(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (crimecheck(ch, victim)) return;
    // A save spares the victim the loss of experience, mana and movement; a damage call of 0 is
    // all that remains.
    if (saves_spell(victim, SAVING_SPELL)) {
        damage(ch, victim, 0, SPELL_ENERGY_DRAIN, 1);
        return;
    }
    // Victims of level 1 or 2 take a flat 100 points of damage and lose no experience.
    if (GET_LEVEL(victim) <= 2) {
        if (checkcounterspell(ch, victim)) return;
        damage(ch, victim, 100, SPELL_ENERGY_DRAIN, 1);
        return;
    }
    // One roll serves both sides. At level 20 it lies between 10 and 20, and a 10 costs the victim
    // 10000 experience while the caster gains 2500, a quarter of it.
    const int x = number(level / 2, level);
    gain_exp(victim, -1000 * x, 1);
    gain_exp(ch, 1000 * x / 4, 1);
    // Floored at 0, so a victim with 20 mana loses those 20 and does not go below zero.
    victim->points.mana = sh_int(MAX(0, victim->points.mana - 30));
    victim->points.move = sh_int(MAX(0, victim->points.move - 30));
    send_to_char("Your life energy is drained!\n\r", victim);
    // Comes last because it may kill the victim, whom the lines above still need.
    damage(ch, victim, dice(1, 30), SPELL_ENERGY_DRAIN, 1);
}

void spell_dispel_sanctuary(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    // Tested before everything else, so a mobile of this kind refuses without a counterspell or a
    // crime check being run.
    if (IS_NPC(victim) && MOB_FLAGGED(victim, MOB_NODISPEL)) {
        act("$N chuckles at you pathetic attempt to dispel $m sanctuary.", FALSE, ch, nullptr,
            victim, TO_CHAR);
        act("$N chuckles at $n's pathetic attempt to dispel $M sanctuary.", FALSE, ch, nullptr,
            victim, TO_NOTVICT);
        act("You chuckle at $n's pathetic attempt to dispel your sanctuary.", FALSE, ch, nullptr,
            victim, TO_VICT);
        return;
    }
    if (checkcounterspell(ch, victim)) return;
    if (crimecheck(ch, victim)) return;
    // The bit decides, so sanctuary from a source other than the spell can be dispelled too. Haven
    // has a bit of its own and is not touched.
    if (!IS_AFFECTED(victim, AFF_SANCTUARY)) {
        act("$N is not affected by Sanctuary. Doh!", FALSE, ch, nullptr, victim, TO_CHAR);
        return;
    }
    // Gives the mobile and the player branch below the same three texts.
    auto tell = [&] {
        act("There is a small thunderclap as the brilliant light\n\rsurrounding $N fades away...",
            TRUE, ch, nullptr, victim, TO_NOTVICT);
        act("$n has dispelled your Sanctuary!!!", FALSE, ch, nullptr, victim, TO_VICT);
        act("You dispel $N's Sanctuary.", FALSE, ch, nullptr, victim, TO_CHAR);
    };
    if (IS_NPC(victim)) {
        // A mobile may hold sanctuary as a bare bit with no record behind it, so the bit is
        // cleared directly as well as through the records.
        REMOVE_AFFECT(victim, AFF_SANCTUARY);
        tell();
        affect_from_char(victim, SPELL_SANCTUARY);
        // Removing the records recomputes the bits; the cleared one must stay cleared.
        REMOVE_AFFECT(victim, AFF_SANCTUARY);
        // A mobile that is not fighting answers with a blow. This comes last because the fight may
        // change or remove either side.
        if (!victim->specials.fighting) hit(victim, ch, -1);
        return;
    }
    if (!victim->affected) return;
    // The records go first and the bit after them, for the same reason as in the mobile branch.
    affect_from_char(victim, SPELL_SANCTUARY);
    REMOVE_AFFECT(victim, AFF_SANCTUARY);
    tell();
}

// Works in two stages: on a hasted target it takes the haste away, and only on a mobile without
// haste does it add real slowness. A player can lose haste but is never slowed below normal.
void spell_slow(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (crimecheck(ch, victim)) return;
    if (saves_spell(victim, SAVING_SPELL)) {
        act("$N completely ignores $n's attempt to slow $M.", FALSE, ch, nullptr, victim,
            TO_NOTVICT);
        act("You completely ignore $n's attempt to slow you.", FALSE, ch, nullptr, victim, TO_VICT);
        act("$N completely ignores your attempt to slow $M.", FALSE, ch, nullptr, victim, TO_CHAR);
        // A resisted attempt can provoke a mobile just as a successful one can.
        retaliate(ch, victim, true);
        return;
    }
    if (checkcounterspell(ch, victim)) return;
    // Haste may be present as a record, as a bit, or as both, so both are tested and both are
    // removed.
    if (affected_by_spell(victim, SPELL_HASTE) || IS_AFFECTED(victim, AFF_HASTE)) {
        affect_from_char(victim, SPELL_HASTE);
        REMOVE_AFFECT(victim, AFF_HASTE);
        act("A pale beam shoots from the hands of $n hitting $N.", TRUE, ch, nullptr, victim,
            TO_ROOM);
        act("$n seems to be moving much slower now.", TRUE, victim, nullptr, nullptr, TO_ROOM);
        send_to_char("You feel as if you are moving much more slowly.\n\r", victim);
        // Removing haste uses up the cast: the same mobile needs a second one to be slowed, and
        // this path gives it no chance to retaliate.
        return;
    }
    if (!IS_NPC(victim)) {
        send_to_char("You cannot seem to slow your victim any more!\n\r", ch);
    } else if (!IS_AFFECTED(victim, AFF_SLOW)) {
        // The bonus shrinks the divisor: level 30 lasts 30 / 6 = 5 ticks at bonus 0 and 30 / 4 = 7
        // at bonus 2. The division relies on a bonus below 6.
        add_affect(victim, SPELL_SLOW, level / (6 - SmallBonus(ch, SPELL_SLOW)), 0, APPLY_NONE,
                   AFF_SLOW);
        send_to_char("You feel as if you are moving a bit slower now.\n\r", victim);
        act("$n seems to be moving a bit slower now.", TRUE, victim, nullptr, nullptr, TO_ROOM);
    }
    retaliate(ch, victim, true);
}

void spell_blindness(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (crimecheck(ch, victim)) return;
    if (saves_spell(victim, SAVING_SPELL)) return;
    if (affected_by_spell(victim, SPELL_BLINDNESS)) return;
    // Tried last, so a counterspell comes into play only when the blindness would otherwise take
    // hold.
    if (checkcounterspell(ch, victim)) return;
    // A bonus of 2 gives 5 ticks.
    const int duration = SmallBonus(ch, SPELL_BLINDNESS) + 3;
    add_affect(victim, SPELL_BLINDNESS, duration, -4, APPLY_HITROLL, AFF_BLIND);
    // Lower armor is better, so +40 is a penalty. Both records carry the blind bit, and
    // spell_cure_blind removes them together by their shared type.
    add_affect(victim, SPELL_BLINDNESS, duration, 40, APPLY_ARMOR, AFF_BLIND);
    act("$n seems to be blinded!", TRUE, victim, nullptr, nullptr, TO_ROOM);
    send_to_char("You have been blinded!\n\r", victim);
}

void spell_curse(int, char_data *ch, char_data *victim, obj_data *obj) {
    if (!ch) return;
    // An object is handled first and alone: no crime check, saving throw or counterspell applies,
    // and a victim passed with it is ignored.
    if (obj) {
        SET_BIT(obj->obj_flags.extra_flags, ITEM_NODROP);
        if (obj->obj_flags.type_flag == ITEM_WEAPON) {
            // Keeps value[2] from dropping below 1: repeated curses take a 3 to 2 and then to 1,
            // and go no further.
            if (obj->obj_flags.value[2] < 2) {
                send_to_char("Nothing happens.\n\r", ch);
            } else {
                obj->obj_flags.value[2]--;
                act("$p glows red.", FALSE, ch, obj, nullptr, TO_CHAR);
            }
        }
        return;
    }
    if (!victim) return;
    if (crimecheck(ch, victim)) return;
    if (saves_spell(victim, SAVING_SPELL)) return;
    if (affected_by_spell(victim, SPELL_CURSE)) return;
    if (checkcounterspell(ch, victim)) return;
    // Counted in blocks of 24 ticks: a bonus of 2 gives 9 * 24 = 216.
    const long duration = long(SmallBonus(ch, SPELL_CURSE) + 7) * 24;
    add_affect(victim, SPELL_CURSE, duration, -3, APPLY_HITROLL, 0);
    // A positive saving-throw modifier is a harm, the reverse of the -1 that bless gives.
    add_affect(victim, SPELL_CURSE, duration, 1, APPLY_SAVING_PARA, 0);
    act("$n briefly reveals a red aura!", FALSE, victim, nullptr, nullptr, TO_ROOM);
    act("You feel very uncomfortable.", FALSE, victim, nullptr, nullptr, TO_CHAR);
    // Reached only when the curse has taken hold, so saved or countered attempts are not logged,
    // nor are curses on mobiles or on oneself.
    if (!IS_NPC(ch) && !IS_NPC(victim) && ch != victim) {
        send_to_char("Your actions against another PC have been logged...\n\r", ch);
        mudlog(sformat("[OS] %s cast curse spell on %s", GET_NAME(ch), GET_NAME(victim)), BRF,
               MAX(GET_LEVEL(ch), 31), 1);
    }
}

void spell_sleep(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (crimecheck(ch, victim)) return;
    // Compared with the level of the spell, which for an item need not be that of the person using
    // it.
    if (GET_LEVEL(victim) > level) {
        send_to_char("You can't sleep someone a higher level than you!\n\r", ch);
        return;
    }
    if (checkcounterspell(ch, victim)) return;
    if (saves_spell(victim, SAVING_SPELL)) return;
    // There is no "already affected" test here, so a sleeper can be struck again and join_affect
    // takes the repeat. Level 20 with a bonus of 2 gives 20 + 6 + 4 = 30 ticks.
    join_affect(victim, SPELL_SLEEP, long(level) + 3 * SmallBonus(ch, SPELL_SLEEP) + 4, 0,
                APPLY_NONE, AFF_SLEEP);
    // Positions are ordered, so someone already asleep, stunned or worse is not lifted to the
    // sleeping position.
    if (GET_POS(victim) > POS_SLEEPING) {
        act("You feel very sleepy ..... zzzzzz.....", FALSE, victim, nullptr, nullptr, TO_CHAR);
        act("$n goes to sleep.", TRUE, victim, nullptr, nullptr, TO_ROOM);
        victim->specials.position = POS_SLEEPING;
    }
}

void spell_charm_person(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (!IS_NPC(ch) && !IS_NPC(victim)) return; // players never charm players
    if (GET_LEVEL(victim) > level) {
        send_to_char("You cannot charm someone of higher level!\n\r", ch);
        return;
    }
    // Refuses before the victim's nature is looked at, so a full following gets this answer
    // whoever is named.
    if (max_follow(ch) == 0) {
        send_to_char("You cannot have any more followers!\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("You like yourself even better!\n\r", ch);
        return;
    }
    // Casters up to level 31 cannot charm mobiles with either flag, a sphere or a procedure, since
    // such a mobile would be pulled away from its role. Higher casters skip the whole test.
    if (IS_NPC(victim) && GET_LEVEL(ch) <= 31 &&
        (MOB_FLAGGED(victim, MOB_NOCHARM) || MOB_FLAGGED(victim, MOB_RESANCT) ||
         victim->specials.sphere != 0 || has_procedure(victim))) {
        send_to_char("You have the feeling this mob will NEVER follow you.\n\r", ch);
        send_to_char(sformat("%s just tried to charm you.  What a joke.\n\r", GET_NAME(ch)),
                     victim);
        return;
    }
    // Stops exactly one case: a mobile charming a player while pk_allowed is off.
    if (!(pk_allowed || !IS_NPC(ch) || IS_NPC(victim))) return;
    // A charmed character can neither charm others nor be charmed again, so there are no chains of
    // charmed masters.
    if (IS_AFFECTED(ch, AFF_CHARM) || IS_AFFECTED(victim, AFF_CHARM)) return;
    // The victim is about to follow ch, so this refuses when ch already follows the victim,
    // directly or through others.
    if (circle_follow(victim, ch)) {
        send_to_char("Sorry, following in circles can not be allowed.\n\r", ch);
        return;
    }
    if (saves_spell(victim, SAVING_PARA)) return;
    if (checkcounterspell(ch, victim)) return;
    // The old master has to be left first, since a character has a single master field.
    if (victim->master) stop_follower(victim);
    add_follower(victim, ch);
    const int intel = victim->tmpabilities.intel;
    // Lower intelligence means a longer charm: a bonus of 2 against intelligence 10 gives 20 * 24
    // / 10 = 48 ticks. Zero cannot be a divisor and gets 432, which is what bonus 0 and
    // intelligence 1 would give.
    const long duration =
        intel == 0 ? 432 : long(SmallBonus(ch, SPELL_CHARM_PERSON) + 18) * 24 / intel;
    add_affect(victim, SPELL_CHARM_PERSON, duration, 0, APPLY_NONE, AFF_CHARM);
    act("Isn't $n just such a nice fellow?", FALSE, ch, nullptr, victim, TO_VICT);
    // Only a player carries this flag, so a mobile's flags are left alone.
    if (!IS_NPC(victim)) REMOVE_BIT(victim->specials2.act, PLR_KILLER);
}

void spell_weakness(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (crimecheck(ch, victim)) return;
    if (checkcounterspell(ch, victim)) return;
    // A save or an earlier weakness ends in no message at all, and control goes straight on to the
    // retaliation.
    if (!affected_by_spell(victim, SPELL_WEAKNESS) && !saves_spell(victim, SAVING_SPELL)) {
        act("You feel weaker.", FALSE, victim, nullptr, nullptr, TO_CHAR);
        act("$n seems weaker.", FALSE, victim, nullptr, nullptr, TO_ROOM);
        // The loss is a share of natural strength, cut toward zero: level 20 against strength 18
        // gives 18 * 60 / 100 = 10.8, so -10. At level 60 the share reaches the whole of it.
        int mod = -int(victim->abilities.str * (level + 40.0) / 100.0);
        // Extra strength costs two more points, making the -10 above a -12.
        if (victim->abilities.str_add != 0) mod -= 2;
        // A higher bonus makes a smaller divisor: level 30 lasts 10 ticks at bonus 0 and 15 at
        // bonus 1. The bonus must stay below 3.
        add_affect(victim, SPELL_WEAKNESS, level / (3 - SmallBonus(ch, SPELL_WEAKNESS)), mod,
                   APPLY_STR, 0);
    }
    // Runs whether or not the weakness took hold, and passes false so that players can react too.
    retaliate(ch, victim, false);
}

void spell_paralyze(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (crimecheck(ch, victim)) return;
    // Only players have this exemption; a mobile above level 30 can still be paralyzed.
    if (!IS_NPC(victim) && GET_LEVEL(victim) > 30) {
        send_to_char("You have to be kidding right?!\n\r", ch);
        send_to_char(
            sformat("%s just tried to cast paralysis on you.  What a dweeb.\n\r", GET_NAME(ch)),
            victim);
        return;
    }
    if (checkcounterspell(ch, victim)) return;
    auto whoops = [&] {
        act("$n just tried to paralyze you!", FALSE, ch, nullptr, victim, TO_VICT);
        send_to_char("Whoops...", ch);
    };
    // A mobile gets this save against a caster of any level, and a successful one also brings an
    // immediate attack.
    if (IS_NPC(victim) && saves_spell(victim, SAVING_SPELL)) {
        whoops();
        hit(victim, ch, -1);
        return;
    }
    // Against casters up to level 31 this is a player's only save and a second chance for a mobile
    // that failed the first. Above 31 a player gets none.
    if (GET_LEVEL(ch) <= 31 && saves_spell(victim, SAVING_SPELL)) {
        whoops();
        return;
    }
    // A paralysis already running is not lengthened, whether it comes from a record or from the
    // bit alone.
    if (IS_AFFECTED(victim, AFF_PARALYSIS)) {
        send_to_char("Someone tries to paralyze you AGAIN!\n\r", victim);
        return;
    }
    // A bonus of 2 gives 5 ticks.
    join_affect(victim, SPELL_PARALYZE, SmallBonus(ch, SPELL_PARALYZE) + 3, 0, APPLY_NONE,
                AFF_PARALYSIS);
    send_to_char("Your limbs freeze in place", victim);
    act("$n is paralyzed!", TRUE, victim, nullptr, nullptr, TO_ROOM);
}

void spell_fear(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (checkcounterspell(ch, victim)) return;
    if (crimecheck(ch, victim)) return;
    // The reach is two levels above the spell: level 20 can frighten a victim of 22 but not of 23.
    // Charmed victims never flee from it, and both refusals are silent.
    if (GET_LEVEL(victim) > level + 2 || IS_AFFECTED(victim, AFF_CHARM)) return;
    if (!saves_spell(victim, SAVING_SPELL)) {
        send_to_char("ARGGH!! Help!  Runaway!\n\r", victim);
        // Runs the victim's own flee command, which may take it out of the room, so nothing after
        // this touches the victim.
        do_flee(victim, "", 0, 0);
    } else {
        send_to_char("You feel afraid, but the effect fades.\n\r", victim);
    }
}

void spell_faerie_fire(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (crimecheck(ch, victim)) return;
    // Tested before the counterspell, so a repeat on an outlined victim does not set one off.
    if (affected_by_spell(victim, SPELL_FAERIE_FIRE)) {
        send_to_char("Nothing new seems to happen", ch);
        return;
    }
    if (checkcounterspell(ch, victim)) return;
    // A penalty of 20 armor; level 20 with a bonus of 2 lasts 22 ticks.
    add_affect(victim, SPELL_FAERIE_FIRE, level + SmallBonus(ch, SPELL_FAERIE_FIRE), 20,
               APPLY_ARMOR, 0);
    act("$n points at $N.", TRUE, ch, nullptr, victim, TO_ROOM);
    act("You point at $N.", FALSE, ch, nullptr, victim, TO_CHAR);
    act("$N is surrounded by a pink outline", FALSE, ch, nullptr, victim, TO_ROOM);
    act("$N is surrounded by a pink outline", FALSE, ch, nullptr, victim, TO_CHAR);
}

void spell_poison(int level, char_data *ch, char_data *victim, obj_data *obj) {
    if (!ch) return;
    if (!victim) {
        if (!obj) return;
        const int t = obj->obj_flags.type_flag;
        // The same mark on the same three kinds of item that spell_remove_poison clears. Other
        // objects are left unchanged without a message.
        if (t == ITEM_DRINKCON || t == ITEM_FOUNTAIN || t == ITEM_FOOD) obj->obj_flags.value[3] = 1;
        return;
    }
    if (crimecheck(ch, victim)) return;
    // Victims of level 31 and above are left alone silently, mobiles included.
    if (GET_LEVEL(victim) >= 31) return;
    if (checkcounterspell(ch, victim)) return;
    if (saves_spell(victim, SAVING_PARA)) return;
    // Level 20 with a bonus of 2 gives 20 * 5 = 100 ticks at -2 strength. A victim who is already
    // poisoned is not refused; join_affect takes the repeat.
    join_affect(victim, SPELL_POISON, long(level) * (SmallBonus(ch, SPELL_POISON) + 3), -2,
                APPLY_STR, AFF_POISON);
    act("$n poisons $N!", FALSE, ch, nullptr, victim, TO_NOTVICT);
    act("You poison $N!", FALSE, ch, nullptr, victim, TO_CHAR);
    send_to_char("You feel very sick.\n\r", victim);
}

// ---------------------------------------------------------------------------
// Wrappers

void cast_pwordstun(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                    obj_data *) {
    // spell_only receives the routine and the error text along with the kind. The stun takes no
    // object, so null is passed for it.
    spell_only(spell_pwordstun, level, ch, kind, victim, nullptr,
               "SYSERR: Serious scres up in pwordstun!");
}

void cast_energy_drain(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                       obj_data *tar_obj) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
        spell_energy_drain(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_POTION:
        // The drinker is caster and victim at once, so the crime check and the save are made
        // against himself.
        spell_energy_drain(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_WAND:
        if (victim) spell_energy_drain(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        // on_room hands over one person at a time, so each gets a separate save and a separate
        // outcome.
        on_room(ch, [&](char_data *k) { spell_energy_drain(level, ch, k, nullptr); });
        break;
    case SPELL_TYPE_SCROLL:
        // A null from scroll_target means there is nobody to strike, and the scroll does nothing.
        if (char_data *t = scroll_target(ch, victim, tar_obj))
            spell_energy_drain(level, ch, t, nullptr);
        break;
    default:
        screw_up("SYSERR: Serious screw-up in energy drain!");
    }
}

void cast_dispel_sanctuary(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                           obj_data *) {
    // Only the spoken spell and the wand are accepted; potions, staffs and scrolls end in the
    // error report.
    switch (kind) {
    case SPELL_TYPE_SPELL:
        spell_dispel_sanctuary(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_WAND:
        if (victim) spell_dispel_sanctuary(level, ch, victim, nullptr);
        break;
    default:
        screw_up("SYSERR: Serious scres-up in dispel sanct!");
    }
}

void cast_slow(sbyte level, char_data *ch, const char *, int kind, char_data *victim, obj_data *) {
    spell_only(spell_slow, level, ch, kind, victim, nullptr, "SYSERR: Serious screw up in slow!");
}

void cast_blindness(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                    obj_data *tar_obj) {
    // Wider than the record test inside spell_blindness: someone blinded by any other source is
    // passed over too.
    auto blind = [](const char_data *t) { return IS_AFFECTED(t, AFF_BLIND); };
    switch (kind) {
    case SPELL_TYPE_SPELL:
        // Needed before blind(), which reads the victim's affect bits.
        if (!victim) return;
        if (blind(victim)) {
            send_to_char("Nothing seems to happen.\n\r", ch);
            return;
        }
        spell_blindness(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_POTION:
        if (!blind(ch)) spell_blindness(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_WAND:
        if (victim && !blind(victim)) spell_blindness(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        // Those already blind are skipped one by one, and the rest of the room is still struck.
        on_room(ch, [&](char_data *k) {
            if (!blind(k)) spell_blindness(level, ch, k, nullptr);
        });
        break;
    case SPELL_TYPE_SCROLL:
        // A scroll of blindness always blinds its reader, whoever was named.
        if (tar_obj) return;
        if (!blind(ch)) spell_blindness(level, ch, ch, nullptr);
        break;
    default:
        screw_up("SYSERR: Serious screw-up in blindness!");
    }
}

void cast_curse(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                obj_data *tar_obj) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
        // Passes on either the object or the victim and null for the other, so spell_curse always
        // has one clear kind of target.
        if (tar_obj)
            spell_curse(level, ch, nullptr, tar_obj);
        else
            spell_curse(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_POTION:
        spell_curse(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        on_room(ch, [&](char_data *k) { spell_curse(level, ch, k, nullptr); });
        break;
    case SPELL_TYPE_SCROLL:
        if (tar_obj)
            spell_curse(level, ch, nullptr, tar_obj);
        else
            spell_curse(level, ch, victim ? victim : ch, nullptr);
        break;
    default:
        screw_up("SYSERR: Serious screw-up in curse!");
    }
}

void cast_sleep(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                obj_data *tar_obj) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
        spell_sleep(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_POTION:
        // The drinker is measured against the potion's level, so one of a higher level stays
        // awake.
        spell_sleep(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_WAND:
        if (victim) spell_sleep(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        on_room(ch, [&](char_data *k) { spell_sleep(level, ch, k, nullptr); });
        break;
    case SPELL_TYPE_SCROLL:
        if (char_data *t = scroll_target(ch, victim, tar_obj)) spell_sleep(level, ch, t, nullptr);
        break;
    default:
        screw_up("SYSERR: Serious screw-up in sleep!");
    }
}

void cast_charm_person(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                       obj_data *) {
    switch (kind) {
    case SPELL_TYPE_SPELL:
        spell_charm_person(level, ch, victim, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        // The follower limit and the other refusals are tested again for each person, so one staff
        // use can charm several until no more may follow.
        on_room(ch, [&](char_data *k) { spell_charm_person(level, ch, k, nullptr); });
        break;
    case SPELL_TYPE_SCROLL:
        // Without a named victim the scroll does nothing, since a reader cannot charm himself.
        if (victim) spell_charm_person(level, ch, victim, nullptr);
        break;
    default:
        screw_up("SYSERR: Serious screw-up in charm person!");
    }
}

void cast_weakness(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                   obj_data *) {
    // Uses the same path as the stun and slow wrappers; spell_weakness makes its own checks on the
    // victim.
    spell_only(spell_weakness, level, ch, kind, victim, nullptr,
               "SYSERR: Serious screw up in weakness!");
}

void cast_paralyze(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                   obj_data *) {
    spell_only(spell_paralyze, level, ch, kind, victim, nullptr,
               "SYSERR: Serious screw up in paralyze!");
}

void cast_fear(sbyte level, char_data *ch, const char *, int kind, char_data *victim, obj_data *) {
    // The routine itself refuses a null victim, so none is tested for here.
    spell_only(spell_fear, level, ch, kind, victim, nullptr, "SYSERR: Serious screw up in fear!");
}

void cast_faerie_fire(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                      obj_data *) {
    spell_only(spell_faerie_fire, level, ch, kind, victim, nullptr,
               "SYSERR: Serious screw up in faerie fire!");
}

void cast_poison(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                 obj_data *tar_obj) {
    switch (kind) {
    // Spell and wand share a case and pass both targets on. A null victim is allowed, because
    // spell_poison then turns to the object.
    case SPELL_TYPE_SPELL:
    case SPELL_TYPE_WAND:
        spell_poison(level, ch, victim, tar_obj);
        break;
    case SPELL_TYPE_POTION:
        spell_poison(level, ch, ch, nullptr);
        break;
    case SPELL_TYPE_STAFF:
        // No object is passed, so a staff poisons people only and leaves food and drink in the
        // room alone.
        on_room(ch, [&](char_data *k) { spell_poison(level, ch, k, nullptr); });
        break;
    // Scrolls have no case of their own and end here, with nothing poisoned.
    default:
        screw_up("SYSERR: Serious screw-up in poison!");
    }
}
