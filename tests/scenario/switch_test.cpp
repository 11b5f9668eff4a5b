// Borrowed bodies on the real server (the sanitizer build catches a freed body
// touched again): snoops through a switched body end when the connection goes back
// to its own, rent and quit in a borrowed body only send the immortal home, a
// borrowed body cannot switch again, and a mobile forced by a lower immortal gets
// nothing from the commands of a higher one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

// Plays switch, snoop, return, rent, quit and force over several connections at once and judges
// them by what each connection is told. The fixture leaves Warden and Bob in the game; tests bring
// in Lesser or Cara with enter, and use drop_link when they need a player's body with nobody
// connected to it. Where a snoop must be over, the watched side speaks, the watcher then gets a
// later reply of its own, and only after that is all its received text searched, so a leaked line
// has had its chance to arrive. BACK_HOME is the reply that marks a real return.
const std::string BACK_HOME = "You return to your original body.\n\r";

// The callback touches nothing and returns true, so the result tells only whether the player file
// could be loaded; it is false for a name without a file.
bool file_loads(const std::string &lib, const std::string &name) {
    return with_player_file(lib, name, [](char_data *) { return true; });
}

// Warden (36) is in the game; Lesser (34) and Cara (35) have files; Bob (level 1, on
// the station) plays.
class Borrowed : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order: the clients first, then the server, and last the
    // data directory it runs on.
    DataDir data;
    std::unique_ptr<Server> server;
    Client warden, bob;

    // The server must run first, because the characters are made through it. A fatal failure here,
    // even one inside enter, keeps the test body from running.
    void SetUp() override {
        server = std::make_unique<Server>(data.lib());
        ASSERT_TRUE(server->start()) << server->log();
        // The first element spells out the pair type and the others take it from there; with bare
        // braces throughout, the list would have no type to deduce.
        for (const auto &[name, level] :
             {std::pair<const char *, int>{"Warden", 36}, {"Lesser", 34}, {"Cara", 35}}) {
            ASSERT_TRUE(make_and_leave(server->port(), name));
            // The file exists only once make_and_leave is done, and it is changed before the
            // character logs in again, so the login picks up the new level. The init-capture
            // copies the structured binding, which a lambda could not capture by name before
            // C++20.
            ASSERT_TRUE(with_player_file(data.lib(), name, [level = level](char_data *ch) {
                ch->player.level = sbyte(level);
                ch->points.max_hit = ch->points.hit = 100;
                return SaveCharV4(ch, 1, 0, -1) == 1;
            }));
        }
        ASSERT_TRUE(create_and_enter(bob, server->port(), "Bob"));
        ASSERT_TRUE(bob.expect("The Newbie Hall"));
        enter(warden, "Warden");
        bob.drain();
    }
    // Returns void because the ASSERT macros leave the function without a value. Waiting for the
    // greeting means the next command is typed in the game and not at the menu.
    void enter(Client &c, const std::string &name) {
        ASSERT_TRUE(log_in_and_enter(c, server->port(), name)) << c.unread();
        ASSERT_TRUE(c.expect("May your stay here be...virtual.\n\r")) << c.unread();
        c.drain();
    }
    // The player stays in the world without a connection.
    void drop_link(Client &c, const std::string &name) {
        c.close();
        // Closing the socket returns before the server has noticed. Without this wait the next
        // command could find the body still connected.
        ASSERT_TRUE(server->wait_log("Closing link to: " + name + ".")) << server->log();
    }
};

TEST_F(Borrowed, ASnoopThroughASwitchedBodyEndsWithTheReturn) {
    EXPECT_TRUE(answers(warden, "goto 1000", "The Town Square"));
    EXPECT_TRUE(answers(warden, "set cityguard level 35", "level set to 35.\n\r")); // may snoop
    EXPECT_TRUE(answers(warden, "switch cityguard", "Ok.\n\r"));
    // It is the cityguard that snoops here, while the copied lines, marked with "% ", reach
    // Warden's connection.
    EXPECT_TRUE(answers(warden, "snoop bob", "Ok. \n\r"));
    ASSERT_TRUE(bob.send_line("say watched"));
    EXPECT_TRUE(warden.expect("% say watched\n\r")) << warden.unread();
    EXPECT_TRUE(answers(warden, "return", BACK_HOME));
    // The body that held the snoop leaves the world; Bob's next line must not reach it.
    EXPECT_TRUE(answers(warden, "purge cityguard", "You disintegrate the cityguard.\n\r"));
    EXPECT_TRUE(answers(bob, "say alone", "You say 'alone'\n\r"));
    EXPECT_TRUE(answers(warden, "look", "The Town Square"));
    // received() still holds text that earlier waits have passed over, so a leak before the reply
    // to look is found too.
    EXPECT_EQ(warden.received().find("% say alone"), std::string::npos);
    EXPECT_TRUE(server->running()) << server->log();
}

// The reverse of the test above: here the switched body is the one being watched, and the watcher
// stays in its own.
TEST_F(Borrowed, AWatcherOfASwitchedImmortalLosesItWhenItReturns) {
    Client lesser;
    enter(lesser, "Lesser");
    EXPECT_TRUE(answers(lesser, "goto 1000", "The Town Square"));
    EXPECT_TRUE(answers(lesser, "switch cityguard", "Ok.\n\r"));
    EXPECT_TRUE(answers(warden, "goto 1000", "The Town Square"));
    EXPECT_TRUE(answers(warden, "snoop cityguard", "Ok. \n\r"));
    ASSERT_TRUE(lesser.send_line("say watched"));
    EXPECT_TRUE(warden.expect("% say watched\n\r")) << warden.unread();
    EXPECT_TRUE(answers(lesser, "return", BACK_HOME));
    EXPECT_TRUE(warden.expect("Your victim is no longer among us.\n\r")) << warden.unread();
    EXPECT_TRUE(answers(lesser, "say unwatched", "You say 'unwatched'\n\r"));
    // The watched body goes; the next snoop must not look at it.
    EXPECT_TRUE(answers(warden, "purge cityguard", "You disintegrate the cityguard.\n\r"));
    EXPECT_TRUE(answers(warden, "snoop bob", "Ok. \n\r"));
    EXPECT_EQ(warden.received().find("% say unwatched"), std::string::npos);
    // The snoop must also deliver: an "Ok." alone would not show that the link to Bob works after
    // the old one was cut.
    ASSERT_TRUE(bob.send_line("say seen"));
    EXPECT_TRUE(warden.expect("% say seen\n\r")) << warden.unread();
    EXPECT_TRUE(server->running()) << server->log();
}

