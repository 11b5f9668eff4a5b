// The look family on a small hand-built world: rooms lit and dark, exits and
// doors, a mobile, players with connections whose output queues are read back.
#include <gtest/gtest.h>

#include <vector>

#include "commands/act.info.h"
#include "magic/spells.h"
#include "world_fixture.h"

namespace {

// Checks what a player reads when looking at rooms, directions, characters, objects and
// containers, and when reading, examining or listing exits. Each test builds its scene in five
// rooms, runs a command on a viewer and compares the text taken from that viewer's output queue.
// Queues are emptied before the command under test, so that placing things cannot leak into the
// result. These names are indexes into world, and SetUp fills the rooms in the same order, so a
// new room has to be added in both places.
enum { SQUARE, CELLAR, HALL, PIT, ALLEY };

// The helpers give characters and objects plain defaults, such as full health, a standing position
// and a room line, and each test then changes just the fields it is about.
class Look : public vrell_test::WorldTest {
  protected:
    void SetUp() override {
        set_random_seed(11);
        // Rooms are numbered from 3000, so SQUARE is 3000 and ALLEY is 3004; the numbers show up
        // in the expected texts for room flags and immortal exits.
        vrell_test::make_rooms(5, 3000);
        const char *names[] = {"The Square", "A Cellar", "North Hall", "The Pit", "Dim Alley"};
        for (int i = 0; i < 5; ++i) {
            world[i].name = names[i];
            world[i].description = std::string("Room ") + names[i] + ".\n\r";
        }
        // SQUARE and HALL stay lit. PIT is both dark and a death room, which lets the exit list
        // tell it apart from the merely dark ALLEY.
        world[CELLAR].room_flags = ROOM_DARK;
        world[PIT].room_flags = ROOM_DARK | ROOM_DEATH;
        world[ALLEY].room_flags = ROOM_DARK;
    }

