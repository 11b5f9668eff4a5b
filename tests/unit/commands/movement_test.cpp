// Walking, hostile terrain, recall, doors, locks, keys and action exits, on a
// small world built by hand in the global tables.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "commands/act.movement.h"
#include "combat/fight.h"
#include "core/interpreter.h"
#include "magic/spells.h"
#include "build_scope.h"
#include "world_fixture.h"

namespace {

// do_move takes these command numbers, while link, door and do_simple_move take the direction
// constants (EAST, SOUTH and so on). The two sets are not interchangeable: do_simple_move for EAST
// hands command 2 to a room's procedure. The way up has no constant here, so the midair test
// passes a plain 5 to do_move.
constexpr int CMD_NORTH = 1, CMD_EAST = 2, CMD_SOUTH = 3;

// Builds a fresh row of rooms for each test and gives short ways to add exits, doors, characters
// and objects. A test sets the state by hand, runs a command function directly, and compares the
// text each character was sent with the state left in the world tables. Reading out(ch) also takes
// the text away, so a bare out(ch) throws away earlier lines and the next comparison sees those of
// the following command alone.
class Movement : public vrell_test::WorldTest {
  protected:
    static constexpr int ROOMS = 8;

    void SetUp() override {
        // A fixed seed makes each run draw the same numbers. Tests that depend on one certain roll
        // seed the generator again themselves.
        set_random_seed(11);
        vrell_test::make_rooms(ROOMS, 1000);
        // Each name carries the room's number, so a test can tell from the text which room a
        // character was shown: real number 1 appears as "Room 1001".
        for (int i = 0; i < ROOMS; ++i)
            world[i].name = sformat("Room %d", 1000 + i);
    }

    // One exit from a to b; with `back` the exit home as well.
    room_direction_data *link(int a, int dir, int b, bool back = true) {
        // NOWHERE is no index into the world table, so an exit leading there can have no way home.
        // The result is the exit on a's side in either case.
        if (back && b != NOWHERE) exit(b, rev_dir[dir], a);
        return &exit(a, dir, b);
    }
    // A door both ways with the same bits, keyword and key.
    room_direction_data *door(int a, int dir, int b, int bits, const char *keyword, int key) {
        // link makes both exits first, since the loop below goes through them without testing for
        // null. That needs b to be a real room: with NOWHERE there would be no second exit, nor a
        // room to look in.
        link(a, dir, b);
        for (auto *ex : {world[a].dir_option[dir].get(), world[b].dir_option[rev_dir[dir]].get()}) {
            // The bits are assigned, not added, so calling door again on the same pair puts it
            // back to a known state. The tests that go through several cases rely on this to lock
            // the same gate again.
            ex->exit_info = sh_int(EX_ISDOOR | bits);
            ex->keyword = keyword;
            ex->key = sh_int(key);
        }
        // This is a's side. Tests reach the other side through back_of.
        return world[a].dir_option[dir].get();
    }
    // Finds the far side of an exit by following it and looking in the opposite direction. Both
    // exits must exist and a's exit must lead to a real room. What the far exit itself leads to
    // does not matter.
    room_direction_data *back_of(int a, int dir) {
        return world[world[a].dir_option[dir]->to_room].dir_option[rev_dir[dir]].get();
    }

    // Every character has a connection, and 100 moves and hit points.
    char_data *add(char_data *ch, int room) {
        // Mobiles get a connection too, so that out can read what they were told just as it does
        // for players.
        connect(ch);
        // Current and maximum values are set together, which gives the tests a round number to
        // subtract from: a step that costs 7 out of 100 leaves 93.
        ch->points.move = ch->points.max_move = 100;
        ch->points.hit = ch->points.max_hit = 100;
        return place(ch, room);
    }
    char_data *player(const char *name, int level, int room = 0) {
        char_data *ch = new_char(name, level);
        // The table is filled to its full size with zeros, so a test may write a single entry such
        // as skills[SKILL_PICK] without going past the end, and a player knows nothing unless the
        // test says so.
        ch->skills.assign(MAX_SKILLS, 0);
        return add(ch, room);
    }
    // Each mobile answers to the keyword "mob"; the text given here is what others see. No skill
    // table is filled in, unlike for a player.
    char_data *mobile(const char *short_descr, int room = 0) {
        return add(new_mobile("mob", short_descr), room);
    }
    obj_data *object(const char *name, int type, int vnum = -1) {
        obj_data *o = new_object(name, type);
        // A number of 0 or more gives the object a row of its own in the index, which is where a
        // key's number is found. The default of -1 adds no row, so such an object cannot be
        // matched to a lock by number.
        if (vnum >= 0) {
            // Must be read before the push_back: the size of the table now is the index the new
            // row is about to get. With 3 rows present the object gets 3, the row lands at index
            // 3, and top_of_objt becomes 3.
            o->item_number = sh_int(obj_index.size());
            index_data ix;
            ix.virtual_nr = vnum;
            obj_index.push_back(ix);
            top_of_objt = int(obj_index.size()) - 1;
        }
        return o;
    }
    obj_data *container(const char *name, int bits, int key) {
        obj_data *o = object(name, ITEM_CONTAINER);
        // value[1] holds the state bits and value[2] the number of the key that fits. A key of -1
        // means there is no keyhole.
        o->obj_flags.value[1] = bits;
        o->obj_flags.value[2] = key;
        return o;
    }

