// The offensive engine's own steps: the rolls, shields, immunities, saves and
// counterspells that decide what reaches damage().
#include <gtest/gtest.h>

#include <climits>
#include <iterator>

#include "magic/magic_offmagic.h"
#include "magic/saves.h"
#include "magic/wrappers.h"
#include "build_scope.h"
#include "magic_fixture.h"
#include "world/constants.h"

namespace {

using magic_test::MagicTest;

// Each test starts with Mira, a level 20 caster, facing a rat that fails its spell save, so a
// blow's dam is the plain roll until a test changes the rat. gtest builds a new fixture for each
// test, so bits, affects and saves set in one never reach the next.
class Offensive : public MagicTest {
  protected:
    // The base SetUp runs before any character is made. Reading out(me) at the end throws away the
    // text gathered so far, because the tests compare her output as whole strings.
    void SetUp() override {
        MagicTest::SetUp();
        me = caster("Mira", 20);
        rat = mobile("rat", "a rat");
        rat->specials2.apply_saving_throw[SAVING_SPELL] = 20; // never saves
        out(me);
    }
    // Puts the affect on directly instead of casting, so that a test can choose the number of
    // charges, which live in modifier. The bit comes with the affect and goes when the affect is
    // removed.
    void counterspell(char_data *ch, int charges) {
        affected_type af;
        af.type = SPELL_COUNTERSPELL;
        af.duration = 10;
        af.modifier = charges;
        af.bitvector = AFF_COUNTERSPELL;
        affect_to_char(ch, &af);
    }
    char_data *me = nullptr;
    char_data *rat = nullptr;
};

// Level 1 throws a single missile of 2 to 6. Level 37 throws five, so the bounds become 5 * 2 = 10
// and 5 * 6 = 30.
TEST_F(Offensive, MagicMissilesByLevel) {
    for (unsigned s = 1; s <= 200; ++s) {
        // A fixed seed for each pass makes a failing roll repeatable.
        set_random_seed(s);
        const offensive_blow one = offensive_roll(1, me, rat, SPELL_MAGIC_MISSILE);
        ASSERT_TRUE(one.lands);
        ASSERT_GE(one.dam, 2);
        ASSERT_LE(one.dam, 6);
        const offensive_blow five = offensive_roll(37, me, rat, SPELL_MAGIC_MISSILE);
        ASSERT_GE(five.dam, 10);
        ASSERT_LE(five.dam, 30);
    }
}

// Immunity works as a share taken off the damage: 1.0 leaves nothing, and 1.5 takes off more than
// there was, so dam turns negative. Callers must therefore expect a dam below zero.
TEST_F(Offensive, ImmunityScalesAndASaveHalves) {
    rat->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_FIRE)] = 1.0f;
    EXPECT_EQ(offensive_roll(20, me, rat, SPELL_FIREBALL).dam, 0);
    rat->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_FIRE)] = 1.5f;
    EXPECT_LT(offensive_roll(20, me, rat, SPELL_FIREBALL).dam, 0);
    rat->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_FIRE)] = 0.0f;

    // Fixed rolls: dispel evil does 100 to a weaker evil target, 50 on a save, 75 with ENH_OFF.
    rat->specials2.alignment = -1000;
    rat->player.level = 5;
    EXPECT_EQ(offensive_roll(20, me, rat, SPELL_DISPEL_EVIL).dam, 100);
    rat->specials2.apply_saving_throw[SAVING_SPELL] = -20; // saves on 2-20
    // Makes the next draw from 1 to 20 come out as 2, the lowest that saves under the bonus set
    // above.
    seed_for(1, 20, 2);
    EXPECT_EQ(offensive_roll(20, me, rat, SPELL_DISPEL_EVIL).dam, 50);
    SET_AFFECT(me, AFF_ENH_OFF);
    // The roll above used up the seeded draw, so it has to be set up again.
    seed_for(1, 20, 2);
    // 100 raised by half is 150, and the save halves that to 75.
    EXPECT_EQ(offensive_roll(20, me, rat, SPELL_DISPEL_EVIL).dam, 75);
}

