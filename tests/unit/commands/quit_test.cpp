// Quitting, saving and gaining levels, on a scratch data directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../fixtures/players/persist_world.h"
#include "build_scope.h"
#include "failing_write.h"
#include "commands/act.other.h"
#include "core/interpreter.h"
#include "core/nanny.h"
#include "core/password.h"
#include "world/clans.h"
#include "world/limits.h"
#include "world/mail.h"

namespace {

using namespace persist_fixture;

// Runs the quit, save, gain and edit commands by calling their functions directly, then compares
// the player's output, the state in memory and the files under the scratch directory. Most tests
// start from quitter, which makes a character that is able to quit. A quit that goes through
// extracts the character, so the test must then pass it to gone, and loops call release_extracted
// at the end of a round. Output piles up per character until clear_output, so each exact
// comparison needs an empty buffer before the command.
class Quit : public PersistWorld {
  protected:
    // The password goes into the descriptor, so this relies on make_player having attached one.
    // Position is set to standing, and tests that need a fight or invisibility add it afterwards.
    char_data *quitter(const char *name, int level) {
        char_data *ch = make_player(name);
        ch->player.level = sbyte(level);
        ch->specials.position = POS_STANDING;
        // EXPECT is needed here because the ASSERT macros return without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(crypt_password("Sesame9", name, ch->desc->pwd));
        // The gem is there to be lost: a refused quit must leave it in carrying, and a completed
        // one must leave carrying null.
        obj_to_char(load(GEM), ch);
        return ch;
    }
    // The record leaves the character list at extraction; the fixture frees it.
    void gone(char_data *ch) { off_list.push_back(ch); }
};

// Each refusal has its own text and must leave the character in the game. The right password goes
// with the short form and with the fight, so those two refusals cannot come from a bad password.
TEST_F(Quit, QuiAndRefusals) {
    char_data *ch = quitter("Abe", 20);
    do_quit(ch, "Sesame9", CMD_QUI, SCMD_QUI);
    EXPECT_EQ(output_of(ch), "You have to type quit - no less, to quit!\n\r");
    clear_output(ch);
    do_quit(ch, "", CMD_QUIT, SCMD_QUIT);
    EXPECT_EQ(output_of(ch), "You must type your passwd in with the quit command.\n\r");
    clear_output(ch);
    // The password counts letter case: one_argument would have lowered it.
    do_quit(ch, "sesame9", CMD_QUIT, SCMD_QUIT);
    EXPECT_EQ(output_of(ch), "INVALID PASSWD\n\r");
    EXPECT_FALSE(ch->extracted);
    EXPECT_NE(ch->carrying, nullptr);
    // A refused quit must not save either. The path shows the layout: a directory for a pair of
    // initials, then the name in lower case.
    EXPECT_FALSE(std::filesystem::exists("plrobjs/a-b/abe"));
    clear_output(ch);
    char_data *foe = make_player("Foe");
    ch->specials.fighting = foe;
    do_quit(ch, "Sesame9", CMD_QUIT, SCMD_QUIT);
    EXPECT_EQ(output_of(ch), "No way!  You're fighting for your life!\n\r");
    // The fight was set by hand on one side, so it is undone by hand and no pointer to the foe
    // remains when the test ends.
    ch->specials.fighting = nullptr;
}

// Pins both sides of the boundary: 10 is a level at which quitting deletes the character, 11 one
// at which the file is kept but the belongings are not.
TEST_F(Quit, LevelTenLosesTheFileLevelElevenKeepsItWithoutObjects) {
    for (int level : {10, 11}) {
        const char *name = level == 10 ? "Tess" : "Tom";
        std::string path = level == 10 ? "plrobjs/s-t/tess" : "plrobjs/s-t/tom";
        char_data *ch = quitter(name, level);
        char_data *witness = make_player("Wit");
        // There must be a file before the quit, or its absence afterwards would prove nothing. The
        // gem is still carried at this point.
        do_save(ch, "", 73, 0);
        ASSERT_TRUE(std::filesystem::exists(path));
        // The second name is the receiver, whose letters lie beside the player file with .mail
        // added.
        ASSERT_EQ(mail_write("Wit", name, "old news\n\r"), 1);
        clear_output(ch);
        // Kept separately because the connection state is checked after ch has been extracted.
        descriptor_data *d = ch->desc;
        // The leading blank and the extra word must not spoil the match: the first word is the
        // password.
        do_quit(ch, " Sesame9 extra", CMD_QUIT, SCMD_QUIT);
        gone(ch);
        EXPECT_TRUE(ch->extracted);
        // rfind with position 0 is a prefix test. More text may follow, as the menu does at level
        // 11.
        EXPECT_EQ(output_of(ch).rfind("Goodbye, friend.. Come back soon!\n\r", 0), 0u);
        EXPECT_EQ(output_of(witness), sformat("%s has left the game.\n\r", name));
        EXPECT_EQ(ch->carrying, nullptr);
        // The gem may be off the list already or still be at its head, marked as extracted; both
        // count as gone.
        EXPECT_EQ(object_list == nullptr || object_list->extracted, true);
        if (level == 10) {
            EXPECT_FALSE(std::filesystem::exists(path));
            // A new character of the name must not find the old letters.
            EXPECT_FALSE(std::filesystem::exists(path + ".mail"));
            EXPECT_EQ(d->connected, CON_CLOSE);
            EXPECT_EQ(output_of(ch).find(MENU), std::string::npos); // no menu for a lost one
        } else {
            EXPECT_TRUE(std::filesystem::exists(path));
            EXPECT_TRUE(std::filesystem::exists(path + ".mail"));
            EXPECT_EQ(d->connected, CON_SLCT);
            EXPECT_EQ(d->output.back(), MENU);
            // Reading into a fresh record checks the disk and not memory. The earlier save was
            // made with the gem in hand, so an empty load shows what the quit left behind.
            char_data *back = new char_data;
            clear_char(back);
            ASSERT_GE(LoadCharV4(name, back, LOAD_OBJECTS | LOAD_PLAYER), 0);
            EXPECT_EQ(GET_LEVEL(back), 11);
            EXPECT_EQ(back->carrying, nullptr);
            free_char(back);
        }
        // Stays last in the round, since the checks above still read the extracted character and
        // object_list.
        release_extracted();
    }
}

// A lost character of the second build leaves its clan on the way out; the main build
// leaves it on the roster. Either way the file goes.
TEST_F(Quit, LostCharacterLeavesItsClanByBuild) {
    // Names differ from row to row because the clans of earlier rounds stand until clear_clans at
    // the end. The id numbers differ too: 401 and 501 for build 1, up to 403 and 503 for build 3.
    struct {
        int build;
        const char *leader, *member;
        bool leaves;
    } cases[] = {{1, "Lara", "Mick", false}, {2, "Nina", "Otto", true}, {3, "Pia", "Quin", true}};
    char_data *imm = make_player("Imm");
    imm->player.level = 34;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        // Lives until the end of the round, so founding, joining, quitting and the roster check
        // all run under the same build.
        vrell_test::BuildScope build(c.build);
        char_data *lead = make_player(c.leader);
        lead->player.level = 30;
        // Leader and member each get exactly the cost of their step in exp, with nothing to spare.
        lead->points.exp = CLAN_FOUND_COST;
        lead->specials2.idnum = 400 + c.build;
        do_addclan(imm, (std::string(c.leader) + " Clan" + c.leader).c_str(), 0, 0);
        const int id = lead->specials2.clannum;
        // Fatal on failure, because the roster is read through FindClan(id) further down.
        ASSERT_NE(FindClan(id), nullptr);
        char_data *ch = quitter(c.member, 10);
        ch->points.exp = CLAN_JOIN_COST;
        ch->specials2.idnum = 500 + c.build;
        // Joining takes both sides: the member names the leader, then the leader names the member.
        // The clan number is checked after the second call.
        do_accept(ch, c.leader, 0, 0);
        do_accept(lead, c.member, 0, 0);
        ASSERT_EQ(ch->specials2.clannum, id);
        clear_output(ch);
        descriptor_data *d = ch->desc;
        do_quit(ch, "Sesame9", CMD_QUIT, SCMD_QUIT);
        gone(ch);
        EXPECT_EQ(d->connected, CON_CLOSE);
        const std::vector<std::string> roster = FindClan(id)->members;
        // The roster does not list the leader, so it is empty once the single member has left, and
        // in build 1 it still holds that member.
        EXPECT_EQ(roster.empty(), c.leaves);
        EXPECT_EQ(output_of(ch).find("You have left the clan.\n\r") != std::string::npos,
                  c.leaves);
        std::string path;
        ASSERT_TRUE(GetFilename(c.member, path));
        EXPECT_FALSE(std::filesystem::exists(path));
        release_extracted();
    }
    clear_clans();
}

