/*
 * Runs the turns of the statue mobiles and the gossip taunt after a kill. Each statue procedure
 * returns 0 for a player's command, so the command goes on, and acts only when called with cmd 0.
 * An idle statue mostly steals charmed mobiles, while a fighting one picks its action by random
 * draws: calling helpers, casting, changing targets or moving people away. Fights live in
 * specials.fighting, and helpers are sent by setting specials.hunting. Since an action can move or
 * remove people, the room walks test again that a person is still there before using them.
 */
#include "mobiles/statues.h"

#include <algorithm>
#include <climits>
#include <string>

#include "builds/rules.h"
#include "combat/fight.h"
#include "commands/act.comm.h"
#include "commands/act.info.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/magic_remort.h"
#include "magic/mob_cast.h"
#include "magic/spells.h"
#include "mobiles/graph.h"
#include "mobiles/smartmob.h"
#include "mobiles/spec_procs.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {

const char *const DRAGON_CRY = "You're history...Hey Dragon, eat these eeeeediots!!";
const char *const GUARD_CRY = "Help!  Guards!  Kill these troublemakers!";

bool is_proto(const char_data *k, int vnum) {
    return IS_NPC(k) && k->nr >= 0 && k->nr < int(mob_index.size()) &&
           mob_index[k->nr].virtual_nr == vnum;
}

// Idle means only that the mobile hunts nobody; it may still be in a fight.
bool idle_proto(const char_data *k, int vnum) {
    return !k->extracted && is_proto(k, vnum) && !k->specials.hunting;
}

void say(char_data *ch, const char *text) {
    do_say(ch, text, CMD_SAY, 0);
}

// Stops at the maximum: 95 of 100 plus 20 gives 100. Mana already above the maximum is left alone,
// and the sum is made in int before it is narrowed.
void gain_mana(char_data *ch, int amount) {
    if (ch->points.mana >= ch->points.max_mana) return;
    ch->points.mana = sh_int(std::min<int>(ch->points.mana + amount, ch->points.max_mana));
}

void add_affect(char_data *ch, int type, int duration, int modifier, int location, int32_t bits) {
    affected_type af;
    af.type = type;
    af.duration = sh_int(duration);
    af.modifier = modifier;
    af.location = location;
    af.bitvector = bits;
    affect_to_char(ch, &af);
}

// Steals every charmed mobile of the room whose master is somebody else.
void charm_theft(char_data *statue) {
    // The room is read once, so each person is checked against the room where the walk began.
    const int room = statue->in_room;
    for (char_data *k : people_of(room))
        if (char_still_in(k, room) && k != statue && IS_NPC(k) && IS_AFFECTED(k, AFF_CHARM) &&
            k->master != statue)
            npc_charm_steal(statue, k);
}

// Sends the first idle dragon or guard of the character list after the statue's opponent;
// the named statues pass over their own room.
void call_for_aid(char_data *statue, bool dragons, const char *dragon_cry, const char *guard_cry,
                  bool own_room) {
    char_data *opponent = statue->specials.fighting;
    if (!opponent) return;
    // At most one helper is sent per call, the first match in list order whether dragon or guard.
    // A helper already hunting no longer counts as idle, so later turns reach further down the
    // list.
    for (char_data *k = character_list; k; k = k->next) {
        if (k->extracted || (!own_room && k->in_room == statue->in_room)) continue;
        const char *cry = nullptr;
        // Without the dragons flag dragon_cry is not read, which is why kessaly_statue can pass
        // null for it.
        if (dragons && idle_proto(k, STATUE_DRAGON_VNUM))
            cry = dragon_cry;
        else if (idle_proto(k, STATUE_GUARD_VNUM))
            cry = guard_cry;
        if (!cry) continue;
        k->specials.hunting = opponent;
        say(statue, cry);
        return;
    }
}

bool fights(const char_data *k, const char_data *statue) {
    return k->specials.fighting == statue;
}

