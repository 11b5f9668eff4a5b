// The room reader, exits and doors, renumbering, start rooms and real_room.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "build_scope.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "mobiles/graph.h"
#include "world/constants.h"
#include "world/db.h"

namespace {
// The stream comes back open for reading, and whoever calls must close it. tmpfile gives a file
// without a name that goes away once closed, so nothing is left on disk.
FILE *text_file(const std::string &text) {
    FILE *fl = tmpfile();
    fputs(text.c_str(), fl);
    // After the fputs the position is at the end; without going back to the start the reader would
    // meet end of file at once.
    rewind(fl);
    return fl;
}

// Zones must be added in rising order of top and before any rooms are read, as the reader looks up
// a zone for each room. top_of_zone_table is the index of the last zone, not a count: after one
// call on an empty table it is 0.
void add_zone(int number, int top) {
    zone_table.emplace_back();
    zone_table.back().number = number;
    zone_table.back().top = top;
    top_of_zone_table = int(zone_table.size()) - 1;
}

// Rooms are added behind those already in world, so a second call acts like the next world file of
// a boot.
void load_rooms_text(const std::string &text) {
    FILE *fl = text_file(text);
    load_rooms(fl, "test.wld");
    fclose(fl);
}

// A room record with the given numbers line and sections.
std::string room(int vnum, const std::string &numbers, const std::string &sections = "") {
    // S follows the sections directly, so a non-empty sections text must end in a newline. The
    // numbers line holds a first number, the flags and the sector; a sector of -1 puts teleporter
    // fields before the real sector.
    return "#" + std::to_string(vnum) + "\nRoom " + std::to_string(vnum) + "~\nA room.\n~\n" +
           numbers + "\n" + sections + "S\n";
}
const std::string END = "#99999\n$~\n";

// Numbers start at 1, the place in the table plus one, so 0 is free to mean that no command has
// the name. The table ends at an entry that starts with a newline.
int command_number(const char *name) {
    for (int i = 0; command[i][0] != '\n'; ++i)
        if (std::string(name) == command[i])
            return i + 1;
    return 0;
}
} // namespace

// After a sector of -1 come time, target and mask, then a count if the mask has bit 2, a range if
// it has bit 16, and last the real sector. Room 14 has mask 18 = 16 + 2, so 9 is its count, 20 and
// 25 its range and -5 its sector. Room 11 shows that the numbers may run over several lines.
TEST(LoadRooms, TeleporterFieldsAndSectorClamps) {
    add_zone(0, 99);
    load_rooms_text(room(10, "0 8 2") +
                    room(11, "0 0 -1\n100 10 1\n3") +             // TELE_LOOK: no count, no range
                    room(12, "0 0 -1 50 10 6 7 5") +              // COUNT|RANDOM: count, no range
                    room(13, "0 0 -1 50 10 24 30 40 4") +         // SPIN|RANGE: range, no count
                    room(14, "0 0 -1 60 10 18 9 20 25 -5") +      // COUNT|RANGE, sector -5 -> 0
                    room(15, "0 0 17") + room(16, "0 4294967295 16") + END);
    // The index of the last room, so 6 stands for seven rooms, 10 to 16.
    ASSERT_EQ(top_of_world, 6);
    const room_data &plain = world[0];
    EXPECT_EQ(plain.room_flags, 8);
    EXPECT_EQ(plain.sector_type, 2);
    EXPECT_EQ(plain.tele_time, 0);
    EXPECT_EQ(plain.tele_mask, 0);

    struct Want {
        int time, targ, mask, cnt, beg, end, sector;
    } want[] = {
        {100, 10, 1, 0, 0, 0, 3},
        {50, 10, 6, 7, 0, 0, 5},
        {50, 10, 24, 0, 30, 40, 4},
        {60, 10, 18, 9, 20, 25, 0},
    };
    // world[0] is the plain room, so row i belongs to world[1 + i], rooms 11 to 14.
    for (int i = 0; i < 4; ++i) {
        const room_data &r = world[1 + i];
        EXPECT_EQ(r.tele_time, want[i].time) << r.number;
        EXPECT_EQ(r.tele_targ, want[i].targ) << r.number;
        EXPECT_EQ(r.tele_mask, want[i].mask) << r.number;
        EXPECT_EQ(r.tele_cnt, want[i].cnt) << r.number;
        EXPECT_EQ(r.tele_range_beg, want[i].beg) << r.number;
        EXPECT_EQ(r.tele_range_end, want[i].end) << r.number;
        // The file has no field for tele_inc; it starts at zero.
        EXPECT_EQ(r.tele_inc, 0) << r.number;
        EXPECT_EQ(r.sector_type, want[i].sector) << r.number;
    }
    EXPECT_EQ(world[5].sector_type, 0); // 17 is out of range
    EXPECT_EQ(world[6].sector_type, 16);
    // The flags are kept in a signed field, hence the cast before comparing. All 32 bits survive
    // the reading except the path search's mark.
    EXPECT_EQ(uint32_t(world[6].room_flags), 4294967295u & ~uint32_t(ROOM_BFS_MARK));
}

