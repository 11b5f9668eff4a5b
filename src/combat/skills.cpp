/*
 * Resolves fighting skills for players and, in some cases, for mobiles. Most commands pick a
 * target, pass their refusal checks, then roll against the skill percentage, where a low roll is
 * good and a failed one goes to learn_from_mistake. Blows leave through hit or damage, which may
 * remove either party, so circle, the martial moves, berserk and quickdraw take a see_victim
 * snapshot first and ask still_here before touching ch again. The price of a skill is mainly a
 * wait stored on the connection, which the martial moves, berserk and pain touch also test before
 * they start. Quickdraw differs: it takes no skill roll and gets its opponent from the caller.
 */
#include "combat/skills.h"

#include <string>

#include "commands/act.obj.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "combat/fight.h"
#include "combat/learning.h"
#include "core/utils.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "mobiles/rating.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

// Indexed directly by sub-command, so the order must match the SCMD values and the skill numbers
// after SKILL_CIRCLE. Entry 0 is only a filler, since do_gen_off refuses sub-commands outside 1 to
// 8 before it reads the table. The words are also printed in prompts such as "Whom do you wish to
// hurl?".
const char *const names_of_skills[9] = {"undefined", "pound",      "pummel",
                                        "grapple",   "hurl",       "stun touch",
                                        "eagle claw", "iron fist", "block"};

namespace {

// A character with an empty skill table counts as not lacking anything; the refusal applies only
// when a table exists and holds nothing above zero for skill n.
bool lacks(const char_data *ch, int n) { return !ch->skills.empty() && learned(ch, n) <= 0; }

// The wait lives on the connection, so a character without one is never delayed by it.
void set_wait(char_data *ch, int pulses) {
    if (ch->desc) ch->desc->wait = pulses;
}

// A remaining wait of exactly 1 no longer blocks a new action; 2 and above do.
bool waiting(const char_data *ch) { return ch->desc && ch->desc->wait > 1; }

// The named character in ch's room, else ch's opponent when it stands there.
char_data *target_or_opponent(char_data *ch, const char *argument) {
    std::string name;
    one_argument(argument, name);
    // A typed name that matches nobody gives null and does not fall back to the current opponent,
    // so a mistyped name cannot redirect the blow.
    if (!name.empty()) return get_char_room_vis(ch, name.c_str());
    char_data *f = ch->specials.fighting;
    // The opponent is used only while not extracted and in the same room, because the fighting
    // pointer alone does not prove either.
    return f && !f->extracted && f->in_room == ch->in_room ? f : nullptr;
}

// Whole tenths of the body armour, cut toward zero: 45 gives 4 and -45 gives -4.
int armour_of(const char_data *target) { return target->points.ac_body / 10; }

// Knocked down but still fighting: the fight goes on, standing again.
void resume_fight(char_data *ch) {
    // The opponent is kept in a local because the fight is ended before it is started again with
    // the same one.
    char_data *opp = ch->specials.fighting;
    if (!opp || GET_POS(ch) == POS_FIGHTING) return;
    stop_fighting(ch);
    set_fighting(ch, opp);
}

} // namespace

// The result is added to a 1 to 101 roll that must not exceed the skill, so a negative value helps
// the attacker. With strength and dexterity both 18, case 1 gives -(36 - 32) = -4. With strength
// 18 and a body armour of 50, case 4 gives 20 - 18 - 5 = -3, so a higher armour figure makes the
// target easier to strike.
int gen_off_roll_change(int subcmd, const char_data *ch, const char_data *target) {
    const int str = ch->tmpabilities.str, dex = ch->tmpabilities.dex;
    const int ac = armour_of(target);
    // Only a target of higher level counts; against an equal or weaker one this is 0, never a
    // bonus. Five levels above adds 5 in case 3 but 5 / 2 = 2 in case 8.
    const int above = GET_LEVEL(target) > GET_LEVEL(ch) ? GET_LEVEL(target) - GET_LEVEL(ch) : 0;
    switch (subcmd) {
    case 1: return -(str + dex - 32);
    case 2: return -(str - 25);
    case 3: return -(str + dex - 49) + above;
    case 4: return 20 - str - ac;
    case 5: return 27 - dex - ac;
    case 6: return 28 - dex - ac;
    case 7: return 28 - str - ac;
    case 8: return -(dex - 23) + above / 2;
    default: return 0;
    }
}