    // Used where the text also holds things the test does not pin down, such as the description of
    // a new room. Where the whole answer is known the tests compare it in full, which also catches
    // extra lines.
    static bool has(const std::string &text, const std::string &part) {
        return text.find(part) != std::string::npos;
    }
};

// ---------------------------------------------------------------------------
// Steps

TEST_F(Movement, StepCostIsTheRoundedDownMeanOfBothSectors) {
    // Each row gives two sector numbers and the points one step between them must cost. The last
    // row shows a sector's own cost, (3 + 3) / 2 = 3. The rows from 14 and 16 to that same sector
    // cost 1, which fits a cost of 0 for those two: (0 + 3) / 2 = 1 after rounding down.
    struct Case {
        int from, to, cost;
    } cases[] = {{0, 1, 1}, {5, 9, 7}, {10, 4, 5}, {13, 6, 5}, {14, 3, 1}, {16, 3, 1}, {3, 3, 3}};
    link(0, EAST, 1);
    char_data *ch = player("Walker", 10);
    for (const Case &c : cases) {
        world[0].sector_type = sh_int(c.from);
        world[1].sector_type = sh_int(c.to);
        // Filled up again for each row, so that the difference from 50 is the cost of this one
        // step.
        ch->points.move = 50;
        do_move(ch, "", CMD_EAST, 0);
        // Stops the test at once, because the points say nothing about the cost if the step was
        // not made.
        ASSERT_EQ(ch->in_room, 1) << c.from << "->" << c.to;
        EXPECT_EQ(ch->points.move, 50 - c.cost) << c.from << "->" << c.to;
        // Brought back by hand: walking back would cost points and go through the movement code
        // under test.
        char_from_room(ch);
        char_to_room(ch, 0);
    }
}

TEST_F(Movement, WalkAlongARouteAndRunOutOfBreath) {
    link(0, EAST, 1);
    link(1, NORTH, 2);
    world[1].sector_type = SECT_CITY;
    world[2].sector_type = SECT_MOUNTAIN;
    char_data *ch = player("Walker", 10);
    // Just enough for the two steps below: 5 - 1 = 4, then 4 - 4 = 0. The second step also shows
    // that a character may spend its very last point.
    ch->points.move = 5;

    do_move(ch, "", CMD_EAST, 0); // (1 + 2) / 2
    EXPECT_EQ(ch->in_room, 1);
    EXPECT_EQ(ch->points.move, 4);
    EXPECT_TRUE(has(out(ch), "Room 1001")); // shown the new room

    do_move(ch, "", CMD_NORTH, 0); // (2 + 6) / 2 = 4
    EXPECT_EQ(ch->in_room, 2);
    EXPECT_EQ(ch->points.move, 0);
    // Drops the text of the arrival, so that the next comparison can be exact.
    out(ch);

    // The exit is there, since link also made the way home; it is the points that are missing.
    do_move(ch, "", CMD_SOUTH, 0);
    EXPECT_EQ(out(ch), "You are too exhausted.\n\r");
    EXPECT_EQ(ch->in_room, 2);
    EXPECT_EQ(ch->points.move, 0);

    // Room 2 has no exit east. The points are still 0, yet the answer is about the missing exit,
    // so the exit is looked for before the points are tested.
    do_move(ch, "", CMD_EAST, 0);
    EXPECT_EQ(out(ch), "Alas, you cannot go that way...\n\r");
}

TEST_F(Movement, ImmortalsAreTestedForMovementButPayNothing) {
    link(0, EAST, 1);
    char_data *imm = player("Imm", 31);
    // The step between two plain rooms costs (1 + 1) / 2 = 1. With 0 points the immortal is
    // refused like anyone else; with 1 it passes and still has 1 afterwards.
    imm->points.move = 0;
    do_move(imm, "", CMD_EAST, 0);
    EXPECT_EQ(out(imm), "You are too exhausted.\n\r");
    EXPECT_EQ(imm->in_room, 0);
    imm->points.move = 1;
    do_move(imm, "", CMD_EAST, 0);
    EXPECT_EQ(imm->in_room, 1);
    EXPECT_EQ(imm->points.move, 1);
}

TEST_F(Movement, MobilesWalkWithoutMovementPoints) {
    link(0, EAST, 1);
    // The mountain makes the step dearer than 1, and the mobile has 0 points: for mobiles the
    // points are neither tested nor taken.
    world[1].sector_type = SECT_MOUNTAIN;
    char_data *mob = mobile("a goat");
    mob->points.move = 0;
    do_move(mob, "", CMD_EAST, 0);
    EXPECT_EQ(mob->in_room, 1);
    EXPECT_EQ(mob->points.move, 0);
}

TEST_F(Movement, DeepWaterNeedsABoatInTheInventoryOrFlight) {
    link(0, EAST, 1);
    world[1].sector_type = SECT_WATER_NOSWIM;
    char_data *ch = player("Sailor", 10);
    char_data *mob = mobile("a fish");
    obj_data *boat = object("canoe", ITEM_BOAT);
    // Held in the hand, not carried. The loop below shows that a boat in an equipment slot does
    // not count for the player, and that a mobile without a boat is refused in the same words.
    equip_char(ch, boat, HOLD);

    for (char_data *c : {ch, mob}) {
        do_move(c, "", CMD_EAST, 0);
        EXPECT_EQ(out(c), "You need a boat to go there.\n\r");
        EXPECT_EQ(c->in_room, 0);
    }
    // The same boat, moved from the hand to the inventory, now lets the player pass.
    obj_to_char(unequip_char(ch, HOLD), ch);
    do_move(ch, "", CMD_EAST, 0);
    EXPECT_EQ(ch->in_room, 1);

    SET_AFFECT(mob, AFF_FLY);
    do_move(mob, "", CMD_EAST, 0);
    EXPECT_EQ(mob->in_room, 1);

    // An immortal has neither boat nor flight here and still crosses.
    char_data *imm = player("Imm", 31);
    do_move(imm, "", CMD_EAST, 0);
    EXPECT_EQ(imm->in_room, 1);
}

TEST_F(Movement, MidairNeedsFlightFromMortalPlayersOnly) {
    link(0, UP, 1);
    world[1].sector_type = SECT_FLY;
    // Level 30 is still mortal, while 31 already counts as immortal throughout these tests, so
    // this is the highest level that is held back.
    char_data *ch = player("Walker", 30);
    do_move(ch, "", 5, 0);
    EXPECT_EQ(out(ch), "Better learn to fly before going there...\n\r");
    EXPECT_EQ(ch->in_room, 0);
    SET_AFFECT(ch, AFF_FLY);
    do_move(ch, "", 5, 0);
    EXPECT_EQ(ch->in_room, 1);

    // A mobile without flight goes up all the same, although over deep water it needs a boat or
    // flight as a player does.
    char_data *mob = mobile("a goat");
    do_move(mob, "", 5, 0);
    EXPECT_EQ(mob->in_room, 1);
}

TEST_F(Movement, LeavingAndArrivingAreSeenByBothRooms) {
    link(0, EAST, 1);
    char_data *ch = player("Walker", 10);
    char_data *here = player("Here", 10, 0);
    char_data *there = player("There", 10, 1);
    // Each watcher's text is compared in full, so the one left behind must not see the arrival,
    // nor the one ahead the departure.
    do_move(ch, "", CMD_EAST, 0);
    EXPECT_EQ(out(here), "Walker leaves east.\n\r");
    EXPECT_EQ(out(there), "Walker has arrived.\n\r");
}

TEST_F(Movement, SneakingIsSeenOnlyByHighImmortals) {
    link(0, EAST, 1);
    char_data *ch = player("Thief", 10);
    SET_AFFECT(ch, AFF_SNEAK);
    char_data *mortal = player("Mortal", 20, 0);
    // The watchers stand on either side of two limits. Leaving is seen from level 32 but not at
    // 31; arriving is seen from level 33 but not at 32.
    char_data *imm31 = player("Low", 31, 0);
    char_data *imm32 = player("Mid", 32, 0);
    char_data *arr32 = player("Mid2", 32, 1);
    char_data *arr33 = player("High", 33, 1);
    do_move(ch, "", CMD_EAST, 0);
    EXPECT_EQ(out(mortal), "");
    EXPECT_EQ(out(imm31), "");
    EXPECT_EQ(out(imm32), "Thief sneaks out of the room to the east.\n\r");
    EXPECT_EQ(out(arr32), "");
    EXPECT_EQ(out(arr33), "Thief has arrived.\n\r");
}

// Kept outside the function because a room's procedure is a plain function pointer and has nowhere
// to store anything. A test that uses it must set it to 0 first.
int guard_calls = 0;
// Takes over command 2 with an empty argument and lets the rest through. A nonzero result tells
// the caller that the step has been dealt with.
int east_guard(char_data *, int cmd, const char *arg) {
    ++guard_calls;
    return cmd == 2 && *arg == '\0';
}

TEST_F(Movement, AProcedureMayTakeTheStep) {
    link(0, EAST, 1);
    link(0, SOUTH, 2);
    world[0].funct = east_guard;
    char_data *ch = player("Walker", 10);
    guard_calls = 0;
    // The procedure answers 1, so do_simple_move returns 0, the walker stays, and no points are
    // taken: the room is asked before the step is paid for.
    EXPECT_EQ(do_simple_move(ch, EAST, 0), 0);
    EXPECT_EQ(ch->in_room, 0);
    EXPECT_EQ(ch->points.move, 100);
    // The guard is called for this step too but answers 0, and the walk goes on. That is why two
    // calls are counted for one step made.
    EXPECT_EQ(do_simple_move(ch, SOUTH, 0), 1);
    EXPECT_EQ(ch->in_room, 2);
    EXPECT_EQ(guard_calls, 2);
}

TEST_F(Movement, ADeathRoomEndsTheGroupMove) {
    link(0, EAST, 1);
    world[1].room_flags = ROOM_DEATH;
    // The room where the leader must be found after the death trap; it differs from both the start
    // and the trap, so the place alone tells what happened.
    r_mortal_start_room = 3;
    char_data *leader = mobile("a lemming");
    char_data *follower = player("Follower", 10);
    add_follower(follower, leader);
    // Joining a group sends lines of its own. They are dropped here, so that the search for "You
    // follow" below can only find a line from the move.
    out(leader);
    out(follower);
    do_move(leader, "", CMD_EAST, 0);
    const std::string seen = out(leader);
    const size_t room = seen.find("Room 1001"), trap = seen.find("AHHHHHHHH");
    ASSERT_NE(room, std::string::npos);
    ASSERT_NE(trap, std::string::npos);
    EXPECT_LT(room, trap); // shown the room first
    EXPECT_EQ(leader->in_room, 3);
    // The leader is no longer in the room it walked to, so the follower is not led into the trap
    // and is not even told that it follows.
    EXPECT_EQ(follower->in_room, 0);
    EXPECT_FALSE(has(out(follower), "You follow"));

    char_data *imm = player("Imm", 31);
    do_move(imm, "", CMD_EAST, 0);
    EXPECT_EQ(imm->in_room, 1); // immortals are spared
}

// ---------------------------------------------------------------------------
// Groups

TEST_F(Movement, StandingFollowersFollowNewestFirst) {
    link(0, EAST, 1);
    char_data *leader = player("Leader", 10);
    char_data *a = player("Anna", 10), *b = player("Bert", 10), *c = player("Cora", 10);
    char_data *rester = player("Rest", 10);
    // The resting one joins second, so going from newest to oldest the move passes it before it
    // gets to Anna. Were the walk to stop at a follower who cannot come, she would be left behind.
    for (char_data *f : {a, rester, b, c})
        add_follower(f, leader);
    rester->specials.position = POS_RESTING;
    for (char_data *f : {leader, a, b, c, rester})
        out(f);

    do_move(leader, "", CMD_EAST, 0);
    EXPECT_EQ(rester->in_room, 0);
    // Newest first: Cora, Bert, Anna, each placed at the head of the room.
    char_data *p = world[1].people;
    for (char_data *expect : {a, b, c, leader}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p, expect) << GET_NAME(p);
        p = p->next_in_room;
    }
    // The end of the list right after the leader shows that nobody else came along.
    EXPECT_EQ(p, nullptr);
    for (char_data *f : {a, b, c})
        EXPECT_TRUE(has(out(f), "You follow Leader.\n\r"));
    EXPECT_FALSE(has(out(rester), "You follow"));
}