// The main build keeps sectors up to 16; the second turns those above 9 into City, the
// third into Underwater, and the third names only fourteen sectors.
TEST(LoadRooms, SectorRangeByBuild) {
    struct {
        int build;
        int sectors[6]; // loaded from -5, 9, 10, 12, 16, 17
        int names;
        const char *last;
    } cases[] = {{1, {0, 9, 10, 12, 16, 0}, 17, "Unused - ERROR"},
                 {2, {0, 9, 1, 1, 1, 1}, 17, "Unused - ERROR"},
                 {3, {0, 9, 9, 9, 9, 9}, 14, "Acid"}};
    for (const auto &c : cases) {
        vrell_test::BuildScope build(c.build);
        // Loading adds to what is there, so the rooms and zones of the last pass must go before
        // indices 0 to 5 can mean this pass's rooms.
        world.clear();
        zone_table.clear();
        add_zone(0, 99);
        load_rooms_text(room(10, "0 0 -1 60 10 18 9 20 25 -5") + room(11, "0 0 9") +
                        room(12, "0 0 10") + room(13, "0 0 12") + room(14, "0 0 16") +
                        room(15, "0 0 17") + END);
        ASSERT_EQ(top_of_world, 5);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(world[size_t(i)].sector_type, c.sectors[i]) << c.build << " room " << i;
        // The table has no stored length: the count runs to the entry that starts with a newline,
        // which leaves the last real name at n - 1.
        const char *const *names = sector_name_table();
        int n = 0;
        while (*names[n] != '\n')
            ++n;
        EXPECT_EQ(n, c.names) << c.build;
        EXPECT_STREQ(names[n - 1], c.last) << c.build;
        // The third build turns 10, 12, 16 and 17 into 9, so this index must still carry the name
        // Underwater there.
        EXPECT_STREQ(names[9], "Underwater") << c.build;
    }
}

// The path search's mark is its own: a world file that sets it does not hide the
// room from the search.
TEST(LoadRooms, PathMarkFromTheFileIsCleared) {
    add_zone(0, 99);
    const std::string east = "D1\nA way.\n~\n~\n0 -1 11\n";
    load_rooms_text(room(10, "0 0 0", east) +
                    room(11, "0 " + std::to_string(ROOM_BFS_MARK | ROOM_INDOORS) + " 0") + END);
    // Exits hold room numbers until this call turns them into indices, and the search works on
    // indices. Its answer of 1 is the direction of the D1 exit from world[0] to world[1].
    renum_world();
    EXPECT_EQ(world[1].room_flags, ROOM_INDOORS);
    EXPECT_EQ(find_first_step(0, 1), 1);
}

