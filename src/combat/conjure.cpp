/*
 * Makes timed objects out of magic: do_build conjures equipment from the prototypes numbered
 * CONJURE_LOW to CONJURE_HIGH, do_gateway opens a portal to a named or random room. For do_build
 * the prototype gives only the base: after read_object its modifiers, weapon or armour values and
 * timer are worked out anew from the caster's level, in an order that matters because later steps
 * use earlier results. Prototypes are handled by their index in the tables, and vnum_of_proto
 * turns that into the number the range is checked against.
 */
#include "combat/conjure.h"

#include <string>

#include "core/comm.h"
#include "core/interpreter.h"
#include "combat/fight.h"
#include "combat/learning.h"
#include "core/utils.h"
#include "immortal/act.wizard2.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

// An index past the end of obj_index gives -1 instead of a read out of bounds.
int vnum_of_proto(size_t rnum) {
    return rnum < obj_index.size() ? obj_index[rnum].virtual_nr : -1;
}

bool conjurable(size_t rnum) {
    const int v = vnum_of_proto(rnum);
    return v >= CONJURE_LOW && v <= CONJURE_HIGH;
}

// A world text handed to act as a value, never as codes.
std::string act_safe(const std::string &s) {
    std::string out;
    for (char c : s) {
        out += c;
        // A text such as "5$n" becomes "5$$n", which act shows as a plain dollar sign.
        if (c == '$') out += '$';
    }
    return out;
}

void send_list(char_data *ch) {
    std::string text = "You can conjure any of the following:\n\r";
    int count = 0;
    for (size_t r = 0; r < obj_proto.size(); ++r) {
        if (!conjurable(r)) continue;
        text += obj_proto[r].short_description + "\n\r";
        // Sends the list in blocks so that no single text grows with the whole table: 120 objects
        // go out as 50, 50, and the last 20 together with the closing hint.
        if (++count % 50 == 0) {
            send_to_char(text, ch);
            text.clear();
        }
    }
    // With nothing conjurable the caller gets no text at all, not even the heading.
    if (!count) return;
    text += "\n\rType conjure <name> to make the object.  For example, to make a\n\r";
    text += "Power-blade type conjure blade\n\r";
    send_to_char(text, ch);
}

// The modifier and timer factor of a conjured modifier, by its location.
void scale_modifier(obj_affected_type &af, int level, double &timer) {
    // The prototype supplies only the location; its modifier is overwritten. Timer cuts multiply
    // across the two calls and drop fractions: at level 30 the timer of 45 becomes 11 after one
    // INT, WIS or CON modifier and 2 after a second.
    switch (af.location) {
    case APPLY_STR:
    case APPLY_DEX: af.modifier = level / 10; break;
    case APPLY_INT:
    case APPLY_WIS:
    case APPLY_CON:
        af.modifier = level / 15;
        timer = static_cast<int>(timer * 0.25);
        break;
    case APPLY_MANA:
    case APPLY_HIT: af.modifier = level / 2 + 5; break;
    case APPLY_MOVE:
        af.modifier = level;
        timer = static_cast<int>(timer * 0.75);
        break;
    case APPLY_ARMOR: af.modifier = level / 3; break;
    case APPLY_HITROLL:
    case APPLY_DAMROLL: af.modifier = level / 10 + 1; break;
    // A location without a rule is emptied, so no prototype modifier survives unscaled.
    default: af.location = af.modifier = 0; break;
    }
}

// The cases compare the whole wear value, not single bits, so a value with several bits matches
// none of them and keeps `value0`. At level 30 with `value0` 10, feet give MIN(4, 4) = 4, hands 6
// and a shield 15.
int armour_by_wear(int32_t wear, int level, int value0) {
    switch (wear) {
    case ITEM_WEAR_FINGER:
    case ITEM_WEAR_NECK: return MIN(3, level / 5);
    case ITEM_WEAR_BODY:
    case ITEM_WEAR_ARMS:
    case ITEM_WEAR_ABOUT: return MIN(10, value0);
    case ITEM_WEAR_HEAD:
    case ITEM_WEAR_LEGS: return MIN(9, value0);
    case ITEM_WEAR_FEET: return MIN(4, level / 7);
    case ITEM_WEAR_HANDS: return MIN(6, level / 5);
    case ITEM_WEAR_SHIELD: return level / 2;
    case ITEM_WEAR_WAIST: return MIN(5, level / 6);
    case ITEM_WEAR_WRIST:
    case ITEM_WEAR_FACE:
    case ITEM_WEAR_EARS:
    case ITEM_WEAR_PIN: return MIN(2, level / 15);
    default: return value0;
    }
}

// `room` is an index into the world table, while the excluded range 1200 to 1299 is compared with
// the room's own number.
bool gate_open_to(int room) {
    const room_data &r = world[size_t(room)];
    const int32_t closed = ROOM_PRIVATE | ROOM_GODROOM | ROOM_QUEST | ROOM_DEATH;
    return !(r.room_flags & closed) && !(r.number >= 1200 && r.number <= 1299);
}

