#include "mobiles/smartmob.h"

#include <vector>

#include "combat/fight.h"
#include "combat/learning.h"
#include "commands/act.comm.h"
#include "commands/act.other.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/unbuilt.h"
#include "combat/guild.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "mobiles/rating.h"
#include "mobiles/spec_procs.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

bool sees_obj(const char_data *ch, const obj_data *obj) {
    return PRF2_FLAGGED(ch, PRF2_HOLYLIGHT) || is_visible_obj(ch, obj);
}

void log_steal_tree(char_data *ch, char_data *victim, obj_data *obj) {
    for (; obj; obj = obj->next_content) {
        log(sformat("[MOB] %s just stole %s from %s", GET_NAME(ch),
                    sees_obj(ch, obj) ? obj->short_description.c_str() : "something",
                    GET_NAME(victim)));
        log_steal_tree(ch, victim, obj->contains);
    }
}

bool charmed_mob_follower(const char_data *f, const char_data *ch) {
    return !f->extracted && f->master == ch && IS_NPC(f) && IS_AFFECTED(f, AFF_CHARM) &&
           f->in_room == ch->in_room;
}

// The charmed mobile followers of ch in its room, in follower order.
std::vector<char_data *> charmed_here(char_data *ch) {
    std::vector<char_data *> out;
    for (char_data *f : followers_of(ch))
        if (charmed_mob_follower(f, ch)) out.push_back(f);
    return out;
}

} // namespace

void log_mob_steal(char_data *ch, char_data *victim, obj_data *obj) {
    if (!obj) return;
    log(sformat("[MOB] %s just stole %s from %s", GET_NAME(ch),
                sees_obj(ch, obj) ? obj->short_description.c_str() : "something",
                GET_NAME(victim)));
    log_steal_tree(ch, victim, obj->contains);
}

void smartmob_sphere_thief(char_data *ch) {
    if (ch->nr >= 0 && ch->nr < int(mob_index.size()) && mob_index[ch->nr].func == guild) return;
    std::vector<char_data *> victims;
    for (char_data *v = world[ch->in_room].people; v; v = v->next_in_room)
        if (!IS_NPC(v) && GET_LEVEL(v) <= LVL_MAX_MORTAL && is_visible_char(ch, v))
            victims.push_back(v);
    if (victims.empty()) {
        if (!IS_AFFECTED(ch, AFF_SNEAK)) do_sneak(ch, "", 0, 0);
        if (!ch->extracted && !IS_AFFECTED(ch, AFF_HIDE)) do_hide(ch, "", 0, 0);
        return;
    }
    char_data *victim =
        victims.size() == 1 ? victims[0] : victims[size_t(number(0, int(victims.size()) - 1))];
    if (MOB_FLAGGED(ch, MOB_AGGR) && number(0, 2) != 0)
        npc_mug(ch, victim);
    else
        npc_steal_stuff(ch, victim);
}

void npc_steal_stuff(char_data *ch, char_data *victim) {
    if (GET_LEVEL(victim) > LVL_MAX_MORTAL) return;
    obj_data *best = nullptr;
    int max = 0;
    for (obj_data *o = victim->carrying; o; o = o->next_content) {
        int r;
        if (o->obj_flags.type_flag == ITEM_CONTAINER && o->contains)
            r = 999;
        else if (!sees_obj(ch, o))
            r = -1;
        else
            r = rate_item(o);
        if (r > max) {
            max = r;
            best = o;
        }
    }
    const int c = number(1, 100), e = number(1, 100), level = GET_LEVEL(ch);
    const bool success = c <= level, noticed = e > 2 * level;
    if (best) {
        if (success) {
            obj_from_char(best);
            obj_to_char(best, ch);
            send_to_char("Success!  You got something!\n\r", ch);
            if (noticed) send_to_char("Your load seems lighter now for some reason...\n\r", victim);
            log_mob_steal(ch, victim, best);
        } else if (noticed) {
            act("Hey!  $n just tried to take something from you!", FALSE, ch, nullptr, victim,
                TO_VICT);
            send_to_char("Whoops!  Busted!\n\r", ch);
            act("$n just tried to pilfer something from $N!", FALSE, ch, nullptr, victim,
                TO_NOTVICT);
        }
        return;
    }
    if (victim->points.exp < 1) return;
    if (success) {
        if (number(1, 5) <= 4) {
            const int amount = MIN(number(1, 50 * level), victim->points.exp);
            victim->points.exp -= amount;
            send_to_char(sformat("Hey!  You managed to find %d credits in %s's pocket!\n\r", amount,
                                 GET_NAME(victim)),
                         ch);
        } else {
            const victim_seen seen = see_victim(victim);
            do_say(ch, "You don't have anything worth stealing.", 0, 0);
            do_say(ch, "Die you freeloader!", 0, 0);
            hit(ch, victim, -1);
            if (ch->extracted || !still_here(seen)) return;
        }
    }
    if (noticed) {
        act("You catch $N with $S hand in your pocket.", FALSE, victim, nullptr, ch, TO_CHAR);
        act("$N seems to have $S hand in $n's pocket.", FALSE, victim, nullptr, ch, TO_NOTVICT);
        send_to_char("Whoops!  Busted!\n\r", ch);
    }
}