// Every fight the mover is in ends before it leaves the room.
void stop_fights_of(char_data *ch) {
    if (ch->specials.fighting) stop_fighting(ch);
    // Someone in no room has no people list to walk, so this test must come before people_of.
    if (ch->in_room == NOWHERE) return;
    for (char_data *k : people_of(ch->in_room))
        if (!k->extracted && k->specials.fighting == ch) stop_fighting(k);
}

void move_to(char_data *ch, int room) {
    // Fights must end while ch is still in the old room, because the opponents are found through
    // that room's people.
    stop_fights_of(ch);
    char_from_room(ch);
    char_to_room(ch, room);
}

bool safe_room(int r) {
    const room_data &room = world[r];
    // All four flags must be clear, the number must be 1299 or higher, and the room must have no
    // teleport timer of its own.
    return !IS_SET(room.room_flags, ROOM_DEATH | ROOM_PRIVATE | ROOM_GODROOM | ROOM_CRIMEOK) &&
           room.number > 1298 && room.tele_time == 0;
}

// A few random draws, then a walk from a random start, so that a world where few or no
// rooms qualify still ends the search.
int random_safe_room() {
    if (top_of_world < 0) return NOWHERE;
    for (int tries = 0; tries < 64; ++tries) {
        const int r = number(0, top_of_world);
        if (safe_room(r)) return r;
    }
    const int start = number(0, top_of_world);
    for (int i = 0; i <= top_of_world; ++i) {
        // The index wraps so that each room is tried once: with top_of_world 9 and start 7 the
        // order is 7, 8, 9, 0 and on to 6.
        const int r = (start + i) % (top_of_world + 1);
        if (safe_room(r)) return r;
    }
    return NOWHERE;
}

} // namespace

void safe_teleport(char_data *victim) {
    if (!victim || victim->extracted || victim->in_room == NOWHERE) return;
    // The destination is chosen before any message, so a failed search leaves the victim in place
    // without a word to the room.
    const int to = random_safe_room();
    if (to == NOWHERE) return;
    // The first message needs the old room and the second the new one, so they stand on either
    // side of the move.
    act("$n slowly fades out of view.", TRUE, victim, nullptr, nullptr, TO_ROOM);
    move_to(victim, to);
    act("$n slowly fades into view.", TRUE, victim, nullptr, nullptr, TO_ROOM);
    do_look(victim, "", CMD_LOOK, 0);
    send_to_char("Suddenly you find yourself elsewhere.  How confusing!\n\r", victim);
}

int gen_god_statue(char_data *ch, int cmd, const char *) {
    if (cmd) return 0;
    // The last argument lets helpers in the statue's own room answer too, unlike the calls of the
    // named statues.
    if (ch->specials.fighting) call_for_aid(ch, true, DRAGON_CRY, GUARD_CRY, true);
    gain_mana(ch, GET_LEVEL(ch));
    return 1;
}

namespace {

struct follower_help {
    const char *line, *utterance;
    int spell, level, mana;
};

// kess_case picks rows by index, so the order here must match its tests.
const follower_help kess_help[] = {
    {"I do think you really need to be sanc'd, Kess", "$n utters the words, 'Glow Kess!'",
     SPELL_SANCTUARY, 36, 75},
    {"You're looking a little bloody, Kess, let me heal you.",
     "$n utters the words, 'Here's a bandaid Kess!'", SPELL_HEAL, 36, 50},
    {"You're looking a little slow, Kess, let me speed you up.", "$n utters the words, 'Hurry Kess!'",
     SPELL_HASTE, 36, 50},
    {"Kess! Let me inspire you to beat these rogues!", "$n utters the words, 'Save Kess!'",
     SPELL_INSPIRE, 30, 20},
};

// The first case of the table that applies to this follower, or none.
const follower_help *kess_case(const char_data *statue, const char_data *f) {
    // Each threshold lies above the row's cost, so the follower keeps at least 1 mana: 76 against
    // 75, 51 against 50, 21 against 20. A follower with 60 mana cannot give sanctuary but still
    // reaches the heal, haste and inspire tests.
    const int mana = f->points.mana;
    if (!IS_AFFECTED(statue, AFF_SANCTUARY) && mana >= 76) return &kess_help[0];
    // Healing waits until more than 100 hit points are missing.
    if (statue->points.hit < statue->points.max_hit - 100 && mana > 50) return &kess_help[1];
    if (!affected_by_spell(statue, SPELL_HASTE) && mana > 50) return &kess_help[2];
    if (!affected_by_spell(statue, SPELL_INSPIRE) && mana > 20) return &kess_help[3];
    return nullptr;
}

} // namespace

