// The world and community rules that differ by program, on the real servers: the post
// office's lowest level, the boards of a world without the announce and concern boards,
// the immortals' news text of the reload command, and a low member who quits leaving
// its clan.
#include <gtest/gtest.h>

#include <string>

#include "scenario_steps.h"
#include "test_support.h"
#include "world/playerfile.h"

using namespace vrell_test;

namespace {

// One program under test; `third` selects the expected answers wherever vrellmud3 differs from
// vrellmud.
struct Program {
    const char *name;
    bool third;
};

class WorldBuildsScenario : public ::testing::TestWithParam<Program> {
  protected:
    DataDir data;
    const char *program() const { return GetParam().name; }
    bool third() const { return GetParam().third; }
};

TEST_P(WorldBuildsScenario, PostOfficeBoardsAndTextReload) {
    Server server(data.lib(), program());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_immortal(server.port(), data.lib(), "Warden"));
    Client imm, a;
    ASSERT_TRUE(log_in_and_enter(imm, server.port(), "Warden"));
    ASSERT_TRUE(create_and_enter(a, server.port(), "Alice"));
    ASSERT_TRUE(a.expect("The Newbie Hall"));
    imm.drain();

    // The way leads from the Newbie Hall through the square and the Town Hall to the Post Office.
    // Each step is an ASSERT because the next one starts from the room it reaches.
    ASSERT_TRUE(answers(a, "north", "The Town Square"));
    ASSERT_TRUE(answers(a, "up", "The Town Hall"));
    EXPECT_TRUE(answers(a, "look board", "There are 1 messages on the board.\n\r"));
    ASSERT_TRUE(answers(a, "north", "The Post Office"));
    if (third()) {
        EXPECT_TRUE(
            answers(a, "mail warden", "Sorry, you have to be at least level 2 to send mail!"));
        // Were Alice still in the message editor, this line would be taken as text and no room
        // would be shown.
        EXPECT_TRUE(answers(a, "look", "The Post Office")); // not left writing
    } else {
        EXPECT_TRUE(answers(a, "mail warden", "Write your message and type @ when done."));
        ASSERT_TRUE(a.send_line("Hello."));
        // A line holding only @ ends the message and sends it.
        EXPECT_TRUE(answers(a, "@", "Message sent!\n\r"));
    }

    if (third()) {
        EXPECT_TRUE(
            answers(imm, "reboot wiznews",
                    "Unknown reboot option.\n\r"
                    "options: helpindex, background, handbook3, handbook2, handbook,policy\n\r"
                    "         wizlist,immlist,news,credits,motd,imotd,help,info.\n\r"));
    } else {
        EXPECT_TRUE(answers(imm, "reboot wiznews", "Okay.\n\r"));
    }
    // Both programs accept these options, so the refusal above concerns wiznews alone and not the
    // command.
    EXPECT_TRUE(answers(imm, "reboot all", "Okay.\n\r"));
    EXPECT_TRUE(answers(imm, "reboot motd", "Okay.\n\r"));
}

TEST_P(WorldBuildsScenario, LowMemberWhoQuitsLeavesItsClan) {
    Server server(data.lib(), program());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_clan_three(server.port(), data.lib()));
    Client imm, lead, join;
    ASSERT_TRUE(log_in_clan_three(server.port(), imm, lead, join));
    EXPECT_TRUE(answers(imm, "addclan Leader Wolves", "Leader is now leader of clan wolves\n"));
    // Joining takes two steps with the same command: Joiner's accept only asks, and Leader's
    // accept then admits. The order matters.
    EXPECT_TRUE(answers(join, "accept Leader", "You ask to join the wolves clan.\n\r"));
    EXPECT_TRUE(answers(lead, "accept Joiner", "You have initiated Joiner into your clan.\n\r"));
    ASSERT_TRUE(answers(lead, "roster wolves", "Joiner"));
    // The roster just shown names Joiner, so it is cleared here to keep it out of the later search
    // for that name.
    lead.drain();

    ASSERT_TRUE(join.send_line("quit secret1"));
    if (third()) {
        EXPECT_TRUE(join.expect("You have left the clan.\n\r")) << join.unread();
    }
    EXPECT_TRUE(join.wait_closed());
    const std::string roster = slurp(data.lib() + "/clan.dat");
    // One comparison covers both programs: Joiner must be gone from the file in vrellmud3 and
    // still listed in vrellmud. The file is read only after the connection has closed, when the
    // quit has been handled.
    EXPECT_EQ(roster.find("Joiner") != std::string::npos, !third()) << roster;
    EXPECT_TRUE(answers(lead, "roster wolves", "LEADER: Leader\n"));
    // The leader's line is matched first, then the sync brings in the rest of the roster, where
    // Joiner would be listed.
    ASSERT_TRUE(lead.sync()) << lead.unread();
    EXPECT_EQ(lead.unread().find("Joiner") != std::string::npos, !third()) << lead.unread();
    // The name is free again: a new character may take it.
    Client again;
    ASSERT_TRUE(create_and_enter(again, server.port(), "Joiner")) << again.received();
}

// Each test runs once per program, and the program's name ends the test's name, as in
// PostOfficeBoardsAndTextReload/vrellmud3.
INSTANTIATE_TEST_SUITE_P(Programs, WorldBuildsScenario,
                         ::testing::Values(Program{"vrellmud", false}, Program{"vrellmud3", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
