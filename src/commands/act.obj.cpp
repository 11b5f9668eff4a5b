// Handling objects: taking and putting, wearing and removing, drinking, eating
// and pouring, dropping, junking, donating, giving and assembling.
#include "commands/act.obj.h"

#include <climits>
#include <vector>

#include "builds/rules.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

// Carries out the player commands that move objects between a character's hands, body, containers,
// the room and other characters, and that drink, eat, fill or assemble them. Each do_ function
// parses its words, uses find_all_dots to tell a single object (0) from "all" (1) or "all.word"
// (2), finds the objects, and passes them one at a time to a perform_ helper that tests the
// limits, moves the object and reports. The helpers detach an object from its old place before
// attaching it to the new one. Bulk loops retest that an object is still where it was before they
// touch it, since an earlier step may have moved or destroyed it. What an object's value[] slots
// mean depends on its type flag, so type tests come before most reads of them.
int donation_room_1 = 1074;
// do_drop sends a donation here on one roll in ten and to donation_room_1 on eight. The numbers go
// through real_room at the time of each donation, so a change takes effect at once, and a number
// that resolves to NOWHERE makes donate refuse before anything leaves the giver.
int donation_room_2 = 1074;
int donation_room_3 = 1074;

namespace {

// The bit in a container's value[1] that says it is shut; both getting from it and putting into it
// test this first.
constexpr int32_t CONT_CLOSED = 4;

// What ch may call the object: unseen objects are "something".
std::string objs(const obj_data *obj, const char_data *ch) {
    return is_visible_obj(ch, obj) ? obj->short_description : std::string("something");
}

// Picks the article by the first letter alone, not by sound, and an empty word gives "a". The
// callers put it in front of words the player typed.
const char *an(const std::string &word) {
    return !word.empty() && std::string("aeiouAEIOU").find(word[0]) != std::string::npos ? "an"
                                                                                         : "a";
}

// True only while the object is directly in ch's inventory, not in a room, in a container or
// already extracted. Loops over the inventory ask this before each object, because handling one
// object may have moved or destroyed another.
bool still_carried(const obj_data *obj, const char_data *ch) {
    return !obj->extracted && obj->carried_by == ch && obj->in_room == NOWHERE && !obj->in_obj;
}

// Returns 0 for an object with no valid index entry, which the logging code uses as "has no
// number, don't log". The range test also keeps a bad item_number from reading outside obj_index.
int obj_vnum(const obj_data *obj) {
    if (obj->item_number < 0 || obj->item_number >= int(obj_index.size())) return 0;
    return obj_index[obj->item_number].virtual_nr;
}

// Mobiles are excluded whatever their level, so the item logs that depend on this follow players
// only.
bool is_immortal_player(const char_data *ch) {
    return !IS_NPC(ch) && GET_LEVEL(ch) > LVL_MAX_MORTAL;
}

} // namespace

// Credits are experience; a total never wraps past its field.
void add_credits(char_data *ch, long amount) {
    // The sum is made in long and then clamped to the 32-bit field. Where long is wider than 32
    // bits, 2147483000 plus 1000 is stored as 2147483647 instead of turning negative. A negative
    // amount is allowed and stops at the lower end in the same way.
    long total = long(ch->points.exp) + amount;
    if (total > INT32_MAX) total = INT32_MAX;
    if (total < INT32_MIN) total = INT32_MIN;
    ch->points.exp = int32_t(total);
}

namespace {

// An out-of-range type reads as water, so a badly built container still gives a printable name and
// never indexes past the drinks table.
const char *liquid_name(int type) {
    return type >= 0 && type < NUM_LIQUIDS ? drinks[type] : drinks[LIQ_WATER];
}

void poison(char_data *ch, int duration) {
    if (duration <= 0) return; // a zero or negative duration would last for ever
    affected_type af;
    af.type = SPELL_POISON;
    // The field is a short, so longer durations are capped at SHRT_MAX; a plain cast could turn a
    // large value negative, which the test above is there to keep out.
    af.duration = sh_int(MIN(duration, SHRT_MAX));
    af.modifier = 0;
    af.location = APPLY_NONE;
    af.bitvector = AFF_POISON;
    affect_join(ch, &af, false, false);
}

} // namespace

// ---------------------------------------------------------------------------
// Taking and putting

int can_take_obj(char_data *ch, obj_data *obj) {
    // Tests run in the order count, weight, take flag, and the first failure sends its own
    // message, so a caller that gets 0 has nothing left to say. The count test refuses when the
    // hands are already at the limit, because one more would pass it.
    if (ch->specials.carry_items >= can_carry_n(ch)) {
        send_to_char(sformat("%s: You can't carry that many items.\n\r", objs(obj, ch).c_str()),
                     ch);
        return 0;
    }
    // Reaching the limit exactly is allowed: with a limit of 100, carrying 95 and lifting 5
    // passes, while 96 and 5 fails. The sum is taken in 64 bits so a huge weight can't wrap round
    // and look light.
    if (int64_t(ch->specials.carry_weight) + obj->obj_flags.weight > can_carry_w(ch)) {
        send_to_char(sformat("%s: You can't carry that much weight.\n\r", objs(obj, ch).c_str()),
                     ch);
        return 0;
    }
    // Level LVL_GOD and above may lift things that lack the take flag, but the count and weight
    // limits above still hold for them.
    if (!IS_SET(obj->obj_flags.wear_flags, ITEM_WEAR_TAKE) && GET_LEVEL(ch) < LVL_GOD) {
        send_to_char(sformat("%s: You can't take that!\n\r", objs(obj, ch).c_str()), ch);
        return 0;
    }
    return 1;
}

// Turns a money object that has just been picked up into credits. It must already be in ch's
// inventory, since it is detached from there before being destroyed. Other objects and piles worth
// zero or less are left alone, so those stay as ordinary items. After this call the caller must
// not use obj again.
void get_check_money(char_data *ch, obj_data *obj) {
    if (obj->obj_flags.type_flag != ITEM_MONEY || obj->obj_flags.value[0] <= 0) return;
    int amount = obj->obj_flags.value[0];
    obj_from_char(obj);
    // A single credit is added without a message.
    if (amount > 1) send_to_char(sformat("There were coins worth %d credits.\n\r", amount), ch);
    // Characters above LVL_MAX_MORTAL gain nothing, but the pile is consumed all the same.
    if (GET_LEVEL(ch) <= LVL_MAX_MORTAL) add_credits(ch, amount);
    extract_obj(obj);
}

void perform_get_from_container(char_data *ch, obj_data *obj, obj_data *cont, int mode) {
    // can_take_obj is skipped for a container ch already carries, so neither weight nor the take
    // flag can block taking things out of it. The count test below still applies, because the
    // object becomes a separate item in the inventory.
    if (mode != SEEK_OBJ_INV && !can_take_obj(ch, obj)) return;
    if (ch->specials.carry_items >= can_carry_n(ch)) {
        send_to_char(sformat("%s: You can't hold any more items.\n\r", objs(obj, ch).c_str()), ch);
        return;
    }
    obj_from_obj(obj);
    obj_to_char(obj, ch);
    act("You get $p from $P.", FALSE, ch, obj, cont, TO_CHAR);
    // The room sees this only when the container's value[3] is nonzero; otherwise taking something
    // out is reported to ch alone.
    if (cont->obj_flags.value[3]) act("$n gets $p from $P.", TRUE, ch, obj, cont, TO_ROOM);
    // This comes last because it may destroy obj, and both messages above need it.
    get_check_money(ch, obj);
}

