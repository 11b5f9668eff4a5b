// Walking the sample world on the real server: from the newbie hall to the
// gate house, a locked door on the way, and recall back to the town square.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

// The steps form one route, so each reply depends on the room the step before it left the walker
// in. The two refused moves must leave Rambler in the hall, or the first "north" would not reach
// the square. The closed door holds him in the gate house, and the last "south" shows that recall
// really moved him, since it has to lead from the square back to the hall.
TEST(MovementScenario, WalkToTheGateHouseAndRecall) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Rambler"}))
        << "login failed: " << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall", 3000)) << "login failed: " << c.received();
    c.drain();

    EXPECT_REPLY(c, "down", "Alas, you cannot go that way...\n\r");
    EXPECT_REPLY(c, "west", "Alas, you cannot go that way...\n\r");
    EXPECT_REPLY(c, "north", "The Town Square");
    EXPECT_REPLY(c, "north", "The Old Gate House");
    EXPECT_REPLY(c, "north", "The door seems to be closed.\n\r");
    EXPECT_REPLY(c, "unlock door", "You do not have the proper key for that.\n\r");
    EXPECT_REPLY(c, "recall", "The Town Square");
    EXPECT_REPLY(c, "south", "The Newbie Hall");
}

TEST(MovementScenario, OthersSeeTheWalkerComeAndGo) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client a, b;
    ASSERT_TRUE(create_character(a, server.port(), {"Strider"}))
        << "login failed: " << a.received();
    ASSERT_TRUE(create_character(b, server.port(), {"Watcher"}))
        << "login failed: " << b.received();
    a.drain();
    b.drain();
    // Strider goes first, while Watcher is still in the hall to see him leave. By the time Watcher
    // follows, Strider stands in the square and can be told of the arrival.
    EXPECT_REPLY(a, "north", "The Town Square");
    EXPECT_TRUE(b.expect("Strider leaves north.\n\r", 3000)) << b.unread();
    EXPECT_REPLY(b, "north", "The Town Square");
    EXPECT_TRUE(a.expect("Watcher has arrived.\n\r", 3000)) << a.unread();
}

} // namespace
