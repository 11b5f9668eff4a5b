/*
 * Shows a player what the character can perceive of rooms, exits, objects and other characters.
 * do_look is the hub: it refuses those who cannot see, checks ch->in_room so that the helpers may
 * index world with it, then splits the argument and hands over to the direction, "in", "at" or
 * room helper. do_read and do_examine only build an argument and call it. Mode numbers tell
 * show_obj_to_char and show_char_to_char which form to print. show_obj_to_char does not test
 * visibility itself, so the functions that walk lists must do so first.
 */
#include "commands/act.info.h"

#include <cstdint>

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

// Words after "look", tried in this order; the first one the typed word
// abbreviates wins, so "s" is south before "sw".
const char *const keywords[] = {"north", "east", "south", "west", "up", "down", "ne",
                                "se",    "sw",   "nw",    "in",   "at", "",     "\n"};
// Positions in keywords. The ten entries before LOOK_IN are directions whose positions also serve
// as indexes into dir_option, so keywords, exit_labels and the direction numbers must keep one
// order.
constexpr int LOOK_IN = 10, LOOK_AT = 11, LOOK_ROOM = 12;

// By thirds of a drink container's capacity; a full one reads plainly as full.
const char *const fullness[] = {"less than half ", "about half ", "more than half ", ""};

// Indexed by direction. The short names are padded to five characters to match "%-5s" in do_exits;
// the diagonal ones are longer and are printed whole, since that width is only a minimum.
const char *const exit_labels[NUM_OF_DIRS] = {"North",     "East ",    "South",     "West ",
                                              "Up   ",     "Down ",    "Northeast", "Southeast",
                                              "Southwest", "Northwest"};

// A bit mask. The same value slot holds the remaining amount in a drink container, so check the
// object type before testing it.
constexpr int32_t CONT_CLOSED = 4; // value 1 of a container

// Must hold before world is indexed: a character may be in no room, and an exit may lead nowhere.
bool valid_room(int room) {
    return room >= 0 && room < int(world.size());
}

// Two preference bits make a level from 0 to 3; look_room uses colour only at 3, with both set.
int color_level(const char_data *ch) {
    return (PRF_FLAGGED(ch, PRF_COLOR_1) ? 1 : 0) + (PRF_FLAGGED(ch, PRF_COLOR_2) ? 2 : 0);
}

bool has_holylight(const char_data *ch) {
    return PRF2_FLAGGED(ch, PRF2_HOLYLIGHT);
}

std::string capitalized(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
    return s;
}

// The name of a character as ch may know it.
std::string seen_name(const char_data *i, const char_data *ch) {
    return is_visible_char(ch, i) ? GET_NAME(i) : "someone";
}

// Depends on the detection affects of the viewer ch, not of i. Both limits are inclusive, so
// alignments from -349 to 349 show no aura.
void add_auras(std::string &line, const char_data *i, const char_data *ch) {
    if (IS_AFFECTED(ch, AFF_DETECT_EVIL) && i->specials2.alignment <= -350) line += " (Red Aura)";
    if (IS_AFFECTED(ch, AFF_DETECT_GOOD) && i->specials2.alignment >= 350) line += " (Blue Aura)";
}

// The text starts with a space because it follows the name, and has no line break because
// show_room_line may still add auras.
std::string position_text(char_data *i, char_data *ch) {
    switch (GET_POS(i)) {
    case POS_DEAD:
        return " is lying here, dead.";
    case POS_MORTALLYW:
        return " is lying here, mortally wounded.";
    case POS_INCAP:
        return " is lying here, incapacitated.";
    case POS_STUNNED:
        return " is lying here, stunned.";
    case POS_SLEEPING:
        return " is sleeping here.";
    case POS_RESTING:
        return " is resting here.";
    case POS_SITTING:
        return " is sitting here.";
    case POS_STANDING:
        return " is standing here.";
    case POS_FIGHTING: {
        char_data *opp = i->specials.fighting;
        // Must come before opp->in_room is read: a character can be in the fighting position
        // without an opponent.
        if (!opp) return " is here struggling with thin air.";
        if (opp == ch) return " is here, fighting YOU!";
        // The opponent's name passes ch's sight test so an invisible one stays unnamed.
        if (opp->in_room == i->in_room) return " is here, fighting " + seen_name(opp, ch) + ".";
        return " is here, fighting someone who has already left.";
    }
    default:
        return " is floating here.";
    }
}

