// The boot: the string reader and its share table, text files, record counts,
// the id counter, the vrellbooth list and the boot log of the sample world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "build_scope.h"
#include "failing_write.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/weather.h"
#include "world/zones.h"

namespace fs = std::filesystem;

namespace {
// A FILE holding `text`, positioned at its start.
FILE *text_file(const std::string &text) {
    FILE *fl = tmpfile();
    fputs(text.c_str(), fl);
    rewind(fl);
    return fl;
}

std::string slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Temporary data directories go when the test process ends.
struct temp_dirs {
    std::vector<fs::path> dirs;
    ~temp_dirs() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        for (const fs::path &d : dirs)
            fs::remove_all(d, ec);
    }
} created;

// Copies `src` (when given) into a fresh temporary directory and changes into it.
fs::path enter_temp_copy(const fs::path &src = {}) {
    std::string tmpl = (fs::temp_directory_path() / "vrell_boot_XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    fs::path dir = mkdtemp(buf.data());
    created.dirs.push_back(dir);
    if (!src.empty())
        fs::copy(src, dir, fs::copy_options::recursive);
    EXPECT_EQ(chdir(dir.c_str()), 0);
    return dir;
}

// Log lines without their time prefix ("%-19.19s :: ").
std::vector<std::string> log_lines(const std::string &err) {
    std::vector<std::string> out;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line)) {
        size_t p = line.find(" :: ");
        out.push_back(p == 19 ? line.substr(p + 4) : line);
    }
    return out;
}
} // namespace

TEST(FreadString, ReadsLinesAndEndsAtTheTilde) {
    struct Case {
        const char *file;
        const char *text;
    } cases[] = {
        {"abc~\n", "abc"},
        {"first\nsecond~\n", "first\n\rsecond"},
        {"~\n", ""},
        {"abc~   \n", "abc"},           // blanks after the tilde
        {"a~b\nc~\n", "a~b\n\rc"},      // a tilde inside a line does not end it
        {"\nafter a blank~\n", "\n\rafter a blank"},
    };
    for (const Case &c : cases) {
        FILE *fl = text_file(c.file);
        EXPECT_EQ(fread_string(fl, "test"), c.text) << c.file;
        fclose(fl);
    }
}

TEST(FreadString, LeavesTheRestOfTheFileUnread) {
    FILE *fl = text_file("one~\ntwo~\n");
    EXPECT_EQ(fread_string(fl, "t"), "one");
    EXPECT_EQ(fread_string(fl, "t"), "two");
    fclose(fl);
}

TEST(FreadString, SharesEqualTexts) {
    clear_share_table();
    FILE *fl = text_file("A plain room.\n~\nA plain room.\n~\nanother~\nA plain Room.\n~\n");
    const std::string &a = fread_string(fl, "a");
    const std::string &b = fread_string(fl, "b");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(bytes_saved, long(a.size()));
    const std::string &c = fread_string(fl, "c");
    const std::string &d = fread_string(fl, "d"); // differs only in case
    EXPECT_NE(&c, &a);
    EXPECT_NE(&d, &a);
    EXPECT_EQ(share_table_size(), 3u);
    EXPECT_EQ(bytes_saved, long(a.size()));
    fclose(fl);
}

TEST(FreadString, SharesAmongManyTexts) {
    clear_share_table();
    std::string file;
    for (int i = 0; i < 3000; ++i)
        file += "text " + std::to_string(i) + "~\n";
    FILE *fl = text_file(file + file);
    std::vector<const std::string *> first;
    for (int i = 0; i < 3000; ++i)
        first.push_back(&fread_string(fl, "t"));
    for (int i = 0; i < 3000; ++i) {
        const std::string &again = fread_string(fl, "t");
        ASSERT_EQ(&again, first[size_t(i)]) << i;
        ASSERT_EQ(again, "text " + std::to_string(i));
    }
    EXPECT_EQ(share_table_size(), 3000u);
    fclose(fl);
}

