// The guild hall of the sample world on the real server: a player learns a spell at
// the guild master and casts it, raises an ability, lists its spells and spheres, has
// its abilities read, and gets a worn blade mended; a second player meets the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/utils.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

const std::string MENU_CHOICE = "   Make your choice: ";

// Skills and training hold the next line for seconds.
::testing::AssertionResult slow_answers(Client &c, const std::string &line,
                                        const std::string &text) {
    return answers(c, line, text, 10000);
}

class GuildScenario : public ::testing::Test {
  protected:
    DataDir data;

    // Pupil is made once, rents, and is given credits, mana and known abilities.
    void SetUp() override {
        // The old blade is worn in this copy: a bad modifier rates it below new at boot.
        const std::string objs = data.lib() + "/world/obj/10.obj";
        std::string text = slurp(objs);
        const size_t at = text.find("#1040\n");
        ASSERT_NE(at, std::string::npos);
        const size_t end = std::min(text.find("\n#", at + 1), text.find("\n$", at));
        ASSERT_NE(end, std::string::npos);
        text.insert(end, "\nA\n13 -15");
        std::ofstream(objs, std::ios::binary | std::ios::trunc) << text;
        {
            Server s(data.lib());
            ASSERT_TRUE(s.start()) << s.log();
            Client c;
            ASSERT_TRUE(create_and_enter(c, s.port(), "Pupil")) << c.received();
            ASSERT_TRUE(c.expect("The Newbie Hall", 10000));
            ASSERT_TRUE(c.send_line("rent") && c.expect(MENU_CHOICE)) << c.unread();
            c.send_line("0");
            ASSERT_TRUE(c.wait_closed());
            EXPECT_EQ(s.stop(SIGHUP), 0);
        }
        ASSERT_TRUE(with_player_file(data.lib(), "Pupil", [](char_data *ch) {
            ch->points.exp = 1100000;
            ch->abilities = {12, 0, 18, 12, 12, 12};
            ch->tmpabilities = ch->abilities;
            ch->points.max_mana = ch->points.mana = 500;
            ch->skills[94] = 102; // meditate: above every roll
            return SaveCharV4(ch, 1, 0, -1) == 1;
        }));
    }
};