int kessaly_statue(char_data *ch, int cmd, const char *) {
    if (cmd) return 0;
    if (!ch->specials.fighting) {
        charm_theft(ch);
        return 1;
    }
    call_for_aid(ch, false, nullptr, GUARD_CRY, false);
    const int room = ch->in_room;
    // Half of the fighting turns go to dalvi_charm, for at most one attacker other than the
    // current opponent; the other half let the followers help.
    if (number(1, 2) == 1) {
        for (char_data *k : people_of(room))
            if (char_still_in(k, room) && fights(k, ch) && k != ch->specials.fighting) {
                dalvi_charm(ch, k);
                break;
            }
        return 1;
    }
    // A follower's cast may end with the statue gone, so its presence is recorded here and tested
    // before each further follower and before the mana gain.
    const victim_seen self = see_victim(ch);
    for (char_data *f : followers_of(ch)) {
        if (!still_here(self)) return 1;
        if (f->extracted || f->master != ch || f->in_room != room) continue;
        // The need is judged afresh for each follower, so once one has given sanctuary the next
        // moves on to healing or haste.
        const follower_help *help = kess_case(ch, f);
        if (!help) continue;
        say(f, help->line);
        // The sanctuary line comes from the build rules; the other rows use their own utterance.
        act(help->spell == SPELL_SANCTUARY ? rules().kess_sanctuary_utterance : help->utterance,
            FALSE, ch, nullptr, nullptr, TO_ROOM);
        // Mana is paid before the cast, so the follower is not touched after it.
        f->points.mana = sh_int(f->points.mana - help->mana);
        mob_cast(help->spell, help->level, f, ch);
    }
    if (still_here(self)) gain_mana(ch, GET_LEVEL(ch));
    return 1;
}

