// Hostile and careless input on the real server: self-changing aliases, passwords and "!",
// silent sockets, a crowd arriving at once, a large paste, and what the boot prints when output
// goes to a file.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

TEST(InputScenario, AnAliasThatChangesItselfDoesNotCrashTheServer) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_and_enter(c, server.port(), "Aliaser")) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall", 10000)) << c.unread();

    struct {
        const char *define, *use, *answer;
    } steps[] = {
        {"alias zd ali zd*look", "zd", "Alias deleted.\n\r"},
        {"alias zz ali zz look*look", "zz", "Alias defined.\n\r"},
    };
    for (auto &s : steps) {
        ASSERT_TRUE(c.send_line(s.define));
        ASSERT_TRUE(c.expect("Alias defined.\n\r")) << s.define << c.unread();
        ASSERT_TRUE(c.send_line(s.use));
        EXPECT_TRUE(c.expect(s.answer)) << s.use << c.unread();
        EXPECT_TRUE(c.expect("The Newbie Hall")) << s.use << c.unread();
    }
    ASSERT_TRUE(c.send_line("alias zf ali zf"));
    ASSERT_TRUE(c.expect("Alias defined.\n\r")) << c.unread();
    ASSERT_TRUE(c.send_line("zf"));
    EXPECT_TRUE(c.expect("Alias deleted.\n\r")) << c.unread();
    // What is left: zz as its own expansion redefined it.
    ASSERT_TRUE(c.send_line("alias"));
    EXPECT_TRUE(c.expect("Currently defined aliases are:\n\rzz        :  look\n\r")) << c.unread();
    EXPECT_TRUE(server.running());
}

TEST(InputScenario, APasswordIsNeverReplayedNorEchoed) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    {
        Client first;
        ASSERT_TRUE(create_and_enter(first, server.port(), "Sekrit", "hunter22"))
            << first.received();
        ASSERT_TRUE(first.expect("The Newbie Hall", 10000)) << first.unread();
    }
    ASSERT_TRUE(server.wait_log("Closing link to: Sekrit.", 10000));

    Client c;
    ASSERT_TRUE(c.connect(server.port()));
    ASSERT_TRUE(c.expect("By what name do you wish to be known? "));
    ASSERT_TRUE(c.send_line("Sekrit"));
    ASSERT_TRUE(c.expect("Password: "));
    // Too long at the password prompt: answered without the text.
    ASSERT_TRUE(c.send_line(std::string(300, 'h')));
    ASSERT_TRUE(c.expect("Line too long.  Truncated.\n\r")) << c.unread();
    ASSERT_TRUE(c.expect("Wrong password.\n\rPassword: ")) << c.unread();
    ASSERT_TRUE(c.send_line("hunter22"));
    ASSERT_TRUE(c.expect("Reconnecting.\n\r")) << c.unread();
    EXPECT_EQ(c.received().find("hhhhhhhhhh"), std::string::npos);
    // The last line kept (for "!" and the crash report) is the name, not the password.
    c.drain();
    // A password typed at the name prompt by mistake, then a hang-up: the name is not logged.
    {
        Client slip;
        ASSERT_TRUE(slip.connect(server.port()));
        ASSERT_TRUE(slip.expect("By what name do you wish to be known? "));
        ASSERT_TRUE(slip.send_line("hunterxx"));
        ASSERT_TRUE(slip.expect("Did I get that right, Hunterxx (Y/N)? ")) << slip.unread();
    }
    ASSERT_TRUE(server.wait_log("Losing player: .  (state: Confirm name)", 10000)) << server.log();
    server.stop(SIGSEGV);
    EXPECT_NE(server.log().find("CHAR Sekrit IN ROOM"), std::string::npos) << server.log();
    EXPECT_NE(server.log().find("Last: Sekrit"), std::string::npos) << server.log();
    EXPECT_EQ(server.log().find("hunter22"), std::string::npos) << server.log();
    EXPECT_EQ(server.log().find("unterxx"), std::string::npos) << server.log();
}

