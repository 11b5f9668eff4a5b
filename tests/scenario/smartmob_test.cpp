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

// Bob only starts the fight; no command prompts the heal, so the test passes only if the acolyte
// acts by itself.
TEST(SmartMobScenario, AnAcolyteHealsTheAllyAPlayerIsFighting) {
    DataDir data;
    std::unique_ptr<Server> server;
    {
        // Lives only until the server has started; the server is held by a pointer declared
        // outside so that it outlasts this block.
        ShortPasses fast;
        server = std::make_unique<Server>(data.lib());
        ASSERT_TRUE(server->start()) << server->log();
    }
    ASSERT_TRUE(make_immortal(server->port(), data.lib(), "Warden"));
    Client imm, bob;
    ASSERT_TRUE(create_and_enter(bob, server->port(), "Bob"));
    ASSERT_TRUE(bob.expect("The Newbie Hall")) << bob.unread();
    ASSERT_TRUE(log_in_and_enter(imm, server->port(), "Warden")) << imm.unread();
    ASSERT_TRUE(imm.expect("May your stay here be...virtual.\n\r")) << imm.unread();
    // The immortal goes to Bob first so that both mobiles are loaded where he stands and can
    // target the partner.
    ASSERT_TRUE(answers(imm, "goto bob", "The Newbie Hall"));
    ASSERT_TRUE(answers(imm, "load mob 1311", "You create a temple acolyte."));
    ASSERT_TRUE(answers(imm, "load mob 1312", "You create a sparring partner."));
    ASSERT_TRUE(imm.send_line("goto 1000"));
    bob.drain();

    ASSERT_TRUE(bob.send_line("kill partner"));
    // The heal comes at no fixed moment in the fight, hence the long limit of 60000.
    ASSERT_TRUE(bob.expect(
        "A temple acolyte gestures and a sparring partner no longer looks quite so beaten up!\n\r",
        60000))
        << bob.unread();
}

} // namespace
