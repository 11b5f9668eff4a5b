// Mobiles at work on the real server, with short passes: the ragpicker on Market
// Street picks up the costlier of two things dropped before her first. And a group's trip through
// the vrellbooth in the booth hall above the street.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

TEST(MobilesScenario, TheRagpickerTakesTheCostlierThingFirst) {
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
    // A leather bag (cost 30) and the waterskin in it (cost 15), from the donation room.
    const std::pair<const char *, const char *> steps[] = {
        {"north", "The Town Square"},          {"east", "The Donation Room"},
        {"get bag", "You get a leather bag."}, {"get waterskin bag", "a waterskin"},
        {"west", "The Town Square"},           {"ne", "Market Street"}};
    for (const auto &[line, text] : steps) {
        ASSERT_TRUE(c.send_line(line));
        ASSERT_TRUE(c.expect(text)) << line << ": " << c.unread();
    }
    // The waterskin lies on top of the bag, yet the bag goes first.
    ASSERT_TRUE(c.send_line("drop bag"));
    ASSERT_TRUE(c.expect("You drop a leather bag.")) << c.unread();
    const size_t dropped = c.received().rfind("You drop a leather bag.");
    ASSERT_TRUE(c.send_line("drop waterskin"));
    ASSERT_TRUE(c.expect("You drop a waterskin.")) << c.unread();
    ASSERT_TRUE(c.expect("An old ragpicker gets a waterskin.\n\r", 60000)) << c.unread();
    const size_t bag = c.received().find("An old ragpicker gets a leather bag.", dropped);
    EXPECT_NE(bag, std::string::npos);
    EXPECT_LT(bag, c.received().find("An old ragpicker gets a waterskin.", dropped));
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
