/*
 * Carries out meditation, focusing and the rituals that run on channelled mana. The mana is kept
 * as an affect of type SKILL_CHANNEL with the AFF_CHANNELEE bit, and its modifier is the amount:
 * do_channel creates or raises it on the receiver, do_ritual_cleansing spends 1 and
 * do_ritual_bitter_rose spends 4. The giver gets a second kind of SKILL_CHANNEL affect, marked
 * AFF_CHANNELER, which blocks further channelling while it lasts.
 */
#include "combat/rituals.h"

#include <string>

#include "core/comm.h"
#include "core/interpreter.h"
#include "combat/fight.h"
#include "combat/learning.h"
#include "core/utils.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

// A character without a skill table knows everything at 80.
int skill_pct(const char_data *ch, int n) { return ch->skills.empty() ? 80 : learned(ch, n); }

// An empty skill table counts as knowing the skill, in line with the 80 that skill_pct gives such
// a character.
bool lacks(const char_data *ch, int n) { return !ch->skills.empty() && learned(ch, n) <= 0; }

// The wait belongs to the connection, so a character without a descriptor gets none. It replaces
// the old value and does not add to it.
void set_wait(char_data *ch, int pulses) {
    if (ch->desc) ch->desc->wait = pulses;
}

// The named character in the room, else ch's opponent.
char_data *target_or_opponent(char_data *ch, const char *argument) {
    std::string name;
    one_argument(argument, name);
    // A given name settles the matter: when it matches nobody the result is null, and the current
    // opponent is not used instead.
    if (!name.empty()) return get_char_room_vis(ch, name.c_str());
    char_data *f = ch->specials.fighting;
    return f && !f->extracted && f->in_room == ch->in_room ? f : nullptr;
}

// Marks ch as having given energy, at a cost of 100 through APPLY_MANA for the duration. It shares
// its type with the mana store and differs by its bit.
void give_mark(char_data *ch, int duration) {
    affected_type af;
    af.type = SKILL_CHANNEL;
    af.duration = sh_int(duration);
    af.location = APPLY_MANA;
    af.modifier = -100;
    af.bitvector = AFF_CHANNELER;
    affect_to_char(ch, &af);
}

} // namespace

// Both tests are needed, because the giver's mark has type SKILL_CHANNEL too and its modifier of
// -100 is not an amount of ritual mana.
bool is_ritual_mana_store(const affected_type *af) {
    return af->type == SKILL_CHANNEL && af->bitvector == AFF_CHANNELEE;
}

// Returns the affect inside ch's own list, so a change to its modifier spends the mana directly.
// The pointer must not be used after the affect is removed.
affected_type *ritual_mana_store(char_data *ch) {
    for (affected_type *af = ch->affected; af; af = af->next)
        if (is_ritual_mana_store(af)) return af;
    return nullptr;
}

void do_meditate(char_data *ch, const char *, int, int) {
    if (GET_POS(ch) != POS_RESTING) {
        send_to_char("You can only meditate while resting.\n\r", ch);
        return;
    }
    // With a roll from 1 to 101 and a strict comparison, a skill of 80 succeeds on 1 to 79, and
    // even a skill of 100 can fail.
    if (number(1, 101) < skill_pct(ch, SKILL_MEDITATE)) {
        send_to_char("You begin meditating.\n\r", ch);
        SET_AFFECT(ch, AFF_MEDITATE);
        return;
    }
    send_to_char("You fail to fall in the correct state of mind.\n\r", ch);
    learn_from_mistake(ch, SKILL_MEDITATE, SPHERE_WARRIOR);
    // A failed attempt also ends a meditation that was already under way.
    REMOVE_AFFECT(ch, AFF_MEDITATE);
}

void do_focus(char_data *ch, const char *, int, int) {
    if (GET_POS(ch) != POS_RESTING) {
        send_to_char("You can only focus your energy while resting.\n\r", ch);
        return;
    }
    // Failure costs 10 movement points and success costs none; asking for 10 beforehand keeps the
    // loss from going below zero.
    if (ch->points.move < 10) {
        send_to_char("You are too boggled to focus.\n\r", ch);
        return;
    }
    if (number(1, 101) < skill_pct(ch, SKILL_FOCUS)) {
        send_to_char("You block out your surroundings and focus your energy.\n\r", ch);
        SET_AFFECT(ch, AFF_FOCUS);
        return;
    }
    send_to_char("You fail to fall in the correct state of mind.\n\r", ch);
    ch->points.move = sh_int(ch->points.move - 10);
}

