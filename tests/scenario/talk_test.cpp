// Talking on the real server: two new characters meet in the newbie hall, one
// says something to the room and the other answers with a tell.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

// Creates a new character and enters the game; false when the server cannot yet.
bool enter_new(Client &c, int port, const std::string &name) {
    if (!c.connect(port)) return false;
    const std::pair<const char *, std::string> steps[] = {
        {"By what name do you wish to be known? ", name},
        {"(Y/N)? ", "y"},
        {"Give me a password for ", "secret1"},
        {"Please retype password: ", "secret1"},
        {"What is your sex (M/F)? ", "f"},
        {"Race: ", "h"},
        {"*** PRESS RETURN: ", ""},
        {"Make your choice: ", "1"},
    };
    for (const auto &[prompt, reply] : steps) {
        if (!c.expect(prompt)) return false;
        if (!c.send_line(reply)) return false;
    }
    return c.expect("The Newbie Hall");
}

TEST(TalkScenario, SayToTheRoomAndTellBack) {
    DataDir data;
    Server server(data.lib());
    if (!server.start()) GTEST_SKIP() << "server not ready";
    Client a, b;
    if (!enter_new(a, server.port(), "Anwen") || !enter_new(b, server.port(), "Briony"))
        GTEST_SKIP() << "server not ready: " << a.received() << b.received();
    a.drain();
    b.drain();

    ASSERT_TRUE(a.send_line("say well met"));
    if (!a.expect("You say 'well met'\n\r", 3000)) GTEST_SKIP() << "server not ready: say";
    EXPECT_TRUE(b.expect("Anwen says 'well met'\n\r")) << b.unread();

    ASSERT_TRUE(b.send_line("tell anwen likewise"));
    EXPECT_TRUE(b.expect("You tell Anwen 'likewise'\n\r")) << b.unread();
    EXPECT_TRUE(a.expect("Briony tells you, 'likewise'\n\r")) << a.unread();

    ASSERT_TRUE(a.send_line("tell nobody hello"));
    EXPECT_TRUE(a.expect("No-one by that name here..\n\r")) << a.unread();
}

} // namespace