TEST(FreadStringDeath, EndOfFileInsideAString) {
    EXPECT_DEATH(
        {
            FILE *fl = text_file("no tilde here\n");
            fread_string(fl, "room #7");
        },
        "fread_string: format error at or near room #7");
    // The end marker without its line end is a format error too.
    EXPECT_DEATH(
        {
            FILE *fl = text_file("$~");
            fread_string(fl, "room #8");
        },
        "fread_string: format error at or near room #8");
}

TEST(FreadStringDeath, TooLarge) {
    std::string big(9000, 'x');
    big += "~\n";
    EXPECT_DEATH(
        {
            FILE *fl = text_file(big);
            fread_string(fl, "big");
        },
        "SYSERR: fread_string: string too large");
}

TEST(FileToString, CarriageReturnsAtLineEndsOnly) {
    fs::path dir = enter_temp_copy();
    std::ofstream("two") << "first\nsecond";
    std::ofstream("ends") << "line\n";
    std::string buf = "stale";
    EXPECT_EQ(file_to_string("two", buf), 0);
    EXPECT_EQ(buf, "first\n\rsecond");
    EXPECT_EQ(file_to_string("ends", buf), 0);
    EXPECT_EQ(buf, "line\n\r");

    std::ofstream("big") << std::string(8200, 'y');
    EXPECT_EQ(file_to_string("big", buf), -1);
    EXPECT_EQ(buf, "");

    testing::internal::CaptureStderr();
    buf = "stale";
    EXPECT_EQ(file_to_string("missing", buf), -1);
    EXPECT_EQ(buf, "");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error reading missing: No such file or directory"), std::string::npos);

    std::string kept = "old text";
    testing::internal::CaptureStderr();
    EXPECT_EQ(file_to_string_alloc("missing", kept), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(kept, "old text");
    EXPECT_EQ(file_to_string_alloc("two", kept), 0);
    EXPECT_EQ(kept, "first\n\rsecond");
}

TEST(CountHashRecords, CountsRecordsNotTheEndRecord) {
    struct Case {
        const char *file;
        int count;
    } cases[] = {
        {"#1\nname~\n#2\nname~\n#99999\n$~\n", 2},
        {"#1\nname~\n#2\nname~\n$\n", 2}, // a bare '$' without the "#" line
        {"$~\n", 0},
        {"#1\nname~\n#\n$~\n", 1},
    };
    for (const Case &c : cases) {
        FILE *fl = text_file(c.file);
        EXPECT_EQ(count_hash_records(fl), c.count) << c.file;
        fclose(fl);
    }
    // Far longer than one read: lines and the "#"-then-'$' pair cut by the reads'
    // edges, and a last line without its line end.
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "#" + std::to_string(i) + "\nname " + std::string(size_t(i % 7), 'x') + "~\n";
    for (const char *end : {"#99999\n$~\n", "#99999\n$~", "#99999\n  $", "#1"}) {
        FILE *fl = text_file(big + end);
        EXPECT_EQ(count_hash_records(fl), std::string(end) == "#1" ? 20001 : 20000) << end;
        fclose(fl);
    }
}

TEST(NextIdnum, CountsUpAndRewritesTheFile) {
    enter_temp_copy();
    fs::create_directory("database");
    std::ofstream("database/next_idnum") << "41\n";
    EXPECT_EQ(next_idnum(), 42);
    EXPECT_EQ(next_idnum(), 43);
    EXPECT_EQ(slurp("database/next_idnum"), "43\n");
    // Through the one writer: the save mode, and nothing else left in the folder.
    EXPECT_EQ(fs::status("database/next_idnum").permissions() & fs::perms::all,
              fs::perms(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator("database"), fs::directory_iterator()), 1);
}

// At run time a new character asks for a number: a failure is an answer, not the end.
TEST(NextIdnum, MissingEmptyZeroOrUnwritableGiveMinusOne) {
    enter_temp_copy();
    fs::create_directory("database");
    testing::internal::CaptureStderr();
    EXPECT_EQ(next_idnum(), -1);
    std::ofstream("database/next_idnum") << "\n";
    EXPECT_EQ(next_idnum(), -1);
    std::ofstream("database/next_idnum") << "-1\n"; // the next number would be 0
    EXPECT_EQ(next_idnum(), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("could not retrieve next id number: no valid number in the file"),
              std::string::npos);
    std::ofstream("database/next_idnum") << "7\n";
    {
        vrell_test::write_limit full(0); // a full disk: the new number cannot be written
        EXPECT_EQ(next_idnum(), -1);
    }
    // The number was not handed out: the file still names the last one given.
    EXPECT_EQ(slurp("database/next_idnum"), "7\n");
    EXPECT_EQ(std::distance(fs::directory_iterator("database"), fs::directory_iterator()), 1);
    EXPECT_EQ(next_idnum(), 8);
}

TEST(Vrell, TwoFilesMakeOneListInFileOrder) {
    enter_temp_copy(fs::path(VRELL_FIXTURES) / "boot/vrell2");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    index_boot(DB_BOOT_VRL);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> lines = log_lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(top_of_vrell, 2);
    const char *names[] = {"First Simulation", "Second Simulation", "Third Simulation"};
    const int rooms[] = {1205, 1204, 1202};
    const vrell_data *v = &vrell_dat[0];
    for (int i = 0; i < 3; ++i, v = v->next) {
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->z_name, names[i]);
        EXPECT_EQ(v->number, rooms[i]);
    }
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(vrell_dat[1].min_level, 5);
    EXPECT_EQ(vrell_dat[1].max_level, 30);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Final Vrell verification: First Simulation 1205");
    EXPECT_EQ(lines[2], "Final Vrell verification: Third Simulation 1202");
}

