// Renting with a follower: the follower is let go once, at the rent, and the
// menu's way out lets go of nobody again.
#include <gtest/gtest.h>

#include <string>

#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

const std::string MENU_CHOICE = "   Make your choice: ";

size_t count_of(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(FollowRentScenario, AFollowerIsLetGoOnceAtRent) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client lead, tail, third;
    if (!create_and_enter(lead, server.port(), "Leoma") || !lead.expect("The Newbie Hall") ||
        !create_and_enter(tail, server.port(), "Tamsin") || !tail.expect("The Newbie Hall") ||
        !create_and_enter(third, server.port(), "Ulric") || !third.expect("The Newbie Hall"))
        FAIL() << "login failed: " << lead.received() << tail.received() << third.received();
    lead.drain();
    tail.drain();
    third.drain();

    ASSERT_TRUE(answers(tail, "follow leoma", "You now follow Leoma.\n\r"));
    ASSERT_TRUE(answers(third, "follow leoma", "You now follow Leoma.\n\r"));
    EXPECT_TRUE(lead.expect("Ulric starts following you.\n\r")) << lead.unread();
    ASSERT_TRUE(answers(lead, "group all", "Ulric is now a member of Leoma's group.\n\r"));
    third.send_line("sleep"); // a sleeping follower is let go as well
    EXPECT_TRUE(third.expect("You go to sleep.\n\r")) << third.unread();
    lead.drain();

    ASSERT_TRUE(answers(lead, "rent", MENU_CHOICE));
    EXPECT_TRUE(tail.expect("Leoma has rented.\n\r")) << tail.unread();
    ASSERT_TRUE(lead.send_line("0"));
    EXPECT_TRUE(lead.wait_closed()) << lead.unread();
    // The follower is in the game still, and free: it follows nobody.
    ASSERT_TRUE(answers(tail, "follow self", "You are already following yourself.\n\r"));
    tail.drain();

    for (const char *name : {"Tamsin", "Ulric"})
        EXPECT_EQ(count_of(lead.received(), std::string(name) + " stops following you."), 1u)
            << name << ":\n"
            << lead.received();
    EXPECT_EQ(count_of(tail.received(), "You stop following Leoma."), 1u) << tail.received();
    EXPECT_EQ(count_of(tail.received(), "Ulric stops following Leoma."), 1u) << tail.received();
}

} // namespace