// Only the main build lets ENH_OFF raise spell damage.
TEST_F(Offensive, EnhancedOffenseByBuild) {
    // The fixture's rat still fails its save, so the dispel gives its full 100 without any
    // seeding.
    rat->specials2.alignment = -1000;
    rat->player.level = 5;
    SET_AFFECT(me, AFF_ENH_OFF);
    // Build 1 raises 100 by half to 150; the other two leave it at 100 although the bit is set.
    const struct {
        int build, dam;
    } rows[] = {{1, 150}, {2, 100}, {3, 100}};
    for (const auto &r : rows) {
        // Declared inside the loop so that it lasts for one row and each row rolls under its own
        // build.
        vrell_test::BuildScope scope(r.build);
        EXPECT_EQ(offensive_roll(20, me, rat, SPELL_DISPEL_EVIL).dam, r.dam) << r.build;
    }
}

// The damage rows at level 20: each roll stays in its bounds and reaches them
// over many throws, and a target wholly immune to the row's element takes nothing.
TEST_F(Offensive, EveryDamageRowRollsItsRangeInItsElement) {
    // lo and hi bound the damage at level 20 with no save made; element is the immunity that must
    // cancel it.
    struct row {
        int spell, lo, hi, element;
    };
    const row rows[] = {
        {SPELL_BURNING_HANDS, 10, 40, APPLY_IMM_FIRE},
        {SPELL_CHILL_TOUCH, 10, 20, APPLY_IMM_WATER},
        {SPELL_COLOR_SPRAY, 40, 160, APPLY_IMM_ENERGY},
        {SPELL_FIREBALL, 70, 280, APPLY_IMM_FIRE},
        {SPELL_HARM, 1, 100, APPLY_IMM_HEALING},
        {SPELL_LIGHTNING_BOLT, 30, 120, APPLY_IMM_ENERGY},
        {SPELL_MAGIC_MISSILE, 10, 30, APPLY_IMM_ENERGY},
        {SPELL_SHOCKING_GRASP, 20, 80, APPLY_IMM_ENERGY},
        {SPELL_POWERWORD_KILL, 340, 680, APPLY_IMM_FIRE},
        {SPELL_INSECT_SWARM, 6, 30, APPLY_IMM_EARTH},
        {SPELL_WIND_FIST, 6, 30, APPLY_IMM_AIR},
        {SPELL_DISINTEGRATE, 80, 640, APPLY_IMM_ENERGY},
        {SPELL_STONE_SPEAR, 40, 240, APPLY_IMM_EARTH},
        {SPELL_FLAME_STRIKE, 40, 240, APPLY_IMM_FIRE},
        {SPELL_ICE_CONE, 10, 60, APPLY_IMM_WATER},
        {SPELL_RAZOR_WIND, 40, 240, APPLY_IMM_AIR},
        {SPELL_ACID_SPRAY, 10, 60, APPLY_IMM_CORRUPTION},
        {SPELL_SWAMP_GAS, 20, 100, APPLY_IMM_CORRUPTION},
        {SPELL_HEAT_BLAST, 10, 60, APPLY_IMM_FIRE},
        {SPELL_ICE_LANCE, 40, 240, APPLY_IMM_WATER},
        {SPELL_POISON_GAS, 4, 20, APPLY_IMM_CORRUPTION},
        {SPELL_ACID_ARROWS, 40, 240, APPLY_IMM_CORRUPTION},
        {SPELL_FROSTBITE, 80, 640, APPLY_IMM_WATER},
        {SPELL_ZOT, 6, 30, APPLY_IMM_ENERGY},
        {SPELL_ACID_BLAST, 80, 640, APPLY_IMM_CORRUPTION},
        {SPELL_DEHYDRATION, 340, 680, APPLY_IMM_WATER},
        {SPELL_PETRIFICATION, 240, 480, APPLY_IMM_EARTH},
        {SPELL_WILD_FIRE, 80, 120, APPLY_IMM_FIRE},
        {SPELL_WILD_LIGHTNING, 175, 250, APPLY_IMM_ENERGY},
        {SPELL_WILD_ICE, 150, 200, APPLY_IMM_WATER},
    };
    // The two dispels roll by alignment and are covered on their own; the area
    // spells' rows are rolled per occupant (area_test).
    size_t area_rows = 0;
    // strikes_a_room gives a bool, so each area spell adds one.
    for (const offensive_row &r : offensive_rows())
        area_rows += strikes_a_room(r.spell);
    // A fixed count, so a new area spell has to be entered here as well as in the engine's table.
    EXPECT_EQ(area_rows, 11u);
    // 30 rows above, 2 dispels and 11 area spells make 43. A spell added to the engine but not to
    // this test breaks the sum.
    EXPECT_EQ(offensive_rows().size(), std::size(rows) + 2 + area_rows);
    for (const row &r : rows) {
        const offensive_row *t = offensive_row_of(r.spell);
        // An ASSERT, because t is dereferenced on the next line.
        ASSERT_NE(t, nullptr) << r.spell;
        EXPECT_EQ(t->element, r.element) << r.spell;
        int lo = INT_MAX, hi = INT_MIN;
        // Used for the mean, which may stray from the middle by a twentieth of the range's width:
        // for fireball, 70 to 280, that is 175 give or take 10.5.
        double sum = 0;
        const int throws = 3000;
        for (int s = 1; s <= throws; ++s) {
            set_random_seed(unsigned(s));
            const offensive_blow b = offensive_roll(20, me, rat, r.spell);
            ASSERT_TRUE(b.lands) << r.spell;
            lo = MIN(lo, b.dam);
            hi = MAX(hi, b.dam);
            sum += b.dam;
        }
        // Every roll is even about the middle of its bounds.
        EXPECT_NEAR(sum / throws, (r.lo + r.hi) / 2.0, (r.hi - r.lo) * 0.05) << r.spell;
        // Sums of dice cluster near their middle; a plain range reaches both ends.
        EXPECT_GE(lo, r.lo) << r.spell;
        EXPECT_LE(hi, r.hi) << r.spell;
        if (t->roll.kind == damage_roll::RANGE) {
            EXPECT_EQ(lo, r.lo) << r.spell;
            EXPECT_EQ(hi, r.hi) << r.spell;
        }
        // One throw is enough, since full immunity brings any roll to 0. The factor must go back
        // to 0 afterwards, because later rows share the element.
        rat->specials.adj_immune[IMMUNE_INDEX(r.element)] = 1.0f;
        EXPECT_EQ(offensive_roll(20, me, rat, r.spell).dam, 0) << r.spell;
        rat->specials.adj_immune[IMMUNE_INDEX(r.element)] = 0.0f;
        // Spells such as chill touch and swamp gas leave affects on the rat. Removing the head
        // until the list is empty gives the next row a plain target.
        while (rat->affected)
            affect_remove(rat, rat->affected);
        // Powerword kill sets this bit on a mortal, so it is cleared by hand as well.
        REMOVE_AFFECT(rat, AFF_NOHIT);
        out(me);
        out(rat);
    }
}