// One visible protection of a character, recognised either by an affect bit or by a spell, with
// the line act prints for it.
struct protection {
    int32_t bit; // 0 when the row is an affect of a spell
    int spell;
    const char *text;
};
const protection protections[] = {
    {AFF_SANCTUARY, 0, "...$n glows with a bright light!"},
    {AFF_HAVEN, 0, "...$n is tucked away within a magical haven!"},
    {AFF_RITUALSHIELD, 0, "...$n is surrounded by protective forces of magic!"},
    {AFF_FIRESHIELD, 0, "...$n is surrounded by burning flames!"},
    {AFF_ICESHIELD, 0, "...$n is surrounded by freezing ice!"},
    {AFF_STONESHIELD, 0, "...$n is surrounded by unyielding stone!"},
    {AFF_WINDSHIELD, 0, "...$n is surrounded by forceful winds!"},
    {AFF_ENERGYSHIELD, 0, "...$n is surrounded by pulsing energy!"},
    {AFF_ACIDSHIELD, 0, "...$n is surrounded by corrosive acid!"},
    {AFF_SUPER_SANC, 0, "...$n shimmers with a pearl glow!"},
    {AFF_COUNTERSPELL, 0, "...$n is protected by chromium bands of light!"},
    {0, SKILL_RITUAL_OF_THE_BITTER_ROSE, "...$n is surrounded by a cloud of poisonous red dust!"},
};

void show_room_line(char_data *i, char_data *ch) {
    const bool hiding = IS_AFFECTED(i, AFF_HIDE);
    const bool seer = GET_LEVEL(ch) >= LVL_AVATAR;
    // LVL_AVATAR and above see everyone. For others a hidden or unseen character gives at most the
    // "hidden life form" line. list_char_to_char lets a hidden i through to a viewer with
    // AFF_SENSE_LIFE, and it is here that it turns into that line instead of a description.
    if (!((!hiding && is_visible_char(ch, i)) || seer)) {
        if (IS_AFFECTED(ch, AFF_SENSE_LIFE))
            send_to_char("You sense a hidden life form in the room.\n\r", ch);
        return;
    }
    std::string line;
    // The long description fits only the default position; a mobile that normally stands but is
    // asleep gets the built line instead. No line break is added in this branch, so long_descr has
    // to bring its own.
    if (!i->player.long_descr.empty() && GET_POS(i) == i->specials.default_pos) {
        if (IS_AFFECTED(i, AFF_INVISIBLE)) line += "*";
        add_auras(line, i, ch);
        if (hiding && seer) line += " (hidden)";
        line += i->player.long_descr;
    } else {
        if (IS_NPC(i))
            line = capitalized(i->player.short_descr);
        else
            line = i->player.name + " " + i->player.title;
        if (hiding && seer) line += " (hidden)";
        if (IS_AFFECTED(i, AFF_INVISIBLE)) line += " (invisible)";
        if (!IS_NPC(i)) {
            if (!i->desc) line += " (linkless)";
            if (PLR_FLAGGED(i, PLR_WRITING)) line += " (writing)";
        }
        line += position_text(i, ch);
        add_auras(line, i, ch);
        line += "\n\r";
    }
    send_to_char(line, ch);
    for (const protection &p : protections) {
        // A row with bit 0 must not reach IS_AFFECTED, as no flag would match; it is looked up by
        // its spell number instead.
        const bool on = p.bit ? IS_AFFECTED(i, p.bit) : affected_by_spell(i, p.spell) != 0;
        if (on) act(p.text, false, i, nullptr, ch, TO_VICT);
    }
}

void show_look_at_char(char_data *i, char_data *ch) {
    if (!i->player.description.empty())
        send_to_char(i->player.description, ch);
    else
        act("You see nothing special about $m.", false, i, nullptr, ch, TO_VICT);
    diag_char_to_char(i, ch);
    show_wear_to_char(i, ch);

    send_to_char("\n\rYou attempt to peek at the inventory:\n\r", ch);
    bool found = false;
    for (obj_data *o = i->carrying; o; o = o->next_content) {
        if (!is_visible_obj(ch, o)) continue;
        // Rolled anew for each object, so two looks can show different items. A level above 20
        // beats every roll from 0 to 20.
        if (number(0, 20) < GET_LEVEL(ch)) {
            show_obj_to_char(o, ch, 1);
            found = true;
        }
    }
    // The same answer for an empty inventory and for failed rolls, so the viewer cannot tell which
    // it was.
    if (!found) send_to_char("You can't see anything.\n\r", ch);
}

