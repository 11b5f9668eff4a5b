// The smaller information commands: texts, bands and lists.
#include <gtest/gtest.h>

#include <string>

#include "commands/act.info.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "world/db.h"
#include "build_scope.h"
#include "world_fixture.h"

namespace {

using vrell_test::WorldTest;

// Runs the information commands directly on a level 10 player and compares the text that lands in
// her output queue. Each test starts from two fresh rooms, sets the fields a command reads, calls
// the command and then takes the reply with out. Taking the reply also empties the queue, so a
// reply left unread would run into the next comparison. Longer lists go through the pager and are
// gathered by paged, and the command lists need the command table filled and sorted first.
class Inform : public WorldTest {
  protected:
    // The whole text the pager shows, page after page.
    static std::string paged(char_data *c) {
        // The first page is already queued when this is called, so it is taken before the loop
        // asks for more.
        std::string s = out(c);
        // A negative showstr_point means no page is waiting. The empty string stands for the
        // reader pressing return, and each new page is collected before the next is requested.
        while (c->desc->showstr_point >= 0) {
            show_string(c->desc, "");
            s += out(c);
        }
        return s;
    }
    // The rooms come first because the player is put into one of them. The fixed seed keeps
    // anything drawn at random the same from run to run.
    void SetUp() override {
        set_random_seed(2);
        vrell_test::make_rooms(2, 7000);
        ch = player("Ann", 10);
    }
    char_data *ch;
};

// One handler serves all these pages and the subcommand picks the text; the command number in the
// third argument differs from call to call.
TEST_F(Inform, FixedPagesVersionAndClear) {
    do_gen_ps(ch, "", 289, SCMD_VERSION);
    EXPECT_EQ(out(ch), "VrellMUD, version 3.00\n\r");
    do_gen_ps(ch, "", 287, SCMD_CLS);
    // These are the terminal sequences for moving the cursor home and erasing from there to the
    // end of the screen.
    EXPECT_EQ(out(ch), "\033[H\033[J");
    news = "The station opens.\n\r";
    do_gen_ps(ch, "", 58, SCMD_NEWS);
    EXPECT_EQ(out(ch), "The station opens.\n\r");
    // No page belongs to subcommand 999. The check leaves the exact reply open and rules out one
    // word.
    do_gen_ps(ch, "", 0, 999);
    EXPECT_EQ(out(ch).find("Replaced"), std::string::npos);
}

TEST_F(Inform, LevelsBySex) {
    ch->player.sex = SEX_FEMALE;
    do_levels(ch, "", 178, 0);
    std::string s = out(ch);
    // Adding 2 to the position of the first line end keeps both of its characters, so the whole
    // first row is compared, with the female title in its last column.
    EXPECT_EQ(s.substr(0, s.find("\n\r") + 2),
              sformat("[ 1] %7d : %s\n\r", titles[1].exp, titles[1].title_f));
    EXPECT_NE(s.find(sformat("[30] %7d : %s\n\r", titles[30].exp, titles[30].title_f)),
              std::string::npos);
    // With neither sex's title to show, the thirty complaints arrive as one block ahead of the
    // table, and the thirty rows keep level and experience but end after the colon.
    ch->player.sex = SEX_NEUTRAL;
    do_levels(ch, "", 178, 0);
    s = out(ch);
    std::string want;
    for (int i = 0; i < 30; ++i)
        want += "Oh dear.\n\r";
    for (int i = 1; i <= 30; ++i)
        want += sformat("[%2d] %7d : \n\r", i, titles[i].exp);
    EXPECT_EQ(s, want);
    char_data *mob = place(new_mobile("dog", "a dog"), 0);
    do_levels(mob, "", 178, 0); // nothing to read it, but it must not list
}

// Both bands depend on the mobile's value minus the player's own. Hit points of 200 against 100
// differ by 100 and are still even, while 201 gives 101 and moves to the next text; at the low end
// 76 gives -24 and is even, 75 gives -25 and is not. Lower armour values are better: 39 against 50
// gives -11, slightly more armored, and 60 gives 10, slightly less.
TEST_F(Inform, ConsiderBands) {
    char_data *mob = place(new_mobile("orc", "an orc"), 0);
    ch->points.hit = 100;
    ch->points.ac_body = 50;
    struct Case {
        int mob_hit, mob_ac;
        const char *text;
    } cases[] = {
        {200, 50, "A fairly even fight.\n\r%s is armored about the same as you.\n\r"},
        {201, 50, "%s is quite a bit tougher than you are.\n\r"},
        {100 + 7502, 50, "Wouldn't you prefer a nice game of chess?\n\r"},
        {100 + 1001, 50, "%s should be done with you in time for tea.\n\r"},
        {76, 50, "A fairly even fight.\n\r"},
        {75, 50, "You shouldn't have much trouble with %s.\n\r"},
        {100 - 500, 50, "Why don't you pick on someone your own size, you bully.\n\r"},
        {100, -51, "I doubt that you'll be able to even scratch %s.\n\r"},
        {100, 39, "%s is slightly more armored than you.\n\r"},
        {100, 59, "%s is armored about the same as you.\n\r"},
        {100, 60, "%s is slightly less armored than you.\n\r"},
        {100, 80, "%s is turning green just looking at your fine armor.\n\r"},
        {100, 125, "You can chop through %s like a hot knife through butter.\n\r"},
    };
    for (const Case &c : cases) {
        mob->points.hit = sh_int(c.mob_hit);
        mob->points.ac_body = sh_int(c.mob_ac);
        do_consider(ch, "orc", 205, 0);
        std::string want = c.text;
        // Puts the mobile's name in place of each marker. The loop ends because the inserted name
        // contains no marker itself.
        for (size_t at; (at = want.find("%s")) != std::string::npos;)
            want.replace(at, 2, "an orc");
        // A reply holds a health line and an armour line, while most rows spell out just one of
        // them, so the text is searched for and not compared whole.
        EXPECT_NE(out(ch).find(want), std::string::npos) << c.mob_hit << " " << c.mob_ac;
    }
    // The armour value is still 125 from the last row, yet no armour line appears: at level 31 the
    // warning takes its place. Hit points are level again, which gives the even health line.
    mob->player.level = 31;
    mob->points.hit = 100;
    do_consider(ch, "orc", 205, 0);
    EXPECT_EQ(out(ch), "A fairly even fight.\n\rDamage an immortal?! You really are insane.\r\n");
    // Her own name and another player's are answered with fixed jokes, without any comparison of
    // health or armour.
    do_consider(ch, "ann", 205, 0);
    EXPECT_EQ(out(ch), "Easy!  Very easy indeed!\n\r");
    player("Bob", 5);
    do_consider(ch, "bob", 205, 0);
    EXPECT_EQ(out(ch), "Would you like to borrow a cross and a shovel?\n\r");
    do_consider(ch, "", 205, 0);
    EXPECT_EQ(out(ch), "Consider killing who?\n\r");
}

// The third build has no wiz-news page, and considering a mobile of immortal level
// shows its health line alone; below that level the armour line follows in every build.
TEST_F(Inform, WizNewsPageAndHighMobilesByBuild) {
    wiznews = "The gods confer.\n\r";
    news = "The station opens.\n\r";
    char_data *mob = place(new_mobile("orc", "an orc"), 0);
    ch->points.hit = 100;
    ch->points.ac_body = 50;
    mob->points.hit = 100;
    mob->points.ac_body = 50;
    const std::string even = "A fairly even fight.\n\r";
    const struct {
        int build;
        const char *page, *warning;
    } cases[] = {
        {1, "The gods confer.\n\r", "Damage an immortal?! You really are insane.\r\n"},
        {2, "The gods confer.\n\r", "Damage an immortal?! You really are insane.\r\n"},
        {3, "", ""},
    };
    // The scope object is declared inside the loop, so it is destroyed at the end of each pass,
    // before the next build number is applied.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        // Subcommand 112 is the wiz-news page in builds 1 and 2; in build 3 it sends nothing at
        // all.
        do_gen_ps(ch, "", 0, 112);
        EXPECT_EQ(out(ch), c.page);
        do_gen_ps(ch, "", 58, SCMD_NEWS); // the other pages stay
        EXPECT_EQ(out(ch), news);
        mob->player.level = 35;
        do_consider(ch, "orc", 205, 0);
        EXPECT_EQ(out(ch), even + c.warning);
        // Level 30 is still below the warning, and armour of 50 against 50 differs by 0, so all
        // three builds give the same second line.
        mob->player.level = 30;
        do_consider(ch, "orc", 205, 0);
        EXPECT_EQ(out(ch), even + "an orc is armored about the same as you.\n\r");
    }
}

