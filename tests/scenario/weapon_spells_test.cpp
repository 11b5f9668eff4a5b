// A tester's spell sword on the real servers: the same road (walk, buy, fight with the
// sword, cast, rent and come back) on all three programs; only vrellmud3's sword casts
// its magic missile after each round.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "magic/spells.h"
#include "record_bytes.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/constants.h"

using namespace vrell_test;

namespace {

struct Build {
    const char *program;
    bool casts;
};
void PrintTo(const Build &b, std::ostream *os) {
    *os << b.program;
}

// The object section of a player file: the sample's short sword (1003), wielded,
// carrying its damage bonus and a weapon-spell slot of magic missile.
std::string spell_sword_section() {
    Bytes b;
    b.i32(9012).i16(1);
    b.i32(9001).i32(1003).i32(9011).i32(16);
    b.i32(9002).i32(16).i32(0).i32(2).i32(6).i32(3);
    b.i32(9003).i32(0).i32(9004).i32(6).i32(9005).i32(0).i32(9006).i32(0);
    b.i32(9007).i32(40);
    b.i32(APPLY_DAMROLL).i32(1).i32(APPLY_WEAPON_SPELL).i32(SPELL_MAGIC_MISSILE);
    for (int i = 0; i < 3; ++i)
        b.i32(0).i32(0);
    b.i32(9008).i16(0).i32(9009).i16(100).i32(9010).i16(0);
    b.i32(9013);
    return b.s;
}

class WeaponSpellScenario : public ::testing::TestWithParam<Build> {
  protected:
    DataDir data;
};

TEST_P(WeaponSpellScenario, ATesterFightsWithASpellSwordThenRentsAndComesBack) {
    Server server(data.lib(), GetParam().program);
    {
        ShortPasses quick; // fights come round quickly
        ASSERT_TRUE(server.start()) << server.log();
    }
    ASSERT_TRUE(make_on_file(server.port(), data.lib(), "Rhea", [](char_data *ch) {
        ch->player.level = 12;
        ch->specials2.act |= PLR_TESTER;
        ch->abilities = {16, 0, 18, 18, 16, 16};
        ch->tmpabilities = ch->abilities;
        ch->points.max_hit = ch->points.hit = 3000;
        ch->points.max_mana = ch->points.mana = 300;
        ch->points.exp = 100; // the credits the roll costs
        ch->skills[size_t(SPELL_ARMOR)] = 100;
    }));
    const std::string path = data.lib() + "/plrobjs/q-r/rhea";
    std::string f = slurp(path);
    ASSERT_TRUE(replace_objects(f, spell_sword_section()));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << f;

    Client c;
    ASSERT_TRUE(log_in_and_enter(c, server.port(), "Rhea")) << c.unread();
    ASSERT_TRUE(c.expect("The Town Square", 10000)) << c.unread();
    EXPECT_TRUE(answers(c, "equipment", "a short sword"));

    // Walk to the grocer and buy.
    ASSERT_TRUE(to_the_grocer(c));
    EXPECT_TRUE(answers(c, "buy roll", "You now have a bread roll.\n\r"));
    ASSERT_TRUE(grocer_to_the_yard(c));
    ASSERT_TRUE(answers(c, "east", "The Sparring Ring"));
    c.drain();

    // Fight the sparring master: the sword's missiles come in vrellmud3 only.
    ASSERT_TRUE(c.send_line("kill master"));
    ASSERT_TRUE(c.expect("The sparring master is dead!  R.I.P.\n\r", 30000)) << c.unread();
    const std::string fight = c.received();
    EXPECT_EQ(fight.find("Your magic missiles ") != std::string::npos, GetParam().casts) << fight;
    c.drain(500);

    // Cast.
    EXPECT_TRUE(armors_self(c, "rhea"));

    // Rent at the station and come back with the sword and the roll.
    ASSERT_TRUE(answers(c, "west", "The Training Yard"));
    Client back;
    ASSERT_TRUE(rent_and_come_back(c, back, server.port(), "Rhea"));
    EXPECT_TRUE(answers(back, "inventory", "a bread roll"));
    EXPECT_TRUE(answers(back, "equipment", "a short sword"));
}

INSTANTIATE_TEST_SUITE_P(Programs, WeaponSpellScenario,
                         ::testing::Values(Build{"vrellmud", false}, Build{"vrellmud2", false},
                                           Build{"vrellmud3", true}),
                         [](const auto &info) { return std::string(info.param.program); });

} // namespace
