// A record that left the world comes back through the login only: a player who
// rented goes back to the menu, enters again, and stands where others see it.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

const std::string MENU_CHOICE = "   Make your choice: ";

TEST(LifetimesScenario, RentedPlayerEntersAgainFromTheMenu) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client a, b;
    ASSERT_TRUE(create_character(a, server.port(), {"Returner"})) << a.received();
    ASSERT_TRUE(a.expect("The Newbie Hall", 10000)) << a.received();
    ASSERT_TRUE(create_character(b, server.port(), {"Watcher"})) << b.received();
    ASSERT_TRUE(b.expect("The Newbie Hall", 10000)) << b.received();
    a.drain();
    b.drain();

    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(a.send_line("rent"));
        ASSERT_TRUE(a.expect(MENU_CHOICE)) << round << ": " << a.unread();
        ASSERT_TRUE(a.send_line("1"));
        ASSERT_TRUE(a.expect("The Newbie Hall", 10000)) << round << ": " << a.unread();
        EXPECT_TRUE(b.expect("Returner has entered the game.", 5000))
            << round << ": " << b.unread();
        a.drain();
        EXPECT_REPLY(a, "say back again", "You say 'back again'");
        EXPECT_TRUE(b.expect("Returner says 'back again'", 5000)) << round << ": " << b.unread();
    }
    EXPECT_EQ(server.log().find("SYSERR"), std::string::npos) << server.log();
    EXPECT_TRUE(server.running());
}

} // namespace