namespace {

void tolvek_send_away(char_data *statue) {
    // Looked up first: in a world without this room nobody is moved and nothing is said.
    const int to = real_room_quiet(VRELLDECK_VNUM);
    if (to == NOWHERE) return;
    const int room = statue->in_room;
    for (char_data *k : people_of(room)) {
        if (!char_still_in(k, room) || !fights(k, statue)) continue;
        say(statue, "Hey, you know you should leave AFK people alone!");
        act("$n gestures and you find yourself back at the Vrelldeck!", FALSE, statue, nullptr, k,
            TO_VICT);
        move_to(k, to);
    }
    send_to_char("You gesture and send the offending people away.\n\r", statue);
    act("$n gestures and the people bugging him are sent away!", FALSE, statue, nullptr, nullptr,
        TO_ROOM);
}

// Works in two stages: plain sanctuary is dispelled, while super sanctuary without plain sanctuary
// is made to flicker. The caller must make sure that the statue is fighting, since the opponent is
// used without a null test.
void tolvek_sanctuary(char_data *statue) {
    char_data *opp = statue->specials.fighting;
    const victim_seen seen = see_victim(opp);
    if (IS_AFFECTED(opp, AFF_SANCTUARY) && !IS_AFFECTED(opp, AFF_SUPER_SANC)) {
        say(statue, "Hrm, I don't seem to be hitting hard enough, maybe this will help.");
        mob_cast(SPELL_DISPEL_SANCTUARY, 35, statue, opp);
        // The dispel can cost the statue its opponent, so the second stage goes on only if the
        // same one is still present and still its target.
        if (!still_here(seen) || statue->specials.fighting != opp) return;
    }
    // An opponent who carries both auras is left alone, which keeps the flicker from being added
    // again on later turns while it lasts.
    if (!IS_AFFECTED(opp, AFF_SUPER_SANC) || IS_AFFECTED(opp, AFF_SANCTUARY)) return;
    // The flicker lasts as long as the aura's own affect; an aura worn on an object has
    // none, and then there is nothing to flicker.
    const affected_type *aura = nullptr;
    for (const affected_type *af = opp->affected; af; af = af->next)
        if (af->type == SPELL_SUPER_SANCTUARY) {
            aura = af;
            break;
        }
    if (!aura) return;
    // Copied before anything else happens, because add_affect changes the list that aura points
    // into. With 7 left on the aura, both new affects also get 7.
    const int duration = aura->duration;
    say(statue, "Hey cool a remort!  Watch this!");
    add_affect(opp, SPELL_SANCTUARY, duration, 0, 0, AFF_SANCTUARY);
    add_affect(opp, SPELL_SPELL_IMMUNITY, duration, 0, 0, AFF_SPELL_IMM);
    act("You point at $N and $S pearl aura begins to flicker wildly!", FALSE, statue, nullptr, opp,
        TO_CHAR);
    act("$n points at you and your pearl aura begins to flicker wildly!", FALSE, statue, nullptr,
        opp, TO_VICT);
    act("$n points at $N and $S pearl aura begins to flicker wildly!", FALSE, statue, nullptr, opp,
        TO_NOTVICT);
}

void tolvek_switch(char_data *statue) {
    const int room = statue->in_room;
    for (char_data *k : people_of(room)) {
        if (!char_still_in(k, room) || !fights(k, statue) || k == statue->specials.fighting)
            continue;
        // Each other attacker gets a one in three chance in room order, and the first success is
        // taken. With two of them the odds are 1/3 and 2/9, and 4/9 that the target stays the
        // same.
        if (number(1, 3) != 1) continue;
        // The old fight must end before set_fighting gives the statue a new target.
        stop_fighting(statue);
        set_fighting(statue, k);
        act("You say, 'Hey, no fair $N isn't getting hit enough, well I'll fix that!", FALSE,
            statue, nullptr, k, TO_CHAR);
        act("$n says, 'Hey, no fair your not getting hit enough, well I'll fix that!", FALSE,
            statue, nullptr, k, TO_VICT);
        act("$n says, 'Hey, no fair $N isn't getting hit enough, well I'll fix that!", FALSE,
            statue, nullptr, k, TO_NOTVICT);
        return;
    }
}

void tolvek_metahit(char_data *statue) {
    // While the flag is on, no second affect is stacked and the turn passes without a word.
    if (IS_AFFECTED(statue, AFF_METAHIT)) return;
    say(statue, "Hey whats with everything moving in slowmo?");
    add_affect(statue, SPELL_RITUAL_OF_TIME_DISTORTION, 5, 0, 0, AFF_METAHIT);
    send_to_char("You notice time is moving at a regular pace and decide to do something about it.\n\r",
                 statue);
    act("$n gestures and begins to waver in and out of the timestream!", FALSE, statue, nullptr,
        nullptr, TO_ROOM);
}

// The floor of 1 means that a drain cannot kill: 30 points less 45 leaves 1. Callers therefore
// need no death handling.
sh_int drained(sh_int points, int amount) {
    return sh_int(std::max(1, points - amount));
}

// Heals never lift points above their maximum, nor lower points already past it.
sh_int refilled(sh_int points, sh_int maximum, int amount) {
    // For example, 90 of 100 plus 45 gives 100, while 120 of 100 stays 120.
    if (points >= maximum) return points;
    return sh_int(std::min<int>(points + amount, maximum));
}

void tolvek_drain(char_data *statue) {
    const int room = statue->in_room;
    char_data *victim = nullptr;
    // The current opponent can be drawn as well. Each attacker has one chance in four, so many
    // turns end here without a victim.
    for (char_data *k : people_of(room))
        if (char_still_in(k, room) && fights(k, statue) && number(1, 4) == 1) {
            victim = k;
            break;
        }
    if (!victim) return;
    // One roll of 20 to 60 serves all three pools. The statue gains the full roll even where the
    // victim had fewer points to lose.
    const int a = dice(20, 3);
    char_point_data &v = victim->points, &s = statue->points;
    v.hit = drained(v.hit, a);
    v.mana = drained(v.mana, a);
    v.move = drained(v.move, a);
    s.hit = refilled(s.hit, s.max_hit, a);
    s.mana = refilled(s.mana, s.max_mana, a);
    s.move = refilled(s.move, s.max_move, a);
    act("You say, 'Thanks $N!  I was beginning to get tired!'", FALSE, statue, nullptr, victim,
        TO_CHAR);
    act("$n says, 'Thanks $N!  I was beginning to get tired!'", FALSE, statue, nullptr, victim,
        TO_ROOM);
    act("You say, 'Here's 10000 credits for your trouble!'", FALSE, statue, nullptr, victim,
        TO_CHAR);
    act("$n says, 'Here's 10000 credits for your trouble!'", FALSE, statue, nullptr, victim,
        TO_ROOM);
    // The credits are paid as experience. The sum is made in 64 bits and capped: 2147480000 plus
    // 10000 would pass the 32-bit limit, so it becomes 2147483647.
    v.exp = int32_t(std::min<int64_t>(int64_t(v.exp) + 10000, INT32_MAX));
    send_to_char("You feel invigorated!\n\r", statue);
    act("$n looks invigorated!", FALSE, statue, nullptr, nullptr, TO_ROOM);
}

} // namespace