void do_circle(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    char_data *target = target_or_opponent(ch, argument);
    if (!target) {
        send_to_char("Whom do you wish to circle?\n\r", ch);
        return;
    }
    if (crimecheck(ch, target)) return;
    // The target must be busy with somebody else: this test and the next refuse an idle target and
    // one that is facing ch. With no name typed the target is ch's own opponent, so the same two
    // tests decide whether that one can be circled.
    if (!target->specials.fighting) {
        send_to_char("Your victim must be engaged in combat!\n\r", ch);
        return;
    }
    if (target->specials.fighting == ch) {
        send_to_char("You cannot circle someone who is fighting YOU!\n\r", ch);
        return;
    }
    if (target == ch) {
        send_to_char("How can you circle around on yourself?\n\r", ch);
        return;
    }
    const obj_data *weapon = ch->equipment[WEAR_WIELD];
    if (!weapon) {
        send_to_char("You must wield a weapon to make it a success.\n\r", ch);
        return;
    }
    if (weapon->obj_flags.value[3] != 11 && weapon->obj_flags.value[3] != 16) {
        send_to_char("Only piercing and stabbing weapons may be used to circle.\n\r", ch);
        return;
    }
    const int skill = skill_use_percent(ch, SKILL_CIRCLE);
    if (skill <= 0) {
        send_to_char("Don't you think you had better go learn that before using it?\n\r", ch);
        return;
    }
    // Dexterity above 17 moves the range from 7-101 to 2-96, so a skill of 96 cannot fail.
    // Dexterity below 12 moves it to 18-112, so a skill under 18 cannot succeed by the roll. This
    // reads abilities, while the martial moves read tmpabilities.
    int roll = number(7, 101);
    if (ch->abilities.dex > 17) roll -= 5;
    else if (ch->abilities.dex < 12) roll += 11;
    if (roll > skill) learn_from_mistake(ch, SKILL_CIRCLE, SPHERE_THIEF);
    const victim_seen me = see_victim(ch);
    // A target in a position below resting is struck whatever the roll says. A miss still goes
    // through damage with 0 points, and either branch may end with ch gone, hence the test before
    // the wait is set.
    if (GET_POS(target) >= POS_RESTING && roll > skill) damage(ch, target, 0, SKILL_CIRCLE, 1);
    else hit(ch, target, SKILL_CIRCLE);
    if (still_here(me)) set_wait(ch, 36);
}

