// Where a deletion leaves the clan, a clan file that cannot be written refuses the
// deletion: the leader deleting itself from the menu and the low member quitting both
// keep their files, and the roster still names them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

const char *const REFUSED = "The clan file cannot be written; nothing was changed.\n\r";

TEST(ClanDeletionScenario, AnUnwritableClanFileRefusesTheDeletion) {
    DataDir data;
    Server server(data.lib(), "vrellmud2");
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_clan_three(server.port(), data.lib()));
    Client imm, lead, join;
    ASSERT_TRUE(log_in_clan_three(server.port(), imm, lead, join));
    ASSERT_TRUE(answers(imm, "addclan Leader Wolves", "Leader is now leader of clan wolves\n"));
    ASSERT_TRUE(answers(join, "accept Leader", "You ask to join the wolves clan.\n\r"));
    ASSERT_TRUE(answers(lead, "accept Joiner", "You have initiated Joiner into your clan.\n\r"));
    const std::string clan_file = data.lib() + "/clan.dat";
    const std::string roster = slurp(clan_file);
    ASSERT_NE(roster.find("Joiner"), std::string::npos) << roster;
    std::filesystem::rename(clan_file, clan_file + ".kept");
    std::filesystem::create_directory(clan_file);

    // The leader at the menu: the clan would go with it, so it stays.
    ASSERT_TRUE(answers(lead, "quit secret1", "   Make your choice: "));
    ASSERT_TRUE(answers(lead, "5", "Enter your password for verification: "));
    ASSERT_TRUE(answers(lead, "secret1", "Please type \"yes\" to confirm: "));
    EXPECT_TRUE(answers(lead, "yes", std::string(REFUSED) + "Character not deleted.\n\r\n\r"));
    EXPECT_TRUE(lead.expect("   Make your choice: "));

    // The low member who quits stays in the game, in the clan.
    EXPECT_TRUE(answers(join, "quit secret1", REFUSED));
    EXPECT_TRUE(answers(join, "roster wolves", "Joiner"));
    EXPECT_EQ(join.unread().find("Goodbye"), std::string::npos) << join.unread();

    // Once the file can be written again the member leaves, the file with it.
    std::filesystem::remove(clan_file);
    std::filesystem::rename(clan_file + ".kept", clan_file);
    EXPECT_EQ(slurp(clan_file), roster);
    ASSERT_TRUE(join.send_line("quit secret1"));
    EXPECT_TRUE(join.expect("You have left the clan.\n\r")) << join.unread();
    EXPECT_TRUE(join.expect("Goodbye, friend.. Come back soon!")) << join.unread();
    EXPECT_TRUE(join.wait_closed());
    EXPECT_EQ(slurp(clan_file).find("Joiner"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(data.lib() + "/plrobjs/k-l/leader"));
    EXPECT_FALSE(std::filesystem::exists(data.lib() + "/plrobjs/i-j/joiner"));
}

} // namespace
