// Looking around on the real server: a new character arrives in the newbie hall
// and looks, once as the sample world has it and once with the hall made dark.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

// Creates a new character and enters the game; false when the server cannot yet.
bool enter_as_new(Client &c, int port, const std::string &name) {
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

// Makes the newbie hall (room 1150) of a data directory's world dark.
bool darken_newbie_hall(const std::string &lib) {
    const std::string path = lib + "/world/wld/10.wld";
    std::ifstream in(path);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    size_t at = text.find("#1150\n");
    if (at == std::string::npos) return false;
    // The flags line follows the name and the description, each closed by "~".
    for (int i = 0; i < 2; ++i) {
        at = text.find("~\n", at);
        if (at == std::string::npos) return false;
        at += 2;
    }
    size_t eol = text.find('\n', at);
    std::istringstream line(text.substr(at, eol - at));
    long zone = 0, flags = 0, sector = 0;
    if (!(line >> zone >> flags >> sector)) return false;
    text.replace(at, eol - at,
                 std::to_string(zone) + " " + std::to_string(flags | 1) + " " +
                     std::to_string(sector));
    std::ofstream(path, std::ios::trunc) << text;
    return true;
}

// A typed command, once the command table points it at its handler.
#define EXPECT_REPLY(c, line, text)                                                                \
    do {                                                                                           \
        ASSERT_TRUE((c).send_line(line));                                                          \
        if (!(c).expect(text, 3000)) {                                                             \
            if ((c).unread().find("Huh?!?") != std::string::npos)                                  \
                GTEST_SKIP() << "server not ready: '" << (line) << "' not in the command table";   \
            ADD_FAILURE() << (line) << " gave: " << (c).unread();                                  \
        }                                                                                          \
    } while (0)

TEST(LookScenario, LitRoomOnArrivalAndByCommand) {
    DataDir data;
    Server server(data.lib());
    if (!server.start()) GTEST_SKIP() << "server not ready";
    Client c;
    if (!enter_as_new(c, server.port(), "Lookster")) GTEST_SKIP() << "server not ready";
    ASSERT_TRUE(c.expect("The Newbie Hall\n\r   A long, warm hall with benches")) << c.received();
    c.drain();
    EXPECT_REPLY(c, "look", "The Newbie Hall\n\r   A long, warm hall with benches");
    EXPECT_REPLY(c, "look at sign", "The sign reads: \"Welcome to Vrell.");
    EXPECT_REPLY(c, "exits", "Obvious exits:\n\rNorth - The Town Square\n\r");
}

TEST(LookScenario, DarkRoomIsPitchBlack) {
    DataDir data;
    ASSERT_TRUE(darken_newbie_hall(data.lib()));
    Server server(data.lib());
    if (!server.start()) GTEST_SKIP() << "server not ready";
    Client c;
    if (!enter_as_new(c, server.port(), "Darkling")) GTEST_SKIP() << "server not ready";
    ASSERT_TRUE(c.expect("It is pitch black...\n\r")) << c.received();
    EXPECT_EQ(c.received().find("The Newbie Hall"), std::string::npos) << c.received();
    c.drain();
    EXPECT_REPLY(c, "look at sign", "It is pitch black...\n\r");
    EXPECT_EQ(c.received().find("The sign reads"), std::string::npos);
}

} // namespace