// A random room a gateway may open to, or -1 when the world has none: a bounded
// number of draws, then a walk over the whole table from a random start.
int random_gate_room() {
    // Takes the smaller of the two bounds, so a draw can never index past the table; an empty
    // world gives -1 and is refused next.
    const int top = MIN(top_of_world, int(world.size()) - 1);
    if (top < 0) return -1;
    for (int tries = 0; tries < 1000; ++tries) {
        const int r = number(0, top);
        if (gate_open_to(r)) return r;
    }
    const int start = number(0, top);
    for (int i = 0; i <= top; ++i) {
        // Wraps round so that each room is tried exactly once: with `top` 9 and `start` 7 the
        // order is 7, 8, 9, 0 and on to 6. Only then is -1 certain to mean that no room is open.
        const int r = (start + i) % (top + 1);
        if (gate_open_to(r)) return r;
    }
    return -1;
}

} // namespace

// Returns a prototype index, not an object number, or -1 for no match or a null or empty name. The
// loop does not stop at a match, so among several the last in the table wins.
int find_ovr(int low, int high, const char *searchname) {
    if (!searchname || !*searchname) return -1;
    int found = -1;
    for (size_t r = 0; r < obj_proto.size(); ++r) {
        const int v = vnum_of_proto(r);
        if (v >= low && v <= high && isname(searchname, obj_proto[r].name.c_str()))
            found = int(r);
    }
    return found;
}

// Three calls in four change nothing; otherwise one affect is added to those already present.
void roll_object_specials(obj_data *pb) {
    if (number(0, 3) != 0) return;
    static const struct {
        int upto;
        int32_t bit;
    } table[] = {
        {9, AFF_INVISIBLE},        {20, AFF_DETECT_EVIL}, {25, AFF_DETECT_INVISIBLE},
        {36, AFF_RESIST_HEAT},     {46, AFF_SENSE_LIFE},  {56, AFF_FLY},
        {61, AFF_SANCTUARY},       {66, AFF_FIRESHIELD},  {76, AFF_RESIST_PRESSURE},
        {86, AFF_WATERBR},         {96, AFF_SNEAK},       {106, AFF_HIDE},
        {116, AFF_INFRARED},       {126, AFF_HASTE},      {132, AFF_RESIST_COLD},
    };
    // `upto` is a running total, so the rows must stay in rising order and the last must equal the
    // roll's top. A roll of 30 passes 9, 20 and 25 and stops at 36, which gives AFF_RESIST_HEAT 11
    // chances in 132.
    const int r = number(1, 132);
    for (const auto &row : table)
        if (r <= row.upto) {
            pb->obj_flags.bitvector |= row.bit;
            return;
        }
}