// The fullness and colour texts stay inside their tables whatever the values hold.
const char *fullness_text(const obj_data *obj) {
    // Widened to 64 bits so that amount * 3 cannot overflow. A capacity of zero or less returns
    // before the division. With capacity 10, an amount of 2 gives 6 / 10 = 0, "less than half"; 5
    // gives 15 / 10 = 1, "about half"; 9 gives 27 / 10 = 2, "more than half".
    const int64_t capacity = obj->obj_flags.value[0];
    const int64_t amount = obj->obj_flags.value[1];
    if (capacity <= 0 || amount >= capacity) return fullness[3];
    const int64_t third = amount * 3 / capacity;
    return fullness[third < 0 ? 0 : third > 3 ? 3 : third];
}

const char *liquid_colour(const obj_data *obj) {
    const int liquid = obj->obj_flags.value[2];
    return color_liquid[(liquid >= 0 && liquid < NUM_LIQUIDS) ? liquid : LIQ_WATER];
}

void look_direction(char_data *ch, int dir) {
    // A null pointer means there is no exit that way at all, which is different from an exit
    // without a description.
    const room_direction_data *ex = world[ch->in_room].dir_option[dir].get();
    if (!ex) {
        send_to_char("Nothing special there...\n\r", ch);
        return;
    }
    if (!ex->general_description.empty())
        send_to_char(ex->general_description, ch);
    else
        send_to_char("You see nothing special.\n\r", ch);
    // Without a keyword there is no door name to put in the lines below.
    if (ex->keyword.empty()) return;
    const int32_t info = ex->exit_info;
    if (IS_SET(info, EX_CLOSED)) {
        // A closed exit marked EX_SECRET or EX_ACTION prints nothing about being closed, so a look
        // does not reveal it as a door.
        if (!IS_SET(info, EX_SECRET) && !IS_SET(info, EX_ACTION))
            send_to_char(sformat("The %s is closed.\n\r", fname(ex->keyword.c_str())), ch);
    } else if (IS_SET(info, EX_ISDOOR)) {
        send_to_char(sformat("The %s is open.\n\r", fname(ex->keyword.c_str())), ch);
    }
}

void look_in(char_data *ch, const std::string &what) {
    if (what.empty()) {
        send_to_char("Look in what?!\n\r", ch);
        return;
    }
    char_data *tch = nullptr;
    obj_data *obj = nullptr;
    // The result tells where the object was found and is used again below to label a container;
    // the object itself comes back through obj.
    const int bits =
        generic_find(what.c_str(), SEEK_OBJ_EQUIP | SEEK_OBJ_INV | SEEK_OBJ_ROOM, ch, &tch, &obj);
    if (!bits || !obj) {
        send_to_char("You do not see that item here.\n\r", ch);
        return;
    }
    switch (obj->obj_flags.type_flag) {
    case ITEM_DRINKCON:
    case ITEM_FOUNTAIN:
        // Tested first, because fullness_text has no wording for empty and would call it "less
        // than half".
        if (obj->obj_flags.value[1] < 1)
            act("It is empty.", false, ch, nullptr, nullptr, TO_CHAR);
        else
            send_to_char(
                sformat("It's %sfull of a %s liquid.\n\r", fullness_text(obj), liquid_colour(obj)),
                ch);
        break;
    case ITEM_CONTAINER:
        if (IS_SET(obj->obj_flags.value[1], CONT_CLOSED)) {
            send_to_char("It is closed.\n\r", ch);
            break;
        }
        send_to_char(std::string(fname(obj->name.c_str())) +
                         (bits == SEEK_OBJ_INV    ? " (carried) : \n\r"
                          : bits == SEEK_OBJ_ROOM ? " (here) : \n\r"
                                                  : " (used) : \n\r"),
                     ch);
        // The last argument makes an empty container, or one holding only unseen objects, answer
        // "Nothing."
        list_obj_to_char(obj->contains, ch, 2, true);
        break;
    default:
        send_to_char("That is not a container.\n\r", ch);
        break;
    }
}

