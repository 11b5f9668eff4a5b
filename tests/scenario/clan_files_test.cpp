// A clan and its locker on the real server, with kills between the steps: every clan
// change is on the members' files at once, and a locker whose file cannot be written
// refuses the move, so nothing is lost or doubled over a restart.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"
#include "world/constants.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

// Also waits for the prompt, so the first command is sent once the character is ready for it.
bool log_in(Client &c, int port, const std::string &name) {
    return log_in_and_enter(c, port, name) && c.expect("> ");
}

// What a player file says about clan and purse; exp is the field that holds the credits. The -1
// defaults cannot be mistaken for a clan number above 0 or for a purse emptied to 0.
struct OnFile {
    int clannum = -1;
    int32_t exp = -1;
    bool leader = false;
};

// Does not report a failed read: the defaults come back and the caller's checks fail on them. The
// test calls it while the server is down, so it sees exactly what the kill left on disk.
OnFile on_file(const std::string &lib, const std::string &name) {
    OnFile f;
    with_player_file(lib, name, [&](char_data *ch) {
        f = {ch->specials2.clannum, ch->points.exp, IS_SET(ch->specials2.act, PLR_CLANLEADER)};
        return true;
    });
    return f;
}

// Four server runs share one data directory, and each run checks what the one before left there:
// first the clan is formed, then the sword is deposited, then withdrawn, and last found in the
// inventory. The first three end in SIGKILL, which gives the server no chance to save on the way
// out, so only what was written at each step can survive.
TEST(ClanFilesScenario, ClanChangesAndLockerMovesSurviveAKill) {
    DataDir data;
    const std::string lib = data.lib();
    Server server(lib);
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_clan_three(server.port(), lib, [](char_data *ch) {
        ch->abilities.str = ch->tmpabilities.str = 16; // to carry what it is given
        ch->abilities.dex = ch->tmpabilities.dex = 16;
    }));
    {
        Client imm, lead, join;
        ASSERT_TRUE(log_in(imm, server.port(), "Warden"));
        ASSERT_TRUE(log_in(lead, server.port(), "Leader"));
        ASSERT_TRUE(log_in(join, server.port(), "Joiner"));
        // The order matters: the clan must exist before Joiner can ask, and the leader's accept
        // answers that request. The same command asks when the applicant gives it and admits when
        // the leader does.
        EXPECT_TRUE(answers(imm, "addclan Leader Wolves", "Leader is now leader of clan wolves\n"));
        EXPECT_TRUE(answers(join, "accept Leader", "You ask to join the wolves clan.\n\r"));
        EXPECT_TRUE(
            answers(lead, "accept Joiner", "You have initiated Joiner into your clan.\n\r"));
        EXPECT_TRUE(join.expect("You have now joined the wolves clan.\n\r"));
        // Killed before any periodic save: the files already hold the clan and the fees.
        server.stop(SIGKILL);
    }
    const OnFile lead_file = on_file(lib, "Leader"), join_file = on_file(lib, "Joiner");
    EXPECT_GT(lead_file.clannum, 0);
    EXPECT_EQ(lead_file.exp, 0);
    EXPECT_TRUE(lead_file.leader);
    EXPECT_EQ(join_file.clannum, lead_file.clannum);
    EXPECT_EQ(join_file.exp, 0);
    // The file is named after the clan's number, so clan 1 would have plrobjs/clanlock/1.locker.
    // The number is taken from the leader's file, not assumed.
    const std::string locker =
        lib + "/plrobjs/clanlock/" + std::to_string(lead_file.clannum) + ".locker";

    ASSERT_TRUE(server.start()) << server.log();
    {
        Client imm, join;
        ASSERT_TRUE(log_in(imm, server.port(), "Warden"));
        ASSERT_TRUE(log_in(join, server.port(), "Joiner"));
        EXPECT_TRUE(answers(join, "roster wolves", "Joiner"));
        // Levels 5 to 30 enter at the town square.
        EXPECT_TRUE(answers(join, "up", "The Town Hall"));
        EXPECT_TRUE(answers(join, "east", "The Clan Hall"));
        EXPECT_TRUE(answers(imm, "goto joiner", "The Clan Hall"));
        EXPECT_TRUE(answers(imm, "load obj 1003", "You create a short sword."));
        EXPECT_TRUE(answers(imm, "load obj 1002", "You create a battered lantern."));
        EXPECT_TRUE(answers(imm, "give sword joiner", "You give a short sword to Joiner."));
        EXPECT_TRUE(answers(imm, "give lantern joiner", "You give a battered lantern to Joiner."));
        EXPECT_TRUE(join.expect("Warden gives you a battered lantern."));

        // A folder where the locker file goes: the deposit is refused and the sword stays.
        fs::create_directories(locker);
        EXPECT_TRUE(answers(join, "deposit sword",
                            "The clan locker cannot be saved right now; you keep a short sword."));
        EXPECT_TRUE(answers(join, "inventory", "a short sword"));
        fs::remove(locker);
        EXPECT_TRUE(answers(join, "deposit sword", "You put a short sword in the clan locker."));
        // Checked while the server still runs: the deposit itself writes the file, not a later
        // save.
        EXPECT_TRUE(fs::is_regular_file(locker));
        // The same for a withdrawal: the sword stays in the locker.
        fs::rename(locker, locker + ".kept");
        fs::create_directories(locker);
        EXPECT_TRUE(
            answers(join, "withdraw sword",
                    "The clan locker cannot be saved right now; a short sword stays in it."));
        fs::remove(locker);
        // Must be back before the kill, as the next run loads the locker from this file.
        fs::rename(locker + ".kept", locker);
        EXPECT_TRUE(answers(join, "browse", "a short sword"));
        server.stop(SIGKILL);
    }
    ASSERT_TRUE(server.start()) << server.log();
    {
        Client join;
        ASSERT_TRUE(log_in(join, server.port(), "Joiner"));
        // The lantern shows that the inventory was really listed. Only then does the missing sword
        // mean that the deposit also took it off Joiner's file, so it is not doubled.
        EXPECT_TRUE(answers(join, "inventory", "a battered lantern"));
        ASSERT_TRUE(join.sync()) << join.unread();
        EXPECT_EQ(join.unread().find("short sword"), std::string::npos) << join.unread();
        EXPECT_TRUE(answers(join, "up", "The Town Hall"));
        EXPECT_TRUE(answers(join, "east", "The Clan Hall"));
        EXPECT_TRUE(answers(join, "browse", "a short sword"));
        EXPECT_TRUE(answers(join, "withdraw sword", "You get a short sword from the clan locker."));
        server.stop(SIGKILL);
    }
    // The sword was the only thing inside, and a locker that becomes empty has its file removed.
    EXPECT_FALSE(fs::exists(locker));
    ASSERT_TRUE(server.start()) << server.log();
    {
        Client join;
        ASSERT_TRUE(log_in(join, server.port(), "Joiner"));
        // The withdrawal reached Joiner's own file before the kill, so the sword is neither lost
        // with the locker nor left in both places.
        EXPECT_TRUE(answers(join, "inventory", "a short sword"));
        server.stop();
    }
    // Runs after the last stop and walks the whole tree, so it covers what all four runs left
    // behind.
    for (const auto &e : fs::recursive_directory_iterator(lib))
        EXPECT_EQ(e.path().string().find(".bad"), std::string::npos) << e.path();
}

} // namespace
