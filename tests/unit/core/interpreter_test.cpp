/*
 * Checks how a typed line becomes a command: the table of rows, the lookup of names, the checks
 * before a handler runs, and the functions that split words. The tables are globals:
 * assign_command_pointers lays out the rows of the build in force, and sort_commands then orders
 * them, so a test that changes the build has to run both again afterwards. The dispatch tests put
 * one recording function in place of the handlers, send lines through command_interpreter, and
 * compare the recorded calls and the text sent back. Command numbers start at 1, while positions
 * in the name list start at 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "build_scope.h"
#include "immortal/start.h"
#include "world_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// The table

TEST(CommandTable, HasEveryRowInOrderAndTheNameListMatches) {
    ASSERT_EQ(num_main_command_rows, 740);
    int socials = 0;
    for (int i = 0; i < num_main_command_rows; ++i) {
        const command_row &row = main_command_rows[i];
        // Row i carries number i + 1. The assertions stop at the first mismatch, since one shifted
        // row would make the later ones fail too.
        ASSERT_EQ(row.number, i + 1);
        ASSERT_STREQ(row.name, command[i]) << row.number;
        ASSERT_NE(row.handler, nullptr) << row.number;
        // social is 0 or 1, so the sum counts the social commands.
        socials += row.social;
    }
    EXPECT_EQ(socials, 418);
    // The name list has one entry more than there are commands: the "\n" that ends it. Walks of
    // the list stop there and not at an empty name, because empty names are real rows.
    EXPECT_STREQ(command[740], "\n");
}

// The names code compares with are the table's: each constant's row carries its name,
// and a table that disagrees is told, constant by constant.
TEST(CommandTable, NamedCommandsMatchTheirRows) {
    ASSERT_GT(num_named_commands, 0);
    for (int i = 0; i < num_named_commands; ++i) {
        const named_command &c = named_commands[i];
        // The number is used as an index just below, so one out of range must end the test here.
        ASSERT_GE(c.number, 1) << c.constant;
        ASSERT_LE(c.number, num_main_command_rows) << c.constant;
        EXPECT_STREQ(main_command_rows[c.number - 1].name, c.name) << c.constant;
        EXPECT_STREQ(command[c.number - 1], c.name) << c.constant;
    }
    EXPECT_STREQ(named_commands[0].constant, "CMD_ENTER");
    EXPECT_EQ(CMD_BUY, 60);
    EXPECT_EQ(CMD_LIST, 63);

    // Complaints go to the error stream, so a table that agrees must return true and also leave
    // that stream empty.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(check_named_commands(command));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The extra element copies the closing "\n", without which the check would run off the end.
    // Only this copy is altered; the global list stays whole for other tests.
    std::vector<const char *> moved(command, command + num_main_command_rows + 1);
    moved[CMD_LIST - 1] = "lsit";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(check_named_commands(moved.data()));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("SYSERR: CMD_LIST is command 63, \"lsit\" in the table, not \"list\""),
              std::string::npos)
        << log;
    // With one name in the table, nearly all constants lie past its end. They must be reported
    // too, without reading beyond the "\n".
    const char *const short_table[] = {"north", "\n"};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(check_named_commands(short_table));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CMD_REPAIR is command 710"),
              std::string::npos);
}

TEST(CommandTable, ExactRows) {
    struct Case {
        int number;
        const char *name;
        int pos, level, subcmd, social;
    };
    // Samples from all over the table, so that a row added, lost or shifted shows up. Columns are
    // number, name, minimum position, minimum level, subcommand and social flag. Rows 174 and 305
    // have empty names but still take up a number.
    const Case cases[] = {
        {1, "north", 8, 0, 0, 0},
        {11, "enter", 8, 1, SCMD_ENTER, 0},
        {25, "qui", 0, 0, SCMD_QUI, 0},
        {26, "bounce", 8, 0, 0, 1},
        {27, "smile", 5, 0, 0, 1},
        {77, "quit", 0, 0, SCMD_QUIT, 0},
        {83, "shutdown", 0, 35, 1, 0},
        {96, "ren", 5, 1, 0, 0},
        {152, "snowball", 8, 31, 0, 1},
        {173, "'", 5, 0, 0, 0},
        {174, "", 5, 1, 0, 0},
        {246, "rent", 8, 1, 1, 0},
        {290, "gossip", 4, 0, 2, 0},
        {305, "", 0, 0, 0, 0},
        {396, "lag", 0, 0, 0, 1},
        {592, "plead", 0, 0, 0, 1},
        {635, ",", 4, 1, 0, 0},
        {644, "block", 7, 24, SCMD_BLOCK, 0},
        {683, "asay", 0, 30, SCMD_ASAY, 0},
        {732, "autotick", 0, 1, 226, 0},
        {739, "undeny", 0, 36, 0, 0},
        {740, "remort2", 0, 35, 0, 0},
    };
    for (const Case &c : cases) {
        const command_row &row = main_command_rows[c.number - 1];
        SCOPED_TRACE(c.number);
        EXPECT_STREQ(row.name, c.name);
        EXPECT_EQ(row.minimum_position, c.pos);
        EXPECT_EQ(row.minimum_level, c.level);
        EXPECT_EQ(row.subcmd, c.subcmd);
        EXPECT_EQ(row.social, c.social);
    }
}

// The second build has one remort command, in the slot of the main build's first, and
// no command 740; the third has one remort command at level 33 and ends at 736. All
// tables are laid out by the same boot step.
TEST(CommandTable, BuildsLayTheirRowsOverTheMainTable) {
    // Expected layout for each build. The null names in the last row mean "do not look": that
    // table ends at position 736, and nothing after its "\n" may be read.
    struct {
        int build, commands;
        const char *name702;
        int level702;
        const char *name737; // the names from 737 on: commands or the end
        const char *name739, *name740;
    } cases[] = {
        {1, 740, "remort1", 35, "cimpsay", "undeny", "remort2"},
        {2, 739, "remort", 35, "cimpsay", "undeny", "\n"},
        {3, 736, "remort", 33, "\n", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        {
            // The build is switched only within this inner block, so the two calls after it lay
            // out the main table again.
            vrell_test::BuildScope build(c.build);
            assign_command_pointers();
            sort_commands();
            EXPECT_EQ(num_of_cmds, c.commands);
            EXPECT_STREQ(command[701], c.name702);
            // The same slot, 702, leads to a different function in the main build than in the
            // other two.
            EXPECT_EQ(cmd_info[702].command_pointer, c.build == 1 ? do_remort1 : do_remort);
            EXPECT_EQ(cmd_info[702].minimum_position, 8);
            EXPECT_EQ(cmd_info[702].minimum_level, c.level702);
            EXPECT_STREQ(command[735], "tradeb"); // command 736, the last of the third build
            EXPECT_STREQ(command[736], c.name737);
            if (c.name739) {
                EXPECT_STREQ(command[738], c.name739);
                EXPECT_STREQ(command[739], c.name740);
            }
            // Slots past the build's last command must be null, with no handler left over from a
            // longer table laid out earlier. For the third build that means 737 to 740.
            for (int n = 737; n <= 740; ++n)
                EXPECT_EQ(cmd_info[n].command_pointer != nullptr, n <= c.commands) << n;
            // The sort order covers exactly the table's commands.
            std::vector<bool> seen(size_t(c.commands), false);
            // There are as many steps as slots, so a repeated position would leave another slot
            // unmarked and lower the count. A position out of range makes at() throw.
            for (int i = 1; i <= num_of_cmds; ++i)
                seen.at(size_t(cmd_info[i].sort_pos)) = true;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), true), c.commands);
        }
        assign_command_pointers();
        sort_commands();
    }
    EXPECT_STREQ(command[701], "remort1");
    EXPECT_STREQ(command[739], "remort2");
}

// The third build moves eight levels and keeps each command's handler and position.
TEST(CommandTable, ThirdBuildLevels) {
    struct {
        int number;
        const char *name;
        int level[3]; // main, second, third
    } cases[] = {
        {230, "wizlock", {33, 33, 35}},   {314, "checkdist", {35, 35, 37}},
        {667, "isay", {36, 36, 35}},      {702, nullptr, {35, 35, 33}},
        {706, "distforce", {36, 36, 37}}, {711, "tickadd", {36, 36, 35}},
        {734, "qlog", {36, 36, 35}},      {735, "edit", {36, 36, 35}},
        {229, "notell", {0, 0, 0}}, // a neighbour stays as it is
    };
    // The main build's rows are laid out and copied first, because each pass of the loop
    // overwrites cmd_info and the comparison needs the originals.
    assign_command_pointers();
    std::vector<command_info> main_rows(cmd_info, cmd_info + MAX_CMD_LIST);
    for (int build = 1; build <= 3; ++build) {
        vrell_test::BuildScope scope(build);
        assign_command_pointers();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(build) + " " + std::to_string(c.number));
            const command_info &e = cmd_info[c.number];
            // A null name marks command 702, whose name and handler do change between builds. Its
            // position is still compared.
            if (c.name) {
                EXPECT_STREQ(command[c.number - 1], c.name);
                EXPECT_EQ(e.command_pointer, main_rows[size_t(c.number)].command_pointer);
            }
            EXPECT_EQ(e.minimum_position, main_rows[size_t(c.number)].minimum_position);
            // Command 229 is measured against the copied main row, so the zeros in its case are
            // placeholders and not expected levels.
            EXPECT_EQ(e.minimum_level,
                      c.number == 229 ? main_rows[229].minimum_level : c.level[build - 1]);
        }
    }
    // The last pass left the third build's rows in the globals, so the main build's are laid out
    // again for later tests.
    assign_command_pointers();
}

TEST(CommandTable, SortOrderIsAPermutationInByteOrder) {
    assign_command_pointers();
    sort_commands();
    ASSERT_EQ(num_of_cmds, 740);
    // Commands fill slots 1 to 740, and the slots on either side stay null.
    EXPECT_EQ(cmd_info[0].command_pointer, nullptr);
    EXPECT_EQ(cmd_info[741].command_pointer, nullptr);
    std::vector<bool> seen(740, false);
    for (int k = 1; k <= num_of_cmds; ++k) {
        // k counts from 1, but sort_pos is a position in the name list and counts from 0, so it
        // can index command directly.
        const int pos = cmd_info[k].sort_pos;
        ASSERT_GE(pos, 0);
        ASSERT_LT(pos, 740);
        EXPECT_FALSE(seen[pos]);
        seen[pos] = true;
        if (k > 1) {
            // Neighbours may be equal, since the table holds two empty names; a strict comparison
            // would fail on them.
            EXPECT_LE(std::strcmp(command[cmd_info[k - 1].sort_pos], command[pos]), 0);
        }
    }
    // The two empty names come first, then the punctuation commands.
    EXPECT_STREQ(command[cmd_info[1].sort_pos], "");
    EXPECT_STREQ(command[cmd_info[3].sort_pos], "'");
    EXPECT_STREQ(command[cmd_info[740].sort_pos], "zreset");
    EXPECT_EQ(cmd_info[27].is_social, 1);
    EXPECT_EQ(cmd_info[19].is_social, 0);
}

TEST(CommandTable, AbbreviationsFollowTableOrder) {
    struct Case {
        const char *word;
        int cmd;
    };
    // The first row that begins with the word wins, even over a later exact match. "q" stops at
    // 25, "qui", so quitting takes the full "quit", 77. In the same way "shutdow" gives 72 and
    // only "shutdown" gets to 83. A word longer than the name, such as "quitx", matches nothing.
    const Case cases[] = {
        {"q", 25},       {"qu", 25},       {"qui", 25},   {"quit", 77},   {"shutd", 72},
        {"shutdow", 72}, {"shutdown", 83}, {"ren", 96},   {"rent", 246},  {"n", 1},
        {"l", 19},       {"'", 173},       {"quitx", -1}, {"'hello", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(old_search_block(c.word, 0, int(std::strlen(c.word)), command, 0), c.cmd)
            << c.word;
}

TEST(NameIndex, FirstMatchInTableOrder) {
    // Names that are prefixes of others, in both orders, a repeat and empty rows.
    const char *list[] = {"north", "no", "", "nod", "n", "look", "", "lo", "nod", "'", "\n"};
    name_index index;
    index.build(list);
    struct Case {
        const char *word;
        int prefix; // first position the word abbreviates
        int exact;  // first position equal to it
    };
    // "no" abbreviates "north" at 0 before it equals "no" at 1, and "lo" finds "look" at 5 before
    // its own row at 7. The repeated "nod" gives 3, not 8. "\xe9" is negative where char is
    // signed, so it must not be used as an index unconverted.
    const Case cases[] = {
        {"n", 0, 4},     {"no", 0, 1},   {"nod", 3, 3},  {"nor", 0, -1}, {"north", 0, 0},
        {"northe", -1, -1}, {"l", 5, -1}, {"lo", 5, 7},  {"loo", 5, -1}, {"look", 5, 5},
        {"looks", -1, -1}, {"'", 9, 9},  {"m", -1, -1},  {"z", -1, -1},  {"\x01", -1, -1},
        {"\xe9", -1, -1}, {"a", -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        const size_t len = std::strlen(c.word);
        EXPECT_EQ(index.find(c.word, len, false), c.prefix);
        EXPECT_EQ(index.find(c.word, len, true), c.exact);
        // The same answers as the walk of the table.
        EXPECT_EQ(old_search_block(c.word, 0, int(len), list, 0), c.prefix < 0 ? -1 : c.prefix + 1);
        // The walk counts from 1 and the index from 0, hence the added 1; -1 means no match in
        // both.
        EXPECT_EQ(old_search_block(c.word, 0, int(len), list, 1), c.exact < 0 ? -1 : c.exact + 1);
    }
    // Only the length given counts: the rest of the line is not part of the word.
    EXPECT_EQ(index.find("nod off", 3, true), 3);
    // A length of zero finds nothing here, although every name begins with the empty word.
    EXPECT_EQ(index.find("n", 0, false), -1);

    name_index none;
    const char *empty[] = {"\n"};
    // A list with only its end mark must still build, and then has no matches.
    none.build(empty);
    EXPECT_EQ(none.find("n", 1, false), -1);
}

TEST(NameIndex, CommandLookupAgreesWithTheTableWalk) {
    // Every prefix of every command name, and each with a letter more or changed.
    std::vector<std::string> words = {"xyzzy", "~", "\x7f", "\xff"};
    // An empty name does not end this loop, as its first character is the terminating zero and not
    // "\n". It adds no prefixes, only the word "s".
    for (int i = 0; *command[i] != '\n'; ++i) {
        const std::string name = command[i];
        for (size_t l = 1; l <= name.size(); ++l) {
            words.push_back(name.substr(0, l));
            // Raises the last letter by one, so the prefix "no" also gives "np", a near miss that
            // often lies between two names in sorted order.
            words.push_back(name.substr(0, l - 1) + char(name[l - 1] + 1));
        }
        words.push_back(name + "s");
    }
    for (const std::string &w : words) {
        // The plain walk of the table serves as the reference that the faster lookup has to equal,
        // word for word.
        const int want = old_search_block(w.c_str(), 0, int(w.size()), command, 0);
        ASSERT_EQ(find_command(w.c_str(), int(w.size())), want) << w;
    }
    // A blank line gives 0, which is neither a command number nor the -1 of an unknown word.
    EXPECT_EQ(find_command("", 0), 0); // a blank line
}

// ---------------------------------------------------------------------------
// Dispatch

struct Call {
    int cmd;
    int subcmd;
    std::string arg;
};
// Handlers and special procedures are plain functions without access to the fixture, so they share
// these globals with the tests. SetUp clears all three.
std::vector<Call> calls;
std::vector<std::string> offers;
std::string consumer; // the procedure that takes the command

// Put in place of the real handlers. It sends no text, so whatever run() returns was written by
// the interpreter itself.
void record(char_data *, const char *argument, int cmd, int subcmd) {
    calls.push_back({cmd, subcmd, argument});
}

// Notes the offer before answering, so the one that takes the command is listed as well. A nonzero
// result means taken; with consumer empty, all of them decline.
int offer(const char *who) {
    offers.push_back(who);
    return consumer == who;
}
int room_proc(char_data *, int, const char *) {
    return offer("room");
}
int worn_proc(char_data *, int, const char *) {
    return offer("worn");
}
int carried_proc(char_data *, int, const char *) {
    return offer("carried");
}
int mob_proc(char_data *, int, const char *) {
    return offer("mob");
}
int floor_proc(char_data *, int, const char *) {
    return offer("floor");
}

// One standing level 10 player with a connection, alone in room 0, where nothing has a special
// procedure. Tests change the level, flags or position from there.
class Dispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        calls.clear();
        offers.clear();
        consumer.clear();
        no_specials = 0;
        world.clear();
        world.resize(1);
        mob_index.clear();
        obj_index.clear();
        assign_command_pointers();
        sort_commands();
        // Must come after assign_command_pointers, which sets the real handlers. A test that lays
        // out the table again has to put record back itself.
        for (int i = 1; i <= 740; ++i)
            cmd_info[i].command_pointer = record;

        desc = std::make_unique<descriptor_data>();
        ch.player.name = "Tester";
        ch.player.level = 10;
        ch.specials.position = POS_STANDING;
        ch.desc = desc.get();
        desc->character = &ch;
        ch.in_room = 0;
        world[0].people = &ch;
    }

    // Returns only the text of this one line. calls is not cleared here, so it grows over several
    // runs unless the test empties it.
    std::string run(const char *line) {
        desc->output.clear();
        command_interpreter(&ch, line);
        return vrell_test::take_output(desc.get());
    }

    std::unique_ptr<descriptor_data> desc;
    char_data ch;
};

TEST_F(Dispatch, CallsTheHandlerWithNumberSubcommandAndRest) {
    struct Case {
        const char *line;
        int cmd, subcmd;
        const char *rest;
    };
    // Blanks before the command and the case of its word do not matter, but the rest is passed on
    // untouched, with its leading and trailing blanks. "   QuIt  secret " gives command 77 and "
    // secret ".
    const Case cases[] = {
        {"q", 25, 0, ""},
        {"qui", 25, 0, ""},
        {"   QuIt  secret ", 77, 1, "  secret "},
        {"sip water", 92, SCMD_SIP, " water"},
        {"ren", 96, 0, ""},
        {"' hello there", 173, 0, " hello there"},
        {"gossip hi", 290, 2, " hi"},
    };
    for (const Case &c : cases) {
        calls.clear();
        EXPECT_EQ(run(c.line), "") << c.line;
        // Stops here if nothing was called, since the next lines read calls[0].
        ASSERT_EQ(calls.size(), 1u) << c.line;
        EXPECT_EQ(calls[0].cmd, c.cmd) << c.line;
        EXPECT_EQ(calls[0].subcmd, c.subcmd) << c.line;
        EXPECT_EQ(calls[0].arg, c.rest) << c.line;
    }
}

TEST_F(Dispatch, UnknownWordsAnswerHuhAndAMissingHandlerSaysSo) {
    // The word runs up to the next blank, so "'hello" is looked up whole and does not match the
    // command "'". With a blank after the quote it would be command 173.
    EXPECT_EQ(run("'hello"), "Huh?!?\n\r");
    EXPECT_EQ(run("xyzzy"), "Huh?!?\n\r");
    cmd_info[1].command_pointer = nullptr;
    EXPECT_EQ(run("north"), "Sorry, but that command has yet to be implemented...\n\r");
    EXPECT_TRUE(calls.empty());
}

TEST_F(Dispatch, BlankLineOnlyEndsHiding) {
    // A blank line gets no answer and calls nothing, yet it still clears the flag, so this happens
    // before the interpreter gives up on the line.
    for (const char *line : {"", "    "}) {
        SET_AFFECT(&ch, AFF_HIDE);
        EXPECT_EQ(run(line), "");
        EXPECT_FALSE(IS_AFFECTED(&ch, AFF_HIDE));
    }
    EXPECT_TRUE(calls.empty());
    SET_AFFECT(&ch, AFF_HIDE);
    run("look");
    EXPECT_FALSE(IS_AFFECTED(&ch, AFF_HIDE));
}

TEST_F(Dispatch, FrozenPlayersUpToLevel35AreStopped) {
    ch.specials2.act |= PLR_FROZEN;
    const std::string cold = "You try, but the mind-numbing cold prevents you...\n\r";
    ch.player.level = 35;
    EXPECT_EQ(run("look"), cold);
    // An unknown word gets the same answer, so the freeze is checked before the lookup result is
    // used.
    EXPECT_EQ(run("xyzzy"), cold);
    for (int level : {36, 37}) {
        ch.player.level = sbyte(level);
        EXPECT_EQ(run("look"), "");
    }
    EXPECT_EQ(calls.size(), 2u);
    // On a mobile the same bits mean other things (scavenger, no-purge): no gate applies.
    ch.player.level = 10;
    ch.specials2.act = MOB_ISNPC | PLR_FROZEN | PLR_AFK | PLR_PERMDEAD;
    EXPECT_EQ(run("look"), "");
    EXPECT_EQ(calls.size(), 3u);
    // The flag is still set, so the return from the keyboard was not applied to the mobile either.
    EXPECT_TRUE(ch.specials2.act & PLR_AFK);
}

TEST_F(Dispatch, PermanentlyDeadMortalsMayOnlyQuit) {
    ch.specials2.act |= PLR_PERMDEAD;
    ch.player.level = 30;
    const std::string dead = "How can you do that when you are Permanantly DEAD???\n\r";
    EXPECT_EQ(run("quit"), "");
    // "qui" is a command of its own, number 25, and not a short form of "quit", so it is refused.
    EXPECT_EQ(run("qui"), dead);
    EXPECT_EQ(run("xyzzy"), dead);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].cmd, 77);
    // Level 31 is the first that the rule does not hold back.
    ch.player.level = 31;
    EXPECT_EQ(run("look"), "");
}

TEST_F(Dispatch, ParalysedMortalsMayCastAndRecall) {
    SET_AFFECT(&ch, AFF_PARALYSIS);
    const std::string para = "How can you do anything while you are paralyzed?!\n\r";
    for (const char *line : {"cast 'heal'", "recall", "/"})
        EXPECT_EQ(run(line), "") << line;
    EXPECT_EQ(run("look"), para);
    // Paralysis is answered before an unknown word is, so this is not "Huh?!?".
    EXPECT_EQ(run("xyzzy"), para);
    EXPECT_EQ(calls.size(), 3u);
    ch.player.level = 31;
    EXPECT_EQ(run("look"), "");
}

TEST_F(Dispatch, ParalysedMobileIsStoppedUnlessSomeoneIsSwitchedIn) {
    ch.specials2.act = MOB_ISNPC;
    ch.player.short_descr = "a guard";
    SET_AFFECT(&ch, AFF_PARALYSIS);
    // With a connection (an immortal switched in) neither the mobile nor the mortal rule applies.
    EXPECT_EQ(run("look"), "");
    EXPECT_EQ(calls.size(), 1u);
    // Without the connection the mobile's own rule applies. The count stays at 1, the call made
    // while someone was switched in.
    ch.desc = nullptr;
    command_interpreter(&ch, "look"); // the text goes nowhere without a connection
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Dispatch, CommandWordsByBuild) {
    struct {
        int build, level;
        const char *line;
        // The bare "remort" reaches 702 in the main build as an abbreviation of "remort1", while
        // "remort1" fails in the others because it is longer than their "remort". A level too low
        // looks the same as an unknown word: in the third build "edit" needs 35, so 34 gets
        // "Huh?!?".
        int cmd; // 0: no command is called
    } cases[] = {
        {1, 36, "remort1", 702}, {1, 36, "remort2", 740}, {1, 36, "remort", 702},
        {2, 36, "remort", 702},  {2, 36, "remort1", 0},   {2, 36, "remort2", 0},
        {2, 34, "remort", 0},    {3, 33, "remort", 702},  {3, 32, "remort", 0},
        {3, 36, "remort1", 0},   {3, 36, "remort2", 0},   {3, 36, "cimpsay", 0},
        {3, 36, "qbuy", 0},      {3, 36, "undeny", 0},    {3, 34, "wizlock", 0},
        {3, 35, "wizlock", 230}, {3, 36, "checkdist", 0}, {3, 37, "checkdist", 314},
        {3, 36, "distforce", 0}, {3, 35, "isay", 667},    {3, 35, "tickadd", 711},
        {3, 35, "qlog", 734},    {3, 35, "edit", 735},    {3, 34, "edit", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.build) + " " + c.line);
        {
            vrell_test::BuildScope build(c.build);
            assign_command_pointers();
            sort_commands();
            // Only slots that have a handler get the recorder. Filling the null ones would give
            // handlers to commands the build does not have.
            for (int i = 1; i <= 740; ++i)
                if (cmd_info[i].command_pointer) cmd_info[i].command_pointer = record;
            ch.player.level = sbyte(c.level);
            calls.clear();
            const std::string out = run(c.line);
            if (c.cmd) {
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].cmd, c.cmd);
            } else {
                EXPECT_EQ(out, "Huh?!?\n\r");
                EXPECT_TRUE(calls.empty());
            }
        }
        // Runs after the build has been switched back, so the next case and later tests start from
        // the main table.
        assign_command_pointers();
        sort_commands();
    }
}

TEST_F(Dispatch, LevelIsCheckedBeforePosition) {
    ch.specials.position = POS_SLEEPING;
    // At level 10 the sleeping player is told the word is unknown; only from level 31 does the
    // refusal speak of sleep. The order of the checks thus keeps a command's existence from those
    // below its level.
    EXPECT_EQ(run("snowball"), "Huh?!?\n\r"); // needs level 31 and standing
    ch.player.level = 31;
    EXPECT_EQ(run("snowball"), "In your dreams, or what?\n\r");
    EXPECT_TRUE(calls.empty());
}

TEST_F(Dispatch, PositionRefusals) {
    // Indexed by position, from 0 up to 7; positions 1 and 2 share a text. "north" needs 8,
    // standing, so all eight are refused.
    const char *texts[] = {
        "Lie still; you are DEAD!!! :-( \n\r",
        "You are in a pretty bad shape, unable to do anything!\n\r",
        "You are in a pretty bad shape, unable to do anything!\n\r",
        "All you can do right now is think about the stars!\n\r",
        "In your dreams, or what?\n\r",
        "Nah... You feel too relaxed to do that..\n\r",
        "Maybe you should get on your feet first?\n\r",
        "No way!  You're fighting for your life!\n\r",
    };
    for (int pos = 0; pos < 8; ++pos) {
        ch.specials.position = sbyte(pos);
        EXPECT_EQ(run("north"), texts[pos]) << pos;
    }
    EXPECT_TRUE(calls.empty());
    // A position above any text is refused silently.
    cmd_info[1].minimum_position = 9;
    // Standing is 8 and the command now asks for 9. There is no refusal text for 8, so the answer
    // must be empty and not read past the texts.
    ch.specials.position = POS_STANDING;
    EXPECT_EQ(run("north"), "");
    EXPECT_TRUE(calls.empty());
}

// In the third build only the afk command itself ends the state.
TEST_F(Dispatch, AwayFromKeyboardEndsWithAnyWordByBuild) {
    struct {
        int build;
        bool ends;
    } cases[] = {{1, true}, {2, true}, {3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        // The table is not laid out again here, so the recorders from SetUp stay in place. The
        // build is consulted while the line is being interpreted.
        vrell_test::BuildScope build(c.build);
        ch.specials2.act |= PLR_AFK;
        // Even an unknown word ends the state in the first two builds, and the welcome comes
        // before the answer to the word.
        EXPECT_EQ(run("xyzzy"),
                  c.ends ? "You have returned to the keyboard - welcome back.\r\nHuh?!?\n\r"
                         : "Huh?!?\n\r");
        EXPECT_EQ((ch.specials2.act & PLR_AFK) == 0, c.ends);
        EXPECT_EQ(run("north"), "");
        EXPECT_EQ((ch.specials2.act & PLR_AFK) == 0, c.ends);
        // Cleared by hand, as the third build leaves it set; without the flag the same word gets
        // the plain answer in each build.
        ch.specials2.act &= ~PLR_AFK;
        EXPECT_EQ(run("xyzzy"), "Huh?!?\n\r");
    }
}

TEST_F(Dispatch, CommandLogShowsLinesButNotTheQuitPassword) {
    // A dead mortal may only quit, so the first and third lines are refused. They still have to be
    // logged, which means logging comes before that check.
    ch.specials2.act |= PLR_LOG | PLR_PERMDEAD;
    ch.player.level = 30;
    struct Case {
        const char *line;
        const char *logged;
    };
    // Only the command word is lower-cased in the log; "Foo" keeps its capital. For "quit" and
    // also for "q", which finds "qui", the rest of the line is left out.
    const Case cases[] = {
        {"  XYZZY Foo", "(LOG) [Tester]   xyzzy Foo."}, // unmatched and refused, still logged
        {"QUIT mypassword", "(LOG) [Tester] quit."},
        {"q mypassword", "(LOG) [Tester] q."},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        run(c.line);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.logged), std::string::npos) << err;
        // Searches everything written, so the password may not turn up in some other message
        // either.
        EXPECT_EQ(err.find("mypassword"), std::string::npos) << err;
    }
}

// Adds a special procedure in each place where one is looked for: the room, a worn object, a
// carried one, a mobile and an object on the floor.
class Specials : public Dispatch {
  protected:
    void SetUp() override {
        // Has to run first, because it empties the room and the two index tables that are filled
        // below.
        Dispatch::SetUp();
        world[0].funct = room_proc;
        // item_number and nr are positions in these tables, so the sizes must cover the numbers
        // given to the objects and the mobile.
        obj_index.resize(3);
        obj_index[0].func = worn_proc;
        obj_index[1].func = carried_proc;
        obj_index[2].func = floor_proc;
        mob_index.resize(1);
        mob_index[0].func = mob_proc;

        worn.item_number = 0;
        ch.equipment[5] = &worn;
        plain.item_number = -1; // no prototype: never asked
        ch.carrying = &plain;
        // The object with a procedure comes second in the list, so the search must step over the
        // plain one and go on.
        plain.next_content = &carried;
        carried.item_number = 1;
        plain.carried_by = carried.carried_by = &ch;
        floor.item_number = 2;
        floor.in_room = 0;
        world[0].contents = &floor;
        mob.specials2.act = MOB_ISNPC;
        mob.nr = 0;
        mob.in_room = 0;
        // The room's list begins with the player, so the mobile is found by following the link
        // from there.
        ch.next_in_room = &mob;
    }
    obj_data worn, plain, carried, floor;
    char_data mob;
};

TEST_F(Specials, OfferedInFixedOrderBeforeTheHandler) {
    run("buy sword");
    const std::vector<std::string> order = {"room", "worn", "carried", "mob", "floor"};
    // An exact comparison, so a second offer to anyone would fail too. Nobody took the command, so
    // the handler still gets it.
    EXPECT_EQ(offers, order);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].cmd, 60);
}

TEST_F(Specials, FirstTakerConsumesTheCommand) {
    for (const char *who : {"room", "worn", "carried", "mob", "floor"}) {
        offers.clear();
        consumer = who;
        run("buy sword");
        // The taker is the last one asked, so the search stops there. For "carried" the list ends
        // after room, worn and carried.
        EXPECT_EQ(offers.back(), who);
        EXPECT_TRUE(calls.empty()) << who;
    }
}

TEST_F(Specials, NoSpecialsReachesTheHandler) {
    // The mobile would take the command if it were asked, so a call to the handler shows that the
    // search was skipped.
    consumer = "mob";
    no_specials = 1;
    run("buy sword");
    EXPECT_TRUE(offers.empty());
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Specials, RefusedCommandsAreNotOffered) {
    ch.specials.position = POS_RESTING;
    // The position check comes first, so a shop or room procedure does not see a command that the
    // player may not use now.
    EXPECT_EQ(run("buy"), "Nah... You feel too relaxed to do that..\n\r");
    EXPECT_TRUE(offers.empty());
}

// ---------------------------------------------------------------------------
// Parsing

TEST(Parsing, OneArgumentSkipsFillWords) {
    struct Case {
        const char *in;
        const char *word;
        const char *rest;
    };
    // Fill words are skipped in any case and number, so "at the To x" gives "x" and a lone "in"
    // gives nothing. Tabs and line ends before a word are skipped like blanks. The rest begins
    // right after the word and keeps its blanks.
    const Case cases[] = {
        {"   THE  Sword of fire", "sword", " of fire"},
        {"in", "", ""},
        {"\t\r\nbag", "bag", ""},
        {"", "", ""},
        {"at the To x", "x", ""},
        {"sword  ", "sword", "  "},
    };
    for (const Case &c : cases) {
        // Junk in the result shows that it is overwritten even when no word is found.
        std::string word = "junk";
        const char *rest = one_argument(c.in, word);
        EXPECT_EQ(word, c.word) << c.in;
        EXPECT_STREQ(rest, c.rest) << c.in;
    }
}

TEST(Parsing, ArgumentInterpreter) {
    std::string a, b;
    // The fill word between the two is dropped, so "bag" becomes the second word.
    argument_interpreter("Sword IN bag", a, b);
    EXPECT_EQ(a, "sword");
    EXPECT_EQ(b, "bag");
    argument_interpreter("  the", a, b);
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "");
}

TEST(Parsing, HalfChopKeepsCaseAndTheRest) {
    std::string a, b;
    // All blanks between the word and the rest are dropped, but those at the end are kept.
    half_chop("   Hello   big world ", a, b);
    EXPECT_EQ(a, "Hello");
    EXPECT_EQ(b, "big world ");
    half_chop("the cat", a, b); // fill words are kept
    EXPECT_EQ(a, "the");
    EXPECT_EQ(b, "cat");
    half_chop("  ", a, b);
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "");
}

TEST(Parsing, IsAbbrev) {
    // An empty word abbreviates nothing, so a missing argument cannot match the first name it is
    // compared with.
    EXPECT_FALSE(is_abbrev("", "north"));
    EXPECT_TRUE(is_abbrev("NOR", "north"));
    EXPECT_TRUE(is_abbrev("north", "NORTH"));
    EXPECT_FALSE(is_abbrev("northx", "north"));
    EXPECT_FALSE(is_abbrev("sou", "north"));
}

TEST(Parsing, SearchBlock) {
    const char *list[] = {"alpha", "", "beta", "\n"};
    // A writable array, because the word is changed where it stands; a string literal may not be
    // written to.
    char word[] = "BeT";
    EXPECT_EQ(search_block(word, list, 0), 2);
    EXPECT_STREQ(word, "bet"); // lower-cased in place
    EXPECT_EQ(search_block("bet", list, 1), -1);
    EXPECT_EQ(search_block("BETA", list, 1), 2);
    // Positions count from 0 here. The empty word passes over "alpha" and matches only an entry
    // that is empty itself.
    EXPECT_EQ(search_block("", list, 0), 1); // only the empty entry
    EXPECT_EQ(search_block("gamma", list, 0), -1);
    const char *no_empty[] = {"alpha", "\n"};
    EXPECT_EQ(search_block("", no_empty, 0), -1);
}

TEST(Parsing, OldSearchBlock) {
    const char *list[] = {"north", "no", "\n"};
    // Compares two characters starting at position 1, "no". As an abbreviation it finds "north"
    // first, number 1; as an exact word it finds number 2.
    EXPECT_EQ(old_search_block("xno", 1, 2, list, 0), 1);
    EXPECT_EQ(old_search_block("xno", 1, 2, list, 1), 2);
    EXPECT_EQ(old_search_block("northern", 0, 8, list, 0), -1);
    EXPECT_EQ(old_search_block("NO", 0, 2, list, 0), -1); // case counts
    // Length zero gives 0, apart from the -1 for a word that was not found.
    EXPECT_EQ(old_search_block("no", 0, 0, list, 0), 0);
}

TEST(Parsing, IsNumberFillWordSkipSpaces) {
    EXPECT_FALSE(is_number(""));
    // Only digits count, so a sign or a trailing blank makes it no number, and neither does an
    // empty string pass.
    EXPECT_FALSE(is_number("-1"));
    EXPECT_FALSE(is_number("1 "));
    EXPECT_TRUE(is_number("0123"));
    EXPECT_TRUE(fill_word("FROM"));
    EXPECT_FALSE(fill_word("into"));
    // Only the space character is skipped and a tab stops it, unlike one_argument, which passes
    // over tabs as well.
    EXPECT_STREQ(skip_spaces("  \tx"), "\tx");
}

} // namespace
