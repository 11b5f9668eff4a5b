/*
 * Exercises the core helpers: random rolls, string comparison and formatting, flag and type names,
 * game time, grouping, attack permission, weapon damage and log delivery. Results are judged by
 * return values, by captured stderr and by the text queued in a descriptor's output. Several
 * helpers depend on global state, namely the random seed, the current build, the world table and
 * the descriptor list, so a test sets what it needs before calling them. Where builds differ, the
 * test loops over builds 1 to 3 or a case table and holds a BuildScope while it checks.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "build_scope.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"

namespace {

// Both ends of the range are inclusive. With 5000 draws from 100 values, a roughly even generator
// practically cannot miss 1 or 100, so a missing end points to an off-by-one in number().
TEST(Random, BoundsAndDegenerateRanges) {
    set_random_seed(42);
    bool low = false, high = false;
    for (int i = 0; i < 5000; i++) {
        int n = number(1, 100);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 100);
        low |= n == 1;
        high |= n == 100;
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(number(5, 5), 5);
    EXPECT_EQ(number(10, 1), 10); // to below from
    EXPECT_EQ(number(-3, -7), -3);
}

TEST(Random, SeedRepeatsTheSequence) {
    set_random_seed(7);
    std::vector<int> a;
    for (int i = 0; i < 20; i++)
        a.push_back(number(0, 1000));
    set_random_seed(7);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(number(0, 1000), a[size_t(i)]);
}

// Every build rolls alike; a size below 1 is logged once per roll and taken as 1.
TEST(Random, Dice) {
    for (int build = 1; build <= 3; ++build) {
        SCOPED_TRACE(build);
        vrell_test::BuildScope scope(build);
        set_random_seed(1);
        EXPECT_EQ(dice(0, 6), 0);
        EXPECT_EQ(dice(-2, 6), 0);
        // Only the calls with a bad size are captured. Each bad die counts as 1, so two dice give
        // 2 and three give 3.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dice(2, 0), 2);
        EXPECT_EQ(dice(3, -1), 3);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string line = "SYSERR: dice(), size less than 1, setting to 1";
        const size_t first = err.find(line);
        ASSERT_NE(first, std::string::npos);
        // Searching again from first + 1 proves a second log line exists. It does not pin the
        // exact number of lines.
        EXPECT_NE(err.find(line, first + 1), std::string::npos);
        for (int i = 0; i < 200; i++) {
            int d = dice(3, 4);
            ASSERT_GE(d, 3);
            ASSERT_LE(d, 12);
        }
    }
}

// The lowest set bit wins, so bits 5 and 9 together give 5. Zero also gives 0, which a caller
// cannot tell from bit 0 being set.
TEST(Utils, BitToIndex) {
    EXPECT_EQ(bit_to_index(0), 0);
    EXPECT_EQ(bit_to_index(1), 0);
    EXPECT_EQ(bit_to_index(BIT(5) | BIT(9)), 5);
    EXPECT_EQ(bit_to_index(BIT(31)), 31);
}

TEST(Utils, StrCmp) {
    EXPECT_EQ(str_cmp("Look", "look"), 0);
    EXPECT_EQ(str_cmp("ab", "abc"), -1);
    EXPECT_EQ(str_cmp("abc", "ab"), 1);
    // Case is folded before ordering: as raw ASCII, 'B' (66) would sort below 'a' (97), but as
    // letters b follows a.
    EXPECT_EQ(str_cmp("B", "a"), 1);
    EXPECT_EQ(strn_cmp("LOOKING", "look", 4), 0);
    EXPECT_NE(strn_cmp("lx", "ly", 2), 0);
}

TEST(Utils, SformatIsNotBoundBySmallBuffers) {
    std::string long_arg(5000, 'q');
    // The result is 5002 characters long, so any fixed buffer smaller than that would cut it
    // short.
    EXPECT_EQ(sformat("<%s>", long_arg.c_str()), "<" + long_arg + ">");
    // The precision .19 keeps "Mon Dec 21 14:53:20", exactly 19 characters, and drops the year.
    EXPECT_EQ(sformat("%-19.19s :: %s", "Mon Dec 21 14:53:20 2026", "x"),
              "Mon Dec 21 14:53:20 :: x");
}

TEST(Utils, LogLineForm) {
    testing::internal::CaptureStderr();
    // The %s has no argument and must come out unchanged, which shows that the message is not used
    // as a format string.
    log("hello %s world");
    std::string out = testing::internal::GetCapturedStderr();
    // A 19-character time stamp, the 4-character separator, the 14-character message and a newline
    // make 38. The stamp changes with the clock, so only its fixed space and colon are checked
    // below.
    ASSERT_EQ(out.size(), 19u + 4u + 14u + 1u);
    EXPECT_EQ(out.substr(19), " :: hello %s world\n");
    EXPECT_EQ(out[3], ' ');
    EXPECT_EQ(out[16], ':');
}

// The "\n" entry ends the table. The lookups get no length, so a table without it would be read
// past its end.
const char *const three[] = {"FIRST", "SECOND", "THIRD", "\n"};

TEST(NameTables, Sprintbit) {
    struct Case {
        long v;
        const char *expected;
    };
    // Bits count from 0 and each name is followed by a space. 5 is bits 0 and 2, giving FIRST and
    // THIRD; 8 is bit 3, past the last name, giving UNDEFINED. The int32_t cast makes the last
    // value negative, which yields the error text instead of names.
    const std::vector<Case> cases = {
        {5, "FIRST THIRD "},
        {0, "NOBITS"},
        {8, "UNDEFINED "},
        {2 | 16, "SECOND UNDEFINED "},
        {long(int32_t(BIT(31))), "SPRINTBIT ERROR!"},
    };
    for (const Case &c : cases) {
        // The leftover text shows that sprintbit replaces the string rather than appending to it.
        std::string out = "junk";
        sprintbit(c.v, three, out);
        EXPECT_EQ(out, c.expected) << c.v;
    }
}

// The third build's tables end earlier and its affect names lack FIXFLAG and the two
// enhance affects, so from bit 26 on a bit finds the name one place further on.
TEST(NameTables, FlagTablesByBuild) {
    struct {
        const char *const *table;
        int bit;
        const char *name[3]; // main, second, third
    } cases[] = {
        {player_bits, 29, {"MORTALIZED", "MORTALIZED", "MORTALIZED"}},
        {player_bits, 30, {"NODELETE", "NODELETE", "UNDEFINED"}},
        {pref2_bits, 5, {"CLANINFO", "CLANINFO", "CLANINFO"}},
        {pref2_bits, 6, {"SPELLBAR", "SPELLBAR", "UNDEFINED"}},
        {action_bits, 27, {"CIMP_LOAD", "CIMP_LOAD", "CIMP_LOAD"}},
        {action_bits, 28, {"NOOVERRIDE", "NOOVERRIDE", "UNDEFINED"}},
        {extra_bits, 28, {"BOND", "BOND", "BOND"}},
        {extra_bits, 29, {"QBOUGHT", "QBOUGHT", "UNDEFINED"}},
        {room_bits, 19, {"NO_TRACK", "NO_TRACK", "NO_TRACK"}},
        {room_bits, 20, {"NOSUCCOR", "NOSUCCOR", "UNDEFINED"}},
        {room_bits, 21, {"NORECALL", "NORECALL", "UNDEFINED"}},
        {room_bits, 22, {"UNDEFINED", "UNDEFINED", "UNDEFINED"}},
        {affected_bits, 25, {"HASTE", "HASTE", "HASTE"}},
        {affected_bits, 26, {"FIXFLAG", "FIXFLAG", "MEDITATE"}},
        {affected_bits, 30, {"FOLLOW", "FOLLOW", "GRAPPLE"}},
    };
    for (int build = 1; build <= 3; ++build) {
        vrell_test::BuildScope scope(build);
        for (const auto &c : cases) {
            std::string out;
            // The table passed is the same for every build; the name found depends on the build in
            // force. Setting bit 0 as well puts the table's first name in front, so bit 26 of
            // affected_bits in build 3 must give that name and then MEDITATE.
            sprintbit(long(BIT(c.bit)) | 1, c.table, out);
            EXPECT_EQ(out, std::string(c.table[0]) + " " + c.name[build - 1] + " ")
                << build << " " << c.bit;
        }
    }
    // The third affect table: 55 names, UNDEFINED and RELIEF last.
    vrell_test::BuildScope scope(3);
    const char *const *t = build_flag_names(affected_bits);
    int n = 0;
    while (*t[n] != '\n')
        ++n;
    EXPECT_EQ(n, 55);
    EXPECT_STREQ(t[52], "REJUVENATION");
    EXPECT_STREQ(t[53], "UNDEFINED");
    EXPECT_STREQ(t[54], "RELIEF");
}

TEST(NameTables, Sprinttype) {
    std::string out;
    sprinttype(1, three, out);
    EXPECT_EQ(out, "SECOND");
    // Index 3 is the terminator itself and 7 lies beyond the array, so the lookup must stop at the
    // terminator instead of indexing directly. A negative index gets the same answer.
    sprinttype(3, three, out);
    EXPECT_EQ(out, "UNDEFINED");
    sprinttype(7, three, out);
    EXPECT_EQ(out, "UNDEFINED");
    sprinttype(-1, three, out);
    EXPECT_EQ(out, "UNDEFINED");
}

TEST(Time, MudAndRealTimePassed) {
    // A game hour is 75 seconds, a day 1800 (24 hours), a month 63000 (35 days) and a year 1071000
    // (17 months). The trailing 74 seconds fall one short of a sixth hour, so the result must
    // round down. Day and month are plain elapsed counts starting at 0.
    time_info_data t = mud_time_passed(1071000 + 63000 * 2 + 1800 * 3 + 75 * 5 + 74, 0);
    EXPECT_EQ(t.hours, 5);
    EXPECT_EQ(t.day, 3);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.year, 1);
    // Real time is split into days and hours only; month and year are set to -1, and the 59
    // seconds are dropped.
    time_info_data r = real_time_passed(3 * 86400 + 7 * 3600 + 59, 0);
    EXPECT_EQ(r.hours, 7);
    EXPECT_EQ(r.day, 3);
    EXPECT_EQ(r.month, -1);
    EXPECT_EQ(r.year, -1);
}

TEST(Time, AgeCountsFromSeventeen) {
    char_data ch;
    // Birth lies one game year back, plus 10 seconds to be clear of the boundary, so the age is 17
    // + 1 = 18.
    ch.player.time.birth = int32_t(time(nullptr) - 1071000 - 10);
    EXPECT_EQ(age(&ch).year, 18);
}

TEST(Groups, InGroup) {
    char_data a, b, leader, stranger;
    EXPECT_TRUE(in_group(&a, &a));
    EXPECT_FALSE(in_group(&a, nullptr));
    // Both master pointers are null here, and two equal nulls must not count as a shared leader.
    EXPECT_FALSE(in_group(&a, &b)); // neither follows anybody
    a.master = &leader;
    b.master = &leader;
    EXPECT_TRUE(in_group(&a, &b));
    // A leader has no master of its own, so it must be matched against the follower's master.
    EXPECT_TRUE(in_group(&leader, &a));
    EXPECT_FALSE(in_group(&a, &stranger));
}

// A result of 1 means the attack is refused and 0 that it may go ahead. Room 0 has no flags, so
// player against player is refused there, while a plain mobile on either side lifts the refusal. A
// charmed mobile attacking a player is refused as a player would be.
TEST(Crimecheck, WhoMayAttackWhom) {
    world.clear();
    world.resize(3);
    // This is the highest valid room index, not the room count, so it must stay one below the size
    // of world.
    top_of_world = 2;
    world[1].room_flags = ROOM_CRIMEOK;
    world[2].room_flags = ROOM_ASSASIN_SAFE;
    char_data p1, p2, mob, charmed;
    mob.specials2.act = MOB_ISNPC;
    charmed.specials2.act = MOB_ISNPC;
    SET_AFFECT(&charmed, AFF_CHARM);
    // A new character starts at NOWHERE, so each is placed in a real room before its room flags
    // matter.
    for (char_data *c : {&p1, &p2, &mob, &charmed})
        c->in_room = 0;

    EXPECT_EQ(silent_crimecheck(&p1, &p1), 0);
    EXPECT_EQ(silent_crimecheck(&p1, &mob), 0);
    EXPECT_EQ(silent_crimecheck(&mob, &p1), 0);
    EXPECT_EQ(silent_crimecheck(&charmed, &p1), 1);
    EXPECT_EQ(silent_crimecheck(&p1, &p2), 1);
    p2.in_room = 1;
    EXPECT_EQ(silent_crimecheck(&p1, &p2), 0); // the victim's room decides
    p2.in_room = 0;
    // With the flag on both players the attack is allowed in room 0. It is refused again once the
    // victim is already fighting, or stands in the ROOM_ASSASIN_SAFE room.
    p1.specials2.act = p2.specials2.act = PLR_ASSASIN;
    EXPECT_EQ(silent_crimecheck(&p1, &p2), 0);
    p2.specials.fighting = &mob;
    EXPECT_EQ(silent_crimecheck(&p1, &p2), 1);
    p2.specials.fighting = nullptr;
    p2.in_room = 2;
    EXPECT_EQ(silent_crimecheck(&p1, &p2), 1);

    descriptor_data d;
    p1.desc = &d;
    p1.specials2.act = 0;
    p2.in_room = 0;
    EXPECT_EQ(crimecheck(&p1, &p2), 1);
    ASSERT_EQ(d.output.size(), 1u);
    EXPECT_EQ(d.output.front(), "You cannot perform acts of violence here!\n\r");
}

// The silent form stays silent in every build (its callers tell the refusal once
// themselves); the third build refuses a charmed mobile without a word.
TEST(Crimecheck, FormsAndMessagesByBuild) {
    world.clear();
    world.resize(2);
    top_of_world = 1;
    world[1].room_flags = ROOM_CRIMEOK;
    char_data p1, p2, charmed;
    charmed.specials2.act = MOB_ISNPC;
    SET_AFFECT(&charmed, AFF_CHARM);
    descriptor_data d1, dc;
    p1.desc = &d1;
    charmed.desc = &dc; // someone switched in would read it
    const std::string refusal = "You cannot perform acts of violence here!\n\r";
    struct {
        int build;
        char_data *attacker;
        int room;
        bool silent_form;
        int result;
        bool told;
    } cases[] = {
        {1, &p1, 0, false, 1, true},       {1, &p1, 0, true, 1, false},
        {1, &charmed, 0, false, 1, true},  {1, &charmed, 0, true, 1, false},
        {2, &charmed, 0, false, 1, true},  {2, &p1, 0, true, 1, false},
        {3, &p1, 0, false, 1, true},       {3, &p1, 0, true, 1, false},
        {3, &charmed, 0, false, 1, false}, {3, &charmed, 0, true, 1, false},
        {3, &p1, 1, true, 0, false},       {1, &p1, 1, false, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.build) + (c.attacker == &p1 ? " player" : " charmed") +
                     (c.silent_form ? " silent" : ""));
        vrell_test::BuildScope build(c.build);
        p2.in_room = c.room;
        // The descriptors are shared by all cases, so text left by an earlier one would spoil the
        // size and empty checks.
        d1.output.clear();
        dc.output.clear();
        int r = c.silent_form ? silent_crimecheck(c.attacker, &p2) : crimecheck(c.attacker, &p2);
        EXPECT_EQ(r, c.result);
        descriptor_data &d = c.attacker == &p1 ? d1 : dc;
        if (c.told) {
            ASSERT_EQ(d.output.size(), 1u);
            EXPECT_EQ(d.output.front(), refusal);
        } else {
            EXPECT_TRUE(d.output.empty());
        }
    }
}

TEST(Weapons, AverageDamage) {
    obj_data sword;
    sword.obj_flags.type_flag = ITEM_WEAPON;
    sword.obj_flags.value[1] = 2;
    sword.obj_flags.value[2] = 5;
    // Two dice of five sides average 2 * (5 + 1) / 2 = 6. The same values on armor count for
    // nothing.
    EXPECT_DOUBLE_EQ(average_damage_weapon(&sword), 6.0);
    sword.obj_flags.type_flag = ITEM_ARMOR;
    EXPECT_DOUBLE_EQ(average_damage_weapon(&sword), 0.0);
}

TEST(Mudlog, ReachesImmortalsByLevelSettingAndWriting) {
    char_data imm, low, writer, quiet;
    descriptor_data di, dl, dw, dq;
    struct {
        char_data *ch;
        descriptor_data *d;
        // Messages below are sent at level 33: 34 passes and 32 is too low. The two at 36 pass on
        // level and fail on another ground, writing for one and no log preference for the other.
        int level;
    } rows[] = {{&imm, &di, 34}, {&low, &dl, 32}, {&writer, &dw, 36}, {&quiet, &dq, 36}};
    descriptor_list = nullptr;
    for (auto &r : rows) {
        r.ch->player.level = sbyte(r.level);
        r.ch->specials2.pref = PRF_LOG1; // brief
        r.ch->desc = r.d;
        r.d->character = r.ch;
        r.d->connected = CON_PLAYING;
        r.d->next = descriptor_list;
        descriptor_list = r.d;
    }
    imm.specials2.pref |= PRF_COLOR_2;
    writer.specials2.act = PLR_WRITING;
    quiet.specials2.pref = 0;
    mudlog("Something happened", BRF, 33, 0);
    // Brief readers get BRF messages but not CMP ones, so imm must end with a single line.
    mudlog("Routine", CMP, 33, 0);
    // The list points at local descriptors, so it is emptied before the assertion, which could
    // leave the test early.
    descriptor_list = nullptr;
    ASSERT_EQ(di.output.size(), 1u);
    // The color preference wraps the line in the ANSI codes for green and reset, with the reset
    // after the line break.
    EXPECT_EQ(di.output.front(), "\x1b[32m[ Something happened ]\n\r\x1b[0m");
    EXPECT_TRUE(dl.output.empty());
    EXPECT_TRUE(dw.output.empty());
    EXPECT_TRUE(dq.output.empty());
}

} // namespace