// Runs all eight martial moves on one path: checks, a single roll, then a switch for the effect. A
// mobile needs the warrior sphere and gets a flat skill of 80, while a player must know the move
// and uses the learned percentage. Both branches check the sub-command range first, because it
// later indexes names_of_skills and is added to SKILL_CIRCLE.
void do_gen_off(char_data *ch, const char *argument, int, int subcmd) {
    int skill;
    if (IS_NPC(ch)) {
        if (!(ch->specials.sphere & SPHERE_WARRIOR) || subcmd < 1 || subcmd > 8) return;
        skill = 80;
    } else {
        if (subcmd < 1 || subcmd > 8) {
            send_to_char("Huh?!?\n\r", ch);
            return;
        }
        if (lacks(ch, SKILL_CIRCLE + subcmd)) {
            send_to_char("You don't know this skill!\n\r", ch);
            return;
        }
        skill = skill_use_percent(ch, SKILL_CIRCLE + subcmd);
    }
    const int skillnum = SKILL_CIRCLE + subcmd;
    const char *move = names_of_skills[subcmd];
    char_data *target = target_or_opponent(ch, argument);
    if (!target) {
        send_to_char(sformat("Whom do you wish to %s?\n\r", move), ch);
        return;
    }
    if (target == ch) {
        send_to_char("Aren't we funny today...\n\r", ch);
        return;
    }
    if (waiting(ch)) {
        send_to_char(sformat("You cannot %s right now!\n\r", move), ch);
        return;
    }
    if (crimecheck(ch, target)) {
        send_to_char("You cannot perform acts of violence to other players here!\n\r", ch);
        return;
    }
    // Grapple works only on the opponent ch is already fighting, so it can't open a fight.
    if (subcmd == SCMD_GRAPPLE && ch->specials.fighting != target) {
        send_to_char("You are not even fighting them!\n\r", ch);
        return;
    }
    if (subcmd == SCMD_BLOCK) {
        // Block answers an attack, so the target must be fighting ch. If ch was fighting someone
        // else, the fight is moved to the target before the roll, and it stays moved even when the
        // block fails.
        if (target->specials.fighting != ch) {
            send_to_char("They aren't even attacking you!\n\r", ch);
            return;
        }
        if (ch->specials.fighting && ch->specials.fighting != target) {
            send_to_char("You switch your attack!\n\r", ch);
            stop_fighting(ch);
            set_fighting(ch, target);
        }
    }

    // With no change and a skill of 100, a roll of 101 still fails. A change of -4 turns that 101
    // into 97, which succeeds.
    const int roll = number(1, 101) + gen_off_roll_change(subcmd, ch, target);
    const bool success = roll <= skill;
    if (!success) learn_from_mistake(ch, skillnum, SPHERE_WARRIOR);
    const victim_seen me = see_victim(ch);
    const int level = GET_LEVEL(ch);
    int wait = 36;
    switch (subcmd) {
    case SCMD_POUND:
        damage(ch, target, success ? 1 : 0, skillnum, 1);
        wait = 24;
        break;
    case SCMD_PUMMEL:
    case SCMD_HURL: damage(ch, target, success ? level / 2 : 0, skillnum, 1); break;
    // The floor of 1 keeps a success apart from the 0 of a miss: at level 3, 3 / 4 is 0 and
    // becomes 1, while level 20 gives 5.
    case SCMD_STUN: damage(ch, target, success ? MAX(level / 4, 1) : 0, skillnum, 1); break;
    case SCMD_EAGLECLAW: {
        // Gives 6 to 42 points. The dice are thrown before success is looked at, so hits and
        // misses use up the same random numbers; iron fist does likewise with 4 to 31.
        const int d = dice(4, 10) + 2;
        damage(ch, target, success ? d : 0, skillnum, 1);
        break;
    }
    case SCMD_IRONFIST: {
        const int d = dice(3, 10) + 1;
        damage(ch, target, success ? d : 0, skillnum, 1);
        break;
    }
    case SCMD_GRAPPLE:
        if (!success) {
            send_to_char("You fail the grapple!\n\r", ch);
            act("$n fails in $s attempt to grapple $N!", FALSE, ch, nullptr, target, TO_NOTVICT);
            send_to_char(sformat("%s fails to grapple you!\n\r", GET_NAME(ch)), target);
            SET_AFFECT(ch, AFF_NOHIT);
            wait = 24;
        } else {
            send_to_char(sformat("You grapple %s!\n\r", GET_NAME(target)), ch);
            act("$n grapples $N!", FALSE, ch, nullptr, target, TO_NOTVICT);
            send_to_char(sformat("%s grapples you!\n\r", GET_NAME(ch)), target);
            // Success ties up both sides with the same two flags and costs the longest wait, 48. A
            // failed grapple marks ch alone with AFF_NOHIT and costs 24.
            SET_AFFECT(ch, AFF_GRAPPLE);
            SET_AFFECT(ch, AFF_NOHIT);
            SET_AFFECT(target, AFF_GRAPPLE);
            SET_AFFECT(target, AFF_NOHIT);
            wait = 48;
        }
        break;
    case SCMD_BLOCK:
        if (!success) {
            send_to_char("You fail the block!\n\r", ch);
            act("$n fails in $s attempt to block $N!", FALSE, ch, nullptr, target, TO_NOTVICT);
            send_to_char(sformat("%s fails to block your attack!\n\r", GET_NAME(ch)), target);
            SET_AFFECT(ch, AFF_NOHIT);
            wait = 24;
        } else {
            send_to_char(sformat("You block %s!\n\r", GET_NAME(target)), ch);
            act("$N blocks $n!", FALSE, target, nullptr, ch, TO_NOTVICT);
            send_to_char(sformat("%s blocks your attack!\n\r", GET_NAME(ch)), target);
            // Only ch is flagged here, and the wait keeps its starting value of 36; a failed block
            // costs 24.
            SET_AFFECT(ch, AFF_BLOCK);
        }
        break;
    default: break;
    }
    // The damage calls above may have removed ch, so nothing below may run unless the snapshot
    // still holds.
    if (!still_here(me)) return;
    set_wait(ch, wait);
    resume_fight(ch);
}