// Some entries read the opposite way to their flag: PRF_NOREPEAT being set shows as Repeat Comm.
// NO, whereas PRF_DEAF shows as Deaf YES. Column padding and the tab before the wimp level are
// part of the comparison.
TEST_F(Inform, ToggleSummary) {
    ch->specials2.pref = PRF_DISPHP | PRF_QUEST | PRF_NOREPEAT | PRF_DEAF;
    ch->specials2.wimp_level = 20;
    do_toggle(ch, "", 250, 0);
    EXPECT_EQ(out(ch), "Hit Pnt Display: ON          Brief Mode: OFF     Summon Protect: ON \n\r"
                       " Move Pnt Disp.: OFF       Compact Mode: OFF           On Quest: YES\n\r"
                       "   Mana Display: OFF             NoTell: OFF       Repeat Comm.: NO \n\r"
                       "   Auto Display: OFF               Deaf: YES\t     Wimp Level: 20 \n\r"
                       "       Autoloot: OFF\n\r");
    // A wimp level of zero is shown as the word OFF and not as a number.
    ch->specials2.wimp_level = 0;
    do_toggle(ch, "", 250, 0);
    EXPECT_NE(out(ch).find("Wimp Level: OFF\n\r"), std::string::npos);
}

TEST_F(Inform, CommandListsInSortedOrder) {
    // The table has to be filled and sorted before do_commands can list it in order.
    assign_command_pointers();
    sort_commands();
    ch->player.level = 0;
    do_commands(ch, "", 259, SCMD_COMMANDS);
    std::string s = paged(ch);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is an ASSERT because the next step cuts the text right after this heading.
    ASSERT_EQ(s.rfind("The following commands are available to you:\n\r", 0), 0u);
    std::string body = s.substr(s.find("\n\r") + 2);
    // Seven names of eleven columns on a line, in alphabetical order, no socials.
    std::string first = body.substr(0, 77);
    // Seven names of eleven columns make 77 characters, so the line end must sit exactly there.
    // The apostrophe command leads because it sorts before the letters.
    EXPECT_EQ(body.substr(77, 2), "\n\r");
    EXPECT_EQ(first.substr(0, 11), sformat("%-11s", "'"));
    EXPECT_EQ(body.find("smile"), std::string::npos);
    EXPECT_EQ(body.find("advance"), std::string::npos);
    do_commands(ch, "", 260, SCMD_SOCIALS);
    s = paged(ch);
    EXPECT_EQ(s.rfind("The following socials are available to you:\n\r", 0), 0u);
    EXPECT_NE(s.find("smile      "), std::string::npos);
    EXPECT_EQ(s.find("score"), std::string::npos);
    EXPECT_EQ(s.find("snowball"), std::string::npos); // a level 31 social

    char_data *imm = player("Imm", 33);
    // At level 30 he or she may not ask about someone of level 33, and the refusal replaces the
    // list.
    ch->player.level = 30;
    do_commands(ch, "imm", 259, SCMD_COMMANDS);
    EXPECT_EQ(out(ch), "Can't determine commands of people above your level.\n\r");
    do_commands(ch, "nobody", 259, SCMD_COMMANDS);
    EXPECT_EQ(out(ch), "Who is that?\n\r");
    do_wizh(imm, "", 215, 0);
    s = paged(imm);
    EXPECT_EQ(s.rfind("The following priviledged commands are available to you:\n\r", 0), 0u);
    // At level 33 the level 31 command is listed and the level 35 one is not; score is left out
    // because it is no privileged command.
    EXPECT_NE(s.find("goto       "), std::string::npos); // level 31
    EXPECT_EQ(s.find("advance"), std::string::npos);     // level 35
    EXPECT_EQ(s.find("score"), std::string::npos);
}