// Takes one, all or all matching objects out of one container. mode says where the container was
// found and is handed down to decide whether can_take_obj applies. The caller has already judged
// whether cont may be used as a container; only the closed bit is tested here.
void get_from_container(char_data *ch, obj_data *cont, const char *arg, int mode) {
    if (IS_SET(cont->obj_flags.value[1], CONT_CLOSED)) {
        act("The $p is closed.", FALSE, ch, cont, nullptr, TO_CHAR);
        return;
    }
    // A private copy, because find_all_dots strips the "all." from the string it is given. do_get
    // passes the same arg1 for every container it visits, so the original must keep its prefix.
    std::string word = arg ? arg : "";
    int dotmode = find_all_dots(word);
    if (dotmode == 0) {
        // The player's word ends up inside a format that act() expands, so the messages here pass
        // it through act_escape. get_from_room sends its text straight to the player and has no
        // such need.
        obj_data *obj = get_obj_in_list_vis(ch, word.c_str(), cont->contains);
        if (!obj)
            act(sformat("There doesn't seem to be %s %s in $p.", an(word), act_escape(word).c_str())
                    .c_str(),
                FALSE, ch, cont, nullptr, TO_CHAR);
        else
            perform_get_from_container(ch, obj, cont, mode);
        return;
    }
    if (dotmode == 2 && word.empty()) {
        send_to_char("Get all of what?\n\r", ch);
        return;
    }
    bool found = false;
    for (obj_data *obj : contents_of(cont->contains)) {
        // Taking an earlier object may have changed things, so each one must still be in this
        // container and ch must still exist.
        if (obj->extracted || obj->in_obj != cont || ch->extracted) continue;
        if (!is_visible_obj(ch, obj)) continue;
        if (dotmode == 2 && !isname(word.c_str(), obj->name.c_str())) continue;
        // found means "something matched", not "something was taken". If every match was too
        // heavy, can_take_obj has already said so, and the message about an empty container would
        // be false.
        found = true;
        perform_get_from_container(ch, obj, cont, mode);
    }
    if (found) return;
    if (dotmode == 1)
        act("$p seems to be empty.", FALSE, ch, cont, nullptr, TO_CHAR);
    else
        act(sformat("You can't find any %ss in $p.", act_escape(word).c_str()).c_str(), FALSE, ch,
            cont, nullptr, TO_CHAR);
}

// Returns 1 if the object was picked up, even when it was money that turned into credits and no
// longer exists, and 0 if can_take_obj refused. The pointer must not be used after a 1.
int perform_get_from_room(char_data *ch, obj_data *obj) {
    if (!can_take_obj(ch, obj)) return 0;
    obj_from_room(obj);
    obj_to_char(obj, ch);
    act("You get $p.", FALSE, ch, obj, nullptr, TO_CHAR);
    get_check_money(ch, obj);
    return 1;
}

void get_from_room(char_data *ch, const char *arg) {
    // A character in no room has no contents list to search, and NOWHERE must not be used as an
    // index into world.
    if (ch->in_room == NOWHERE) return;
    std::string word = arg ? arg : "";
    int dotmode = find_all_dots(word);
    if (dotmode == 0) {
        obj_data *obj = get_obj_in_list_vis(ch, word.c_str(), world[ch->in_room].contents);
        if (!obj)
            send_to_char(sformat("You don't see %s %s here.\n\r", an(word), word.c_str()), ch);
        else
            perform_get_from_room(ch, obj);
        return;
    }
    if (dotmode == 2 && word.empty()) {
        send_to_char("Get all of what?\n\r", ch);
        return;
    }
    // The room number is fixed before the loop so that each object is tested against the room the
    // search began in.
    int room = ch->in_room;
    bool found = false;
    for (obj_data *obj : contents_of(world[room].contents)) {
        if (!obj_still_in_room(obj, room) || ch->extracted) continue;
        if (!is_visible_obj(ch, obj)) continue;
        if (dotmode == 2 && !isname(word.c_str(), obj->name.c_str())) continue;
        found = true;
        perform_get_from_room(ch, obj);
    }
    if (found) return;
    if (dotmode == 1)
        send_to_char("There doesn't seem to be anything here.\n\r", ch);
    else
        send_to_char(sformat("You don't see any %ss here.\n\r", word.c_str()), ch);
}

// Sends "get x" to the room and "get x y" to one or more containers. The second word is parsed for
// "all" separately from the first, so "get all.sword all.bag" looks for swords in each bag. Full
// hands end the command before anything is parsed.
void do_get(char_data *ch, const char *argument, int, int) {
    if (ch->specials.carry_items >= can_carry_n(ch)) {
        send_to_char("Your arms are already full!\n\r", ch);
        return;
    }
    std::string arg1, arg2;
    argument_interpreter(argument, arg1, arg2);
    if (arg1.empty()) {
        send_to_char("Get what?\n\r", ch);
        return;
    }
    if (arg2.empty()) {
        get_from_room(ch, arg1.c_str());
        return;
    }
    int cont_dotmode = find_all_dots(arg2);
    if (cont_dotmode == 1) {
        bool found = false;
        // Carried containers are searched before those in the room, and with SEEK_OBJ_INV, which
        // spares their contents the weight and take tests.
        for (obj_data *cont : contents_of(ch->carrying)) {
            if (!still_carried(cont, ch) || ch->extracted) continue;
            if (cont->obj_flags.type_flag == ITEM_CONTAINER || GET_LEVEL(ch) >= LVL_DEMIGOD) {
                found = true;
                get_from_container(ch, cont, arg1.c_str(), SEEK_OBJ_INV);
            }
        }
        if (ch->in_room != NOWHERE) {
            int room = ch->in_room;
            for (obj_data *cont : contents_of(world[room].contents)) {
                // Also stops working through the list if ch is no longer in the room where the
                // search began.
                if (!obj_still_in_room(cont, room) || ch->in_room != room) continue;
                if (is_visible_obj(ch, cont) && cont->obj_flags.type_flag == ITEM_CONTAINER) {
                    found = true;
                    get_from_container(ch, cont, arg1.c_str(), SEEK_OBJ_ROOM);
                }
            }
        }
        if (!found) send_to_char("You can't seem to find any containers.\n\r", ch);
        return;
    }
    if (cont_dotmode == 2) {
        if (arg2.empty()) {
            send_to_char("Get from all of what?\n\r", ch);
            return;
        }
        bool found = false;
        auto search = [&](obj_data *cont, int mode) {
            if (!is_visible_obj(ch, cont) || !isname(arg2.c_str(), cont->name.c_str())) return;
            // Set before the type test, so naming something that isn't a container gets the "not a
            // container" message and not also "can't find any".
            found = true;
            if (cont->obj_flags.type_flag == ITEM_CONTAINER || GET_LEVEL(ch) >= LVL_AVATAR)
                get_from_container(ch, cont, arg1.c_str(), mode);
            else
                act("$p is not a container.", FALSE, ch, cont, nullptr, TO_CHAR);
        };
        for (obj_data *cont : contents_of(ch->carrying))
            if (still_carried(cont, ch) && !ch->extracted) search(cont, SEEK_OBJ_INV);
        if (ch->in_room != NOWHERE) {
            int room = ch->in_room;
            for (obj_data *cont : contents_of(world[room].contents))
                if (obj_still_in_room(cont, room) && ch->in_room == room)
                    search(cont, SEEK_OBJ_ROOM);
        }
        if (!found)
            send_to_char(sformat("You can't seem to find any %ss here.\n\r", arg2.c_str()), ch);
        return;
    }
    char_data *tmp_char = nullptr;
    obj_data *cont = nullptr;
    // generic_find returns which of the two places held the match, and that value travels on as
    // mode, so a container in the inventory is treated differently from one on the floor.
    int mode = generic_find(arg2.c_str(), SEEK_OBJ_INV | SEEK_OBJ_ROOM, ch, &tmp_char, &cont);
    if (!cont) {
        send_to_char(sformat("You don't have %s %s.\n\r", an(arg2), arg2.c_str()), ch);
        return;
    }
    if (cont->obj_flags.type_flag == ITEM_CONTAINER || GET_LEVEL(ch) >= LVL_AVATAR)
        get_from_container(ch, cont, arg1.c_str(), mode);
    else
        act("$p is not a container.", FALSE, ch, cont, nullptr, TO_CHAR);
}

// Moves one carried object into cont. It tests only the fit; do_put must already have checked that
// cont is open, may be used as a container and is not obj itself.
void perform_put(char_data *ch, obj_data *obj, obj_data *cont) {
    // value[0] is the most the container may weigh, and its own current weight counts towards
    // that. With a capacity of 50 and a weight of 45, an object of 5 goes in and one of 6 doesn't.
    if (int64_t(cont->obj_flags.weight) + obj->obj_flags.weight > cont->obj_flags.value[0]) {
        act("$p won't fit in $P.", FALSE, ch, obj, cont, TO_CHAR);
        return;
    }
    obj_from_char(obj);
    obj_to_obj(obj, cont);
    act("You put $p in $P.", FALSE, ch, obj, cont, TO_CHAR);
}

