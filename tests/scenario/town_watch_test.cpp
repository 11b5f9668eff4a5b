// The town's own procedures on the real server, with short passes: the kennel dog eats
// the rat a player killed, the watchman charges a player who attacks a townsman, and the
// old bank turns a saver away while the swept start room pays for tidiness, which
// reaches the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

class TownWatch : public ::testing::Test {
  protected:
    DataDir data;
    std::unique_ptr<Server> server;

    void SetUp() override {
        // Passes of 5 ms: rounds and the mobiles' turns come quickly.
        setenv("VRELL_TEST_PULSE_USEC", "5000", 1);
        server = std::make_unique<Server>(data.lib());
        const bool started = server->start();
        unsetenv("VRELL_TEST_PULSE_USEC");
        ASSERT_TRUE(started) << server->log();
    }

    // A character of level 10 with hit points to spare and the given credits, saved
    // and logged in at its start room, the town square.
    void make(Client &c, const std::string &name, int credits) {
        {
            Client first;
            ASSERT_TRUE(create_character(first, server->port(), {.name = name, .enter = false}));
            ASSERT_TRUE(first.send_line("0"));
            ASSERT_TRUE(first.wait_closed());
        }
        ASSERT_TRUE(with_player_file(data.lib(), name, [&](char_data *ch) {
            ch->player.level = 10;
            ch->abilities.str = ch->tmpabilities.str = 18;
            ch->abilities.dex = ch->tmpabilities.dex = 16;
            ch->points.max_hit = ch->points.hit = 3000;
            ch->points.exp = credits;
            return SaveCharV4(ch, 1, 0, -1) == 1;
        }));
        ASSERT_TRUE(c.connect(server->port()) && c.expect("By what name") && c.send_line(name) &&
                    c.expect("Password: ") && c.send_line("secret1") &&
                    c.expect("*** PRESS RETURN: ") && c.send_line("") &&
                    c.expect("Make your choice: ") && c.send_line("1") &&
                    c.expect("The Town Square", 10000) && c.expect("> "))
            << c.received();
    }

    static void walk(Client &c,
                     std::initializer_list<std::pair<const char *, const char *>> steps) {
        for (const auto &[line, text] : steps)
            ASSERT_TRUE(answers(c, line, text)) << c.received();
    }
};

TEST_F(TownWatch, TheKennelDogEatsTheRatsCorpse) {
    Client c;
    make(c, "Ratter", 0);
    walk(c, {{"se", "The Watch Post"}, {"east", "The Kennel Yard"}});
    ASSERT_TRUE(answers(c, "kill rat", "is dead!  R.I.P.", 20000));
    EXPECT_TRUE(c.expect("A scruffy dog savagely devours a corpse.", 20000)) << c.unread();
    EXPECT_REPLY(c, "look in corpse", "You do not see that item here.");
}

TEST_F(TownWatch, TheWatchmanChargesWhoeverAttacksATownsman) {
    Client c, eye;
    make(c, "Brawler", 0);
    make(eye, "Witness", 0);
    walk(c, {{"se", "The Watch Post"}});
    walk(eye, {{"se", "The Watch Post"}});
    ASSERT_TRUE(c.send_line("kill townsman"));
    const std::string charge =
        "The watchman screams 'PROTECT THE INNOCENT!  BANZAI!  CHARGE!  ARARARAGGGHH!'";
    EXPECT_TRUE(c.expect(charge, 20000)) << c.unread();
    EXPECT_TRUE(eye.expect(charge, 20000)) << eye.unread();
    // The witness never struck anyone: the watch leaves it alone.
    ASSERT_TRUE(eye.sync()) << eye.unread();
    EXPECT_EQ(eye.received().find("The watchman hits you"), std::string::npos);
}

TEST_F(TownWatch, TheBankIsClosedAndTheSweptFloorPaysOnTheSavedFile) {
    Client c;
    make(c, "Saver", 1234);
    walk(c, {{"east", "The Donation Room"},
             {"get bag", "You get a leather bag."},
             {"west", "The Town Square"},
             {"se", "The Watch Post"},
             {"south", "The Counting House"}});
    const std::string closed = "The bank is out of business, there is no gold in the game!\n\r";
    for (const char *line : {"deposit 100", "withdraw 100", "browse"})
        EXPECT_TRUE(answers(c, line, closed)) << line;
    ASSERT_TRUE(answers(c, "save", "Saving"));
    auto credits_on_file = [&] {
        int32_t exp = -1;
        with_player_file(data.lib(), "Saver", [&](char_data *ch) {
            exp = ch->points.exp;
            return true;
        });
        return exp;
    };
    EXPECT_EQ(credits_on_file(), 1234);

    // The bag is worth 30: a tenth of it, divided by three.
    walk(c, {{"north", "The Watch Post"}, {"nw", "The Town Square"}, {"south", "The Newbie Hall"}});
    ASSERT_TRUE(answers(c, "drop bag", "The bag vanishes in a puff of smoke.\n\r"));
    ASSERT_TRUE(c.expect("You are awarded for outstanding performance.")) << c.unread();
    ASSERT_TRUE(answers(c, "save", "Saving"));
    EXPECT_EQ(credits_on_file(), 1235);
}

} // namespace
