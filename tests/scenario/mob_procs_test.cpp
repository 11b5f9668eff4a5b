// Mobiles' procedures and the spells they share with players, on the real server: the
// postmaster's answers reach a writer who is deaf to tells, and where the world has no
// mobile for animate dead or monsumi the boot says so and a cast is refused unspent.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

TEST(MobProcsScenario, ThePostmasterAnswersAWriterDeafToTells) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_and_leave(server.port(), "Bobby"));
    Client a;
    ASSERT_TRUE(create_and_enter(a, server.port(), "Alice"));
    ASSERT_TRUE(a.expect("The Newbie Hall"));
    EXPECT_TRUE(answers(a, "notell", "You are now deaf to tells.\n\r"));
    EXPECT_TRUE(walks(
        a, {{"north", "The Town Square"}, {"up", "The Town Hall"}, {"north", "The Post Office"}}));
    EXPECT_TRUE(answers(a, "mail nobody",
                        "The postmaster tells you, 'Nobody plays here by that name, sorry!'"));
    EXPECT_TRUE(answers(a, "mail bobby",
                        "The postmaster tells you, 'Write your message and type @ when done.'"));
    ASSERT_TRUE(a.send_line("Heard you anyway."));
    EXPECT_TRUE(answers(a, "@", "Message sent!\n\r"));
}

TEST(MobProcsScenario, SummoningWithoutItsMobileIsRefusedUnspent) {
    DataDir data;
    // A world without the two summoned mobiles: the sample's own are cut from the file.
    {
        const std::string path = data.lib() + "/world/mob/400.mob";
        std::string mobs = slurp(path);
        const size_t cut = mobs.find("#40096\n");
        ASSERT_NE(cut, std::string::npos);
        mobs = mobs.substr(0, cut) + "$\n";
        std::ofstream(path, std::ios::trunc) << mobs;
    }
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    EXPECT_TRUE(server.wait_log("Summoning spells without their mobile, refused: animate dead "
                                "(mobile 40096) monsumi (mobile 40097)\n"))
        << server.log();
    ASSERT_TRUE(make_on_file(server.port(), data.lib(), "Mira", [](char_data *ch) {
        ch->player.level = 20;
        ch->skills[size_t(SPELL_ANIMATE_DEAD)] = 100;
        ch->points.max_mana = ch->points.mana = 200;
        ch->points.max_hit = ch->points.hit = 100;
    }));
    Client mira, tobin;
    ASSERT_TRUE(create_and_enter(tobin, server.port(), "Tobin"));
    ASSERT_TRUE(tobin.expect("The Newbie Hall"));
    ASSERT_TRUE(answers(tobin, "north", "The Town Square"));
    ASSERT_TRUE(log_in_and_enter(mira, server.port(), "Mira"));
    ASSERT_TRUE(mira.expect("The Town Square", 10000)) << mira.unread();
    mira.drain();
    tobin.drain();
    for (const char *line : {"cast 'animate dead' corpse", "cast 'monsumi'"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(answers(mira, line, "Nothing in this world answers that magic.\n\r"));
        EXPECT_TRUE(answers(mira, "score", "Mana Points:[200(200)]", 10000));
    }
    EXPECT_TRUE(answers(tobin, "look", "The Town Square"));
    EXPECT_EQ(tobin.received().find("utters the words"), std::string::npos) << tobin.received();
}

} // namespace
