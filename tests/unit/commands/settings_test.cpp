// Settings and toggles: the bits each command leaves and the texts it answers.
#include <gtest/gtest.h>

#include <string>

#include "commands/act.other.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "world_fixture.h"

namespace {

using vrell_test::WorldTest;

// Each test gets its own Ann, level 10 and standing in room 1000, calls the command functions on
// her directly and then reads the reply through out(ch). That call also empties her pending
// output, so a reply left unread would be joined to the next one compared.
class Settings : public WorldTest {
  protected:
    void SetUp() override {
        set_random_seed(9);
        vrell_test::make_rooms(1, 1000);
        ch = player("Ann", 10);
        ch->specials2.idnum = 1;
        // Wimpy limits follow from this value: a quarter of 100 is 25, the highest level the
        // command accepts here.
        ch->points.max_hit = 100;
    }
    char_data *ch;
};

TEST_F(Settings, WimpyBounds) {
    struct Case {
        const char *arg;
        const char *text;
        int level;
    } cases[] = {
        {"", "At the moment, you're not a wimp.  (sure, sure...)\n\r", 0},
        {"x", "Specify at how many hit points you want to wimp out at.  (0 to disable)\n\r", 0},
        {"30", "Sorry, maximum wimpy level is 1/4th your total hit points.\n\r", 0},
        {"101", "That doesn't make much sense, now does it?\n\r", 0},
        {"99999999999999999999", "That doesn't make much sense, now does it?\n\r", 0},
        {"25", "OK, you'll wimp out if you drop below 25 hit points.\n\r", 25},
        {"", "Your current wimp level is 25 hit points.\n\r", 25},
        {"0", "OK, you'll now tough out fights to the bitter end.\n\r", 0},
    };
    // The rows share one character and run in order, so each starts from the level the previous
    // one left. The row storing 25 must come before the one that reports 25, and a refused row
    // must leave the level as it was. With 100 hit points 25 is accepted, 30 is over the quarter,
    // and 101 is over the total and gets another text. The twenty-digit number is answered like
    // 101, so it must not wrap round to a small or negative level.
    for (const Case &c : cases) {
        do_wimpy(ch, c.arg, 0, 0);
        EXPECT_EQ(out(ch), c.text) << c.arg;
        EXPECT_EQ(ch->specials2.wimp_level, c.level) << c.arg;
    }
}

TEST_F(Settings, DisplayBits) {
    // These are the five bits the prompt command may change. As a starting value it shows that
    // letters replace the old choice instead of adding to it: "HM" starts with five bits and ends
    // with two.
    const int32_t five = PRF_DISPHP | PRF_DISPMANA | PRF_DISPMOVE | PRF_DISPDIR | PRF_DISPAUTO;
    struct Case {
        const char *arg;
        int32_t before, after;
    } cases[] = {
        {"HM", five, PRF_DISPHP | PRF_DISPMANA},
        {"  auto", five, PRF_DISPAUTO},
        {"AUTO", 0, PRF_DISPAUTO},
        {"all", PRF_DISPAUTO, five},
        {"on", 0, PRF_DISPHP | PRF_DISPMANA | PRF_DISPMOVE | PRF_DISPDIR},
        {"none", five, 0},
        {"dvx", 0, PRF_DISPDIR | PRF_DISPMOVE},
    };
    // The rows also fix the finer rules: case and leading blanks do not matter, "on" sets four
    // bits but not PRF_DISPAUTO while "all" sets it too, and the unknown letter in "dvx" is
    // skipped while d and v still count.
    for (const Case &c : cases) {
        // PRF_BRIEF is no prompt bit. It is set before each call and expected afterwards, so a
        // command that overwrote the whole word would fail here.
        ch->specials2.pref = c.before | PRF_BRIEF;
        do_display(ch, c.arg, 0, 0);
        EXPECT_EQ(out(ch), "Ok.\n\r") << c.arg;
        EXPECT_EQ(ch->specials2.pref, c.after | PRF_BRIEF) << c.arg;
    }
    // Blanks alone count as no argument and bring the usage line instead of clearing the bits.
    do_display(ch, "  ", 0, 0);
    EXPECT_EQ(out(ch), "Usage: prompt {D | H | M | V | all | none | auto}\n\r");
}

TEST_F(Settings, ColorSyslogAndBattleWords) {
    // Arguments may be shortened, as "comp", "s" and "b" show in this test.
    do_color(ch, "comp", 0, 0);
    EXPECT_EQ(out(ch), "Your \33[31mcolor\33[0m is now complete.\n\r");
    // The level is spread over two bits, so both are masked out together; checking one alone would
    // miss a bit left over from an earlier setting. Complete has both bits and sparse only
    // PRF_COLOR_1.
    EXPECT_EQ(ch->specials2.pref & (PRF_COLOR_1 | PRF_COLOR_2), PRF_COLOR_1 | PRF_COLOR_2);
    do_color(ch, "s", 0, 0);
    EXPECT_EQ(out(ch), "Your \33[31mcolor\33[0m is now sparse.\n\r");
    EXPECT_EQ(ch->specials2.pref & (PRF_COLOR_1 | PRF_COLOR_2), PRF_COLOR_1);
    do_color(ch, "off", 0, 0);
    // Once color is off the word is no longer painted red, but the reset code is still sent.
    EXPECT_EQ(out(ch), "Your color\33[0m is now off.\n\r");
    do_color(ch, "x", 0, 0);
    EXPECT_EQ(out(ch), "Usage: color { Off | Sparse | Normal | Complete }\n\r");
    do_syslog(ch, "normal", 0, 0);
    EXPECT_EQ(out(ch), "Your syslog is now normal.\n\r");
    EXPECT_EQ(ch->specials2.pref & (PRF_LOG1 | PRF_LOG2), PRF_LOG2);
    do_syslog(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "Usage: syslog { Off | Brief | Normal | Complete }\n\r");
    do_battle(ch, "off", 0, 0);
    EXPECT_EQ(out(ch), "Your battle messages are now off.\n\r");
    EXPECT_EQ(ch->specials2.pref & (PRF_NOBATTLE | PRF_BRIEFBATTLE), PRF_NOBATTLE);
    // The previous call left PRF_NOBATTLE set. The two battle bits exclude each other, so choosing
    // brief has to clear that one as well as set its own.
    do_battle(ch, "b", 0, 0);
    EXPECT_EQ(ch->specials2.pref & (PRF_NOBATTLE | PRF_BRIEFBATTLE), PRF_BRIEFBATTLE);
    do_battle(ch, "complete", 0, 0);
    EXPECT_EQ(ch->specials2.pref & (PRF_NOBATTLE | PRF_BRIEFBATTLE), 0);
    // Drops the replies of the last two battle calls, which were not read, so that the usage text
    // is compared alone.
    out(ch);
    do_battle(ch, "loud", 0, 0);
    EXPECT_EQ(out(ch), "Usage: battle { Off | Brief | Complete }\n\r");
}

TEST_F(Settings, GenericTogglesFlipOneBitEach) {
    struct Case {
        int subcmd;
        // The toggled bits live in three different words (pref, pref2 and act), so each row
        // carries a pointer to the one it expects to change.
        int32_t *word;
        int32_t bit;
        const char *set_text, *clear_text;
    } cases[] = {
        {SCMD_NOSUMMON, &ch->specials2.pref, PRF_SUMMONABLE,
         "You may now be summoned by other players.\n\r",
         "You are now safe from summoning by other players.\n\r"},
        {SCMD_LDFLEE, &ch->specials2.pref, PRF_NOLDFLEE,
         "You will no longer flee if you lose link.\n\r",
         "You will now flee if you are hit and you lose link.\n\r"},
        {SCMD_NOSHOUT, &ch->specials2.pref, PRF_DEAF, "You are now deaf to shouts.\n\r",
         "You can now hear shouts.\n\r"},
        {SCMD_NOCSAY, &ch->specials2.pref, PRF_NOCLANSAY,
         "You are now deaf to the clan messages.\n\r", "You can now hear the clan messages.\n\r"},
        {SCMD_HOLYLIGHT, &ch->specials2.pref2, PRF2_HOLYLIGHT, "HolyLight mode on.\n\r",
         "HolyLight mode off.\n\r"},
        {SCMD_AUTOTICK, &ch->specials2.pref2, PRF2_TICKCOUNT,
         "You set your watch to warn you of the impending hour.\n\r",
         "You are no longer informed of the hour.\n\r"},
        {228, &ch->specials2.act, PLR_MORTALIZED,
         "You are no longer protected by your immortality.\n\r",
         "You once again resume your immortal status.\n\r"},
    };
    for (const Case &c : cases) {
        // Taken before the first toggle, this is the word as it should look after two toggles.
        // Comparing the whole word in the end catches a toggle that disturbs a neighbouring bit.
        int32_t others = *c.word & ~c.bit;
        // The first call must set the bit and the second clear it, so the loop relies on every
        // listed bit being clear on a new player.
        do_gen_tog(ch, "", 0, c.subcmd);
        EXPECT_EQ(out(ch), c.set_text) << c.subcmd;
        EXPECT_TRUE(*c.word & c.bit) << c.subcmd;
        do_gen_tog(ch, "", 0, c.subcmd);
        EXPECT_EQ(out(ch), c.clear_text) << c.subcmd;
        EXPECT_EQ(*c.word, others) << c.subcmd;
    }
    // This switch is a global and not a bit of the character. Toggling it twice puts the old value
    // back, so the change does not carry over into other tests.
    int slow = nameserver_is_slow;
    do_gen_tog(ch, "", 0, SCMD_SLOWNS);
    EXPECT_EQ(nameserver_is_slow, !slow);
    do_gen_tog(ch, "", 0, SCMD_SLOWNS);
    EXPECT_EQ(nameserver_is_slow, slow);
    out(ch);
    int32_t before = ch->specials2.pref;
    do_gen_tog(ch, "", 0, 218); // texts but no bit
    // A subcommand number that matches no toggle is ignored in the same way: no reply and no
    // change to the preferences.
    do_gen_tog(ch, "", 0, 999);
    EXPECT_EQ(out(ch), "");
    EXPECT_EQ(ch->specials2.pref, before);
}

TEST_F(Settings, AfkIgnoreAndDieroll) {
    do_afk(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "Your AFK flag is now on\n\r");
    do_afk(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "Your AFK flag is now off\n\r");

    char_data *bob = player("Bob", 10);
    // The ignore command stores this id and not a pointer, so Bob needs one that differs from
    // Ann's 1.
    bob->specials2.idnum = 2;
    char_data *mob = place(new_mobile("orc", "an orc"), 0);
    do_ignore(ch, "bob", 0, 0);
    EXPECT_EQ(out(ch), "You are now ignoring Bob.\n\r");
    EXPECT_EQ(ch->specials.ignore_idnum, 2);
    // A mobile's id is 0, shared by every mobile: it is never stored.
    do_ignore(ch, "orc", 0, 0);
    EXPECT_EQ(out(ch), "You can only ignore players.\n\r");
    EXPECT_EQ(ch->specials.ignore_idnum, 2);
    do_ignore(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "You aren't ignoring anyone anymore.\n\r");
    // Ignoring nobody is stored as -1, which cannot be mistaken for the 0 that mobiles carry.
    EXPECT_EQ(ch->specials.ignore_idnum, -1);
    (void)mob;

    // Both numbers are required: a lone count and a second word that is not a number get the same
    // refusal.
    do_dieroll(ch, "6", 0, 0);
    EXPECT_EQ(out(ch), "Illegal die spec" "ification\n\r");
    do_dieroll(ch, "6 x", 0, 0);
    EXPECT_EQ(out(ch), "Illegal die spec" "ification\n\r");
    do_dieroll(ch, "99999999999999999999 1", 0, 0); // clamped, then capped at 250
    EXPECT_EQ(out(ch), "You roll a 1 sided dice 250 times and get a 250.");
    // Bob stands in the same room and has heard the earlier roll. His output is emptied so that
    // the check below covers only the two rolls that must stay silent.
    out(bob);
    // A negative count and, further down, zero sides are dropped without a word to the roller or
    // the room.
    do_dieroll(ch, "-99999999999999999999 6", 0, 0);
    EXPECT_EQ(out(ch), "");
    do_dieroll(ch, "3 0", 0, 0);
    EXPECT_EQ(out(ch), "");
    EXPECT_EQ(out(bob), "");
    // With a color bit set Bob receives the announcement wrapped in color codes, which the
    // expected text spells out.
    bob->specials2.pref = PRF_COLOR_1;
    // One-sided dice always show 1, so the total equals the number of dice thrown and makes the
    // cap visible: 300 asked, 250 rolled.
    do_dieroll(ch, "300 1", 0, 0); // capped at 250 dice
    EXPECT_EQ(out(ch), "You roll a 1 sided dice 250 times and get a 250.");
    EXPECT_EQ(out(bob),
              "\33[36m<SYSTEM> Ann rolls a 1 sided dice 250 times and gets a 250.\33[0m\n\r");
    // A total past 32 bits is still right.
    do_dieroll(ch, "250 2000000000", 0, 0);
    std::string s = out(ch);
    // The total is the last word of the reply; std::stoll stops at the full stop behind it.
    long long total = std::stoll(s.substr(s.rfind(' ') + 1));
    EXPECT_GT(total, 2147483647LL); // the sum of 250 such dice is far above it
    // The largest possible total is 250 x 2000000000 = 500000000000. The LL suffixes keep that
    // product in 64 bits.
    EXPECT_LE(total, 250LL * 2000000000LL);
}

} // namespace

namespace {

TEST_F(Settings, BoardCommandsNeverLeaveTheWriterInNoRoom) {
    // Room 1000 (the fixture's only one) is no board room: the writer stays.
    do_gen_write(ch, "write A typo", 85, SCMD_TYPO);
    EXPECT_EQ(out(ch), "That board cannot be reached right now.\n\r");
    EXPECT_EQ(ch->in_room, 0);
    // With the bug board's room present the writer visits it and comes back.
    world.emplace_back();
    // The board is looked up by room number, so a bare room numbered 1153 is enough for the visit.
    world.back().number = 1153;
    // top_of_world holds the index of the last room and has to follow the vector, or a search
    // bounded by it would stop before the new room.
    top_of_world = int(world.size()) - 1;
    do_gen_write(ch, "read 1", 86, SCMD_BUG);
    EXPECT_EQ(ch->in_room, 0);
    // Position is recorded twice, in the character's in_room and in the room's list of people.
    // Both must agree after the visit, and the board room must be left empty.
    EXPECT_EQ(world[0].people, ch);
    EXPECT_EQ(world[1].people, nullptr);
}

} // namespace