// A lost character whose clan step cannot be written does not leave: it stays in the
// game, its file and the roster as they were.
TEST_F(Quit, LostCharacterStaysWhenItsClanCannotBeWritten) {
    // Build 3 is one where a lost character leaves its clan, so the quit has to write the clan
    // file.
    vrell_test::BuildScope build(3);
    char_data *imm = make_player("Imm");
    imm->player.level = 34;
    char_data *lead = make_player("Lara");
    lead->player.level = 30;
    lead->points.exp = CLAN_FOUND_COST;
    lead->specials2.idnum = 401;
    do_addclan(imm, "Lara Wolves", 0, 0);
    const int id = lead->specials2.clannum;
    char_data *ch = quitter("Mick", 10);
    ch->points.exp = CLAN_JOIN_COST;
    ch->specials2.idnum = 501;
    do_accept(ch, "Lara", 0, 0);
    do_accept(lead, "Mick", 0, 0);
    ASSERT_EQ(ch->specials2.clannum, id);
    // Puts a file on disk whose bytes can be compared after the failed quit.
    ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
    const std::string file = file_bytes("plrobjs/m-n/mick");
    std::filesystem::rename("clan.dat", "clan.dat.kept");
    // A directory under the clan file's name makes writing it fail even for a superuser, whom
    // permission bits would not stop.
    std::filesystem::create_directory("clan.dat");
    clear_output(ch);
    // Keeps anything logged about the failed write out of the test output. The captured text is
    // dropped, but the capture still has to be ended.
    testing::internal::CaptureStderr();
    do_quit(ch, "Sesame9", CMD_QUIT, SCMD_QUIT);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(output_of(ch), "The clan file cannot be written; nothing was changed.\n\r");
    EXPECT_FALSE(ch->extracted);
    EXPECT_EQ(ch->desc->connected, CON_PLAYING);
    // Memory must match the disk: membership, roster and player file are all as before, so the
    // player can simply try again.
    EXPECT_EQ(ch->specials2.clannum, id);
    EXPECT_EQ(FindClan(id)->members, std::vector<std::string>{"Mick"});
    EXPECT_EQ(file_bytes("plrobjs/m-n/mick"), file);
    clear_clans();
}