// lands and dam are separate answers. A level 2 insect swarm rolls no damage yet lands, while
// armor, which has no damage row, does not land and is logged.
TEST_F(Offensive, ZeroDiceStillLandsAndAnUnknownNumberDoesNot) {
    const offensive_blow b = offensive_roll(2, me, rat, SPELL_INSECT_SWARM);
    EXPECT_TRUE(b.lands);
    EXPECT_EQ(b.dam, 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(offensive_roll(20, me, rat, SPELL_ARMOR).lands);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Unknown spell call to generic offensive!"),
        std::string::npos);
}

// The victim in the returned blow can differ from the target passed in: an evil caster's dispel
// evil strikes the caster. Whoever applies the damage must use the blow's own victim.
TEST_F(Offensive, DispelTurnsOnItsOwnKindOfCaster) {
    me->specials2.alignment = -500;
    rat->specials2.alignment = 1000;
    const offensive_blow b = offensive_roll(20, me, rat, SPELL_DISPEL_EVIL);
    EXPECT_EQ(b.victim, me);
    EXPECT_EQ(b.dam, 10); // its level is its own

    // Mira is made neutral so that the dispel stays on the rat; at 349 the rat still does not
    // count as good.
    me->specials2.alignment = 0;
    rat->specials2.alignment = 349;
    const offensive_blow g = offensive_roll(20, me, rat, SPELL_DISPEL_GOOD);
    EXPECT_TRUE(g.lands); // the fight still starts
    EXPECT_EQ(g.dam, 0);
    EXPECT_EQ(out(me), "A rat is not good, the spell does nothing.\n\r");
}

