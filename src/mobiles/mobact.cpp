/*
 * Gives mobiles their periodic turn: hunting down remembered players, special procedures,
 * scavenging, wandering, attacking on sight and taking revenge, in that order. Memory is a linked
 * list of player ids owned by the mobile; remember fills it, and revenge and mob_hunt_kill read
 * it. mob_hunt_kill picks a prey, which mobile_hunt pursues in a separate pass. Steps that move or
 * fight can remove the mobile, so its extracted flag and room are tested before the turn goes on.
 */
#include "mobiles/mobact.h"

#include <new>

#include "combat/fight.h"
#include "combat/learning.h"
#include "commands/act.comm.h"
#include "commands/act.info.h"
#include "commands/act.movement.h"
#include "core/comm.h"
#include "combat/skills.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "mobiles/graph.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

// Stores the id, not the pointer, so a record stays valid when the player's char_data is gone. An
// id already listed is not added again.
void remember(char_data *ch, char_data *victim) {
    if (!IS_NPC(ch) || IS_NPC(victim)) return;
    const int32_t id = victim->specials2.idnum;
    for (const memory_rec_struct *m = ch->specials.memory; m; m = m->next)
        if (m->id == id) return;
    auto *m = new (std::nothrow) memory_rec_struct;
    if (!m) malloc_failure();
    m->id = id;
    m->next = ch->specials.memory;
    ch->specials.memory = m;
}

void forget(char_data *ch, char_data *victim) {
    const int32_t id = IS_NPC(victim) ? -1 : victim->specials2.idnum;
    // Walking the links instead of the records lets the head be removed like any other record. One
    // removal is enough, since remember keeps ids unique.
    for (memory_rec_struct **link = &ch->specials.memory; *link; link = &(*link)->next) {
        if ((*link)->id != id) continue;
        memory_rec_struct *m = *link;
        *link = m->next;
        delete m;
        return;
    }
}

void clearMemory(char_data *ch) {
    while (memory_rec_struct *m = ch->specials.memory) {
        // The head moves on before the delete, so the list never points at a freed record.
        ch->specials.memory = m->next;
        delete m;
    }
}