TEST(LoadRooms, DoorTypesActionExitsAndExtraDescriptions) {
    add_zone(0, 99);
    // Builds one exit record: direction, description, keyword, then type, key and target room. The
    // extra text is for type 4, which is followed by an action word and an action description.
    auto exit = [](int dir, int type, int key, int to, const std::string &extra = "") {
        return "D" + std::to_string(dir) + "\nYou see a way.\n~\ndoor~\n" + std::to_string(type) +
               " " + std::to_string(key) + " " + std::to_string(to) + "\n" + extra;
    };
    // Direction 6 has the unknown type 9, which gives no door flags, and direction 7 is left out
    // on purpose. The line starting with X belongs to no section and must be skipped without
    // losing the second E.
    std::string sections = exit(0, 0, -1, 11) + exit(1, 1, 1001, 11) + exit(2, 2, 5, 11) +
                           exit(3, 3, 5, 11) + exit(4, 4, -1, 11, "PULL~\nIt opens.\n~\n") +
                           exit(5, 4, -1, 11, "frobnicate~\nIt grinds.\n~\n") +
                           exit(6, 9, 0, -1) + exit(9, 4, -1, 11, "~\nNothing.\n~\n") +
                           "E\nfirst~\nThe first.\n~\nX ignored section word\nE\nsecond~\nThe second.\n~\n";
    load_rooms_text(room(10, "0 0 0", sections) + room(11, "0 0 0") + END);
    const room_data &r = world[0];
    struct Want {
        int dir, flags, action;
    } want[] = {
        {0, 0, 0},
        {1, EX_ISDOOR, 0},
        {2, EX_ISDOOR | EX_PICKPROOF, 0},
        {3, EX_ISDOOR | EX_SECRET | EX_PICKPROOF, 0},
        {4, EX_ISDOOR | EX_SECRET | EX_ACTION | EX_PICKPROOF, command_number("pull")},
        {5, EX_ISDOOR | EX_SECRET | EX_PICKPROOF, 0}, // no such command: ACTION dropped
        {6, 0, 0},
        {9, EX_ISDOOR | EX_SECRET | EX_PICKPROOF, 0}, // empty action word
    };
    for (const Want &w : want) {
        // An assertion that stops the test, because the next lines go through the pointer.
        ASSERT_TRUE(r.dir_option[w.dir]) << w.dir;
        EXPECT_EQ(r.dir_option[w.dir]->exit_info, w.flags) << w.dir;
        EXPECT_EQ(r.dir_option[w.dir]->action_cmd, w.action) << w.dir;
        EXPECT_EQ(r.dir_option[w.dir]->general_description, "You see a way.\n\r");
    }
    // If "pull" were not found, the row for direction 4 would expect action 0, the value that
    // means no action.
    ASSERT_GT(command_number("pull"), 0);
    EXPECT_EQ(r.dir_option[1]->key, 1001);
    EXPECT_EQ(r.dir_option[1]->keyword, "door");
    EXPECT_EQ(r.dir_option[4]->action_desc, "It opens.\n\r");
    EXPECT_EQ(r.dir_option[5]->action_desc, "It grinds.\n\r");
    EXPECT_FALSE(r.dir_option[7]);
    ASSERT_EQ(r.ex_description.size(), 2u);
    EXPECT_EQ(r.ex_description[0].keyword, "second"); // added at the head
    EXPECT_EQ(r.ex_description[1].description, "The first.\n\r");
    EXPECT_EQ(world[1].number, 11); // the reader stayed in step

    // Up to here to_room holds the numbers from the file; now 11 becomes index 1 and -1 becomes
    // NOWHERE.
    renum_world();
    EXPECT_EQ(r.dir_option[1]->to_room, 1);
    EXPECT_EQ(r.dir_option[6]->to_room, NOWHERE);
}

// The zone comes from the room's number, not from the first figure on its numbers line, which is 0
// in all four rooms. Room 15 lies above top 9 and within top 19, so it gets index 1. The second
// file goes on from there, and real_end is the index of room 29, the zone's last.
TEST(LoadRooms, ZonesAndFilesCarryOver) {
    add_zone(0, 9);
    add_zone(1, 19);
    add_zone(2, 29);
    load_rooms_text(room(5, "0 0 0") + room(15, "0 0 0") + END);
    load_rooms_text(room(25, "0 0 0") + room(29, "0 0 0") + END);
    ASSERT_EQ(top_of_world, 3);
    EXPECT_EQ(world[0].zone, 0);
    EXPECT_EQ(world[1].zone, 1);
    EXPECT_EQ(world[2].zone, 2);
    EXPECT_EQ(world[3].zone, 2);
    EXPECT_EQ(zone_table[2].real_end, 3);
}