TEST_F(Offensive, CounterspellChargesAndItsBitAlone) {
    counterspell(rat, 1);
    // This seed and the one for 25 below stand on either side of the border, so a shift of the
    // limit by one fails the test.
    seed_for(1, 100, 26); // above 25: the band absorbs
    EXPECT_EQ(checkcounterspell(me, rat), 1);
    // Spending the last charge removes the whole affect, and the bit with it.
    EXPECT_FALSE(IS_AFFECTED(rat, AFF_COUNTERSPELL));
    EXPECT_FALSE(find_affect(rat, SPELL_COUNTERSPELL));
    EXPECT_EQ(out(me),
              "A band of chromium light surrounding a rat fades out, absorbing your spell!\n\r");
    EXPECT_EQ(out(rat),
              "A band of chromium light surrouding you fades out, absorbing Mira's spell!\n\r");

    counterspell(rat, 2);
    seed_for(1, 100, 25); // 25 or less: through, no charge spent
    EXPECT_EQ(checkcounterspell(me, rat), 0);
    EXPECT_EQ(find_affect(rat, SPELL_COUNTERSPELL)->modifier, 2);
    // offensive_roll makes the counterspell check itself. The seeded 90 reaches that check only if
    // it draws before the damage is rolled. The absorbed spell does not land and takes the charges
    // from 2 to 1.
    seed_for(1, 100, 90);
    EXPECT_FALSE(offensive_roll(20, me, rat, SPELL_FIREBALL).lands);
    EXPECT_EQ(find_affect(rat, SPELL_COUNTERSPELL)->modifier, 1);
    affect_from_char(rat, SPELL_COUNTERSPELL);

    // With the bit but no affect there are no charges to spend, so nothing is absorbed. The twenty
    // draws are unseeded; if the bit alone could absorb, some would almost surely be above 25.
    SET_AFFECT(rat, AFF_COUNTERSPELL); // from something other than the spell
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(checkcounterspell(me, rat), 0);
}

TEST_F(Offensive, ShieldsSpeakForTheirElementOnly) {
    SET_AFFECT(rat, AFF_ENERGYSHIELD);
    SET_AFFECT(rat, AFF_FIRESHIELD);
    out(rat);
    // The result is dropped: the roll itself makes the shield speak, and only the text matters
    // here.
    offensive_roll(20, me, rat, SPELL_SHOCKING_GRASP);
    EXPECT_EQ(out(rat), "Your energy shield protects you!\n\r");
    REMOVE_AFFECT(rat, AFF_ENERGYSHIELD);
    // The fire shield is still up, so silence shows that it does not answer for energy.
    offensive_roll(20, me, rat, SPELL_SHOCKING_GRASP);
    EXPECT_EQ(out(rat), "");
    SET_AFFECT(rat, AFF_RITUALSHIELD);
    // The ritual shield speaks against water, and the 33 comes back unchanged.
    EXPECT_EQ(xshield(rat, APPLY_IMM_WATER, 33), 33);
    EXPECT_EQ(out(rat), "The forces of magic rise up to protect you!\n\r");
    offensive_roll(20, me, rat, SPELL_HARM); // healing element: no shield speaks
    EXPECT_EQ(out(rat), "");
    // This is all Mira has been told in the whole test, so the shield lines went to the rat alone.
    EXPECT_EQ(out(me), "A festering wound forms at your touch!\n\r");
}