// Level 31 passes with an empty argument, where the level 20 character above was asked for a
// password.
TEST_F(Quit, ImmortalQuitsWithoutPassword) {
    char_data *ch = quitter("Ivy", 31);
    ch->specials.invis_level = 31;
    char_data *witness = make_player("Wit");
    do_quit(ch, "", CMD_QUIT, SCMD_QUIT);
    gone(ch);
    EXPECT_TRUE(ch->extracted);
    EXPECT_EQ(output_of(witness), ""); // invisible immortals leave unseen
}

TEST_F(Quit, SaveWritesNowAndNamedLevelsComeFromTheOperatorFile) {
    char_data *ch = quitter("Sam", 7);
    do_save(ch, "", 0, 0); // the automatic form: no message
    EXPECT_EQ(output_of(ch), "");
    EXPECT_TRUE(std::filesystem::exists("plrobjs/s-t/sam"));
    std::filesystem::create_directories("misc");
    // The lower-case line comes first on purpose: a match that ignored case would give 36 and not
    // 12.
    put_file(SAVE_LEVELS_FILE, "# name level\nsam 36\nSam 12\n");
    do_save(ch, "", 73, 0);
    EXPECT_EQ(output_of(ch), "Saving Sam.\n\r");
    EXPECT_EQ(GET_LEVEL(ch), 12); // exact, case-sensitive name
}

