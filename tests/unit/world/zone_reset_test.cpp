/*
 * Runs zone resets in both formats against a small world of two zones with three rooms each, then
 * looks at what was loaded, equipped, opened or removed. Most tests build reset commands by hand,
 * link them into a list, hang the list on a zone and call a reset directly or let zone_update
 * reach it; one test reads its zones from fixture files instead. The world, the prototype tables,
 * the zone table and the reset queue are globals, so they are set up before each test and cleared
 * after it. Where a result depends on chance, the generator is seeded just before the reset so
 * that its first roll is known.
 */
#include <deque>

#include "build_scope.h"
#include "object_model_fixture.h"
#include "world/zone_reset.h"
#include "world/zones.h"

namespace {

// Zone 0 covers rooms 0 to 2 and zone 1 rooms 3 to 5. The prototype members hold real indexes into
// the prototype tables, which is what reset commands carry after renumbering, so hand-made
// commands can skip that step.
class ZoneReset : public ObjectModel {
  protected:
    std::deque<reset_cmd> cmds; // stable addresses, freed with the fixture
    int mob = 0, sword = 0, shield = 0, chest = 0, coin = 0;

    void SetUp() override {
        ObjectModel::SetUp();
        mob = mob_prototype(500, "orc");
        // The index is not kept: ClearZoneByMode loads this mobile as real number 1, so it must
        // stay the second prototype made here.
        mob_prototype(25006, "keeper");
        sword = proto(600, "sword", ITEM_WEAPON);
        shield = proto(601, "shield", ITEM_ARMOR);
        chest = proto(602, "chest", ITEM_CONTAINER);
        coin = proto(603, "coin", ITEM_MONEY);
        zone_table.assign(2, zone_data());
        top_of_zone_table = 1;
        for (int z = 0; z < 2; ++z) {
            zone_table[z].number = z + 10;
            // Both ends are inclusive: zone 1 gets 3 and 5.
            zone_table[z].real_beg = 3 * z;
            zone_table[z].real_end = 3 * z + 2;
            zone_table[z].lifespan = 5;
        }
        // The queue outlives a test. A zone left waiting in it would be reset during the next
        // test's zone_update calls.
        clear_reset_queue();
    }
    void TearDown() override {
        clear_reset_queue();
        ObjectModel::TearDown();
        zone_table.clear();
    }
    // arg1 is the thing to load, arg2 its maximum and arg3 the place: a room, a wear slot or a
    // container prototype. Doors differ, with room, direction and state. A prob of -1 stands for a
    // command without a chance, as the file readers store it. An if_flag of 1 ties the command to
    // the one before it in the older format.
    reset_cmd *cmd(int code, int a1, int a2, int a3, int prob = -1, int if_flag = 0) {
        reset_cmd c;
        c.cmd = code;
        c.arg1 = a1;
        c.arg2 = a2;
        c.arg3 = a3;
        c.prob = prob;
        c.if_flag = if_flag;
        cmds.push_back(c);
        return &cmds.back();
    }
    // Links the commands in the order given and returns the head, or null for an empty list. It
    // overwrites pnext, so a command can belong to one chain at a time; a nested block goes in
    // through pifcmd or pelsecmd of a command instead.
    static reset_cmd *chain(std::initializer_list<reset_cmd *> l) {
        reset_cmd *prev = nullptr, *first = nullptr;
        for (reset_cmd *c : l) {
            if (prev)
                prev->pnext = c;
            else
                first = c;
            prev = c;
        }
        return first;
    }
    int mobs_in(int room) {
        int n = 0;
        // Players share the room's list with mobiles, so the count adds 1 for an NPC and 0 for
        // anyone else.
        for (char_data *c = world[room].people; c; c = c->next_in_room)
            n += IS_NPC(c);
        return n;
    }
    // The first seed whose first roll of number(lo, hi) satisfies pred.
    template <typename P> static unsigned seed_where(int lo, int hi, P pred) {
        // There is no upper limit, so a pred that no value in lo to hi can satisfy would loop
        // forever. The test roll has already been used up on return: the caller must seed again
        // with the result to get that roll first in the reset.
        for (unsigned s = 1;; ++s) {
            set_random_seed(s);
            if (pred(number(lo, hi))) return s;
        }
    }
};

TEST_F(ZoneReset, NewerFormatNestedIfElse) {
    // IF M orc (room 0)
    //   M orc (room 2); G sword; IF M orc max 1: - EL O shield (room 1) FI
    // FI
    // G sword; P coin into a chest nobody has
    reset_cmd *inner = cmd(ZCMD_MOB, mob, 1, 1);
    inner->pelsecmd = cmd(ZCMD_OBJ, shield, 5, 1);
    // No orc exists yet, so a maximum of 1 still lets this one load and its block run.
    reset_cmd *outer = cmd(ZCMD_MOB, mob, 1, 0);
    outer->pifcmd = chain({cmd(ZCMD_MOB, mob, 5, 2), cmd(ZCMD_GIVE, sword, 5, 0), inner});
    zone_table[0].pcmds =
        chain({outer, cmd(ZCMD_GIVE, sword, 5, 0), cmd(ZCMD_PUT, coin, 5, chest)});
    // Any value but 0 will do, so that the check for 0 below proves the reset restarted the age.
    zone_table[0].age = 3;
    reset_zoneV2(0);
    ASSERT_EQ(mobs_in(0), 1);
    ASSERT_EQ(mobs_in(2), 1);
    EXPECT_EQ(mobs_in(1), 0);
    // What the branch loaded does not come back: the second G arms the first orc.
    for (int room : {0, 2}) {
        char_data *orc = world[room].people;
        ASSERT_NE(orc->carrying, nullptr) << room;
        // One sword each: the G inside the block arms the orc in room 2, the G after it the orc in
        // room 0. Had the block's orc stayed current, it would carry two swords and the other
        // none.
        EXPECT_EQ(orc->carrying->item_number, sword);
        EXPECT_EQ(orc->carrying->next_content, nullptr);
    }
    ASSERT_NE(world[1].contents, nullptr);
    EXPECT_EQ(world[1].contents->item_number, shield);
    EXPECT_EQ(obj_index[sword].number, 2);
    EXPECT_EQ(obj_index[coin].number, 0); // the P's object left the world again
    EXPECT_EQ(zone_table[0].age, 0);

    // A G without any mobile: the object made for it does not stay.
    zone_table[1].pcmds = cmd(ZCMD_GIVE, sword, 5, 0);
    reset_zoneV2(1);
    EXPECT_EQ(obj_index[sword].number, 2);
}

TEST_F(ZoneReset, NewerFormatChanceOfHundredCanFail) {
    // The roll runs from 0 to 100, which is 101 values, and the command runs when the roll is
    // below its chance. A chance of 100 therefore passes on 99 and fails on 100.
    unsigned s = seed_where(0, 100, [](int r) { return r == 100; });
    zone_table[0].pcmds = cmd(ZCMD_MOB_CHANCE, mob, 5, 0, 100);
    set_random_seed(s);
    reset_zoneV2(0);
    EXPECT_EQ(mobs_in(0), 0);
    set_random_seed(seed_where(0, 100, [](int r) { return r == 99; }));
    reset_zoneV2(0);
    EXPECT_EQ(mobs_in(0), 1);
}

TEST_F(ZoneReset, LimitedObjectsSometimesExceedTheMaximum) {
    SET_BIT(obj_proto[sword].obj_flags.extra_flags, ITEM_LIMITED);
    // A maximum of 0 puts the sword at its limit from the start, so the reset depends on the
    // limited-object roll alone.
    zone_table[0].pcmds = cmd(ZCMD_OBJ, sword, 0, 0);
    set_random_seed(seed_where(1, 100, [](int r) { return r <= 14; }));
    reset_zoneV2(0);
    EXPECT_EQ(count(world[0].contents), 1);
    set_random_seed(seed_where(1, 100, [](int r) { return r == 15; }));
    reset_zoneV2(0);
    EXPECT_EQ(count(world[0].contents), 1);
    // Without the flag there is no way past the maximum, and the count stays at 1.
    REMOVE_BIT(obj_proto[sword].obj_flags.extra_flags, ITEM_LIMITED);
    reset_zoneV2(0);
    EXPECT_EQ(count(world[0].contents), 1);
}

// At its maximum a LIMITED object loads on a draw of 14 or less in the main build and of
// 9 or less in the second, in both reset formats.
TEST_F(ZoneReset, LimitedChanceByBuild) {
    SET_BIT(obj_proto[sword].obj_flags.extra_flags, ITEM_LIMITED);
    struct {
        int build, draw;
        // The pairs sit on both sides of each limit. A draw of 14 tells the builds apart, and
        // build 3 follows the same limit as build 2.
        bool loads;
    } cases[] = {{1, 14, true},  {1, 15, false}, {1, 9, true},   {2, 9, true},  {2, 10, false},
                 {2, 14, false}, {3, 9, true},   {3, 10, false}, {3, 14, false}};
    for (int version : {1, 2})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(version) + " " + std::to_string(c.build) + " " +
                         std::to_string(c.draw));
            vrell_test::BuildScope build(c.build);
            zone_table[0].version = version;
            zone_table[0].pcmds = cmd(ZCMD_OBJ, sword, 0, 0);
            // The older format loads nothing where one lies already.
            while (world[0].contents)
                extract_obj(world[0].contents);
            // Counting the difference keeps the check independent of what already lies in the
            // room.
            const int before = count(world[0].contents);
            set_random_seed(seed_where(1, 100, [&](int r) { return r == c.draw; }));
            if (version == 1)
                reset_zoneV1(0);
            else
                reset_zoneV2(0);
            EXPECT_EQ(count(world[0].contents) - before, c.loads ? 1 : 0);
        }
    // Over a seeded run of 100 resets the second build's chance shows as about 9 in 100.
    vrell_test::BuildScope build(2);
    zone_table[0].version = 2;
    // A fixed seed makes the number of loads repeatable. About 9 are expected from 100 resets, and
    // the range of 4 to 15 leaves room for the spread of the rolls.
    set_random_seed(28);
    const int before = count(world[0].contents);
    for (int i = 0; i < 100; ++i)
        reset_zoneV2(0);
    const int loaded = count(world[0].contents) - before;
    EXPECT_GE(loaded, 4);
    EXPECT_LE(loaded, 15);
}