namespace {

bool in_memory(const char_data *mob, int32_t id) {
    for (const memory_rec_struct *m = mob->specials.memory; m; m = m->next)
        if (m->id == id) return true;
    return false;
}

void scavenge(char_data *ch) {
    obj_data *best = nullptr;
    // Starting at 1 means objects costing 1 or less are left lying. With costs 1, 40 and 40, the
    // first 40 is taken, as a tie does not replace it.
    int max = 1;
    for (obj_data *obj = world[ch->in_room].contents; obj; obj = obj->next_content)
        if (IS_SET(obj->obj_flags.wear_flags, ITEM_WEAR_TAKE) && can_carry_obj(ch, obj) &&
            is_visible_obj(ch, obj) && obj->obj_flags.cost > max) {
            best = obj;
            max = obj->obj_flags.cost;
        }
    if (!best) return;
    obj_from_room(best);
    obj_to_char(best, ch);
    act("$n gets $p.", FALSE, ch, best, nullptr, TO_ROOM);
}

void wander(char_data *ch) {
    const int door = number(0, 45);
    // A draw that is no direction means the mobile stays where it is this turn.
    if (door >= NUM_OF_DIRS) return;
    const room_direction_data *ex = world[ch->in_room].dir_option[door].get();
    if (!ex || ex->to_room == NOWHERE || IS_SET(ex->exit_info, EX_CLOSED)) return;
    const int to = ex->to_room;
    if (to < 0 || to > top_of_world) return;
    if (world[to].tele_targ != 0 || IS_SET(world[to].room_flags, ROOM_NO_MOB | ROOM_DEATH)) return;
    // The same direction is not taken twice running, but the refusal clears the field. After going
    // 2, a draw of 2 is skipped, and the next draw of 2 is allowed.
    if (ch->specials.last_direction == door) {
        ch->specials.last_direction = -1;
        return;
    }
    if (MOB_FLAGGED(ch, MOB_STAY_ZONE) && world[to].zone != world[ch->in_room].zone) return;
    // Set before the move, because ch may be extracted by the time do_move returns.
    ch->specials.last_direction = sbyte(door);
    do_move(ch, "", door + 1, 0);
}

// Without an alignment flag anyone fits; with several, matching one is enough. -350 counts as
// evil, 350 as good, and -349 to 349 as neutral.
bool alignment_fits(const char_data *ch, const char_data *vict) {
    const int32_t flags = MOB_AGGRESSIVE_EVIL | MOB_AGGRESSIVE_GOOD | MOB_AGGRESSIVE_NEUTRAL;
    if (!IS_SET(ch->specials2.act, flags)) return true;
    const int32_t a = vict->specials2.alignment;
    return (MOB_FLAGGED(ch, MOB_AGGRESSIVE_EVIL) && a <= -350) ||
           (MOB_FLAGGED(ch, MOB_AGGRESSIVE_GOOD) && a >= 350) ||
           (MOB_FLAGGED(ch, MOB_AGGRESSIVE_NEUTRAL) && a > -350 && a < 350);
}

// The spell works only between opposite alignments and when the victim's level is at least the
// mobile's. A level 20 mobile at -500 spares a level 20 victim at 400 under protection from evil,
// but not a level 19 one.
bool protected_from(const char_data *ch, const char_data *vict) {
    const int32_t ma = ch->specials2.alignment, va = vict->specials2.alignment;
    const bool higher = GET_LEVEL(vict) >= GET_LEVEL(ch);
    if (affected_by_spell(vict, SPELL_PROTECTION_FROM_EVIL) && ma <= -350 && va >= 350 && higher)
        return true;
    return affected_by_spell(vict, SPELL_PROTECTION_FROM_GOOD) && ma >= 350 && va <= -350 && higher;
}

bool aggression_target(const char_data *ch, const char_data *vict) {
    if (IS_NPC(vict) || !is_visible_char(ch, vict)) return false;
    if (PRF_FLAGGED(vict, PRF_NOHASSLE)) return false;
    // A wimpy mobile picks only victims who are asleep or in a lower position.
    if (MOB_FLAGGED(ch, MOB_WIMPY) && GET_POS(vict) > POS_SLEEPING) return false;
    return alignment_fits(ch, vict) && !protected_from(ch, vict);
}

// Players shielding the victim may take the blow; returns whoever is hit.
char_data *protectors_step_in(char_data *ch, char_data *vict) {
    for (char_data *p = world[ch->in_room].people; p; p = p->next_in_room) {
        if (IS_NPC(p) || p == vict || p->specials.protecting != vict) continue;
        const int skill = skill_of(p, SKILL_PROTECT);
        if (skill <= 0) continue;
        // With a skill of 30, rolls of 31 and up fail; the loop then goes on, so another protector
        // can still try.
        if (number(1, 100) > skill) {
            act("You must have been sleeping on the job...you fail to protect $N!", FALSE, p,
                nullptr, vict, TO_CHAR);
            act("$n must have been sleeping on the job...$e fails to protect you!", FALSE, p,
                nullptr, vict, TO_VICT);
            act("$n slips past $N and attacks!", FALSE, ch, nullptr, p, TO_NOTVICT);
            learn_from_mistake(p, SKILL_PROTECT, 32);
        } else {
            act("You valiantly protect $N!", FALSE, p, nullptr, vict, TO_CHAR);
            act("$n valiantly protects you!", FALSE, p, nullptr, vict, TO_VICT);
            act("$n valiantly protects $N!", FALSE, p, nullptr, vict, TO_NOTVICT);
            // From here on the loop looks for protectors of the new victim, so someone later in
            // the room list who shields this protector may take the blow instead.
            vict = p;
        }
    }
    return vict;
}

} // namespace

char_data *aggression_victim(const char_data *ch) {
    char_data *vict = world[ch->in_room].people;
    while (vict && !aggression_target(ch, vict))
        vict = vict->next_in_room;
    return vict;
}

namespace {

void aggression(char_data *ch) {
    char_data *vict = aggression_victim(ch);
    // A refused attack has no prelude: no protector steps in, no quickdraw.
    if (!vict || crimecheck(ch, vict)) return;
    // The quickdraw below belongs to whoever now takes the blow, so protectors are settled first.
    vict = protectors_step_in(ch, vict);
    const int qd = skill_of(vict, SKILL_QUICKDRAW);
    if (qd > 0) {
        if (number(1, 100) > qd) {
            act("You fail to draw your weapon quickly enough to attack $N first!", FALSE, vict,
                nullptr, ch, TO_CHAR);
            act("$n appears to fumble with $s weapon a bit.", FALSE, vict, nullptr, nullptr,
                TO_ROOM);
            learn_from_mistake(vict, SKILL_QUICKDRAW, 32);
        } else {
            // Noted before the quickdraw, since that fight may remove either side; the mobile
            // strikes only if both remain.
            const victim_seen seen = see_victim(vict);
            quickdraw(vict, ch);
            if (ch->extracted || !still_here(seen)) return;
        }
    }
    hit(ch, vict, 0);
}

void revenge(char_data *ch) {
    for (char_data *vict = world[ch->in_room].people; vict; vict = vict->next_in_room) {
        if (IS_NPC(vict) || !in_memory(ch, vict->specials2.idnum)) continue;
        // A refused attack ends the search; other remembered players in the room are not tried.
        if (crimecheck(ch, vict)) return;
        act("'Hey!  You're the fiend that attacked me!!!', exclaims $n.", FALSE, ch, nullptr,
            nullptr, TO_ROOM);
        hit(ch, vict, 0);
        // The loop must stop here, as the fight may have changed the room's list.
        return;
    }
}

void mobile_turn(char_data *ch) {
    if (ch->specials.hunt_kill_toggle) {
        mob_hunt_kill(ch);
        if (ch->extracted || ch->in_room == NOWHERE) return;
    }
    if (MOB_FLAGGED(ch, MOB_SPEC) && !no_specials) {
        special_proc proc = ch->nr < int(mob_index.size()) ? mob_index[ch->nr].func : nullptr;
        if (!proc) {
            // With no procedure bound, the flag is dropped so later turns skip the lookup.
            REMOVE_BIT(ch->specials2.act, MOB_SPEC);
        } else if (proc(ch, 0, "")) {
            return;
        }
        if (ch->extracted || ch->in_room == NOWHERE) return;
    }
    // Comes after the procedure, so procedures also run for sleeping and fighting mobiles.
    if (GET_POS(ch) <= POS_SLEEPING || ch->specials.fighting) return;

    if (MOB_FLAGGED(ch, MOB_SCAVENGER) && world[ch->in_room].contents && !number(0, 10))
        scavenge(ch);
    if (!MOB_FLAGGED(ch, MOB_SENTINEL) && GET_POS(ch) == POS_STANDING) {
        wander(ch);
        if (ch->extracted || ch->in_room == NOWHERE) return;
    }
    if (MOB_FLAGGED(ch, MOB_AGGR)) {
        aggression(ch);
        if (ch->extracted || ch->in_room == NOWHERE) return;
    }
    if (MOB_FLAGGED(ch, MOB_MEMORY) && ch->specials.memory) revenge(ch);
}

} // namespace