void do_put(char_data *ch, const char *argument, int, int) {
    std::string arg1, arg2;
    argument_interpreter(argument, arg1, arg2);
    // Tested on a copy, since find_all_dots changes its argument and arg2 is still needed to look
    // up the container.
    std::string cont_word = arg2;
    if (find_all_dots(cont_word)) {
        send_to_char("You can only put things into one container at a time.\n\r", ch);
        return;
    }
    if (arg1.empty()) {
        send_to_char("Put what in what?\n\r", ch);
        return;
    }
    // From here on arg1 holds the bare word, with any "all." removed; the dot mode is what
    // remembers it.
    int obj_dotmode = find_all_dots(arg1);
    if (arg2.empty()) {
        send_to_char(sformat("What do you want to put %s in?\n\r", obj_dotmode ? "them" : "it"),
                     ch);
        return;
    }
    char_data *tmp_char = nullptr;
    obj_data *cont = nullptr;
    generic_find(arg2.c_str(), SEEK_OBJ_INV | SEEK_OBJ_ROOM, ch, &tmp_char, &cont);
    if (!cont) {
        send_to_char(sformat("You don't see a %s here.\n\r", arg2.c_str()), ch);
        return;
    }
    if (cont->obj_flags.type_flag != ITEM_CONTAINER && GET_LEVEL(ch) < LVL_AVATAR) {
        act("$p is not a container.", FALSE, ch, cont, nullptr, TO_CHAR);
        return;
    }
    if (IS_SET(cont->obj_flags.value[1], CONT_CLOSED)) {
        send_to_char("You'd better open it first!\n\r", ch);
        return;
    }
    if (obj_dotmode == 0) {
        obj_data *obj = get_obj_in_list_vis(ch, arg1.c_str(), ch->carrying);
        if (!obj)
            send_to_char(sformat("You aren't carrying %s %s.\n\r", an(arg1), arg1.c_str()), ch);
        else if (obj == cont)
            send_to_char("You attempt to fold it into itself, but fail.\n\r", ch);
        else
            perform_put(ch, obj, cont);
        return;
    }
    // Catches "put all in bag" when the bag is the only thing carried. The loop below would skip
    // the bag and then end without a word, as its own message covers only "all.word".
    if (obj_dotmode == 1 && ch->carrying == cont && !cont->next_content) {
        send_to_char("You don't seem to have anything to put in it.\n\r", ch);
        return;
    }
    bool found = false;
    for (obj_data *obj : contents_of(ch->carrying)) {
        // The container itself is passed over, so "all" never tries to put it inside itself, and
        // the loop does nothing more once the container is gone.
        if (obj == cont || !still_carried(obj, ch) || cont->extracted) continue;
        if (obj_dotmode == 2 &&
            (!is_visible_obj(ch, obj) || !isname(arg1.c_str(), obj->name.c_str())))
            continue;
        found = true;
        perform_put(ch, obj, cont);
    }
    if (!found && obj_dotmode == 2)
        send_to_char(sformat("You don't seem to have any %ss.\n\r", arg1.c_str()), ch);
}

// ---------------------------------------------------------------------------
// Wearing and removing