TEST_F(ZoneReset, OlderFormatIfFlags) {
    zone_table[0].version = 1;
    // O chest; O chest again (already there: nothing); P coin if 1 does not run.
    zone_table[0].pcmds = chain({cmd(ZCMD_OBJ, chest, 5, 2), cmd(ZCMD_OBJ, chest, 5, 2),
                                 cmd(ZCMD_PUT, coin, 5, chest, -1, 1)});
    reset_zoneV1(0);
    // The second O finds the first chest and loads nothing. The P has if_flag 1 and looks at the
    // command directly before it, so it is skipped although a chest is there to take the coin.
    EXPECT_EQ(count(world[2].contents), 1);
    EXPECT_EQ(obj_index[coin].number, 0);

    // Directly after a loading O the P runs.
    zone_table[1].version = 1;
    zone_table[1].pcmds = chain({cmd(ZCMD_OBJ, chest, 5, 3), cmd(ZCMD_PUT, coin, 5, chest, -1, 1)});
    reset_zoneV1(1);
    EXPECT_EQ(obj_index[coin].number, 1);
}

TEST_F(ZoneReset, OlderFormatGiveWithoutMobile) {
    zone_table[0].version = 1;
    // The G comes before any mobile is loaded, so its sword must not remain in the world. Its
    // failure does not stop the list: the M still loads, and the E tied to it by if_flag 1 finds a
    // mobile to equip.
    zone_table[0].pcmds = chain({cmd(ZCMD_GIVE, sword, 5, 0), cmd(ZCMD_MOB, mob, 5, 0),
                                 cmd(ZCMD_EQUIP, shield, 5, WEAR_SHIELD, -1, 1)});
    reset_zoneV1(0);
    EXPECT_EQ(obj_index[sword].number, 0);
    ASSERT_EQ(mobs_in(0), 1);
    ASSERT_NE(world[0].people->equipment[WEAR_SHIELD], nullptr);
    EXPECT_EQ(world[0].people->equipment[WEAR_SHIELD]->item_number, shield);
}