TEST(IndexBootDeath, MissingIndexAndZeroRecords) {
    GTEST_FLAG_SET(death_test_style, "fast"); // children share the parent's temp dir
    enter_temp_copy();
    EXPECT_DEATH(index_boot(DB_BOOT_WLD), "Error opening index file 'world/wld/index'");
    fs::create_directories("world/wld");
    std::ofstream("world/wld/index") << "empty.wld\n$\n";
    std::ofstream("world/wld/empty.wld") << "#99999\n$~\n";
    EXPECT_DEATH(index_boot(DB_BOOT_WLD), "SYSERR: boot error - 0 records counted");
    std::ofstream("world/wld/index") << "gone.wld\n$\n";
    EXPECT_DEATH(index_boot(DB_BOOT_WLD), "world/wld/gone.wld: No such file or directory");
}

// The sample world boots cleanly into the tables the rest of the server uses.
// The exact log is checked on the small fixture world below.
TEST(BootDb, SampleWorldBootsCleanly) {
    enter_temp_copy(VRELL_SAMPLE);
    set_random_seed(1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    boot_db();
    std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines = log_lines(testing::internal::GetCapturedStderr());

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[2].rfind("   Current Gametime: ", 0), 0u);
    // The last line carries its own line end, so an empty line follows it.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("Saved ", 0), 0u);
    EXPECT_EQ(lines.back(), "");
    for (const std::string &l : lines)
        EXPECT_EQ(l.find("SYSERR"), std::string::npos) << l;
    for (const std::string &l : lines)
        EXPECT_EQ(l.find("does not exist"), std::string::npos) << l;
    EXPECT_NE(out.find("reading 10.wld\n"), std::string::npos);
    EXPECT_NE(out.find("reading 12.zon\n"), std::string::npos);

    // The tables the rest of the server relies on.
    for (int vnum : {0, 1, 3, 1000, 1074, 1150, 1202, 1204, 1400, 1402})
        EXPECT_GE(real_room(vnum), 0) << vnum;
    EXPECT_EQ(r_mortal_start_room, real_room(1000));
    EXPECT_EQ(r_newbie_mortal_start_room, real_room(1150));
    EXPECT_EQ(r_immort_start_room, real_room(1204));
    EXPECT_EQ(r_frozen_start_room, real_room(1202));
    // zones 0, 10, 12, 13, 14, 15, 30, 150, 238, 242, 250 and 260
    EXPECT_EQ(top_of_zone_table, 11);
    EXPECT_EQ(zone_table[0].version, 1);
    EXPECT_EQ(zone_table[1].version, 0);
    EXPECT_EQ(zone_table[1].real_beg, real_room(1000));
    EXPECT_EQ(zone_table[1].real_end, real_room(1162));
    EXPECT_EQ(motd, "Welcome back to Vrell.  Type 'news' for what has changed.\n\r");
    EXPECT_GT(bytes_saved, 0); // "The town square.\n\r" is written twice

    // Exits were turned into rnums; the locked door has its key.
    const room_data &gate = world[real_room(1001)];
    ASSERT_TRUE(gate.dir_option[0]);
    EXPECT_EQ(gate.dir_option[0]->to_room, real_room(1003));
    EXPECT_EQ(gate.dir_option[0]->key, 1001);
    EXPECT_EQ(world[real_room(1150)].dir_option[5]->to_room, NOWHERE);

    // ITEMS has one line per object prototype.
    std::string items = slurp("ITEMS");
    EXPECT_EQ(size_t(std::count(items.begin(), items.end(), '\n')), obj_proto.size());
    // Takeable objects rate 0 or more; a fixture like a fountain rates -1.
    for (const obj_data &o : obj_proto)
        if (o.obj_flags.wear_flags & ITEM_WEAR_TAKE) {
            EXPECT_GE(o.damage, 100) << o.name;
        }
}

