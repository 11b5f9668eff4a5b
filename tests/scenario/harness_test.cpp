// The scenario checks themselves: a server that cannot boot, and a command that
// answers "Huh?!?", are failures, never a quiet pass; the servers run short passes
// unless asked, a taken port is given up for another, and a sync point waits for its
// own answer.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

TEST(ScenarioHarness, AServerThatCannotBootFailsTheTest) {
    EXPECT_FATAL_FAILURE(
        {
            DataDir empty("", ""); // no world to boot
            Server server(empty.lib());
            ASSERT_TRUE(server.start(5000)) << "the server did not start: " << server.log();
        },
        "the server did not start");
}

TEST(ScenarioHarness, HuhWhereACommandShouldWorkFailsTheTest) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    static Client c; // the check below may only name statics
    ASSERT_TRUE(create_and_enter(c, server.port(), "Harness")) << "login failed: " << c.received();
    ASSERT_TRUE(c.expect("\n\r> ", 10000)) << c.received();
    EXPECT_FATAL_FAILURE(EXPECT_REPLY(c, "xyzzy", "Nothing happens."), "answered Huh?!?");
    c.close();
}

// A port held by a listener of ours while it lives.
struct TakenPort {
    int fd = -1, port = 0;
    TakenPort() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t len = sizeof sa;
        if (bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0 && listen(fd, 1) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len) == 0)
            port = ntohs(sa.sin_port);
    }
    ~TakenPort() { ::close(fd); }
};

TEST(ScenarioHarness, ServersRunShortPassesUnlessATestAsksForAnother) {
    const struct {
        const char *asked;
        long usec;    // 0: the harness's choice
        int env_usec; // a ShortPasses of the test, 0 for none
        const char *logged;
    } cases[] = {
        {"the default", 0, 0, "Test setting: one pass lasts 20000 microseconds."},
        {"the real pass", REAL_PULSE_USEC, 0, nullptr},
        {"the real pass over the test's setting", REAL_PULSE_USEC, 5000, nullptr},
        {"the test's setting", 0, 5000, "Test setting: one pass lasts 5000 microseconds."},
        {"a length of its own", 40000, 0, "Test setting: one pass lasts 40000 microseconds."},
    };
    DataDir data;
    for (const auto &c : cases) {
        std::optional<ShortPasses> quick;
        if (c.env_usec) quick.emplace(c.env_usec);
        Server server(data.lib());
        if (c.usec) server.set_pulse_usec(c.usec);
        ASSERT_TRUE(server.start()) << c.asked << ": " << server.log();
        const std::string log = server.log();
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.asked << ": " << log;
        else
            EXPECT_EQ(log.find("Test setting: one pass lasts"), std::string::npos)
                << c.asked << ": " << log;
        server.stop();
    }
}

TEST(ScenarioHarness, ATakenPortIsGivenUpForAnother) {
    DataDir data;
    TakenPort taken;
    ASSERT_GT(taken.port, 1024);
    Server server(data.lib());
    server.try_ports_first({taken.port});
    ASSERT_TRUE(server.start()) << server.log();
    EXPECT_NE(server.port(), taken.port);
    Client c;
    ASSERT_TRUE(c.connect(server.port()));
    EXPECT_TRUE(c.expect("By what name do you wish to be known? ")) << c.received();
}

TEST(ScenarioHarness, EveryPortTakenFailsNamingThePortsAndTheOutput) {
    DataDir data;
    TakenPort taken[5];
    std::vector<int> ports;
    for (const TakenPort &t : taken)
        ports.push_back(t.port);
    Server server(data.lib());
    server.try_ports_first(ports);
    EXPECT_FALSE(server.start());
    const std::string log = server.log();
    EXPECT_NE(log.find("init_socket: bind(): Address already in use"), std::string::npos) << log;
    std::string named = "[harness] every port tried was taken (";
    for (size_t i = 0; i < ports.size(); ++i)
        named += (i ? ", " : "") + std::to_string(ports[i]);
    EXPECT_NE(log.find(named + ")"), std::string::npos) << log;
}

TEST(ScenarioHarness, ASyncPointWaitsForItsOwnAnswer) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client a, b;
    ASSERT_TRUE(create_and_enter(a, server.port(), "Asker")) << a.received();
    ASSERT_TRUE(create_and_enter(b, server.port(), "Bystander")) << b.received();
    ASSERT_TRUE(a.expect("The Newbie Hall", 10000)) << a.received();
    ASSERT_TRUE(b.expect("The Newbie Hall", 10000)) << b.received();
    ASSERT_TRUE(answers(a, "say first", "You say 'first'"));
    // What a's line brought b is there once b's point is answered, and left unread.
    ASSERT_TRUE(b.sync()) << b.received();
    EXPECT_NE(b.unread().find("Asker says 'first'"), std::string::npos) << b.unread();
    // A second point does not take the first one's answer for its own.
    ASSERT_TRUE(answers(a, "say second", "You say 'second'"));
    ASSERT_TRUE(b.sync()) << b.received();
    EXPECT_NE(b.unread().find("Asker says 'second'"), std::string::npos) << b.unread();
    // At the menu there is no game to answer the line: the point fails in its time.
    ASSERT_TRUE(a.send_line("rent"));
    ASSERT_TRUE(a.expect("   Make your choice: ", 10000)) << a.unread();
    EXPECT_FALSE(a.sync(Client::SYNC_LINE, Client::SYNC_REPLY, 1000)) << a.unread();
}

TEST(ScenarioHarness, WaitsPastTheTestsPatienceFailOnceSayingWhatTheyWaitedFor) {
    static Server never_started("/nonexistent/lib");
    set_test_patience(500);
    const auto began = std::chrono::steady_clock::now();
    // Fifty tries of ten seconds each would run far past CTest's stop.
    EXPECT_NONFATAL_FAILURE(for (int tries = 0; tries < 50; ++tries)(void)
                                never_started.wait_log("Entering game loop.", 10000),
                            "gave up waiting for \"Entering game loop.\" in the server's log");
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
}

} // namespace