TEST_F(ZoneReset, DoorStates) {
    world[0].dir_option[NORTH] = std::make_unique<room_direction_data>();
    // The room owns the exit. This plain pointer is good for as long as the entry is not replaced.
    room_direction_data *ex = world[0].dir_option[NORTH].get();
    ex->exit_info = EX_ISDOOR;
    struct Case {
        int state;
        int32_t want;
    } cases[] = {
        {2, EX_ISDOOR | EX_CLOSED | EX_LOCKED}, {1, EX_ISDOOR | EX_CLOSED}, {0, EX_ISDOOR}};
    for (const Case &c : cases) {
        zone_table[0].pcmds =
            chain({cmd(ZCMD_DOOR, 0, NORTH, c.state), cmd(ZCMD_DOOR, 0, EAST, 1)});
        reset_zoneV2(0);
        EXPECT_EQ(ex->exit_info, c.want) << c.state;
    }
    EXPECT_EQ(world[0].dir_option[EAST], nullptr); // a missing exit is only logged
}

TEST_F(ZoneReset, OutOfRangeCommandsAreDisabled) {
    reset_cmd *bad_slot = cmd(ZCMD_EQUIP, shield, 5, 21);
    reset_cmd *bad_dir = cmd(ZCMD_DOOR, 0, 10, 1);
    reset_cmd *bad_state = cmd(ZCMD_DOOR_CHANCE, 0, 1, 3, 50);
    reset_cmd *good = cmd(ZCMD_DOOR, 0, 1, 2);
    reset_cmd *outer = cmd(ZCMD_MOB, mob, 1, 0);
    // The bad slot sits inside an IF block, so the check has to follow the branches as well as the
    // main list.
    outer->pifcmd = bad_slot;
    zone_table[1].pcmds = chain({outer, bad_dir, bad_state, good});
    check_zone_commands();
    EXPECT_EQ(bad_slot->cmd, ZCMD_BAD);
    EXPECT_EQ(bad_dir->cmd, ZCMD_BAD);
    EXPECT_EQ(bad_state->cmd, ZCMD_BAD);
    // A valid command placed after two bad ones keeps its code, which shows that the check goes on
    // past a bad command and changes that one alone.
    EXPECT_EQ(good->cmd, ZCMD_DOOR);
}

