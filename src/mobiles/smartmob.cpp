/*
 * Drives the self-directed behaviour of non-player characters: fighting, healing, stealing,
 * looting and handling equipment. A pass over the character list gives eligible mobiles one turn
 * each, and a turn first shakes off paralysis, sleep or a player's charm, then deals with
 * followers, then takes either the fighting branch or the idle one. Spell choices read the sphere
 * bits, level and mana cost from the spell table and go through one paying cast helper. A cast, a
 * blow or a spoken line may remove a character, so the code takes a snapshot with see_victim
 * beforehand and asks still_here before using that character again. Healers share per-room patient
 * lists that are valid only while the pass runs.
 */
#include "mobiles/smartmob.h"

#include <sstream>
#include <unordered_map>
#include <vector>

#include "combat/act.offensive.h"
#include "combat/fight.h"
#include "combat/learning.h"
#include "combat/skills.h"
#include "commands/act.comm.h"
#include "commands/act.movement.h"
#include "commands/act.obj.h"
#include "commands/act.other.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "combat/guild.h"
#include "core/utils.h"
#include "magic/mob_cast.h"
#include "magic/saves.h"
#include "magic/spells.h"
#include "mobiles/shop.h"
#include "mobiles/rating.h"
#include "mobiles/spec_procs.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

// Holylight overrides every visibility test, so a mobile with it can pick and name objects that
// is_visible_obj would hide.
bool sees_obj(const char_data *ch, const obj_data *obj) {
    return PRF2_FLAGGED(ch, PRF2_HOLYLIGHT) || is_visible_obj(ch, obj);
}

// Goes along siblings with the loop and down into containers by recursion, so a stolen bag holding
// a pouch with a ring logs the pouch and the ring separately.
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

// Logs the object itself and hands only its contents to the recursive walk. Passing the object
// itself would also follow next_content into whatever else its new holder carries.
void log_mob_steal(char_data *ch, char_data *victim, obj_data *obj) {
    if (!obj) return;
    log(sformat("[MOB] %s just stole %s from %s", GET_NAME(ch),
                sees_obj(ch, obj) ? obj->short_description.c_str() : "something",
                GET_NAME(victim)));
    log_steal_tree(ch, victim, obj->contains);
}

// Picks among visible players of mortal level in the room. With nobody to rob, the mobile sneaks
// and hides instead, and the extracted test between the two covers a mobile lost while sneaking.
// Mobiles whose special procedure is guild take no part.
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
    // number includes both bounds, hence the size minus one. A single candidate is taken without a
    // roll.
    char_data *victim =
        victims.size() == 1 ? victims[0] : victims[size_t(number(0, int(victims.size()) - 1))];
    // An aggressive thief mugs on two of the three possible rolls and steals on the third; others
    // always try to steal.
    if (MOB_FLAGGED(ch, MOB_AGGR) && number(0, 2) != 0)
        npc_mug(ch, victim);
    else
        npc_steal_stuff(ch, victim);
}

