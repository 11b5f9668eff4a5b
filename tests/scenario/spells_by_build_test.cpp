// The spells each program leaves out, cast by name over the socket: the main program
// has them all, vrellmud2 lacks the two enhancements, vrellmud3 farsee as well.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

struct Program {
    const char *name;
    bool farsee, enhancements;
};
void PrintTo(const Program &p, std::ostream *os) {
    *os << p.name;
}

class SpellsByBuild : public ::testing::TestWithParam<Program> {
  protected:
    DataDir data;
};

TEST_P(SpellsByBuild, MissingSpellsMatchNoName) {
    const Program &p = GetParam();
    Server server(data.lib(), p.name);
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_immortal(server.port(), data.lib(), "Warden"));
    ASSERT_TRUE(with_player_file(data.lib(), "Warden", [](char_data *ch) {
        ch->abilities.intel = ch->abilities.wis = 18;
        ch->tmpabilities = ch->abilities;
        for (int n : {SPELL_ARMOR, SPELL_FARSEE, SPELL_ENHANCE_OFFENSE, SPELL_ENHANCE_REGEN})
            ch->skills[size_t(n)] = 100;
        return SaveCharV4(ch, 1, 0, -1) == 1;
    }));
    Client imm;
    ASSERT_TRUE(log_in_and_enter(imm, server.port(), "Warden")) << imm.unread();
    // The immortal starts away from the town: a spell every program has is the sign
    // that it stands in the world and casts.
    ASSERT_TRUE(until_cast(imm, "cast 'armor' warden", "You feel someone protecting you.", 8, 6000))
        << imm.unread();
    imm.drain(300);

    const std::string none = "Your lips do not move, no magic appears.\n\r";
    const struct {
        const char *line, *cast_text;
        bool present;
    } spells[] = {
        {"cast 'farsee' warden", "A bit silly to do this to yourself isn't it?\n\r", p.farsee},
        {"cast 'enhance offense'", "You feel your magical power increase.", p.enhancements},
        {"cast 'enhance regen'", "You feel your regen increase.", p.enhancements},
    };
    for (const auto &s : spells) {
        if (s.present)
            EXPECT_TRUE(until_cast(imm, s.line, s.cast_text, 8, 6000))
                << s.line << ": " << imm.unread();
        else
            EXPECT_TRUE(answers(imm, s.line, none)) << s.line;
        imm.drain(300);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, SpellsByBuild,
                         ::testing::Values(Program{"vrellmud", true, true},
                                           Program{"vrellmud2", true, false},
                                           Program{"vrellmud3", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