TEST_F(Movement, AnExhaustedFollowerStaysBehind) {
    link(0, EAST, 1);
    char_data *leader = player("Leader", 10);
    char_data *tired = player("Tired", 10), *fresh = player("Fresh", 10);
    add_follower(tired, leader);
    add_follower(fresh, leader);
    // The step costs 1 point, so 0 is too few.
    tired->points.move = 0;
    out(tired);
    do_move(leader, "", CMD_EAST, 0);
    EXPECT_EQ(leader->in_room, 1);
    EXPECT_EQ(fresh->in_room, 1);
    EXPECT_EQ(tired->in_room, 0);
    // The line about following comes before the test of the points, so a follower who stays behind
    // has already been told that it follows.
    EXPECT_TRUE(has(out(tired), "You follow Leader.\n\rYou are too exhausted to follow.\n\r"));
}

TEST_F(Movement, ACharmedFollowerWillNotLeaveItsMaster) {
    link(0, EAST, 1);
    char_data *master = player("Master", 10);
    char_data *pet = mobile("a dog");
    add_follower(pet, master);
    // The charm is set after joining, since it is the pair of charm and a master in the same room
    // that keeps the pet in place.
    SET_AFFECT(pet, AFF_CHARM);
    out(pet);
    do_move(pet, "", CMD_EAST, 0);
    EXPECT_EQ(out(pet), "The thought of leaving your master makes you weep.\n\r");
    EXPECT_EQ(pet->in_room, 0);
    // Moved by hand, because a walking master would bring the pet along. With the master in room 2
    // the pet is still charmed but free to leave.
    char_from_room(master);
    char_to_room(master, 2);
    do_move(pet, "", CMD_EAST, 0);
    EXPECT_EQ(pet->in_room, 1);
}