TEST_F(ZoneReset, TimedZoneResetsWithPlayersInside) {
    zone_table[0].reset_mode = ZONE_TIME;
    zone_table[0].pcmds = cmd(ZCMD_MOB, mob, 5, 0);
    char_data *ann = player("Ann", 10, 1);
    log_in(ann);
    // Six calls make one minute of zone age. After 29 calls four full minutes have passed, and the
    // 30th brings the age to the lifespan of 5.
    for (int i = 0; i < 29; ++i)
        zone_update();
    EXPECT_EQ(mobs_in(0), 0);
    EXPECT_EQ(zone_table[0].age, 4);
    zone_update(); // the fifth minute
    // Ann stands in room 1 of the same zone, yet a ZONE_TIME zone resets all the same.
    EXPECT_EQ(mobs_in(0), 1);
    EXPECT_EQ(zone_table[0].age, 0);
    EXPECT_EQ(reset_queue_length(), 0);
}

TEST_F(ZoneReset, EmptyZoneWaitsForConnectedPlayersOnly) {
    zone_table[0].reset_mode = ZONE_EMPTY;
    zone_table[0].lifespan = 1;
    zone_table[0].pcmds = cmd(ZCMD_MOB, mob, 5, 1);
    zone_table[1].reset_mode = ZONE_TIME;
    zone_table[1].lifespan = 1;
    zone_table[1].pcmds = cmd(ZCMD_MOB, mob, 5, 4);
    char_data *ann = player("Ann", 10, 0);
    player("Ldead", 10, 2); // link-dead: does not hold the zone back
    log_in(ann);
    // Six calls are one minute, which is the lifespan of both zones, so both become due on the
    // sixth. Ann in room 0 holds back zone 0, and it stays in the queue.
    for (int i = 0; i < 6; ++i)
        zone_update();
    EXPECT_EQ(mobs_in(1), 0);
    EXPECT_EQ(mobs_in(4), 1); // the zone behind the waiting one is not blocked
    EXPECT_EQ(reset_queue_length(), 1);
    zone_update();
    EXPECT_EQ(mobs_in(1), 0);
    char_from_room(ann);
    // Room 3 belongs to zone 1. Zone 0 now has just the link-dead player in room 2, so the next
    // run can reset it.
    char_to_room(ann, 3);
    zone_update();
    EXPECT_EQ(mobs_in(1), 1);
    EXPECT_EQ(reset_queue_length(), 0);
}

