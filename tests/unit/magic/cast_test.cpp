// The cast command: its refusals in order, the utterance, the mana, the roll.
#include <gtest/gtest.h>

#include <string>

#include "magic/spell_parser.h"
#include "magic/wrappers.h"
#include "build_scope.h"
#include "magic_fixture.h"
#include "world/constants.h"

namespace {

using magic_test::MagicTest;

// The expected strings are exact, so a change to a syllable these names use shows up here. Spaces
// survive: "word of recall" still comes out as three words. The result for armor, 'istakam', is
// also what a mortal listener hears in the cast tests further down.
TEST(SaySpell, SyllablesInOnePassOverTheTable) {
    struct {
        const char *name, *said;
    } cases[] = {
        {"armor", "istakam"},     {"sanctuary", "gaiqhjistal"},
        {"fireball", "yufzbarr"}, {"word of recall", "xafe ay lusketqarr"},
        {"bless", "ensu"},        {"weakness", "xzatizgg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(spell_utterance(c.name), c.said) << c.name;
}

// The magic missile rows fit 47 minus the sum of the two abilities, before the limits apply: 18 +
// 18 gives 11, which is raised to 15; 8 + 8 gives 31, which stands; 0 + 0 gives 47, which is cut
// to 45. A cost of 0 can only come from a base of zero, which makes both limits zero.
TEST_F(MagicTest, ManaCostHeldBetweenBaseAndThreeTimesBase) {
    char_data *ch = caster("Mira", 10);
    struct {
        int spell, intel, wis, cost;
    } cases[] = {
        {SPELL_MAGIC_MISSILE, 18, 18, 15}, // 11 raised to the base
        {SPELL_MAGIC_MISSILE, 8, 8, 31},
        {SPELL_SUMMON, 3, 3, 76},
        {SPELL_MAGIC_MISSILE, 0, 0, 45}, // 47 cut to three times the base
        {SPELL_MANA, 3, 3, 0},
    };
    for (const auto &c : cases) {
        ch->tmpabilities.intel = sbyte(c.intel);
        ch->tmpabilities.wis = sbyte(c.wis);
        EXPECT_EQ(USE_MANA(ch, spell_info[c.spell]), c.cost) << c.spell << " " << c.intel;
    }
}

// The highest winning roll is 52 at the spell's own level, ten less in a fight, and three more
// once the caster is ten levels above the spell.
TEST_F(MagicTest, GoodCastWindows) {
    char_data *ch = caster("Mira", 1, 50);
    ch->tmpabilities.intel = ch->tmpabilities.wis = 10;
    const spell_info_type *mm = spell_info[SPELL_MAGIC_MISSILE]; // level 1
    char_data foe;
    struct {
        int level;
        bool fighting;
        int last_success;
    } cases[] = {{1, false, 52}, {1, true, 42}, {11, false, 55}};
    for (const auto &c : cases) {
        ch->player.level = sbyte(c.level);
        ch->specials.fighting = c.fighting ? &foe : nullptr;
        // Forcing each roll from 1 to 101 checks both sides of the window's edge. The seed is set
        // anew before each call because GoodCast draws from the generator.
        for (int r = 1; r <= 101; ++r) {
            seed_for(1, 101, r);
            EXPECT_EQ(GoodCast(ch, mm), r <= c.last_success ? 1 : 0)
                << "roll " << r << " level " << c.level;
        }
    }
    ch->specials.fighting = nullptr;
    // Without a skill table the learned percent counts as 80; a 101 still fails.
    ch->skills.clear();
    ch->tmpabilities.intel = ch->tmpabilities.wis = 25;
    // By the sum worked out below, 101 would give 68, still within 80. Its failure is therefore a
    // rule of its own and not a matter of the threshold.
    seed_for(1, 101, 101);
    EXPECT_EQ(GoodCast(ch, mm), 0);
    seed_for(1, 101, 100);
    EXPECT_EQ(GoodCast(ch, mm), 1); // 100 + 22 - 50 - 5 = 67
}

// The rows sit on both sides of each step: 70/71, 78/79, 85/86 and 93/94. Above 100 the bonus
// drops back to 0 instead of staying at 2.
TEST_F(MagicTest, SmallBonusByLearnedPercent) {
    char_data *ch = caster("Mira", 10);
    const int table[][2] = {{0, -2}, {70, -2}, {71, -1}, {78, -1}, {79, 0},  {85, 0},
                            {86, 1}, {93, 1},  {94, 2},  {100, 2}, {101, 0}, {127, 0}};
    for (const auto &row : table) {
        ch->skills[SPELL_ARMOR] = ubyte(row[0]);
        EXPECT_EQ(SmallBonus(ch, SPELL_ARMOR), row[1]) << row[0];
    }
    // With no skill table the bonus is 0, the same as for a learned percent of 79 to 85.
    ch->skills.clear();
    EXPECT_EQ(SmallBonus(ch, SPELL_ARMOR), 0);
}

// One character casts and a second stands by as target and witness. SetUp empties both output
// buffers, so a later out() returns only what the tested command sent.
class CastCommand : public MagicTest {
  protected:
    void SetUp() override {
        MagicTest::SetUp();
        me = caster("Mira", 10);
        other = caster("Tobin", 10);
        out(me);
        out(other);
    }
    // Returns the caster's text alone. What the other character heard stays buffered until a test
    // calls out(other), so one check can cover several casts.
    std::string cast(const char *line) {
        do_cast(me, line, 0, 0);
        return out(me);
    }
    char_data *me = nullptr;
    char_data *other = nullptr;
};

// The rows run against one unchanged caster, from a missing argument through bad quoting and
// unknown names to bad targets. Each must stop before anything is spoken or paid for, which the
// checks after the loop confirm for all of them at once.
TEST_F(CastCommand, RefusalsWithTheirTexts) {
    struct {
        const char *line, *text;
    } cases[] = {
        {"", "Cast which what where?\n\r"},
        {"   ", "Cast which what where?\n\r"},
        {"armor", "Magic must always be enclosed by the holy magic symbols: '\n\r"},
        {"'armor", "Magic must always be enclosed by the holy magic symbols: '\n\r"},
        {"''", "Your lips do not move, no magic appears.\n\r"},
        {"'cur'", "Your lips do not move, no magic appears.\n\r"},
        {"'nosuchspell'", "Your lips do not move, no magic appears.\n\r"},
        {"'shocking grasp'", "Who should the spell be cast upon?\n\r"},
        {"'identify'", "What should the spell be cast upon?\n\r"},
        {"'shocking grasp' nobody", "Nobody here by that name.\n\r"},
        {"'summon' nobody", "Nobody playing by that name.\n\r"},
        {"'enchant weapon' nothing", "You are not carrying anything like that.\n\r"},
        {"'animate dead' nothing", "Nothing here by that name.\n\r"},
        {"'locate object' nothing", "Nothing at all by that name.\n\r"},
        {"'charm person' mira", "You can not cast this spell upon yourself.\n\r"},
        {"'detect evil' tobin", "You can only cast this spell upon yourself.\n\r"},
        {"'fireshield' tobin", ""}, // only its caster's name can name a target
    };
    for (const auto &c : cases)
        EXPECT_EQ(cast(c.line), c.text) << c.line;
    EXPECT_EQ(me->points.mana, 500); // no refusal costs anything
    // Silence here means that no row reached the utterance, since the bystander would have heard
    // it.
    EXPECT_EQ(out(other), "");
    // A name longer than any buffer matches nothing.
    EXPECT_EQ(cast(("'" + std::string(200, 'a') + "'").c_str()),
              "Your lips do not move, no magic appears.\n\r");
    // A skill has no words: one of the five babbles.
    const std::string babble = cast("'kick'");
    // Only fragments are compared, because which babble comes out is not fixed.
    EXPECT_TRUE(babble.find("?\n\r") != std::string::npos &&
                babble.find("lle") != std::string::npos)
        << babble;
}

// Each block sets one obstacle, checks its refusal and removes it again, so that the next block
// meets only its own.
TEST_F(CastCommand, TheRoomAndTheCasterComeFirst) {
    SET_BIT(world[0].room_flags, ROOM_NO_MAGIC);
    // An empty line normally gets "Cast which what where?". Getting the room's text instead shows
    // that the room is tested before the argument is read.
    EXPECT_EQ(cast(""), "The walls absorb your magical energies.\n\r");
    REMOVE_BIT(world[0].room_flags, ROOM_NO_MAGIC);

    char_data *guard = mobile("guard", "the guard");
    SET_BIT(guard->specials2.act, MOB_NOMAGIC);
    me->player.level = 36; // even an immortal
    EXPECT_EQ(cast("'armor'"), "The presence of the guard prevents you from casting magic!\n\r");
    REMOVE_BIT(guard->specials2.act, MOB_NOMAGIC);
    me->player.level = 10;

    SET_AFFECT(me, AFF_SILENCE);
    EXPECT_EQ(cast("'armor'"), "Your lips move but no sound emerges!\n\r");
    REMOVE_AFFECT(me, AFF_SILENCE);

    SET_AFFECT(me, AFF_PARALYSIS);
    EXPECT_EQ(cast("'armor'"), "You can't cast that while paralyzed!\n\r");
    EXPECT_EQ(cast("'cure light'").substr(0, 5), "Ok.\n\r"); // the healing sphere alone
    // The cure that went through was uttered aloud. Draining it here lets the last check of this
    // test prove that the later refusals, the one for mana included, were silent.
    out(other);
    REMOVE_AFFECT(me, AFF_PARALYSIS);

    me->specials.position = POS_SITTING;
    EXPECT_EQ(cast("'armor'"), "You can't do this sitting!\n\r");
    me->specials.position = POS_FIGHTING;
    EXPECT_EQ(cast("'armor'"), "Impossible!  You can't concentrate enough!\n\r");
    me->specials.position = POS_STANDING;

    // One point short of the 5 that armor costs in SuccessCastsAndChargesFullCost.
    me->points.mana = 4;
    EXPECT_EQ(cast("'armor' mira"), "You can't summon enough energy to cast the spell.\n\r");
    EXPECT_EQ(out(other), "");
}

TEST_F(CastCommand, CharmedCasterSparesItsMaster) {
    SET_AFFECT(me, AFF_CHARM);
    me->master = other;
    EXPECT_EQ(cast("'armor' tobin"), "You are afraid that it could harm your master.\n\r");
    // The link was set by hand, so it is undone by hand before the fixture cleans up.
    me->master = nullptr;
}

// A learned percent of 0 is found out late: the words are spoken and the caster has to wait, but
// no mana is taken.
TEST_F(CastCommand, UnknownSpellIsUtteredThenRefusedFree) {
    me->skills[SPELL_ARMOR] = 0;
    EXPECT_EQ(cast("'armor' mira"), "You have no idea what that spell is.\n\r");
    EXPECT_EQ(out(other), "Mira utters the words, 'istakam'\n\r");
    EXPECT_EQ(me->desc->wait, 12);
    EXPECT_EQ(me->points.mana, 500);
}

TEST_F(CastCommand, SuccessCastsAndChargesFullCost) {
    char_data *imm = caster("Zed", 35);
    out(imm);
    // This refusal comes before the utterance. The bystander's buffer, read after the next cast,
    // must hold the words just once.
    EXPECT_EQ(cast("'armor'"), "Who should the spell be cast upon?\n\r");
    EXPECT_EQ(cast("'armor' mira"), "Ok.\n\rYou feel someone protecting you.\n\r");
    EXPECT_EQ(out(other), "Mira utters the words, 'istakam'\n\r");
    // The level 35 listener hears the spell's real name where the level 10 one hears only
    // syllables.
    EXPECT_EQ(out(imm), "Mira utters the words, 'armor'\n\r");
    EXPECT_EQ(me->points.mana, 500 - 5);
    EXPECT_TRUE(find_affect(me, SPELL_ARMOR));
    // A second armour: "Nothing seems to happen." and still the full cost.
    EXPECT_EQ(cast("'armor' mira"), "Ok.\n\rNothing seems to happen.\n\r");
    EXPECT_EQ(me->points.mana, 500 - 10);
}

TEST_F(CastCommand, FailureCostsHalfAndMayTeach) {
    me->skills[SPELL_SHOCKING_GRASP] = 1;
    me->tmpabilities.intel = me->tmpabilities.wis = 3;
    EXPECT_EQ(cast("'shocking grasp' tobin"), "You lost your concentration!\n\r");
    // The cost is worked out while the abilities are still 3, as they were during the cast.
    // Integer division drops an odd point.
    EXPECT_EQ(me->points.mana, 500 - USE_MANA(me, spell_info[SPELL_SHOCKING_GRASP]) / 2);
}

// An absorbed spell still reports "Ok." and still costs its full 35 mana. The cure and the armour
// then show which kinds pass through the same flag.
TEST_F(CastCommand, SpellImmunityAbsorbsAllButHealingAndDefence) {
    SET_AFFECT(other, AFF_SPELL_IMM);
    other->points.hit = 50;
    EXPECT_EQ(cast("'shocking grasp' tobin"), "Ok.\n\rYour spell is absorbed by your target!\n\r");
    EXPECT_EQ(me->points.mana, 500 - 35);
    cast("'cure light' tobin");
    EXPECT_GT(other->points.hit, 50);
    EXPECT_EQ(cast("'armor' tobin"), "Ok.\n\rTobin is protected by your deity.\n\r");
}

TEST_F(CastCommand, ImmortalCastsOnMortalPlayersAreLogged) {
    me->player.level = 35;
    char_data *rat = mobile("rat", "a rat");
    testing::internal::CaptureStderr();
    cast("'armor' tobin");
    cast("'armor' rat");
    cast("'armor' mira");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("(SP) Mira just cast armor on Tobin"), std::string::npos) << log;
    // Searches for a second "(SP)" after the first. Finding none proves that the casts on the rat
    // and on the caster herself were not logged.
    EXPECT_EQ(log.find("(SP)", log.find("(SP)") + 1), std::string::npos) << log;
    // The rat did get its armour, so its missing log line does not come from a failed cast.
    EXPECT_TRUE(find_affect(rat, SPELL_ARMOR));
}

TEST_F(CastCommand, ImmortalManaGoesNegativeButStaysInItsField) {
    me->player.level = 35;
    me->points.mana = 0;
    cast("'armor' mira");
    EXPECT_EQ(me->points.mana, -5);
    // Paying 5 from here would give -32771, below what 16 bits can hold. The result must stop at
    // -32768 and not wrap round to a positive number.
    me->points.mana = -32766;
    affect_from_char(me, SPELL_ARMOR);
    cast("'armor' mira");
    EXPECT_EQ(me->points.mana, -32768);
}

TEST_F(CastCommand, NoTargetWordPicksByFlags) {
    // A cure with no word is the caster's own; magic missile in a fight the opponent's.
    me->points.hit = 10;
    EXPECT_EQ(cast("'cure light'").substr(0, 4), "Ok.\n");
    EXPECT_GT(me->points.hit, 10);
    char_data *rat = mobile("rat", "a rat");
    // With no target word, the opponent set here is what magic missile falls on. Without one the
    // spell would have nobody to aim at.
    me->specials.fighting = rat;
    EXPECT_EQ(cast("'magic missile'"), "Ok.\n\r");
    me->specials.fighting = nullptr;
}

TEST_F(CastCommand, HasteOnAWornObjectActsOnNobody) {
    obj_data *ring = new_object("ring");
    obj_to_char(ring, me);
    // The ring must be out of the inventory before it is worn, so that it is not held in two
    // places at once.
    obj_from_char(ring);
    equip_char(me, ring, WEAR_FINGER_R);
    ASSERT_EQ(me->equipment[WEAR_FINGER_R], ring);
    // The word matches the worn ring, so the cast succeeds and is uttered, yet the wearer is not
    // hasted. Without a word, the same spell takes the caster as its target.
    EXPECT_EQ(cast("'haste' ring"), "Ok.\n\r");
    EXPECT_FALSE(IS_AFFECTED(me, AFF_HASTE));
    EXPECT_EQ(out(other), "Mira utters the words, '" + spell_utterance("haste") + "'\n\r");
    EXPECT_EQ(
        cast("'haste'"),
        "Ok.\n\rYou start moving much more quickly!\n\rYou feel yourself moving much faster!\n\r");
    EXPECT_TRUE(IS_AFFECTED(me, AFF_HASTE));
    EXPECT_EQ(out(other), "Mira utters the words, '" + spell_utterance("haste") +
                              "'\n\rMira starts moving faster than the eye can follow!\n\r");
}

// A spell that takes its caster out of the world leaves no mana to charge.
void extract_user(sbyte, char_data *ch, const char *, int, char_data *, obj_data *) {
    extract_char(ch);
}

TEST_F(CastCommand, NothingChargedOnceTheCasterIsGone) {
    char_data *mage = mobile("mage", "the mage");
    mage->points.mana = 300;
    spell_info[SPELL_ARMOR]->spell_pointer = extract_user;
    do_cast(mage, "'armor' mage", 0, 0);
    // The spell table is shared, so the real function goes back before the assertion. A failing
    // ASSERT leaves the test at once and would otherwise leave the substitute in place for later
    // tests.
    spell_info[SPELL_ARMOR]->spell_pointer = cast_armor;
    ASSERT_TRUE(mage->extracted);
    EXPECT_EQ(mage->points.mana, 300);
}

} // namespace

namespace {

// The third build's roll adds 32 where the others add 22: every cast ten points harder.
TEST_F(MagicTest, GoodCastRollByBuild) {
    char_data *ch = caster("Mira", 1, 50);
    ch->tmpabilities.intel = ch->tmpabilities.wis = 10;
    const spell_info_type *mm = spell_info[SPELL_MAGIC_MISSILE]; // level 1, as the caster
    char_data foe;
    const struct {
        int build;
        bool fighting;
        int last_success;
    } rows[] = {{1, false, 52}, {1, true, 42}, {2, false, 52},
                {2, true, 42},  {3, false, 42}, {3, true, 32}};
    for (const auto &c : rows) {
        // The scope object lives for one row, so each row runs under its own build.
        vrell_test::BuildScope scope(c.build);
        ch->specials.fighting = c.fighting ? &foe : nullptr;
        for (int r = 1; r <= 101; ++r) {
            seed_for(1, 101, r);
            EXPECT_EQ(GoodCast(ch, mm), r <= c.last_success ? 1 : 0)
                << "build " << c.build << " roll " << r << " fighting " << c.fighting;
        }
    }
    // The last row is a fighting one and leaves a pointer to the local foe. It must be cleared
    // before foe goes out of scope.
    ch->specials.fighting = nullptr;
}

// In the third build haven and quickfoot reach another character in the room, haven
// with no word falls on its caster in a fight, and the three missing spells are names
// that match nothing.
TEST_F(CastCommand, TargetsAndMissingSpellsByBuild) {
    char_data *rat = mobile("rat", "a rat");
    const std::string none = "Your lips do not move, no magic appears.\n\r";
    for (int build : {1, 2, 3}) {
        vrell_test::BuildScope scope(build);
        // Targets and names differ by build, so the spell table is filled again after the scope
        // has chosen one.
        assign_spell_pointers();
        // Each build starts from the same state. A haven left over from the previous round would
        // satisfy or spoil the checks on affects below.
        affect_remove_all(me);
        affect_remove_all(other);
        me->points.mana = 500;
        set_random_seed(3);
        const bool third = build == 3;
        const std::string self_only = "You can only cast this spell upon yourself.\n\r";
        // Only the first five characters are compared, which is the length of "Ok.\n\r" and enough
        // to tell it from the refusal.
        EXPECT_EQ(cast("'haven' tobin").substr(0, 5), third ? "Ok.\n\r" : self_only.substr(0, 5))
            << build;
        EXPECT_EQ(find_affect(other, SPELL_HAVEN) != nullptr, third) << build;
        EXPECT_EQ(cast("'quickfoot' tobin").substr(0, 5),
                  third ? "Ok.\n\r" : self_only.substr(0, 5))
            << build;
        EXPECT_EQ(find_affect(other, SPELL_QUICKFOOT) != nullptr, third) << build;
        me->specials.fighting = rat;
        EXPECT_EQ(cast("'haven'").substr(0, 5), "Ok.\n\r") << build;
        EXPECT_TRUE(find_affect(me, SPELL_HAVEN)) << build;
        me->specials.fighting = nullptr;
        EXPECT_EQ(cast("'farsee' tobin") == none, third) << build;
        EXPECT_EQ(cast("'enhance offense'") == none, build != 1) << build;
        EXPECT_EQ(cast("'enhance regen'") == none, build != 1) << build;
        out(other);
    }
    // Runs after the last scope has ended, so the table no longer holds the third build's entries.
    assign_spell_pointers();
}

} // namespace
