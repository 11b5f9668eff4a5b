// Looking around on the real server: a new character arrives in the newbie hall
// and looks, once as the sample world has it and once with the hall made dark.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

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

TEST(LookScenario, LitRoomOnArrivalAndByCommand) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Lookster"}))
        << "login failed: " << c.received();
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
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Darkling"}))
        << "login failed: " << c.received();
    ASSERT_TRUE(c.expect("It is pitch black...\n\r")) << c.received();
    EXPECT_EQ(c.received().find("The Newbie Hall"), std::string::npos) << c.received();
    c.drain();
    EXPECT_REPLY(c, "look at sign", "It is pitch black...\n\r");
    EXPECT_EQ(c.received().find("The sign reads"), std::string::npos);
}

} // namespace