// A quit that did not quit, typed whole or through an alias, is kept for "!" and the crash
// report without its password.
TEST(InputScenario, TheCrashReportKeepsNoQuitPassword) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_and_enter(c, server.port(), "Quitter", "hunter22")) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall", 10000)) << c.unread();
    ASSERT_TRUE(c.send_line("alias bye quit &1"));
    ASSERT_TRUE(c.expect("Alias defined.\n\r")) << c.unread();
    ASSERT_TRUE(c.send_line("quit hunter23"));
    ASSERT_TRUE(c.expect("INVALID PASSWD\n\r")) << c.unread();
    ASSERT_TRUE(c.send_line("!"));
    ASSERT_TRUE(c.expect("You must type your passwd in with the quit command.\n\r")) << c.unread();
    ASSERT_TRUE(c.send_line("bye hunter24"));
    ASSERT_TRUE(c.expect("INVALID PASSWD\n\r")) << c.unread();
    c.drain();
    server.stop(SIGSEGV);
    EXPECT_NE(server.log().find("CHAR Quitter IN ROOM"), std::string::npos) << server.log();
    EXPECT_NE(server.log().find("Last: bye"), std::string::npos) << server.log();
    EXPECT_EQ(server.log().find("hunter2"), std::string::npos) << server.log();
}

// Sockets that never send a line leave after three minutes' worth of passes and free their
// places; a playing connection stays.
TEST(InputScenario, SilentSocketsAreClosed) {
    ShortPasses quick(2000); // three minutes of passes in under two seconds
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client player;
    ASSERT_TRUE(create_and_enter(player, server.port(), "Stayer")) << player.received();
    ASSERT_TRUE(player.expect("The Newbie Hall", 10000)) << player.unread();

    std::vector<std::unique_ptr<Client>> silent;
    for (int i = 0; i < 10; ++i) {
        silent.push_back(std::make_unique<Client>());
        ASSERT_TRUE(silent.back()->connect(server.port()));
        ASSERT_TRUE(silent.back()->expect("By what name do you wish to be known? ", 10000)) << i;
    }
    // One that stops at the password prompt.
    ASSERT_TRUE(silent.front()->send_line("Stayer"));
    ASSERT_TRUE(silent.front()->expect("Password: ", 10000));
    for (auto &c : silent)
        EXPECT_TRUE(c->wait_closed(30000));
    EXPECT_TRUE(
        server.wait_log("Closing idle connection from [127.0.0.1] (state: Get name).", 5000));
    EXPECT_TRUE(
        server.wait_log("Closing idle connection from [127.0.0.1] (state: Get password).", 5000));
    // Still playing, though it typed nothing all the while.
    ASSERT_TRUE(player.send_line("look"));
    EXPECT_TRUE(player.expect("The Newbie Hall", 10000)) << player.unread();
}

// A line now and then (a bad name, a name refused at the confirmation) keeps a connection from
// idling out, but not in a place outside the game beyond the login bound.
TEST(InputScenario, JunkLinesDoNotHoldAPlaceOutsideTheGame) {
    DataDir data;
    std::ofstream(data.lib() + "/misc/rights") << "login_minutes 1\n";
    ShortPasses quick(4000); // the minute in about a second, the idle limit in three
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(server.wait_log("Login bounds: 1 min to enter the game, 64 connections outside "
                                "it an address."))
        << server.log();
    Client bad_names, refused_names;
    for (Client *c : {&bad_names, &refused_names}) {
        ASSERT_TRUE(c->connect(server.port()));
        ASSERT_TRUE(c->expect("By what name do you wish to be known? ", 10000));
    }
    bool closed[2] = {false, false};
    for (int round = 0; round < 200 && !(closed[0] && closed[1]); ++round) {
        if (!closed[0]) {
            ASSERT_TRUE(bad_names.send_line("x1") || bad_names.wait_closed(1000));
            closed[0] = bad_names.wait_closed(50);
        }
        if (!closed[1]) {
            refused_names.send_line(round % 2 ? "n" : "Zzjunk");
            closed[1] = refused_names.wait_closed(50);
        }
    }
    EXPECT_TRUE(closed[0]) << bad_names.received().substr(0, 300);
    EXPECT_TRUE(closed[1]) << refused_names.received().substr(0, 300);
    EXPECT_NE(bad_names.received().find("Invalid name, please try another.\n\r"),
              std::string::npos);
    EXPECT_NE(refused_names.received().find("Ok, what IS it, then? "), std::string::npos);
    EXPECT_TRUE(server.wait_log(
        "Closing connection from [127.0.0.1]: not in the game in time (state: Get name)."))
        << server.log();
    EXPECT_EQ(server.log().find("Closing idle connection"), std::string::npos) << server.log();
}

