// Mobiles at work on the real server, with short passes: the ragpicker on Market
// Street picks up the costlier of two things first.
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

} // namespace