// After a reset the same process boots the world again into the same tables.
TEST(BootDb, ResetAllowsASecondBoot) {
    auto boot_sample = [] {
        enter_temp_copy(VRELL_SAMPLE);
        set_random_seed(1);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        boot_db();
        testing::internal::GetCapturedStdout();
        return testing::internal::GetCapturedStderr();
    };
    boot_sample();
    const size_t rooms = world.size(), objs = obj_proto.size(), mobs = mob_proto.size();
    const size_t zones = zone_table.size(), vrells = vrell_dat.size();
    ASSERT_NE(character_list, nullptr); // the boot's resets placed mobiles
    reset_world_db();
    EXPECT_TRUE(world.empty());
    EXPECT_EQ(character_list, nullptr);
    EXPECT_EQ(object_list, nullptr);
    EXPECT_EQ(top_of_zone_table, -1);
    EXPECT_EQ(share_table_size(), 0u);
    std::vector<std::string> lines = log_lines(boot_sample());
    for (const std::string &l : lines)
        EXPECT_EQ(l.find("SYSERR"), std::string::npos) << l;
    EXPECT_EQ(world.size(), rooms);
    EXPECT_EQ(obj_proto.size(), objs);
    EXPECT_EQ(mob_proto.size(), mobs);
    EXPECT_EQ(zone_table.size(), zones);
    EXPECT_EQ(vrell_dat.size(), vrells);
    EXPECT_EQ(r_mortal_start_room, real_room(1000));
}

namespace {
// Boots the small fixture world at a fixed real time and seed; returns the log
// (time prefixes stripped) and what went to standard output.
void boot_small_world(std::vector<std::string> &log, std::string &out) {
    enter_temp_copy(fs::path(VRELL_FIXTURES) / "boot/small");
    // Game time 5H 4D 3M 100Y: 100 years, 3 months, 4 days and 5 hours after the epoch.
    weather_clock = [] {
        return time_t(BEGINNING_OF_TIME + 100 * 1071000L + 3 * 63000L + 4 * 1800L + 5 * 75L);
    };
    set_random_seed(1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    boot_db();
    out = testing::internal::GetCapturedStdout();
    log = log_lines(testing::internal::GetCapturedStderr());
}

void expect_lines(const std::vector<std::string> &got, const std::vector<std::string> &want) {
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i)
        EXPECT_EQ(i < got.size() ? got[i] : "<none>", i < want.size() ? want[i] : "<none>")
            << "line " << i + 1;
}

// The lines every boot of the small world shares, up to the first one that differs.
const std::vector<std::string> boot_head = {
    "Boot db -- BEGIN.",
    "Resetting the game time:",
    "   Current Gametime: 5H 4D 3M 100Y.",
    "Reading news, credits, help, bground, info & motds.",
    "Error reading text/handbook3: No such file or directory",
    "Error reading text/wiznews: No such file or directory",
    "Opening help file.",
    "   Could not open help file.",
    "Opening wiz help file.",
    "   Could not open wiz help file.",
    "Loading zone table.",
    "Zone table load ok.",
    "Loading rooms.",
    "Loading Quest Data.",
    "Loading quest room: 1205",
    "Renumbering rooms.",
};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::vector<std::string> boot_middle = {
    "Loading fight messages.",
    "Loading social messages.",
    "Loading shops.",
    "Loading Vrellbooth data.",
    "Final Vrell verification: The Small Simulation 1150",
    "Assigning function pointers:",
    "   Shopkeepers.",
    "   Mobiles.",
    "   Objects.",
    "Boards without their object, disabled: 3099 3098 3097 3096 3095 3094 3092 3077 3078 "
    "3079 3087 3088 3089 3093 3084 3083 21200 21201 21202 21203 21204 21205 21206 21207 "
    "21208 21209",
    "   Rooms.",
    "   Commands.",
    "   Spells.",
    "Summoning spells without their mobile, refused: animate dead (mobile 40096) monsumi "
    "(mobile 40097)",
    "Sorting command list.",
    "Reading banned site and invalid-name list.",
};
} // namespace