// The first visible object of a list with an extra description for `word`.
const char *object_extra(char_data *ch, obj_data *list, const char *word) {
    for (obj_data *o = list; o; o = o->next_content)
        if (is_visible_obj(ch, o))
            if (const char *d = find_ex_description(word, o->ex_description)) return d;
    return nullptr;
}

void look_at(char_data *ch, const std::string &what) {
    if (what.empty()) {
        send_to_char("Look at what?\n\r", ch);
        return;
    }
    char_data *tch = nullptr;
    obj_data *found_obj = nullptr;
    // The return value is not needed: whichever of tch and found_obj was set tells what was found.
    generic_find(what.c_str(), SEEK_CHAR_ROOM | SEEK_OBJ_EQUIP | SEEK_OBJ_INV | SEEK_OBJ_ROOM, ch,
                 &tch, &found_obj);
    // A character comes before any extra description or object that answers to the same word.
    if (tch) {
        show_char_to_char(tch, ch, 1);
        if (tch != ch) {
            // The target learns of the look only if it can see ch; the others in the room are told
            // separately by the next call. Looking at oneself tells nobody.
            if (is_visible_char(tch, ch)) act("$n looks at you.", true, ch, nullptr, tch, TO_VICT);
            act("$n looks at $N.", true, ch, nullptr, tch, TO_NOTVICT);
        }
        return;
    }

    const char *word = what.c_str();
    room_data &room = world[ch->in_room];
    // The room's own extra descriptions win over those on objects, and end the search.
    if (const char *d = find_ex_description(word, room.ex_description)) {
        page_string(ch->desc, d, 0);
        return;
    }
    const char *desc = nullptr;
    // Searched in the order worn, carried, lying in the room; the first match is kept and the
    // later steps are skipped.
    for (int j = 0; j < MAX_WEAR && !desc; ++j) {
        obj_data *eq = ch->equipment[j];
        if (eq && is_visible_obj(ch, eq)) desc = find_ex_description(word, eq->ex_description);
    }
    if (!desc) desc = object_extra(ch, ch->carrying, word);
    if (!desc) desc = object_extra(ch, room.contents, word);
    if (desc) page_string(ch->desc, desc, 1);

    if (found_obj) {
        // Mode 6 prints only flags such as "(glowing)", since the description has already been
        // shown. Mode 5 supplies the note text or the default line when there was none.
        show_obj_to_char(found_obj, ch, desc ? 6 : 5);
        ShowObjCondition(found_obj, ch);
    } else if (!desc) {
        send_to_char("You do not see that here.\n\r", ch);
    }
}

void look_room(char_data *ch, int cmd) {
    const room_data &room = world[ch->in_room];
    const bool colour = color_level(ch) == 3;
    std::string text;
    if (colour) text += "\033[36m";
    text += room.name;
    if (PRF_FLAGGED(ch, PRF_ROOMFLAGS)) {
        std::string flags;
        sprintbit(room.room_flags, room_bits, flags);
        text += sformat(" (#%d) [ %s]", room.number, flags.c_str());
    }
    if (colour) text += "\033[0m";
    text += "\n\r";
    // Brief mode drops the description unless the command is CMD_LOOK_FULL; cmd has no other use
    // here.
    if (!PRF_FLAGGED(ch, PRF_BRIEF) || cmd == CMD_LOOK_FULL) text += room.description;
    send_to_char(text, ch);

    // Each list runs in the colour set just before it, and the reset at the end keeps that colour
    // from spilling into later output.
    if (colour) send_to_char("\033[32m", ch);
    list_obj_to_char(room.contents, ch, 0, false);
    if (colour) send_to_char("\033[33m", ch);
    list_char_to_char(room.people, ch, 0);
    if (colour) send_to_char("\033[0m", ch);
}

} // namespace

// ---------------------------------------------------------------------------
// Objects

