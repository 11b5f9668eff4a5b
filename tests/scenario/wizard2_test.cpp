// An immortal runs the game from inside it on the real server: goes to a room,
// transfers a player, loads and purges, snoops, switches into a mobile and back,
// talks on the wizline, locks the game and lifts the login bar, and stops the
// server with the shutdown command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/utils.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

// Stops once the password is sent and waits for no answer, so the caller can check what the server
// does next, such as refusing the login. The chain ends at the first prompt that fails to come.
bool log_in(Client &c, int port, const std::string &name) {
    return c.connect(port) && c.expect("By what name do you wish to be known? ") &&
           c.send_line(name) && c.expect("Password: ") && c.send_line("secret1");
}

// Each test gets its own data directory and server. Members are destroyed in reverse order, so the
// clients go first, then the server, and the directory it runs in last.
class ImmortalAtWork : public ::testing::Test {
  protected:
    DataDir data;
    std::unique_ptr<Server> server;
    Client imm, bob;

    void SetUp() override {
        server = std::make_unique<Server>(data.lib());
        ASSERT_TRUE(server->start()) << server->log();
        ASSERT_TRUE(make_and_leave(server->port(), "Warden"));
        ASSERT_TRUE(make_and_leave(server->port(), "Cara"));
        // The level is written into the saved file while Warden is out of the game, so the later
        // login reads it. The step succeeds only if SaveCharV4 returns 1.
        ASSERT_TRUE(with_player_file(data.lib(), "Warden", [&](char_data *ch) {
            ch->player.level = 36;
            ch->points.max_hit = ch->points.hit = 100; // no start yet: see the crash check
            return SaveCharV4(ch, 1, 0, -1) == 1;
        }));
        ASSERT_TRUE(create_and_enter(bob, server->port(), "Bob"));
        ASSERT_TRUE(bob.expect("The Newbie Hall"));
        ASSERT_TRUE(log_in_and_enter(imm, server->port(), "Warden")) << imm.unread();
        ASSERT_TRUE(imm.expect("May your stay here be...virtual.\n\r")) << imm.unread();
        imm.drain();
        bob.drain();
    }
};

TEST_F(ImmortalAtWork, MovesLoadsPurgesSnoopsAndSwitches) {
    // Warden moves away from the Newbie Hall first, so Bob's view of the alley can only come from
    // the transfer.
    EXPECT_TRUE(answers(imm, "goto 1002", "A Quiet Alley"));
    EXPECT_TRUE(answers(imm, "transfer bob", "Bob arrives from a puff of smoke."));
    EXPECT_TRUE(bob.expect("Warden has transferred you!")) << bob.unread();
    EXPECT_TRUE(bob.expect("A Quiet Alley")) << bob.unread();
    EXPECT_TRUE(answers(imm, "at 1000 look", "The Town Square"));
    EXPECT_TRUE(answers(imm, "look", "A Quiet Alley")) << "at brings the immortal back";

    EXPECT_TRUE(answers(imm, "load obj 1003", "You create a short sword.\n\r"));
    // Bob sees the sword appear because the transfer has already put him in the same room; this
    // check depends on that order.
    EXPECT_TRUE(bob.expect("Warden has created a short sword!")) << bob.unread();
    EXPECT_TRUE(answers(imm, "purge key", "You destroy a small brass key.\n\rOk.\n\r"));
    EXPECT_TRUE(answers(imm, "load obj 99999", "There is no object with that number.\n\r"));
    EXPECT_TRUE(answers(imm, "load p 1", "Don't do that yet. :P\n\r"));
    // Odd input from the immortal's side.
    EXPECT_TRUE(answers(imm, "goto ../../etc", "No such creature or object around.\n\r"));
    // The number is too large for 32 bits: cut down, 99999999999 would become 1215752191. The same
    // value is tried as a room, an object and a level, and each command must answer with its
    // ordinary refusal.
    EXPECT_TRUE(answers(imm, "goto 99999999999", "No room exists with that number.\n\r"));
    EXPECT_TRUE(answers(imm, "load obj 99999999999", "There is no object with that number.\n\r"));
    EXPECT_TRUE(answers(imm, "wiz #99999999999 x", "You can't wizline above your own level.\n\r"));
    EXPECT_TRUE(answers(imm, "fry -5", "No such connection.\n\r"));
    // The text must come back character for character, with neither the percent directives nor the
    // $n expanded.
    EXPECT_TRUE(answers(imm, "echo %s%n$n", "%s%n$n\n\r"));
    // The log line must be in place before viewlog runs. Its own percent signs check that file
    // contents are also shown as plain text. The answer starts with "working..." and the contents
    // follow later, hence the longer waits.
    std::ofstream(data.root() + "/log/badpws") << "bad password %s%n for Bob\n";
    EXPECT_TRUE(answers(imm, "viewlog all %s%n", "working...\n\r"));
    EXPECT_TRUE(imm.expect("bad password %s%n for Bob\n", 8000)) << imm.unread();
    EXPECT_TRUE(imm.expect("Problem opening next viewlog file.\n\r", 8000)) << imm.unread();

    // Snooping: Bob's lines reach the immortal, a password at a second login does not.
    EXPECT_TRUE(answers(imm, "snoop bob", "Ok. \n\r"));
    ASSERT_TRUE(bob.send_line("say hello there"));
    EXPECT_TRUE(imm.expect("% say hello there\n\r")) << imm.unread();
    Client again;
    // This second login as Bob happens while his first connection is still in the game and under
    // snoop.
    ASSERT_TRUE(log_in(again, server->port(), "Bob"));
    again.drain(500);
    // A check that something is absent means little if output is still on its way, so the drain
    // and the sync come before the search for the password.
    ASSERT_TRUE(imm.sync()) << imm.unread();
    EXPECT_EQ(imm.received().find("secret1"), std::string::npos);
    again.close();
    bob.close();
    imm.drain(300);

    // The guard stands in the Town Square while Warden's own body is in the alley, so the room
    // shown by look tells which body is in use.
    EXPECT_TRUE(answers(imm, "switch cityguard", "Ok.\n\r"));
    EXPECT_TRUE(answers(imm, "look", "The Town Square")) << "the guard's eyes";
    EXPECT_TRUE(answers(imm, "return", "You return to your original body.\n\r"));
    // A second return has no borrowed body left to leave, so it gets the refusal.
    EXPECT_TRUE(answers(imm, "return", "Yeah, right...\n\r"));
    EXPECT_TRUE(answers(imm, "wiz hello gods", "Warden: hello gods\n\r"));
    EXPECT_TRUE(answers(imm, "wiz @", "Gods online:\n\r  Warden\n\r"));
}