// ---------------------------------------------------------------------------
// Closed doors on the way

TEST_F(Movement, ClosedDoorsStopMortalPlayers) {
    // The answer uses the first keyword alone, so "door wooden" reads as "The door". Without
    // keywords it falls back to "It". A secret door gives the same answer as no exit at all, so
    // that it does not give itself away.
    struct Case {
        int bits;
        const char *keyword;
        const char *answer;
    } cases[] = {
        {EX_CLOSED, "door wooden", "The door seems to be closed.\n\r"},
        {EX_CLOSED, "", "It seems to be closed.\n\r"},
        {EX_CLOSED | EX_SECRET, "panel", "Alas, you cannot go that way...\n\r"},
    };
    char_data *ch = player("Walker", 30);
    for (const Case &c : cases) {
        door(0, EAST, 1, c.bits, c.keyword, -1);
        do_move(ch, "", CMD_EAST, 0);
        EXPECT_EQ(out(ch), c.answer);
        EXPECT_EQ(ch->in_room, 0);
    }
}

TEST_F(Movement, ImmortalsBypassClosedDoorsThroughAPortal) {
    door(0, EAST, 1, EX_CLOSED | EX_SECRET, "panel", -1);
    // This door has no keyword to put in the message, so the immortal passes it without any word
    // of a portal.
    door(0, SOUTH, 2, EX_CLOSED, "", -1);
    char_data *imm = player("Imm", 31);
    char_data *watcher = player("Watcher", 10);
    do_move(imm, "", CMD_EAST, 0);
    EXPECT_EQ(imm->in_room, 1);
    EXPECT_TRUE(has(out(imm), "You conjure a magical portal to bypass the panel!\n\r"));
    EXPECT_EQ(out(watcher),
              "Imm conjures a magical portal and bypasses the panel!\n\rImm leaves east.\n\r");

    char_from_room(imm);
    char_to_room(imm, 0);
    out(imm);
    do_move(imm, "", CMD_SOUTH, 0);
    EXPECT_EQ(imm->in_room, 2);
    EXPECT_FALSE(has(out(imm), "portal"));
}

TEST_F(Movement, AnExitToNowhereLeadsNowhere) {
    // The exit exists but has no room behind it, and the walker gets the same answer as for a
    // missing exit. No way home is asked for, as there is no room to hold it.
    link(0, EAST, NOWHERE, false);
    char_data *ch = player("Walker", 10);
    do_move(ch, "", CMD_EAST, 0);
    EXPECT_EQ(out(ch), "Alas, you cannot go that way...\n\r");
}

// ---------------------------------------------------------------------------
// Hostile terrain

TEST_F(Movement, HostileTerrainHurtsUnprotectedMortalsDownToOne) {
    // Each row pairs a sector with the one protection that works there and the line its victim
    // reads.
    struct Case {
        int sector;
        int32_t protection;
        const char *to_char;
    } cases[] = {
        {SECT_UNDERWATER, AFF_WATERBR, "You can't seem to get your breath...you start to drown!"},
        {SECT_FIRE, AFF_RESIST_HEAT, "You writhe in pain as the fires surround you!"},
        {SECT_COLD, AFF_RESIST_COLD, "You feel the chill of the area seep into your bones!"},
        {SECT_VACUUM, AFF_RESIST_PRESSURE, "Your body begins to swell from the lack of pressure!"},
        {SECT_ACID, AFF_ANTACID, "You begin to dissolve in the acidic surroundings!"},
    };
    for (const Case &c : cases) {
        world[1].sector_type = sh_int(c.sector);
        char_data *ch = player("Victim", 10, 1);
        char_data *safe = player("Safe", 10, 1);
        SET_AFFECT(safe, c.protection);
        char_data *imm = player("Imm", 31, 1);
        char_data *mob = mobile("a crab", 1);
        // Less than the 25 points a full blow takes: 10 - 25 would be -15, but the loss stops at 1
        // and the victim stays on its feet.
        ch->points.hit = 10;
        for (char_data *x : {ch, safe, imm, mob})
            out(x);

        // Goes over the characters in the world by itself. Of the four in the room only the
        // unprotected mortal is hurt; the protection, the level and being a mobile each spare one.
        perform_checkstat();
        EXPECT_EQ(ch->points.hit, 1) << c.sector;
        EXPECT_EQ(out(ch), std::string(c.to_char) + "\n\r");
        EXPECT_EQ(ch->specials.position, POS_STANDING);
        EXPECT_EQ(safe->points.hit, 100);
        EXPECT_EQ(imm->points.hit, 100);
        EXPECT_EQ(mob->points.hit, 100);
        EXPECT_TRUE(has(out(imm), "Victim ")) << "the room is told";

        perform_checkstat(); // at 1 point nothing more happens, silently
        EXPECT_EQ(ch->points.hit, 1);
        EXPECT_EQ(out(ch), "");
        // Taken out before the next row, or these four would still be in room 1 and take part in
        // the next sector's check. The tie to the connection is cut first.
        for (char_data *x : {ch, safe, imm, mob}) {
            x->desc = nullptr;
            extract_char(x);
        }
    }
}

TEST_F(Movement, HazardDamageIsAtMost25AndOtherSectorsAreSafe) {
    world[1].sector_type = SECT_UNDERWATER;
    world[2].sector_type = SECT_NOEFFECT_15;
    char_data *deep = player("Deep", 10, 1);
    char_data *space = player("Space", 10, 2);
    perform_checkstat();
    // 100 - 25 = 75, the full blow. Room 2 has a special sector too, but one that does no harm.
    EXPECT_EQ(deep->points.hit, 75);
    EXPECT_EQ(space->points.hit, 100);
}

// ---------------------------------------------------------------------------
// Recall

TEST_F(Movement, RecallTakesThePlayerToRoom1000) {
    char_data *ch = player("Homer", 10, 3);
    char_data *left = player("Left", 10, 3);
    char_data *home = player("Home", 10, 0);
    do_recall(ch, "", CMD_RECALL, 0);
    EXPECT_EQ(ch->in_room, 0);
    EXPECT_TRUE(has(out(ch), "Room 1000"));
    // The watcher left behind sees two lines, the prayer and the vanishing, and nothing of the
    // arrival.
    EXPECT_EQ(out(left), "Homer prays for transportation.\n\r...Homer disappears suddenly!\n\r");
    EXPECT_EQ(out(home), "Homer appears in the middle of the room.\n\r");
}