void show_obj_to_char(obj_data *object, char_data *ch, int mode) {
    // Mode 0 prints the description an object has when lying in a room, 1 to 4 its short
    // description, 5 the result of looking at it, and 6 no text of its own. Modes other than 3 add
    // the flags. A viewer without a descriptor gets nothing.
    if (!object || !ch || !ch->desc) return;
    std::string text;
    if (mode == 0 && !object->description.empty()) {
        text = object->description;
    } else if (mode >= 1 && mode <= 4 && !object->short_description.empty()) {
        text = object->short_description;
    } else if (mode == 5) {
        // A note is finished here: its writing or "It's blank." is the whole answer, without
        // flags.
        if (object->obj_flags.type_flag == ITEM_NOTE) {
            if (!object->action_description.empty())
                page_string(
                    ch->desc,
                    "There is something written upon it:\n\r\n\r" + object->action_description, 1);
            else
                act("It's blank.", false, ch, nullptr, nullptr, TO_CHAR);
            return;
        }
        text = object->obj_flags.type_flag == ITEM_DRINKCON ? "It looks like a drink container."
                                                            : "You see nothing special..";
    }
    if (mode != 3) {
        const int32_t extra = object->obj_flags.extra_flags;
        if (IS_SET(extra, ITEM_INVISIBLE)) text += "(invisible)";
        // The aura depends on the viewer: the object must be magic and ch must be under the
        // detection spell.
        if (IS_SET(extra, ITEM_MAGIC) && affected_by_spell(ch, SPELL_DETECT_MAGIC))
            text += "(magic aura)";
        if (IS_SET(extra, ITEM_GLOW)) text += "(glowing)";
        if (IS_SET(extra, ITEM_HUM)) text += "(humming)";
    }
    text += "\n\r";
    page_string(ch->desc, text, 1);
}

// Unseen objects are skipped silently. With show set, a list where nothing was visible prints
// "Nothing.", just as an empty one does.
void list_obj_to_char(obj_data *list, char_data *ch, int mode, int show) {
    bool found = false;
    for (obj_data *o = list; o; o = o->next_content) {
        if (!is_visible_obj(ch, o)) continue;
        show_obj_to_char(o, ch, mode);
        found = true;
    }
    if (!found && show) send_to_char(" Nothing.\n\r", ch);
}

// Despite its name, a higher damage value means a better state: 0 is worthless, 35 belongs in a
// junk pile, and 90 or more is perfect. A negative value prints nothing.
void ShowObjCondition(obj_data *obj, char_data *ch) {
    const int d = obj->damage;
    const char *text;
    if (d < 0)
        return;
    else if (d == 0)
        text = "It looks so damaged it's completely worthless.\n\r";
    else if (d < 10)
        text = "It looks almost completely damaged.\n\r";
    else if (d < 20)
        text = "It looks pretty battered, better get it repaired soon.\n\r";
    else if (d < 30)
        text = "I wouldn't trust it to last much longer.\n\r";
    else if (d < 40)
        text = "It looks like something you'd find in a junk pile.\n\r";
    else if (d < 50)
        text = "It looks like it's been through a lot.\n\r";
    else if (d < 60)
        text = "It looks like it's getting old.\n\r";
    else if (d < 70)
        text = "It'll last a bit longer.\n\r";
    else if (d < 80)
        text = "If you polished it, it'd almost look new.\n\r";
    else if (d < 90)
        text = "It has a few minor scratches.\n\r";
    else
        text = "It's in perfect condition.\n\r";
    send_to_char(text, ch);
}

// ---------------------------------------------------------------------------
// Characters

void show_char_to_char(char_data *i, char_data *ch, int mode) {
    // Mode 0 is the line in a room listing, 1 a close look and 2 the inventory. Other modes print
    // nothing.
    if (!i || !ch) return;
    switch (mode) {
    case 0:
        show_room_line(i, ch);
        break;
    case 1:
        show_look_at_char(i, ch);
        break;
    case 2:
        act("$n is carrying:", false, i, nullptr, ch, TO_VICT);
        list_obj_to_char(i->carrying, ch, 1, true);
        break;
    default:
        break;
    }
}

void list_char_to_char(char_data *list, char_data *ch, int) {
    for (char_data *i = list; i; i = i->next_in_room) {
        if (i == ch) continue;
        // The second branch is reached by characters that are unseen or hidden. In a dark room
        // those with AFF_INFRARED still show as red eyes, which is why do_look calls this even
        // when it is pitch black.
        if (is_visible_char(ch, i) &&
            (IS_AFFECTED(ch, AFF_SENSE_LIFE) || !IS_AFFECTED(i, AFF_HIDE)))
            show_char_to_char(i, ch, 0);
        else if (room_is_dark(ch->in_room) && IS_AFFECTED(i, AFF_INFRARED))
            send_to_char("You see a pair of glowing red eyes looking your way.\n\r", ch);
    }
}