// Pays 20 movement, rolls, and on success strikes the eligible characters in the room once each
// before setting AFF_BERSERK. Since the flag comes last, these blows are struck without it, and it
// is not set if ch is gone by then.
void do_berserk(char_data *ch, const char *, int, int) {
    if (!ch->specials.fighting) {
        send_to_char("You must be fighting to BERSERK!\n\r", ch);
        return;
    }
    if (IS_AFFECTED(ch, AFF_BERSERK)) return;
    if (ch->points.move < 20) {
        send_to_char("You are too exhausted!\n\r", ch);
        return;
    }
    if (waiting(ch)) {
        send_to_char("You cannot berserk right now!!\n\r", ch);
        return;
    }
    // Taken before the roll, so a failed attempt costs the same 20 points; the check above keeps
    // the result from going below zero.
    ch->points.move = sh_int(ch->points.move - 20);
    // The roll runs 17-101, or 12-96 with dexterity above 17, or 27-111 with dexterity below 15.
    int roll = number(17, 101);
    if (ch->abilities.dex > 17) roll -= 5;
    else if (ch->abilities.dex < 15) roll += 10;
    if (roll > skill_use_percent(ch, SKILL_BERSERK)) {
        learn_from_mistake(ch, SKILL_BERSERK, SPHERE_WARRIOR);
        send_to_char("You trip and nearly kill yourself!\n\r", ch);
        act("$n trips while trying to BERSERK!", FALSE, ch, nullptr, nullptr, TO_ROOM);
        set_wait(ch, 24);
        return;
    }
    act("$n goes BERSERK!!", FALSE, ch, nullptr, nullptr, TO_ROOM);
    send_to_char("Aaarrrgh...You go BERSERK!!\n\r", ch);
    char_data *leader = ch->master ? ch->master : ch;
    const int room = ch->in_room;
    // The room number is range-checked before it indexes world; a room outside the table counts as
    // one where players may not strike players.
    const bool crimeok = room >= 0 && room < int(world.size()) &&
                         IS_SET(world[size_t(room)].room_flags, ROOM_CRIMEOK);
    // The global list order, taken first: a blow may kill or move anyone.
    std::vector<char_data *> targets;
    for (char_data *k = character_list; k; k = k->next)
        if (!k->extracted && k->in_room == room && k != ch) targets.push_back(k);
    const victim_seen me = see_victim(ch);
    for (char_data *k : targets) {
        if (!still_here(me)) return;
        // The list was taken before the first blow, so each entry must be confirmed in the room
        // before it is used. The filters then spare the leader, unseen characters, players above
        // mortal level and grouped followers of the same leader. Mobiles do not strike mobiles,
        // and players strike players only where the room allows it.
        if (!char_still_in(k, room) || k == leader || !is_visible_char(ch, k)) continue;
        if (!IS_NPC(k) && GET_LEVEL(k) > LVL_MAX_MORTAL) continue;
        if (IS_NPC(ch) && IS_NPC(k)) continue;
        if (!IS_NPC(ch) && !IS_NPC(k) && !crimeok) continue;
        if (k->master == leader && IS_AFFECTED(k, AFF_GROUP)) continue;
        if (silent_crimecheck(ch, k)) continue;
        hit(ch, k, -1);
    }
    if (!still_here(me)) return;
    SET_AFFECT(ch, AFF_BERSERK);
    set_wait(ch, 36);
}

void do_pain_touch(char_data *ch, const char *argument, int, int) {
    if (waiting(ch)) {
        send_to_char("You cannot do that right now!\n\r", ch);
        return;
    }
    if (IS_NPC(ch) && !(ch->specials.sphere & SPHERE_WARRIOR)) return;
    char_data *target = target_or_opponent(ch, argument);
    if (!target) {
        send_to_char("Whom did you wish to inflict with agony?\n\r", ch);
        return;
    }
    if (crimecheck(ch, target)) return;
    // Set before the roll, so a failed touch costs the same wait as a good one.
    set_wait(ch, 36);
    if (number(7, 101) > skill_use_percent(ch, SKILL_PAINTOUCH)) {
        learn_from_mistake(ch, SKILL_PAINTOUCH, SPHERE_WARRIOR);
        return;
    }
    if (!IS_NPC(target) && GET_LEVEL(target) > LVL_MAX_MORTAL) return;
    // The hitroll penalty of 1 does not stack: a target already under it takes only the damage.
    // The affect is applied before the blow because damage may remove the target.
    if (!affected_by_spell(target, SKILL_PAINTOUCH)) {
        affected_type af;
        af.type = SKILL_PAINTOUCH;
        af.duration = 1;
        af.location = APPLY_HITROLL;
        af.modifier = -1;
        affect_to_char(target, &af);
    }
    damage(ch, target, GET_LEVEL(ch), SKILL_PAINTOUCH, 1);
}

