/*
 * Turns typed fight commands into calls of hit, damage and raw_kill, or into a move or an order to
 * others. A handler picks its target, refuses with a text or silently, and where a skill applies
 * rolls number(1, 101) against it. A fight call can remove either character from the game, so
 * see_victim is taken before it and still_here is asked before the pointer is used again. The
 * delay that set_wait leaves on a connection is read back by do_flee, which turns down an escape
 * while it runs. crimecheck and charm_forbids both answer true when the attack must not go on.
 */
#include "combat/act.offensive.h"

#include "builds/rules.h"
#include "combat/fight.h"
#include "combat/learning.h"
#include "commands/act.movement.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"

namespace {

// The delay lives on the connection, so a character without one gets none. A new value replaces
// whatever was left of the old one; nothing is added up.
void set_wait(char_data *ch, int pulses) {
    if (ch->desc) ch->desc->wait = pulses;
}

// The named character in the room, else the opponent when it stands here.
char_data *target_or_opponent(char_data *ch, const std::string &name) {
    // A name that matches nobody gives nullptr; it does not fall back to the current opponent, so
    // a mistyped name never strikes the wrong target.
    if (!name.empty()) return get_char_room_vis(ch, name.c_str());
    char_data *opp = ch->specials.fighting;
    // The opponent may stand in another room, and a melee skill must not reach it there.
    return (opp && opp->in_room == ch->in_room) ? opp : nullptr;
}

// Returns whoever comes first in the room's list with `target` as opponent, so with several
// attackers the list order decides. `room` must be a real room index, as it is used on the world
// table unchecked.
char_data *first_fighting(int room, const char_data *target) {
    for (char_data *k = world[room].people; k; k = k->next_in_room)
        if (k->specials.fighting == target) return k;
    return nullptr;
}

// A charmed character neither attacks its master nor, for a player master, a player.
bool charm_forbids(char_data *ch, char_data *victim) {
    if (!IS_AFFECTED(ch, AFF_CHARM) || !ch->master) return false;
    // A player master is itself a player, so a pet turned on such a master is stopped here without
    // a word; the text below is reached only when the master is a mobile.
    if (!IS_NPC(ch->master) && !IS_NPC(victim)) return true;
    if (ch->master == victim) {
        act("$N is just such a good friend, you simply can't hit $M.", 0, ch, nullptr, victim,
            TO_CHAR);
        return true;
    }
    return false;
}

} // namespace