void diag_char_to_char(char_data *i, char_data *ch) {
    // Whole-number percent: 37 of 50 gives 74, just short of the 75 step, so "quite a few wounds".
    // A max_hit below 1 gives -1, which avoids dividing by zero and selects the worst text.
    const int percent = i->points.max_hit >= 1 ? i->points.hit * 100 / i->points.max_hit : -1;
    const char *text;
    if (percent >= 100)
        text = " is in excellent condition.\n\r";
    else if (percent >= 90)
        text = " has a few scratches.\n\r";
    else if (percent >= 75)
        text = " has some small wounds and bruises.\n\r";
    else if (percent >= 50)
        text = " has quite a few wounds.\n\r";
    else if (percent >= 30)
        text = " has some big nasty wounds and scratches.\n\r";
    else if (percent >= 15)
        text = " looks pretty hurt.\n\r";
    else if (percent >= 0)
        text = " is in awful condition.\n\r";
    else
        text = " is bleeding awfully from big wounds.\n\r";
    // Through ch's eyes: an unseen character is "Someone", never its name.
    send_to_char(capitalized(seen_name(i, ch)) + text, ch);
}

void show_wear_to_char(char_data *i, char_data *ch) {
    bool any = false;
    // A first pass looks for one visible item, so that the heading is not printed over an empty
    // list.
    for (int j = 0; j < MAX_WEAR && !any; ++j)
        any = i->equipment[j] && is_visible_obj(ch, i->equipment[j]);
    if (!any) return;
    act("\n\r$n is using:", false, i, nullptr, ch, TO_VICT);
    for (int j = 0; j < MAX_WEAR; ++j) {
        obj_data *eq = i->equipment[j];
        if (!eq || !is_visible_obj(ch, eq)) continue;
        send_to_char(where[j], ch);
        show_obj_to_char(eq, ch, 1);
    }
}

// ---------------------------------------------------------------------------
// Parsing

const char *find_ex_description(const char *word, const std::vector<extra_descr_data> &list) {
    // The first entry whose keywords match wins. The pointer leads into the list's own string and
    // is good only while that entry exists unchanged; null means no match.
    for (const extra_descr_data &e : list)
        if (isname(word, e.keyword.c_str())) return e.description.c_str();
    return nullptr;
}

// Takes the first two words in lower case and ignores the rest: "At  Sword rusty" gives "at" and
// "sword". A null argument counts as empty, and a missing word leaves its string empty.
void argument_split_2(const char *argument, std::string &first_arg, std::string &second_arg) {
    // Unsigned, so that bytes above 127 count as letters of a word; as negative chars they would
    // pass for separators.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(argument ? argument : "");
    // p is kept between the two rounds, so the second word is read from where the first ended.
    for (std::string *arg : {&first_arg, &second_arg}) {
        arg->clear();
        while (*p && *p <= ' ')
            ++p;
        for (; *p > ' '; ++p)
            *arg += (*p >= 'A' && *p <= 'Z') ? char(*p - 'A' + 'a') : char(*p);
    }
}

// ---------------------------------------------------------------------------
// Commands

void do_look(char_data *ch, const char *argument, int cmd, int) {
    if (!ch || !ch->desc) return;
    // Relies on the worse positions having lower numbers than POS_STUNNED.
    if (GET_POS(ch) <= POS_STUNNED) {
        send_to_char("You can't see anything but stars!\n\r", ch);
        return;
    }
    if (GET_POS(ch) == POS_SLEEPING) {
        send_to_char("You can't see anything, you're sleeping!\n\r", ch);
        return;
    }
    if (IS_AFFECTED(ch, AFF_BLIND)) {
        send_to_char("You can't see a damned thing, you're blinded!\n\r", ch);
        return;
    }
    if (!valid_room(ch->in_room)) return;
    // Any one of light in the room, holylight or AFF_INFRARED is enough to see.
    if (room_is_dark(ch->in_room) && !has_holylight(ch) && !IS_AFFECTED(ch, AFF_INFRARED)) {
        send_to_char("It is pitch black...\n\r", ch);
        list_char_to_char(world[ch->in_room].people, ch, 0);
        return;
    }

    std::string arg1, arg2;
    argument_split_2(argument, arg1, arg2);
    int keyword = search_block(arg1, keywords, 0);
    // Only one word is used: "look rusty sword" matches no keyword, so "rusty" replaces "sword" in
    // arg2 and is what gets looked at. "look i bag" does match, as "i" abbreviates "in".
    if (keyword < 0) { // any other word is a thing to look at
        arg2 = arg1;
        keyword = LOOK_AT;
    }
    if (keyword < LOOK_IN)
        look_direction(ch, keyword);
    else if (keyword == LOOK_IN)
        look_in(ch, arg2);
    else if (keyword == LOOK_AT)
        look_at(ch, arg2);
    else if (keyword == LOOK_ROOM)
        look_room(ch, cmd);
}