void do_build(char_data *ch, const char *argument, int, int) {
    if (!ch->skills.empty() && learned(ch, SKILL_CONJURE) <= 0) {
        send_to_char("You don't know how to conjure anything.\n\r", ch);
        return;
    }
    // A character with an empty skill table is let through and rolls against a fixed 80.
    const int skill = ch->skills.empty() ? 80 : learned(ch, SKILL_CONJURE);
    // Rolled before the argument is read, so even asking for the list can fail. A failure costs no
    // points.
    if (number(1, 101) > skill) {
        learn_from_mistake(ch, SKILL_CONJURE, SPHERE_QUEST);
        send_to_char("You fail to conjure anything.\n\r", ch);
        return;
    }
    std::string name;
    one_argument(argument, name);
    if (name.empty()) {
        send_list(ch);
        return;
    }
    const int rnum = find_ovr(CONJURE_LOW, CONJURE_HIGH, name.c_str());
    if (rnum < 0) {
        send_to_char("You don't know how to conjure anything like that!\n\r", ch);
        return;
    }
    const bool mortal = GET_LEVEL(ch) < LVL_IMMORT;
    if (mortal) {
        // A mortal needs more than 200 mana, 50 movement and 100 hit points, and has each of them
        // reduced to 1. Immortals pay a flat 50 mana instead.
        if (ch->points.mana < 201 || ch->points.move < 51 || ch->points.hit < 101) {
            send_to_char("You feel that you cannot successfully conjure anything at this time...\n\r",
                         ch);
            return;
        }
        ch->points.mana = ch->points.move = ch->points.hit = 1;
        send_to_char("You feel very weak...\n\r", ch);
    } else {
        if (ch->points.mana < 50) {
            send_to_char("You are too low on mana to conjure.\n\r", ch);
            return;
        }
        ch->points.mana = sh_int(ch->points.mana - 50);
    }
    obj_data *obj = read_object(rnum, REAL);
    if (!obj) return;
    const int level = GET_LEVEL(ch);
    obj->description = sformat("%s's %s", GET_NAME(ch), obj->description.c_str());
    obj->short_description = sformat("%s's %s", GET_NAME(ch), obj->short_description.c_str());
    obj->obj_flags.extra_flags |= ITEM_CONJURED;
    if (!mortal) obj->obj_flags.extra_flags |= ITEM_NOMORT;

    // `level / 2` is whole-number division: levels 30 and 31 both start from 45. The result stays
    // in a local until the modifiers and the weapon rule have cut it down.
    double timer = 60 - level / 2;
    for (int i = 0; i < 2 && i < MAX_OBJ_AFFECT; ++i)
        scale_modifier(obj->affected[i], level, timer);
    // A weapon lasts half of what the modifiers left. Its value[3] is set to 3, not the 11 that
    // do_backstab asks for, so a conjured weapon cannot be used to backstab.
    if (obj->obj_flags.type_flag == ITEM_WEAPON) {
        obj->obj_flags.value[1] = level / 3;
        obj->obj_flags.value[2] = 3;
        obj->obj_flags.value[3] = 3;
        timer = static_cast<int>(timer * 0.5);
    } else if (obj->obj_flags.type_flag == ITEM_ARMOR) {
        // This is only the level's share; armour_by_wear takes it as `value0` further down and
        // limits it by body part.
        obj->obj_flags.value[0] = level / 3;
    }

    if (IS_NPC(ch)) {
        obj->owned = static_cast<ush_int>(-1);
    } else if (ch->specials2.idnum > 0 && ch->specials2.idnum < 65535) {
        obj->owned = static_cast<ush_int>(ch->specials2.idnum);
    } else {
        // 65535 is the mobiles' owner, so it cannot name a player either.
        obj->owned = 0;
        mudlog("[BOND] Hey! We got to over 65535 players! Time to Wipe!", CMP, LVL_COIMPL, TRUE);
    }

    // Clears the prototype's affects before the rolls, which only add bits. Only an immortal's
    // object gets them, and two rolls may land on the same affect.
    obj->obj_flags.bitvector = 0;
    if (!mortal) {
        roll_object_specials(obj);
        roll_object_specials(obj);
    }
    if (obj->obj_flags.type_flag == ITEM_ARMOR)
        obj->obj_flags.value[0] =
            armour_by_wear(obj->obj_flags.wear_flags, level, obj->obj_flags.value[0]);

    obj->obj_flags.timer = static_cast<int32_t>(timer);
    obj->damage = 100;
    obj_to_char(obj, ch);
    // The name contains the caster's and the prototype's text and is joined into an act format
    // below, hence the escaping.
    const std::string shown = act_safe(obj->short_description);
    act(("$n makes arcane gestures and conjures " + shown + " out of thin air!").c_str(), FALSE, ch,
        nullptr, nullptr, TO_ROOM);
    act(("You skillfully conjure " + shown + " out of thin air!").c_str(), FALSE, ch, nullptr,
        nullptr, TO_CHAR);
}

// Opens a single portal in the caster's room, with no skill roll and no cost. Without an argument
// the destination is random; otherwise it is looked up from the whole argument.
void do_gateway(char_data *ch, const char *argument, int, int) {
    if (!ch->skills.empty() && learned(ch, SKILL_GATEWAY) <= 0) {
        act("You have no clue how to open a portal!", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    const int portal = real_object(PORTAL_VNUM);
    if (portal < 0) {
        act("File containing portal obj not currently loaded.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    if (ch->in_room == NOWHERE) return;
    std::string word;
    one_argument(argument, word);
    int room;
    if (word.empty()) {
        room = random_gate_room();
        if (room < 0) {
            send_to_char("There is nowhere for a gateway to open to.\n\r", ch);
            return;
        }
    } else {
        room = find_target_room(ch, argument);
        if (room < 0) {
            send_to_char("Invalid room number!\n\r", ch);
            return;
        }
        // The mask refuses a room with any one of these flags to callers below LVL_COIMPL. The
        // random choice needs no such test, as gate_open_to has already filtered it for everyone.
        if (IS_SET(world[size_t(room)].room_flags, ROOM_GODROOM | ROOM_PRIVATE | ROOM_DEATH) &&
            GET_LEVEL(ch) < LVL_COIMPL) {
            send_to_char("You aren't high enough level to make a gateway to there!\n\r", ch);
            return;
        }
    }
    obj_data *obj = read_object(portal, REAL);
    if (!obj) return;
    obj_to_room(obj, ch->in_room);
    // Holds the destination's index in the world table, not the room's number.
    obj->obj_flags.value[1] = room;
    obj->obj_flags.extra_flags |= ITEM_CONJURED;
    // The gateway's timer equals the caster's level, so a level 20 caster's portal starts at 20.
    obj->obj_flags.timer = GET_LEVEL(ch);
    act("You close your eyes and concentrate for a moment, when you look again a gateway has "
        "opened!",
        FALSE, ch, nullptr, nullptr, TO_CHAR);
    act("$n closes $s eyes and concentrates for a moment, suddenly a gateway opens!", FALSE, ch,
        nullptr, nullptr, TO_ROOM);
}