TEST_F(Movement, RecallRefusals) {
    char_data *ch = player("Homer", 10, 3);
    world[3].room_flags = ROOM_CRIMEOK;
    do_recall(ch, "", CMD_RECALL, 0);
    EXPECT_EQ(out(ch), "You cannot recall from this room!\n\r");
    world[3].room_flags = ROOM_GODROOM;
    do_recall(ch, "", CMD_RECALL, 0);
    EXPECT_EQ(out(ch), "You cannot recall from this room!\n\r");
    EXPECT_EQ(ch->in_room, 3);

    world[3].room_flags = 0;
    // With its number changed, no room 1000 is left to be found, so the player stays where it is.
    world[0].number = 999;
    do_recall(ch, "", CMD_RECALL, 0);
    EXPECT_EQ(out(ch), "You are completely lost.\n\r");
    EXPECT_EQ(ch->in_room, 3);

    // Put back before the mobile tries, so that its staying in room 3 is not owed to the missing
    // room.
    world[0].number = 1000;
    char_data *mob = mobile("a pigeon", 3);
    do_recall(mob, "", CMD_RECALL, 0);
    EXPECT_EQ(mob->in_room, 3);
}

TEST_F(Movement, RecallFromAFightCostsExperience) {
    char_data *ch = player("Homer", 10, 3);
    char_data *foe = mobile("a troll", 3);
    foe->player.level = 15;
    ch->points.exp = 1000000;
    set_fighting(ch, foe);
    do_recall(ch, "", CMD_RECALL, 0);
    // Both divisions round down, so their order belongs to the expected value. The starting
    // experience is far greater than the penalty, which lets the whole loss show.
    const int penalty = titles[10].exp / 16 / 5;
    EXPECT_EQ(ch->points.exp, 1000000 - penalty);
    EXPECT_TRUE(has(out(ch), "The gods hear your plea for mercy...but extract a penalty!\n\r"));
    EXPECT_EQ(ch->in_room, 0);
    if (ch->specials.fighting) stop_fighting(ch);
}

// ---------------------------------------------------------------------------
// Doors

TEST_F(Movement, OpenAndCloseADoorOnBothSides) {
    door(0, NORTH, 1, EX_CLOSED, "gate iron", -1);
    // The far side gets a keyword of its own, so the text in room 1 shows that each side is named
    // by its own exit.
    back_of(0, NORTH)->keyword = "grille";
    char_data *ch = player("Opener", 10);
    char_data *here = player("Here", 10, 0);
    char_data *there = player("There", 10, 1);

    do_open(ch, "gate", 103, 0);
    EXPECT_EQ(out(ch), "Ok.\n\r");
    EXPECT_EQ(out(here), "Opener opens the gate.\n\r");
    EXPECT_EQ(out(there), "The grille is opened from the other side.\n\r");
    EXPECT_FALSE(IS_SET(world[0].dir_option[NORTH]->exit_info, EX_CLOSED));
    EXPECT_FALSE(IS_SET(back_of(0, NORTH)->exit_info, EX_CLOSED));

    // Nothing has changed since the door was opened, so the second try must be refused and leave
    // both sides open.
    do_open(ch, "gate", 103, 0);
    EXPECT_EQ(out(ch), "It's already open!\n\r");

    do_close(ch, "gate north", 104, 0);
    EXPECT_EQ(out(ch), "Ok.\n\r");
    EXPECT_EQ(out(here), "Opener closes the gate.\n\r");
    EXPECT_EQ(out(there), "The grille closes quietly.\n\r");
    EXPECT_TRUE(IS_SET(back_of(0, NORTH)->exit_info, EX_CLOSED));
    do_close(ch, "gate", 104, 0);
    EXPECT_EQ(out(ch), "It's already closed!\n\r");

    // Without a keyword the far side is called "door" in the message.
    back_of(0, NORTH)->keyword.clear();
    do_open(ch, "gate", 103, 0);
    EXPECT_EQ(out(there), "The door is opened from the other side.\n\r");
}

TEST_F(Movement, AOneWayDoorChangesOnlyThisSide) {
    door(0, NORTH, 1, EX_CLOSED, "gate", -1);
    back_of(0, NORTH)->to_room = 2; // leads elsewhere: no pair
    char_data *ch = player("Closer", 10);
    char_data *there = player("There", 10, 1);
    // The far exit does not lead back to this room, so it is not the other half of the door: it
    // stays closed and the room behind hears nothing.
    do_open(ch, "gate", 103, 0);
    EXPECT_EQ(out(ch), "Ok.\n\r");
    EXPECT_EQ(out(there), "");
    EXPECT_TRUE(IS_SET(world[1].dir_option[SOUTH]->exit_info, EX_CLOSED));
}

TEST_F(Movement, FindingTheDoor) {
    door(0, NORTH, 1, EX_CLOSED, "gate", -1);
    door(0, EAST, 2, EX_CLOSED, "gate", -1);
    door(0, NORTHEAST, 3, EX_CLOSED, "", -1);
    char_data *ch = player("Finder", 10);
    // The rows run in order on the same three doors, and the last two change them. A direction
    // word narrows the search to one exit; "ne" is known, the full word is not.
    struct Case {
        const char *argument, *answer;
    } cases[] = {
        {"", "Open what?\n\r"},
        {"portal", "I see no portal here.\n\r"},
        {"portal north", "I see no portal there.\n\r"},
        {"gate northeast", "That's not a direction.\n\r"},
        {"gate west", "I really don't see how you can close anything there.\n\r"},
        {"hatch ne", "Ok.\n\r"}, // an exit without keywords answers to any word
        {"gate", "Ok.\n\r"},     // the lower direction first
    };
    for (const Case &c : cases) {
        do_open(ch, c.argument, 103, 0);
        EXPECT_EQ(out(ch), c.answer) << c.argument;
    }
    EXPECT_FALSE(IS_SET(world[0].dir_option[NORTH]->exit_info, EX_CLOSED));
    EXPECT_TRUE(IS_SET(world[0].dir_option[EAST]->exit_info, EX_CLOSED));
    EXPECT_FALSE(IS_SET(world[0].dir_option[NORTHEAST]->exit_info, EX_CLOSED));
    // The plain word went to the north door before; naming the direction reaches the east one,
    // which has the same keyword.
    do_open(ch, "gate e", 103, 0);
    EXPECT_EQ(out(ch), "Ok.\n\r");
    // The north door is open by now. It is found all the same, and a capital direction letter
    // works, so the search cares neither for the state nor for the case.
    EXPECT_EQ(find_door(ch, "gate", "N"), NORTH);
}

