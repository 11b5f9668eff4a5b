// A tester's spell sword on the real servers: the same road (walk, buy, fight with the
// sword, cast, rent and come back) on all three programs; only vrellmud3's sword casts
// its magic missile after each round.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/constants.h"

using namespace vrell_test;

namespace {

const std::string MENU_CHOICE = "   Make your choice: ";

struct Build {
    const char *program;
    bool casts;
};
void PrintTo(const Build &b, std::ostream *os) {
    *os << b.program;
}

// Little-endian bytes by the field tables of the rent records.
struct Bytes {
    std::string s;
    Bytes &i16(int v) {
        s += char(v & 0xff);
        s += char((v >> 8) & 0xff);
        return *this;
    }
    Bytes &i32(int32_t v) {
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            s += char((u >> (8 * i)) & 0xff);
        return *this;
    }
};

int32_t i32_at(const std::string &f, size_t p) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | uint8_t(f[p + size_t(i)]);
    return int32_t(u);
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

// Puts `section` in place of the file's object section, moving the header offsets.
bool replace_objects(std::string &f, const std::string &section) {
    if (f.size() < 16) return false;
    const size_t plroff = size_t(i32_at(f, 8)), objoff = size_t(i32_at(f, 12));
    if (objoff < 16 || plroff < objoff || plroff > f.size()) return false;
    std::string out = f.substr(0, objoff) + section + f.substr(plroff);
    Bytes off;
    off.i32(int32_t(objoff + section.size()));
    out.replace(8, 4, off.s);
    f = out;
    return true;
}

bool enter(Client &c, int port, const std::string &name) {
    return c.connect(port) && c.expect("By what name do you wish to be known? ") &&
           c.send_line(name) && c.expect("Password: ") && c.send_line("secret1") &&
           c.expect("\n\r\n*** PRESS RETURN: ") && c.send_line("") && c.expect(MENU_CHOICE) &&
           c.send_line("1");
}

// Sends the line until it is answered with `text`, again while the answer is `fumble`.
bool until_not(Client &c, const std::string &line, const std::string &text,
               const std::string &fumble) {
    for (int tries = 0; tries < 8; ++tries) {
        if (!c.send_line(line)) return false;
        if (c.expect(text, 10000)) return true;
        if (c.unread().find(fumble) == std::string::npos) return false;
    }
    return false;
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
    Client made;
    ASSERT_TRUE(create_character(made, server.port(), {.name = "Rhea", .enter = false}))
        << made.received();
    ASSERT_TRUE(made.send_line("0") && made.wait_closed());
    ASSERT_TRUE(with_player_file(data.lib(), "Rhea", [](char_data *ch) {
        ch->player.level = 12;
        ch->specials2.act |= PLR_TESTER;
        ch->abilities = {16, 0, 18, 18, 16, 16};
        ch->tmpabilities = ch->abilities;
        ch->points.max_hit = ch->points.hit = 3000;
        ch->points.max_mana = ch->points.mana = 300;
        ch->points.exp = 100; // the credits the roll costs
        ch->skills[size_t(SPELL_ARMOR)] = 100;
        return SaveCharV4(ch, 1, 0, -1) == 1;
    }));
    const std::string path = data.lib() + "/plrobjs/q-r/rhea";
    std::string f = slurp(path);
    ASSERT_TRUE(replace_objects(f, spell_sword_section()));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << f;

    Client c;
    ASSERT_TRUE(enter(c, server.port(), "Rhea")) << c.unread();
    ASSERT_TRUE(c.expect("The Town Square", 10000)) << c.unread();
    EXPECT_TRUE(answers(c, "equipment", "a short sword"));

    // Walk to the grocer and buy.
    ASSERT_TRUE(answers(c, "ne", "Market Street"));
    ASSERT_TRUE(answers(c, "north", "Hobb the grocer"));
    EXPECT_TRUE(answers(c, "buy roll", "You now have a bread roll.\n\r"));
    ASSERT_TRUE(answers(c, "south", "Market Street"));
    ASSERT_TRUE(answers(c, "sw", "The Town Square"));
    ASSERT_TRUE(answers(c, "south", "The Newbie Hall"));
    ASSERT_TRUE(answers(c, "south", "The Training Yard"));
    ASSERT_TRUE(answers(c, "east", "The Sparring Ring"));
    c.drain();

    // Fight the sparring master: the sword's missiles come in vrellmud3 only.
    ASSERT_TRUE(c.send_line("kill master"));
    ASSERT_TRUE(c.expect("The sparring master is dead!  R.I.P.\n\r", 30000)) << c.unread();
    const std::string fight = c.received();
    EXPECT_EQ(fight.find("Your magic missiles ") != std::string::npos, GetParam().casts) << fight;
    c.drain(500);

    // Cast.
    EXPECT_TRUE(until_not(c, "cast 'armor' rhea", "You feel someone protecting you.",
                          "You lost your concentration!"))
        << c.unread();
    c.drain(3500);

    // Rent at the station and come back with the sword and the roll.
    ASSERT_TRUE(answers(c, "west", "The Training Yard"));
    ASSERT_TRUE(answers(c, "north", "The Newbie Hall"));
    ASSERT_TRUE(c.send_line("rent"));
    ASSERT_TRUE(c.expect(MENU_CHOICE, 10000)) << c.unread();
    ASSERT_TRUE(c.send_line("0") && c.wait_closed());
    Client back;
    ASSERT_TRUE(enter(back, server.port(), "Rhea")) << back.unread();
    ASSERT_TRUE(back.expect("The Town Square", 10000)) << back.unread();
    EXPECT_TRUE(answers(back, "inventory", "a bread roll"));
    EXPECT_TRUE(answers(back, "equipment", "a short sword"));
}

INSTANTIATE_TEST_SUITE_P(Programs, WeaponSpellScenario,
                         ::testing::Values(Build{"vrellmud", false}, Build{"vrellmud2", false},
                                           Build{"vrellmud3", true}),
                         [](const auto &info) { return std::string(info.param.program); });

} // namespace
