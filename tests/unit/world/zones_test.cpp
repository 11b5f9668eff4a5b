// The zone readers (both formats), the zone-order check, renumbering and bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/comm.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/zones.h"

namespace {
// The caller closes the file, and tmpfile removes it then. Without the rewind the reader would
// start at the end of the text and find nothing.
FILE *text_file(const std::string &text) {
    FILE *fl = tmpfile();
    fputs(text.c_str(), fl);
    rewind(fl);
    return fl;
}

// load_zones adds to zone_table and leaves the file open, so closing is done here. Several calls
// in one test build up several zones, and their tops must rise from call to call.
void load_zone_text(const std::string &text) {
    FILE *fl = text_file(text);
    load_zones(fl, "test.zon");
    fclose(fl);
}

// Follows pnext alone: the commands inside an IF block are not included and have to be listed from
// pifcmd or pelsecmd. A null head gives an empty list.
std::vector<reset_cmd *> list(reset_cmd *c) {
    std::vector<reset_cmd *> v;
    for (; c; c = c->pnext)
        v.push_back(c);
    return v;
}

// The tests fill this by position, so the order of the members has to match the order of the
// numbers in their tables.
struct Fields {
    int cmd, if_flag, arg1, arg2, arg3, prob;
};
void expect_cmd(const reset_cmd *c, const Fields &f) {
    // Leaves the helper on null, so the checks below do not read through it. The calling test
    // carries on.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->cmd, f.cmd);
    EXPECT_EQ(c->if_flag, f.if_flag);
    EXPECT_EQ(c->arg1, f.arg1);
    EXPECT_EQ(c->arg2, f.arg2);
    EXPECT_EQ(c->arg3, f.arg3);
    EXPECT_EQ(c->prob, f.prob);
}
} // namespace

TEST(LoadZoneV1, EveryLetterAndItsFields) {
    // Complaints go to two streams: unknown letters and missing numbers to standard output, bad
    // vnums to standard error. Both are captured so that each text can be compared in full.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // After the letter come the if flag, the vnum, the maximum and the place, with the chance last
    // where the letter has one. G and Y have no place, so arg3 stays 0 and the 40 of the Y line
    // becomes its chance. Text after the numbers is ignored, as the M line shows.
    load_zone_text("#10\nThe Town~\n1199 15 2\n"
                   "* a comment\n"
                   "\n"
                   "M 0 1000 2 1001  (the guard)\n"
                   "W 1 1001 1 1002 50\n"
                   "O 0 1003 1 1000\n"
                   "X 1 1004 1 1001 25\n"
                   "G 1 1005 3\n"
                   "Y 1 1006 1 40\n"
                   "E 1 1007 1 16\n"
                   "Z 1 1008 1 5 60\n"
                   "P 1 1009 1 1004\n"
                   "Q 1 1010 1 1004 70\n"
                   "D 0 1001 2 2\n"
                   "K 0 1 2 3\n"          // no such letter
                   "M 0 1000 2\n"         // too few numbers
                   "O 0 -5 1 1000\n"      // negative vnum
                   "O 0 1003 1 -1\n"      // negative room
                   "S\n");
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "INVALID COMMAND - K 0 1 2 3\nIncorrect number of args to M command M 0 1000 2\n");
    EXPECT_EQ(err, "Invalid vnum in zone reset cmd: O 0 -5 1 1000\n"
                   "Invalid vnum in zone reset cmd: O 0 1003 1 -1\n");

    ASSERT_EQ(top_of_zone_table, 0);
    const zone_data &z = zone_table[0];
    EXPECT_EQ(z.number, 10);
    EXPECT_EQ(z.version, 1);
    EXPECT_EQ(z.name, "The Town");
    EXPECT_EQ(z.top, 1199);
    EXPECT_EQ(z.lifespan, 15);
    EXPECT_EQ(z.reset_mode, ZONE_TIME);
    std::vector<reset_cmd *> c = list(z.pcmds);
    // Of the 15 command lines, 4 are refused and left out of the list. Reading goes on after each
    // of them until the S.
    ASSERT_EQ(c.size(), 11u);
    const Fields want[] = {
        {ZCMD_MOB, 0, 1000, 2, 1001, -1},          {ZCMD_MOB_CHANCE, 1, 1001, 1, 1002, 50},
        {ZCMD_OBJ, 0, 1003, 1, 1000, -1},          {ZCMD_OBJ_CHANCE, 1, 1004, 1, 1001, 25},
        {ZCMD_GIVE, 1, 1005, 3, 0, -1},            {ZCMD_GIVE_CHANCE, 1, 1006, 1, 0, 40},
        {ZCMD_EQUIP, 1, 1007, 1, 16, -1},          {ZCMD_EQUIP_CHANCE, 1, 1008, 1, 5, 60},
        {ZCMD_PUT, 1, 1009, 1, 1004, -1},          {ZCMD_PUT_CHANCE, 1, 1010, 1, 1004, 70},
        {ZCMD_DOOR, 0, 1001, 2, 2, -1},
    };
    for (size_t i = 0; i < c.size(); ++i)
        expect_cmd(c[i], want[i]);
    // Three header lines, a comment and a blank line come first, so lines that hold no command
    // still count.
    EXPECT_EQ(c[0]->line, 6); // the command's line in the file, for the reset log
}