TEST_F(ZoneReset, TwoQueuedZonesResetOnDifferentRuns) {
    for (int z = 0; z < 2; ++z) {
        zone_table[z].reset_mode = ZONE_TIME;
        zone_table[z].lifespan = 1;
        zone_table[z].pcmds = cmd(ZCMD_MOB, mob, 5, 3 * z);
    }
    for (int i = 0; i < 6; ++i)
        zone_update();
    // Both zones become due on the sixth call, but a run resets one zone: zone 0 now, zone 1 on
    // the seventh.
    EXPECT_EQ(mobs_in(0), 1);
    EXPECT_EQ(mobs_in(3), 0);
    zone_update();
    EXPECT_EQ(mobs_in(3), 1);
}

TEST_F(ZoneReset, ClearZoneByMode) {
    char_data *orc = read_mobile(mob, REAL);
    char_to_room(orc, 4);
    char_data *keeper = read_mobile(1, REAL);
    char_to_room(keeper, 4);
    obj_data *junk = object("junk");
    obj_to_room(junk, 5);
    char_data *ldead = player("Ldead", 10, 5);
    clear_zone(1, ZONE_CMOB | ZONE_COBJ | ZONE_CPC);
    // The flag is read through the old pointer after the zone was cleared, so an extracted
    // character has to stay in memory for a while after it has left the world.
    EXPECT_TRUE(orc->extracted);
    EXPECT_EQ(mob_index[mob].number, 0);
    // The keeper stood in the same room as the orc and is spared although ZONE_CMOB is set.
    EXPECT_EQ(keeper->in_room, 4);
    EXPECT_TRUE(junk->extracted);
    EXPECT_EQ(world[5].contents, nullptr);
    EXPECT_EQ(ldead->in_room, 0); // room 1000
}

// Immortals name zones by number: one that does not exist changes nothing.
TEST_F(ZoneReset, UnknownZoneNumbersAreIgnored) {
    // One value below the table, one just past its last index of 1, and one far beyond.
    for (int z : {-1, 2, 999}) {
        clear_zone(z, ZONE_CMOB | ZONE_COBJ | ZONE_CPC);
        reset_zoneV1(z);
        reset_zoneV2(z);
    }
    // No test code here makes a character or object, so empty lists show that none of the three
    // calls loaded anything.
    EXPECT_EQ(character_list, nullptr);
    EXPECT_EQ(object_list, nullptr);
}

} // namespace