// The whole boot log of the small world, line for line: a changed, missing or
// extra line fails. The world holds a missing exit target, missing immortal and
// frozen start rooms, a zone command naming no mobile, a door state out of range,
// a door reset without its exit and two missing texts.
TEST(BootDb, SmallWorldGoldenLog) {
    std::vector<std::string> log;
    std::string out;
    boot_small_world(log, out);
    expect_lines(log, joined({boot_head,
                              {
                                  "Room 1001 does not exist in database",
                                  "Checking start rooms.",
                                  "Room 1204 does not exist in database",
                                  "SYSERR:  Warning: Immort start room does not exist.  Change in "
                                  "config.",
                                  "Room 1202 does not exist in database",
                                  "SYSERR:  Warning: Frozen start room does not exist.  Change in "
                                  "config.",
                                  "Loading mobs and generating index.",
                                  "Loading objs and generating index.",
                                  "Initializing voting booths.",
                                  "No vote_results file found, re-initializing.",
                                  "Renumbering zone table.",
                                  "Invalid vnum in zone reset cmd: zone #0, cmd 2-M 99 1 1 .. "
                                  "command disabled.",
                                  "SYSERR: zone #10, line 9: door state out of range (cmd 12 1 0 "
                                  "7) .. command disabled.",
                              },
                              boot_middle,
                              {
                                  "Resetting The Void (rooms 0-999).",
                                  "Resetting Small Town (rooms 1000-1199).",
                                  "Illegal door reset: D 1000 5 1",
                                  "Reading Clan data.",
                                  "No clan data",
                                  "Boot db -- DONE.",
                                  // "Small square." and "door" twice, three end markers after the first.
                                  "Saved 30 bytes due to string share hash.",
                                  "",
                              }}));
    EXPECT_EQ(out, "reading 0.zon\n"
                   "INVALID COMMAND - K 0 1 2 3\n"
                   "reading 10.zon\n"
                   "INVALID GEP COMMAND - G 11 1\n"
                   "reading 0.wld\n"
                   "reading 10.wld\n"
                   "reading 1.qst\n"
                   "reading 10.mob\n"
                   "reading 10.obj\n"
                   "reading 1.vrl\n");
    EXPECT_EQ(weather_info.sunlight, SUN_RISE);
    EXPECT_EQ(handbook3, "");
    EXPECT_EQ(news, "The news of the small world.\n\r");
}

// With -m every directory is read through index.mini, and the warnings about
// missing rooms (the start rooms, real_room, disabled zone commands) stay quiet:
// here the helmet's O command names room 1, which only the full index reads.
TEST(BootDb, SmallWorldMiniGoldenLog) {
    mini_mud = 1;
    std::vector<std::string> log;
    std::string out;
    boot_small_world(log, out);
    expect_lines(log, joined({boot_head,
                              {
                                  "Checking start rooms.",
                                  "Loading mobs and generating index.",
                                  "Loading objs and generating index.",
                                  "Initializing voting booths.",
                                  "No vote_results file found, re-initializing.",
                                  "Renumbering zone table.",
                                  "SYSERR: zone #10, line 9: door state out of range (cmd 12 0 0 "
                                  "7) .. command disabled.",
                              },
                              boot_middle,
                              {
                                  "Resetting Small Town (rooms 0-1199).",
                                  "Illegal door reset: D 1000 5 1",
                                  "Reading Clan data.",
                                  "No clan data",
                                  "Boot db -- DONE.",
                                  "Saved 29 bytes due to string share hash.",
                                  "",
                              }}));
    EXPECT_EQ(out, "reading 10.zon\n"
                   "INVALID GEP COMMAND - G 11 1\n"
                   "reading 10.wld\n"
                   "reading 1.qst\n"
                   "reading 10.mob\n"
                   "reading 10.obj\n"
                   "reading 1.vrl\n");
    EXPECT_EQ(top_of_zone_table, 0);
    EXPECT_EQ(real_room(1), NOWHERE);
    EXPECT_EQ(r_immort_start_room, r_mortal_start_room);
    EXPECT_EQ(r_frozen_start_room, r_mortal_start_room);
}