    // A player with a connection, so that it receives output.
    char_data *player(const char *name, int level, int room = SQUARE) {
        // The qualifier is needed because this method hides the inherited one of the same name;
        // without it the call would recurse without end.
        char_data *ch = WorldTest::player(name, level, room);
        ch->player.title = "the Tester";
        return ch;
    }
    char_data *mobile(const char *keywords, const char *short_descr, int room = SQUARE) {
        char_data *ch = new_mobile(keywords, short_descr);
        // A mobile whose position equals its default is shown by its own long description, and in
        // any other position by a line built from its short one. Tests that set long_descr rely on
        // this.
        ch->specials.default_pos = POS_STANDING;
        ch->points.hit = ch->points.max_hit = 100;
        return place(ch, room);
    }
    // The object is returned unplaced: the caller puts it in a room, an inventory, a container or
    // a worn position.
    obj_data *object(const char *name, int type = ITEM_OTHER) {
        obj_data *o = new_object(name, type);
        o->description = std::string("A ") + name + " lies here.";
        return o;
    }
    std::string look(char_data *ch, const char *arg, int cmd = 19) {
        // Discards earlier output, so the returned text comes from this one command.
        out(ch);
        do_look(ch, arg, cmd, 0);
        return out(ch);
    }
};

TEST_F(Look, LitRoomShowsNameDescriptionObjectsAndOthers) {
    char_data *me = player("Viewer", 10);
    obj_data *gem = object("gem");
    // ITEM_MAGIC leaves no mark in the first look; its aura appears once the viewer has detect
    // magic.
    gem->obj_flags.extra_flags = ITEM_GLOW | ITEM_HUM | ITEM_MAGIC;
    obj_to_room(gem, SQUARE);
    obj_data *dust = object("dust");
    dust->description.clear(); // no room line: only its markers show
    dust->obj_flags.extra_flags = ITEM_INVISIBLE;
    // Without this the dust would not be listed, and its marker could not be seen.
    SET_AFFECT(me, AFF_DETECT_INVISIBLE);
    obj_to_room(dust, SQUARE);
    char_data *guard = mobile("guard", "a city guard");
    guard->player.long_descr = "A guard stands here.\n\r";
    char_data *bob = player("Bob", 5);
    bob->specials.position = POS_RESTING;

    // Objects come before people, and within each group the latest arrival comes first: dust
    // before gem, Bob before the guard. The viewer is not listed.
    EXPECT_EQ(look(me, ""), "The Square\n\rRoom The Square.\n\r"
                            "(invisible)\n\r"
                            "A gem lies here.(glowing)(humming)\n\r"
                            "Bob the Tester is resting here.\n\r"
                            "A guard stands here.\n\r");

    // Detect magic adds the aura; a sitting guard is shown by the built line.
    affected_type af;
    af.type = SPELL_DETECT_MAGIC;
    af.duration = 5;
    affect_to_char(me, &af);
    // The default position is still standing, so sitting switches the guard from the long
    // description to the built line.
    guard->specials.position = POS_SITTING;
    // A player without a connection is marked as linkless.
    bob->desc = nullptr;
    std::string s = look(me, "");
    EXPECT_NE(s.find("A gem lies here.(magic aura)(glowing)(humming)\n\r"), std::string::npos) << s;
    EXPECT_NE(s.find("Bob the Tester (linkless) is resting here.\n\r"), std::string::npos) << s;
    EXPECT_NE(s.find("A city guard is sitting here.\n\r"), std::string::npos) << s;
}

TEST_F(Look, BriefRoomFlagsAndColour) {
    char_data *me = player("Viewer", 10);
    world[SQUARE].room_flags = ROOM_INDOORS | ROOM_PEACEFUL;
    me->specials2.pref = PRF_BRIEF;
    EXPECT_EQ(look(me, ""), "The Square\n\r");
    EXPECT_EQ(look(me, "", 0), "The Square\n\r"); // arrival on foot
    // CMD_LOOK_FULL overrides brief mode, which otherwise shortens even a typed look to the room
    // name.
    EXPECT_EQ(look(me, "", CMD_LOOK_FULL), "The Square\n\rRoom The Square.\n\r");

    me->specials2.pref = PRF_ROOMFLAGS | PRF_COLOR_1 | PRF_COLOR_2;
    // The name is cyan, objects are green and people yellow. The room holds neither objects nor
    // other people, so the last two colour codes follow each other directly before the reset.
    EXPECT_EQ(look(me, ""), "\033[36mThe Square (#3000) [ INDOORS PEACEFUL ]\033[0m\n\r"
                            "Room The Square.\n\r\033[32m\033[33m\033[0m");
    // The assignment also drops PRF_ROOMFLAGS, so the number and the flag list disappear along
    // with the colours.
    me->specials2.pref = PRF_COLOR_1; // colour level 1 adds nothing
    EXPECT_EQ(look(me, ""), "The Square\n\rRoom The Square.\n\r");
}

// The viewer's own state is checked before the argument is interpreted, so a direction or a target
// makes no difference to the refusal.
TEST_F(Look, RefusalsBeforeAnythingElse) {
    char_data *me = player("Viewer", 10);
    me->specials.position = POS_STUNNED;
    EXPECT_EQ(look(me, ""), "You can't see anything but stars!\n\r");
    me->specials.position = POS_SLEEPING;
    EXPECT_EQ(look(me, "north"), "You can't see anything, you're sleeping!\n\r");
    // Standing again is needed here, or the sleeping refusal could answer in place of the
    // blindness one.
    me->specials.position = POS_STANDING;
    SET_AFFECT(me, AFF_BLIND);
    EXPECT_EQ(look(me, "at me"), "You can't see a damned thing, you're blinded!\n\r");
    // A mobile has no connection and gets nothing (and does not crash).
    char_data *m = mobile("rat", "a rat");
    do_look(m, "", 19, 0);
}

TEST_F(Look, DarkRoomShowsOnlyGlowingEyesWhateverTheArgument) {
    char_data *me = player("Viewer", 10, CELLAR);
    char_data *cat = mobile("cat", "a black cat", CELLAR);
    // Infravision is what gives the cat its glowing eyes. The rat lacks it and stays unnoticed.
    SET_AFFECT(cat, AFF_INFRARED);
    mobile("rat", "a rat", CELLAR);
    obj_to_room(object("box", ITEM_CONTAINER), CELLAR);
    // The exit and the box give "north" and "in box" something real to find, which proves that
    // darkness stops the command first.
    exit(CELLAR, NORTH, SQUARE);
    const std::string dark = "It is pitch black...\n\r"
                             "You see a pair of glowing red eyes looking your way.\n\r";
    for (const char *arg : {"", "north", "in box", "at cat", "box"})
        EXPECT_EQ(look(me, arg), dark) << arg;

    // Holy light or infravision see the room.
    me->specials2.pref2 = PRF2_HOLYLIGHT;
    // Twelve characters cover the name (8), the line end (2) and the first two letters of the
    // description, enough to show that the room itself is printed.
    EXPECT_EQ(look(me, "").substr(0, 12), "A Cellar\n\rRo");
    // Holy light is taken away so that the next look depends on infravision alone.
    me->specials2.pref2 = 0;
    SET_AFFECT(me, AFF_INFRARED);
    EXPECT_EQ(look(me, "").substr(0, 12), "A Cellar\n\rRo");
}

TEST_F(Look, Directions) {
    char_data *me = player("Viewer", 10);
    // No exit exists yet in this direction. That wording differs from "You see nothing special.",
    // which means an exit without a description.
    EXPECT_EQ(look(me, "north"), "Nothing special there...\n\r");

    room_direction_data &s = exit(SQUARE, SOUTH, HALL);
    s.general_description = "A gate to the south.\n\r";
    s.keyword = "gate iron";
    // A closed door that is not secret reports its state after the description, under the first of
    // its keywords.
    s.exit_info = EX_ISDOOR | EX_CLOSED;
    room_direction_data &sw = exit(SQUARE, SOUTHWEST, HALL);
    sw.keyword = "panel";
    sw.exit_info = EX_ISDOOR | EX_CLOSED | EX_SECRET;
    room_direction_data &ne = exit(SQUARE, NORTHEAST, HALL);
    ne.keyword = "door";
    ne.exit_info = EX_ISDOOR;
    // An exit without a door has no state to report.
    exit(SQUARE, UP, HALL);

    // Directions are matched by abbreviation and in either case. The closed secret door answers
    // like an exit with no door, so a look does not give it away, while the ordinary open door is
    // named and described as open.
    struct Case {
        const char *arg, *want;
    } cases[] = {
        {"s", "A gate to the south.\n\rThe gate is closed.\n\r"},
        {"SOUTH", "A gate to the south.\n\rThe gate is closed.\n\r"},
        {"sw", "You see nothing special.\n\r"}, // a closed secret door says nothing
        {"ne", "You see nothing special.\n\rThe door is open.\n\r"},
        {"u", "You see nothing special.\n\r"},
        {"nw", "Nothing special there...\n\r"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(look(me, c.arg), c.want) << c.arg;
}

TEST_F(Look, AtCharacter) {
    char_data *me = player("Viewer", 25);
    char_data *other = player("Other", 10);
    char_data *guard = mobile("guard", "a city guard");
    guard->player.description = "A stern guard.\n\r";
    // Sixty of 100 hit points is 60 percent, which falls in the band of quite a few wounds.
    guard->points.hit = 60;
    obj_data *helm = object("helm");
    helm->obj_flags.extra_flags = ITEM_GLOW;
    equip_char(guard, helm, WEAR_HEAD);
    obj_data *ring = object("ring");
    ring->obj_flags.extra_flags = ITEM_INVISIBLE; // left out without a trace
    equip_char(guard, ring, WEAR_FINGER_R);
    obj_to_char(object("coin"), guard);
    // Empties the bystander's queue, so the next read holds just the notice that the look sends.
    out(other);

    // The order is description, condition, worn items, then inventory. The invisible ring is
    // missing because the viewer cannot detect it, and no line hints at it.
    EXPECT_EQ(look(me, "at guard"), "A stern guard.\n\r"
                                    "A city guard has quite a few wounds.\n\r"
                                    "\n\ra city guard is using:\n\r"
                                    "<worn on head>       a helm(glowing)\n\r"
                                    "\n\rYou attempt to peek at the inventory:\n\r"
                                    "a coin\n\r");
    EXPECT_EQ(out(other), "Viewer looks at a city guard.\n\r");

    // The word alone looks at it too; the player looked at is told.
    other->player.description = "Just Other.\n\r";
    // Ten of ten is 100 percent, so a small total still counts as excellent condition.
    other->points.hit = other->points.max_hit = 10;
    std::string s = look(me, "other");
    EXPECT_EQ(s, "Just Other.\n\rOther is in excellent condition.\n\r"
                 "\n\rYou attempt to peek at the inventory:\n\rYou can't see anything.\n\r");
    EXPECT_EQ(out(other), "Viewer looks at you.\n\r");

    // Oneself: no description and no heading (act lines to oneself are not delivered).
    EXPECT_EQ(look(me, "at viewer"), "Viewer is bleeding awfully from big wounds.\n\r"
                                     "\n\rYou attempt to peek at the inventory:\n\r"
                                     "You can't see anything.\n\r");
    // Looking at oneself sends no notice to others in the room.
    EXPECT_EQ(out(other), "");
}

TEST_F(Look, RoomLinesOfCharacters) {
    char_data *me = player("Viewer", 10);
    char_data *brute = mobile("brute", "a brute");
    char_data *victim = mobile("victim", "a victim");
    // A fighting position with no opponent set is a case of its own and must not follow the null
    // pointer.
    brute->specials.position = POS_FIGHTING;
    // Empties the viewer's queue first, so each call returns the line for one character in its
    // present state.
    auto line = [&](char_data *i) {
        out(me);
        show_char_to_char(i, me, 0);
        return out(me);
    };
    EXPECT_EQ(line(brute), "A brute is here struggling with thin air.\n\r");
    brute->specials.fighting = me;
    EXPECT_EQ(line(brute), "A brute is here, fighting YOU!\n\r");
    brute->specials.fighting = victim;
    EXPECT_EQ(line(brute), "A brute is here, fighting a victim.\n\r");
    SET_AFFECT(victim, AFF_INVISIBLE); // the unseen opponent stays unnamed
    EXPECT_EQ(line(brute), "A brute is here, fighting someone.\n\r");
    // The victim must leave its old room list before joining another. It is still invisible, yet
    // the text says it has left, so the different room decides the wording.
    char_from_room(victim);
    char_to_room(victim, HALL);
    EXPECT_EQ(line(brute), "A brute is here, fighting someone who has already left.\n\r");

    brute->specials.fighting = nullptr;
    // Back in its default position, the brute is shown by its long description again.
    brute->specials.position = POS_STANDING;
    brute->player.long_descr = "A brute looms.\n\r";
    // An alignment of -500 counts as evil, which the viewer's detection turns into the red aura.
    brute->specials2.alignment = -500;
    SET_AFFECT(me, AFF_DETECT_EVIL);
    SET_AFFECT(brute, AFF_INVISIBLE);
    // Given this late because the unseen opponent above needs a viewer who cannot detect the
    // invisible. With it, the brute is listed and marked with an asterisk.
    SET_AFFECT(me, AFF_DETECT_INVISIBLE);
    SET_AFFECT(brute, AFF_SANCTUARY);
    SET_AFFECT(brute, AFF_FIRESHIELD);
    SET_AFFECT(brute, AFF_HAVEN);
    affected_type rose;
    // The red dust comes from a timed affect found by its type, not from a flag set with
    // SET_AFFECT as the others are.
    rose.type = SKILL_RITUAL_OF_THE_BITTER_ROSE;
    rose.duration = 3;
    affect_to_char(brute, &rose);
    // The order of the extra lines is fixed: haven comes before the flames although its flag was
    // set after theirs.
    EXPECT_EQ(line(brute), "* (Red Aura)A brute looms.\n\r"
                           "...a brute glows with a bright light!\n\r"
                           "...a brute is tucked away within a magical haven!\n\r"
                           "...a brute is surrounded by burning flames!\n\r"
                           "...a brute is surrounded by a cloud of poisonous red dust!\n\r");
}

TEST_F(Look, HiddenCharactersInTheRoomList) {
    char_data *me = player("Viewer", 10);
    char_data *thief = mobile("thief", "a thief");
    thief->player.long_descr = "A thief lurks.\n\r";
    SET_AFFECT(thief, AFF_HIDE);
    // Starts at the head of the room's list, where the latest arrival stands.
    auto people = [&](char_data *viewer) {
        out(viewer);
        list_char_to_char(world[SQUARE].people, viewer, 0);
        return out(viewer);
    };
    EXPECT_EQ(people(me), "");
    SET_AFFECT(me, AFF_SENSE_LIFE);
    // Sensing life tells a level 10 viewer that someone is there but not who.
    EXPECT_EQ(people(me), "You sense a hidden life form in the room.\n\r");
    char_data *imm = player("Imm", 32);
    // Level 32 alone does not reveal the thief. Together with sense life it does, as the last
    // check shows, with a hidden marker ahead of the full line.
    EXPECT_EQ(people(imm), "Viewer the Tester is standing here.\n\r");
    SET_AFFECT(imm, AFF_SENSE_LIFE);
    EXPECT_EQ(people(imm), " (hidden)A thief lurks.\n\rViewer the Tester is standing here.\n\r");
}

TEST_F(Look, ExtraDescriptionsAndObjects) {
    char_data *me = player("Viewer", 10);
    // Either word of the keyword list finds the text.
    world[SQUARE].ex_description.push_back({"fountain statue", "A marble statue.\n\r"});
    obj_data *sword = object("sword blade");
    sword->ex_description.push_back({"runes", "Runes of power.\n\r"});
    sword->obj_flags.extra_flags = ITEM_HUM;
    // Objects use damage as their condition: 45 reads as having been through a lot, 0 as
    // worthless, and -1 prints no condition line.
    sword->damage = 45;
    obj_to_char(sword, me);
    obj_data *rock = object("rock");
    rock->damage = -1;
    obj_to_room(rock, SQUARE);
    obj_data *flask = object("flask", ITEM_DRINKCON);
    flask->damage = 0;
    obj_to_room(flask, SQUARE);

    // A word is looked up among extra descriptions as well as object names. Finding "runes" prints
    // that text alone, although it belongs to the sword, with no marker or condition line. Naming
    // the object itself adds both.
    struct Case {
        const char *arg, *want;
    } cases[] = {
        {"at statue", "A marble statue.\n\r"},
        {"at runes", "Runes of power.\n\r"}, // not an object: nothing else
        {"at sword",
         "You see nothing special..(humming)\n\rIt looks like it's been through a lot.\n\r"},
        {"rock", "You see nothing special..\n\r"}, // condition -1: no line
        {"at flask", "It looks like a drink container.\n\r"
                     "It looks so damaged it's completely worthless.\n\r"},
        {"at unicorn", "You do not see that here.\n\r"},
        {"at", "Look at what?\n\r"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(look(me, c.arg), c.want) << c.arg;

    // An object named by its own extra description shows it, then its markers only.
    sword->ex_description.push_back({"sword", "A fine blade.\n\r"});
    // The extra description replaces the "nothing special" line, while the marker and the
    // condition still follow.
    EXPECT_EQ(look(me, "at sword"),
              "A fine blade.\n\r(humming)\n\rIt looks like it's been through a lot.\n\r");
    // Invisible objects do not lend their extra descriptions.
    sword->obj_flags.extra_flags = ITEM_INVISIBLE;
    // The viewer cannot detect the invisible, so the sword's texts cannot be reached by their
    // keywords either.
    EXPECT_EQ(look(me, "at runes"), "You do not see that here.\n\r");
}

TEST_F(Look, NotesAndRead) {
    char_data *me = player("Viewer", 10);
    obj_data *note = object("note", ITEM_NOTE);
    // The glow must not show when a note is read: neither reply below has a marker.
    note->obj_flags.extra_flags = ITEM_GLOW;
    obj_to_char(note, me);
    auto read = [&](const char *arg) {
        out(me);
        do_read(me, arg, 67, 0);
        return out(me);
    };
    EXPECT_EQ(read("note"), "It's blank.\n\rIt's in perfect condition.\n\r");
    // The text of a note is kept in action_description; when that is empty the note counts as
    // blank.
    note->action_description = "Meet me at noon.\n\r";
    EXPECT_EQ(read("note"), "There is something written upon it:\n\r\n\rMeet me at noon.\n\r"
                            "It's in perfect condition.\n\r");
    // Reading nothing is answered with the wording of look, not with one of its own.
    EXPECT_EQ(read(""), "Look at what?\n\r");
}

// The sample world's note: its extra description has a keyword of its own, so
// reading or looking at the note shows what is written on it.
TEST_F(Look, SampleNoteShowsItsOwnText) {
    FILE *fl = fopen(VRELL_SAMPLE "/world/obj/10.obj", "r");
    // Stops the test here, since loading from a null file handle would crash it.
    ASSERT_NE(fl, nullptr);
    load_objects(fl, "10.obj");
    fclose(fl);
    char_data *me = player("Viewer", 10);
    // VIRTUAL means 1008 is the number used in the object file and not an index into the loaded
    // table, so the file has to be loaded first.
    obj_data *note = read_object(1008, VIRTUAL);
    ASSERT_NE(note, nullptr);
    obj_to_char(note, me);
    const std::string written = "There is something written upon it:\n\r\n\rThe cellar door "
                                "sticks in wet weather.  Use the brass key and push hard.\n\r";
    // Compares just the start of the reply, since other lines such as the condition follow the
    // written text.
    EXPECT_EQ(look(me, "at note").rfind(written, 0), 0u);
    out(me);
    do_read(me, "note", 67, 0);
    EXPECT_EQ(out(me).rfind(written, 0), 0u);
    EXPECT_EQ(look(me, "at ink").rfind("The paper is damp and the ink has run a little.", 0), 0u);
}

TEST_F(Look, InContainers) {
    char_data *me = player("Viewer", 10);
    obj_data *bag = object("bag sack", ITEM_CONTAINER);
    obj_to_char(bag, me);
    obj_to_obj(object("apple"), bag);
    obj_data *chest = object("chest", ITEM_CONTAINER);
    obj_to_room(chest, SQUARE);
    obj_data *box = object("box", ITEM_CONTAINER);
    // The value 4 in this slot marks the container as closed, so its contents are not listed.
    box->obj_flags.value[1] = 4;
    obj_to_room(box, SQUARE);
    obj_data *belt = object("belt", ITEM_CONTAINER);
    equip_char(me, belt, WEAR_WAIST);
    obj_data *skin = object("skin", ITEM_DRINKCON);
    skin->obj_flags.value[0] = 10;
    obj_to_char(skin, me);
    obj_to_char(object("stone"), me);

    // The word in brackets tells where the container was found: carried, lying here or worn. The
    // heading uses its first keyword even when it was asked for by another, as with "i sack".
    struct Case {
        const char *arg, *want;
    } cases[] = {
        {"in bag", "bag (carried) : \n\ra apple\n\r"},
        {"i sack", "bag (carried) : \n\ra apple\n\r"},
        {"in chest", "chest (here) : \n\r Nothing.\n\r"},
        {"in belt", "belt (used) : \n\r Nothing.\n\r"},
        {"in box", "It is closed.\n\r"},
        {"in stone", "That is not a container.\n\r"},
        {"in ghost", "You do not see that item here.\n\r"},
        {"in", "Look in what?!\n\r"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(look(me, c.arg), c.want) << c.arg;

    // Fullness is the amount measured against the capacity: 5 of 10 is about half, 1 and 3 of 10
    // are less, 7 of 10 is more, and 10 of 10 is full. An amount of 0 is empty, and then no colour
    // is mentioned.
    struct Drink {
        int capacity, amount, liquid;
        const char *want;
    } drinks_cases[] = {
        {10, 0, LIQ_WATER, "It is empty.\n\r"},
        {10, 5, LIQ_BEER, "It's about half full of a brown liquid.\n\r"},
        {10, 1, LIQ_MILK, "It's less than half full of a white liquid.\n\r"},
        {10, 7, LIQ_BLOOD, "It's more than half full of a red liquid.\n\r"},
        {10, 10, LIQ_SLIME, "It's full of a light green liquid.\n\r"},
        // Out-of-range values read safely: overfull or no capacity as full, an unknown liquid
        // clear.
        {10, 15, LIQ_CLEARWATER, "It's full of a crystal clear liquid.\n\r"},
        {0, 3, 99, "It's full of a clear liquid.\n\r"},
        {10, 3, -2, "It's less than half full of a clear liquid.\n\r"},
    };
    // The same skin is refilled for each row; its three values are capacity, amount and liquid, in
    // that order.
    for (const Drink &d : drinks_cases) {
        skin->obj_flags.value[0] = d.capacity;
        skin->obj_flags.value[1] = d.amount;
        skin->obj_flags.value[2] = d.liquid;
        EXPECT_EQ(look(me, "in skin"), d.want) << d.capacity << "/" << d.amount;
    }
}

TEST_F(Look, Examine) {
    char_data *me = player("Viewer", 10);
    obj_data *bag = object("bag", ITEM_CONTAINER);
    obj_to_char(bag, me);
    obj_to_char(object("stone"), me);
    auto examine = [&](const char *arg) {
        out(me);
        do_examine(me, arg, 170, 0);
        return out(me);
    };
    // Examining runs a look first, so an empty argument is refused twice, once by each command.
    EXPECT_EQ(examine(""), "Look at what?\n\rExamine what?\n\r");
    EXPECT_EQ(examine("bag"),
              "You see nothing special..\n\rIt's in perfect condition.\n\r"
              "When you look inside, you see:\n\rbag (carried) : \n\r Nothing.\n\r");
    // The part about looking inside is left out for an object that is not a container.
    EXPECT_EQ(examine("stone"), "You see nothing special..\n\rIt's in perfect condition.\n\r");
}

TEST_F(Look, Exits) {
    char_data *me = player("Viewer", 10);
    auto exits = [&](char_data *ch) {
        out(ch);
        do_exits(ch, "", 12, 0);
        return out(ch);
    };
    EXPECT_EQ(exits(me), "Obvious exits:\n\r None.\n\r");

    exit(SQUARE, NORTH, HALL);
    exit(SQUARE, EAST, ALLEY);
    exit(SQUARE, DOWN, PIT);
    // A closed door is left out of the list whether or not it is secret.
    exit(SQUARE, SOUTH, HALL).exit_info = EX_ISDOOR | EX_CLOSED;
    exit(SQUARE, WEST, HALL).exit_info = EX_ISDOOR | EX_SECRET; // open: listed
    // An exit that leads nowhere is left out as well.
    exit(SQUARE, UP, NOWHERE);
    exit(SQUARE, NORTHWEST, HALL);
    // The order is by direction and not by creation: the four main ones, then up and down, then
    // diagonals. The pit is named although it is dark, while the dark alley is not.
    EXPECT_EQ(exits(me), "Obvious exits:\n\r"
                         "North - North Hall\n\r"
                         "East  - Too dark to tell\n\r"
                         "West  - North Hall\n\r"
                         "Down  - The Pit\n\r"
                         "Northwest - North Hall\n\r");
    me->specials2.pref2 = PRF2_HOLYLIGHT;
    EXPECT_NE(exits(me).find("East  - Dim Alley\n\r"), std::string::npos);

    char_data *imm = player("Imm", 31);
    // Level 31 sees room numbers, padded to five columns, and the names of dark rooms without
    // needing holy light. HALL is index 2 and so 3002.
    EXPECT_EQ(exits(imm), "Obvious exits:\n\r"
                          "North - [3002 ] North Hall\n\r"
                          "East  - [3004 ] Dim Alley\n\r"
                          "West  - [3002 ] North Hall\n\r"
                          "Down  - [3003 ] The Pit\n\r"
                          "Northwest - [3002 ] North Hall\n\r");
}

TEST_F(Look, ConditionTexts) {
    char_data *me = player("Viewer", 10);
    char_data *m = mobile("orc", "an orc");
    // The bands go by percent of the maximum: 90 and 89 fall on either side of one boundary, 50
    // and 49 of another. More than the maximum still reads as excellent. A maximum of 0 cannot be
    // divided by and gets the lowest text.
    struct Case {
        int hit, max;
        const char *want;
    } cases[] = {
        {120, 100, "An orc is in excellent condition.\n\r"},
        {90, 100, "An orc has a few scratches.\n\r"},
        {89, 100, "An orc has some small wounds and bruises.\n\r"},
        {50, 100, "An orc has quite a few wounds.\n\r"},
        {49, 100, "An orc has some big nasty wounds and scratches.\n\r"},
        {15, 100, "An orc looks pretty hurt.\n\r"},
        {0, 100, "An orc is in awful condition.\n\r"},
        {-20, 100, "An orc is bleeding awfully from big wounds.\n\r"},
        {10, 0, "An orc is bleeding awfully from big wounds.\n\r"},
    };
    for (const Case &c : cases) {
        m->points.hit = sh_int(c.hit);
        m->points.max_hit = sh_int(c.max);
        out(me);
        diag_char_to_char(m, me);
        EXPECT_EQ(out(me), c.want) << c.hit << "/" << c.max;
    }
    // The last row's 10 of 0 is still set, so the text stays the same and just the name is
    // replaced.
    SET_AFFECT(m, AFF_INVISIBLE);
    out(me);
    diag_char_to_char(m, me);
    EXPECT_EQ(out(me), "Someone is bleeding awfully from big wounds.\n\r");

    obj_data *o = object("shield");
    // For objects the condition value is used directly. The pairs 9 and 10, 29 and 30, and 79 and
    // 80 each straddle a boundary, and -1 prints nothing.
    struct ObjCase {
        int damage;
        const char *want;
    } obj_cases[] = {
        {-1, ""},
        {0, "It looks so damaged it's completely worthless.\n\r"},
        {9, "It looks almost completely damaged.\n\r"},
        {10, "It looks pretty battered, better get it repaired soon.\n\r"},
        {29, "I wouldn't trust it to last much longer.\n\r"},
        {30, "It looks like something you'd find in a junk pile.\n\r"},
        {55, "It looks like it's getting old.\n\r"},
        {60, "It'll last a bit longer.\n\r"},
        {79, "If you polished it, it'd almost look new.\n\r"},
        {80, "It has a few minor scratches.\n\r"},
        {90, "It's in perfect condition.\n\r"},
    };
    for (const ObjCase &c : obj_cases) {
        o->damage = sh_int(c.damage);
        ShowObjCondition(o, me);
        EXPECT_EQ(out(me), c.want) << c.damage;
    }
}

// These helpers work on plain strings and lists, so no world is set up.
TEST(LookWords, ArgumentSplitAndExtraDescriptions) {
    std::string a, b;
    // Leading and repeated spaces are skipped, the first two words are put in lower case, and the
    // rest of the line is dropped.
    argument_split_2("   LOOK   At  the sword", a, b);
    EXPECT_EQ(a, "look");
    EXPECT_EQ(b, "at");
    argument_split_2("one", a, b);
    EXPECT_EQ(a, "one");
    // The word left from the call before must be cleared when there is no second one.
    EXPECT_EQ(b, "");
    argument_split_2("", a, b);
    EXPECT_EQ(a, "");

    std::vector<extra_descr_data> list = {{"plate sign", "first"}, {"sign", "second"}};
    // Both entries contain the word, and the earlier one wins.
    EXPECT_STREQ(find_ex_description("sign", list), "first");
    EXPECT_STREQ(find_ex_description("SIGN", list), "first");
    // Keywords must match in full: an abbreviation finds nothing and gives a null pointer.
    EXPECT_EQ(find_ex_description("sig", list), nullptr);
}

} // namespace
