// Smart mobiles on the real server: a healing acolyte binds the wounds of the
// sparring partner a player is fighting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

// Passes of 5 ms: the smart-mobile turn comes every 120 ms.
struct ShortPasses {
    ShortPasses() { setenv("VRELL_TEST_PULSE_USEC", "5000", 1); }
    ~ShortPasses() { unsetenv("VRELL_TEST_PULSE_USEC"); }
};

TEST(SmartMobScenario, AnAcolyteHealsTheAllyAPlayerIsFighting) {
    DataDir data;
    std::unique_ptr<Server> server;
    {
        ShortPasses fast;
        server = std::make_unique<Server>(data.lib());
        ASSERT_TRUE(server->start()) << server->log();
    }
    {
        Client c;
        ASSERT_TRUE(create_character(c, server->port(), {.name = "Warden", .enter = false}));
        ASSERT_TRUE(c.send_line("0") && c.wait_closed());
    }
    ASSERT_TRUE(with_player_file(data.lib(), "Warden", [&](char_data *ch) {
        ch->player.level = 36;
        ch->points.max_hit = ch->points.hit = 100;
        return SaveCharV4(ch, 1, 0, -1) == 1;
    }));
    Client imm, bob;
    ASSERT_TRUE(create_and_enter(bob, server->port(), "Bob"));
    ASSERT_TRUE(bob.expect("The Newbie Hall")) << bob.unread();
    ASSERT_TRUE(log_in_and_enter(imm, server->port(), "Warden")) << imm.unread();
    ASSERT_TRUE(imm.expect("May your stay here be...virtual.\n\r")) << imm.unread();
    ASSERT_TRUE(answers(imm, "goto bob", "The Newbie Hall"));
    ASSERT_TRUE(answers(imm, "load mob 1311", "You create a temple acolyte."));
    ASSERT_TRUE(answers(imm, "load mob 1312", "You create a sparring partner."));
    ASSERT_TRUE(imm.send_line("goto 1000"));
    bob.drain();

    ASSERT_TRUE(bob.send_line("kill partner"));
    ASSERT_TRUE(bob.expect(
        "A temple acolyte gestures and a sparring partner no longer looks quite so beaten up!\n\r",
        60000))
        << bob.unread();
}

} // namespace
