// The third program, vrellmud3, over loopback: its start-up options, banners, login,
// interpreter and command table where they differ from the main build's.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/constants.h"

using namespace vrell_test;

namespace {

// A character made and left at the menu, then changed on file.
template <typename F> void make(Server &s, DataDir &data, const std::string &name, F change) {
    ASSERT_TRUE(make_and_leave(s.port(), name));
    ASSERT_TRUE(with_player_file(data.lib(), name, [&](char_data *ch) {
        change(ch);
        return SaveCharV4(ch, 1, 0, -1) == 1;
    }));
}

// A line that must reach a command: anything but the interpreter's refusal.
::testing::AssertionResult reaches(Client &c, const std::string &line) {
    if (!c.send_line(line)) return ::testing::AssertionFailure() << "send failed";
    c.drain(600);
    if (c.unread().find("Huh?!?") != std::string::npos)
        return ::testing::AssertionFailure() << "'" << line << "' answered Huh?!?";
    return ::testing::AssertionSuccess();
}

TEST(ThirdCoreScenario, NoDenialSwitchAndTheCoreDifferences) {
    DataDir data;
    Server server(data.lib(), "vrellmud3", {"-x"});
    ASSERT_TRUE(server.start()) << server.log();
    EXPECT_NE(server.log().find("SYSERR: Unknown option -x in argument string."), std::string::npos)
        << server.log();
    EXPECT_EQ(server.log().find("Denying all non-imm login attempts."), std::string::npos);

    // Neither banner names the code base.
    for (int i = 0; i < 6; ++i) {
        Client c;
        ASSERT_TRUE(c.connect(server.port()) && c.expect("By what name do you wish to be known? "));
        EXPECT_EQ(c.received().find("DremmelMUD"), std::string::npos) << c.received();
        EXPECT_NE(c.received().find("VrellMUD"), std::string::npos);
    }

    make(server, data, "Lowly", [](char_data *ch) {
        ch->player.level = 10;
        ch->skills[SPELL_TELEPORT] = 60;
    });
    make(server, data, "Warden", [](char_data *ch) {
        ch->player.level = 36;
        ch->specials2.pref2 |= PRF2_INFO;
    });
    make(server, data, "Seeker", [](char_data *ch) { ch->player.level = 33; });
    make(server, data, "Idler", [](char_data *) {});

    // A mortal is let in whatever -x was meant to do, and keeps a learned teleport.
    Client low, imm, mid;
    ASSERT_TRUE(log_in_and_enter(low, server.port(), "Lowly")) << low.unread();
    ASSERT_TRUE(low.expect("The Town Square", 10000)) << low.unread();
    ASSERT_TRUE(log_in_and_enter(imm, server.port(), "Warden")) << imm.unread();
    ASSERT_TRUE(log_in_and_enter(mid, server.port(), "Seeker")) << mid.unread();
    low.drain();
    imm.drain();
    mid.drain();
    ASSERT_TRUE(answers(low, "save", "Saving Lowly."));
    int teleport = -1;
    ASSERT_TRUE(with_player_file(data.lib(), "Lowly", [&](char_data *ch) {
        teleport = ch->skills[SPELL_TELEPORT];
        return true;
    }));
    EXPECT_EQ(teleport, 60);

    // Colour codes go out as typed, whatever the setting.
    EXPECT_TRUE(answers(low, "color complete", "is now complete."));
    EXPECT_TRUE(answers(low, "say &rRed&n words", "You say '&rRed&n words'"));

    // AFK holds while the player types, until the afk command turns it off.
    EXPECT_TRUE(answers(low, "afk", "Your AFK flag is now on\n\r"));
    ASSERT_TRUE(low.send_line("look") && low.send_line("say hi"));
    EXPECT_TRUE(low.expect("You say 'hi'")) << low.unread();
    EXPECT_EQ(low.received().find("welcome back"), std::string::npos);
    EXPECT_TRUE(answers(imm, "who", "Lowly"));
    imm.drain();
    EXPECT_NE(imm.received().find(" <AFK>"), std::string::npos) << imm.received();
    EXPECT_TRUE(answers(low, "afk", "Your AFK flag is now off\n\r"));

    // The command table: gone words, moved levels, one remort command.
    for (const char *gone :
         {"undeny", "cimpsay hello", "qbuy", "remort1", "remort2", "checkdist", "distforce"})
        EXPECT_TRUE(answers(imm, gone, "Huh?!?\n\r")) << gone;
    EXPECT_TRUE(answers(mid, "wizlock", "Huh?!?\n\r"));
    EXPECT_TRUE(reaches(mid, "remort"));
    EXPECT_TRUE(answers(imm, "nsay sd1", "SHUTDOWN: T-Minus |1|minute for Mud Shutdown!"));
    EXPECT_TRUE(answers(imm, "nsay sd10", "SHUTDOWN: T-Minus |10|minutes for Mud Shutdown!"));
    EXPECT_TRUE(answers(imm, "nsay qann", "Ummm, duh! Choose an option.\n\r"));

    // A connection dropped at the menu is always logged.
    Client menu;
    ASSERT_TRUE(menu.connect(server.port()) && menu.expect("known? ") && menu.send_line("Idler") &&
                menu.expect("Password: ") && menu.send_line("secret1"));
    ASSERT_TRUE(menu.expect("*** PRESS RETURN: ") && menu.send_line(""));
    ASSERT_TRUE(menu.expect("   Make your choice: "));
    menu.close();
    imm.drain(800);
    EXPECT_NE(server.log().find("Losing player: Idler.  (state: Main Menu)"), std::string::npos)
        << server.log();
}

} // namespace