TEST_F(GuildScenario, LearnCastTrainReadAndRepair) {
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(log_in_and_enter(c, server.port(), "Pupil")) << c.unread();
    ASSERT_TRUE(c.expect("The Newbie Hall", 10000));
    EXPECT_TRUE(slow_answers(c, "east", "The Practice Yard"));
    EXPECT_TRUE(slow_answers(c, "north", "The Guild Hall"));
    EXPECT_TRUE(c.expect("The guild master sits at a desk")) << c.unread();
    c.drain();

    // Away from a master the words are refused, never unknown.
    EXPECT_TRUE(slow_answers(c, "spells abc", "Bad level input.\n\r"));
    EXPECT_TRUE(slow_answers(c, "spells 1", "[  1]  def magic  armor"));
    c.drain();

    EXPECT_TRUE(slow_answers(c, "train",
                        "I can teach you the following.\n\r"
                        "[  1] [defmagic            ] armor                1000\n\r"));
    EXPECT_TRUE(c.expect("I can help you gain wisdom for 10000 credits.\n\r")) << c.unread();
    c.drain();
    EXPECT_TRUE(slow_answers(c, "train magic missile", "I'm sorry I am not experienced in that sphere.\n\r"));
    EXPECT_TRUE(slow_answers(c, "train armor",
                        "The guild master tells you, 'Wonderful! That will be 1000 credits.'\n\r"
                        "After practicing your defensive techniques you finally learn the spell.\n\r"));
    EXPECT_TRUE(slow_answers(c, "train armor", "I taught you the basics, you must use the skill to improve it!"));
    EXPECT_TRUE(slow_answers(c, "spheres",
                        "level  sphere     name                       cost    how good    %\n\r" +
                            std::string(70, '-') + "\n\r[  1]  def magic  armor"));
    EXPECT_TRUE(c.expect("[70]")) << c.unread(); // learn of INT 18, plus 20
    c.drain();

    // The learned spell works (a roll may fumble it: try again).
    bool cast = false;
    for (int tries = 0; tries < 15 && !cast; ++tries) {
        ASSERT_TRUE(c.send_line("cast 'armor' pupil"));
        cast = c.expect("You feel someone protecting you.", 6000);
        ASSERT_EQ(c.unread().find("Huh?!?"), std::string::npos);
    }
    EXPECT_TRUE(cast) << c.unread();
    c.drain();

    EXPECT_TRUE(slow_answers(c, "train wis",
                        "The guild master tells you, 'Wonderful! That will be 10000 credits.'\n\r"
                        "After listening to many philosophic lectures, you feel wiser.\n\r"));

    EXPECT_TRUE(slow_answers(c, "list",
                        "For a small fee, the Phrenologist will put you through\n\ra series of tests"));
    c.drain();
    EXPECT_TRUE(slow_answers(c, "analysis", "The Phrenologist takes 50 credits from you and says:\n\r"
                                       "You are level 1.\n\r"));
    EXPECT_TRUE(c.expect("Your (natural) abilities are:\n\r[12/0] STR [18] INT [13] WIS [12] DEX [12] CON\n\r"))
        << c.unread();
    c.drain();

    // The notched blade: worn below new (condition 86) by its bad hit-point modifier.
    EXPECT_TRUE(slow_answers(c, "get blade", "You get a notched blade."));
    EXPECT_TRUE(slow_answers(c, "estimate blade", "It'll cost you 150000 credits to repair that.\n\r"));
    EXPECT_TRUE(slow_answers(c, "repair blade", "There, it's as good as new! 150000 credits please.\n\r"));
    EXPECT_TRUE(slow_answers(c, "repair blade", "That doesn't need repairing.\n\r"));
    EXPECT_TRUE(slow_answers(c, "repair all", "There, everything is as good as new! 0 credits please.\n\r"));
    EXPECT_TRUE(slow_answers(c, "repair cloak", "You don't have that!\n\r"));

    // A second player in the hall, a newcomer typing oddly; its tells stay its own.
    Client r;
    ASSERT_TRUE(create_and_enter(r, server.port(), "Rival")) << r.received();
    ASSERT_TRUE(r.expect("The Newbie Hall", 10000));
    EXPECT_TRUE(slow_answers(r, "east", "The Practice Yard"));
    EXPECT_TRUE(slow_answers(r, "north", "The Guild Hall"));
    r.drain();
    c.drain();
    EXPECT_TRUE(slow_answers(r, "brainwipe armor", "You don't know of that skill or spell.\n\r"));
    EXPECT_TRUE(slow_answers(r, "train armor", "The guild master tells you, 'Wonderful! That will be 1000 credits.'"));
    // The level's quota is checked before knowing it: a newcomer's intelligence allows one.
    EXPECT_TRUE(slow_answers(r, "train   armor", "I'm sorry you have your full complement of skill and "
                                            "spells of that level for your intelligence"));
    EXPECT_TRUE(slow_answers(r, "train " + std::string(300, 'x'), "I'm sorry I've never heard of that.\n\r"));
    EXPECT_TRUE(slow_answers(r, "train %s%d$n", "I'm sorry I've never heard of that.\n\r"));
    EXPECT_TRUE(slow_answers(r, "brainwipe", "What do you want to forget?\n\r"));
    EXPECT_TRUE(slow_answers(r, "brainwipe xyzzy", "I'm sorry I've never heard of that.\n\r"));
    EXPECT_TRUE(slow_answers(r, "repair all", "There, everything is as good as new! 0 credits please.\n\r"));
    ASSERT_TRUE(c.sync()) << c.unread();
    EXPECT_EQ(c.unread().find("tells you"), std::string::npos) << c.unread(); // tells are private
    EXPECT_TRUE(slow_answers(c, "brainwipe armor",
                        "Dr. Brannic tells you, 'That'll be 100000 credits.'\n\r"
                        "Dr. Brannic rearranges the neurons in your brain and you forget armor.\n\r"));
    EXPECT_TRUE(slow_answers(c, "train armor", "The guild master tells you, 'Wonderful! That will be 1000 credits.'"));
    c.drain();

    EXPECT_TRUE(slow_answers(c, "meditate", "You can only meditate while resting.\n\r"));
    EXPECT_TRUE(slow_answers(c, "rest", "You sit down and rest your tired bones."));
    EXPECT_TRUE(slow_answers(c, "meditate", "You begin meditating.\n\r"));
    EXPECT_TRUE(slow_answers(c, "stand", "You stop meditating.\n\r"));
    c.drain();

    // Out of the hall the services are not here.
    EXPECT_TRUE(slow_answers(c, "south", "The Practice Yard"));
    c.drain();
    EXPECT_TRUE(slow_answers(c, "train", "Sorry, but you can't do that here!"));
    EXPECT_TRUE(slow_answers(c, "repair blade", "Sorry, but you can't do that here!"));
}

} // namespace