void npc_mug(char_data *ch, char_data *victim) {
    act("Suddenly $n clubs you from behind!", FALSE, ch, nullptr, victim, TO_VICT);
    act("Suddenly $n hits $N from behind!", FALSE, ch, nullptr, victim, TO_NOTVICT);
    act("You attack $N without warning!", FALSE, ch, nullptr, victim, TO_CHAR);
    victim->specials.position = POS_STUNNED;
    hit(ch, victim, -1);
}

int npc_charm_steal(char_data *ch, char_data *victim) {
    if (!ch || !victim || ch == victim) return 0;
    if (max_follow(ch) == 0) return 0;
    if (crimecheck(ch, victim)) return 0;
    if (circle_follow(victim, ch)) return 0;
    if (ch->in_room != victim->in_room) return 0;
    if (GET_LEVEL(ch) < GET_LEVEL(victim)) return 0;

    if (affected_by_spell(victim, SPELL_CHARM_PERSON)) affect_from_char(victim, SPELL_CHARM_PERSON);
    REMOVE_AFFECT(victim, AFF_CHARM);
    if (victim->master) stop_follower(victim);
    if (IS_NPC(victim)) {
        SET_BIT(victim->specials2.act, MOB_MEMORY);
        victim->specials.hunt_kill_toggle = 1;
        victim->specials.hunt_kill_homeroom = world[ch->in_room].number;
    }
    add_follower(victim, ch);
    affected_type af;
    af.type = SPELL_CHARM_PERSON;
    af.duration = sh_int(GET_LEVEL(ch));
    af.modifier = 0;
    af.location = APPLY_NONE;
    af.bitvector = AFF_CHARM;
    affect_to_char(victim, &af);
    act("Your new master is $n!", FALSE, ch, nullptr, victim, TO_VICT);
    act("You now command $N!", FALSE, ch, nullptr, victim, TO_CHAR);
    act("$n now commands $N to do what $e wants!", FALSE, ch, nullptr, victim, TO_NOTVICT);
    return 1;
}

void do_charm_steal(char_data *ch, const char *argument, int, int) {
    if (!IS_NPC(ch)) {
        send_to_char("This is only for mobs, sorry.\n\r", ch);
        return;
    }
    std::string name;
    one_argument(argument, name);
    char_data *victim = get_char_room_vis(ch, name.c_str());
    if (!victim) {
        send_to_char("Target not found.\n\r", ch);
        return;
    }
    if (!npc_charm_steal(ch, victim)) send_to_char("Charm steal failed.\n\r", ch);
}

void handle_charmed_followers(char_data *ch) {
    if (ch->master || ch->in_room == NOWHERE) return;
    char_data *p = nullptr;
    for (char_data *f : charmed_here(ch))
        if (f->points.hit > 0 && (!p || f->points.hit > p->points.hit)) p = f;
    if (!p) return;
    const victim_seen seen_p = see_victim(p);

    bool attacked = false;
    for (char_data *k = world[ch->in_room].people; k && !attacked; k = k->next_in_room)
        attacked = k->specials.fighting == ch;
    if (attacked) {
        act("$n says, 'Save me!'", FALSE, ch, nullptr, nullptr, TO_ROOM);
        send_to_char("You request assistance!\n\r", ch);
        do_npc_rescue(p, ch);
        if (p->specials.fighting) hit(ch, p->specials.fighting, -1);
    } else {
        char_data *q = nullptr;
        for (char_data *f : charmed_here(ch))
            if (f->specials.fighting && f->points.hit < 32000 &&
                (!q || f->points.hit < q->points.hit))
                q = f;
        if (q && q != p) {
            const victim_seen seen_q = see_victim(q);
            do_npc_rescue(p, q);
            if (still_here(seen_q) && still_here(seen_p) && p->specials.fighting)
                hit(q, p->specials.fighting, -1);
            act("$n says, 'Quickly!  Someone save $M!'", FALSE, ch, nullptr, q, TO_ROOM);
            send_to_char("You order another follower to rescue!\n\r", ch);
        }
    }
    if (ch->extracted || !still_here(seen_p)) return;
    if (p->specials.fighting) {
        for (char_data *f : people_of(p->in_room)) {
            if (f == p || !char_still_in(f, p->in_room) || f->master != ch || !IS_NPC(f) ||
                !IS_AFFECTED(f, AFF_CHARM) || f->specials.fighting)
                continue;
            if (!still_here(seen_p) || !p->specials.fighting) break;
            hit(f, p->specials.fighting, -1);
        }
    }
    if (ch->extracted || !still_here(seen_p)) return;
    if (p->in_room == ch->in_room && p->specials.fighting && !ch->specials.fighting)
        hit(ch, p->specials.fighting, -1);
}