namespace {

// Adds reading of zone files to the same world, so commands from a file act on the rooms and
// prototypes set up above.
class ZoneFiles : public ZoneReset {
  protected:
    void load(const char *name) {
        std::string path = std::string(VRELL_FIXTURES) + "/zones/" + name;
        FILE *fl = fopen(path.c_str(), "r");
        // A failed ASSERT returns from this helper, not from the test that called it, and it works
        // because the helper returns void.
        ASSERT_NE(fl, nullptr) << path;
        load_zones(fl, path.c_str());
        fclose(fl);
    }
};

TEST_F(ZoneFiles, BothFormatsFromTheFixture) {
    zone_table.clear();
    // The two zones from SetUp have to go, and -1 means none are left, so the loaded files become
    // zones 0 and 1.
    top_of_zone_table = -1;
    load("old.zon");
    load("new.zon");
    ASSERT_EQ(top_of_zone_table, 1);
    // The files name things by vnum while the resets index the tables directly, so renumbering has
    // to come before any reset.
    renum_zone_table();
    check_zone_commands();
    set_zone_bounds();
    // A door command does not create an exit, so the exits named in the files must exist before
    // the resets run.
    world[0].dir_option[NORTH] = std::make_unique<room_direction_data>();
    world[3].dir_option[EAST] = std::make_unique<room_direction_data>();
    world[0].dir_option[NORTH]->exit_info = EX_ISDOOR;
    world[3].dir_option[EAST]->exit_info = EX_ISDOOR;

    for (int pass = 0; pass < 2; ++pass) { // a second reset adds nothing
        reset_zoneV1(0);
        ASSERT_EQ(mobs_in(0), 1);
        char_data *orc = world[0].people;
        ASSERT_NE(orc->carrying, nullptr);
        EXPECT_EQ(orc->carrying->item_number, sword);
        ASSERT_NE(orc->equipment[WEAR_SHIELD], nullptr);
        EXPECT_EQ(orc->equipment[WEAR_SHIELD]->item_number, shield);
        EXPECT_EQ(mobs_in(1), 0);
        ASSERT_EQ(count(world[1].contents), 1);
        EXPECT_EQ(count(world[1].contents->contains), 1);
        EXPECT_EQ(world[0].dir_option[NORTH]->exit_info, EX_ISDOOR | EX_CLOSED | EX_LOCKED);
    }
    // Two passes of the older reset leave one sword in the world. The newer zone below adds its
    // own.
    EXPECT_EQ(obj_index[sword].number, 1);

    reset_zoneV2(1);
    ASSERT_EQ(mobs_in(3), 1);
    ASSERT_NE(world[3].people->carrying, nullptr);
    EXPECT_EQ(world[3].people->carrying->item_number, sword);
    EXPECT_EQ(mobs_in(4), 0);
    ASSERT_NE(world[4].contents, nullptr);
    EXPECT_EQ(world[4].contents->item_number, shield);
    ASSERT_NE(world[5].contents, nullptr);
    EXPECT_EQ(count(world[5].contents->contains), 1); // the newest chest takes the coin
    EXPECT_EQ(count(world[1].contents->contains), 1);
    EXPECT_EQ(world[3].dir_option[EAST]->exit_info, EX_ISDOOR | EX_CLOSED);
    // One coin lies in the chest of room 1 and one in the chest of room 5.
    EXPECT_EQ(obj_index[coin].number, 2);
}

} // namespace

namespace {
TEST_F(ZoneReset, EquippedLightLightsTheRoom) {
    int torch = proto(604, "torch", ITEM_LIGHT);
    obj_proto[torch].obj_flags.value[2] = 10;
    zone_table[0].pcmds = chain({cmd(ZCMD_MOB, mob, 5, 1), cmd(ZCMD_EQUIP, torch, 5, WEAR_LIGHT)});
    reset_zoneV2(0);
    // The orc is already in the room when the torch is put on, so equipping it has to raise the
    // light count at once. Leaving takes one off again; without that first step the count would
    // end at -1.
    EXPECT_EQ(world[1].light, 1);
    char_data *orc = world[1].people;
    char_from_room(orc);
    EXPECT_EQ(world[1].light, 0);
    char_to_room(orc, 1);
}
} // namespace
