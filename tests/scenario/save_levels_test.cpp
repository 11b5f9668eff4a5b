// `save` raises a character to a level only when the operator's misc/save_levels names
// it: the data directory ships that file empty, so no name typed at login is worth a
// level in any of the three programs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"

#include "core/utils.h"

using namespace vrell_test;

namespace {

class SaveLevelsScenario : public ::testing::TestWithParam<const char *> {
  protected:
    DataDir data;

    int level_on_file(const std::string &name) {
        int level = -1;
        EXPECT_TRUE(with_player_file(data.lib(), name, [&](char_data *ch) {
            level = GET_LEVEL(ch);
            return true;
        }));
        return level;
    }
};

TEST_P(SaveLevelsScenario, NamedCharacterGainsNothingWithTheShippedSettings) {
    EXPECT_EQ(slurp(data.lib() + "/misc/save_levels"), "");
    Server server(data.lib(), GetParam());
    ASSERT_TRUE(server.start()) << server.log();

    Client orlisa, morvane;
    ASSERT_TRUE(create_and_enter(orlisa, server.port(), "Orlisa")) << orlisa.received();
    ASSERT_TRUE(create_and_enter(morvane, server.port(), "Morvane")) << morvane.received();
    for (Client *c : {&orlisa, &morvane})
        ASSERT_TRUE(c->expect("The Newbie Hall", 10000)) << c->unread();
    EXPECT_TRUE(answers(orlisa, "save", "Saving Orlisa.\n\r"));
    EXPECT_TRUE(answers(morvane, "save", "Saving Morvane.\n\r"));
    EXPECT_EQ(level_on_file("Orlisa"), 1);
    EXPECT_EQ(level_on_file("Morvane"), 1);
    EXPECT_TRUE(answers(orlisa, "score", "Level:[ 1 ]"));

    // The operator's line is read at the next save, for the name as written only.
    std::ofstream(data.lib() + "/misc/save_levels", std::ios::trunc) << "Morvane 37\norlisa 37\n";
    EXPECT_TRUE(answers(morvane, "save", "Saving Morvane.\n\r"));
    EXPECT_TRUE(answers(orlisa, "save", "Saving Orlisa.\n\r"));
    EXPECT_EQ(level_on_file("Morvane"), 37);
    EXPECT_EQ(level_on_file("Orlisa"), 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, SaveLevelsScenario,
                         ::testing::Values("vrellmud", "vrellmud2", "vrellmud3"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