TEST(LoadZoneV1, ResetModesAreTranslated) {
    // In this format 1 and 2 are turned into the named modes and 3 is stored as 30. The values 0
    // and 7 pass through unchanged.
    const int modes[][2] = {{0, 0}, {1, ZONE_EMPTY}, {2, ZONE_TIME}, {3, 30}, {7, 7}};
    // Zones must rise in top, so each pass loads its zone 100 above the one before.
    int top = 100;
    for (const auto &m : modes) {
        load_zone_text("#" + std::to_string(top) + "\nZ~\n" + std::to_string(top) + " 10 " +
                       std::to_string(m[0]) + "\nS\n");
        EXPECT_EQ(zone_table.back().reset_mode, m[1]) << m[0];
        top += 100;
    }
}

// The line limit is for command lines: comments of any length are passed over, in
// both formats and inside IF blocks. Mobile and object vnums are 32-bit.
TEST(LoadZoneV1, LongCommentsAndWideVnums) {
    // 300 characters is past the limit of 255 for a command line in the older format, and 200 is
    // past the limit of 119 in the newer one.
    const std::string v1_comment = "* " + std::string(300, 'c') + "\n";
    const std::string v2_comment = "* " + std::string(200, 'c') + "\n";
    // The vnums are above 32767, the largest signed 16-bit value, while the rooms stay small. The
    // last number of P names a container object, so it may be large as well.
    load_zone_text("#1\nOld~\n99 1 0\n" + v1_comment +
                   "M 0 40000 1 10\nO 0 39631 1 10\nP 1 39801 1 39631\nS\n");
    std::vector<reset_cmd *> old_cmds = list(zone_table.back().pcmds);
    ASSERT_EQ(old_cmds.size(), 3u);
    expect_cmd(old_cmds[0], {ZCMD_MOB, 0, 40000, 1, 10, -1});
    expect_cmd(old_cmds[1], {ZCMD_OBJ, 0, 39631, 1, 10, -1});
    expect_cmd(old_cmds[2], {ZCMD_PUT, 1, 39801, 1, 39631, -1});

    load_zone_text("#2 2\nNew~\n199 1 0 0\n" + v2_comment + "IF O 39631 1 150\n" +
                   v2_comment + "  " + std::string(150, 'x') + "\nFI\nOP 39638 1 150 50\nS\n");
    std::vector<reset_cmd *> new_cmds = list(zone_table.back().pcmds);
    ASSERT_EQ(new_cmds.size(), 2u);
    expect_cmd(new_cmds[0], {ZCMD_OBJ, 0, 39631, 1, 150, -1});
    // The block held a comment and a line of stray letters but no command, so its branch is empty
    // and the O stands alone.
    EXPECT_EQ(new_cmds[0]->pifcmd, nullptr);
    expect_cmd(new_cmds[1], {ZCMD_OBJ_CHANCE, 0, 39638, 1, 150, 50});
}