// Three connections meet on one body: Cara sits in it, Warden watches it, and its owner logs in
// again. Each must be told of the change.
TEST_F(Borrowed, APlayerTakingBackItsBodyEndsTheSnoopOnIt) {
    Client cara;
    enter(cara, "Cara");
    drop_link(bob, "Bob");
    EXPECT_TRUE(answers(cara, "switch bob", "Ok.\n\r"));
    EXPECT_TRUE(answers(warden, "snoop bob", "Ok. \n\r"));
    Client again;
    // The steps stop at the password: Bob's body is still in the world, so the login takes it over
    // without passing the menu.
    ASSERT_TRUE(again.connect(server->port()) && again.expect("known? ") &&
                again.send_line("Bob") && again.expect("Password: ") && again.send_line("secret1"));
    EXPECT_TRUE(again.expect("You take over your own body, already in use!\n\r")) << again.unread();
    EXPECT_TRUE(cara.expect("This body has been usurped!\n\r")) << cara.unread();
    EXPECT_TRUE(warden.expect("Your victim is no longer among us.\n\r")) << warden.unread();
    EXPECT_TRUE(answers(cara, "say unwatched", "You say 'unwatched'\n\r"));
    // Without a name the command leaves Warden watching nobody, and its reply is the later answer
    // that the search below relies on.
    EXPECT_TRUE(answers(warden, "snoop", "Ok, you just snoop yourself.\n\r"));
    EXPECT_EQ(warden.received().find("% say unwatched"), std::string::npos);
}

TEST_F(Borrowed, RentAndQuitInABorrowedBodyOnlySendTheImmortalHome) {
    drop_link(bob, "Bob");
    // Both rounds start from Warden's own body, so the second switch also shows that the first
    // line left Bob's body in place.
    for (const char *line : {"rent", "quit secret1"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(answers(warden, "switch bob", "Ok.\n\r"));
        ASSERT_TRUE(warden.send_line(line));
        EXPECT_TRUE(warden.expect("in a borrowed body")) << warden.unread();
        EXPECT_TRUE(warden.expect(BACK_HOME)) << warden.unread();
        // This reply to return means there was no borrowed body to leave, so the command itself
        // had already sent Warden back.
        EXPECT_TRUE(answers(warden, "return", "Yeah, right...\n\r")) << "Warden is in its own body";
    }
    EXPECT_TRUE(file_loads(data.lib(), "Bob")) << "a level 1 quit would have deleted it";
    EXPECT_TRUE(answers(warden, "switch bob", "Ok.\n\r")) << "Bob is still in the world";
    EXPECT_TRUE(answers(warden, "return", BACK_HOME));
    EXPECT_TRUE(answers(warden, "goto 1000", "The Town Square")) << "Warden is still playing";
    EXPECT_TRUE(server->running()) << server->log();
}

// Lesser's body is used because level 34 may itself switch, as an earlier test shows; the refusal
// therefore comes from being switched already and not from a low level.
TEST_F(Borrowed, ABorrowedBodyCannotSwitchAgain) {
    Client lesser;
    enter(lesser, "Lesser");
    drop_link(lesser, "Lesser");
    EXPECT_TRUE(answers(warden, "switch lesser", "Ok.\n\r"));
    EXPECT_TRUE(answers(warden, "switch cityguard", "You are switched already; return first.\n\r"));
    EXPECT_TRUE(answers(warden, "return", BACK_HOME));
    // A second return finds nothing to undo, so the refused switch left no extra step behind.
    EXPECT_TRUE(answers(warden, "return", "Yeah, right...\n\r"));
}

TEST_F(Borrowed, AForcedMobileGetsNothingFromTheHigherCommands) {
    Client lesser;
    enter(lesser, "Lesser");
    // At level 36 the cityguard's own level is no bar, which leaves the level of Lesser, who
    // forces it, as the thing under test.
    EXPECT_TRUE(answers(warden, "set cityguard level 36", "level set to 36.\n\r"));
    // The "Ok." only says that the force went through, not that the command did anything. The
    // checks after the loop look for effects: a locked game, a renamed or lost Bob, a new file.
    for (const char *line : {"wizlock 1", "undeny", "namechange bob robert", "force_idle bob",
                             "qlog Bob", "logbug", "tickadd"})
        EXPECT_TRUE(answers(lesser, std::string("force cityguard ") + line, "Ok.\n\r")) << line;
    EXPECT_TRUE(answers(warden, "wizlock", "The game is currently completely open.\n\r"));
    EXPECT_TRUE(answers(bob, "say still here", "You say 'still here'\n\r"));
    EXPECT_TRUE(file_loads(data.lib(), "Bob"));
    EXPECT_FALSE(file_loads(data.lib(), "Robert"));
    EXPECT_FALSE(fs::exists(data.lib() + "/playercheck"));
    Client cara;
    enter(cara, "Cara"); // no login bar
}

} // namespace