// A search costs 64 movement points. With 63 it is refused and nothing is taken, 70 leaves 6, and
// 64 leaves 0 even though nothing is found.
TEST_F(Inform, SearchCostsAndFindsOnlyClosedSecretDoors) {
    ch->player.level = 1;
    // Gives the list its full length first, since the next line writes to index 156.
    ch->skills.assign(MAX_SKILLS, 0);
    ch->skills[156] = 100;
    exit(0, NORTH, 1).exit_info = EX_ISDOOR | EX_CLOSED | EX_SECRET;
    world[0].dir_option[NORTH]->keyword = "panel wall";
    exit(0, EAST, 1).exit_info = EX_ISDOOR | EX_SECRET; // open
    world[0].dir_option[EAST]->keyword = "hatch";
    // This one is closed and secret like the panel, but EX_ACTION keeps it out of the result, as
    // the exact reply below shows.
    exit(0, WEST, 1).exit_info = EX_ISDOOR | EX_CLOSED | EX_SECRET | EX_ACTION;
    world[0].dir_option[WEST]->keyword = "lever";
    ch->points.move = 63;
    do_search(ch, "", 688, 0);
    EXPECT_EQ(out(ch), "You are too exhausted to search.\n\r");
    EXPECT_EQ(ch->points.move, 63);
    ch->points.move = 70;
    do_search(ch, "", 688, 0);
    // Of the keywords "panel wall" just the first word is named.
    EXPECT_EQ(out(ch), "You detect a panel to the north\n\r");
    EXPECT_EQ(ch->points.move, 6);
    // Dropping EX_CLOSED opens the panel, which leaves no exit that a search would report.
    world[0].dir_option[NORTH]->exit_info = EX_ISDOOR | EX_SECRET;
    ch->points.move = 64;
    do_search(ch, "", 688, 0);
    EXPECT_EQ(out(ch), "You don't find anything.\n\r");
    EXPECT_EQ(ch->points.move, 0);
}

TEST_F(Inform, DiagnoseTargets) {
    do_diagnose(ch, "", 296, 0);
    EXPECT_EQ(out(ch), "Diagnose who?\n\r");
    do_diagnose(ch, "zed", 296, 0);
    EXPECT_EQ(out(ch), "No-one by that name here.\n\r");
    char_data *mob = place(new_mobile("orc", "an orc"), 0);
    mob->points.hit = mob->points.max_hit = 10;
    do_diagnose(ch, "orc", 296, 0);
    std::string named = out(ch);
    EXPECT_NE(named.find("orc"), std::string::npos);
    // With no name given, the current opponent is the target, so the reply must equal the one for
    // naming the orc.
    ch->specials.fighting = mob;
    do_diagnose(ch, "", 296, 0);
    EXPECT_EQ(out(ch), named);
    // Ends the fight so that no opponent is left set when the fixture is torn down.
    ch->specials.fighting = nullptr;
}

} // namespace
