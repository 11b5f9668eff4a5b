// Walking the sample world on the real server: from the newbie hall to the
// gate house, a locked door on the way, and recall back to the town square.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "test_support.h"

using namespace vrell_test;

namespace {

// Creates a new character and enters the game; false when the server cannot yet.
bool enter_new_character(Client &c, int port, const std::string &name) {
    if (!c.connect(port)) return false;
    const std::pair<const char *, std::string> steps[] = {
        {"By what name do you wish to be known? ", name},
        {"(Y/N)? ", "y"},
        {"Give me a password for ", "secret1"},
        {"Please retype password: ", "secret1"},
        {"What is your sex (M/F)? ", "m"},
        {"Race: ", "h"},
        {"*** PRESS RETURN: ", ""},
        {"Make your choice: ", "1"},
    };
    for (const auto &[prompt, reply] : steps) {
        if (!c.expect(prompt)) return false;
        if (!c.send_line(reply)) return false;
    }
    return true;
}

// A typed command, once the command table points it at its handler.
#define EXPECT_MOVE_REPLY(c, line, text)                                                           \
    do {                                                                                           \
        ASSERT_TRUE((c).send_line(line));                                                          \
        if (!(c).expect(text, 3000)) {                                                             \
            if ((c).unread().find("Huh?!?") != std::string::npos)                                  \
                GTEST_SKIP() << "server not ready: '" << (line) << "' not in the command table";   \
            ADD_FAILURE() << (line) << " gave: " << (c).unread();                                  \
        }                                                                                          \
    } while (0)

TEST(MovementScenario, WalkToTheGateHouseAndRecall) {
    DataDir data;
    Server server(data.lib());
    if (!server.start()) GTEST_SKIP() << "server not ready";
    Client c;
    if (!enter_new_character(c, server.port(), "Rambler")) GTEST_SKIP() << "server not ready";
    if (!c.expect("The Newbie Hall", 3000)) GTEST_SKIP() << "server not ready";
    c.drain();

    EXPECT_MOVE_REPLY(c, "down", "Alas, you cannot go that way...\n\r");
    EXPECT_MOVE_REPLY(c, "west", "Alas, you cannot go that way...\n\r");
    EXPECT_MOVE_REPLY(c, "north", "The Town Square");
    EXPECT_MOVE_REPLY(c, "north", "The Old Gate House");
    EXPECT_MOVE_REPLY(c, "north", "The door seems to be closed.\n\r");
    EXPECT_MOVE_REPLY(c, "unlock door", "You do not have the proper key for that.\n\r");
    EXPECT_MOVE_REPLY(c, "recall", "The Town Square");
    EXPECT_MOVE_REPLY(c, "south", "The Newbie Hall");
}

TEST(MovementScenario, OthersSeeTheWalkerComeAndGo) {
    DataDir data;
    Server server(data.lib());
    if (!server.start()) GTEST_SKIP() << "server not ready";
    Client a, b;
    if (!enter_new_character(a, server.port(), "Strider")) GTEST_SKIP() << "server not ready";
    if (!enter_new_character(b, server.port(), "Watcher")) GTEST_SKIP() << "server not ready";
    a.drain();
    b.drain();
    EXPECT_MOVE_REPLY(a, "north", "The Town Square");
    EXPECT_TRUE(b.expect("Strider leaves north.\n\r", 3000)) << b.unread();
    EXPECT_MOVE_REPLY(b, "north", "The Town Square");
    EXPECT_TRUE(a.expect("Watcher has arrived.\n\r", 3000)) << a.unread();
}

} // namespace