TEST_F(Movement, AnObjectOfTheSameNameComesBeforeTheDoor) {
    door(0, NORTH, 1, EX_CLOSED, "chest", -1);
    char_data *ch = player("Opener", 10);
    obj_to_char(object("chest", ITEM_OTHER), ch);
    // Even with a direction given the carried chest is taken first. As it is no container the
    // command ends there and the door stays closed.
    do_open(ch, "chest north", 103, 0);
    EXPECT_EQ(out(ch), "That's not a container.\n\r");
    EXPECT_TRUE(IS_SET(world[0].dir_option[NORTH]->exit_info, EX_CLOSED));
}

TEST_F(Movement, LockedDoorsAndKeys) {
    door(0, NORTH, 1, EX_CLOSED | EX_LOCKED, "gate", 500);
    char_data *ch = player("Keeper", 10);
    char_data *here = player("Here", 10, 0);
    room_direction_data *ex = world[0].dir_option[NORTH].get();

    do_open(ch, "gate", 103, 0);
    EXPECT_EQ(out(ch), "It seems to be locked.\n\r");
    // Walking meets the closed door before the lock matters, so the answer speaks of closed and
    // not of locked.
    do_move(ch, "", CMD_NORTH, 0);
    EXPECT_EQ(out(ch), "The gate seems to be closed.\n\r");
    do_unlock(ch, "gate", 106, 0);
    EXPECT_EQ(out(ch), "You do not have the proper key for that.\n\r");

    // A key in a bag does not count; in the hands it does.
    obj_data *bag = container("bag", 0, -1);
    obj_to_char(bag, ch);
    obj_data *key = object("key", ITEM_KEY, 500);
    obj_to_obj(key, bag);
    do_unlock(ch, "gate", 106, 0);
    EXPECT_EQ(out(ch), "You do not have the proper key for that.\n\r");
    // Taken out of the bag before it is put in the hand, since an object may be in one place at a
    // time.
    obj_from_obj(key);
    equip_char(ch, key, HOLD);
    do_unlock(ch, "gate", 106, 0);
    EXPECT_EQ(out(ch), "*click*\n\r");
    EXPECT_EQ(out(here), "Keeper unlocks the gate.\n\r");
    EXPECT_FALSE(IS_SET(ex->exit_info, EX_LOCKED));
    EXPECT_FALSE(IS_SET(back_of(0, NORTH)->exit_info, EX_LOCKED));
    do_unlock(ch, "gate", 106, 0);
    EXPECT_EQ(out(ch), "It's already unlocked, it seems.\n\r");

    // Carried in the inventory works too.
    obj_to_char(unequip_char(ch, HOLD), ch);
    // Locking needs the key as unlocking does and, like it, changes both sides of the door.
    do_lock(ch, "gate", 105, 0);
    EXPECT_EQ(out(ch), "*Click*\n\r");
    EXPECT_TRUE(IS_SET(back_of(0, NORTH)->exit_info, EX_LOCKED));
    do_lock(ch, "gate", 105, 0);
    EXPECT_EQ(out(ch), "It's already locked!\n\r");

    // The highest level holds every key.
    char_data *impl = player("Impl", 36);
    do_unlock(impl, "gate", 106, 0);
    EXPECT_EQ(out(impl), "*click*\n\r");
}

// Only the main build lets the highest level hold every key, for doors and containers;
// a key inside a carried bag counts in none.
TEST_F(Movement, KeysImpliedByLevelByBuild) {
    struct {
        int build;
        const char *door, *chest;
    } cases[] = {{1, "*click*\n\r", "*Cluck*\n\r"},
                 {2, "You do not have the proper key for that.\n\r",
                  "You don't seem to have the proper key.\n\r"},
                 {3, "You do not have the proper key for that.\n\r",
                  "You don't seem to have the proper key.\n\r"}};
    char_data *impl = player("Impl", 36);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        // Declared inside the loop, so that it lasts for this row alone and each row runs under
        // its own build.
        vrell_test::BuildScope build(c.build);
        obj_data *bag = container("bag", 0, -1);
        obj_to_char(bag, impl);
        obj_data *key = object("key", ITEM_KEY, 500);
        obj_to_obj(key, bag);
        // Called afresh in each pass, because the pass before ended with the gate unlocked.
        door(0, NORTH, 1, EX_CLOSED | EX_LOCKED, "gate", 500);
        do_unlock(impl, "gate", 106, 0);
        EXPECT_EQ(out(impl), c.door);
        obj_data *chest = container("chest", 1 | 4, 500); // closeable, closed
        obj_to_room(chest, 0);
        do_lock(impl, "chest", 105, 0);
        EXPECT_EQ(out(impl), c.chest);
        extract_obj(chest);
        // Carrying the key, it works in every build.
        obj_from_obj(key);
        obj_to_char(key, impl);
        // Locked again: in the first build the unlocking above has already succeeded, and a second
        // try would only be told so.
        door(0, NORTH, 1, EX_CLOSED | EX_LOCKED, "gate", 500);
        do_unlock(impl, "gate", 106, 0);
        EXPECT_EQ(out(impl), "*click*\n\r");
        // Both go before the next pass, which must again begin with the key shut in a bag and not
        // in the hands.
        extract_obj(key);
        extract_obj(bag);
    }
}

TEST_F(Movement, DoorsWithoutKeyholesOrOpen) {
    door(0, NORTH, 1, EX_CLOSED | EX_LOCKED, "gate", -1);
    // An exit with a keyword but without the bit that makes it a door. The word finds it, and each
    // command then refuses in its own way.
    link(0, EAST, 2)->keyword = "arch";
    // Level 36 holds every key in this build, yet a key of -1 means no keyhole, which stops even
    // that level. Picking fails for the same reason.
    char_data *impl = player("Impl", 36);
    impl->skills[SKILL_PICK] = 101; // beyond every roll
    do_unlock(impl, "gate", 106, 0);
    EXPECT_EQ(out(impl), "You can't seem to spot any keyholes.\n\r");
    do_lock(impl, "gate", 105, 0);
    EXPECT_EQ(out(impl), "There does not seem to be any keyholes.\n\r");
    do_pick(impl, "gate", 159, 0);
    EXPECT_EQ(out(impl), "You can't seem to spot any lock to pick.\n\r");
    // The three commands share one signature, so they can be run in turn through a pointer, each
    // with the answer it must give.
    for (auto [fn, answer] : {std::pair{&do_close, "That's absurd.\n\r"},
                              std::pair{&do_open, "That's impossible, I'm afraid.\n\r"},
                              std::pair{&do_unlock, "That's absurd.\n\r"}}) {
        fn(impl, "arch", 0, 0);
        EXPECT_EQ(out(impl), answer);
    }
}

