// Everyday commands on the real server: socials between two players, score,
// time and weather, a group of one reporting, saving, quitting with the
// password, and a lost newbie name that is new again at the next login.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

bool enter_new(Client &c, int port, const std::string &name, char sex) {
    return create_character(c, port, {.name = name, .sex = sex}) && c.expect("The Newbie Hall");
}

TEST(PlayerCommandsScenario, SocialsScoreGroupSaveAndQuit) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client a, b;
    if (!enter_new(a, server.port(), "Anwen", 'f') || !enter_new(b, server.port(), "Bryn", 'm'))
        FAIL() << "login failed: " << a.received() << b.received();
    a.drain();
    b.drain();

    ASSERT_TRUE(a.send_line("smile"));
    EXPECT_TRUE(a.expect("You smile happily.\n\r")) << a.unread();
    EXPECT_TRUE(b.expect("Anwen smiles happily.\n\r")) << b.unread();
    ASSERT_TRUE(a.send_line("bow bryn"));
    EXPECT_TRUE(a.expect("You bow before him.\n\r")) << a.unread();
    EXPECT_TRUE(b.expect("Anwen bows before you.\n\r")) << b.unread();
    // A name nobody has, and one made of dollar signs: the not-found text.
    ASSERT_TRUE(a.send_line("bow $n$$"));
    EXPECT_TRUE(a.expect("Who's that?\n\r")) << a.unread();
    ASSERT_TRUE(b.send_line("insult anwen"));
    EXPECT_TRUE(b.expect("You insult Anwen.\n\r")) << b.unread();
    EXPECT_TRUE(a.expect("Bryn ")) << a.unread();

    ASSERT_TRUE(a.send_line("score"));
    EXPECT_TRUE(a.expect("You are: Anwen ")) << a.unread();
    EXPECT_TRUE(a.expect("Level:[ 1 ]  Race:[ Human ]")) << a.unread();
    EXPECT_TRUE(a.expect("You are standing.\n\r")) << a.unread();
    ASSERT_TRUE(a.send_line("time"));
    EXPECT_TRUE(a.expect(" o'clock ")) << a.unread();
    EXPECT_TRUE(a.expect(" Day of the ")) << a.unread();
    ASSERT_TRUE(a.send_line("weather")); // the hall is indoors
    EXPECT_TRUE(a.expect("You have no feeling about the weather at all.\n\r")) << a.unread();
    ASSERT_TRUE(a.send_line("version"));
    EXPECT_TRUE(a.expect("VrellMUD, version 3.00\n\r")) << a.unread();

    ASSERT_TRUE(a.send_line("report"));
    EXPECT_TRUE(a.expect("But you are not a member of any group!\n\r")) << a.unread();
    ASSERT_TRUE(a.send_line("group anwen"));
    EXPECT_TRUE(a.expect("You are now a member of Anwen's group.\n\r")) << a.unread();
    EXPECT_TRUE(b.expect("Anwen is now a member of Anwen's group.\n\r")) << b.unread();
    ASSERT_TRUE(a.send_line("group"));
    EXPECT_TRUE(a.expect("Your group consists of:\n\r     [")) << a.unread();
    EXPECT_TRUE(a.expect("[ 1 Hu] Anwen (Head of group)\n\r")) << a.unread();
    ASSERT_TRUE(b.send_line("group anwen"));
    EXPECT_TRUE(b.expect("Anwen must follow you to enter your group.\n\r")) << b.unread();
    ASSERT_TRUE(a.send_line("report"));
    EXPECT_TRUE(a.expect("You report to the group.\n\r")) << a.unread();

    ASSERT_TRUE(b.send_line("save"));
    EXPECT_TRUE(b.expect("Saving Bryn.\n\r")) << b.unread();
    EXPECT_TRUE(std::filesystem::exists(data.lib() + "/plrobjs/a-b/bryn"));

    ASSERT_TRUE(a.send_line("save"));
    EXPECT_TRUE(a.expect("Saving Anwen.\n\r")) << a.unread();
    ASSERT_TRUE(a.send_line("qui"));
    EXPECT_TRUE(a.expect("You have to type quit - no less, to quit!\n\r")) << a.unread();
    ASSERT_TRUE(a.send_line("quit Secret1"));
    EXPECT_TRUE(a.expect("INVALID PASSWD\n\r")) << a.unread();
    EXPECT_TRUE(server.wait_log("Bad quit attempt: Anwen")) << server.log();
    EXPECT_EQ(server.log().find("Secret1"), std::string::npos); // the password is never logged
    ASSERT_TRUE(a.send_line("quit secret1"));
    EXPECT_TRUE(a.expect("Goodbye, friend.. Come back soon!\n\r")) << a.unread();
    EXPECT_TRUE(b.expect("Anwen has left the game.\n\r")) << b.unread();
    EXPECT_TRUE(a.wait_closed()) << a.unread();
    EXPECT_EQ(server.log().find("secret1"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data.lib() + "/plrobjs/a-b/anwen"));

    // A newbie who quits loses the character: the name is new again.
    Client again;
    ASSERT_TRUE(again.connect(server.port()));
    ASSERT_TRUE(again.expect("By what name do you wish to be known? ")) << again.unread();
    ASSERT_TRUE(again.send_line("Anwen"));
    EXPECT_TRUE(again.expect("Did I get that right, ")) << again.unread();

    for (const Client *c : {&a, &b})
        EXPECT_EQ(c->received().find("Huh?!?"), std::string::npos) << c->received();
}

} // namespace
