// The server process over loopback: options, greeting, limits and signals.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

using namespace vrell_test;

namespace {

// Starts the server program in three ways and judges it by exit status, output, log and replies.
// Starts that must fail are run to their end with run_program; tests that only need a connection
// share one Server; tests that change timing, fill the places or stop the process start their own,
// so they cannot disturb the others.
std::string program() {
    return bin_dir() + "/vrellmud";
}

TEST(CoreOptions, BadPortsAndMissingDirectoryEndAbnormally) {
    RunResult low = run_program({program(), "1024"});
    EXPECT_NE(low.status, 0);
    // This refusal goes to standard output and is the whole of it, while the cases below look for
    // their messages on standard error.
    EXPECT_EQ(low.out, "Illegal port #\n");

    RunResult word = run_program({program(), "-q", "abc"});
    EXPECT_NE(word.status, 0);
    EXPECT_NE(
        word.err.find("Usage: " + program() + " [-m] [-q] [-r] [-s] [-d pathname] [ port # ]\n"),
        std::string::npos);
    // Options are handled before the port word is judged, so the -q notice appears even though
    // "abc" then ends the start.
    EXPECT_NE(word.err.find(":: Quick boot mode -- rent check supressed.\n"), std::string::npos);

    RunResult dir = run_program({program(), "-d"});
    EXPECT_NE(dir.status, 0);
    EXPECT_NE(dir.err.find(":: Directory arg expected after option -d.\n"), std::string::npos);

    // The directory written straight after the letter is used.
    RunResult joined = run_program({program(), "-d/nonexistent/vrell", "4000"});
    EXPECT_NE(joined.status, 0);
    // The port is already announced when the change of directory fails, so both messages are
    // present in one run.
    EXPECT_NE(joined.err.find("Running game on port 4000."), std::string::npos);
    EXPECT_NE(joined.err.find("Fatal error changing to data directory"), std::string::npos);
}

// One booted server for the tests below that only need a connection.
class CoreServer : public testing::Test {
  protected:
    // Runs once for the whole suite. The result of start() is kept rather than asserted here, so
    // that SetUp can fail each test with the server's log. The DataDir comes first because the
    // Server is built on its path.
    static void SetUpTestSuite() {
        data_ = new DataDir();
        server_ = new Server(data_->lib(), "vrellmud", {"-z", "-x"});
        started_ = server_->start();
    }
    static void TearDownTestSuite() {
        // The reverse of the setup order: the server goes before the directory it runs on.
        delete server_;
        delete data_;
        server_ = nullptr;
        data_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(started_) << "the server did not start: " << server_->log();
    }
    // Static because googletest builds a new fixture object for each test; ordinary members would
    // not carry the server from one to the next.
    static DataDir *data_;
    static Server *server_;
    static bool started_;
};
DataDir *CoreServer::data_ = nullptr;
Server *CoreServer::server_ = nullptr;
bool CoreServer::started_ = false;

TEST_F(CoreServer, UnknownOptionIsLoggedAndStartGoesOn) {
    // SetUp has already required a successful start, so finding this line shows the unknown letter
    // was reported without ending the program.
    EXPECT_NE(server_->log().find("SYSERR: Unknown option -z in argument string."),
              std::string::npos);
    EXPECT_NE(server_->log().find("Denying all non-imm login attempts."), std::string::npos);
}

TEST_F(CoreServer, GreetingBannerAndNamePrompt) {
    Client c;
    ASSERT_TRUE(c.connect(server_->port()));
    ASSERT_TRUE(c.expect("By what name do you wish to be known? "));
    // received() still holds text that expect() has passed, so the banner sent ahead of the prompt
    // can be searched here.
    const std::string &got = c.received();
    bool banner = got.find("V e r s i o n   2 . 4") != std::string::npos ||
                  got.find("VrellMUD 2.4 -- written, built and kept running") != std::string::npos;
    EXPECT_TRUE(banner) << got;
}

TEST_F(CoreServer, LongLineIsTruncated) {
    Client c;
    ASSERT_TRUE(c.connect(server_->port()));
    ASSERT_TRUE(c.expect("By what name do you wish to be known? "));
    std::string line(300, 'k');
    ASSERT_TRUE(c.send_line(line));
    // Of the 300 characters sent, the first 253 are echoed back and the other 47 are dropped.
    EXPECT_TRUE(c.expect("Line too long.  Truncated to:\n\r" + std::string(253, 'k') + "\n\r"));
}

TEST_F(CoreServer, SigtermIsOnlyLogged) {
    kill(server_->pid(), SIGTERM);
    // The signal is handled some time after kill() returns, so the log is waited for before the
    // process is checked.
    EXPECT_TRUE(server_->wait_log("Signal 15 [SIGTERM] received.  Ignoring."));
    EXPECT_TRUE(server_->running());
    Client c;
    ASSERT_TRUE(c.connect(server_->port()));
    EXPECT_TRUE(c.expect("By what name do you wish to be known? "));
}

TEST(CorePlaying, PromptAfterEachLineAndBangRepeatsTheLastOne) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client c;
    ASSERT_TRUE(create_and_enter(c, server.port(), "Prompter")) << "login failed: " << c.received();
    ASSERT_TRUE(c.expect("\n\r> ", 10000)) << c.received();
    ASSERT_TRUE(c.send_line("xyzzy"));
    ASSERT_TRUE(c.expect("Huh?!?", 5000)) << c.unread();
    ASSERT_TRUE(c.expect("> ", 5000));
    ASSERT_TRUE(c.send_line("!"));
    // The earlier "Huh?!?" has been read past, so this match needs a fresh answer to "!".
    EXPECT_TRUE(c.expect("Huh?!?", 5000)) << c.unread();
    // Telnet negotiation bytes never reach a command.
    ASSERT_TRUE(c.send_raw("\xff\xfd\x01xyzzy\r\n"));
    EXPECT_TRUE(c.expect("Huh?!?", 5000)) << c.unread();
}

