// The sample world as a fresh `make run` lays it out boots without a word of complaint in any
// program: every board has its object and its file, every prototype the zones name is there.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

TEST(SampleBoot, NoErrorLineInAnyProgram) {
    for (const char *program : {"vrellmud", "vrellmud2", "vrellmud3"}) {
        SCOPED_TRACE(program);
        DataDir data;
        Server server(data.lib(), program);
        ASSERT_TRUE(server.start()) << server.log();
        ASSERT_TRUE(server.wait_log("Entering game loop.")) << server.log();
        const std::string log = server.log();
        for (const char *word : {"Error", "SYSERR", "disabled", "bad", "missing", "corrupt"})
            EXPECT_EQ(log.find(word), std::string::npos) << word << " in:\n" << log;
    }
}

} // namespace
