// Fights on the real server, two players in the training yard: a kill seen from
// both sides with its experience and autoloot, the skills, a flight and its cost,
// and the refusals a player meets when attacking another.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/utils.h"
#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

const std::string PRESS_RETURN = "\n\r\n*** PRESS RETURN: ";
const std::string MENU_CHOICE = "   Make your choice: ";


class CombatScenario : public ::testing::Test {
  protected:
    DataDir data;
    std::unique_ptr<Server> server;
    Client ann, bob;

    void SetUp() override {
        // Short passes: a round every 12 passes comes quickly.
        setenv("VRELL_TEST_PULSE_USEC", "5000", 1);
        server = std::make_unique<Server>(data.lib());
        const bool started = server->start();
        unsetenv("VRELL_TEST_PULSE_USEC");
        ASSERT_TRUE(started) << server->log();
        {
            Client c;
            ASSERT_TRUE(create_character(c, server->port(), {.name = "Ann", .enter = false}));
            ASSERT_TRUE(c.send_line("0"));
            ASSERT_TRUE(c.wait_closed());
        }
        ASSERT_TRUE(with_player_file(data.lib(), "Ann", [&](char_data *ch) {
            ch->player.level = 10;
            // Promoted before the start rolls them: abilities to carry and wield with.
            ch->abilities.str = ch->abilities.dex = ch->abilities.con = 16;
            ch->abilities.intel = ch->abilities.wis = 13;
            ch->points.max_hit = ch->points.hit = 3000;
            ch->points.exp = 100000;
            ch->skills[SKILL_KICK] = 100;
            ch->specials2.pref |= PRF_AUTOLOOT;
            return SaveCharV4(ch, 1, 0, -1) == 1;
        }));
        ASSERT_TRUE(ann.connect(server->port()) && ann.expect("By what name") &&
                    ann.send_line("Ann") && ann.expect("Password: ") && ann.send_line("secret1") &&
                    ann.expect(PRESS_RETURN) && ann.send_line("") && ann.expect(MENU_CHOICE) &&
                    ann.send_line("1"));
        ASSERT_TRUE(ann.expect("The Town Square")) << ann.unread(); // a returning player
        ASSERT_TRUE(answers(ann, "south", "The Newbie Hall"));
        ASSERT_TRUE(create_and_enter(bob, server->port(), "Bob"));
        ASSERT_TRUE(bob.expect("The Newbie Hall"));
        ASSERT_TRUE(answers(ann, "south", "The Training Yard"));
        ASSERT_TRUE(answers(bob, "south", "The Training Yard"));
        ann.drain();
        bob.drain();
    }
    void TearDown() override {
        if (server) server->stop();
    }
};

TEST_F(CombatScenario, AKillSeenFromBothSidesPaysAndLoots) {
    EXPECT_TRUE(answers(ann, "kill", "Hit who?\n\r"));
    ASSERT_TRUE(ann.send_line("kill dummy"));
    EXPECT_TRUE(ann.expect("a training dummy", 3000)) << ann.unread();
    // The end of the fight, in order, for the killer: the death, the reward, the
    // cry and the corpse emptied.
    EXPECT_TRUE(ann.expect("A training dummy is dead!  R.I.P.\n\r", 20000)) << ann.unread();
    EXPECT_TRUE(ann.expect("You gain ")); // the blows paid silently; the kill says so
    EXPECT_TRUE(ann.expect(" credits for your achievement!\n\r"));
    EXPECT_TRUE(ann.expect("Your blood freezes as you hear a training dummy's death cry.\n\r"));
    EXPECT_TRUE(
        ann.expect("You get a padded practice stick from the corpse of a training dummy.\n\r"))
        << ann.unread();
    // And for the one who watched.
    EXPECT_TRUE(bob.expect("Ann ")) << bob.unread();
    EXPECT_TRUE(bob.expect("A training dummy is dead!  R.I.P.\n\r", 5000)) << bob.unread();
    EXPECT_TRUE(bob.expect("Your blood freezes as you hear a training dummy's death cry.\n\r"));
    EXPECT_TRUE(
        bob.expect("Ann gets a padded practice stick from the corpse of a training dummy.\n\r"));
    EXPECT_TRUE(answers(bob, "look", "The corpse of a training dummy is lying here."));
    // Nothing left to hit.
    EXPECT_TRUE(answers(ann, "kill dummy", "They aren't here.\n\r"));
}