// The "at " in front keeps the typed word from being taken for a direction: "read north" looks for
// a thing called north.
void do_read(char_data *ch, const char *argument, int, int) {
    do_look(ch, (std::string("at ") + (argument ? argument : "")).c_str(), CMD_LOOK_FULL, 0);
}

void do_examine(char_data *ch, const char *argument, int, int) {
    const std::string rest = argument ? argument : "";
    do_look(ch, ("at " + rest).c_str(), CMD_LOOK_FULL, 0);

    std::string name;
    one_argument(rest.c_str(), name);
    if (name.empty()) {
        send_to_char("Examine what?\n\r", ch);
        return;
    }
    char_data *tch = nullptr;
    obj_data *obj = nullptr;
    // Searched again because do_look does not return what it found. Only objects are asked for, so
    // a character of that name leaves obj null and ends the command.
    generic_find(name.c_str(), SEEK_OBJ_EQUIP | SEEK_OBJ_INV | SEEK_OBJ_ROOM, ch, &tch, &obj);
    if (!obj) return;
    const int type = obj->obj_flags.type_flag;
    if (type == ITEM_DRINKCON || type == ITEM_FOUNTAIN || type == ITEM_CONTAINER) {
        send_to_char("When you look inside, you see:\n\r", ch);
        // Goes back through do_look, so look_in finds the object by name once more and gives its
        // own answers for closed or empty ones.
        do_look(ch, ("in " + rest).c_str(), CMD_LOOK_FULL, 0);
    }
}

void do_exits(char_data *ch, const char *, int, int) {
    if (!ch || !valid_room(ch->in_room)) return;
    std::string lines;
    for (int dir = 0; dir < NUM_OF_DIRS; ++dir) {
        const room_direction_data *ex = world[ch->in_room].dir_option[dir].get();
        // Closed exits are left out for everyone, immortals included, and so are exits without a
        // valid target room, which must not be used as an index.
        if (!ex || !valid_room(ex->to_room) || IS_SET(ex->exit_info, EX_CLOSED)) continue;
        const room_data &to = world[ex->to_room];
        // Tested first, so immortals get the number and name of a dark room too. For others a dark
        // room's name is withheld, unless it is flagged ROOM_DEATH or ch has holylight.
        if (GET_LEVEL(ch) >= LVL_IMMORT)
            lines += sformat("%-5s - [%-5d] %s\n\r", exit_labels[dir], to.number, to.name.c_str());
        else if (room_is_dark(ex->to_room) && !has_holylight(ch) &&
                 !IS_SET(to.room_flags, ROOM_DEATH))
            lines += sformat("%-5s - Too dark to tell\n\r", exit_labels[dir]);
        else
            lines += sformat("%-5s - %s\n\r", exit_labels[dir], to.name.c_str());
    }
    send_to_char("Obvious exits:\n\r" + (lines.empty() ? std::string(" None.\n\r") : lines), ch);
}

void do_inventory(char_data *ch, const char *, int, int) {
    send_to_char("You are carrying:\n\r", ch);
    list_obj_to_char(ch->carrying, ch, 1, TRUE);
}

void do_equipment(char_data *ch, const char *, int, int) {
    send_to_char("You are using:\n\r", ch);
    bool found = false;
    for (int j = 0; j < MAX_WEAR; ++j) {
        if (!ch->equipment[j]) continue;
        // Set before the visibility test: a worn item ch cannot see still takes its line as
        // "Something.", whereas do_inventory leaves unseen objects out.
        found = true;
        send_to_char(where[j], ch);
        if (is_visible_obj(ch, ch->equipment[j]))
            show_obj_to_char(ch->equipment[j], ch, 1);
        else
            send_to_char("Something.\n\r", ch);
    }
    if (!found) send_to_char(" Nothing.\n\r", ch);
}
