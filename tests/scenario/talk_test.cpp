// Talking on the real server: two new characters meet in the newbie hall, one
// says something to the room and the other answers with a tell.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

// A new character, a woman, arrived in the newbie hall.
bool enter_new(Client &c, int port, const std::string &name) {
    return create_character(c, port, {.name = name, .sex = 'f'}) && c.expect("The Newbie Hall");
}

TEST(TalkScenario, SayToTheRoomAndTellBack) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client a, b;
    if (!enter_new(a, server.port(), "Anwen") || !enter_new(b, server.port(), "Briony"))
        FAIL() << "login failed: " << a.received() << b.received();
    a.drain();
    b.drain();

    ASSERT_TRUE(a.send_line("say well met"));
    if (!a.expect("You say 'well met'\n\r", 3000)) FAIL() << "say gave: " << a.unread();
    EXPECT_TRUE(b.expect("Anwen says 'well met'\n\r")) << b.unread();

    ASSERT_TRUE(b.send_line("tell anwen likewise"));
    EXPECT_TRUE(b.expect("You tell Anwen 'likewise'\n\r")) << b.unread();
    EXPECT_TRUE(a.expect("Briony tells you, 'likewise'\n\r")) << a.unread();

    ASSERT_TRUE(a.send_line("tell nobody hello"));
    EXPECT_TRUE(a.expect("No-one by that name here..\n\r")) << a.unread();
}

} // namespace
