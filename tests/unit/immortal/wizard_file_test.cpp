// The immortal commands that read or move player files: stat file, set file, last,
// namechange, and the operator right behind rename.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "../../fixtures/players/persist_world.h"
#include "build_scope.h"
#include "core/interpreter.h"
#include "core/password.h"
#include "immortal/act.wizard.h"
#include "world/find.h"

using namespace persist_fixture;
namespace fs = std::filesystem;

namespace {

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Fixture for the commands under test. The acting player `imm` starts at level 36, and tests lower
// that level to probe the rank checks. Targets are either in the game (made with make_player) or
// only on disk (made with saved_offline).
class WizardFiles : public PersistWorld {
  protected:
    char_data *imm = nullptr;
    void SetUp() override {
        PersistWorld::SetUp();
        imm = make_player("Imm");
        imm->player.level = 36;
    }
    // A saved player of `level` that is not in the game.
    void saved_offline(const char *name, int level) {
        // The player is built in the game, saved, then taken out of the room and the character
        // list, so commands can find it only through its file. The record goes on off_list instead
        // of being freed here.
        char_data *ch = make_player(name);
        ch->player.level = sbyte(level);
        // The id follows from the level, which lets tests predict it: level 20 gives 60 and level
        // 36 gives 76. Two players saved at the same level would share an id.
        ch->specials2.idnum = 40 + level;
        ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
        char_from_room(ch);
        // Unlinking below just moves the list head, so it is correct only while the new player is
        // still first in the list.
        ASSERT_EQ(character_list, ch);
        character_list = ch->next;
        off_list.push_back(ch);
    }
    // Reads and then clears the output, so each expectation sees only what was sent since the
    // previous call.
    std::string said() {
        std::string s = output_of(imm);
        clear_output(imm);
        return s;
    }
    // Every file under the scratch directory.
    static std::set<std::string> tree() {
        // Directories are collected along with files, by path only. Comparing two snapshots shows
        // things created, removed or moved, but not changed contents.
        std::set<std::string> all;
        for (auto &e : fs::recursive_directory_iterator("."))
            all.insert(e.path().string());
        return all;
    }
    // The player section of a saved file, read into a fresh record.
    struct Loaded {
        // The descriptor must be attached before the load, because the tests read the stored
        // password hash from d.pwd afterwards.
        char_data *ch = new char_data;
        descriptor_data d;
        explicit Loaded(const char *name) {
            clear_char(ch);
            ch->desc = &d;
            LoadCharV4(name, ch, LOAD_PLAYER);
        }
        ~Loaded() {
            // d is a member of this struct, not a heap object, so the record is detached from it
            // before being freed.
            ch->desc = nullptr;
            free_char(ch);
        }
    };
};

TEST_F(WizardFiles, StatFileShowsAnOfflinePlayerInNoRoom) {
    saved_offline("Zed", 20);
    do_stat(imm, "file zed", 0, 0);
    const std::string s = said();
    EXPECT_TRUE(has(s, "MALE PC  - Name: Zed [IDNum: 60   ] [RNum: 0    ], In room [NOWHERE]"))
        << s;
    do_stat(imm, "f nobody", 0, 0);
    EXPECT_EQ(said(), "There is no such player.\n\r");
    do_stat(imm, "f imm", 0, 0);
    EXPECT_EQ(said(), "That person is online.  Please use stat.\n\r");
}

TEST_F(WizardFiles, StatFileOfAHigherPlayerNeedsLevel35) {
    saved_offline("Zed", 34);
    // One level below the target's 34, so the caller is outranked and gets the refusal instead of
    // the stats.
    imm->player.level = 33;
    do_stat(imm, "file zed", 0, 0);
    EXPECT_EQ(said(), "Sorry, you can't do that.\n\r");
}

TEST_F(WizardFiles, SetFileChangesTheFieldAndKeepsHashAndHost) {
    saved_offline("Zed", 20);
    do_set(imm, "file zed level 30", 0, 0);
    EXPECT_EQ(said(), "Zed's level set to 30.\n\r");
    // Reading the file back proves the new level reached the disk, and that rewriting the file for
    // one field left the password hash as it was.
    Loaded z("Zed");
    EXPECT_EQ(GET_LEVEL(z.ch), 30);
    EXPECT_STREQ(z.d.pwd, "ab12cd34ef");
    EXPECT_STREQ(host_name, "localhost");
}

TEST_F(WizardFiles, SetFileRefusesPlayersInTheGameAndBetters) {
    make_player("Ann");
    ASSERT_EQ(SaveCharV4(character_list, 3, 0, -1), 1);
    do_set(imm, "file ann brief on", 0, 0);
    EXPECT_EQ(said(), "That person is online.\n\r");
    // Level 36 equals the caller's own level: set file refuses equals as well as higher players.
    saved_offline("Zed", 36);
    do_set(imm, "file zed brief on", 0, 0);
    EXPECT_EQ(said(), "Sorry, you can't do that.\n\r");
    do_set(imm, "file nobody brief on", 0, 0);
    EXPECT_EQ(said(), "There is no such player.\n\r");
}

TEST_F(WizardFiles, SetFilePasswordIsHashed) {
    saved_offline("Zed", 20);
    do_set(imm, "file zed passwd newpass", 0, 0);
    EXPECT_EQ(said(), "Password changed.\n\r");
    Loaded z("Zed");
    // The stored text must verify against the new password and must not contain it in plain form.
    EXPECT_TRUE(password_matches("newpass", z.d.pwd));
    EXPECT_EQ(std::string(z.d.pwd).find("newpass"), std::string::npos);

    saved_offline("Yul", 34);
    // Level 35 is above Yul's 34, yet the password change is still refused, so outranking the
    // target is not enough here. The hash read back must be the old one.
    imm->player.level = 35;
    do_set(imm, "file yul passwd other", 0, 0);
    EXPECT_EQ(said(), "You cannot change that.\n\r");
    Loaded y("Yul");
    EXPECT_STREQ(y.d.pwd, "ab12cd34ef");
}

TEST_F(WizardFiles, LastAcrossLevels) {
    saved_offline("Zed", 36);
    imm->player.level = 35;
    do_last(imm, "zed", 0, 0);
    EXPECT_EQ(said(), "You are not sufficiently godly for that!\n\r");
    // An equal level is enough for last; only the caller one level below the target was refused.
    imm->player.level = 36;
    do_last(imm, "zed", 0, 0);
    time_t when = FIXED_NOW;
    std::string t = std::ctime(&when);
    // ctime ends its text with a newline, which the expected line replaces with its own line
    // ending. Formatting the time here also keeps the test independent of the local time zone.
    t.pop_back();
    EXPECT_EQ(said(), "[   76] [36 Hu] Zed          : localhost          : " + t + "\n\r");
    do_last(imm, "", 0, 0);
    EXPECT_EQ(said(), "For whom do you wish to search?\n\r");
    do_last(imm, "nobody", 0, 0);
    EXPECT_EQ(said(), "There is no such player.\n\r");
}

TEST_F(WizardFiles, NamechangeMovesThePlayerAndMailFiles) {
    char_data *bob = make_player("Bob");
    ASSERT_EQ(SaveCharV4(bob, 3, 0, -1), 1);
    put_file("plrobjs/a-b/bob.mail", "letters");
    // Dave exists only as a file, so the refusal below shows that a name can be taken without its
    // owner being in the game.
    saved_offline("Dave", 5);

    do_namechange(imm, "bob dave", 0, 0);
    EXPECT_EQ(said(), "That name already exists\n\r");
    do_namechange(imm, "nobody carl", 0, 0);
    EXPECT_EQ(said(), "That person is not around\n\r");

    do_namechange(imm, "bob Carl", 0, 0);
    EXPECT_EQ(said(), "Name changed.\n\r");
    EXPECT_EQ(output_of(bob), "Your name has been changed.\n\r");
    EXPECT_EQ(bob->player.name, "Carl");
    // The directory follows the first letter of the name, so going from Bob to Carl moves both
    // files from a-b to c-d, with lower-case file names.
    EXPECT_FALSE(fs::exists("plrobjs/a-b/bob"));
    EXPECT_FALSE(fs::exists("plrobjs/a-b/bob.mail"));
    EXPECT_EQ(file_bytes("plrobjs/c-d/carl.mail"), "letters");
    Loaded c("Carl");
    EXPECT_EQ(c.ch->player.name, "Carl"); // saved under the new name at once
}

TEST_F(WizardFiles, NamechangeOfAnEqualIsRefused) {
    char_data *peer = make_player("Peer");
    peer->player.level = 36;
    ASSERT_EQ(SaveCharV4(peer, 3, 0, -1), 1);
    do_namechange(imm, "peer carl", 0, 0);
    EXPECT_EQ(said(), "You can't do that to someone of your level or above.\n\r");
    // The refusal must also leave the player's file where it was.
    EXPECT_TRUE(fs::exists("plrobjs/o-p/peer"));
}

struct BadName {
    const char *format; // %s: the name
    const char *reply;
};

TEST_F(WizardFiles, NamesOutsideTheRulesReachNoFile) {
    make_player("Bob");
    // Each command is paired with the reply it gives for a name it won't accept. For namechange
    // the bad name is the new one, and the reply is the same as for an absent player although Bob
    // is in the game.
    const BadName cmds[] = {{"stat file %s", "There is no such player.\n\r"},
                            {"set file %s level 3", "There is no such player.\n\r"},
                            {"last %s", "There is no such player.\n\r"},
                            {"show rent %s", "There is no such player.\n\r"},
                            {"namechange bob %s", "That person is not around\n\r"}};
    // A step up the tree, a path with slashes, a name of 40 letters and a name with a digit.
    const std::string names[] = {"../zed", "plrobjs/a-b/zed", std::string(40, 'z'), "zed1"};
    saved_offline("Zed", 5);
    fs::create_directories("plrobjs/a-b/zed"); // what a path would reach
    // Taken after all the setup, so any difference at the end comes from the 20 command and name
    // pairs.
    const std::set<std::string> before = tree();
    for (const BadName &c : cmds)
        for (const std::string &n : names) {
            std::string line = sformat(c.format, n.c_str());
            std::string cmd, rest;
            // Splits off the command word, so "stat file ../zed" calls do_stat with "file ../zed".
            half_chop(line.c_str(), cmd, rest);
            if (cmd == "stat") do_stat(imm, rest.c_str(), 0, 0);
            if (cmd == "set") do_set(imm, rest.c_str(), 0, 0);
            if (cmd == "last") do_last(imm, rest.c_str(), 0, 0);
            if (cmd == "show") do_show(imm, rest.c_str(), 0, 0);
            if (cmd == "namechange") do_namechange(imm, rest.c_str(), 0, 0);
            EXPECT_EQ(said(), c.reply) << line;
        }
    EXPECT_EQ(tree(), before);
}

TEST_F(WizardFiles, RenameNeedsTheOperatorRight) {
    char_data *mob = new char_data;
    clear_char(mob);
    mob->specials2.act = MOB_ISNPC;
    mob->nr = -1;
    mob->player.name = "guard";
    mob->player.short_descr = "the guard";
    mob->player.level = 50;
    // The mobile is built by hand, so it has to be placed in the caller's room and linked into the
    // character list here.
    char_to_room(mob, 4);
    mob->next = character_list;
    character_list = mob;
    imm->specials2.idnum = 573;

    do_rename(imm, "guard a tall guard", 0, 0);
    EXPECT_EQ(said(), "Renaming disabled for debugging.\r\n"); // no rights file
    fs::create_directories("misc");
    put_file("misc/rights", "idnum_lock 573\n");
    // The rights file names 573, so a caller with 574 is still refused. The earlier call had the
    // right id but no file; only both together open the command.
    imm->specials2.idnum = 574;
    do_rename(imm, "guard a tall guard", 0, 0);
    EXPECT_EQ(said(), "Renaming disabled for debugging.\r\n");
    imm->specials2.idnum = 573;

    do_rename(imm, "guard", 0, 0);
    EXPECT_EQ(said(), "Rename it to what?\r\n");
    do_rename(imm, ("guard " + std::string(255, 'x')).c_str(), 0, 0);
    EXPECT_EQ(said(), "Descript too long.\r\n");
    do_rename(imm, "imm a statue", 0, 0);
    EXPECT_EQ(said(), "Use namechange for that.\r\n");
    do_rename(imm, "dragon a statue", 0, 0);
    EXPECT_EQ(said(), "No such object or mobile around.\r\n");

    do_rename(imm, "guard a tall guard", 0, 0);
    EXPECT_EQ(said(), "Make it so!\r\n");
    EXPECT_EQ(mob->player.short_descr, "a tall guard");
    // The long description is built from the new short one: first letter raised, then " is
    // standing here." added.
    EXPECT_EQ(mob->player.long_descr, "A tall guard is standing here.\r\n");
    EXPECT_EQ(get_char_room_vis(imm, "guard"), mob); // keywords stay

    obj_data *o = load(GEM);
    // Now both the carried gem and the mobile in the room answer to "guard". The rename must pick
    // the gem and leave the mobile's description alone.
    o->name = "guard gem";
    obj_to_char(o, imm);
    do_rename(imm, "guard a guard's gem", 0, 0);
    EXPECT_EQ(said(), "Make it so!\r\n");
    EXPECT_EQ(o->short_description, "a guard's gem");
    EXPECT_EQ(o->description, "A guard's gem lies here, discarded.");
    EXPECT_EQ(mob->player.short_descr, "a tall guard");
}

// stat file on a higher player: callers above 34 see it in the main build only.
TEST_F(WizardFiles, StatFileOfAHigherPlayerByBuild) {
    saved_offline("Zed", 36);
    for (int build : {1, 2, 3}) {
        vrell_test::BuildScope scope(build);
        imm->player.level = 35;
        do_stat(imm, "file zed", 0, 0);
        const std::string s = said();
        // A level 35 caller looking at a level 36 player is refused in build 3 and shown the stats
        // in builds 1 and 2.
        if (build == 3)
            EXPECT_EQ(s, "Sorry, you can't do that.\n\r");
        else
            EXPECT_TRUE(has(s, "PC  - Name: Zed")) << build << s;
        imm->player.level = 36;
        do_stat(imm, "file zed", 0, 0);
        EXPECT_TRUE(has(said(), "PC  - Name: Zed")) << build; // an equal is shown everywhere
    }
}

// The second and third builds open rename to anyone with the command, keeping its other refusals,
// and shows last to callers of level 35 above their target.
TEST_F(WizardFiles, RenameLockAndLastByBuild) {
    saved_offline("Zed", 36);
    struct row {
        int build;
        // A null last35 means that build shows Zed's line instead of a refusal.
        const char *rename, *last35;
    } cases[] = {
        {1, "Renaming disabled for debugging.\r\n", "You are not sufficiently godly for that!\n\r"},
        {2, "Make it so!\r\n", nullptr},
        {3, "Make it so!\r\n", nullptr},
    };
    obj_data *o = load(GEM);
    o->name = "gem";
    obj_to_char(o, imm);
    imm->specials2.idnum = 574; // no rights file: no lock holder
    for (const row &c : cases) {
        vrell_test::BuildScope scope(c.build);
        imm->player.level = 35;
        do_rename(imm, "gem a red gem", 0, 0);
        EXPECT_EQ(said(), c.rename) << c.build;
        do_rename(imm, "imm a statue", 0, 0);
        // In build 1 the lock answers before the target is looked at, so renaming a player gives
        // the same reply as renaming the gem.
        EXPECT_EQ(said(), c.build == 1 ? c.rename : "Use namechange for that.\r\n");
        do_last(imm, "zed", 0, 0);
        const std::string last = said();
        if (c.last35)
            EXPECT_EQ(last, c.last35);
        else
            EXPECT_NE(last.find("] Zed "), std::string::npos) << last;
        // Level 34 is refused in all three builds, which puts the limit for builds 2 and 3 at
        // exactly 35.
        imm->player.level = 34;
        do_last(imm, "zed", 0, 0);
        EXPECT_EQ(said(), "You are not sufficiently godly for that!\n\r") << c.build;
    }
    EXPECT_EQ(o->short_description, "a red gem");
}

} // namespace
