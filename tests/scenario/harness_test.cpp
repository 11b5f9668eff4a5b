// The scenario checks themselves: a server that cannot boot, and a command that
// answers "Huh?!?", are failures, never a quiet pass.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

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

} // namespace
