// The third program's immortal commands beside the main one's on the real servers:
// two immortals (36 and 35) and a player try the room display, stat file, isay, set
// invis, transfer all, aggon and tickadd, each program answering as its build does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"
#include "world/playerfile.h"

using namespace vrell_test;

namespace {

// Runs one long test twice, once for each server program, with third() picking the expected reply
// wherever the two differ and a single text serving both elsewhere. SetUp starts the program named
// by the parameter, puts Warden, Cara and Bob in the game and leaves Zed on file. The steps share
// one running server and build on each other: the dropped sword feeds the room display, and the
// transfer that moves players comes near the end.
struct Program {
    const char *name;
    bool third;
};

class ThirdImmortals : public ::testing::TestWithParam<Program> {
  protected:
    DataDir data;
    std::unique_ptr<Server> server;
    Client warden, cara, bob;

    bool third() const { return GetParam().third; }

    void SetUp() override {
        server = std::make_unique<Server>(data.lib(), GetParam().name);
        ASSERT_TRUE(server->start()) << server->log();
        const int port = server->port();
        ASSERT_TRUE(make_immortal(port, data.lib(), "Warden"));
        ASSERT_TRUE(make_immortal(port, data.lib(), "Zed")); // stays on file
        ASSERT_TRUE(make_and_leave(port, "Cara"));
        // Cara is out of the game while her file is changed, so her later login brings her in at
        // 35, one level below Warden.
        ASSERT_TRUE(with_player_file(data.lib(), "Cara", [](char_data *ch) {
            ch->player.level = 35;
            ch->points.max_hit = ch->points.hit = 100;
            return SaveCharV4(ch, 1, 0, -1) == 1;
        }));
        ASSERT_TRUE(create_and_enter(bob, port, "Bob"));
        ASSERT_TRUE(bob.expect("The Newbie Hall"));
        ASSERT_TRUE(log_in_and_enter(warden, port, "Warden")) << warden.unread();
        ASSERT_TRUE(warden.expect("May your stay here be...virtual.\n\r")) << warden.unread();
        ASSERT_TRUE(log_in_and_enter(cara, port, "Cara")) << cara.unread();
        ASSERT_TRUE(cara.expect("May your stay here be...virtual.\n\r")) << cara.unread();
        warden.drain();
        cara.drain();
        bob.drain();
    }
};

TEST_P(ThirdImmortals, AnswerAsTheirBuild) {
    // The room's contents: both immortals stand in the same room with a sword on the floor.
    ASSERT_TRUE(answers(warden, "load obj 1003", "You create a short sword.\n\r"));
    ASSERT_TRUE(answers(warden, "drop sword", "You drop"));
    ASSERT_TRUE(answers(cara, "goto warden", "")) << cara.unread();
    warden.drain(300);
    cara.drain(300);
    const std::string contents = "--------- Contents ---------\n\r";
    const std::string exits = "------- Exits defined -------\n\r";
    ASSERT_TRUE(answers(warden, "stat room", exits));
    const std::string shown = warden.received();
    // received() keeps everything since the connection opened, so the search runs from the back to
    // find the latest display.
    const size_t head = shown.rfind(contents), end = shown.rfind(exits);
    ASSERT_NE(head, std::string::npos) << shown;
    // The order matters for the subtraction below: with the headings reversed, end - head would
    // wrap round to a huge length.
    ASSERT_LT(head, end);
    const std::string section = shown.substr(head, end - head);
    EXPECT_NE(section.find("sword"), std::string::npos) << section;
    // True when a blank line closes the contents: a section ending in "\n\r\n\r" passes for the
    // third program, one ending in a single "\n\r" for the main one. The size test comes first
    // because size() - 4 would wrap on a shorter string.
    EXPECT_EQ(section.size() >= 4 && section.compare(section.size() - 4, 4, "\n\r\n\r") == 0,
              third())
        << section;
    // The exits heading comes after the contents, so once it has arrived a missing contents
    // heading is really absent and not just late.
    ASSERT_TRUE(answers(cara, "stat room", exits));
    EXPECT_EQ(cara.received().find(contents) != std::string::npos, !third()) << cara.received();

    // stat file on a higher player by a level-35 immortal.
    EXPECT_TRUE(answers(cara, "stat file zed",
                        third() ? "Sorry, you can't do that.\n\r" : "PC  - Name: Zed"));
    // Names outside the name rules never reach a file.
    EXPECT_TRUE(answers(cara, "stat file ../Zed", "There is no such player.\n\r"));

    // isay reaches level 35 in the third build only.
    ASSERT_TRUE(answers(warden, "isay hush", "<Warden> hush\n\r"));
    // Warden has already had the isay echoed, so a copy for Cara would come before the reply to
    // her own say. That settles both cases without waiting for a line that may never come.
    ASSERT_TRUE(answers(cara, "say probe", "You say 'probe'"));
    EXPECT_EQ(cara.received().find("<Warden> hush") != std::string::npos, third())
        << cara.received();

    // 50 is above what either program grants Bob: the third brings it down to 1, the main one to
    // 38.
    EXPECT_TRUE(answers(warden, "set bob invis 50",
                        third() ? "Bob's invis set to 1.\n\r" : "Bob's invis set to 38.\n\r"));

    EXPECT_TRUE(answers(warden, "tickadd",
                        "Exerting your infinite power, you accelerate the flow of time!\n\r"));

    // Odd input.
    EXPECT_TRUE(answers(warden, "aggon", third() ? "No such mobile around.\n\r" : "\n\r> "));
    EXPECT_TRUE(answers(warden, "isay    ", "Don't bother the gods like that!\n\r"));
    // 99999999999 is beyond a 32-bit int, whose largest value is 2147483647. It is refused
    // outright, not brought down to a limit as 50 was above.
    EXPECT_TRUE(answers(warden, "set cara invis 99999999999", "That value does not fit.\n\r"));
    EXPECT_TRUE(answers(warden, "set cara hunt maybe", "Value must be on or off.\n\r"));
    if (third()) {
        EXPECT_TRUE(answers(cara, "show unused", "You are not godly enough for that!\n\r"));
    }

    if (third()) {
        // The named right ships empty: nobody transfers all.
        EXPECT_TRUE(answers(warden, "transfer all", "NOT.\n\r"));
        // Bob is a player, so his name gets the same answer as no name at all.
        EXPECT_TRUE(answers(warden, "aggon bob", "No such mobile around.\n\r"));
        EXPECT_TRUE(answers(warden, "goto 1000", "The Town Square"));
        EXPECT_TRUE(answers(warden, "aggon cityguard", "Made mob aggressive.\n\r"));
        EXPECT_TRUE(answers(warden, "aggoff cityguard", "Made mob non-aggressive.\n\r"));
        // The log is checked as well as the reply, since it records who changed which mobile.
        EXPECT_TRUE(server->wait_log("(GC) Warden made the cityguard non-aggressive."))
            << server->log();
    } else {
        EXPECT_TRUE(answers(warden, "transfer all", "Ok.\n\r"));
        // Warden's "Ok." does not show that anyone moved; Bob's own connection does.
        EXPECT_TRUE(bob.expect("Warden has transferred you!")) << bob.unread();
    }
    // Checked last, so that it covers the odd input and all the commands before it.
    EXPECT_TRUE(server->running());
}

// The generator names each run after its program. Test names may hold only letters, digits and
// underscores, which a new program's name must respect too.
INSTANTIATE_TEST_SUITE_P(Programs, ThirdImmortals,
                         ::testing::Values(Program{"vrellmud", false}, Program{"vrellmud3", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