// Tries for the best-rated carried object first and turns to the victim's points.exp only if
// nothing carried is worth taking. A failed attempt on an object ends the try; it does not fall
// through to the second part.
void npc_steal_stuff(char_data *ch, char_data *victim) {
    if (GET_LEVEL(victim) > LVL_MAX_MORTAL) return;
    obj_data *best = nullptr;
    int max = 0;
    for (obj_data *o = victim->carrying; o; o = o->next_content) {
        int r;
        // A filled container gets 999 without a visibility test or a rating of its own. Because
        // max starts at 0 and the comparison is strict, objects rated 0 or less are never chosen,
        // and on a tie the earlier one in the list wins.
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
    // Two independent rolls: a level 30 thief succeeds on 1 to 30 and is noticed on 61 to 100, so
    // a theft can succeed and still be felt. From level 50 up, noticed can no longer be true.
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
            // The smaller value wins, so points.exp cannot drop below zero: a level 10 thief rolls
            // 1 to 500, but a victim with 120 loses at most 120.
            const int amount = MIN(number(1, 50 * level), victim->points.exp);
            victim->points.exp -= amount;
            send_to_char(sformat("Hey!  You managed to find %d credits in %s's pocket!\n\r", amount,
                                 GET_NAME(victim)),
                         ch);
        } else {
            // Taken before the speech and the blow, since either character may be gone afterwards
            // and the messages below need both.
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

// The victim is put into the stunned position before hit runs, so the blow is worked out against
// someone already stunned. The messages come first, while both are sure to be present.
void npc_mug(char_data *ch, char_data *victim) {
    act("Suddenly $n clubs you from behind!", FALSE, ch, nullptr, victim, TO_VICT);
    act("Suddenly $n hits $N from behind!", FALSE, ch, nullptr, victim, TO_NOTVICT);
    act("You attack $N without warning!", FALSE, ch, nullptr, victim, TO_CHAR);
    victim->specials.position = POS_STUNNED;
    hit(ch, victim, -1);
}

// Returns 1 once the victim has changed masters, 0 if refused. Every refusal is tested before the
// first change, so a 0 leaves the victim's charm and master as they were. Equal levels are
// allowed; a victim of higher level is not.
int npc_charm_steal(char_data *ch, char_data *victim) {
    if (!ch || !victim || ch == victim) return 0;
    if (max_follow(ch) == 0) return 0;
    if (crimecheck(ch, victim)) return 0;
    // Refuses a follow that would close a loop, such as a victim that ch already follows, directly
    // or through others.
    if (circle_follow(victim, ch)) return 0;
    if (ch->in_room != victim->in_room) return 0;
    if (GET_LEVEL(ch) < GET_LEVEL(victim)) return 0;

    // The old bond is cleared completely before the new one is made: the spell's affect, then the
    // flag for a charm that had no spell behind it, then the link to the old master.
    if (affected_by_spell(victim, SPELL_CHARM_PERSON)) affect_from_char(victim, SPELL_CHARM_PERSON);
    REMOVE_AFFECT(victim, AFF_CHARM);
    if (victim->master) stop_follower(victim);
    if (IS_NPC(victim)) {
        SET_BIT(victim->specials2.act, MOB_MEMORY);
        victim->specials.hunt_kill_toggle = 1;
        // Stores the room's own number, not its index in the world table.
        victim->specials.hunt_kill_homeroom = world[ch->in_room].number;
    }
    add_follower(victim, ch);
    affected_type af;
    af.type = SPELL_CHARM_PERSON;
    // The charm lasts as long as the charmer's level, so a level 40 mobile sets a duration of 40.
    // The flag travels in the affect's bitvector, which ties it to that duration.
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

// Command form of npc_charm_steal for mobiles. The target must be someone the caller can see in
// the room, and the single failure message covers all the refusals.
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

// Has the strongest charmed follower rescue either the master or the weakest fighting follower,
// then brings in the idle ones and finally the master itself. A mobile that has a master of its
// own does nothing here, so only the head of a group gives orders.
void handle_charmed_followers(char_data *ch) {
    if (ch->master || ch->in_room == NOWHERE) return;
    char_data *p = nullptr;
    // The strict comparison keeps the first follower on a tie: with hit points 50, 120 and 120,
    // the second one becomes p. Followers at 0 or below are passed over.
    for (char_data *f : charmed_here(ch))
        if (f->points.hit > 0 && (!p || f->points.hit > p->points.hit)) p = f;
    if (!p) return;
    const victim_seen seen_p = see_victim(p);

    bool attacked = false;
    // Stops at the first character in the room that is fighting ch; who it is does not matter.
    for (char_data *k = world[ch->in_room].people; k && !attacked; k = k->next_in_room)
        attacked = k->specials.fighting == ch;
    if (attacked) {
        act("$n says, 'Save me!'", FALSE, ch, nullptr, nullptr, TO_ROOM);
        send_to_char("You request assistance!\n\r", ch);
        do_npc_rescue(p, ch);
        if (p->specials.fighting) hit(ch, p->specials.fighting, -1);
    } else {
        // The weakest charmed follower in a fight is the one to save. Followers with 32000 hit
        // points or more are never treated as needing rescue, and if the weakest is p itself there
        // is nobody to send.
        char_data *q = nullptr;
        for (char_data *f : charmed_here(ch))
            if (f->specials.fighting && f->points.hit < 32000 &&
                (!q || f->points.hit < q->points.hit))
                q = f;
        if (q && q != p) {
            // The rescue can cost either follower its life, so both are checked before q strikes
            // at the opponent p has taken on.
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
        // Each blow may kill someone or end the fight, so the listed follower, p and p's opponent
        // are looked at afresh on every round. Followers already in a fight keep their own
        // opponent.
        for (char_data *f : people_of(p->in_room)) {
            if (f == p || !char_still_in(f, p->in_room) || f->master != ch || !IS_NPC(f) ||
                !IS_AFFECTED(f, AFF_CHARM) || f->specials.fighting)
                continue;
            if (!still_here(seen_p) || !p->specials.fighting) break;
            hit(f, p->specials.fighting, -1);
        }
    }
    if (ch->extracted || !still_here(seen_p)) return;
    // The master strikes last, and only if p is still in its room and still fighting. A master
    // already in a fight keeps its opponent.
    if (p->in_room == ch->in_room && p->specials.fighting && !ch->specials.fighting)
        hit(ch, p->specials.fighting, -1);
}

// ---------------------------------------------------------------------------
// The smart-mobile turn

namespace {

// Turns an out-of-range number into a null row, the same answer as an empty table entry, so
// callers need just one test.
const spell_info_type *row_of(int spell) {
    return spell >= 0 && spell < MAX_SKILLS ? spell_info[spell] : nullptr;
}

// Sphere and level, read from the table at the moment of use.
bool knows_spell(const char_data *ch, int spell) {
    const spell_info_type *row = row_of(spell);
    return row && (row->sphere & ch->specials.sphere) && GET_LEVEL(ch) >= row->min_level;
}

// Mana equal to the cost is enough, which lets a cast bring the caster down to exactly 0.
bool has_mana_for(const char_data *ch, int spell) {
    const spell_info_type *row = row_of(spell);
    return row && ch->points.mana >= row->min_usesmana;
}

bool can_cast(const char_data *ch, int spell) {
    return knows_spell(ch, spell) && has_mana_for(ch, spell);
}

// Pays the cost, then casts at its own level. A row without a wrapper (a skill)
// costs nothing.
void cast_paid(char_data *ch, int spell, char_data *victim, bool pay = true) {
    // Does not check mana: a paying caller must have done so, or the subtraction goes below zero.
    // The cost is taken before mob_cast, so ch is not touched after a cast that might have removed
    // it.
    const spell_info_type *row = row_of(spell);
    if (!row || !row->spell_pointer) return;
    if (pay) ch->points.mana = sh_int(ch->points.mana - row->min_usesmana);
    mob_cast(spell, GET_LEVEL(ch), ch, victim);
}

// The NOWHERE test must stay first, because it keeps a character outside any room from being used
// to index world.
bool silenced_or_nomagic(const char_data *ch) {
    return IS_AFFECTED(ch, AFF_SILENCE) ||
           (ch->in_room != NOWHERE && IS_SET(world[ch->in_room].room_flags, ROOM_NO_MAGIC));
}

// Average roll of the bare-hand dice, rounded down by integer division: 3 dice of 6 sides give 3 *
// 7 / 2 = 10.
int bare_hand_average(const char_data *ch) {
    return ch->specials.damnodice * (ch->specials.damsizedice + 1) / 2;
}

// What a mobile never gives away: it may be a player's.
bool never_given_away(const obj_data *obj) {
    return IS_SET(obj->obj_flags.extra_flags, ITEM_LIMITED | ITEM_QUEST | ITEM_MOBNOTAKE);
}

// Alignments of -350 and below count as evil, 350 and above as good, and all between as neutral,
// so 349 is tested against ITEM_ANTI_NEUTRAL.
bool anti_aligned(const char_data *ch, const obj_data *obj) {
    const int32_t align = ch->specials2.alignment;
    const int32_t flag = align <= -350  ? ITEM_ANTI_EVIL
                         : align >= 350 ? ITEM_ANTI_GOOD
                                        : ITEM_ANTI_NEUTRAL;
    return IS_SET(obj->obj_flags.extra_flags, flag);
}

// full_stop changes nothing but the punctuation of the messages. The object goes into the
// inventory, where donate and perform_wear expect to find it.
void stop_using(char_data *ch, int pos, bool full_stop) {
    obj_data *obj = ch->equipment[pos];
    if (!obj) return;
    act(full_stop ? "$n stops using $p." : "$n stops using $p", FALSE, ch, obj, nullptr, TO_ROOM);
    act(full_stop ? "You stop using $p." : "You stop using $p", FALSE, ch, obj, nullptr, TO_CHAR);
    obj_to_char(unequip_char(ch, pos), ch);
}

// Does nothing unless ch carries the object, so a worn one must be taken off first. If the
// donation room does not exist, the object simply stays with the mobile.
void donate(char_data *ch, obj_data *obj) {
    if (!obj || obj->carried_by != ch || never_given_away(obj)) return;
    const int rdr = real_room(donation_room_1);
    if (rdr == NOWHERE) return;
    perform_drop(ch, obj, SCMD_DONATE, "donate", rdr);
}

// Asked again after speech, undressing and similar steps, since any of them may have moved or
// destroyed the object.
bool carries(const char_data *ch, const obj_data *obj) {
    return !obj->extracted && obj->carried_by == ch;
}

// A mobile that falls ill in the job's pass joins its room's patients.
void note_patient(char_data *k);

void handle_food(char_data *ch, obj_data *obj) {
    // Read before the meal, because the object is extracted before the poison takes effect.
    const int poison = obj->obj_flags.value[3];
    // Mobiles of immortal level, or those with poison detection, junk the food uneaten; others eat
    // it and are poisoned.
    if (poison && (GET_LEVEL(ch) >= LVL_IMMORT || affected_by_spell(ch, SPELL_DETECT_POISON))) {
        do_say(ch, "Hey...this crap is poisoned!", 0, 0);
        if (carries(ch, obj)) perform_drop(ch, obj, SCMD_JUNK, "junk", 0);
        return;
    }
    act("You eat the $o.", FALSE, ch, obj, nullptr, TO_CHAR);
    act("$n eats $p.", TRUE, ch, obj, nullptr, TO_ROOM);
    extract_obj(obj);
    if (poison) {
        send_to_char("Oops, that tasted rather strange!\n\r", ch);
        act("$n coughs and utters some strange sounds.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        affected_type af;
        af.type = SPELL_POISON;
        af.duration = 10;
        af.modifier = 0;
        af.location = APPLY_NONE;
        af.bitvector = AFF_POISON;
        affect_join(ch, &af, false, false);
        note_patient(ch);
    }
}

// Compares the wielded weapon, the carried one and bare hands by average damage. With bare hands
// 10, wielded 8 and carried 15, the first step strips the 8, the second finds nothing wielded, and
// the last wields the 15. With wielded 12 the second step makes the swap and donates the old
// weapon.
void handle_weapon(char_data *ch, obj_data *obj) {
    const int B = bare_hand_average(ch), N = avg_damage(obj);
    if (ch->equipment[WEAR_WIELD] && avg_damage(ch->equipment[WEAR_WIELD]) < B) {
        do_say(ch, "Bah!  Puny weapon!", 0, 0);
        stop_using(ch, WEAR_WIELD, true);
    }
    if (obj_data *old = ch->equipment[WEAR_WIELD]; old && avg_damage(old) < N) {
        if (!IS_SET(obj->obj_flags.wear_flags, ITEM_WEAR_WIELD)) {
            do_say(ch, "I can't use this...", 0, 0);
            if (!never_given_away(obj) && carries(ch, obj))
                perform_drop(ch, obj, SCMD_DROP, "drop", 0);
        } else {
            do_say(ch, "Wow! Something even better!", 0, 0);
            // The old weapon must come off first: that frees the hand for the new one and puts the
            // old one in the inventory, without which donate would ignore it.
            stop_using(ch, WEAR_WIELD, true);
            if (carries(ch, obj)) perform_wear(ch, obj, WEAR_WIELD);
            donate(ch, old);
        }
    }
    // Beyond here the hand is empty and the new weapon beats bare hands. A weapon that only equals
    // them is left in the inventory.
    if (ch->equipment[WEAR_WIELD] || N <= B || !carries(ch, obj)) return;
    do_say(ch, "Hey!  What a find!", 0, 0);
    if (IS_SET(obj->obj_flags.wear_flags, ITEM_WEAR_WIELD)) {
        perform_wear(ch, obj, WEAR_WIELD);
        // perform_wear may refuse, and the slot is what tells. Only then is the weapon got rid of.
        if (ch->equipment[WEAR_WIELD] != obj && carries(ch, obj)) {
            do_say(ch, "Argh!  I can't use this.", 0, 0);
            // A quest or limited weapon may be a player's: it stays in the world.
            const bool precious = IS_SET(obj->obj_flags.extra_flags, ITEM_QUEST | ITEM_LIMITED);
            perform_drop(ch, obj, precious ? SCMD_DROP : SCMD_JUNK, precious ? "drop" : "junk", 0);
        }
    } else {
        do_say(ch, "I can't use it.", 0, 0);
        donate(ch, obj);
    }
}

// Returns false when the turn ends here.
bool handle_wearable(char_data *ch, obj_data *obj) {
    int slot;
    if (obj->obj_flags.type_flag == ITEM_LIGHT)
        slot = WEAR_LIGHT;
    else if (IS_SET(obj->obj_flags.wear_flags, ITEM_WEAR_HOLD))
        slot = WEAR_HOLD;
    else
        slot = find_eq_pos(ch, obj, nullptr);
    if (slot <= 0 || slot >= MAX_WEAR) return true; // lights are never worn
    // For paired places the second slot is used when it is empty or holds the lesser item, so the
    // weaker one is put up for replacement. With rings rated 8 and 5, a new ring rated 6 replaces
    // the 5. This relies on the partner slot being the next number.
    if ((slot == WEAR_FINGER_R || slot == WEAR_NECK_1 || slot == WEAR_WRIST_R) &&
        ch->equipment[slot] &&
        (!ch->equipment[slot + 1] ||
         rate_item(ch->equipment[slot + 1]) < rate_item(ch->equipment[slot])))
        ++slot;
    const int r = rate_item(obj);
    if (r <= 0) return true;
    // Kept in a local because the slot is emptied and refilled before the old item is donated.
    // Equal ratings leave the worn item where it is.
    obj_data *worn = ch->equipment[slot];
    if (!worn) {
        if (!carries(ch, obj)) {
            mudlog(sformat("SYSERR: SmartMob Procs--character trying to use an object not "
                           "carried. (%s) (%s)",
                           GET_NAME(ch), obj->short_description.c_str()),
                   CMP, 35, TRUE);
            return false;
        }
        perform_wear(ch, obj, slot);
    } else if (rate_item(worn) < r) {
        do_say(ch, "Hey...this is better!", 0, 0);
        stop_using(ch, slot, true);
        if (carries(ch, obj)) perform_wear(ch, obj, slot);
        donate(ch, worn);
    }
    return true;
}

// Takes at most one object per turn, the best-rated that is visible and suits the mobile's
// alignment. Objects rated 0 or less are left lying.
void loot_floor(char_data *ch) {
    obj_data *best = nullptr;
    int max = 0;
    for (obj_data *o = world[ch->in_room].contents; o; o = o->next_content) {
        const int r = (!is_visible_obj(ch, o) || anti_aligned(ch, o)) ? -1 : rate_item(o);
        if (r > max) {
            max = r;
            best = o;
        }
    }
    // The flag is tested on the winner alone, so when the best object may not be taken the mobile
    // picks up nothing this turn.
    if (!best || IS_SET(best->obj_flags.extra_flags, ITEM_MOBNOTAKE)) return;
    obj_from_room(best);
    obj_to_char(best, ch);
    act("$n gets $p.", FALSE, ch, best, nullptr, TO_ROOM);
    act("You get $p.", FALSE, ch, best, nullptr, TO_CHAR);
}

// Food and wearable items let the walk go on, but the first container, key or weapon ends it, so
// objects behind one are not looked at this turn. What comes out of a container therefore waits
// for a later turn.
void walk_inventory(char_data *ch) {
    const victim_seen me = see_victim(ch);
    for (obj_data *obj : contents_of(ch->carrying)) {
        if (!still_here(me)) return;
        if (!carries(ch, obj)) continue;
        switch (obj->obj_flags.type_flag) {
        case ITEM_FOOD:
            handle_food(ch, obj);
            break;
        case ITEM_CONTAINER:
            if (obj->contains) get_from_container(ch, obj, "all", 4);
            return;
        case ITEM_KEY:
            return;
        case ITEM_WEAPON:
            handle_weapon(ch, obj);
            return;
        default:
            if (!handle_wearable(ch, obj)) return;
        }
    }
}

// Out of a fight a sleeper may hear the first careless player of its room.
void listen_in_sleep(char_data *ch) {
    char_data *noisy = nullptr;
    for (char_data *k = world[ch->in_room].people; k && !noisy; k = k->next_in_room)
        if (!IS_NPC(k) && !IS_AFFECTED(k, AFF_SNEAK) &&
            (GET_LEVEL(k) < LVL_IMMORT || !PRF_FLAGGED(k, PRF_NOHASSLE)))
            noisy = k;
    // One chance in three, rolled only when there is somebody to hear. A magical sleep cannot be
    // broken this way; SmartMob handles that separately.
    if (!noisy || number(0, 2) != 0 || IS_AFFECTED(ch, AFF_SLEEP)) return;
    do_wake(ch, "", 0, 0);
    act("$n hears a sound and awakens!", FALSE, ch, nullptr, nullptr, TO_ROOM);
    send_to_char("You hear a sound an awaken!\n\r", ch);
    send_to_char("You were just a bit too noisy...try sneaking!\n\r", noisy);
}

// What mob_sphere_heal may mend: hit points or one of the ailments it cures.
bool needs_care(const char_data *k) {
    // These conditions must match what mob_sphere_heal treats. An ailment cured there but not
    // listed here would never put a mobile on a patient list.
    return k->points.hit < k->points.max_hit || IS_AFFECTED(k, AFF_POISON) ||
           affected_by_spell(k, SPELL_PARALYZE) || affected_by_spell(k, SPELL_BLINDNESS) ||
           affected_by_spell(k, SPELL_CURSE);
}

// A healer looks after mobiles that are not charmed, or charmed by a mobile and not
// above its own level.
bool heals_ally(const char_data *ch, const char_data *k) {
    if (k == ch || !IS_NPC(k)) return false;
    return !IS_AFFECTED(k, AFF_CHARM) ||
           (k->master && IS_NPC(k->master) && GET_LEVEL(k) <= GET_LEVEL(ch));
}

// While the job runs, a room's mobiles in need of care are gathered at its first
// healer's walk and the room's other healers walk that list, so a crowd of healers
// costs what its patients do, not the square of its size. What makes a mobile need
// care within the pass is a fight, and a room with a fight in it is walked in full,
// or a poisoned meal, which adds the eater; a mobile that walks in needing care later
// in the pass waits for the next one.
struct patient_lists {
    bool active = false;
    // Keyed by room index. An entry with an empty list means the room was already gathered and has
    // nobody in need, which differs from having no entry. The pointers are not owned and must not
    // outlive the pass.
    std::unordered_map<int, std::vector<char_data *>> rooms;
};
patient_lists pass_patients;

// Goes through the fighters rather than the room's occupants, so its cost does not grow with a
// crowded room.
bool fight_in(int room) {
    for (const char_data *k = combat_list; k; k = k->next_fighting)
        if (k->in_room == room) return true;
    return false;
}

// Adds k to a list that already exists, and only once, since a duplicate would be treated twice on
// one healer's walk.
void note_patient(char_data *k) {
    if (!pass_patients.active || k->in_room == NOWHERE) return;
    const auto list = pass_patients.rooms.find(k->in_room);
    if (list == pass_patients.rooms.end()) return; // gathered later, with k in it
    for (const char_data *p : list->second)
        if (p == k) return;
    list->second.push_back(k);
}

// Every other mobile of ch's room, in list order, as the healer's turn has it.
void heal_whole_room(char_data *ch) {
    const victim_seen me = see_victim(ch);
    const int room = ch->in_room;
    for (char_data *k : people_of(room)) {
        if (!still_here(me)) return;
        // The room is checked per patient because an earlier heal in this loop may have led to
        // someone leaving or being removed.
        if (char_still_in(k, room) && heals_ally(ch, k)) mob_sphere_heal(ch, k);
    }
}

void heal_room_allies(char_data *ch) {
    const int room = ch->in_room;
    if (!pass_patients.active || fight_in(room)) {
        heal_whole_room(ch);
        return;
    }
    auto [at, fresh] = pass_patients.rooms.try_emplace(room);
    std::vector<char_data *> &list = at->second; // stays put while the map grows
    // Gathers every mobile in need, including the healer itself and those it may not treat,
    // because later healers of the room use the same list. heals_ally does the choosing for each
    // healer.
    if (fresh)
        for (char_data *k = world[room].people; k; k = k->next_in_room)
            if (IS_NPC(k) && needs_care(k)) list.push_back(k);
    // Those gone or mended drop out; the walk may add a poisoned eater at the end.
    const victim_seen me = see_victim(ch);
    // Compacts the list in place. keep never passes i, so nothing unread is overwritten: with A,
    // B, C and B mended, A stays at 0, C moves to 1 and the size becomes 2. Indices are used
    // because an append during the walk may move the storage.
    size_t keep = 0, i = 0;
    for (; i < list.size(); ++i) {
        char_data *k = list[i];
        if (!char_still_in(k, room) || !needs_care(k)) continue;
        if (heals_ally(ch, k)) mob_sphere_heal(ch, k);
        if (char_still_in(k, room) && needs_care(k)) list[keep++] = k;
        // If the healer itself is gone, the current patient has already been dealt with, so i
        // steps past it and the loop below keeps the rest for the next healer.
        if (!still_here(me)) {
            ++i;
            break;
        }
    }
    for (; i < list.size(); ++i)
        list[keep++] = list[i];
    list.resize(keep);
}

} // namespace

// Builds the text by which ch's own command would find targ. A player is given by name, a mobile
// by one of its keywords, numbered if needed: the second visible guard becomes "2.guard". An empty
// string means that no keyword leads to it.
std::string target_keyword(char_data *ch, char_data *targ) {
    if (!targ) return {};
    if (!IS_NPC(targ)) return targ->player.name;
    std::istringstream words(targ->player.name);
    for (std::string word; words >> word;) {
        int nth = 0;
        for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room) {
            if (!isname(word.c_str(), k->player.name.c_str()) || !is_visible_char(ch, k)) continue;
            ++nth;
            if (k != targ) continue;
            std::string kw = nth == 1 ? word : sformat("%d.%s", nth, word.c_str());
            // The finished keyword is tried with the real lookup, so one that would strike
            // somebody else is rejected and the next word is tried.
            if (get_char_room_vis(ch, kw.c_str()) == targ) return kw;
            break;
        }
    }
    return {};
}

// Exchanges AFF_SANCTUARY for AFF_SUPER_SANC on remort-sphere mobiles. The flag is set directly,
// without a cast or mana, and smartmob_remort_sphere_defensive casts the spell only when it finds
// the flag missing.
void smartmob_defense_init(char_data *ch) {
    if (!(ch->specials.sphere & SPHERE_REMORT)) return;
    REMOVE_BIT(ch->specials2.act, MOB_RESANCT);
    REMOVE_AFFECT(ch, AFF_SANCTUARY);
    SET_AFFECT(ch, AFF_SUPER_SANC);
}

// Casts at most one hit point spell and then whichever cures apply, each paid for separately, so
// one call can spend mana up to five times.
void mob_sphere_heal(char_data *ch, char_data *targ) {
    if (!targ || silenced_or_nomagic(ch)) return;
    const victim_seen seen = see_victim(targ);
    const spell_info_type *light = row_of(SPELL_CURE_LIGHT);
    if (targ->points.hit < targ->points.max_hit && light && GET_LEVEL(ch) > light->min_level) {
        const int missing = targ->points.max_hit - targ->points.hit;
        int chosen = -1;
        bool ok = false;
        // The first known spell in this chain is final; a failed mana or damage test does not fall
        // back to a cheaper one. A healer that knows SPELL_HEAL casts nothing for an ally missing
        // 80 hit points, because more than 100 must be missing.
        if (targ == ch && knows_spell(ch, SPELL_RESTORATION)) {
            chosen = SPELL_RESTORATION;
            ok = has_mana_for(ch, chosen) && missing > 300;
        } else if (knows_spell(ch, SPELL_HEAL)) {
            chosen = SPELL_HEAL;
            ok = has_mana_for(ch, chosen) && missing > 100;
        } else if (knows_spell(ch, SPELL_CURE_CRITIC)) {
            chosen = SPELL_CURE_CRITIC;
            ok = has_mana_for(ch, chosen);
        } else if (knows_spell(ch, SPELL_CURE_LIGHT)) {
            chosen = SPELL_CURE_LIGHT;
            ok = has_mana_for(ch, chosen);
        }
        if (ok) cast_paid(ch, chosen, targ);
    }
    // Evaluated again for each cure, so it sees the mana left by the previous cast and a target
    // that cast may have removed.
    auto needs = [&](int spell) { return still_here(seen) && can_cast(ch, spell); };
    if (still_here(seen) && affected_by_spell(targ, SPELL_PARALYZE) &&
        needs(SPELL_REMOVE_PARALYSIS))
        cast_paid(ch, SPELL_REMOVE_PARALYSIS, targ);
    if (still_here(seen) && affected_by_spell(targ, SPELL_BLINDNESS) && needs(SPELL_CURE_BLIND))
        cast_paid(ch, SPELL_CURE_BLIND, targ);
    if (still_here(seen) && IS_AFFECTED(targ, AFF_POISON) && needs(SPELL_REMOVE_POISON))
        cast_paid(ch, SPELL_REMOVE_POISON, targ);
    if (still_here(seen) && affected_by_spell(targ, SPELL_CURSE) && needs(SPELL_REMOVE_CURSE))
        cast_paid(ch, SPELL_REMOVE_CURSE, targ);
}

// Draws one entry at random from those the sphere bit and level allow, then uses it according to
// the sphere. The fight branch passes 1 for defensive magic and 2 for offensive, and
// mob_sphere_fight passes 32 for combat skills.
void random_skill(char_data *ch, int sphere, char_data *targ) {
    if (!targ || (ch->desc && ch->desc->wait > 1)) return;
    std::vector<int> candidates;
    for (int i = 0; i < 300 && i < MAX_SKILLS; ++i)
        if (spell_info[i] && (spell_info[i]->sphere & sphere) &&
            spell_info[i]->min_level <= GET_LEVEL(ch))
            candidates.push_back(i);
    if (candidates.empty()) return;
    const int spell = candidates[size_t(number(0, int(candidates.size()) - 1))];
    const spell_info_type *row = spell_info[spell];
    // There is no second draw, so a spell that turns out too costly uses up the attempt.
    if ((sphere == 1 || sphere == 2) && ch->points.mana < row->min_usesmana) return;
    if (sphere == 2) {
        if (silenced_or_nomagic(ch) || IS_AFFECTED(targ, AFF_SPELL_IMM)) return;
        cast_paid(ch, spell, targ);
    } else if (sphere == 1) {
        if (silenced_or_nomagic(ch)) return;
        // Spells meant for the caster go to ch; the others in this sphere go to the opponent.
        const bool self = row->targets & (TARGET_SELF_ONLY | TARGET_SELF_IN_FIGHT);
        cast_paid(ch, spell, self ? ch : targ);
    } else if (sphere == 32) {
        // The skill commands take their target as text. Skills from SKILL_POUND to SKILL_BLOCK
        // share one command whose subcommand is the distance from SKILL_CIRCLE, so those numbers
        // must keep the same order. A drawn skill without a branch here does nothing.
        const std::string kw = target_keyword(ch, targ);
        if (spell == SKILL_KICK)
            do_kick(ch, kw.c_str(), 0, 0);
        else if (spell == SKILL_BASH)
            do_bash(ch, kw.c_str(), 0, 0);
        else if (spell >= SKILL_POUND && spell <= SKILL_BLOCK)
            do_gen_off(ch, kw.c_str(), 0, spell - SKILL_CIRCLE);
        else if (spell == SKILL_BERSERK)
            do_berserk(ch, "", 0, 0);
    }
}

void mob_sphere_fight(char_data *ch, char_data *targ) {
    if (!targ || (ch->desc && ch->desc->wait > 1)) return;
    if (GET_LEVEL(ch) > LVL_MAX_MORTAL) {
        // Out of 100: 10 berserk, 15 block, 11 stun, 44 a random skill, and the last 20 nothing.
        // Mobiles of mortal level get a random skill half the time, and since SmartMob rolls one
        // in two before calling, that makes one fighting turn in four.
        const int roll = number(1, 100);
        if (roll <= 10)
            do_berserk(ch, "", 0, 0);
        else if (roll <= 25)
            do_gen_off(ch, target_keyword(ch, targ).c_str(), 0, SCMD_BLOCK);
        else if (roll <= 36)
            do_gen_off(ch, target_keyword(ch, targ).c_str(), 0, SCMD_STUN);
        else if (roll <= 80)
            random_skill(ch, 32, targ);
    } else if (number(0, 1) == 0) {
        random_skill(ch, 32, targ);
    }
}

// Up to four self-casts in one turn. Each can_cast sees the mana left by the one before, so the
// order is also the priority when mana runs short.
void smartmob_remort_sphere_defensive(char_data *ch) {
    const victim_seen me = see_victim(ch);
    if (!IS_AFFECTED(ch, AFF_SUPER_SANC) && can_cast(ch, SPELL_SUPER_SANCTUARY))
        cast_paid(ch, SPELL_SUPER_SANCTUARY, ch);
    if (!still_here(me)) return;
    if (!IS_AFFECTED(ch, AFF_SPELL_IMM) && can_cast(ch, SPELL_SPELL_IMMUNITY)) {
        act("$n mutters the words, 'Raise Shields!'", TRUE, ch, nullptr, nullptr, TO_ROOM);
        cast_paid(ch, SPELL_SPELL_IMMUNITY, ch);
    }
    if (!still_here(me)) return;
    // The roll comes after can_cast and passes one time in four; the other three protections are
    // cast whenever they are missing and affordable.
    if (can_cast(ch, SPELL_MIRROR_IMAGE) && number(0, 3) == 0 && !IS_AFFECTED(ch, AFF_MIRROR)) {
        act("$n mutters the words, 'I hate getting hit.'", TRUE, ch, nullptr, nullptr, TO_ROOM);
        cast_paid(ch, SPELL_MIRROR_IMAGE, ch);
    }
    if (!still_here(me)) return;
    if (!IS_AFFECTED(ch, AFF_ENHANCEDMG) && can_cast(ch, SPELL_ENHANCE_DAMAGE)) {
        act("$n mutters the words, 'If players can increase damage...so can I!'", TRUE, ch, nullptr,
            nullptr, TO_ROOM);
        cast_paid(ch, SPELL_ENHANCE_DAMAGE, ch);
    }
}

// No chance is involved: the result is the last player in the room's list who is fighting ch, or
// null if there is none or ch is not fighting.
char_data *random_target_fighting(char_data *ch) {
    if (!ch->specials.fighting || ch->in_room == NOWHERE) return nullptr;
    char_data *last = nullptr;
    for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room)
        if (!IS_NPC(k) && k->specials.fighting == ch) last = k;
    return last;
}

// Silences one player attacker, on one turn in three at most. The messages go out before the cast,
// while the target is certain to be there.
void smartmob_remort_sphere_offensive(char_data *ch) {
    char_data *t = random_target_fighting(ch);
    if (!t || number(0, 2) != 0 || IS_AFFECTED(t, AFF_SILENCE) || !can_cast(ch, SPELL_MUTE)) return;
    act("$n points at $N and says, 'Silence fool!'", FALSE, ch, nullptr, t, TO_NOTVICT);
    act("$n points at you and says, 'Silence fool!'", FALSE, ch, nullptr, t, TO_VICT);
    act("You point at $N and say, 'Silence fool!'", FALSE, ch, nullptr, t, TO_CHAR);
    cast_paid(ch, SPELL_MUTE, t);
}

// One complete turn. Breaking free of paralysis or sleep uses it up, and a mobile in a fight never
// reaches the idle part with its healing of others, thieving and looting.
void SmartMob(char_data *ch) {
    if (!ch || ch->extracted || ch->in_room == NOWHERE) return;
    const victim_seen me = see_victim(ch);
    const int32_t sphere = ch->specials.sphere;

    // A mobile with any sphere at all does not stay charmed by a player; one charmed by another
    // mobile does.
    if (IS_AFFECTED(ch, AFF_CHARM) && sphere && ch->master && !IS_NPC(ch->master))
        stop_follower(ch);

    // From level 32 this always succeeds; below that it takes a saving throw. The flag is cleared
    // as well as the spell, since it may be set without one.
    if (IS_AFFECTED(ch, AFF_PARALYSIS) && (GET_LEVEL(ch) >= 32 || saves_spell(ch, 0))) {
        if (affected_by_spell(ch, SPELL_PARALYZE)) affect_from_char(ch, SPELL_PARALYZE);
        REMOVE_AFFECT(ch, AFF_PARALYSIS);
        act("$n fights off the paralysis!", FALSE, ch, nullptr, nullptr, TO_ROOM);
        send_to_char("You shake off the affects of the paralysis!\n\r", ch);
        return;
    }
    // Tried on one turn in three, and below level 32 the saving throw must succeed too. Failure
    // only shows a message, and the turn goes on.
    if (IS_AFFECTED(ch, AFF_SLEEP) && number(0, 2) == 0) {
        if (GET_LEVEL(ch) >= 32 || saves_spell(ch, 0)) {
            if (affected_by_spell(ch, SPELL_SLEEP)) affect_from_char(ch, SPELL_SLEEP);
            REMOVE_AFFECT(ch, AFF_SLEEP);
            act("$n fights off the magical sleep!", FALSE, ch, nullptr, nullptr, TO_ROOM);
            do_wake(ch, "", 0, 0);
            do_stand(ch, "", 0, 0);
            send_to_char("You fight off the magically induced sleep!\n\r", ch);
            return;
        }
        act("$n tosses and turns fighting the magical sleep.", FALSE, ch, nullptr, nullptr,
            TO_ROOM);
    }
    // Reached with the flag still set only when the attempt above failed. Sleep does not stop the
    // turn here; it is handled by the position test further down.
    if (IS_AFFECTED(ch, AFF_PARALYSIS)) return;

    // Against another mobile, one of level 34 or more calms the fight and tries to win the
    // opponent over. The calm is cast without a target and without paying mana.
    if (char_data *opp = ch->specials.fighting; opp && GET_LEVEL(ch) >= 34 && IS_NPC(opp)) {
        const victim_seen seen = see_victim(opp);
        cast_paid(ch, SPELL_CALM, nullptr, false);
        if (!still_here(me)) return;
        act("$n says, 'You idiot!  We should be allies!'", FALSE, ch, nullptr, nullptr, TO_ROOM);
        if (still_here(seen)) {
            act("You convince $N to ally with you!", FALSE, ch, nullptr, opp, TO_CHAR);
            act("You see the error of your ways.  You ally with $n!", FALSE, ch, nullptr, opp,
                TO_VICT);
            npc_charm_steal(ch, opp);
        }
    }
    if (ch->followers) handle_charmed_followers(ch);
    if (!still_here(me)) return;
    if (sphere & SPHERE_REMORT) smartmob_remort_sphere_defensive(ch);
    if (!still_here(me)) return;

    // Read again here because the calm, the followers or the casts above may have ended or started
    // a fight.
    if (ch->specials.fighting) {
        obj_data *wielded = ch->equipment[WEAR_WIELD];
        // Taking off a weapon weaker than bare hands uses up the whole turn.
        if (wielded && avg_damage(wielded) < bare_hand_average(ch)) {
            do_say(ch, "Bah!  Why am I wielding this??", 0, 0);
            stop_using(ch, WEAR_WIELD, false);
            return;
        }
        if (sphere & SPHERE_REMORT) smartmob_remort_sphere_offensive(ch);
        if (!still_here(me)) return;
        if ((sphere & SPHERE_WARRIOR) && number(0, 1) == 0)
            mob_sphere_fight(ch, ch->specials.fighting);
        if (!still_here(me)) return;
        if (sphere & SPHERE_HEALING) mob_sphere_heal(ch, ch);
        if (!still_here(me)) return;
        // Earlier actions may have ended the fight, so the opponent is tested again before being
        // passed on.
        if ((sphere & SPHERE_DEFMAGIC) && number(0, 1) == 0 && ch->specials.fighting)
            random_skill(ch, 1, ch->specials.fighting);
        if (!still_here(me)) return;
        if ((sphere & SPHERE_OFFMAGIC) && number(0, 1) == 0 && ch->specials.fighting)
            random_skill(ch, 2, ch->specials.fighting);
        return;
    }

    if (GET_POS(ch) == POS_SLEEPING) listen_in_sleep(ch);
    // The position is read afresh, so a mobile just woken by noise goes on with its turn, while
    // one still asleep, or in a lower position such as stunned, stops.
    if (GET_POS(ch) <= POS_SLEEPING) return;

    if (sphere & SPHERE_HEALING) {
        mob_sphere_heal(ch, ch);
        if (still_here(me)) heal_room_allies(ch);
    }
    if (!still_here(me)) return;
    // Theft waits if a fight has started since the test above.
    if ((sphere & SPHERE_THIEF) && !ch->specials.fighting) smartmob_sphere_thief(ch);
    if (!still_here(me)) return;
    // Placed this late, the flag holds back only looting and the inventory walk; fighting, healing
    // and thieving go on without regard to it.
    if (MOB_FLAGGED(ch, MOB_NOSMARTMOB)) return;

    // Looting comes before the inventory walk, so something just picked up can be considered in
    // the same turn.
    loot_floor(ch);
    if (!still_here(me)) return;
    walk_inventory(ch);
}

// Gives one turn to each mobile that is in a room, has a valid prototype index and is not a
// shopkeeper. The patient lists are emptied both before and after, so no pointer is carried into
// another pass.
void mobile_smartmob() {
    pass_patients.active = true;
    pass_patients.rooms.clear();
    for (char_data *ch = character_list; ch;) {
        if (!ch->extracted && IS_NPC(ch) && ch->nr >= 0 && ch->nr < int(mob_index.size()) &&
            ch->in_room != NOWHERE && mob_index[size_t(ch->nr)].func != shop_keeper)
            SmartMob(ch);
        // The next link is read after the turn, not before, because the turn may have removed the
        // neighbour. This needs extracted characters to keep a usable next link until the pass is
        // done; those met on the way are skipped.
        ch = ch->next;
        while (ch && ch->extracted)
            ch = ch->next;
    }
    pass_patients.active = false;
    pass_patients.rooms.clear();
}