TEST_F(CombatScenario, KickBashAndAFlightThatCosts) {
    EXPECT_TRUE(answers(ann, "bash rat", "You need to wield a weapon, to make it a success.\n\r"));
    ASSERT_TRUE(answers(ann, "south", "The Armoury"));
    ASSERT_TRUE(answers(ann, "get mallet", "You get a wooden mallet."));
    ASSERT_TRUE(answers(ann, "wield mallet", "mallet"));
    ASSERT_TRUE(answers(ann, "north", "The Training Yard"));
    ASSERT_TRUE(answers(ann, "east", "The Sparring Ring"));
    ASSERT_TRUE(answers(bob, "east", "The Sparring Ring"));
    bob.drain();
    // Ann never trained bash, so it fails: no damage, but the fight starts.
    EXPECT_TRUE(answers(ann, "bash master",
                        "You charge at the sparring master, but she steps aside and you fall flat "
                        "on your face.\n\r"));
    EXPECT_TRUE(bob.expect("Ann charges at the sparring master, misses, and falls flat on his "
                           "face.\n\r"))
        << bob.unread();
    ASSERT_TRUE(ann.send_line("kick master"));
    EXPECT_TRUE(ann.expect("kick", 3000)) << ann.unread();
    EXPECT_TRUE(bob.expect("Ann kicks", 3000)) << bob.unread();
    EXPECT_TRUE(answers(ann, "kick", "kick")); // the opponent, without a name
    // A flight from the fight, tried until the one exit is drawn. The sparring
    // master is of a lower level, so the whole thirty-second is lost.
    const std::string lost =
        sformat("You LOSE %d credits because of your blunder!\n\r", -(titles[10].exp / 32));
    bool fled = false;
    for (int i = 0; i < 40 && !fled; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250)); // the wait runs down
        ASSERT_TRUE(ann.send_line("flee"));
        fled = ann.expect(lost, 400);
        ASSERT_EQ(ann.unread().find("Huh?!?"), std::string::npos);
    }
    ASSERT_TRUE(fled) << ann.unread();
    EXPECT_TRUE(ann.expect("You flee head over heels.\n\r"));
    EXPECT_TRUE(bob.expect("Ann panics, and attempts to flee.\n\r")) << bob.unread();
    EXPECT_TRUE(answers(bob, "look", "The sparring master"));
}

TEST_F(CombatScenario, ANewcomerDiesIsLoggedAndRevived) {
    ASSERT_TRUE(answers(bob, "east", "The Sparring Ring"));
    ASSERT_TRUE(answers(ann, "east", "The Sparring Ring"));
    ann.drain();
    ASSERT_TRUE(bob.send_line("hit veteran"));
    EXPECT_TRUE(bob.expect("You are dead!  Sorry...\n\r", 20000)) << bob.unread();
    EXPECT_TRUE(bob.expect("You have died.  All is dark.  But suddenly...")) << bob.unread();
    EXPECT_TRUE(ann.expect("Bob is dead!  R.I.P.\n\r", 5000)) << ann.unread();
    EXPECT_TRUE(ann.expect("Your blood freezes as you hear Bob's death cry.\n\r"));
    // The veteran's blow, or the bleeding of a body it left incapacitated.
    EXPECT_TRUE(server->wait_log(" at [ 1401] The Sparring Ring")) << server->log();
    const std::string log = server->log();
    EXPECT_TRUE(log.find("Bob killed by a scarred veteran at [ 1401] The Sparring Ring") !=
                    std::string::npos ||
                log.find("Bob killed by Bob at [ 1401] The Sparring Ring") != std::string::npos)
        << log;
    EXPECT_TRUE(answers(ann, "look", "The corpse of Bob is lying here."));
    // Alive again, elsewhere, and able to act.
    EXPECT_TRUE(answers(bob, "look", "The Town Square"));
}

TEST_F(CombatScenario, PlayersCannotAttackEachOtherHere) {
    EXPECT_TRUE(answers(bob, "kill ann",
                        "You cannot perform acts of violence here!\n\rTo avoid accidental "
                        "flagging, you have to use the MURDER command to\n\rhit another player."));
    EXPECT_TRUE(answers(bob, "murder ann", "You cannot perform acts of violence here!\n\r"));
    EXPECT_TRUE(answers(bob, "backstab ann", "You need to wield a weapon to make it a success."));
    EXPECT_TRUE(answers(bob, "assist ann", "You cannot assist someone who's not fighting!\n\r"));
    EXPECT_TRUE(answers(bob, "rescue ann", "But nobody is fighting him!"));
    EXPECT_TRUE(answers(ann, "order bob dance", "Bob has an indifferent look."));
    EXPECT_TRUE(bob.expect("Ann orders you to 'dance'"));
    EXPECT_TRUE(answers(ann, "kill " + std::string(300, 'x'), "They aren't here."));
    EXPECT_TRUE(answers(ann, "divebomb bob", "You have no clue how to do that.\n\r"));
}

} // namespace