// No build names characters of its own: with the operator file absent Orlisa saves at
// her level, and only the file raises her, on disk as well.
TEST_F(Quit, SaveLevelsOnlyFromTheOperatorFileByBuild) {
    char_data *orlisa = quitter("Orlisa", 10);
    char_data *pellam = quitter("Pellam", 10);
    std::filesystem::create_directories("misc");
    for (int b : {1, 2, 3}) {
        SCOPED_TRACE(b);
        vrell_test::BuildScope build(b);
        // The previous round left the file behind. In the first round there is none, which remove
        // accepts without throwing.
        std::filesystem::remove(SAVE_LEVELS_FILE);
        // The previous round raised her to 37, and that would hide a build that raises her by
        // itself.
        orlisa->player.level = 10;
        do_save(orlisa, "", 73, 0);
        EXPECT_EQ(output_of(orlisa), "Saving Orlisa.\n\r");
        clear_output(orlisa);
        EXPECT_EQ(GET_LEVEL(orlisa), 10);

        // Pellam is not listed and must stay at 10. Morvane is listed but not in the game, so that
        // line has to be harmless.
        put_file(SAVE_LEVELS_FILE, "Orlisa 37\nMorvane 37\n");
        for (char_data *ch : {orlisa, pellam})
            do_save(ch, "", 73, 0);
        EXPECT_EQ(GET_LEVEL(orlisa), 37);
        EXPECT_EQ(GET_LEVEL(pellam), 10);
        char_data *back = new char_data;
        clear_char(back);
        ASSERT_GE(LoadCharV4("Orlisa", back, LOAD_PLAYER), 0);
        EXPECT_EQ(GET_LEVEL(back), 37);
        free_char(back);
        clear_output(orlisa);
        clear_output(pellam);
    }
}

// A level costs titles[level + 1].exp. One credit short of titles[6].exp is refused at level 5;
// the exact sum is accepted and leaves 0.
TEST_F(Quit, GainPaysForTheLevel) {
    char_data *ch = make_player("Gus");
    ch->player.level = 5;
    ch->points.exp = titles[6].exp - 1;
    do_gain(ch, "", 315, 0);
    EXPECT_EQ(output_of(ch), "You don't have enough credits to rise a level yet!\n\r");
    clear_output(ch);
    ch->points.exp = titles[6].exp;
    do_gain(ch, "", 315, 0);
    EXPECT_EQ(output_of(ch).rfind("You rise a level!\n\rYou gain (", 0), 0u); // then advance_level
    EXPECT_EQ(GET_LEVEL(ch), 6);
    EXPECT_EQ(ch->points.exp, 0);
    clear_output(ch);

    // Reaching 17 brings the channel text and sets skill 214 to 90. The next call goes from 17 to
    // 18 and must not repeat the text.
    ch->player.level = 16;
    ch->points.exp = titles[17].exp;
    do_gain(ch, "", 315, 0);
    EXPECT_EQ(output_of(ch).rfind("You rise a level!\n\rYou gain the ability to channel your "
                                  "energy into others!\n\rYou gain (",
                                  0),
              0u);
    EXPECT_EQ(ch->skills[214], 90);
    clear_output(ch);
    ch->points.exp = titles[18].exp;
    do_gain(ch, "", 315, 0);
    EXPECT_EQ(output_of(ch).find("channel"), std::string::npos);
    EXPECT_EQ(GET_LEVEL(ch), 18);
    clear_output(ch);

    // Credits are plentiful here, so the refusal comes from the level, and neither level nor
    // credits may change. From 31 on the reply is a different one.
    ch->player.level = 30;
    ch->points.exp = 60000000;
    do_gain(ch, "", 315, 0);
    EXPECT_EQ(output_of(ch).rfind("Sorry, but on VrellMUD you cannot automatically advance", 0),
              0u);
    EXPECT_EQ(GET_LEVEL(ch), 30);
    EXPECT_EQ(ch->points.exp, 60000000);
    clear_output(ch);
    ch->player.level = 31;
    do_gain(ch, "", 315, 0);
    EXPECT_EQ(output_of(ch), "Yeah, you WISH it was that easy to gain a level!\n\r");
}

} // namespace

