// Mobiles at work on the real server, with short passes: the ragpicker on Market
// Street picks up the costlier of two things first. And a group's trip through the
// vrellbooth in the booth hall above the street.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

// Passes of 5 ms: the mobile activity comes every 200 ms.
struct ShortPasses {
    ShortPasses() { setenv("VRELL_TEST_PULSE_USEC", "5000", 1); }
    ~ShortPasses() { unsetenv("VRELL_TEST_PULSE_USEC"); }
};

TEST(MobilesScenario, TheRagpickerTakesTheSpoonBeforeTheCup) {
    DataDir data;
    std::unique_ptr<Server> server;
    {
        ShortPasses fast;
        server = std::make_unique<Server>(data.lib());
        ASSERT_TRUE(server->start()) << server->log();
    }
    Client c;
    ASSERT_TRUE(create_character(c, server->port(), {"Idler"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    ASSERT_TRUE(c.send_line("north"));
    ASSERT_TRUE(c.expect("The Town Square")) << c.unread();
    ASSERT_TRUE(c.send_line("ne"));
    ASSERT_TRUE(c.expect("Market Street")) << c.unread();
    const bool spoon = c.expect("An old ragpicker gets a silver spoon.\n\r", 30000);
    EXPECT_TRUE(spoon) << c.unread();
    if (spoon) {
        EXPECT_EQ(c.received().find("An old ragpicker gets a tin cup."), std::string::npos);
        EXPECT_TRUE(c.expect("An old ragpicker gets a tin cup.\n\r", 30000)) << c.unread();
    }
}

bool walk_to_the_booth(Client &c) {
    return c.expect("The Newbie Hall") && c.send_line("north") && c.expect("The Town Square") &&
           c.send_line("ne") && c.expect("Market Street") && c.send_line("up") &&
           c.expect("The Booth Hall") &&
           c.expect("A humming vrellbooth stands against the wall, its screen flickering.");
}

TEST(MobilesScenario, AGroupRunsTheTrainingSimulation) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client lead, mate;
    ASSERT_TRUE(create_character(lead, server.port(), {"Leader"})) << lead.received();
    ASSERT_TRUE(walk_to_the_booth(lead)) << lead.unread();
    ASSERT_TRUE(create_character(mate, server.port(), {"Mate"})) << mate.received();
    ASSERT_TRUE(walk_to_the_booth(mate)) << mate.unread();
    ASSERT_TRUE(mate.send_line("follow leader"));
    ASSERT_TRUE(mate.expect("You now follow Leader.")) << mate.unread();
    ASSERT_TRUE(lead.send_line("group all"));
    lead.drain();
    mate.drain();

    ASSERT_TRUE(lead.send_line("list"));
    EXPECT_TRUE(lead.expect("The following vrellbooth simulations are available:\n\r"
                            "training             ( 1-30)  \n\r"))
        << lead.unread();
    ASSERT_TRUE(lead.send_line("run sim"));
    EXPECT_TRUE(lead.expect("That simulation is not available.\n\r")) << lead.unread();
    ASSERT_TRUE(lead.send_line("run TRAIN"));
    EXPECT_TRUE(lead.expect("You enter the simulation.\n\rA Shimmering Portal")) << lead.unread();
    EXPECT_TRUE(mate.expect("Leader has entered a simulation.\n\r")) << mate.unread();
    EXPECT_TRUE(mate.expect("You follow Leader into the simulation.\n\rA Shimmering Portal"))
        << mate.unread();
    // Away from the booth the words are nobody's.
    ASSERT_TRUE(lead.send_line("run training"));
    EXPECT_TRUE(lead.expect("Sorry, but you can't do that here!\n\r")) << lead.unread();
}

} // namespace