TEST(LoadZoneV2, NestedIfElseBlocks) {
    testing::internal::CaptureStdout();
    // The fourth number of the third line is the zone type, which the older format does not have.
    // Commands carry no if flag here, so if_flag stays 0 and the dependence is expressed by the
    // blocks. A P after the letter adds a chance as the last number.
    load_zone_text("#10 2\nThe Town~\n1199 15 5 3\n"
                   "* top level\n"
                   "M 1000 1 1001\n"
                   "E 1003 1 16\n"            // not at the top level
                   "X 1 2 3\n"
                   "IF MP 1001 1 1002 50\n"
                   "  EP 1003 1 16 30\n"
                   "  IF GP 1006 1 60\n"
                   "    G 1008 1\n"
                   "  EL\n"
                   "    * comments and stray letters inside a block are passed over\n"
                   "    Q 1 2 3 4\n"
                   "    DP 1001 0 2 90\n"
                   "  FI\n"
                   "  PP 1007 1 1004 75\n"
                   "ELSE\n"
                   "  M 1002 2 1002\n"
                   "FI\n"
                   "OP 1002 1 1003 100\n"
                   "IF\n"                     // the condition on its own line
                   "O 1004 1 1074\n"
                   "P 1007 1 1004\n"
                   "FI\n"
                   "S\n");
    std::string out = testing::internal::GetCapturedStdout();
    // Two complaints and no more: the Q inside the inner block is passed over without a word,
    // unlike the X at the top level.
    EXPECT_EQ(out, "INVALID GEP COMMAND - E 1003 1 16\nINVALID OTHER COMMAND - X 1 2 3\n");

    const zone_data &z = zone_table[0];
    // The newer format is stored as version 0, the older one as 1.
    EXPECT_EQ(z.version, 0);
    EXPECT_EQ(z.reset_mode, 5); // stored as written
    EXPECT_EQ(z.zone_type, 3);
    std::vector<reset_cmd *> top = list(z.pcmds);
    // The command after an IF is itself a member of the list that contains the block, and its two
    // branches hang from it. That gives M, MP, OP and O here.
    ASSERT_EQ(top.size(), 4u);
    expect_cmd(top[0], {ZCMD_MOB, 0, 1000, 1, 1001, -1});
    expect_cmd(top[1], {ZCMD_MOB_CHANCE, 0, 1001, 1, 1002, 50});
    expect_cmd(top[2], {ZCMD_OBJ_CHANCE, 0, 1002, 1, 1003, 100});
    expect_cmd(top[3], {ZCMD_OBJ, 0, 1004, 1, 1074, -1});

    std::vector<reset_cmd *> then1 = list(top[1]->pifcmd);
    // The inner IF takes its place between EP and PP. The PP comes after the inner FI, so it has
    // to land in the outer branch again and not in the inner one.
    ASSERT_EQ(then1.size(), 3u);
    expect_cmd(then1[0], {ZCMD_EQUIP_CHANCE, 0, 1003, 1, 16, 30});
    expect_cmd(then1[1], {ZCMD_GIVE_CHANCE, 0, 1006, 1, 0, 60});
    expect_cmd(then1[2], {ZCMD_PUT_CHANCE, 0, 1007, 1, 1004, 75});
    std::vector<reset_cmd *> then2 = list(then1[1]->pifcmd), else2 = list(then1[1]->pelsecmd);
    ASSERT_EQ(then2.size(), 1u);
    expect_cmd(then2[0], {ZCMD_GIVE, 0, 1008, 1, 0, -1});
    ASSERT_EQ(else2.size(), 1u);
    expect_cmd(else2[0], {ZCMD_DOOR_CHANCE, 0, 1001, 0, 2, 90});
    std::vector<reset_cmd *> else1 = list(top[1]->pelsecmd);
    ASSERT_EQ(else1.size(), 1u);
    expect_cmd(else1[0], {ZCMD_MOB, 0, 1002, 2, 1002, -1});
    EXPECT_EQ(top[0]->pifcmd, nullptr);
    // The IF stood on a line of its own, so the O on the next line became the condition and the P
    // its branch.
    ASSERT_EQ(list(top[3]->pifcmd).size(), 1u);
    EXPECT_EQ(top[3]->pelsecmd, nullptr);
}