int tolvek_statue(char_data *ch, int cmd, const char *) {
    if (cmd) return 0;
    gain_mana(ch, 4 * GET_LEVEL(ch));
    if (!ch->specials.fighting) {
        charm_theft(ch);
        return 1;
    }
    // Half of the fighting turns only call for aid, and that ends the turn even when no helper is
    // found.
    if (number(1, 2) == 1) {
        call_for_aid(ch, true, DRAGON_CRY, "Hey, could I get some help here?", false);
        return 1;
    }
    // Out of 15, 1 may send the attackers away, 2 to 4 work on sanctuary, 5 to 8 switch target, 9
    // to 12 speed the statue up, 13 and 14 drain, and 15 does nothing. Sending away needs a second
    // 1 in 15, so it comes about once in 450 fighting turns.
    const int pick = number(1, 15);
    if (pick == 1) {
        if (number(1, 15) == 1) tolvek_send_away(ch);
    } else if (pick <= 4) {
        tolvek_sanctuary(ch);
    } else if (pick <= 8) {
        tolvek_switch(ch);
    } else if (pick <= 12) {
        tolvek_metahit(ch);
    } else if (pick <= 14) {
        tolvek_drain(ch);
    }
    return 1;
}

int morvane_statue(char_data *ch, int cmd, const char *) {
    if (cmd) return 0;
    gain_mana(ch, 4 * GET_LEVEL(ch));
    if (!ch->specials.fighting) {
        charm_theft(ch);
        return 1;
    }
    // The statue's own opponent stays the target unless at least two characters fight it; those
    // are counted over the whole character list, not just the room.
    char_data *target = ch->specials.fighting;
    int count = 0;
    for (char_data *k = character_list; k; k = k->next)
        if (!k->extracted && fights(k, ch)) ++count;
    if (count >= 2) {
        int k_th = number(1, count);
        // The counter goes down only on a match, because the tests before it must hold first. With
        // three attackers and k_th 2, the second match brings it to 0 and is taken.
        for (char_data *k = character_list; k; k = k->next)
            if (!k->extracted && fights(k, ch) && --k_th == 0) {
                target = k;
                break;
            }
    }
    // One turn in 21 teleports the target away and ends there; of the others, one in three goes on
    // to look for a helper.
    if (number(0, 20) == 0) {
        safe_teleport(target);
        return 1;
    }
    if (number(0, 2) != 0) return 1;
    for (char_data *k = character_list; k; k = k->next) {
        // The in_room test must come before the zone comparison, which indexes world with it.
        if (k->extracted || k == ch || !IS_NPC(k) || k->specials.fighting || k->specials.hunting ||
            GET_LEVEL(k) > GET_LEVEL(ch) || k->in_room == NOWHERE ||
            world[k->in_room].zone != world[ch->in_room].zone)
            continue;
        const int step = find_first_step(ch->in_room, k->in_room);
        // A negative step means that no path leads to the mobile, except for the value that says
        // it already stands in the statue's room.
        if (step < 0 && step != BFS_ALREADY_THERE) continue;
        k->specials.hunting = target;
        act("$n mutters, 'It's so hard to find good help these days.", FALSE, ch, nullptr, nullptr,
            TO_ROOM);
        act("You've just ordered $N to help you!", FALSE, ch, nullptr, k, TO_CHAR);
        break;
    }
    return 1;
}