// The first roll of a seed, so a test can stand either side of it.
int first_pick_roll(unsigned long seed) {
    // The generator is seeded, asked once, and seeded again with the same value, so the next draw
    // made by the command repeats the roll returned here. This holds as long as do_pick rolls
    // number(1, 101) before it draws anything else.
    set_random_seed(seed);
    const int roll = number(1, 101);
    set_random_seed(seed);
    return roll;
}

TEST_F(Movement, PickingRollsBeforeAnythingElse) {
    door(0, NORTH, 1, EX_CLOSED | EX_LOCKED, "gate", 500);
    char_data *ch = player("Thief", 10);
    char_data *here = player("Here", 10, 0);
    const unsigned long seed = 5;
    const int roll = first_pick_roll(seed);

    // One below the roll fails and equal to the roll succeeds, so a try fails when the roll is
    // greater than the skill. The lowest roll is 1, so the skill cannot fall below 0 here.
    ch->skills[SKILL_PICK] = ubyte(roll - 1);
    // There is no argument at all, and the answer is still the failed roll: the dice come before
    // the words.
    do_pick(ch, "", 159, 0);
    EXPECT_EQ(out(ch), "You failed to pick the lock.\n\r");
    // The try before has used up its draw, so the seed is set again before each further one.
    first_pick_roll(seed);
    do_pick(ch, "gate", 159, 0);
    EXPECT_EQ(out(ch), "You failed to pick the lock.\n\r");
    EXPECT_TRUE(IS_SET(world[0].dir_option[NORTH]->exit_info, EX_LOCKED));

    ch->skills[SKILL_PICK] = ubyte(roll);
    first_pick_roll(seed);
    do_pick(ch, "", 159, 0);
    EXPECT_EQ(out(ch), "Pick what?\n\r");
    first_pick_roll(seed);
    do_pick(ch, "gate", 159, 0);
    EXPECT_EQ(out(ch), "The lock quickly yields to your skills.\n\r");
    EXPECT_EQ(out(here), "Thief skillfully picks the lock of the gate.\n\r");
    EXPECT_FALSE(IS_SET(world[0].dir_option[NORTH]->exit_info, EX_LOCKED));
    EXPECT_FALSE(IS_SET(back_of(0, NORTH)->exit_info, EX_LOCKED));

    first_pick_roll(seed);
    do_pick(ch, "gate", 159, 0);
    EXPECT_EQ(out(ch), "Oh.. it wasn't locked at all.\n\r");

    // Locked again, now with the pickproof bit. The roll succeeds as before, and the lock still
    // holds.
    SET_BIT(world[0].dir_option[NORTH]->exit_info, EX_LOCKED | EX_PICKPROOF);
    first_pick_roll(seed);
    do_pick(ch, "gate", 159, 0);
    EXPECT_EQ(out(ch), "You seem to be unable to pick this lock.\n\r");
}

TEST_F(Movement, AMobilePicksAt80) {
    char_data *mob = mobile("a rogue");
    // 0 stands for not found yet, which is why the search starts at seed 1.
    unsigned long fail_seed = 0, pass_seed = 0;
    for (unsigned long s = 1; s < 500 && (!fail_seed || !pass_seed); ++s) {
        const int r = first_pick_roll(s);
        if (r == 81 && !fail_seed) fail_seed = s;
        if (r == 80 && !pass_seed) pass_seed = s;
    }
    // Without both seeds the tries below would not stand on either side of the limit.
    ASSERT_TRUE(fail_seed && pass_seed);
    first_pick_roll(fail_seed);
    do_pick(mob, "", 159, 0);
    EXPECT_EQ(out(mob), "You failed to pick the lock.\n\r");
    first_pick_roll(pass_seed);
    // "Pick what?" comes after the roll, so seeing it with an empty argument means that a roll of
    // 80 was good enough, where 81 was not.
    do_pick(mob, "", 159, 0);
    EXPECT_EQ(out(mob), "Pick what?\n\r");
}

// ---------------------------------------------------------------------------
// Containers

TEST_F(Movement, ContainerLocks) {
    char_data *ch = player("Owner", 10);
    char_data *here = player("Here", 10, 0);
    obj_data *chest = container("chest", 1 | 4 | 8, 600);
    obj_to_room(chest, 0);
    // A reference into the object, so each later look at it shows the state as the commands have
    // left it.
    const int32_t &bits = chest->obj_flags.value[1];

    do_open(ch, "chest", 103, 0);
    EXPECT_EQ(out(ch), "It seems to be locked.\n\r");
    do_unlock(ch, "chest", 106, 0);
    EXPECT_EQ(out(ch), "You don't seem to have the proper key.\n\r");
    obj_to_char(object("key", ITEM_KEY, 600), ch);
    do_unlock(ch, "chest", 106, 0);
    EXPECT_EQ(out(ch), "*Click*\n\r");
    EXPECT_EQ(out(here), "Owner unlocks a chest.\n\r");
    do_unlock(ch, "chest", 106, 0);
    EXPECT_EQ(out(ch), "Oh.. it wasn't locked, after all.\n\r");
    do_open(ch, "chest", 103, 0);
    EXPECT_EQ(out(ch), "Ok.\n\r");
    EXPECT_EQ(out(here), "Owner opens a chest.\n\r");
    // Unlocking and opening have together taken away 4 and 8. Closing and locking below must bring
    // both back and leave the 1 alone.
    EXPECT_EQ(bits, 1);
    do_open(ch, "chest", 103, 0);
    EXPECT_EQ(out(ch), "But it's already open!\n\r");
    do_lock(ch, "chest", 105, 0);
    EXPECT_EQ(out(ch), "Maybe you should close it first...\n\r");
    do_close(ch, "chest", 104, 0);
    EXPECT_EQ(out(ch), "Ok.\n\r");
    EXPECT_EQ(out(here), "Owner closes a chest.\n\r");
    do_lock(ch, "chest", 105, 0);
    EXPECT_EQ(out(ch), "*Cluck*\n\r");
    EXPECT_EQ(out(here), "Owner locks a chest - 'cluck', it says.\n\r");
    EXPECT_EQ(bits, 1 | 4 | 8);

    obj_data *box = container("box", 0, -1); // cannot be closed, no keyhole
    obj_to_char(box, ch);
    do_close(ch, "box", 104, 0);
    EXPECT_EQ(out(ch), "That's impossible.\n\r");
    // Now closed, but without the 1 that lets it be opened and closed. The key is still -1, so
    // locking and unlocking find no keyhole.
    box->obj_flags.value[1] = 4;
    do_open(ch, "box", 103, 0);
    EXPECT_EQ(out(ch), "You can't do that.\n\r");
    do_lock(ch, "box", 105, 0);
    EXPECT_EQ(out(ch), "That thing can't be locked.\n\r");
    do_unlock(ch, "box", 106, 0);
    EXPECT_EQ(out(ch), "Odd - you can't seem to find a keyhole.\n\r");
}

