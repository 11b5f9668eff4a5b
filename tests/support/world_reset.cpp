// Every unit test starts from an empty world, so a test program also passes when all
// its tests run in one process (CTest runs each in a process of its own).
#include <gtest/gtest.h>

#include "core/comm.h"
#include "world/db.h"

namespace {
class WorldReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override {
        reset_world_db();
        // The boot options some tests set, back to those of a plain start.
        mini_mud = restrict_game = no_specials = deny_login = 0;
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WorldReset);
    return true;
}();
} // namespace