// Serves both hit and murder, told apart by `subcmd`. The room's protection is tested before the
// target is looked up, so a bad name typed there still gets the protection text.
void do_hit(char_data *ch, const char *argument, int, int subcmd) {
    std::string name;
    one_argument(argument, name);
    if (name.empty()) {
        send_to_char("Hit who?\n\r", ch);
        return;
    }
    if (IS_SET(world[ch->in_room].room_flags, ROOM_ASSASIN_SAFE)) {
        send_to_char(rules().hit_safe_room_text, ch);
        return;
    }
    char_data *victim = get_char_room_vis(ch, name.c_str());
    if (!victim) {
        send_to_char("They aren't here.\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("You hit yourself...OUCH!.\n\r", ch);
        act("$n hits $mself, and says OUCH!", 0, ch, nullptr, victim, TO_ROOM);
        return;
    }
    // Here crimecheck only chooses the text: a plain hit on a forbidden target points to murder,
    // except for PLR_ASSASIN players, whom murder would turn away anyway. The refusal itself, for
    // both commands, is the second crimecheck below.
    if (subcmd == SCMD_HIT && crimecheck(ch, victim) &&
        (IS_NPC(ch) || !PLR_FLAGGED(ch, PLR_ASSASIN))) {
        send_to_char("To avoid accidental flagging, you have to use the MURDER command to\n\r"
                     "hit another player.\n\r",
                     ch);
        return;
    }
    if (subcmd == SCMD_MURDER && PLR_FLAGGED(ch, PLR_ASSASIN)) {
        send_to_char("You are too honorable to murder someone!\n\r", ch);
        return;
    }
    if (crimecheck(ch, victim)) return;
    if (charm_forbids(ch, victim)) return;
    // Repeating the command against the present opponent gives no extra blow, only the text, and
    // neither does hitting from another position than standing.
    if (GET_POS(ch) == POS_STANDING && ch->specials.fighting != victim) {
        const victim_seen me = see_victim(ch);
        // The -1 stands where backstab and divebomb pass their skill number: an ordinary attack.
        hit(ch, victim, -1);
        if (still_here(me)) set_wait(ch, 14);
    } else {
        send_to_char("You do the best you can!\n\r", ch);
    }
}

// Mobiles and players below LVL_GOD get an ordinary hit, always with SCMD_HIT, so kill can never
// act as murder. From LVL_GOD up the victim dies at once, without the room, crime and charm tests
// of do_hit.
void do_kill(char_data *ch, const char *argument, int cmd, int) {
    if (IS_NPC(ch) || GET_LEVEL(ch) < LVL_GOD) {
        do_hit(ch, argument, cmd, SCMD_HIT);
        return;
    }
    std::string name;
    one_argument(argument, name);
    if (name.empty()) {
        send_to_char("Kill who?\n\r", ch);
        return;
    }
    char_data *victim = get_char_room_vis(ch, name.c_str());
    if (!victim) {
        send_to_char("They aren't here.\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("Your mother would be so sad.. :(\n\r", ch);
        return;
    }
    // Rank protects players and mobiles without a prototype (nr below 0): an equal or higher level
    // is refused. A mobile with a prototype can be slain whatever its level.
    if (GET_LEVEL(victim) < GET_LEVEL(ch) || (IS_NPC(victim) && victim->nr >= 0)) {
        act("You chop $M to pieces!  Ah!  The blood!", 0, ch, nullptr, victim, TO_CHAR);
        act("$N chops you to pieces!", 0, victim, nullptr, ch, TO_CHAR);
        act("$n brutally slays $N!", 0, ch, nullptr, victim, TO_NOTVICT);
        // Comes after the three messages, which need the victim still present in the room.
        raw_kill(victim);
    } else {
        send_to_char("You really really really don't think that would be a good idea.\n\r", ch);
    }
}

// The caller attacks whoever is fighting the helped character, not whoever that character is
// fighting; the two may differ. Nothing is touched after the final hit, so no see_victim is
// needed, and assisting sets no delay of its own.
void do_assist(char_data *ch, const char *argument, int, int) {
    if (ch->specials.fighting) {
        send_to_char("You're already fighting!  How can you assist someone else?\n\r", ch);
        return;
    }
    std::string name;
    one_argument(argument, name);
    char_data *helpee = name.empty() ? nullptr : get_char_room_vis(ch, name.c_str());
    if (!helpee) {
        send_to_char("Whom do you wish to assist?\n\r", ch);
        return;
    }
    if (helpee == ch) {
        send_to_char("You can't help yourself any more than this!\n\r", ch);
        return;
    }
    // The helped character must have an opponent of its own, and the next step also needs somebody
    // in this room aimed back at it.
    if (!helpee->specials.fighting) {
        send_to_char("You cannot assist someone who's not fighting!\n\r", ch);
        return;
    }
    char_data *opponent = first_fighting(ch->in_room, helpee);
    if (!opponent) {
        act("But nobody is fighting $M!", 0, ch, nullptr, helpee, TO_CHAR);
        return;
    }
    // A player can never join against another player this way, whatever crimecheck would say;
    // mobiles go on to the tests below.
    if (!IS_NPC(ch) && !IS_NPC(opponent)) {
        send_to_char("You cannot assist them!\n\r", ch);
        return;
    }
    // The same rules as hit: a pet may not join against a player where fights are forbidden.
    if (crimecheck(ch, opponent)) return;
    if (charm_forbids(ch, opponent)) return;
    // first_fighting ignores visibility, so it is tested here before the caller may strike.
    if (!is_visible_char(ch, opponent)) {
        act("You can't see who is fighting $M!", 0, ch, nullptr, helpee, TO_CHAR);
        return;
    }
    send_to_char("You join the fight!\n\r", ch);
    act("$N assists you!", 0, helpee, nullptr, ch, TO_CHAR);
    act("$n assists $N.", 0, ch, nullptr, helpee, TO_NOTVICT);
    hit(ch, opponent, -1);
}

void do_order(char_data *ch, const char *argument, int, int) {
    std::string name, message;
    half_chop(argument, name, message);
    if (name.empty() || message.empty()) {
        send_to_char("Order who to do what?\n\r", ch);
        return;
    }
    char_data *victim = get_char_room_vis(ch, name.c_str());
    // A visible character matching the name wins over the word "followers"; only when there is
    // none does an abbreviation of that word, such as "fol", address the whole group.
    if (!victim && !is_abbrev(name.c_str(), "followers")) {
        send_to_char("That person isn't here.\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("You obviously suffer from skitzofrenia.\n\r", ch);
        return;
    }
    // Stops chains of command: a charmed character cannot pass orders on to its own followers.
    if (IS_AFFECTED(ch, AFF_CHARM)) {
        send_to_char("Your superior would not aprove of you giving orders.\n\r", ch);
        return;
    }
    // The message becomes part of an act format, so its codes must be escaped for display. The
    // unescaped `message` is what the follower runs.
    const std::string text = act_escape(message);
    if (victim) {
        act(sformat("$N orders you to '%s'", text.c_str()).c_str(), 0, victim, nullptr, ch,
            TO_CHAR);
        act("$n gives $N an order.", 0, ch, nullptr, victim, TO_ROOM);
        // The order is shown to the victim and the room first, obeyed or not. Only a character
        // charmed by this very caller carries it out.
        if (victim->master != ch || !IS_AFFECTED(victim, AFF_CHARM)) {
            act("$n has an indifferent look.", 0, victim, nullptr, nullptr, TO_ROOM);
        } else {
            send_to_char("Ok.\n\r", ch);
            run_at_rank(victim, message.c_str(), acting_level(ch));
        }
        return;
    }
    act(sformat("$n issues the order '%s'.", text.c_str()).c_str(), 0, ch, nullptr, nullptr,
        TO_ROOM);
    // Room and rank are taken before the loop, because an order may move or change the caller
    // halfway through.
    const int room = ch->in_room;
    const int rank = acting_level(ch); // a follower obeys with no more rank than its master
    const victim_seen me = see_victim(ch);
    bool found = false;
    for (char_data *k : followers_of(ch)) {
        // An order may have cost the caller its life or connection to the game; from then on `ch`
        // must not be read, not even for the closing text.
        if (!still_here(me)) return;
        // Tested at each follower's turn, since an order given to an earlier one may have removed,
        // freed or moved this one.
        if (k->extracted || k->master != ch || k->in_room != room || !IS_AFFECTED(k, AFF_CHARM))
            continue;
        found = true;
        run_at_rank(k, message.c_str(), rank);
    }
    if (!still_here(me)) return;
    send_to_char(found ? "Ok.\n\r" : "Nobody here is a loyal subject of yours!\n\r", ch);
}

// Draws random directions until one is usable, then makes a single attempt to move; the command
// ends there whether the move worked or not. Closed doors, exits to nowhere and ROOM_DEATH rooms
// only use up a draw.
void do_flee(char_data *ch, const char *, int, int) {
    if (IS_AFFECTED(ch, AFF_PARALYSIS)) {
        send_to_char("You can't flee, you are paralyzed!\n\r", ch);
        return;
    }
    if (PLR_FLAGGED(ch, PLR_PERMDEAD)) {
        send_to_char("You should be dead!\n\r", ch);
        return;
    }
    // This is where the delay from bash and the other skills bites: flight is refused until the
    // wait has dropped to 1 or less.
    if (ch->desc && ch->desc->wait > 1) {
        send_to_char("PANIC!  You couldn't escape!\n\r", ch);
        return;
    }
    const bool fighting = ch->specials.fighting != nullptr;
    // With one usable exit among the ten directions and even draws, nine tries find it about 61
    // times in 100 (1 - 0.9^9), six tries about 47.
    const int tries = fighting ? 9 : 6;
    for (int i = 0; i < tries; ++i) {
        const int dir = number(0, 9);
        // The world table cannot be indexed with NOWHERE; such a character uses up its tries and
        // gets the panic text.
        if (ch->in_room == NOWHERE) continue;
        const room_direction_data *ex = world[ch->in_room].dir_option[dir].get();
        if (!ex || ex->to_room == NOWHERE || IS_SET(ex->exit_info, EX_CLOSED) ||
            IS_SET(world[ex->to_room].room_flags, ROOM_DEATH))
            continue;
        act(fighting ? "$n panics, and attempts to flee." : "$n panics, and attempts to flee!", 1,
            ch, nullptr, nullptr, TO_ROOM);
        // Remembered before the move, which may itself end the fight and clear the field.
        char_data *foe = ch->specials.fighting;
        // 1 means the character moved and 0 gets the exhaustion text; for other results nothing is
        // added here.
        const int moved = do_simple_move(ch, dir, 0);
        if (moved == 1) {
            if (fighting && foe) {
                if (!IS_NPC(ch)) {
                    // The level is clamped to the rows of the title table before it is used as an
                    // index. If the row holds 320000, the loss is 10000; a foe five levels higher
                    // brings it down to 2000, while an equal or weaker foe leaves it whole.
                    int loss = titles[MIN(MAX(GET_LEVEL(ch), 0), NUM_LEVELS - 1)].exp / 32;
                    if (GET_LEVEL(foe) > GET_LEVEL(ch)) loss /= GET_LEVEL(foe) - GET_LEVEL(ch);
                    gain_exp(ch, -loss, 1);
                }
                send_to_char("You flee head over heels.\n\r", ch);
                // The foe may be gone or already aimed at somebody else after the move, and then
                // its fight is left alone.
                if (!foe->extracted && foe->specials.fighting == ch) stop_fighting(foe);
                if (ch->specials.fighting) stop_fighting(ch);
            } else {
                send_to_char("You flee head over heels.\n\r", ch);
            }
        } else if (moved == 0) {
            act("$n tries to flee, but is too exhausted!", 1, ch, nullptr, nullptr, TO_ROOM);
        }
        return;
    }
    send_to_char("PANIC!  You couldn't escape!\n\r", ch);
}

// The target must be named, for it may not be fighting at all. On a failed roll the attempt goes
// through damage with 0 points instead of hit, and the delay follows either way.
void do_backstab(char_data *ch, const char *argument, int, int) {
    std::string name;
    one_argument(argument, name);
    char_data *victim = name.empty() ? nullptr : get_char_room_vis(ch, name.c_str());
    if (!victim) {
        send_to_char("Backstab who?\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("How can you sneak up on yourself?\n\r", ch);
        return;
    }
    obj_data *wielded = ch->equipment[WIELD];
    if (!wielded) {
        send_to_char("You need to wield a weapon to make it a success.\n\r", ch);
        return;
    }
    if (wielded->obj_flags.value[3] != 11) {
        send_to_char("Only piercing weapons can be used for backstabbing.\n\r", ch);
        return;
    }
    if (victim->specials.fighting) {
        send_to_char("You can't backstab a fighting person, too alert!\n\r", ch);
        return;
    }
    if (crimecheck(ch, victim)) {
        send_to_char("You can't backstab another player here!\n\r", ch);
        return;
    }
    const int skill = skill_use_percent(ch, SKILL_BACKSTAB);
    if (skill == 0) {
        send_to_char("Better go train that before using it!\n\r", ch);
        return;
    }
    const victim_seen me = see_victim(ch);
    const victim_seen them = see_victim(victim);
    // The roll reaches 101, so even a skill of 100 fails once in 101 tries.
    const bool success = number(1, 101) <= skill;
    if (!success) learn_from_mistake(ch, SKILL_BACKSTAB, SPHERE_THIEF);
    // A victim below resting position is struck even when the roll failed, though the failed roll
    // has already counted for learning.
    if (GET_POS(victim) < POS_RESTING || success) {
        hit(ch, victim, SKILL_BACKSTAB);
        // A mobile with a prototype that survives the stab is given MOB_MEMORY. The token is asked
        // first, since the flag must not be written to a victim the blow has removed.
        if (still_here(them) && IS_NPC(victim) && victim->nr >= 0)
            SET_BIT(victim->specials2.act, MOB_MEMORY);
    } else {
        damage(ch, victim, 0, SKILL_BACKSTAB, 1);
    }
    if (still_here(me)) set_wait(ch, 36);
}

void do_bash(char_data *ch, const char *argument, int, int) {
    // A mobile needs the warrior sphere and is otherwise ignored without a text.
    if (IS_NPC(ch) && !(ch->specials.sphere & SPHERE_WARRIOR)) return;
    std::string name;
    one_argument(argument, name);
    char_data *victim = target_or_opponent(ch, name);
    if (!victim) {
        send_to_char("Bash who?\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("Aren't we funny today...\n\r", ch);
        return;
    }
    if (!ch->equipment[WIELD]) {
        send_to_char("You need to wield a weapon, to make it a success.\n\r", ch);
        return;
    }
    if (crimecheck(ch, victim)) return;
    const int skill = skill_use_percent(ch, SKILL_BASH);
    const victim_seen me = see_victim(ch);
    const victim_seen them = see_victim(victim);
    // A skill of 0 is not refused earlier: the roll is at least 1, so it always misses, and the
    // test below keeps it from teaching anything.
    if (number(1, 101) > skill) {
        if (skill > 0) learn_from_mistake(ch, SKILL_BASH, SPHERE_WARRIOR);
        damage(ch, victim, 0, SKILL_BASH, 1);
    } else {
        damage(ch, victim, 1, SKILL_BASH, 1);
        // The real effect of a bash, as its damage is only 1: while this wait is above 1 a
        // connected victim cannot flee.
        if (still_here(them)) set_wait(victim, 24);
    }
    if (still_here(me)) set_wait(ch, 24);
}

void do_kick(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch) && !(ch->specials.sphere & SPHERE_WARRIOR)) return;
    std::string name;
    one_argument(argument, name);
    char_data *victim = target_or_opponent(ch, name);
    if (!victim) {
        send_to_char("Kick who?\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("Aren't we funny today...\n\r", ch);
        return;
    }
    if (crimecheck(ch, victim)) return;
    const int skill = skill_use_percent(ch, SKILL_KICK);
    if (skill == 0) {
        send_to_char("Might want to try learning some martial arts first.\n\r", ch);
        return;
    }
    const victim_seen me = see_victim(ch);
    // Better armour means a lower ac_body and a harder kick. At 100 nothing is added; at -50 the
    // sum is 2 x (10 + 5) = 30, so a skill of 80 needs a raw roll of 50 or less.
    const int roll = number(1, 101) + 2 * (10 - victim->points.ac_body / 10);
    if (roll > skill) {
        learn_from_mistake(ch, SKILL_KICK, SPHERE_WARRIOR);
        damage(ch, victim, 0, SKILL_KICK, 1);
    } else {
        damage(ch, victim, GET_LEVEL(ch) / 2, SKILL_KICK, 1);
    }
    if (still_here(me)) set_wait(ch, 36);
}

// Puts the caller in the victim's place against the first attacker in the room's list. Only
// players can be rescued, and only players can do it; any further attackers keep their target.
void do_rescue(char_data *ch, const char *argument, int, int) {
    std::string name;
    one_argument(argument, name);
    char_data *victim = name.empty() ? nullptr : get_char_room_vis(ch, name.c_str());
    if (!victim) {
        send_to_char("Who do you want to rescue?\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("What about fleeing instead?\n\r", ch);
        return;
    }
    if (IS_NPC(victim)) {
        send_to_char("I don't think that'd be a good idea.\n\r", ch);
        return;
    }
    if (IS_NPC(ch)) return;
    if (ch->specials.fighting == victim) {
        send_to_char("How can you rescue someone you are trying to kill?\n\r", ch);
        return;
    }
    char_data *attacker = first_fighting(ch->in_room, victim);
    if (!attacker) {
        act("But nobody is fighting $M!", 0, ch, nullptr, victim, TO_CHAR);
        return;
    }
    // An untrained caller has skill 0 and always fails here, as the roll starts at 1. Failure sets
    // no delay.
    if (number(1, 101) > skill_use_percent(ch, SKILL_RESCUE)) {
        learn_from_mistake(ch, SKILL_RESCUE, SPHERE_WARRIOR);
        send_to_char("You fail the rescue!\n\r", ch);
        return;
    }
    send_to_char("Banzai!  To the rescue...\n\r", ch);
    act("You are rescued by $N, you are confused!", 0, victim, nullptr, ch, TO_CHAR);
    act("$n heroically rescues $N!", 0, ch, nullptr, victim, TO_NOTVICT);
    // The old fights end before the new pair is set, so neither side enters it with an earlier
    // opponent. A victim busy with somebody other than this attacker keeps that fight.
    if (victim->specials.fighting == attacker) stop_fighting(victim);
    if (attacker->specials.fighting) stop_fighting(attacker);
    if (ch->specials.fighting) stop_fighting(ch);
    set_fighting(ch, attacker);
    set_fighting(attacker, ch);
    set_wait(ch, 36);
}

void do_divebomb(char_data *ch, const char *argument, int, int) {
    const int skill = skill_use_percent(ch, SKILL_DIVEBOMB);
    // A skill of 1 counts as not knowing it, unlike backstab and kick, which refuse only 0.
    if (skill < 2) {
        send_to_char("You have no clue how to do that.\n\r", ch);
        return;
    }
    if (IS_AFFECTED(ch, AFF_PARALYSIS)) {
        send_to_char("You can't move, how do you expect to do that?!\n\r", ch);
        return;
    }
    if (!IS_AFFECTED(ch, AFF_FLY)) {
        send_to_char("How do you expect to divebomb someone when you're not flying?\n\r", ch);
        return;
    }
    std::string name;
    one_argument(argument, name);
    char_data *victim = target_or_opponent(ch, name);
    if (!victim) {
        send_to_char(name.empty() ? "divebomb who?\n\r" : "Divebomb who?\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("How can you divebomb yourself?\n\r", ch);
        return;
    }
    if (!ch->equipment[WIELD]) {
        send_to_char("You need to wield a weapon to make it a success.\n\r", ch);
        return;
    }
    // With no name given the target is the caller's own opponent, so that form works only while
    // the opponent is aimed at somebody else.
    if (victim->specials.fighting == ch) {
        send_to_char("You cannot fly up to divebomb someone who is fighting YOU!!\n\r", ch);
        return;
    }
    if (crimecheck(ch, victim)) {
        send_to_char("You can't divebomb another player here!\n\r", ch);
        return;
    }
    const victim_seen me = see_victim(ch);
    // For a victim below resting position the roll is not made at all and the blow lands.
    if (GET_POS(victim) < POS_RESTING || number(1, 101) <= skill)
        hit(ch, victim, SKILL_DIVEBOMB);
    else
        damage(ch, victim, 0, SKILL_DIVEBOMB, 1);
    if (still_here(me)) set_wait(ch, 36);
}