namespace {

TEST_F(Quit, EditAppendsToTheMessagesOfTheDay) {
    std::filesystem::create_directories("text");
    char_data *imp = make_player("Ida");
    imp->player.level = 36;
    do_edit(imp, "", 735, 0);
    EXPECT_EQ(output_of(imp),
              "File editor available for:\r\n---------------------------\r\nmotd imotd\r\n");
    clear_output(imp);
    do_edit(imp, "news hello", 735, 0);
    EXPECT_EQ(output_of(imp), "Unknown filename.\r\n");
    clear_output(imp);
    do_edit(imp, "motd Welcome back.", 735, 0);
    do_edit(imp, "m Mind the cellar.", 735, 0);
    EXPECT_EQ(output_of(imp), "Line added.\r\nLine added.\r\n");
    // No line end between the two: both lines stand on one line of the file.
    std::string file = file_bytes("text/motd");
    // Each entry has 14 characters before its text: the name padded to 4, a blank, 8 for the
    // parentheses and their content, a blank. With texts of 13 and 16 that makes 57, and the
    // second entry starts at 14 + 13 = 27. Fatal on failure, since substr throws when its start
    // lies past the end.
    ASSERT_EQ(file.size(),
              2 * (4 + 1 + 8 + 1) + std::string("Welcome back.Mind the cellar.").size());
    EXPECT_EQ(file.substr(0, 6), "Ida  (");
    EXPECT_EQ(file.substr(12, 15), ") Welcome back.");
    EXPECT_EQ(file.substr(27, 6), "Ida  (");
    EXPECT_EQ(file.substr(39), ") Mind the cellar.");
    EXPECT_EQ(motd, file); // reloaded at once
    do_edit(imp, "imotd Immortals only.", 735, 0);
    EXPECT_NE(file_bytes("text/imotd").find(") Immortals only."), std::string::npos);
    EXPECT_EQ(file_bytes("text/motd"), file);
}

// A disk that fills in the middle of the line: the part that landed is taken back, the text
// shown at login stays, and the immortal is told.
TEST_F(Quit, EditThatCannotWriteItsLineChangesNothing) {
    std::filesystem::create_directories("text");
    char_data *imp = make_player("Ida");
    imp->player.level = 36;
    do_edit(imp, "motd Welcome back.", 735, 0);
    const std::string file = file_bytes("text/motd");
    ASSERT_EQ(motd, file);
    clear_output(imp);
    {
        // Leaves room for 5 of the 30 bytes of the new entry, so the write starts and then fails.
        // The inner braces lift the limit before the checks.
        vrell_test::write_limit full(off_t(file.size()) + 5);
        do_edit(imp, "motd Mind the cellar.", 735, 0);
    }
    EXPECT_EQ(output_of(imp), "Could not write the file; nothing was added.\r\n");
    EXPECT_EQ(file_bytes("text/motd"), file);
    EXPECT_EQ(motd, file);
}

} // namespace