namespace {

void quillon_cookies(char_data *statue) {
    const int room = statue->in_room;
    for (char_data *k : people_of(room)) {
        if (!char_still_in(k, room) || IS_NPC(k) || number(1, 3) != 1) continue;
        const int rnum = real_object(OREO_VNUM);
        obj_data *cookie = rnum >= 0 ? read_object(rnum, REAL) : nullptr;
        // A missing prototype and a failed load are handled alike: the error is logged and the
        // walk goes on to the next player.
        if (!cookie) {
            mudlog("[STATUE ERROR] Required objfile not installed!", CMP, 35, 1);
            continue;
        }
        obj_to_char(cookie, k);
        act("You give $N an oreo cookie, aren't you generous?", FALSE, statue, nullptr, k, TO_CHAR);
        act("$n gives you an oreo cookie, isn't $e generous?", FALSE, statue, nullptr, k, TO_VICT);
        act("$n gives $N an oreo cookie, isn't $e generous?", FALSE, statue, nullptr, k,
            TO_NOTVICT);
    }
}

void quillon_call(char_data *statue) {
    char_data *opponent = statue->specials.fighting;
    for (char_data *k = character_list; k; k = k->next) {
        if (k->extracted || (IS_NPC(k) && k->in_room == statue->in_room)) continue;
        const char *cry = nullptr;
        // When the one in a hundred roll fails, this mobile matches neither of the other numbers,
        // so the walk simply goes on to look for a dragon or guard.
        if (idle_proto(k, KESSALY_VNUM) && number(1, 100) == 1)
            cry = rules().quillon_kessaly_cry;
        else if (k->in_room != statue->in_room && idle_proto(k, STATUE_DRAGON_VNUM))
            cry = DRAGON_CRY;
        else if (k->in_room != statue->in_room && idle_proto(k, STATUE_GUARD_VNUM))
            cry = "GUARDS! Kill these puny mortals!";
        if (!cry) continue;
        k->specials.hunting = opponent;
        say(statue, cry);
        return;
    }
}

void quillon_oreo(char_data *statue, bool eat) {
    obj_data *shield = statue->equipment[WEAR_SHIELD];
    // The item number must be a valid index before obj_index is read; an object without a
    // prototype has a negative one.
    if (!shield || shield->item_number < 0 || shield->item_number >= int(obj_index.size()))
        return;
    const int vnum = obj_index[shield->item_number].virtual_nr;
    if (vnum != 24201 && vnum != 24301) return;
    say(statue, "You covetith my OreO!");
    say(statue, eat ? "You shall never have it!" : "I shall give it to someone more needy.");
    act(eat ? "You eat the $p." : "You donate the $p.", FALSE, statue, shield, nullptr, TO_CHAR);
    act(eat ? "$n eats $p." : "$n donates $p.  It vanishes in a puff of smoke!", FALSE, statue,
        shield, nullptr, TO_ROOM);
    // The shield is destroyed last because the messages above still name it through $p.
    extract_obj(unequip_char(statue, WEAR_SHIELD));
}

void quillon_closet(char_data *statue) {
    char_data *opp = statue->specials.fighting;
    const int to = real_room_quiet(rules().quillon_closet_room);
    // The room number comes from the build rules, and when the world lacks it the whole scene is
    // skipped.
    if (!opp || to == NOWHERE) return;
    act("You say, 'Have you ever seen my closet $N?'", FALSE, statue, nullptr, opp, TO_CHAR);
    act("$n says, 'Have you ever seen my closet $N?'", FALSE, statue, nullptr, opp, TO_ROOM);
    send_to_char("You explode with uncontrollable, satanic laughter.\n\r", statue);
    act("$n explodes with uncontrollable, satanic laughter.", FALSE, statue, nullptr, nullptr,
        TO_ROOM);
    act("You teleport $N!", FALSE, statue, nullptr, opp, TO_CHAR);
    act("$N vanishes in a puff of smoke!", FALSE, statue, nullptr, opp, TO_NOTVICT);
    act("$n has teleported you!", FALSE, statue, nullptr, opp, TO_VICT);
    // The messages come first, while both still share a room. The move also ends every fight the
    // opponent is in there.
    move_to(opp, to);
    do_look(opp, "", CMD_LOOK, 0);
}

// Each count is one hit; a pass that finds nobody fighting the statue ends the volley,
// and so does a run of passes without a hit far beyond any real fight.
void quillon_volley(char_data *statue) {
    const int room = statue->in_room;
    int count = number(1, 10);
    for (int passes = 0; count > 0 && passes < 200; ++passes) {
        bool attackers = false;
        for (char_data *k : people_of(room)) {
            if (!char_still_in(k, room) || !fights(k, statue)) continue;
            attackers = true;
            // A pass stops at its first hit and the next starts again from the head of the room,
            // so attackers early in the list are hit more often.
            if (number(1, 5) != 1) continue;
            act("You pull an oreo from your bag and chuck it at $N!", FALSE, statue, nullptr, k,
                TO_CHAR);
            act("$n gets an oreo from $s bag and chucks it at $N. It explodes violently!", FALSE,
                statue, nullptr, k, TO_NOTVICT);
            act("$n gets an oreo from $s bag and chucks it at you. It explodes violently!", FALSE,
                statue, nullptr, k, TO_VICT);
            // Each hit takes 10 to 50 points but leaves at least 1, so nobody dies in the middle
            // of the walk.
            k->points.hit = drained(k->points.hit, dice(10, 5));
            --count;
            break;
        }
        if (!attackers) return;
    }
}

void quillon_dust(char_data *statue) {
    const int room = statue->in_room;
    for (char_data *k : people_of(room)) {
        // Players already dusted are passed over, so the affect does not stack and later turns
        // reach the next player. One player at most is dusted per call.
        if (!char_still_in(k, room) || IS_NPC(k) ||
            affected_by_spell(k, SKILL_RITUAL_OF_THE_BITTER_ROSE))
            continue;
        add_affect(k, SKILL_RITUAL_OF_THE_BITTER_ROSE, 3, -2, APPLY_HITNDAM, AFF_BLIND);
        act("You blow bitter rose dust in $N's face!", FALSE, statue, nullptr, k, TO_CHAR);
        act("$n blows bitter rose dust in your face!", FALSE, statue, nullptr, k, TO_VICT);
        act("$n blows bitter rose dust in $N's face!", FALSE, statue, nullptr, k, TO_NOTVICT);
        say(k, "Help, I can't see anything!");
        return;
    }
}

void quillon_shield(char_data *statue) {
    // The flag guards the whole set: without this test each call would add six more affects.
    if (IS_AFFECTED(statue, AFF_RITUALSHIELD)) return;
    const int locations[] = {APPLY_IMM_FIRE,   APPLY_IMM_WATER,  APPLY_IMM_AIR,
                             APPLY_IMM_EARTH,  APPLY_IMM_ENERGY, APPLY_IMM_CORRUPTION};
    bool first = true;
    for (int location : locations) {
        // Six affects of equal length give 50 to one location each. Just the first carries the
        // flag, which is enough to mark the statue as shielded.
        add_affect(statue, SPELL_RITUAL_OF_DEFENSE, 35, 50, location, first ? AFF_RITUALSHIELD : 0);
        first = false;
    }
    say(statue, "Lets put a little magic into your lives!");
    send_to_char("You gesture and are surrounded by the protective forces of magic!\n\r", statue);
    act("$n gestures and is surrounded by the protective forces of magic!", FALSE, statue, nullptr,
        nullptr, TO_ROOM);
}

} // namespace

