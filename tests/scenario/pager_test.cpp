// Help through the pager on the real server: the sample's fifty-line rules entry
// comes in pages of 22, 22 and 6 lines; a word at the pager prompt stops it.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

const char *const kMore = "*** Press return to continue, q to quit ***";

TEST(PagerScenario, HelpRulesInThreePages) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Pagetest"}))
        << "login failed: " << c.received();
    c.drain();

    ASSERT_TRUE(c.send_line("help rul"));
    if (!c.expect("RULES CONDUCT\n\r", 3000)) {
        if (c.unread().find("Huh?!?") != std::string::npos)
            FAIL() << "help answered Huh?!?: " << c.unread();
        FAIL() << "help gave: " << c.unread();
    }
    // First page: the keyword line and rules 1 to 21, then the pager prompt.
    ASSERT_TRUE(c.expect("21. Clans are founded by players of level 30 and above.\n", 3000))
        << c.unread();
    ASSERT_TRUE(c.expect(kMore, 3000)) << c.unread();
    EXPECT_EQ(c.unread().find("22."), std::string::npos);

    ASSERT_TRUE(c.send_line(""));
    ASSERT_TRUE(c.expect("22. A clan leader is responsible for the clan's members.\n\r", 3000))
        << c.unread();
    ASSERT_TRUE(c.expect("43. Type 'score' to see your own character.\n", 3000)) << c.unread();
    ASSERT_TRUE(c.expect(kMore, 3000)) << c.unread();

    ASSERT_TRUE(c.send_line(""));
    ASSERT_TRUE(c.expect("49. Enjoy your stay in Vrell.\n\r", 3000)) << c.unread();
    ASSERT_TRUE(c.sync()) << c.unread();
    EXPECT_EQ(c.unread().find(kMore), std::string::npos) << c.unread();

    // A word at the pager prompt ends paging; nothing more of the entry comes.
    ASSERT_TRUE(c.send_line("help rules"));
    ASSERT_TRUE(c.expect(kMore, 3000)) << c.unread();
    ASSERT_TRUE(c.send_line("q"));
    ASSERT_TRUE(c.sync()) << c.unread();
    EXPECT_EQ(c.unread().find("22."), std::string::npos) << c.unread();
    EXPECT_EQ(c.unread().find(kMore), std::string::npos) << c.unread();
}

} // namespace