TEST(BootDb, MiniReadsIndexMiniQuietly) {
    enter_temp_copy(VRELL_SAMPLE);
    mini_mud = 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    boot_db();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("reading 12.wld"), std::string::npos);
    EXPECT_EQ(out.find("reading 12.zon"), std::string::npos);
    EXPECT_EQ(top_of_zone_table, 1);
    EXPECT_EQ(err.find("SYSERR"), std::string::npos) << err;
    EXPECT_EQ(err.find("does not exist"), std::string::npos) << err;
    EXPECT_EQ(r_immort_start_room, r_mortal_start_room);
    EXPECT_EQ(r_frozen_start_room, r_mortal_start_room);
    EXPECT_EQ(real_room(1204), NOWHERE);
}

TEST(Reboot, RereadsOneTextAndKeepsItWhenMissing) {
    fs::path dir = enter_temp_copy(VRELL_SAMPLE);
    char_data ch;
    motd = "old";
    do_reboot(&ch, " motd", 0, 0);
    EXPECT_EQ(motd, "Welcome back to Vrell.  Type 'news' for what has changed.\n\r");

    fs::remove("text/motd");
    testing::internal::CaptureStderr();
    do_reboot(&ch, "motd", 0, 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error reading text/motd"), std::string::npos);
    EXPECT_EQ(motd, "Welcome back to Vrell.  Type 'news' for what has changed.\n\r");

    policies.clear();
    wiznews.clear();
    do_reboot(&ch, "policy", 0, 0);
    EXPECT_EQ(policies, "Be kind.  Do not cheat.  Do not harass other players.\n\r");
    testing::internal::CaptureStderr();
    do_reboot(&ch, "*", 0, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(wiznews, "No news for immortals.\n\r");
}

// The third build has no immortals' news: reboot neither reads it nor knows its word.
TEST(Reboot, ImmortalsNewsByBuild) {
    struct {
        int build;
        bool known;
    } cases[] = {{1, true}, {2, true}, {3, false}};
    enter_temp_copy(VRELL_SAMPLE);
    descriptor_data d;
    char_data ch;
    ch.desc = &d;
    auto answer = [&](const char *arg) {
        d.output.clear();
        do_reboot(&ch, arg, 0, 0);
        std::string s;
        for (const std::string &t : d.output)
            s += t;
        return s;
    };
    const std::string unknown =
        "Unknown reboot option.\n\r"
        "options: helpindex, background, handbook3, handbook2, handbook,policy\n\r"
        "         wizlist,immlist,news,credits,motd,imotd,help,info.\n\r";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        wiznews.clear();
        background.clear();
        EXPECT_EQ(answer("all"), "Okay.\n\r");
        EXPECT_EQ(wiznews, c.known ? "No news for immortals.\n\r" : "");
        EXPECT_FALSE(background.empty());
        wiznews.clear();
        EXPECT_EQ(answer("wiznews"), c.known ? "Okay.\n\r" : unknown);
        EXPECT_EQ(wiznews, c.known ? "No news for immortals.\n\r" : "");
    }
    // Without the file the third build's reboot reads everything without a complaint.
    fs::remove("text/wiznews");
    vrell_test::BuildScope build(3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(answer("*"), "Okay.\n\r");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("wiznews"), std::string::npos) << err;
    ch.desc = nullptr;
}