namespace {

// What each equipment position demands and says. The object must have the needs flag, wearing is
// sent through act() with $p as the object, and taken is sent when the position is filled and
// nothing may be displaced.
struct slot_info {
    int32_t needs;
    const char *wearing;
    const char *taken; // nullptr: the paired slot is tried instead
};

// Indexed by wear position, so the rows must stay in the order of the WEAR_ constants. In each
// pair the second row must directly follow the first, because wear_at gets from one to the other
// by adding one.
const slot_info slots[MAX_WEAR] = {
    {ITEM_WEAR_TAKE, "You light $p and hold it.", "You're already using a light.\n\r"},
    {ITEM_WEAR_FINGER, "You slide $p on to your right ring finger.", nullptr},
    {ITEM_WEAR_FINGER, "You slide $p on to your left ring finger.",
     "You're already wearing something on both of your ring fingers.\n\r"},
    {ITEM_WEAR_NECK, "You wear $p around your neck.", nullptr},
    {ITEM_WEAR_NECK, "You wear $p around your neck.",
     "You can't wear anything else around your neck.\n\r"},
    {ITEM_WEAR_BODY, "You wear $p on your body.",
     "You're already wearing something on your body.\n\r"},
    {ITEM_WEAR_HEAD, "You wear $p on your head.",
     "You're already wearing something on your head.\n\r"},
    {ITEM_WEAR_LEGS, "You put $p on your legs.",
     "You're already wearing something on your legs.\n\r"},
    {ITEM_WEAR_FEET, "You wear $p on your feet.",
     "You're already wearing something on your feet.\n\r"},
    {ITEM_WEAR_HANDS, "You put $p on your hands.",
     "You're already wearing something on your hands.\n\r"},
    {ITEM_WEAR_ARMS, "You wear $p on your arms.",
     "You're already wearing something on your arms.\n\r"},
    {ITEM_WEAR_SHIELD, "You start to use $p as a shield.", "You're already using a shield.\n\r"},
    {ITEM_WEAR_ABOUT, "You wear $p around your body.",
     "You're already wearing something about your body.\n\r"},
    {ITEM_WEAR_WAIST, "You wear $p around your waist.",
     "You already have something around your waist.\n\r"},
    {ITEM_WEAR_WRIST, "You put $p on around your right wrist.", nullptr},
    {ITEM_WEAR_WRIST, "You put $p on around your left wrist.",
     "You're already wearing something around both of your wrists.\n\r"},
    {ITEM_WEAR_WIELD, "You wield $p.", "You're already wielding a weapon.\n\r"},
    {ITEM_WEAR_TAKE, "You grab $p.", "You're already holding something.\n\r"},
    {ITEM_WEAR_FACE, "You place $p over your face.",
     "You're already wearing something on your face.\n\r"},
    {ITEM_WEAR_EARS, "You put $p on your ears.",
     "You're already wearing something on your ears.\n\r"},
    {ITEM_WEAR_PIN, "You begin wearing $p as a pin.",
     "You're already wearing something as a pin.\n\r"},
};

// search_block returns the index of the matching word and find_eq_pos uses it directly as a wear
// position, so this list must line up with slots row by row. The second half of each pair is
// reserved because wear_at chooses it by itself; light, wield and hold are reserved as well, being
// reached by other commands. The "\n" entry ends the list.
const char *const body_parts[] = {"!RESERVED!", "finger",     "!RESERVED!", "neck",  "!RESERVED!",
                                  "body",       "head",       "legs",       "feet",  "hands",
                                  "arms",       "sheild",     "about",      "waist", "wrist",
                                  "!RESERVED!", "!RESERVED!", "!RESERVED!", "face",  "ears",
                                  "pin",        "\n"};

// Wear flags that choose a slot, in the order tried; the last present wins.
const std::pair<int32_t, int> flag_slots[] = {
    {ITEM_WEAR_FINGER, WEAR_FINGER_R}, {ITEM_WEAR_NECK, WEAR_NECK_1},
    {ITEM_WEAR_BODY, WEAR_BODY},       {ITEM_WEAR_HEAD, WEAR_HEAD},
    {ITEM_WEAR_LEGS, WEAR_LEGS},       {ITEM_WEAR_FEET, WEAR_FEET},
    {ITEM_WEAR_HANDS, WEAR_HANDS},     {ITEM_WEAR_ARMS, WEAR_ARMS},
    {ITEM_WEAR_SHIELD, WEAR_SHIELD},   {ITEM_WEAR_ABOUT, WEAR_ABOUT},
    {ITEM_WEAR_WAIST, WEAR_WAIST},     {ITEM_WEAR_WRIST, WEAR_WRIST_R},
    {ITEM_WEAR_WIELD, WEAR_WIELD},     {ITEM_WEAR_FACE, WEAR_FACE},
    {ITEM_WEAR_EARS, WEAR_EARS},       {ITEM_WEAR_PIN, WEAR_PIN},
};

// At most one of these may be active on a character: wear_at refuses an object that grants one
// while ch already has one from any source.
constexpr int32_t ELEMENTAL_SHIELDS[] = {AFF_FIRESHIELD,  AFF_ICESHIELD,    AFF_STONESHIELD,
                                         AFF_WINDSHIELD,  AFF_ENERGYSHIELD, AFF_ACIDSHIELD,
                                         AFF_RITUALSHIELD};

// Whether an object's bit vector holds bit `bv`, read within the word it names.
bool vector_has(int32_t vector, int32_t bv) {
    // The words are compared first because the same bit in two different words stands for two
    // different effects. AFF_MASK then limits the test to the flag bits, so the part that selects
    // the word can't count as a match.
    return aff_word(vector) == aff_word(bv) && (vector & bv & AFF_MASK) != 0;
}

bool grants_elemental_shield(const obj_data *obj) {
    for (int32_t bv : ELEMENTAL_SHIELDS)
        if (vector_has(obj->obj_flags.bitvector, bv)) return true;
    return false;
}

bool has_elemental_shield(const char_data *ch) {
    for (int32_t bv : ELEMENTAL_SHIELDS)
        if (IS_AFFECTED(ch, bv)) return true;
    return false;
}

// The heaviest weapon ch can wield, read from the strength table. do_wear and do_wield compare
// against it before calling perform_wear, and wear_at doesn't test it again.
int wield_limit(const char_data *ch) {
    return str_app[strength_apply_index(ch)].wield_w;
}

void explode(char_data *ch, int where) {
    // The messages go out first, while the object is still worn, and then it is unequipped and
    // destroyed. The position must be occupied, and a caller holding a pointer to the object must
    // drop it, which is why aura_clash returns right after each call.
    act("There is a small explosion!  $n seems to be missing something...", FALSE, ch, nullptr,
        nullptr, TO_ROOM);
    act("There is a small explosion!  You seem to be missing something...", FALSE, ch, nullptr,
        nullptr, TO_CHAR);
    extract_obj(unequip_char(ch, where));
}

// A sanctuary object clashes with a stronger aura: it explodes, or the aura goes.
void aura_clash(char_data *ch, obj_data *obj, int where) {
    // Each aura has one chance in six of destroying the object; otherwise the aura itself is lost.
    // Someone with both auras faces two rolls, so the object survives with a chance of 25 in 36
    // and both auras are gone.
    if (IS_AFFECTED(ch, AFF_SUPER_SANC)) {
        if (number(0, 5) == 0) {
            explode(ch, where);
            return;
        }
        act("$n seems to have lost his pearly glow.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        act("Your pearly aura shimmers and fades away...", FALSE, ch, nullptr, nullptr, TO_CHAR);
        affect_from_char(ch, SPELL_SUPER_SANCTUARY);
    }
    // The second clash needs the object to be still in its position, so nothing else can be blown
    // up in its place.
    if (ch->equipment[where] == obj && IS_AFFECTED(ch, AFF_HAVEN)) {
        if (number(0, 5) == 0) {
            explode(ch, where);
            return;
        }
        act("$n seems to have lost the nice little haven.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        act("Your magical haven flickers and fades.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        affect_from_char(ch, SPELL_HAVEN);
    }
}

// The common path for all wearing. Each refusal comes before the first change, so a refused object
// stays in the inventory untouched. After that the order is: clear the position if allowed, move
// the object from inventory to body, check that it stayed on, and only then bond it and apply the
// aura clash. obj must be carried by ch, and where may be moved on to the second half of a pair.
void wear_at(char_data *ch, obj_data *obj, int where, bool displace) {
    if (where < 0 || where >= MAX_WEAR) return;
    // Bonding concerns mortal players only; mobiles and higher levels neither bond an object nor
    // are stopped by someone else's bond.
    bool bonds = !IS_NPC(ch) && GET_LEVEL(ch) <= LVL_MAX_MORTAL &&
                 IS_SET(obj->obj_flags.extra_flags, ITEM_BOND);
    // owned is 0 for an object nobody has bonded with, and otherwise holds the owner's id number.
    if (bonds && obj->owned != 0 && uint32_t(obj->owned) != uint32_t(ch->specials2.idnum)) {
        send_to_char(
            sformat("Someone else has bonded with %s!\n\r", obj->short_description.c_str()), ch);
        return;
    }
    // Tested before the object is put on, so the character's own flags can't yet include the
    // shield this object would bring.
    if (grants_elemental_shield(obj) && has_elemental_shield(ch)) {
        send_to_char("You may have only one elemental shield working at any time.\n\r", ch);
        return;
    }
    if (IS_SET(obj->obj_flags.extra_flags, ITEM_NOMORT) && GET_LEVEL(ch) <= LVL_MAX_MORTAL) {
        act("This item may be used only by the gods!", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    // This also stops a named body part from overriding the object: "wear ring head" finds the
    // head position but fails here without the head flag.
    if (!IS_SET(obj->obj_flags.wear_flags, slots[where].needs)) {
        act("You can't wear $p there.", FALSE, ch, obj, nullptr, TO_CHAR);
        return;
    }
    // With the first ring finger, neck or wrist position taken, the second is tried. That makes it
    // impossible to reach the message below with a row whose taken is null, since those rows are
    // exactly the three moved on from here.
    if ((where == WEAR_FINGER_R || where == WEAR_NECK_1 || where == WEAR_WRIST_R) &&
        ch->equipment[where])
        ++where;
    if (ch->equipment[where]) {
        if (!displace) {
            send_to_char(slots[where].taken, ch);
            return;
        }
        // TRUE skips the carrying limit. The old item reaches the inventory before the new one
        // leaves it, so full hands would otherwise block a swap that ends with the same number of
        // items as it began with.
        perform_remove(ch, where, TRUE);
        // If the position didn't come free, the new object stays in the inventory.
        if (ch->equipment[where]) return;
    }
    wear_message(ch, obj, where);
    obj_from_char(obj);
    equip_char(ch, obj, where);
    if (ch->equipment[where] != obj) return; // zapped

    // Bonding waits for the wear to succeed, so a refusal never binds the object.
    if (bonds && obj->owned == 0) {
        // owned is 16 bits wide and 0 means unbound. An id of 65536 would be cut to 0 and 65537 to
        // 1, another player's number, so such players wear the object without bonding and the log
        // gets a line.
        if (ch->specials2.idnum > 65535 || ch->specials2.idnum < 0) {
            mudlog("[BOND] Hey! We got to over 65535 players! Time to Wipe!", CMP, LVL_COIMPL,
                   TRUE);
        } else {
            obj->owned = ush_int(ch->specials2.idnum);
            send_to_char(sformat("You have bonded with %s.\n\r", obj->short_description.c_str()),
                         ch);
        }
    }
    if (obj->obj_flags.bitvector) send_to_char("A strange feeling passes over you!\n\r", ch);
    // An exact comparison, not a bit test: an object that grants sanctuary along with other
    // effects doesn't set off the clash. It is the last step because the object may not survive
    // it.
    if (obj->obj_flags.bitvector == AFF_SANCTUARY) aura_clash(ch, obj, where);
}

} // namespace

// Returns a wear position or -1. With a body part named, it reports an unknown one itself; without
// one it fails silently, so the caller must speak, and do_wear does so only when no part was
// given. The position is a first choice only, and wear_at still checks the flags.
int find_eq_pos(char_data *ch, obj_data *obj, const char *arg) {
    if (arg && *arg) {
        int where = search_block(arg, body_parts, FALSE);
        if (where < 0) send_to_char(sformat("'%s'?  What part of your body is THAT?\n\r", arg), ch);
        return where;
    }
    int where = -1;
    // An object with both the body and the about flag goes to WEAR_ABOUT, as that entry comes
    // later in the table. No entry leads to the light or hold positions, so an object with nothing
    // but the take flag gives -1.
    for (const auto &fs : flag_slots)
        if (IS_SET(obj->obj_flags.wear_flags, fs.first)) where = fs.second;
    return where;
}

// Tells only the wearer. where must be the final position, after any move to the second half of a
// pair, or the text names the wrong hand.
void wear_message(char_data *ch, obj_data *obj, int where) {
    if (where < 0 || where >= MAX_WEAR) return;
    act(slots[where].wearing, FALSE, ch, obj, nullptr, TO_CHAR);
}

// Leaves a filled position alone and says that it is taken.
void perform_wear(char_data *ch, obj_data *obj, int where) {
    wear_at(ch, obj, where, false);
}

// Takes off whatever fills the position first. For a pair this happens only when both halves are
// in use, and the second half is the one replaced.
void perform_wear2(char_data *ch, obj_data *obj, int where) {
    wear_at(ch, obj, where, true);
}

// Moves a worn object back to the inventory. With regardless set to 0 it refuses when the hands
// are full and the object stays on; nonzero is for wear_at, which is about to free a place. An
// empty or invalid position is logged and ignored.
void perform_remove(char_data *ch, int pos, int regardless) {
    if (pos < 0 || pos >= MAX_WEAR || !ch->equipment[pos]) {
        log("Error in perform_remove: bad pos passed.");
        return;
    }
    obj_data *obj = ch->equipment[pos];
    if (!regardless && ch->specials.carry_items >= can_carry_n(ch)) {
        act("$p: you can't carry that many items!", FALSE, ch, obj, nullptr, TO_CHAR);
        return;
    }
    // The object changes place here but isn't destroyed, so the pointer taken above still serves
    // for the message.
    obj_to_char(unequip_char(ch, pos), ch);
    act("You stop using $p.", FALSE, ch, obj, nullptr, TO_CHAR);
}

void do_wear(char_data *ch, const char *argument, int, int) {
    std::string arg1, arg2;
    argument_interpreter(argument, arg1, arg2);
    if (arg1.empty()) {
        send_to_char("Wear what?\n\r", ch);
        return;
    }
    int dotmode = find_all_dots(arg1);
    // A body part can be given for one object only, since every object of a bulk wear would
    // compete for the same position.
    if (!arg2.empty() && dotmode != 0) {
        send_to_char("You can't specify the same body location for more than one item!\n\r", ch);
        return;
    }
    // The wielded slot tests strength first and never displaces a weapon.
    auto wear_one = [&](obj_data *obj, int where, bool displace) {
        if (where == WEAR_WIELD) {
            // A weapon exactly at the limit may be wielded; only more than that is too heavy.
            if (obj->obj_flags.weight > wield_limit(ch))
                send_to_char("It's too heavy for you to use.\n\r", ch);
            else
                perform_wear(ch, obj, where);
        } else if (displace) {
            perform_wear2(ch, obj, where);
        } else {
            perform_wear(ch, obj, where);
        }
    };
    if (dotmode == 1) {
        bool any = false;
        for (obj_data *obj : contents_of(ch->carrying)) {
            if (!still_carried(obj, ch)) continue;
            int where = find_eq_pos(ch, obj, nullptr);
            // "wear all" passes over unwearable things silently, while "wear all.word" below names
            // each one, because there the player asked for it.
            if (where < 0) continue;
            any = true;
            // Bulk wearing never displaces. If it did, two helmets in the inventory would take
            // turns, each knocking off the one put on just before it.
            wear_one(obj, where, false);
        }
        if (!any) send_to_char("You don't seem to have anything wearable.\n\r", ch);
        return;
    }
    if (dotmode == 2) {
        if (arg1.empty()) {
            send_to_char("Wear all of what?\n\r", ch);
            return;
        }
        bool any = false;
        for (obj_data *obj : contents_of(ch->carrying)) {
            if (!still_carried(obj, ch) || !is_visible_obj(ch, obj) ||
                !isname(arg1.c_str(), obj->name.c_str()))
                continue;
            any = true;
            int where = find_eq_pos(ch, obj, nullptr);
            if (where < 0)
                act("You can't wear $p.", FALSE, ch, obj, nullptr, TO_CHAR);
            else
                wear_one(obj, where, false);
        }
        if (!any) send_to_char(sformat("You don't seem to have any %ss.\n\r", arg1.c_str()), ch);
        return;
    }
    obj_data *obj = get_obj_in_list_vis(ch, arg1.c_str(), ch->carrying);
    if (!obj) {
        send_to_char(sformat("You don't seem to have %s %s.\n\r", an(arg1), arg1.c_str()), ch);
        return;
    }
    // Only this single-object form displaces what is worn, apart from weapons.
    int where = find_eq_pos(ch, obj, arg2.empty() ? nullptr : arg2.c_str());
    if (where < 0) {
        if (arg2.empty()) act("You can't wear $p.", FALSE, ch, obj, nullptr, TO_CHAR);
        return;
    }
    wear_one(obj, where, true);
}

void do_wield(char_data *ch, const char *argument, int, int) {
    std::string arg;
    one_argument(argument, arg);
    // The lookup is skipped for an empty word, so the chain below can test the word first and the
    // object second. This is get_obj_in_list, not the _vis form used by most commands here.
    obj_data *obj = arg.empty() ? nullptr : get_obj_in_list(arg.c_str(), ch->carrying);
    if (arg.empty()) {
        send_to_char("Wield what?\n\r", ch);
    } else if (!obj) {
        send_to_char(sformat("You don't seem to have %s %s.\n\r", an(arg), arg.c_str()), ch);
    } else if (!IS_SET(obj->obj_flags.wear_flags, ITEM_WEAR_WIELD)) {
        send_to_char("You can't wield that.\n\r", ch);
    } else if (obj->obj_flags.weight > wield_limit(ch)) {
        send_to_char("It's too heavy for you to use.\n\r", ch);
    } else {
        perform_wear(ch, obj, WEAR_WIELD);
    }
}

// Holds an object in the light position if it is a light and in the hold position otherwise. Both
// positions require just the take flag, so wear_at turns away anything without it.
void do_grab(char_data *ch, const char *argument, int, int) {
    std::string arg;
    one_argument(argument, arg);
    obj_data *obj = arg.empty() ? nullptr : get_obj_in_list(arg.c_str(), ch->carrying);
    if (arg.empty()) {
        send_to_char("Hold what?\n\r", ch);
    } else if (!obj) {
        send_to_char(sformat("You don't seem to have %s %s.\n\r", an(arg), arg.c_str()), ch);
    } else if (obj->obj_flags.type_flag == ITEM_LIGHT) {
        // The room's light follows the light slot itself (equip_char).
        perform_wear(ch, obj, WEAR_LIGHT);
    } else {
        perform_wear(ch, obj, WEAR_HOLD);
    }
}

void do_remove(char_data *ch, const char *argument, int, int) {
    std::string arg;
    one_argument(argument, arg);
    if (arg.empty()) {
        send_to_char("Remove what?\n\r", ch);
        return;
    }
    int dotmode = find_all_dots(arg);
    if (dotmode == 1) {
        bool found = false;
        for (int i = 0; i < MAX_WEAR; ++i)
            if (ch->equipment[i]) {
                found = true;
                // FALSE applies the carrying limit to each item, so once the hands are full the
                // remaining items stay on, each with its own message.
                perform_remove(ch, i, FALSE);
            }
        if (!found) send_to_char("You're not using anything.\n\r", ch);
        return;
    }
    if (dotmode == 2) {
        if (arg.empty()) {
            send_to_char("Remove all of what?\n\r", ch);
            return;
        }
        bool found = false;
        for (int i = 0; i < MAX_WEAR; ++i)
            if (ch->equipment[i] && is_visible_obj(ch, ch->equipment[i]) &&
                isname(arg.c_str(), ch->equipment[i]->name.c_str())) {
                found = true;
                perform_remove(ch, i, FALSE);
            }
        if (!found)
            send_to_char(sformat("You don't seem to be using any %ss.\n\r", arg.c_str()), ch);
        return;
    }
    // The search fills in the position where it found the object, which is what perform_remove
    // works on.
    int i = 0;
    if (!get_object_in_equip_vis(ch, arg.c_str(), ch->equipment, &i))
        send_to_char(sformat("You don't seem to be using %s %s.\n\r", an(arg), arg.c_str()), ch);
    else
        perform_remove(ch, i, FALSE);
}

// ---------------------------------------------------------------------------
// Drinking, eating and pouring

// Removes the liquid's name that filling put in front. A keyword list that is
// still its prototype's is left whole, so no container loses its own name.
void name_from_drinkcon(obj_data *obj) {
    if (obj->item_number >= 0 && obj->item_number < int(obj_proto.size()) &&
        obj->name == obj_proto[obj->item_number].name)
        return;
    // Cuts everything up to and including the first space, which undoes name_to_drinkcon for a
    // one-word liquid name: "water skin leather" becomes "skin leather". A keyword list with no
    // space is left as it is, so the object never ends up with no keyword at all.
    size_t space = obj->name.find(' ');
    if (space == std::string::npos) return;
    obj->name.erase(0, space + 1);
}

// Puts the liquid's keyword in front so the container can be called by what it holds. Call it only
// when an empty container gets its first liquid; a second call would stack another word, and
// emptying removes just one.
void name_to_drinkcon(obj_data *obj, int type) {
    if (type < 0 || type >= NUM_LIQUIDS) return;
    obj->name = std::string(drinknames[type]) + " " + obj->name;
}

namespace {

// Empty: no amount, no liquid, no poison, and the liquid's name goes.
void empty_liquid(obj_data *obj) {
    // For drink containers and fountains, value[0] is the capacity, value[1] the amount left,
    // value[2] the kind of liquid and value[3] a poison mark. The capacity stays, so the container
    // can be filled again.
    obj->obj_flags.value[1] = 0;
    obj->obj_flags.value[2] = 0;
    obj->obj_flags.value[3] = 0;
    name_from_drinkcon(obj);
}

bool holds_liquid(const obj_data *obj) {
    return obj->obj_flags.type_flag == ITEM_DRINKCON || obj->obj_flags.type_flag == ITEM_FOUNTAIN;
}

} // namespace

// Drinks or sips from a carried container or a fountain. The inventory is searched before the
// room, and an ordinary container is usable only if carried, while a fountain may stand in the
// room. Fountains run down like any other source and are emptied the same way.
void do_drink(char_data *ch, const char *argument, int, int subcmd) {
    std::string arg;
    one_argument(argument, arg);
    if (arg.empty()) {
        send_to_char("Drink from what?\n\r", ch);
        return;
    }
    bool carried = true;
    obj_data *obj = get_obj_in_list_vis(ch, arg.c_str(), ch->carrying);
    if (!obj && ch->in_room != NOWHERE) {
        carried = false;
        obj = get_obj_in_list_vis(ch, arg.c_str(), world[ch->in_room].contents);
    }
    if (!obj) {
        act("You can't find it!", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    if (!holds_liquid(obj)) {
        send_to_char("You can't drink from that!\n\r", ch);
        return;
    }
    bool fountain = obj->obj_flags.type_flag == ITEM_FOUNTAIN;
    if (!fountain && !carried) {
        send_to_char("You have to be holding that to drink from it.\n\r", ch);
        return;
    }
    if (obj->obj_flags.value[1] <= 0) {
        send_to_char("It's empty.\n\r", ch);
        return;
    }
    const char *liquid = liquid_name(obj->obj_flags.value[2]);
    if (subcmd == SCMD_SIP) {
        act("$n sips from the $o.", TRUE, ch, obj, nullptr, TO_ROOM);
        send_to_char(sformat("It tastes like %s.\n\r", liquid), ch);
    } else {
        if (!fountain)
            act(sformat("$n drinks %s from $p.", liquid).c_str(), TRUE, ch, obj, nullptr, TO_ROOM);
        send_to_char(sformat("You drink the %s.\n\r", liquid), ch);
    }
    // Between 2 and 10 units, but never more than is left, so the subtraction below can't go under
    // zero. Sips and full drinks both come through here and differ only in their messages.
    int amount = MIN(number(2, 10), obj->obj_flags.value[1]);
    if (obj->obj_flags.value[3] && GET_LEVEL(ch) <= LVL_MAX_MORTAL) {
        send_to_char("Oops, it tasted rather strange!\n\r", ch);
        act("$n chokes and utters some strange sounds.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        // Poison lasts three times the amount drunk: 5 units give a duration of 15, and the
        // largest draught of 10 gives 30.
        poison(ch, amount * 3);
    }
    obj->obj_flags.value[1] -= amount;
    if (obj->obj_flags.value[1] <= 0) empty_liquid(obj);
}

// Eats an object whole or tastes one unit of it. Eating destroys the object; tasting lowers
// value[0] by one. Messages, log and poison all come before that, as they still read the object.
void do_eat(char_data *ch, const char *argument, int, int subcmd) {
    std::string arg;
    one_argument(argument, arg);
    if (arg.empty()) {
        send_to_char("Eat what?\n\r", ch);
        return;
    }
    obj_data *food = get_obj_in_list_vis(ch, arg.c_str(), ch->carrying);
    if (!food) {
        send_to_char("You don't seem to have any.\n\r", ch);
        return;
    }
    if (subcmd == SCMD_TASTE && holds_liquid(food)) {
        // Tasting a drink becomes a sip. The original argument is passed on and parsed again, and
        // do_drink also looks in the inventory first, so it finds the same object.
        do_drink(ch, argument, 0, SCMD_SIP);
        return;
    }
    bool is_food = food->obj_flags.type_flag == ITEM_FOOD;
    if (!is_food && GET_LEVEL(ch) < LVL_DEMIGOD) {
        send_to_char("You can't eat THAT!\n\r", ch);
        return;
    }
    if (subcmd == SCMD_EAT) {
        act("You eat the $o.", FALSE, ch, food, nullptr, TO_CHAR);
        act("$n eats $p.", TRUE, ch, food, nullptr, TO_ROOM);
    } else {
        act("You nibble a little bit of the $o.", FALSE, ch, food, nullptr, TO_CHAR);
        act("$n tastes a little bit of $p.", TRUE, ch, food, nullptr, TO_ROOM);
    }
    // From LVL_DEMIGOD up anything can be eaten, so the log records each numbered object that
    // wasn't food.
    if (!is_food && obj_vnum(food) != 0)
        ilog(sformat("[D_ITEM] %s just ate [%d] %s.", GET_NAME(ch), obj_vnum(food),
                     food->short_description.c_str()));
    if (food->obj_flags.value[3] && GET_LEVEL(ch) <= LVL_MAX_MORTAL) {
        send_to_char("Oops, that tasted rather strange!\n\r", ch);
        act("$n coughs and utters some strange sounds.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        // Eating poisoned food lasts twice its value[0], so a value of 6 gives 12. A taste always
        // gives 2, whatever the size of the meal.
        poison(ch, 2 * (subcmd == SCMD_EAT ? food->obj_flags.value[0] : 1));
    }
    if (subcmd == SCMD_EAT) {
        extract_obj(food);
    } else if (--food->obj_flags.value[0] == 0) {
        send_to_char("There's nothing left now.\n\r", ch);
        extract_obj(food);
    }
}

// Pour and fill share one transfer. The first half only settles from and to: pouring goes from a
// carried drink container to a carried one or out, and filling goes from a fountain in the room to
// a carried drink container. The second half moves the liquid and serves both, so its checks must
// hold for either direction.
void do_pour(char_data *ch, const char *argument, int, int subcmd) {
    std::string arg1, arg2;
    argument_interpreter(argument, arg1, arg2);
    obj_data *from = nullptr, *to = nullptr;
    if (subcmd == SCMD_POUR) {
        if (arg1.empty()) {
            act("What do you want to pour from?", FALSE, ch, nullptr, nullptr, TO_CHAR);
            return;
        }
        from = get_obj_in_list_vis(ch, arg1.c_str(), ch->carrying);
        if (!from) {
            act("You can't find it!", FALSE, ch, nullptr, nullptr, TO_CHAR);
            return;
        }
        if (from->obj_flags.type_flag != ITEM_DRINKCON) {
            act("You can't pour from that!", FALSE, ch, nullptr, nullptr, TO_CHAR);
            return;
        }
    } else {
        if (arg1.empty()) {
            send_to_char("What do you want to fill?  And what are you filling it from?\n\r", ch);
            return;
        }
        to = get_obj_in_list_vis(ch, arg1.c_str(), ch->carrying);
        if (!to) {
            send_to_char("You can't find it!\n\r", ch);
            return;
        }
        if (to->obj_flags.type_flag != ITEM_DRINKCON) {
            act("You can't fill $p!", FALSE, ch, to, nullptr, TO_CHAR);
            return;
        }
        if (arg2.empty()) {
            act("What do you want to fill $p from?", FALSE, ch, to, nullptr, TO_CHAR);
            return;
        }
        // Filling looks only in the room, never in the inventory, and a character in no room finds
        // nothing.
        if (ch->in_room != NOWHERE)
            from = get_obj_in_list_vis(ch, arg2.c_str(), world[ch->in_room].contents);
        if (!from) {
            send_to_char(sformat("There doesn't seem to be any '%s' here.\n\r", arg2.c_str()), ch);
            return;
        }
        if (from->obj_flags.type_flag != ITEM_FOUNTAIN) {
            act("You can't fill something from $p.", FALSE, ch, from, nullptr, TO_CHAR);
            return;
        }
    }
    // Tested for both commands, and for pouring before the target is looked up, so an empty bottle
    // is reported first even if the target is wrong too.
    if (from->obj_flags.value[1] <= 0) {
        act("The $p is empty.", FALSE, ch, from, nullptr, TO_CHAR);
        return;
    }
    if (subcmd == SCMD_POUR) {
        if (arg2.empty()) {
            act("Where do you want it?  Out or in what?", FALSE, ch, nullptr, nullptr, TO_CHAR);
            return;
        }
        // "out" is tested before the inventory is searched, so it always means emptying, even if
        // something carried answers to that word.
        if (arg2 == "out") {
            act("$n empties $p.", TRUE, ch, from, nullptr, TO_ROOM);
            act("You empty $p.", FALSE, ch, from, nullptr, TO_CHAR);
            empty_liquid(from);
            return;
        }
        to = get_obj_in_list_vis(ch, arg2.c_str(), ch->carrying);
        if (!to) {
            act("You can't find it!", FALSE, ch, nullptr, nullptr, TO_CHAR);
            return;
        }
        if (!holds_liquid(to)) {
            act("You can't pour anything into that.", FALSE, ch, nullptr, nullptr, TO_CHAR);
            return;
        }
    }
    // Without this, pouring a container into itself would fill it to the brim from its own
    // contents in the arithmetic below.
    if (to == from) {
        act("A most unproductive effort.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    // Different liquids never mix. An empty target accepts any kind, whatever value[2] it still
    // holds.
    if (to->obj_flags.value[1] != 0 && to->obj_flags.value[2] != from->obj_flags.value[2]) {
        act("There is already another liquid in it!", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    // Passing this test means there is room for at least one unit, so lack below is greater than
    // zero.
    if (to->obj_flags.value[1] >= to->obj_flags.value[0]) {
        act("There is no room for more.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    if (subcmd == SCMD_POUR) {
        send_to_char(sformat("You pour the %s into the %s.\n\r",
                             liquid_name(from->obj_flags.value[2]), arg2.c_str()),
                     ch);
    } else {
        act("You gently fill $p from $P.", FALSE, ch, to, from, TO_CHAR);
        act("$n gently fills $p from $P.", TRUE, ch, to, from, TO_ROOM);
    }
    // This must come before the amount changes, since zero is how an empty target is known.
    // Topping up a container that already holds the liquid adds no second keyword. The kind is
    // also read before from can be emptied, which would reset it.
    if (to->obj_flags.value[1] == 0) name_to_drinkcon(to, from->obj_flags.value[2]);
    to->obj_flags.value[2] = from->obj_flags.value[2];
    // Poison only spreads: a poisoned source marks the target, but a pure one doesn't clear a mark
    // already there.
    if (from->obj_flags.value[3]) to->obj_flags.value[3] = 1;
    int lack = to->obj_flags.value[0] - to->obj_flags.value[1];
    // The target is filled first and corrected afterwards. With room for 10, 4 in the target and 3
    // in the source, lack is 6, the target is set to 10 and the source falls to -3; adding that
    // back leaves 7 in the target, and the source is emptied. No liquid is gained or lost.
    to->obj_flags.value[1] = to->obj_flags.value[0];
    from->obj_flags.value[1] -= lack;
    if (from->obj_flags.value[1] <= 0) {
        to->obj_flags.value[1] += from->obj_flags.value[1];
        empty_liquid(from);
    }
}

// ---------------------------------------------------------------------------
// Dropping, junking, donating, giving and assembling

int FIND_QUEST(const obj_data *obj) {
    // Answers 1 if the object or anything inside it, at any depth, has the quest flag, so a quest
    // item can't be donated by hiding it in a bag. A null object gives 0.
    if (!obj) return 0;
    if (IS_SET(obj->obj_flags.extra_flags, ITEM_QUEST)) return 1;
    for (const obj_data *o = obj->contains; o; o = o->next_content)
        if (FIND_QUEST(o)) return 1;
    return 0;
}

int perform_drop(char_data *ch, obj_data *obj, int mode, const char *sname, int RDR) {
    // mode decides what happens to the object, while sname is only the verb shown. They can
    // differ: a donation that do_drop has turned into junk arrives with mode SCMD_JUNK and the
    // word "donate". RDR is used for donations alone.
    if (mode != SCMD_DROP && mode != SCMD_JUNK && mode != SCMD_DONATE) {
        log("SYSERR: Incorrect argument passed to perform_drop");
        return 0;
    }
    std::string name = objs(obj, ch);
    if (IS_SET(obj->obj_flags.extra_flags, ITEM_NODROP) && GET_LEVEL(ch) <= LVL_MAX_MORTAL) {
        send_to_char(sformat("You can't %s %s, it must be CURSED!\n\r", sname, name.c_str()), ch);
        return 0;
    }
    if (mode == SCMD_DONATE &&
        (IS_SET(obj->obj_flags.extra_flags, ITEM_NODONATE) || FIND_QUEST(obj))) {
        send_to_char(sformat("You can't donate %s.\n\r", name.c_str()), ch);
        return 0;
    }
    const char *puff = mode == SCMD_DROP ? "" : "  It vanishes in a puff of smoke!";
    send_to_char(sformat("You %s %s.%s\n\r", sname, name.c_str(), puff), ch);
    // Sent while ch still holds the object, before it is detached and perhaps destroyed.
    act(sformat("$n %ss $p.%s", sname, puff).c_str(), TRUE, ch, obj, nullptr, TO_ROOM);
    obj_from_char(obj);

    bool logs = is_immortal_player(ch) && obj_vnum(obj) != 0;
    std::string line;
    switch (mode) {
    case SCMD_JUNK: {
        // One sixteenth of the cost, kept between 1 and 200: a cost of 800 gives 50, a cost of 10
        // gives 1 and a cost of 5000 gives 200. This is the only path with a nonzero result, so
        // do_drop can add up the results of any mode.
        int value = MAX(1, MIN(200, obj->obj_flags.cost / 16));
        if (logs)
            ilog(sformat("[D_ITEM] %s just junked [%d] %s.", GET_NAME(ch), obj_vnum(obj),
                         obj->short_description.c_str()));
        // The log line above reads the object's number and name, so it has to be written before
        // this.
        extract_obj(obj);
        return value;
    }
    case SCMD_DROP:
        obj_to_room(obj, ch->in_room);
        if (logs)
            ilog(sformat("[DROP_ITEM] %s just dropped [%d] %s.", GET_NAME(ch), obj_vnum(obj),
                         obj->short_description.c_str()));
        return 0;
    default:
        obj_to_room(obj, RDR);
        if (logs)
            ilog(sformat("[DONATE_ITEM] %s just donated [%d] %s.", GET_NAME(ch), obj_vnum(obj),
                         obj->short_description.c_str()));
        if (rules().donation_log)
            mudlog(sformat("[DEBUG] %s donates %s.", GET_NAME(ch), obj->short_description.c_str()),
                   NRM, LVL_DEMIGOD, 1);
        send_to_room("Something suddenly appears in a puff a smoke!\n\r", RDR);
        return 0;
    }
}

void do_drop(char_data *ch, const char *argument, int, int subcmd) {
    // The verb follows the command typed, not the outcome, so a player whose donation is turned
    // into junk sees the same text as for any other donation.
    const char *sname = subcmd == SCMD_JUNK ? "junk" : subcmd == SCMD_DONATE ? "donate" : "drop";
    int mode = subcmd;
    int RDR = 0;
    if (subcmd == SCMD_DONATE) {
        // One roll covers the whole command: 0 turns the donation into junk, 1 to 8 choose the
        // first donation room and 9 the second. With "all.word" every object therefore meets the
        // same fate.
        int roll = number(0, 9);
        if (roll == 0)
            mode = SCMD_JUNK;
        else
            RDR = real_room(roll <= 8 ? donation_room_1 : donation_room_2);
        // The room is checked before any object is touched, since perform_drop detaches the object
        // and then needs a real room to put it in.
        if (mode == SCMD_DONATE && RDR == NOWHERE) {
            send_to_char("Sorry, you can't donate anything right now.\n\r", ch);
            return;
        }
    }
    std::string arg;
    one_argument(argument, arg);
    if (arg.empty()) {
        send_to_char(sformat("What do you want to %s?\n\r", sname), ch);
        return;
    }
    if (is_number(arg.c_str())) {
        send_to_char("Sorry, you can't do that (yet)...\n\r", ch);
        return;
    }
    long amount = 0;
    int dotmode = find_all_dots(arg);
    // Only drop accepts a bare "all". Junk and donate refuse it, so one short word can't lose a
    // whole inventory.
    if (dotmode == 1) {
        if (subcmd == SCMD_JUNK) {
            send_to_char("Go to the dump if you want to junk EVERYTHING!\n\r", ch);
            return;
        }
        if (subcmd == SCMD_DONATE) {
            send_to_char("Go to the donation room if you want to donate EVERYTHING!\n\r", ch);
            return;
        }
        if (!ch->carrying) {
            send_to_char("You don't seem to be carrying anything.\n\r", ch);
            return;
        }
        for (obj_data *obj : contents_of(ch->carrying))
            if (still_carried(obj, ch) && !ch->extracted)
                amount += perform_drop(ch, obj, mode, sname, RDR);
    } else if (dotmode == 2) {
        if (subcmd == SCMD_DONATE && !rules().donate_all_dot) {
            send_to_char("Donate items individually to avoid accidents!\r\n", ch);
            return;
        }
        if (arg.empty()) {
            send_to_char(sformat("What do you want to %s all of?\n\r", sname), ch);
            return;
        }
        bool found = false;
        for (obj_data *obj : contents_of(ch->carrying)) {
            if (!still_carried(obj, ch) || ch->extracted || !is_visible_obj(ch, obj) ||
                !isname(arg.c_str(), obj->name.c_str()))
                continue;
            found = true;
            amount += perform_drop(ch, obj, mode, sname, RDR);
        }
        if (!found) {
            send_to_char(sformat("You don't seem to have any %ss.\n\r", arg.c_str()), ch);
            return;
        }
    } else {
        obj_data *obj = get_obj_in_list_vis(ch, arg.c_str(), ch->carrying);
        if (!obj) {
            send_to_char(sformat("You don't seem to have %s %s.\n\r", an(arg), arg.c_str()), ch);
            return;
        }
        amount += perform_drop(ch, obj, mode, sname, RDR);
    }
    // The test is on subcmd, not mode, so a donation that was turned into junk adds to amount but
    // earns nothing.
    if (amount && subcmd == SCMD_JUNK) {
        send_to_char("You have been rewarded by the gods!\n\r", ch);
        act("$n has been rewarded by the gods!", TRUE, ch, nullptr, nullptr, TO_ROOM);
        // The reward is a third of the total, rounded down once at the end: junking three objects
        // worth 50 each gives 50, where rounding each one would give 48.
        add_credits(ch, amount / 3);
    }
}

// Hands one carried object to vict, who must be in reach already. The receiver's limits decide,
// not the giver's, and each refusal is told to the giver alone and leaves the object where it was.
void perform_give(char_data *ch, char_data *vict, obj_data *obj) {
    if (IS_SET(obj->obj_flags.extra_flags, ITEM_NODROP) && GET_LEVEL(ch) < LVL_DEMIGOD) {
        act("You can't let go of $p!!  Yeech!", FALSE, ch, obj, nullptr, TO_CHAR);
        return;
    }
    if (vict->specials.carry_items >= can_carry_n(vict)) {
        act("$N seems to have $S hands full.", FALSE, ch, nullptr, vict, TO_CHAR);
        return;
    }
    if (int64_t(vict->specials.carry_weight) + obj->obj_flags.weight > can_carry_w(vict)) {
        act("$E can't carry that much weight.", FALSE, ch, nullptr, vict, TO_CHAR);
        return;
    }
    obj_from_char(obj);
    obj_to_char(obj, vict);
    act("You give $p to $N.", FALSE, ch, obj, vict, TO_CHAR);
    act("$n gives you $p.", FALSE, ch, obj, vict, TO_VICT);
    act("$n gives $p to $N.", TRUE, ch, obj, vict, TO_NOTVICT);
    // Logs gifts from a connected character of at least LVL_IMMORT to anyone up to that same
    // level; objects without a number are left out.
    if (GET_LEVEL(ch) >= LVL_IMMORT && ch->desc && GET_LEVEL(vict) <= LVL_IMMORT &&
        obj_vnum(obj) != 0)
        ilog(sformat("[ITEM] %s just gave [%d] %s to %s\n", GET_NAME(ch), obj_vnum(obj),
                     obj->short_description.c_str(), GET_NAME(vict)));
}

// Splits the argument into the object word, returned through arg, and the receiver's name, then
// finds the receiver in the room. A null result means the reason has already been sent, so callers
// simply return. Giving to oneself counts as a failure.
char_data *give_find_vict(char_data *ch, const char *argument, std::string &arg) {
    std::string name;
    argument_interpreter(argument, arg, name);
    if (arg.empty()) {
        send_to_char("Give what to who?\n\r", ch);
        return nullptr;
    }
    if (name.empty()) {
        send_to_char("To who?\n\r", ch);
        return nullptr;
    }
    char_data *vict = get_char_room_vis(ch, name.c_str());
    if (!vict) {
        send_to_char("No-one by that name here.\n\r", ch);
        return nullptr;
    }
    if (vict == ch) {
        send_to_char("What's the point of that?\n\r", ch);
        return nullptr;
    }
    return vict;
}

void do_give(char_data *ch, const char *argument, int, int) {
    std::string arg;
    const char *rest = one_argument(argument, arg);
    if (arg.empty()) {
        send_to_char("Give what to who?\n\r", ch);
        return;
    }
    if (is_number(arg.c_str())) {
        std::string money_word;
        // The amount is already taken off, so for "100 coins bob" the rest is "coins bob", and the
        // helper reads "coins" as the object word and "bob" as the receiver.
        if (give_find_vict(ch, rest, money_word))
            send_to_char("Sorry, you can't do that (yet)...\n\r", ch);
        return;
    }
    // Parses the whole argument again, so arg is written a second time, now together with the
    // receiver's name.
    char_data *vict = give_find_vict(ch, argument, arg);
    if (!vict) return;
    // The receiver may leave or die while we give (a procedure); stop then.
    victim_seen seen = see_victim(vict);
    // True once the receiver is gone or ch has been destroyed or has left the room. The lambda has
    // to run before every further gift, because vict may no longer be usable after any one of
    // them.
    auto gone = [&]() { return !still_here(seen) || ch->extracted || ch->in_room != seen.room; };
    int dotmode = find_all_dots(arg);
    if (dotmode == 0) {
        obj_data *obj = get_obj_in_list_vis(ch, arg.c_str(), ch->carrying);
        if (!obj)
            send_to_char(sformat("You don't seem to have %s %s.\n\r", an(arg), arg.c_str()), ch);
        else
            perform_give(ch, vict, obj);
        return;
    }
    if (dotmode == 2 && arg.empty()) {
        send_to_char("All of what?\n\r", ch);
        return;
    }
    if (dotmode == 1 && !ch->carrying) {
        send_to_char("You don't seem to be holding anything.\n\r", ch);
        return;
    }
    bool found = false;
    for (obj_data *obj : contents_of(ch->carrying)) {
        if (gone()) break;
        if (!still_carried(obj, ch)) continue;
        if (dotmode == 2 && (!is_visible_obj(ch, obj) || !isname(arg.c_str(), obj->name.c_str())))
            continue;
        found = true;
        perform_give(ch, vict, obj);
    }
    if (!found && dotmode == 2)
        send_to_char(sformat("You don't seem to have any %ss.\n\r", arg.c_str()), ch);
}

// Builds an object from carried pieces. It first finds a match for each piece the prototype lists,
// and only when all are found destroys them and creates the result, so a failed attempt costs
// nothing.
void do_assemble(char_data *ch, const char *argument, int, int) {
    const char *words = skip_spaces(argument ? argument : "");
    int rnum = *words ? find_assembled(words) : -1;
    if (rnum < 0) {
        send_to_char("Assemble what?\n\r", ch);
        return;
    }
    const obj_data &proto = obj_proto[rnum];
    // The count comes from the object's data, so it is held between 0 and MAX_PIECES to keep every
    // index below inside matched.
    int numpieces = MAX(0, MIN(MAX_PIECES, proto.obj_flags.numpieces));
    obj_data *matched[MAX_PIECES] = {};
    int filled = 0;
    for (obj_data *obj = ch->carrying; obj; obj = obj->next_content) {
        int vnum = obj_vnum(obj);
        // An object without a prototype reports number 0 and could match a piece entry of 0, so it
        // is passed over. The walk follows the inventory list only; pieces inside containers don't
        // count.
        if (obj->item_number < 0) continue;
        for (int i = 0; i < numpieces; ++i)
            if (!matched[i] && proto.obj_flags.pieces[i] == vnum) {
                // Each object fills one place and each place takes one object. For pieces 10, 10
                // and 20 the player needs two objects numbered 10, as the break keeps a single one
                // from filling both.
                matched[i] = obj;
                ++filled;
                break;
            }
    }
    // Nothing is made from nothing: at least one listed piece must be there.
    if (filled == 0 || filled < numpieces) {
        send_to_char("You can't quite assemble that\n\r", ch);
        return;
    }
    // Every entry below numpieces is set by now, and no object appears twice, so each piece is
    // destroyed exactly once.
    for (int i = 0; i < numpieces; ++i)
        extract_obj(matched[i]);
    obj_data *obj = read_object(rnum, REAL);
    if (!obj) return;
    obj_to_char(obj, ch);
    const char *fmt;
    // The kind of result only chooses the wording. Every format must hold exactly one %s, for the
    // object's short description.
    switch (obj->obj_flags.type_flag) {
    case ITEM_SCROLL:
    case ITEM_WAND:
    case ITEM_STAFF:
        fmt = "After a quick hop over to Camelot and some consulting with Merlin, together you "
              "manage to make %s.\n\r";
        break;
    case ITEM_WEAPON:
        fmt = "You visit the local weaponsmith and he forges you a %s.\n\r";
        break;
    case ITEM_ARMOR:
        fmt = "You take the pieces to the best armorer you know and he makes %s for you.\n\r";
        break;
    case ITEM_POTION:
        fmt = "After several hours you manage to brew the ingredients into %s.\n\r";
        break;
    case ITEM_WORN:
        fmt = "You visit a tailor's shop and after some alterations you have %s.\n\r";
        break;
    default:
        fmt = "The pieces fit together perfectly! You have assembled %s.\n\r";
        break;
    }
    send_to_char(sformat(fmt, obj->short_description.c_str()), ch);
}
