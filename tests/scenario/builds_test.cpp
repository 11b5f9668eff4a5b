// The second program, vrellmud2, beside the main one: the same script against both,
// with each build's answer where they differ: the banner, colour codes, the login
// denial at the name prompt, and a player's main road (walk, fight, cast, buy, rest,
// rent and come back) with an immortal's nsay and remort words.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/constants.h"

using namespace vrell_test;

namespace {

const std::string PRESS_RETURN = "\n\r\n*** PRESS RETURN: ";
const std::string CODE_BASE = "DremmelMUD";

struct Build {
    const char *program;
    bool second;
};

class BuildsScenario : public ::testing::TestWithParam<Build> {
  protected:
    DataDir data;

    const char *program() const { return GetParam().program; }
    bool second() const { return GetParam().second; }

    // A character made and left at the menu, then changed on file.
    template <typename F> void make(Server &s, const std::string &name, F change) {
        ASSERT_TRUE(make_on_file(s.port(), data.lib(), name, change));
    }
};

TEST_P(BuildsScenario, BannerAndColourCodes) {
    Server server(data.lib(), program());
    ASSERT_TRUE(server.start()) << server.log();
    // Both banners are told apart from each build's by the code-base line alone.
    for (int i = 0; i < 6; ++i) {
        Client c;
        ASSERT_TRUE(c.connect(server.port()));
        ASSERT_TRUE(c.expect("By what name do you wish to be known? "));
        EXPECT_EQ(c.received().find(CODE_BASE) != std::string::npos, !second()) << c.received();
        EXPECT_NE(c.received().find("VrellMUD"), std::string::npos);
    }
    Client c;
    ASSERT_TRUE(create_and_enter(c, server.port(), "Tint")) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall", 10000));
    EXPECT_TRUE(answers(c, "color complete", "is now complete."));
    c.drain();
    EXPECT_TRUE(
        answers(c, "say &rRed&n words",
                second() ? "You say '&rRed&n words'" : "You say '\x1b[0;31mRed\x1b[0;0m words'"));
    EXPECT_TRUE(answers(c, "color off", " is now off.\n\r"));
    EXPECT_TRUE(answers(c, "say &bBlue", second() ? "You say '&bBlue'" : "You say 'Blue'"));
}

TEST_P(BuildsScenario, DeniedLoginsAtTheNameOrThePassword) {
    {
        Server first(data.lib(), program());
        ASSERT_TRUE(first.start()) << first.log();
        make(first, "Lowly", [](char_data *ch) { ch->player.level = 30; });
        make(first, "Testy", [](char_data *ch) {
            ch->player.level = 30;
            ch->specials2.act |= PLR_TESTER;
        });
        make(first, "Godly", [](char_data *ch) { ch->player.level = 31; });
        EXPECT_EQ(first.stop(SIGHUP), 0);
    }
    Server server(data.lib(), program(), {"-x"});
    ASSERT_TRUE(server.start()) << server.log();

    Client low;
    ASSERT_TRUE(low.connect(server.port()) && low.expect("By what name do you wish to be known? "));
    ASSERT_TRUE(low.send_line("Lowly"));
    if (second()) {
        EXPECT_TRUE(low.expect("VrellMUD accessible to immortals only for debugging.\r\n"
                               "Try later - but don't spam with connection attempts.\r\n"))
            << low.unread();
        EXPECT_TRUE(low.wait_closed());
        EXPECT_EQ(low.received().find("Password: "), std::string::npos);
    } else {
        ASSERT_TRUE(low.expect("Password: ") && low.send_line("secret1"));
        EXPECT_TRUE(low.expect("VrellMUD is wizlocked temporarily for debugging purposes"));
        EXPECT_TRUE(low.wait_closed());
    }
    // The tester is let in by the second build only; a level-31 by both.
    Client tester;
    ASSERT_TRUE(tester.connect(server.port()) && tester.expect("known? ") &&
                tester.send_line("Testy") && tester.expect("Password: ") &&
                tester.send_line("secret1"));
    EXPECT_TRUE(tester.expect(second() ? PRESS_RETURN : "wizlocked temporarily"))
        << tester.unread();
    Client god;
    ASSERT_TRUE(log_in_and_enter(god, server.port(), "Godly")) << god.unread();
    EXPECT_TRUE(god.expect("May your stay here be...virtual.\n\r", 10000)) << god.unread();
    // A new name goes on as ever.
    Client fresh;
    ASSERT_TRUE(fresh.connect(server.port()) && fresh.expect("known? ") &&
                fresh.send_line("Newcomer"));
    EXPECT_TRUE(fresh.expect("Did I get that right, Newcomer (Y/N)? ")) << fresh.unread();
}

TEST_P(BuildsScenario, AMainRoadThenBackFromRent) {
    setenv("VRELL_TEST_PULSE_USEC", "5000", 1); // fights come round quickly
    Server server(data.lib(), program());
    const bool started = server.start();
    unsetenv("VRELL_TEST_PULSE_USEC");
    ASSERT_TRUE(started) << server.log();
    make(server, "Rhea", [](char_data *ch) {
        ch->player.level = 12;
        ch->abilities = {16, 0, 18, 18, 16, 16};
        ch->tmpabilities = ch->abilities;
        ch->points.max_hit = ch->points.hit = 3000;
        ch->points.max_mana = ch->points.mana = 300;
        ch->points.exp = 100;
        for (int n : {SPELL_ARMOR, SKILL_MEDITATE})
            ch->skills[size_t(n)] = 100;
    });
    make(server, "Warden", [](char_data *ch) {
        ch->player.level = 36;
        ch->specials2.pref2 |= PRF2_INFO;
    });

    Client c, imm;
    ASSERT_TRUE(log_in_and_enter(imm, server.port(), "Warden")) << imm.unread();
    ASSERT_TRUE(log_in_and_enter(c, server.port(), "Rhea")) << c.unread();
    ASSERT_TRUE(c.expect("The Town Square", 10000)) << c.unread();
    imm.drain();

    // Walk to the grocer and buy.
    ASSERT_TRUE(to_the_grocer(c));
    EXPECT_TRUE(answers(c, "buy roll",
                        "Hobb the grocer tells you, 'That'll be 15 credits, thank you.'\n\r"
                        "You now have a bread roll.\n\r"));
    ASSERT_TRUE(grocer_to_the_yard(c));
    c.drain();

    // Fight.
    ASSERT_TRUE(c.send_line("kill dummy"));
    EXPECT_TRUE(c.expect("A training dummy is dead!  R.I.P.\n\r", 30000)) << c.unread();
    c.drain(500);

    // Cast.
    EXPECT_TRUE(armors_self(c, "rhea"));

    // Rest: only the main build starts meditation from sitting.
    EXPECT_TRUE(answers(c, "sit", "You sit down."));
    ASSERT_TRUE(c.send_line("rest"));
    EXPECT_TRUE(c.expect("You rest your tired bones.")) << c.unread();
    ASSERT_TRUE(c.sync()) << c.unread();
    EXPECT_EQ(c.unread().find("You begin meditating.") != std::string::npos, !second())
        << c.unread();
    ASSERT_TRUE(c.send_line("stand"));
    EXPECT_TRUE(c.expect("You stop resting, and stand up.")) << c.unread();

    // The immortal's words that differ.
    EXPECT_TRUE(answers(imm, "nsay qann",
                        second() ? "Ummm, duh! Choose an option.\n\r" : "<Warden: AQuest: "));
    ASSERT_TRUE(imm.send_line("remort2"));
    ASSERT_TRUE(imm.sync()) << imm.unread();
    EXPECT_EQ(imm.unread().find("Huh?!?") != std::string::npos, second()) << imm.unread();

    // Rent at the station and come back with the roll.
    Client back;
    ASSERT_TRUE(rent_and_come_back(c, back, server.port(), "Rhea"));
    EXPECT_TRUE(answers(back, "inventory", "a bread roll"));
}

INSTANTIATE_TEST_SUITE_P(Programs, BuildsScenario,
                         ::testing::Values(Build{"vrellmud", false}, Build{"vrellmud2", true}),
                         [](const auto &info) { return std::string(info.param.program); });

} // namespace
