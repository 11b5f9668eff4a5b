// An immortal at work on the real server: statistics of a player, a mobile, an
// object and a room; a level set and found in the saved file; a mobile renamed;
// a player renamed with every file of it moved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// Sends a line and requires `text` in the answer; an unknown command fails the test.

class WizardScenario : public ::testing::Test {
  protected:
    DataDir data;
    std::unique_ptr<Server> server;
    Client imm, bob;

    void SetUp() override {
        server = std::make_unique<Server>(data.lib());
        ASSERT_TRUE(server->start()) << server->log();
        ASSERT_TRUE(make_and_leave(server->port(), "Warden"));
        int32_t idnum = 0;
        ASSERT_TRUE(with_player_file(data.lib(), "Warden", [&](char_data *ch) {
            ch->player.level = 36;
            ch->points.max_hit = ch->points.hit = 100; // no start yet: see the crash check
            idnum = ch->specials2.idnum;
            return SaveCharV4(ch, 1, 0, -1) == 1;
        }));
        // The operator gives the rename right to the immortal.
        std::ofstream(data.lib() + "/misc/rights") << "idnum_lock " << idnum << "\n";
        ASSERT_TRUE(create_and_enter(bob, server->port(), "Bob"));
        ASSERT_TRUE(bob.expect("The Newbie Hall"));
        ASSERT_TRUE(log_in_and_enter(imm, server->port(), "Warden")) << imm.unread();
        ASSERT_TRUE(imm.expect("May your stay here be...virtual.\n\r")) << imm.unread();
        imm.drain();
    }
};

TEST_F(WizardScenario, StatsAPlayerAMobileAnObjectAndARoom) {
    EXPECT_TRUE(answers(imm, "stat", "Stats on who or what?\n\r"));
    EXPECT_TRUE(answers(imm, "stat p bob", "MALE PC  - Name: Bob [IDNum: "));
    EXPECT_TRUE(answers(imm, "stat mob cityguard", "MOB - Name: cityguard guard [IDNum: -1   ]"));
    EXPECT_TRUE(answers(imm, "stat o sword", "Object name: [sword short], R-number: ["));
    EXPECT_TRUE(answers(imm, "vstat obj 1003", "V-number: [1003] Item type: WEAPON\n\r"));
    EXPECT_TRUE(answers(imm, "stat room", "Room name: "));
    EXPECT_TRUE(answers(imm, "stat f bob", "That person is online.  Please use stat.\n\r"));
    EXPECT_TRUE(answers(imm, "last ../bob", "There is no such player.\n\r"));
    EXPECT_TRUE(answers(imm, "vnum mob guard", "1000"));
    // Odd input from the immortal's side.
    EXPECT_TRUE(answers(imm, "stat f " + std::string(40, 'b'), "There is no such player.\n\r"));
    EXPECT_TRUE(answers(imm, "set file bob passwd x", "That person is online.\n\r"));
    EXPECT_TRUE(answers(imm, "set bob qpnts 99999999999", "That value does not fit.\n\r"));
    EXPECT_TRUE(answers(imm, "show rent ../../etc/passwd", "There is no such player.\n\r"));
    // The player cannot reach the commands at all.
    ASSERT_TRUE(bob.send_line("set bob level 30"));
    EXPECT_TRUE(bob.expect("Huh?!?"));
}

TEST_F(WizardScenario, SetLevelIsSavedAndReadBack) {
    EXPECT_TRUE(answers(imm, "set bob level 20", "Bob's level set to 20.\n\r"));
    int level = 0;
    ASSERT_TRUE(with_player_file(data.lib(), "Bob", [&](char_data *ch) {
        level = GET_LEVEL(ch);
        return true;
    }));
    EXPECT_EQ(level, 20); // saved by set itself, while Bob is still in the game
    EXPECT_TRUE(answers(imm, "set bob brief Yes", "Value must be on or off.\n\r"));
    EXPECT_TRUE(answers(imm, "set warden level 40", "Earn your promos!\n\r"));

    ASSERT_TRUE(bob.send_line("rent"));
    ASSERT_TRUE(bob.expect(MENU_CHOICE)) << bob.unread();
    ASSERT_TRUE(bob.send_line("0"));
    EXPECT_TRUE(bob.wait_closed());
    ASSERT_TRUE(answers(imm, "stat f bob", "Level [20]"));
    EXPECT_TRUE(answers(imm, "last bob", "[20 Hu] Bob"));
}

TEST_F(WizardScenario, RenamesAMobileAndAPlayer) {
    ASSERT_TRUE(answers(imm, "set warden croom 1000", "Warden's croom set to 1000.\n\r"));
    ASSERT_TRUE(answers(imm, "rename cityguard a sleepy guard", "Make it so!\r\n"));
    EXPECT_TRUE(answers(imm, "look", "A sleepy guard is standing here.\r\n"));
    EXPECT_TRUE(answers(imm, "stat room", "a sleepy guard(MOB)\n\r"));

    const std::string from = data.lib() + "/plrobjs/a-b/bob";
    const std::string to = data.lib() + "/plrobjs/q-r/robert";
    ASSERT_TRUE(fs::exists(from));
    std::ofstream(from + ".mail") << "a letter";
    EXPECT_TRUE(answers(imm, "namechange bob Warden", "That name already exists\n\r"));
    EXPECT_TRUE(answers(imm, "namechange bob ../robert", "That person is not around\n\r"));
    ASSERT_TRUE(answers(imm, "namechange bob Robert", "Name changed.\n\r"));
    EXPECT_TRUE(bob.expect("Your name has been changed.\n\r"));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_FALSE(fs::exists(from + ".mail"));
    EXPECT_TRUE(fs::exists(to));
    EXPECT_TRUE(fs::exists(to + ".mail"));
    EXPECT_TRUE(answers(imm, "stat p robert", "PC  - Name: Robert"));
}

} // namespace
