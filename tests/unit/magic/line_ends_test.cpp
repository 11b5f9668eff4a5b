// Texts sent through act end in one line end: act adds it, the text has none.
#include <gtest/gtest.h>

#include "magic/magic_defmagic.h"
#include "magic/magic_healing.h"
#include "magic/wrappers.h"
#include "magic_fixture.h"
#include "world/constants.h"

namespace {

using magic_test::MagicTest;

// Casts spells on Tobin and compares the complete text that Mira, Tobin and the onlooker Wren
// receive, so a second line end would make a comparison fail. Between casts quiet() empties all
// three connections, because text left from one spell would spoil the next check.
class LineEnds : public MagicTest {
  protected:
    void SetUp() override {
        MagicTest::SetUp();
        me = caster("Mira", 20, 80);
        tobin = caster("Tobin", 10, 80);
        // The text Wren sees at the end contains "his", which depends on Tobin's sex.
        tobin->player.sex = SEX_MALE;
        wren = caster("Wren", 10);
        quiet();
    }
    void quiet() {
        for (char_data *c : {me, tobin, wren})
            out(c);
    }
    char_data *me = nullptr, *tobin = nullptr, *wren = nullptr;
};

TEST_F(LineEnds, SpellTextsThroughActEndOnce) {
    cast_aid(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(me), "Tobin is shielded by your diety.\n\r");
    quiet();

    cast_inspire(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    const std::string told = out(me);
    // Only the opening is fixed here, so a separate search for two line ends in a row covers the
    // rest.
    EXPECT_EQ(told.rfind("Tobin feels inspired and ready to fight!\n\r", 0), 0u) << told;
    EXPECT_EQ(told.find("\n\r\n\r"), std::string::npos) << told;
    quiet();
    cast_inspire(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(me), "Tobin is already inspired and ready to fight!\n\r");

    spell_infravision(20, me, tobin, nullptr);
    EXPECT_EQ(out(tobin), "Your eyes glow red.\n\r");
    EXPECT_EQ(out(wren), "Tobin's eyes glow red.\n\r");
    quiet();

    // The weakness is put on by hand, so its removal is tested without a saving throw.
    affected_type weak;
    weak.type = SPELL_WEAKNESS;
    weak.duration = 5;
    weak.location = APPLY_STR;
    weak.modifier = -2;
    affect_to_char(tobin, &weak);
    spell_removeweakness(20, me, tobin, nullptr);
    EXPECT_EQ(out(tobin), "Mira dispels the affects of the weakness.  Your strength returns.\n\r");
    EXPECT_EQ(out(me), "You dispel the weakness.  Tobin's strength returns.\n\r");
    EXPECT_EQ(out(wren),
              "Mira dispels the weakness spell affecting Tobin.  his strength returns.\n\r");
}

} // namespace