TEST(CoreLimits, TheConnectionAfter256IsToldTheGameIsFull) {
    DataDir data;
    // Every caller here is one address outside the game: it may hold every place.
    std::ofstream(data.lib() + "/misc/rights") << "host_logins 256\n";
    // One connection is accepted per pass: with passes of 20 ms instead of a quarter second
    // the 256 take seconds, not a minute, and the silent ones stay well within the idle limit.
    setenv("VRELL_TEST_PULSE_USEC", "20000", 1);
    Server server(data.lib());
    bool started = server.start();
    // Cleared before the assertion, which would leave the test at once and pass the setting on to
    // servers started later.
    unsetenv("VRELL_TEST_PULSE_USEC");
    ASSERT_TRUE(started) << "the server did not start: " << server.log();
    EXPECT_TRUE(server.wait_log("Test setting: one pass lasts 20000 microseconds."));
    std::vector<std::unique_ptr<Client>> clients;
    // Batches stay within the listen backlog of 15.
    while (clients.size() < 256) {
        // With batches of 14, 18 rounds make 252 connections and the last round adds 4.
        size_t first = clients.size(), batch = std::min<size_t>(14, 256 - first);
        for (size_t i = 0; i < batch; i++) {
            clients.push_back(std::make_unique<Client>());
            ASSERT_TRUE(clients.back()->connect(server.port()));
        }
        // A prompt shows that the connection was accepted, so waiting for all of them empties the
        // backlog before the next batch.
        for (size_t i = first; i < clients.size(); i++)
            ASSERT_TRUE(clients[i]->expect("By what name do you wish to be known? ", 20000)) << i;
    }
    Client extra;
    ASSERT_TRUE(extra.connect(server.port()));
    EXPECT_TRUE(
        extra.expect("Sorry, VrellMUD is full right now... try again later!  :-)\n\r", 20000));
    EXPECT_TRUE(extra.wait_closed());
    // The refusal is everything the extra caller gets: no greeting or name prompt comes before it.
    EXPECT_EQ(extra.received(), "Sorry, VrellMUD is full right now... try again later!  :-)\n\r");

    // A freed place is given to the next one.
    clients.back()->close();
    clients.pop_back();
    // The server must have noticed the closed connection first; a caller arriving sooner could
    // still find every place taken.
    EXPECT_TRUE(server.wait_log("Losing descriptor without char.", 20000));
    Client next;
    ASSERT_TRUE(next.connect(server.port()));
    EXPECT_TRUE(next.expect("By what name do you wish to be known? ", 20000));
}

// stop() sends SIGHUP here and returns the exit status, which has to be 0 for an orderly end. The
// log text names three signals in one fixed line, though SIGTERM by itself is only logged, as the
// shared server's test shows.
TEST(CoreSignals, HangupEndsAtOnceWithStatusZero) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    EXPECT_EQ(server.stop(SIGHUP), 0);
    EXPECT_NE(server.log().find("Received SIGHUP, SIGINT, or SIGTERM.  Shutting down..."),
              std::string::npos);
}

} // namespace