void do_channel(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    if (lacks(ch, SKILL_CHANNEL)) {
        send_to_char("You don't know how to channel your energy into another!\n\r", ch);
        return;
    }
    const bool mortal = GET_LEVEL(ch) < LVL_IMMORT;
    // Immortals need no ritual focus, and the self test further down lets them channel into
    // themselves.
    if (mortal) {
        const obj_data *held = ch->equipment[WEAR_HOLD];
        if (!held) {
            send_to_char("You must be holding a ritual focus to channel.\n\r", ch);
            return;
        }
        // item_number is an index into obj_index, so its range is tested before the lookup; an
        // object with a number outside the table cannot be a focus.
        if (held->item_number < 0 || held->item_number >= int(obj_index.size()) ||
            obj_index[size_t(held->item_number)].virtual_nr != RITUAL_FOCUS_VNUM) {
            send_to_char("You need a ritual focus to channel your mana.\n\r", ch);
            return;
        }
    }
    std::string name;
    one_argument(argument, name);
    if (name.empty()) {
        send_to_char("Whom did you wish to channel into?\n\r", ch);
        return;
    }
    char_data *vict = get_char_room_vis(ch, name.c_str());
    if (vict == ch && mortal) {
        send_to_char("You can not channel into yourself!\n\r", ch);
        return;
    }
    // The self test above is false for a null vict, so an unmatched name passes it and stops here
    // before vict is used.
    if (!vict) return;
    // These three tests keep energy moving one way: someone who has given can neither receive nor
    // give again, and someone who has received cannot pass it on.
    if (IS_AFFECTED(vict, AFF_CHANNELER)) {
        send_to_char("That person has already channeled into someone else!\n\r", ch);
        return;
    }
    if (IS_AFFECTED(ch, AFF_CHANNELER)) {
        send_to_char("You may only channel once until you have had a chance to recover!\n\r", ch);
        return;
    }
    if (IS_AFFECTED(ch, AFF_CHANNELEE)) {
        send_to_char("You may not channel energy if you have had energy channeled to you!\n\r", ch);
        return;
    }
    const char *room_line;
    // The first giver creates the store, worth 1 from a mortal or the giver's level from an
    // immortal. Later givers each add 1, whatever their level, so four mortals channelling into
    // one person make the 4 that the bitter rose needs.
    if (!IS_AFFECTED(vict, AFF_CHANNELEE)) {
        affected_type store;
        store.type = SKILL_CHANNEL;
        store.duration = 12;
        store.modifier = mortal ? 1 : GET_LEVEL(ch);
        store.bitvector = AFF_CHANNELEE;
        affect_to_char(vict, &store);
        give_mark(ch, 12);
        room_line = "$n's hands glow. As $n places their hands on $N, the glow flows around $N's body.";
    } else {
        // Only the amount grows; the duration set by the first giver is left alone, so late givers
        // do not prolong the store.
        for (affected_type *af = vict->affected; af; af = af->next)
            if (af->type == SKILL_CHANNEL && af->bitvector == AFF_CHANNELEE) af->modifier++;
        give_mark(ch, 10);
        room_line = "$n's hands glow. As $n places their hands on $N, the  glow flows around $N's body.";
    }
    act("$n's hands glow. $n places their hands on you and you feel infused with power.", FALSE, ch,
        nullptr, vict, TO_VICT);
    act(room_line, FALSE, ch, nullptr, vict, TO_NOTVICT);
    act("Your hands glow. As you place them on $N, you feel power transfering into $M.", FALSE, ch,
        nullptr, vict, TO_CHAR);
}