// One address holds at most host_logins connections outside the game; its players in the
// game do not count, and a freed place is given again.
TEST(InputScenario, OneAddressHoldsFewPlacesOutsideTheGame) {
    DataDir data;
    std::ofstream(data.lib() + "/misc/rights") << "host_logins 3\n";
    ShortPasses quick(20000);
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    const std::string refusal = "Sorry, too many connections from your address are not in the "
                                "game yet... try again later.\n\r";
    std::vector<std::unique_ptr<Client>> waiting;
    auto greeted = [&] {
        waiting.push_back(std::make_unique<Client>());
        return waiting.back()->connect(server.port()) &&
               waiting.back()->expect("By what name do you wish to be known? ", 10000);
    };
    auto refused = [&] {
        Client c;
        return c.connect(server.port()) && c.expect(refusal, 10000) && c.wait_closed(10000);
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(greeted()) << i;
    EXPECT_TRUE(refused());
    EXPECT_TRUE(server.wait_log(
        "Connection refused from [127.0.0.1]: 3 of its connections are not in the game."))
        << server.log();
    // One goes: its place is free again, and a player who enters the game frees it too.
    waiting.front()->close();
    waiting.erase(waiting.begin());
    ASSERT_TRUE(server.wait_log("Losing descriptor without char.", 10000));
    Client player;
    ASSERT_TRUE(create_and_enter(player, server.port(), "Hostplayer")) << player.received();
    ASSERT_TRUE(player.expect("The Newbie Hall", 10000)) << player.unread();
    EXPECT_TRUE(greeted());
    EXPECT_TRUE(refused());
    ASSERT_TRUE(player.send_line("look"));
    EXPECT_TRUE(player.expect("The Newbie Hall", 10000)) << player.unread();
}

// Forty callers at once, at the usual four passes a second: all are greeted within a few
// passes (taking one a pass, the last would wait ten seconds and more).
TEST(InputScenario, ACrowdArrivingAtOnceIsGreetedWithinAFewPasses) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<Client>> crowd;
    for (int i = 0; i < 40; ++i) {
        crowd.push_back(std::make_unique<Client>());
        ASSERT_TRUE(crowd.back()->connect(server.port())) << i;
    }
    for (size_t i = 0; i < crowd.size(); ++i)
        EXPECT_TRUE(crowd[i]->expect("By what name do you wish to be known? ", 10000)) << i;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_LT(took.count(), 5000);
    // The queue is empty again and nothing was logged as an error of accepting.
    Client late;
    ASSERT_TRUE(late.connect(server.port()));
    EXPECT_TRUE(late.expect("By what name do you wish to be known? ", 2000));
    EXPECT_EQ(server.log().find("Accept:"), std::string::npos) << server.log();
}

// 9,000 bytes of short lines at once: every line is used, in order, and the connection stays.
TEST(InputScenario, ALargePasteOfShortLinesIsUsedWhole) {
    ShortPasses quick(5000);
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_and_enter(c, server.port(), "Paster")) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall", 10000)) << c.unread();
    c.drain();

    std::string paste;
    int lines = 0;
    while (paste.size() < 9000)
        paste += "say pasted line " + std::to_string(lines++) + "\r\n";
    ASSERT_TRUE(c.send_raw(paste));
    for (int i = 0; i < lines; ++i)
        ASSERT_TRUE(c.expect("You say 'pasted line " + std::to_string(i) + "'\n\r", 20000))
            << i << " of " << lines << ": " << c.unread();
    EXPECT_EQ(server.log().find("EOF encountered on socket read."), std::string::npos);
}

TEST(InputScenario, BootReportsReachALogFileAtOnce) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    // Standard output goes to the same file as the log; the boot's lines are there already.
    EXPECT_TRUE(server.wait_log("reading ", 3000)) << server.log();
    server.stop();
    EXPECT_NE(server.log().find("reading "), std::string::npos);
}

} // namespace