void mobile_activity() {
    for (char_data *ch = character_list; ch;) {
        // nr indexes mob_index in mobile_turn, so a negative one must not get through.
        if (!ch->extracted && IS_NPC(ch) && ch->nr >= 0 && ch->in_room != NOWHERE) mobile_turn(ch);
        // The successor is read after the turn; an extracted record keeps its link
        // until the end of the pass.
        ch = ch->next;
        while (ch && ch->extracted)
            ch = ch->next;
    }
}

void mobile_hunt() {
    for (char_data *ch = character_list; ch; ch = ch->next)
        if (!ch->extracted && IS_NPC(ch) && ch->nr >= 0 && ch->specials.hunting) hunt_victim(ch);
}

void mob_hunt_kill(char_data *ch) {
    // Set even when the toggle is off; mobile_turn calls revenge only for mobiles with this flag.
    SET_BIT(ch->specials2.act, MOB_MEMORY);
    if (!ch->specials.hunt_kill_toggle) return;
    bool chosen = false;
    if (ch->specials.memory) {
        // A mobile in a fight keeps its prey and is not sent home.
        if (ch->specials.fighting) return;
        ch->specials.hunting = nullptr;
        // The mobile now goes after remembered players only, not whoever is in sight. Nothing in
        // this function restores these flags.
        REMOVE_BIT(ch->specials2.act,
                   MOB_AGGR | MOB_AGGRESSIVE_EVIL | MOB_AGGRESSIVE_GOOD | MOB_AGGRESSIVE_NEUTRAL);
        // 0 means no home is recorded yet. The room's number is kept, not its table index, so it
        // is converted again before use.
        if (ch->specials.hunt_kill_homeroom == 0)
            ch->specials.hunt_kill_homeroom = world[ch->in_room].number;
        // A charmed mobile picks no prey and falls through to the return home.
        if (!IS_AFFECTED(ch, AFF_CHARM)) {
            for (char_data *k = character_list; k && !chosen; k = k->next) {
                if (k->extracted || IS_NPC(k) || k->in_room == NOWHERE) continue;
                if (world[k->in_room].zone != world[ch->in_room].zone) continue;
                if (!in_memory(ch, k->specials2.idnum)) continue;
                // The path search costs the most, so it comes after the cheap tests of zone and
                // memory.
                if (find_first_step(ch->in_room, k->in_room) < 0) continue;
                ch->specials.hunting = k;
                chosen = true;
                do_say(ch, "I'm going to kill that fool!", 0, 0);
            }
        }
    }
    if (chosen || ch->extracted) return;
    // Every pass: a missing home was reported once, when the prototype was read.
    const int home = real_room_quiet(ch->specials.hunt_kill_homeroom);
    // Nothing to do when already home or when the home number matches no room.
    if (home == ch->in_room || home < 0) return;
    act("$n mutters a few arcand phrases and disappears!", FALSE, ch, nullptr, nullptr, TO_ROOM);
    send_to_char("You mutter an arcane phrase and disappear!\n\r", ch);
    char_from_room(ch);
    char_to_room(ch, home);
    act("$n appears suddenly!", FALSE, ch, nullptr, nullptr, TO_ROOM);
    send_to_char("You arrive suddenly at home!\n\r", ch);
    do_look(ch, "", 0, 0);
}