int quillon_statue(char_data *ch, int cmd, const char *) {
    if (cmd) return 0;
    gain_mana(ch, 4 * GET_LEVEL(ch));
    if (!ch->specials.fighting) {
        if (number(1, 5) <= 3)
            charm_theft(ch);
        else
            quillon_cookies(ch);
        return 1;
    }
    // One fighting turn in three only calls for help.
    if (number(1, 3) == 1) {
        quillon_call(ch);
        return 1;
    }
    // Out of 20, 1 eats the shield, 2 donates it, 3 opens the closet, 4 to 6 throw, 7 to 9 blow
    // dust, 10 to 12 raise the shield, and 13 to 20 do nothing. The first three need a further 1
    // in 20, so the closet comes about once in 600 fighting turns.
    const int pick = number(1, 20);
    if (pick <= 2) {
        if (number(1, 20) == 1) quillon_oreo(ch, pick == 1);
    } else if (pick == 3) {
        if (number(1, 20) == 1) quillon_closet(ch);
    } else if (pick <= 6) {
        quillon_volley(ch);
    } else if (pick <= 9) {
        quillon_dust(ch);
    } else if (pick <= 12) {
        quillon_shield(ch);
    }
    return 1;
}

namespace {

// Each pair is the killer's gossip and the answer to it. The first text must contain %s, because
// morvane_taunt_pc replaces it without checking, and std::string::replace throws when the search
// finds nothing.
const char *const taunts[][2] = {
    {"Welcome to VrellMUD %s!", "Welcome? You just killed the poor PC!"},
    {"Was it as good for you as it was for me %s?",
     "It was probably better than anything you've ever had!"},
    {"Fear me %s, I rule this mud!", "Who rules this mud?"},
    {"Alas, Poor %s ... I knew them well.", "Just how well?"},
    {"That's what I call 'Peace through Superior Firepower' %s!",
     "Picking on poor PC's again Morvane?"},
    {"Was that an attack or were you just trying to get my attention %s?",
     "Don't flatter yourself."},
    {"I've had women hit on me harder than you %s...",
     "You've had women hit on you? Let me mark my calendar!"},
};

} // namespace

void morvane_taunt_pc(char_data *killer, char_data *victim) {
    if (!killer || !victim || !IS_NPC(killer) || killer->extracted) return;
    // The answering statue is found by its procedure, not its number; a missing room or statue
    // gives null, and then only the killer speaks.
    char_data *statue = find_mobile_here_with_spec_proc(kessaly_statue,
                                                        real_room_quiet(TAUNT_ROOM_VNUM));
    // The bounds match the seven pairs, so a new pair needs a higher upper bound to be drawn.
    const auto &pair = taunts[number(0, 6)];
    std::string text = pair[0];
    text.replace(text.find("%s"), 2, GET_NAME(victim));
    do_gen_com(killer, text.c_str(), CMD_GOSSIP, SCMD_GOSSIP);
    if (statue && statue != killer) do_gen_com(statue, pair[1], CMD_GOSSIP, SCMD_GOSSIP);
}
