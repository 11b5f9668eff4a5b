// Stealth and theft: sneak, hide, visible and steal.
#include "commands/act.other.h"
#include "combat/fight.h"
#include "combat/learning.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "commands/act.comm.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/nanny.h"
#include "core/password.h"
#include "core/utils.h"
#include "magic/affect_record.h"
#include "immortal/act.wizard2.h"
#include "mobiles/shop.h"
#include "world/boards.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/objsave.h"
#include "world/playerfile.h"

namespace {

// Dexterity adjustments in percentage points. sneak and hide are added to the skill a roll is
// compared with, while p_pocket is subtracted from the roll itself, so a higher number favours the
// thief in all three.
struct dex_skill_type {
    sh_int p_pocket, sneak, hide;
};

// By current dexterity 0-25 (the columns theft and stealth read).
const dex_skill_type dex_app_skill[26] = {
    {-99, -99, -60}, {-90, -90, -50}, {-80, -80, -45}, {-70, -70, -40}, {-60, -60, -35},
    {-50, -50, -30}, {-40, -40, -25}, {-30, -30, -20}, {-20, -20, -15}, {-15, -20, -10},
    {-10, -15, -5},  {-5, -10, 0},    {0, -5, 0},      {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {5, 5, 5},       {10, 10, 10},    {15, 15, 15},
    {15, 15, 15},    {20, 15, 20},    {20, 20, 20},    {25, 20, 20},    {25, 25, 25},
    {25, 25, 25},
};

// Clamps the score to 0-25 so that it can index the table: -3 reads row 0 and 30 reads row 25.
const dex_skill_type &dex_row(const char_data *ch) {
    int dex = ch->tmpabilities.dex;
    return dex_app_skill[dex < 0 ? 0 : dex > 25 ? 25 : dex];
}

constexpr int SKILL_SNEAK = 45, SKILL_HIDE = 46, SKILL_STEAL = 47;

// A shopkeeper is known by the special function of its prototype. nr is checked against mob_index
// first, so a mobile with a number outside the table simply counts as no shopkeeper.
bool is_shopkeeper(const char_data *ch) {
    return IS_NPC(ch) && ch->nr >= 0 && ch->nr < int(mob_index.size()) &&
           mob_index[ch->nr].func == shop_keeper;
}

} // namespace

void do_sneak(char_data *ch, const char *, int, int) {
    send_to_char("Ok, you'll try to move silently for a while.\n\r", ch);
    // The running affect goes before the roll, so a failed retry ends it and a successful one does
    // not stack a second.
    if (IS_AFFECTED(ch, AFF_SNEAK)) affect_from_char(ch, SKILL_SNEAK);
    // With a skill of 60 and dexterity 10 the limit is 60 - 15 = 45, so rolls of 46 to 101 fail.
    if (number(1, 101) > skill_use_percent(ch, SKILL_SNEAK) + dex_row(ch).sneak) {
        learn_from_mistake(ch, SKILL_SNEAK, SPHERE_THIEF);
        return;
    }
    add_affect(ch, SKILL_SNEAK, GET_LEVEL(ch), AFF_SNEAK);
}

// Works like do_sneak, but hiding is a bare flag with no affect record, so no duration is set
// here.
void do_hide(char_data *ch, const char *, int, int) {
    send_to_char("You attempt to hide yourself.\n\r", ch);
    // Cleared before the roll: a failed attempt also gives up a hiding place already taken.
    REMOVE_AFFECT(ch, AFF_HIDE);
    // A skill of 80 with dexterity 25 gives 105, above the highest roll of 101, so such a
    // character cannot fail.
    if (number(1, 101) > skill_use_percent(ch, SKILL_HIDE) + dex_row(ch).hide) {
        learn_from_mistake(ch, SKILL_HIDE, SPHERE_THIEF);
        return;
    }
    SET_AFFECT(ch, AFF_HIDE);
}

// Only AFF_INVISIBLE is looked at, so a character concealed by AFF_HIDE alone is told it is
// already visible.
void do_visible(char_data *ch, const char *, int, int) {
    if (IS_AFFECTED(ch, AFF_INVISIBLE)) {
        appear(ch);
        send_to_char("You break the spell of invisibility.\n\r", ch);
    } else {
        send_to_char("You are already visible.\n\r", ch);
    }
}

// Refusals come first, then one roll is prepared, and the item name picks one of three paths:
// credits, a carried object or a worn one. A noticed attempt sets ohoh and goes on to the shared
// ending with the messages, the learning and the victim's reaction.
void do_steal(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string what, whom;
    argument_interpreter(argument, what, whom);
    char_data *victim = whom.empty() ? nullptr : get_char_room_vis(ch, whom.c_str());
    if (!victim) {
        send_to_char("Steal what from who?\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("Come on now, that's rather stupid!\n\r", ch);
        return;
    }
    // The level alone counts, so high-level mobiles are refused as well as players.
    if (GET_LEVEL(victim) > LVL_MAX_MORTAL) {
        send_to_char("That would be a really bad idea...\n\r", ch);
        return;
    }
    if (!IS_NPC(victim) && GET_LEVEL(ch) < LVL_COIMPL &&
        !IS_SET(world[ch->in_room].room_flags, ROOM_CRIMEOK) &&
        !IS_SET(world[victim->in_room].room_flags, ROOM_CRIMEOK)) {
        // Neither case goes on to the theft: the first attempt sets the flag and warns, and a
        // thief already flagged is turned away without a word.
        if (PLR_FLAGGED(ch, PLR_THIEF)) return;
        SET_BIT(ch->specials2.act, PLR_THIEF);
        send_to_char("Stealing from a player is not allowed, you have now been targeted for "
                     "termination!\n\r",
                     ch);
        return;
    }

    // A low percent is good for the thief. With dexterity 20 a roll of 60 becomes 45; with
    // dexterity 5 it becomes 110.
    int percent = number(1, 101) - dex_row(ch).p_pocket;
    if (GET_POS(victim) <= POS_SLEEPING) percent = -1; // sure success
    if (is_shopkeeper(victim)) percent = 101;          // sure failure
    // Each override beats the ones before it: a sleeping shopkeeper ends at 101, and a thief above
    // LVL_GOD gets -1 even then. The result is kept in sure so that the object's weight is not
    // added later.
    const bool sure = GET_LEVEL(ch) > LVL_GOD;
    if (sure) percent = -1;

    bool ohoh = false;
    // Both texts must be set wherever ohoh is set, because the ending passes them to act() without
    // a check.
    const char *vict_msg = nullptr, *room_msg = nullptr;
    if (!str_cmp(what.c_str(), "credits") || !str_cmp(what.c_str(), "credit")) {
        percent = 101; // an awake victim always notices a hand in its wallet
        if (AWAKE(victim)) {
            ohoh = true;
            vict_msg = "You discover that $n has $s hands in your wallet.";
            room_msg = "$n tries to steal credits from $N.";
        } else {
            // Credits are held in points.exp. The take is 1 to 10 thousandths of it, at most 1782:
            // a roll of 7 on 50000 gives 350, on 500000 it gives 3500, cut to 1782. Multiplying as
            // long long keeps a large balance from overflowing.
            long long take = (long long)number(1, 10) * victim->points.exp / 1000;
            int credits = int(take > 1782 ? 1782 : take);
            // The division rounds down, so a victim with 99 credits or fewer yields nothing even
            // on a roll of 10.
            if (credits < 1) {
                send_to_char("You couldn't get any credits...\n\r", ch);
                learn_from_mistake(ch, SKILL_STEAL, SPHERE_THIEF);
            } else if (GET_LEVEL(ch) <= LVL_MAX_MORTAL && GET_LEVEL(victim) <= LVL_MAX_MORTAL) {
                victim->points.exp -= credits;
                mark_for_save(victim);
                gain_exp_regardless(ch, credits);
                send_to_char(sformat("Bingo!  You got %d credits.\n\r", credits), ch);
            }
        }
    } else if (obj_data *obj = get_obj_in_list_vis(victim, what.c_str(), victim->carrying)) {
        // Weight makes the theft harder: 45 plus a weight of 20 is 65 and fails against a skill of
        // 60. This matters only while the victim is awake, since a sleeper is not tested at all.
        if (!sure) percent = add_weights(percent, obj->obj_flags.weight);
        if (AWAKE(victim) && percent > skill_use_percent(ch, SKILL_STEAL)) {
            ohoh = true;
            vict_msg = "$n tried to steal something from you!";
            room_msg = "$n tries to steal something from $N.";
        } else if (ch->specials.carry_items + 1 >= can_carry_n(ch)) {
            // Reaching the limit already counts as too much: with 9 items carried and a limit of
            // 10, 9 + 1 is refused.
            send_to_char("You cannot carry that much.\n\r", ch);
        } else if (int64_t(ch->specials.carry_weight) + obj->obj_flags.weight < can_carry_w(ch)) {
            obj_from_char(obj);
            obj_to_char(obj, ch);
            send_to_char("Got it!\n\r", ch);
        }
    } else {
        // Nothing carried matched, so the worn items are searched; the first visible match ends
        // the loop.
        int slot = -1;
        for (int i = 0; i < MAX_WEAR && slot < 0; ++i)
            if (victim->equipment[i] && isname(what.c_str(), victim->equipment[i]->name.c_str()) &&
                is_visible_obj(ch, victim->equipment[i]))
                slot = i;
        if (slot < 0) {
            act("$E hasn't got that item.", 0, ch, nullptr, victim, TO_CHAR);
        } else if (GET_POS(victim) > POS_STUNNED) {
            send_to_char("Steal the equipment now?  Impossible!\n\r", ch);
        } else {
            // No skill roll is made here, the victim being stunned or worse. unequip_char hands
            // back an object that nobody holds until obj_to_char files it, so the two calls belong
            // together.
            obj_data *eq = victim->equipment[slot];
            act("You unequip $p and steal it.", 0, ch, eq, nullptr, TO_CHAR);
            act("$n steals $p from $N.", 0, ch, eq, victim, TO_NOTVICT);
            obj_to_char(unequip_char(victim, slot), ch);
        }
    }
    if (!ohoh) return;

    send_to_char("Oops..\n\r", ch);
    act(vict_msg, 0, ch, nullptr, victim, TO_VICT);
    act(room_msg, 1, ch, nullptr, victim, TO_NOTVICT);
    learn_from_mistake(ch, SKILL_STEAL, SPHERE_THIEF);
    // Only a mobile that is still awake and in the game reacts by itself; a player gets the
    // message and no automatic answer.
    if (!IS_NPC(victim) || !AWAKE(victim) || victim->extracted) return;
    if (MOB_FLAGGED(victim, MOB_NICE_THIEF)) {
        std::string shout = sformat("%s is a bloody thief!", GET_NAME(ch));
        do_gen_com(victim, shout.c_str(), 0, SCMD_SHOUT);
        send_to_char("Don't you ever do that again!\n\r", ch);
    } else {
        hit(victim, ch, -1); // the fight itself belongs to combat
    }
}