TEST_F(Offensive, SideEffects) {
    // Chill touch weakens; swamp gas poisons and its poison adds up.
    offensive_roll(20, me, rat, SPELL_CHILL_TOUCH);
    affected_type *chill = find_affect(rat, SPELL_CHILL_TOUCH);
    ASSERT_TRUE(chill);
    EXPECT_EQ(chill->duration, 6);
    EXPECT_EQ(chill->modifier, -2);
    // The poison has its own save, apart from the spell save that the fixture already spoils.
    rat->specials2.apply_saving_throw[SAVING_PARA] = 20;
    // A bystander, there to receive the text meant for the room.
    char_data *cat = mobile("cat", "a cat");
    out(cat);
    offensive_roll(10, me, rat, SPELL_SWAMP_GAS);
    offensive_roll(10, me, rat, SPELL_SWAMP_GAS);
    // Both casts share one affect. They are equal, so each adds 30 to the duration and -3 to the
    // modifier.
    affected_type *poison = find_affect(rat, SPELL_POISON);
    ASSERT_TRUE(poison);
    EXPECT_EQ(poison->duration, 60);
    EXPECT_EQ(poison->modifier, -6);
    EXPECT_TRUE(IS_AFFECTED(rat, AFF_POISON));
    EXPECT_EQ(out(me), "You poison a rat!\n\rYou poison a rat!\n\r");
    EXPECT_EQ(out(cat), "Mira poisons a rat!\n\rMira poisons a rat!\n\r");
    EXPECT_EQ(out(rat), "You feel very sick.\n\rYou feel very sick.\n\r");

    // Powerword kill takes a mortal's next blow, not an immortal's.
    offensive_roll(30, me, rat, SPELL_POWERWORD_KILL);
    EXPECT_TRUE(IS_AFFECTED(rat, AFF_NOHIT));
    char_data *imm = caster("Zed", 33);
    // Zed may or may not save, so only damage above 0 is asked for.
    imm->specials2.apply_saving_throw[SAVING_SPELL] = 0;
    EXPECT_GT(offensive_roll(30, me, imm, SPELL_POWERWORD_KILL).dam, 0);
    EXPECT_FALSE(IS_AFFECTED(imm, AFF_NOHIT));
}

// The summed duration must stop at 32767, the largest signed 16-bit value. Letting it wrap would
// leave a negative number.
TEST_F(Offensive, PoisonStackingNeverWrapsToPermanent) {
    rat->specials2.apply_saving_throw[SAVING_PARA] = 20;
    for (int i = 0; i < 400; ++i)
        offensive_roll(37, me, rat, SPELL_SWAMP_GAS);
    affected_type *poison = find_affect(rat, SPELL_POISON);
    ASSERT_TRUE(poison);
    EXPECT_EQ(poison->duration, 32767);
}

TEST_F(Offensive, PlayersAreRefusedAsInMeleeAndWrappersKeepToTheirKinds) {
    char_data *tobin = caster("Tobin", 10);
    out(tobin);
    // Goes through the whole attack, not just the roll. The refusal reaches the caster alone, and
    // the target hears nothing.
    generic_offensive(20, me, tobin, SPELL_FIREBALL);
    EXPECT_EQ(out(me), "You cannot perform acts of violence here!\n\r");
    EXPECT_EQ(out(tobin), "");

    testing::internal::CaptureStderr();
    // Neither spell accepts this kind of item, so each wrapper logs and gives up; the null victim
    // of the staff call is not needed for that.
    cast_burning_hands(20, me, "", SPELL_TYPE_POTION, me, nullptr);
    cast_fireball(20, me, "", SPELL_TYPE_STAFF, nullptr, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("SYSERR: Serious screw-up in burning hands!"), std::string::npos);
    EXPECT_NE(log.find("SYSERR: Serious screw-up in fireball!"), std::string::npos);
    // A fireball scroll read at an object does nothing; at nobody it finds the reader,
    // and the crime check refuses nothing against oneself.
    obj_data *box = carried(me, "box", ITEM_OTHER);
    // The empty text shows that the scroll did not fall back on its reader, as it would with no
    // object given.
    cast_fireball(20, me, "", SPELL_TYPE_SCROLL, nullptr, box);
    EXPECT_EQ(out(me), "");
}

} // namespace