TEST_F(Movement, PickingAContainer) {
    char_data *ch = player("Thief", 10);
    char_data *here = player("Here", 10, 0);
    ch->skills[SKILL_PICK] = 101; // beyond every roll
    // The 2 is the one difference between the two tries. With it the chest resists whatever the
    // skill; without it the same skill succeeds.
    obj_data *chest = container("chest", 1 | 2 | 4 | 8, 600);
    obj_to_char(chest, ch);
    do_pick(ch, "chest", 159, 0);
    EXPECT_EQ(out(ch), "It resists your attempts at picking it.\n\r");
    chest->obj_flags.value[1] = 1 | 4 | 8;
    do_pick(ch, "chest", 159, 0);
    EXPECT_EQ(out(ch), "*Click*\n\r");
    EXPECT_EQ(out(here), "Thief fiddles with a chest.\n\r");
    do_pick(ch, "chest", 159, 0);
    EXPECT_EQ(out(ch), "Oho! This thing is NOT locked!\n\r");
}

// ---------------------------------------------------------------------------
// Action exits

TEST_F(Movement, AnActionExitOpensOnlyToItsCommand) {
    room_direction_data *ex =
        door(0, NORTH, 1, EX_CLOSED | EX_SECRET | EX_ACTION | EX_PICKPROOF, "lever", -1);
    ex->action_cmd = SCMD_PULL;
    ex->action_desc = "The wall slides aside with a grinding noise.";
    char_data *ch = player("Puller", 10);
    char_data *here = player("Here", 10, 0);
    char_data *there = player("There", 10, 1);

    do_move(ch, "", CMD_NORTH, 0);
    EXPECT_EQ(out(ch), "Alas, you cannot go that way...\n\r");
    // The right word with the wrong command gets no answer, so a player cannot tell that there is
    // something to pull.
    do_exit_action(ch, "lever", SCMD_PUSH, SCMD_PUSH);
    EXPECT_EQ(out(ch), "");
    EXPECT_TRUE(IS_SET(ex->exit_info, EX_CLOSED));
    do_exit_action(ch, "", SCMD_PULL, SCMD_PULL);
    EXPECT_EQ(out(ch), "Do what?\n\r");
    // The search for the word complains first, then the command asks again, so two lines arrive.
    do_exit_action(ch, "rope", SCMD_PULL, SCMD_PULL);
    EXPECT_EQ(out(ch), "I see no rope here.\n\rDo what?\n\r");

    // The exit's own text takes the place of "Ok.", and others in the room are told nothing, while
    // the room behind sees the usual line of an opening door.
    do_exit_action(ch, "lever", SCMD_PULL, SCMD_PULL);
    EXPECT_EQ(out(ch), "The wall slides aside with a grinding noise.\n\r");
    EXPECT_EQ(out(here), "");
    EXPECT_EQ(out(there), "The lever is opened from the other side.\n\r");
    EXPECT_FALSE(IS_SET(ex->exit_info, EX_CLOSED));
    EXPECT_FALSE(IS_SET(back_of(0, NORTH)->exit_info, EX_CLOSED));

    do_exit_action(ch, "lever", SCMD_PULL, SCMD_PULL);
    EXPECT_EQ(out(ch), "That's already been done!\n\r");
    do_close(ch, "lever", 104, 0);
    EXPECT_EQ(out(ch), "Ok.\n\r");
    // An action exit may be closed like a common door but not opened like one: its own command is
    // the way to open it.
    do_open(ch, "lever", 103, 0);
    EXPECT_EQ(out(ch), "That's impossible, I'm afraid.\n\r");

    link(0, EAST, 2)->keyword = "arch";
    // Closed and with a keyword, but not marked as a door, so the command refuses it before any
    // action is looked at.
    SET_BIT(world[0].dir_option[EAST]->exit_info, EX_CLOSED);
    do_exit_action(ch, "arch", SCMD_PULL, SCMD_PULL);
    EXPECT_EQ(out(ch), "That's absurd.\n\r");
}

// ---------------------------------------------------------------------------
// Timed keys

TEST_F(Movement, KeysHandedToMortalsFade) {
    obj_data *fresh = object("key", ITEM_KEY);
    // A timer of 0 becomes 15 and the object is marked as conjured. One that is already running,
    // like the 5 below, is left alone and gets no mark.
    time_key(fresh);
    EXPECT_EQ(fresh->obj_flags.timer, 15);
    EXPECT_TRUE(IS_SET(fresh->obj_flags.extra_flags, ITEM_CONJURED));
    obj_data *old = object("key", ITEM_KEY);
    old->obj_flags.timer = 5;
    time_key(old);
    EXPECT_EQ(old->obj_flags.timer, 5);
    EXPECT_FALSE(IS_SET(old->obj_flags.extra_flags, ITEM_CONJURED));

    char_data *mortal = player("Mortal", 20), *avatar = player("Avatar", 32);
    obj_data *k1 = object("key", ITEM_KEY), *k2 = object("key", ITEM_KEY);
    // Nothing calls time_key here: handing the key over is enough to start its timer for a mortal,
    // and not for the level 32 character.
    obj_to_char(k1, mortal);
    obj_to_char(k2, avatar);
    EXPECT_EQ(k1->obj_flags.timer, 15);
    EXPECT_EQ(k2->obj_flags.timer, 0);
}

} // namespace
