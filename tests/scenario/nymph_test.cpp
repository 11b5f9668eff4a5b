// The nymph and the special objects on the real server: with fifteen mortals online
// the nymph takes the strongest one's jacket and nymphstat names both, until the
// victim leaves; distforce scatters its 24 objects and logs them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;

namespace {

// Waiting for the prompt as well means the character is ready for commands when this returns true.
bool log_in(Client &c, int port, const std::string &name) {
    return log_in_and_enter(c, port, name) && c.expect("> ");
}

// The character is created and leaves before its file is edited, and the && keeps that order: a
// failed creation never reaches the edit. Current and maximum hit points are set alike, as are
// both copies of strength. The result is true only when the save reports 1.
bool make(const std::string &lib, int port, const std::string &name, int level, int max_hit) {
    return make_and_leave(port, name) && with_player_file(lib, name, [&](char_data *ch) {
               ch->player.level = sbyte(level);
               ch->points.max_hit = ch->points.hit = sh_int(max_hit);
               ch->abilities.str = ch->tmpabilities.str = 16;
               return SaveCharV4(ch, 1, 0, -1) == 1;
           });
}

// Vicky and the crowd of fourteen make the fifteen mortals. Her 900 hit points set her above the
// newly made crowd, so the nymph's choice can be foretold. Warden, at level 36, gives the
// commands.
TEST(NymphScenario, TheNymphSeducesTheStrongestMortalsJacket) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make(data.lib(), server.port(), "Warden", 36, 100));
    ASSERT_TRUE(make(data.lib(), server.port(), "Vicky", 10, 900));
    Client imm, vicky;
    ASSERT_TRUE(log_in(imm, server.port(), "Warden"));
    ASSERT_TRUE(log_in(vicky, server.port(), "Vicky"));
    Client crowd[14];
    // The doubled letter keeps the names distinct, from Crowdaa for 0 to Crowdnn for 13.
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(create_and_enter(crowd[i], server.port(),
                                     std::string("Crowd") + char('a' + i) + char('a' + i)))
            << i;

    // Warden has to stand beside Vicky before the jacket can be handed over.
    EXPECT_TRUE(answers(imm, "goto vicky", "> "));
    EXPECT_TRUE(answers(imm, "load obj 1005", "You create a leather jacket."));
    EXPECT_TRUE(answers(imm, "give jacket vicky", "You give a leather jacket to Vicky."));
    EXPECT_TRUE(answers(vicky, "wear jacket", "> "));
    EXPECT_TRUE(answers(imm, "nymphstat", "Nymph state is idle.\nNymph counter at 1"));
    EXPECT_TRUE(answers(crowd[0], "nymphstat", "Huh?!?"));
    ASSERT_TRUE(imm.send_line("nymphon"));

    ASSERT_TRUE(vicky.expect("The Nymph winks at you and you begin to undress.\n\r", 30000))
        << vicky.unread();
    EXPECT_TRUE(vicky.expect("You gladly hand over a leather jacket\n\r"));
    EXPECT_TRUE(server.wait_log("[NYMPH] Vicky has had a leather jacket seduced from them."))
        << server.log();
    EXPECT_TRUE(answers(imm, "nymphstat", "Victim is Vicky\nObject is a leather jacket.\n\r"));
    EXPECT_TRUE(answers(vicky, "equipment", "> "));
    ASSERT_TRUE(vicky.sync()) << vicky.unread();
    EXPECT_EQ(vicky.unread().find("leather jacket"), std::string::npos);

    // The victim leaves the game: nymphstat no longer names it.
    EXPECT_TRUE(answers(vicky, "quit secret1", "Goodbye, friend.. Come back soon!"));
    // Only the victim's line changes; the object is still named after its former owner has left.
    EXPECT_TRUE(answers(imm, "nymphstat", "Victim is gone\nObject is a leather jacket.\n\r"));
}

TEST(NymphScenario, DistforcePlacesTwentyFourObjectsAndLogsThem) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make(data.lib(), server.port(), "Warden", 36, 100));
    Client imm, mortal;
    ASSERT_TRUE(log_in(imm, server.port(), "Warden"));
    ASSERT_TRUE(create_and_enter(mortal, server.port(), "Wanderer"));
    EXPECT_TRUE(answers(imm, "checkdist", "Distribution counter 0\n\r"));
    ASSERT_TRUE(imm.send_line("distforce"));
    EXPECT_TRUE(mortal.expect("A wolf howls in the distance and a chill runs up your spine.\n"));
    // Number 39638 is the last of the eight expected, so once its line is in the log the copy
    // taken next holds the earlier ones too.
    ASSERT_TRUE(server.wait_log("(39638) were distributed.")) << server.log();
    const std::string log = server.log();
    // The first group is how many were placed, the second the object number.
    const std::regex line(R"(\[CDIST\] (\d+) \((3963\d)\) were distributed\.)");
    int total = 0, lines = 0, expected_vnum = 39631;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        ++lines;
        total += std::stoi((*it)[1]);
        // The expected number rises by one with each match, from 39631 to 39638, so a gap, a
        // repeat or a change of order fails here.
        EXPECT_EQ(std::stoi((*it)[2]), expected_vnum++);
    }
    EXPECT_EQ(lines, 8);
    EXPECT_EQ(total, 24);
    ASSERT_TRUE(imm.send_line("checkdist"));
    ASSERT_TRUE(imm.expect("Distribution counter "));
    // The line end is awaited so that the number is not read while only some of its digits have
    // come.
    ASSERT_TRUE(imm.expect("\n\r"));
    // "Distribution counter " is 21 characters long, so the text kept starts at the number, and
    // stoi stops at the line end. The search runs from the back because the first checkdist left
    // an older line, with 0, in the received text.
    const std::string shown =
        imm.received().substr(imm.received().rfind("Distribution counter ") + 21);
    const int counter = std::stoi(shown);
    // The counter stood at 0 before distforce, so a value left unchanged would fail the lower
    // bound.
    EXPECT_GE(counter, 270);
    EXPECT_LE(counter, 810);
    // A mortal cannot force a distribution.
    EXPECT_TRUE(answers(mortal, "distforce", "Huh?!?"));
}

} // namespace