TEST(LoadZoneDeath, BlockErrorsAndFormatErrors) {
    struct Case {
        std::string file;
        const char *message;
    } cases[] = {
        {"#1 2\nZ~\n99 1 0 0\nIF M 1 1 1\nEL\nEL\nFI\nS\n",
         "ERROR IN ZONE FILE NESTED ELSE, ABORTING"},
        {"#1 2\nZ~\n99 1 0 0\nIF M 1 1 1\nS\n", "BAD ERROR IN ZONE FILE, ABORTING"},
        {"#1 2\nZ~\n99 1 0 0\nIF M 1 1 1\nM 1 1 1\n", "BAD ERROR IN ZONE FILE, ABORTING"},
        {"#1\nZ~\n99 1 0\nM 0 1 1 1\n", "zone #1: end of file before S"},
        {"#1\nZ~\n99 1 0\nM 0 1 1 40000\nS\n", "zone #1, line 4: room vnum 40000 does not fit"},
        {"#1 2\nZ~\n99 1 0 0\nD 40000 1 1\nS\n", "zone #1, line 4: room vnum 40000 does not fit"},
        {"#1\nZ~\n99 1 0\nO 0 3000000000 1 1\nS\n", "zone #1, line 4: number does not fit"},
        {"#1 2\nZ~\n99 1 0 0\nM 1 1 1 " + std::string(120, '9') + "\nS\n",
         "longer than 119 characters"},
        {"#1\nZ~\n3000000000 1 0\nS\n", "zone #1: top 3000000000 does not fit"},
        {"#1\nZ~\n99 1 0\nM 1 1 1 " + std::string(256, '9') + "\nS\n",
         "longer than 255 characters"},
        {"#1 2\nZ~\n99 1 0 0\nIF M 1 1 1\nM 1 1 " + std::string(120, '9') + "\nFI\nS\n",
         "longer than 119 characters"},
        {"Z~\n", "bad first line"},
    };
    // The block errors are printed on standard output: send it where the test looks.
    for (const Case &c : cases)
        EXPECT_DEATH(
            {
                dup2(2, 1);
                load_zone_text(c.file);
            },
            c.message)
            << c.file;
}

TEST(LoadZoneDeath, ZonesMustRiseInTop) {
    // Both loads run inside the death statement, in the child process, so the first zone does not
    // stay in the table of the test process.
    EXPECT_DEATH(
        {
            load_zone_text("#1\nFirst~\n199 10 0\nS\n");
            load_zone_text("#2 2\nSecond~\n150 10 0 0\nS\n");
        },
        "zone #2: top 150 is not above the top 199 of zone #1");
}