void do_protect(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    if (lacks(ch, SKILL_PROTECT)) {
        send_to_char("Impossible, you don't know that skill.\n\r", ch);
        return;
    }
    std::string name;
    one_argument(argument, name);
    if (name.empty()) {
        send_to_char("Ok, now you are not protecting anyone.\n\r", ch);
        ch->specials.protecting = nullptr;
        return;
    }
    char_data *target = get_char_room_vis(ch, name.c_str());
    if (!target) {
        send_to_char("Whom did you wish to protect?\n\r", ch);
        return;
    }
    if (IS_NPC(target)) {
        send_to_char("Sorry, you can't protect mobs!\n\r", ch);
        return;
    }
    // A failed roll leaves protecting as it was, so an earlier choice stays in force. Success
    // overwrites it, since only one person can be protected at a time.
    if (number(1, 101) > skill_use_percent(ch, SKILL_PROTECT)) {
        learn_from_mistake(ch, SKILL_PROTECT, SPHERE_WARRIOR);
        send_to_char("You fail to protect anyone.\n\r", ch);
        return;
    }
    act("$n is now protecting $N.", FALSE, ch, nullptr, target, TO_NOTVICT);
    act("You now are protecting $N.", FALSE, ch, nullptr, target, TO_CHAR);
    act("$n is now protecting you from aggressive mobs!", FALSE, ch, nullptr, target, TO_VICT);
    ch->specials.protecting = target;
}

void quickdraw(char_data *ch, char_data *victim) {
    if (IS_AFFECTED(ch, AFF_PARALYSIS)) return;
    // Only a standing character reacts; in any other position ch gets the surprise message and no
    // blow.
    if (GET_POS(ch) != POS_STANDING) {
        act("$N catches you by surprise, you were too relaxed to react!", FALSE, ch, nullptr,
            victim, TO_CHAR);
        return;
    }
    const victim_seen me = see_victim(ch);
    const victim_seen them = see_victim(victim);
    if (ch->equipment[WEAR_WIELD]) {
        act("You sense $N's hostile intentions and spring to the attack!", FALSE, ch, nullptr,
            victim, TO_CHAR);
        act("$n senses $N's hostile intentions and springs to the attack!", FALSE, ch, nullptr,
            victim, TO_NOTVICT);
        act("$n senses your hostile intentions and attacks you first!", FALSE, ch, nullptr, victim,
            TO_VICT);
        hit(ch, victim, -1);
        // An armed character gets two blows, the second only if both sides survived the first and
        // ch is still fighting.
        if (still_here(me) && still_here(them) && ch->specials.fighting) hit(ch, victim, -1);
        return;
    }
    obj_data *best = nullptr;
    int best_avg = 0;
    // Looks through directly carried objects, not inside containers. The strict comparison means
    // the first of several equal averages is kept.
    for (obj_data *o = ch->carrying; o; o = o->next_content) {
        const int avg = avg_damage(o);
        if (!best || avg > best_avg) {
            best = o;
            best_avg = avg;
        }
    }
    if (!best || best_avg <= 0) return;
    // Only the best weapon is considered: if it is too heavy, ch does not try a lighter one and
    // strikes no blow. A weight equal to the limit is already too much.
    if (best->obj_flags.weight >= str_app[strength_apply_index(ch)].wield_w) return;
    perform_wear(ch, best, WEAR_WIELD);
    // Wielding may not succeed and can have effects of its own, so both characters and the weapon
    // slot are checked again. Drawing costs time: one blow follows here, not two.
    if (!still_here(me) || !ch->equipment[WEAR_WIELD] || !still_here(them)) return;
    act("You quickly wield a weapon and attack $N!", FALSE, ch, nullptr, victim, TO_CHAR);
    act("$n quickly wields a weapon and attacks you!", FALSE, ch, nullptr, victim, TO_VICT);
    act("$n quickly wields a weapon and attacks $N!", FALSE, ch, nullptr, victim, TO_NOTVICT);
    hit(ch, victim, -1);
}