void do_ritual_cleansing(char_data *ch, const char *, int, int) {
    if (lacks(ch, SKILL_RITUAL_OF_CLEANSING)) {
        send_to_char("You don't know the ritual of cleansing!\n\r", ch);
        return;
    }
    // The roll comes before the mana is looked at, so a ruined ritual spends none. Immortals skip
    // the roll but still need the mana.
    if (GET_LEVEL(ch) < LVL_IMMORT && number(1, 100) > skill_pct(ch, SKILL_RITUAL_OF_CLEANSING)) {
        learn_from_mistake(ch, SKILL_RITUAL_OF_CLEANSING, SPHERE_WARRIOR);
        send_to_char("You mispeak a phrase and the ritual is ruined!\n\r", ch);
        return;
    }
    affected_type *store = ritual_mana_store(ch);
    if (!store || store->modifier < 1) {
        send_to_char("You do not have enough ritual mana to cast this!\n\r", ch);
        return;
    }
    // The mana is taken before affect_remove_all works on the list that store points into;
    // afterwards the pointer may no longer be valid.
    store->modifier--;
    affect_remove_all(ch);
    send_to_char("There is a brief flash of light!\n\rYou feel slightly different.\n\r", ch);
    // Comes after the removal, so that the removal cannot undo what is set here.
    set_race_bits(ch);
}

void do_ritual_bitter_rose(char_data *ch, const char *argument, int, int) {
    if (lacks(ch, SKILL_RITUAL_OF_THE_BITTER_ROSE)) {
        send_to_char("You lack the knowledge to make the rose dust!\n\r", ch);
        return;
    }
    char_data *vict = target_or_opponent(ch, argument);
    if (!vict) {
        send_to_char("Whom did you wish to use the bitter rose dust on?\n\r", ch);
        return;
    }
    if (crimecheck(ch, vict)) return;
    // Set before the tests that follow, so an attempt on someone already affected, or a failed
    // roll, costs the delay as well.
    set_wait(ch, 36);
    // Someone already dusted or barred from teleporting is left alone: no blow, no mana spent and
    // no second set of affects.
    if (affected_by_spell(vict, SKILL_RITUAL_OF_THE_BITTER_ROSE) ||
        IS_AFFECTED(vict, AFF_NO_TELEPORT))
        return;
    if (GET_LEVEL(ch) < LVL_IMMORT &&
        number(1, 100) > skill_pct(ch, SKILL_RITUAL_OF_THE_BITTER_ROSE)) {
        learn_from_mistake(ch, SKILL_RITUAL_OF_THE_BITTER_ROSE, SPHERE_THIEF);
        send_to_char("You mispeak a phrase and the ritual is ruined!\n\r", ch);
        return;
    }
    // The blow can remove either character, so both are recorded first and checked with still_here
    // before they are used again. ch is checked first, because the mana lookup reads its affect
    // list.
    const victim_seen seen = see_victim(vict);
    const victim_seen self = see_victim(ch);
    damage(ch, vict, 5, -1, 1);
    if (!still_here(self)) return;
    // Looked up only after the blow, so that no pointer into the affect list is held while damage
    // runs.
    affected_type *store = ritual_mana_store(ch);
    if (!store || store->modifier < 4) {
        send_to_char("You do not have enough ritual mana to cast this!\n\r", ch);
        return;
    }
    // Dust blown at someone the blow took away lands on nobody: the mana is kept.
    if (!still_here(seen)) return;
    store->modifier -= 4;
    affected_type af;
    af.type = SKILL_RITUAL_OF_THE_BITTER_ROSE;
    // Two affects of the same type are given: this one lasts 3 plus the skill bonus and carries no
    // bit, while the second lasts 10 and carries AFF_NO_TELEPORT. The teleport bar thus has a
    // fixed length that does not depend on the bonus.
    af.duration = sh_int(3 + SmallBonus(ch, SKILL_RITUAL_OF_THE_BITTER_ROSE));
    affect_to_char(vict, &af);
    af.duration = 10;
    af.bitvector = AFF_NO_TELEPORT;
    affect_to_char(vict, &af);
    send_to_char("A cloud of reddish dust settles around you. You immediately\n\r"
                 "begin choking as the poison begins to burn in your blood!\n\r",
                 vict);
    act("After the ritual preparation, the bitter rose dust is ready, you blow it at $N!", FALSE,
        ch, nullptr, vict, TO_CHAR);
    act("$n blows a cloud of reddish dust into $N's face!", FALSE, ch, nullptr, vict, TO_NOTVICT);
}
