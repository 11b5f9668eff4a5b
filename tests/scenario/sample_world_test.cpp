// What a new character can try in the sample world: the cellar key lies in the
// alley, and the grate in the town square is an action exit down to the cellar.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

TEST(SampleWorldScenario, KeyInTheAlleyAndTheGrateInTheSquare) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Delver"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    c.drain();

    ASSERT_TRUE(c.send_line("north"));
    ASSERT_TRUE(c.expect("The Town Square")) << c.unread();
    ASSERT_TRUE(c.send_line("west"));
    ASSERT_TRUE(c.expect("A Quiet Alley")) << c.unread();
    EXPECT_TRUE(c.expect("A small brass key lies here.")) << c.unread();
    ASSERT_TRUE(c.send_line("east"));
    ASSERT_TRUE(c.expect("The Town Square")) << c.unread();
    c.drain();

    // The grate is shut until pulled; its text ends with one line end only.
    ASSERT_TRUE(c.send_line("down"));
    EXPECT_TRUE(c.expect("Alas, you cannot go that way...\n\r")) << c.unread();
    ASSERT_TRUE(c.send_line("push grate"));
    c.drain();
    ASSERT_TRUE(c.send_line("pull grate"));
    ASSERT_TRUE(c.expect("You haul on the grate and it swings up with a screech of rust.\n\r"))
        << c.unread();
    c.drain();
    EXPECT_EQ(c.unread().rfind("\n\r\n\r", 0), std::string::npos)
        << "a blank line follows the action text: " << c.unread();
    ASSERT_TRUE(c.send_line("pull grate"));
    EXPECT_TRUE(c.expect("That's already been done!\n\r")) << c.unread();
    ASSERT_TRUE(c.send_line("down"));
    EXPECT_TRUE(c.expect("It is pitch black...")) << c.unread(); // the cellar is dark
    ASSERT_TRUE(c.send_line("up"));
    EXPECT_TRUE(c.expect("The Town Square")) << c.unread();
}

} // namespace