TEST_F(ImmortalAtWork, LocksTheGameAndShutsItDown) {
    // The value 37 is one above Warden's level of 36 and is refused; the lock is then set with 1.
    EXPECT_TRUE(answers(imm, "wizlock 37", "Invalid wizlock value.\n\r"));
    EXPECT_TRUE(answers(imm, "wizlock 1", "The game is now closed to new players.\n\r"));
    {
        Client fresh;
        ASSERT_TRUE(fresh.connect(server->port()));
        ASSERT_TRUE(fresh.expect("By what name do you wish to be known? "));
        ASSERT_TRUE(fresh.send_line("Newcomer"));
        ASSERT_TRUE(fresh.expect("Did I get that right, ")) << fresh.unread();
        // The lock does not show at connection or at the name prompt. The refusal comes only after
        // the new name is confirmed.
        ASSERT_TRUE(fresh.send_line("y"));
        EXPECT_TRUE(fresh.expect("Sorry, new players can't be created at the moment.\n\r"))
            << fresh.unread();
    }
    EXPECT_TRUE(answers(imm, "wizlock 0", "The game is now completely open.\n\r"));
    // The same command switches the login bar on here and off further down, with the same answer
    // both times, so only Cara's logins show which state it is in. The wizlock is already back at
    // 0, so her refusal comes from this bar.
    EXPECT_TRUE(answers(imm, "undeny", "Toggled deny_login.\r\n"));
    {
        Client cara;
        ASSERT_TRUE(log_in(cara, server->port(), "Cara"));
        EXPECT_TRUE(cara.expect("VrellMUD is wizlocked temporarily")) << cara.unread();
    }
    EXPECT_TRUE(answers(imm, "undeny", "Toggled deny_login.\r\n"));
    {
        Client cara;
        ASSERT_TRUE(log_in_and_enter(cara, server->port(), "Cara")) << cara.unread();
    }
    // Neither the shortened command nor the unknown option may stop the server, as the real
    // shutdown below still needs it running.
    EXPECT_TRUE(answers(imm, "shutdow", "If you want to shut something down, say so!\n\r"));
    EXPECT_TRUE(answers(imm, "shutdown sideways", "Unknown shutdown option.\n\r"));
    ASSERT_TRUE(imm.send_line("shutdown"));
    EXPECT_TRUE(bob.expect("(GC) Shutdown by Warden.")) << bob.unread();
    // Waiting for the exit first means the log and the marker files are looked at after the server
    // has finished. A plain shutdown ends with status 0 and leaves none of the three markers.
    EXPECT_EQ(server->wait_exit(10000), 0) << server->log();
    EXPECT_TRUE(server->log().find("(GC) Shutdown by Warden.") != std::string::npos);
    for (const char *marker : {".fastboot", ".killscript", "pause"})
        EXPECT_FALSE(fs::exists(data.root() + "/" + marker)) << marker;
}

// Unlike the plain shutdown, a reboot must end with a nonzero status and leave .fastboot behind,
// but not .killscript.
TEST_F(ImmortalAtWork, RebootLeavesItsMarkerAndEndsAbnormally) {
    ASSERT_TRUE(imm.send_line("shutdown REBOOT"));
    EXPECT_TRUE(bob.expect("Rebooting.. come back in a minute or two.\n\r")) << bob.unread();
    EXPECT_NE(server->wait_exit(15000), 0) << "the start script restarts an abnormal end";
    EXPECT_TRUE(server->log().find("Rebooting.") != std::string::npos) << server->log();
    EXPECT_TRUE(fs::exists(data.root() + "/.fastboot"));
    EXPECT_FALSE(fs::exists(data.root() + "/.killscript"));
}

} // namespace