// The message is a regular expression that has to match some part of the error output, which is
// why the dollar sign is escaped. The row with the literal text is there because room() would add
// the missing S.
TEST(LoadRoomsDeath, FormatErrorsEndTheBoot) {
    struct Case {
        std::string file;
        const char *message;
    } cases[] = {
        {room(10, "0 0 0", "D10\n~\n~\n0 -1 11\n") + END, "room #10: bad exit direction D10"},
        {room(10, "0 0 0", "Dx\n~\n~\n0 -1 11\n") + END, "bad exit direction Dx"},
        {room(10, "0 0 0", "D1\n~\n~\n0 40000 11\n") + END,
         "Room #10, direction D1: key 40000 does not fit"},
        {room(10, "0 0 0", "D1\n~\n~\n0 -1 -40000\n") + END, "target room -40000 does not fit"},
        {room(70000, "0 0 0") + END, "room number does not fit"},
        {room(10, "0 0 0") + room(10, "0 0 0") + END, "room #10: rooms out of order"},
        {"#10\nA room~\nText~\n0 0 0\nD1\n~\n~\n0 -1 11\n", "room #10: end of file before S"},
        {room(10, "0 0 0"), "end of file before the '\\$' end record"},
        {room(10, "0 0"), "room #10: expected a number for sector"},
        {room(10, "0 0 -1 5 3000000000 0 0"), "tele_targ 3000000000 does not fit"},
        {room(200, "0 0 0") + END, "Room 200 is outside of any zone."},
    };
    // Each statement runs in a child process, so the zone added there never reaches this process
    // and every row starts with empty tables. The last two rows without END fail before the reader
    // gets that far.
    for (const Case &c : cases)
        EXPECT_DEATH(
            {
                add_zone(0, 99);
                load_rooms_text(c.file);
            },
            c.message)
            << c.file;
}

// Room 5 would fit zone 3, whose top is 9, but the first file has already moved the reader on to
// zone 4, which begins after that top. Zones are not searched again from the start.
TEST(LoadRoomsDeath, RoomBelowItsZone) {
    // A second room file that goes back below the zone it has reached.
    EXPECT_DEATH(
        {
            add_zone(3, 9);
            add_zone(4, 19);
            load_rooms_text(room(15, "0 0 0") + END);
            load_rooms_text(room(5, "0 0 0") + END);
        },
        "Room nr 5 is below zone 4.");
}

// The three misses fall between two rooms, below the first and above the last, so the search has
// to end properly on either side.
TEST(RealRoom, BisectsAndReportsMisses) {
    add_zone(0, 99);
    load_rooms_text(room(10, "0 0 0") + room(20, "0 0 0") + room(30, "0 0 0") + room(40, "0 0 0") +
                    END);
    EXPECT_EQ(real_room(10), 0);
    EXPECT_EQ(real_room(30), 2);
    EXPECT_EQ(real_room(40), 3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(real_room(25), NOWHERE);
    EXPECT_EQ(real_room(5), NOWHERE);
    EXPECT_EQ(real_room(41), NOWHERE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Room 25 does not exist in database\nRoom 5 does not exist in database\n"
              "Room 41 does not exist in database\n");
    // With mini_mud set a miss gives the same result, but without a message.
    mini_mud = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(real_room(25), NOWHERE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Rooms 1000 and 1150 are the two start rooms that must exist. The newbie room resolves to index
// 1, room 1150, while the missing immortal and frozen rooms fall back on index 0, room 1000.
TEST(CheckStartRooms, MissingImmortalAndFrozenRoomsWarn) {
    add_zone(10, 1299);
    load_rooms_text(room(1000, "0 0 0") + room(1150, "0 0 0") + END);
    testing::internal::CaptureStderr();
    check_start_rooms();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("SYSERR:  Warning: Immort start room does not exist.  Change in config."),
              std::string::npos);
    EXPECT_NE(err.find("SYSERR:  Warning: Frozen start room does not exist.  Change in config."),
              std::string::npos);
    EXPECT_EQ(r_newbie_mortal_start_room, 1);
    EXPECT_EQ(r_immort_start_room, 0);
    EXPECT_EQ(r_frozen_start_room, 0);

    // The same two rooms are still missing, but mini_mud silences the warnings.
    mini_mud = 1;
    testing::internal::CaptureStderr();
    check_start_rooms();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Room 1000 alone is not enough: without 1150 the check ends the process instead of falling back.
TEST(CheckStartRoomsDeath, MissingMortalRooms) {
    EXPECT_DEATH(
        {
            add_zone(10, 1299);
            load_rooms_text(room(1000, "0 0 0") + END);
            check_start_rooms();
        },
        "SYSERR:  Mortal start room does not exist.  Change in config.");
}