TEST(RenumZoneTable, ReplacesVnumsOrDisables) {
    zone_table.clear();
    world.clear();
    // The rooms get indexes 0 to 2, so each vnum differs from its index and a number that was not
    // replaced shows up in the checks.
    for (int v : {1000, 1001, 1002}) {
        world.emplace_back();
        world.back().number = sh_int(v);
        world.back().zone = 0;
    }
    // The top_of values hold the last valid index, not the size: 2 for three rooms.
    top_of_world = 2;
    mob_index.resize(2);
    mob_index[0].virtual_nr = 1000;
    mob_index[1].virtual_nr = 1002;
    top_of_mobt = 1;
    obj_index.resize(2);
    // Object 1001 has index 0 and object 1004 index 1. The same number means something else in
    // another table, as 1001 is also a room, with index 1.
    obj_index[0].virtual_nr = 1001;
    obj_index[1].virtual_nr = 1004;
    top_of_objt = 1;
    load_zone_text("#10 2\nTown~\n1199 15 0 0\n"
                   "IF M 1002 1 1001\n"
                   "  G 1004 1\n"
                   "  E 1003 1 5\n"   // no object 1003
                   "EL\n"
                   "  M 1001 1 1000\n" // no mobile 1001
                   "FI\n"
                   "O 1001 1 1005\n"   // no room 1005
                   "P 1004 1 1001\n"
                   "D 1002 3 1\n"
                   "S\n");
    testing::internal::CaptureStderr();
    renum_zone_table();
    std::string err = testing::internal::GetCapturedStderr();
    std::vector<reset_cmd *> top = list(zone_table[0].pcmds);
    // Mobile 1002 becomes 1 and room 1001 becomes 1, while the 1 in the middle is the maximum and
    // is left as it was.
    expect_cmd(top[0], {ZCMD_MOB, 0, 1, 1, 1, -1});
    expect_cmd(top[0]->pifcmd, {ZCMD_GIVE, 0, 1, 1, 0, -1});
    // A disabled command stays linked in its place and keeps the numbers from the file, so the log
    // can still show what was written.
    expect_cmd(top[0]->pifcmd->pnext, {ZCMD_BAD, 0, 1003, 1, 5, -1});
    expect_cmd(top[0]->pelsecmd, {ZCMD_BAD, 0, 1001, 1, 1000, -1});
    // Object 1001 does exist, but room 1005 does not. A single unknown number disables the whole
    // command, and the object's vnum is not replaced either.
    expect_cmd(top[1], {ZCMD_BAD, 0, 1001, 1, 1005, -1});
    // Both numbers are objects here: 1004 becomes 1 and the container 1001 becomes 0.
    expect_cmd(top[2], {ZCMD_PUT, 0, 1, 1, 0, -1});
    // A door has one number to replace, its room: 1002 becomes 2. The direction and the state stay
    // as written.
    expect_cmd(top[3], {ZCMD_DOOR, 0, 2, 3, 1, -1});
    EXPECT_NE(err.find("Invalid vnum in zone reset cmd: zone #10, cmd 8-E 1003 1 5 .. command "
                       "disabled.\n"),
              std::string::npos);
    EXPECT_NE(err.find("zone #10, cmd 2-M 1001 1 1000 .. command disabled.\n"), std::string::npos);
    EXPECT_NE(err.find("Room 1005 does not exist in database\n"), std::string::npos);
    EXPECT_NE(err.find("zone #10, cmd 4-O 1001 1 1005 .. command disabled.\n"), std::string::npos);

    // Zone room ranges; a zone without rooms gets an empty range.
    load_zone_text("#20 2\nEmpty~\n1999 15 0 0\nS\n");
    set_zone_bounds();
    EXPECT_EQ(zone_table[0].real_beg, 0);
    EXPECT_EQ(zone_table[0].real_end, 2);
    EXPECT_EQ(zone_table[1].real_beg, 0);
    // No room has zone 1, so its range is 0 to -1. A loop from real_beg up to and including
    // real_end then runs no times.
    EXPECT_EQ(zone_table[1].real_end, -1);
}

TEST(RenumZoneTable, MiniIsQuiet) {
    // No room is known at all, so the M command's room cannot be found.
    top_of_world = -1;
    mini_mud = 1;
    load_zone_text("#10 2\nTown~\n1199 15 0 0\nM 1000 1 1000\nS\n");
    testing::internal::CaptureStderr();
    renum_zone_table();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // mini_mud silences the message and nothing else: the command is still disabled, so a reset
    // will not use a vnum as an index.
    EXPECT_EQ(zone_table[0].pcmds->cmd, ZCMD_BAD);
}
