// Defensive and healing spells, identify, and the wrappers that aim them.
#include <gtest/gtest.h>

#include "magic/magic_defmagic.h"
#include "magic/magic_healing.h"
#include "magic/magic_utility.h"
#include "magic/wrappers.h"
#include "build_scope.h"
#include "magic_fixture.h"
#include "world/constants.h"

namespace {

using magic_test::MagicTest;

// Three players share a room: one casts, one is the usual target and one only watches, so the
// texts to caster, target and room can be checked apart. The buffers are emptied first because the
// checks compare whole outputs.
class Spells : public MagicTest {
  protected:
    void SetUp() override {
        MagicTest::SetUp();
        me = caster("Mira", 20, 80); // learned 80: SmallBonus 0
        tobin = caster("Tobin", 10, 80);
        watcher = caster("Wren", 10);
        out(me);
        out(tobin);
        out(watcher);
    }
    char_data *me = nullptr, *tobin = nullptr, *watcher = nullptr;
};

// The wrapper is called with each kind of magic in turn. The kind decides who is affected when no
// target is given, and whether a second armour is reported or passed over in silence.
TEST_F(Spells, ArmourByEveryKind) {
    cast_armor(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(me), "Tobin is protected by your deity.\n\r");
    EXPECT_EQ(out(tobin), "You feel someone protecting you.\n\r");
    EXPECT_EQ(find_affect(tobin, SPELL_ARMOR)->duration, 24);
    cast_armor(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(me), "Nothing seems to happen.\n\r");
    cast_armor(20, me, "", SPELL_TYPE_WAND, tobin, nullptr); // armoured already: silence
    EXPECT_EQ(out(me) + out(tobin), "");
    // Three casts leave a single record, so armour neither stacks nor adds a duplicate.
    EXPECT_EQ(count_affects(tobin, SPELL_ARMOR), 1);

    cast_armor(20, me, "", SPELL_TYPE_POTION, me, nullptr);
    EXPECT_EQ(out(me), "You feel someone protecting you.\n\r");
    cast_armor(20, watcher, "", SPELL_TYPE_SCROLL, nullptr, nullptr); // at nobody: the reader
    EXPECT_TRUE(find_affect(watcher, SPELL_ARMOR));
    obj_data *box = carried(me, "box", ITEM_OTHER);
    // The potion above left armour on the caster. It is removed so that finding none after the
    // next call proves that a scroll aimed at an object does not fall back on its reader.
    affect_from_char(me, SPELL_ARMOR);
    cast_armor(20, me, "", SPELL_TYPE_SCROLL, nullptr, box);
    EXPECT_FALSE(find_affect(me, SPELL_ARMOR));
    testing::internal::CaptureStderr();
    // A kind the wrapper does not handle ends in a log line. The capture starts just before the
    // call so that nothing else gets into it.
    cast_armor(20, me, "", SPELL_TYPE_STAFF, nullptr, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SYSERR: Serious screw-up in armor!"),
              std::string::npos);
}

TEST_F(Spells, BlessTwoRecordsOneText) {
    cast_bless(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(tobin), "You feel righteous.\n\r");
    // Two records but one message: the text belongs to the spell as a whole and not to each
    // record.
    EXPECT_EQ(count_affects(tobin, SPELL_BLESS), 2);
    tobin->specials.position = POS_FIGHTING;
    cast_bless(20, me, "", SPELL_TYPE_SPELL, watcher, nullptr);
    watcher->specials.position = POS_FIGHTING;
    // Without this the refusal could come from the blessing already there. Once it is stripped,
    // only the fighting position is left to explain it.
    affect_from_char(watcher, SPELL_BLESS);
    cast_bless(20, me, "", SPELL_TYPE_SPELL, watcher, nullptr);
    // This reads all that the caster was sent since the start, so the two blessings that worked
    // told her nothing.
    EXPECT_EQ(out(me), "Nothing seems to happen.\n\r");
    tobin->specials.position = watcher->specials.position = POS_STANDING;
}

// Sanctuary keeps haven off the same target, and AFF_SUPER_SANC keeps both off.
TEST_F(Spells, SanctuaryHavenAndTheirKinBlockEachOther) {
    spell_sanctuary(20, me, tobin, nullptr);
    EXPECT_EQ(out(tobin), "You start glowing.\n\r");
    EXPECT_EQ(out(watcher), "Tobin is surrounded by a white aura.\n\r");
    EXPECT_EQ(find_affect(tobin, SPELL_SANCTUARY)->duration, 4);
    spell_haven(20, me, tobin, nullptr);
    EXPECT_FALSE(find_affect(tobin, SPELL_HAVEN));
    // The blocked haven's texts are thrown away so that the next check can demand complete
    // silence.
    out(tobin), out(watcher), out(me);
    SET_AFFECT(watcher, AFF_SUPER_SANC);
    spell_sanctuary(35, me, watcher, nullptr);
    spell_haven(35, me, watcher, nullptr);
    EXPECT_EQ(out(watcher) + out(me), "");
    spell_haven(35, me, me, nullptr);
    // The level passed in decides this, not the caster's own, which is still 20.
    EXPECT_EQ(find_affect(me, SPELL_HAVEN)->duration, 35); // an immortal level lasts that long
}

TEST_F(Spells, ElementalShieldsRefuseAnyOther) {
    spell_iceshield(20, me, me, nullptr);
    EXPECT_EQ(out(me), "You start glowing blue.\n\r");
    EXPECT_EQ(out(watcher), "Mira is surrounded by a glowing blue aura.\n\r");
    // The shield is more than a flag: it also sets the water entry of the immunity table, at the
    // index that IMMUNE_INDEX derives from the apply location.
    EXPECT_EQ(me->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_WATER)], 0.5f);
    // The ice shield is still up, so both of the following are refused. Each spell has its own
    // wording, so the two texts are compared separately.
    spell_fireshield(20, me, me, nullptr);
    EXPECT_EQ(out(me), "You already have a elemental aura of protection!\n\r");
    spell_acidshield(20, me, me, nullptr);
    EXPECT_EQ(out(me), "You already have an elemental aura of protection!\n\r");
}

// Aid keeps two records per target. A repeat cast lengthens both of them instead of adding more.
TEST_F(Spells, AidExtendsWithinItsField) {
    spell_aid(20, me, tobin, nullptr);
    EXPECT_EQ(out(tobin), "You feel more powerful!\n\r");
    ASSERT_EQ(count_affects(tobin, SPELL_AID), 2);
    // At level 20 this is 6 + 4 = 10, since the division drops the remainder. The repeat adds half
    // of that, which gives the 15 checked below.
    EXPECT_EQ(find_affect(tobin, SPELL_AID)->duration, 20 / 3 + 4);
    spell_aid(20, me, tobin, nullptr); // (20/3 + 4)/2 = 5 more, silently
    EXPECT_EQ(out(tobin), "");
    for (affected_type *af = tobin->affected; af; af = af->next)
        if (af->type == SPELL_AID) {
            EXPECT_EQ(af->duration, 15);
        }
    // Both records are moved close to the top of the field. Five more ticks would make 32770, so
    // the duration has to stop at 32767.
    for (affected_type *af = tobin->affected; af; af = af->next)
        if (af->type == SPELL_AID) af->duration = 32765;
    spell_aid(20, me, tobin, nullptr);
    for (affected_type *af = tobin->affected; af; af = af->next)
        if (af->type == SPELL_AID) {
            EXPECT_EQ(af->duration, 32767);
        }

    cast_aid(20, me, "", SPELL_TYPE_STAFF, nullptr, nullptr);
    // The direct spell_aid calls above told the caster nothing, so these lines come from the
    // wrapper. Tobin is reported although he already has the spell.
    EXPECT_EQ(out(me),
              "Wren is shielded by your diety.\n\rTobin is shielded by your diety.\n\r");
    EXPECT_EQ(count_affects(me, SPELL_AID), 0); // a staff spares its user
}

TEST_F(Spells, GroupSanctuaryPaysPerMember) {
    tobin->master = me;
    watcher->master = me;
    me->points.mana = 100;
    // Each member costs 45: 100 - 45 - 45 leaves 10, too little for the third. The test counts the
    // protected members and does not say which two they are.
    spell_group_sanctuary(20, me, nullptr, nullptr);
    int sanctified = 0;
    for (char_data *p : {me, tobin, watcher})
        sanctified += IS_AFFECTED(p, AFF_SANCTUARY);
    EXPECT_EQ(sanctified, 2);
    EXPECT_EQ(me->points.mana, 10);
    tobin->master = watcher->master = nullptr;
}

// Spiritualize trades 100 hit points for mana. Both spells get no target here and act on the
// caster herself. Cannibalize is then refused in the state the first one left, with 50 hit points
// and 575 mana.
TEST_F(Spells, SelfTransformations) {
    me->points.hit = 150;
    spell_spiritualize(20, me, nullptr, nullptr);
    EXPECT_EQ(me->points.hit, 50);
    EXPECT_EQ(me->points.mana, 575);
    EXPECT_EQ(out(me), "You concentrate and you feel your ability to cast spells increase!\n\r");
    spell_cannibalize(20, me, nullptr, nullptr);
    EXPECT_EQ(out(me), "Nothing seems to happen.\n\r");
}

TEST_F(Spells, InvisibilityPunishesTheUnvanishable) {
    obj_data *relic = carried(me, "relic", ITEM_OTHER);
    // This flag is what makes the object refuse to vanish. The attempt is logged, shown to the
    // room and cuts both hit points and movement to 1.
    SET_BIT(relic->obj_flags.extra_flags, ITEM_NORENT);
    testing::internal::CaptureStderr();
    spell_invisibility(20, me, nullptr, relic);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Mira just tried to cast invisibility on a relic."),
              std::string::npos);
    EXPECT_EQ(me->points.hit, 1);
    EXPECT_EQ(me->points.move, 1);
    EXPECT_EQ(out(watcher), "Mira just tried to turn a a relic invisible.  Bet that hurt...\n\r");
    obj_data *coin = carried(me, "coin", ITEM_OTHER);
    cast_invisibility(20, me, "", SPELL_TYPE_SPELL, nullptr, coin);
    EXPECT_TRUE(IS_SET(coin->obj_flags.extra_flags, ITEM_INVISIBLE));
    // Drops the text of the relic's mishap and of the successful cast, so that the next check sees
    // the repeat alone.
    out(me);
    cast_invisibility(20, me, "", SPELL_TYPE_SPELL, nullptr, coin);
    EXPECT_EQ(out(me), "Nothing new seems to happen.\n\r");
}

// These checks go through generic_heal directly, where the spell number picks both the amount and
// the texts.
TEST_F(Spells, HealingEngine) {
    tobin->points.hit = 1;
    // A high maximum keeps the cap out of the way while the raw amount is measured.
    tobin->points.max_hit = 500;
    for (unsigned s = 1; s <= 50; ++s) {
        set_random_seed(s);
        tobin->points.hit = 1;
        generic_heal(10, me, tobin, SPELL_CURE_LIGHT);
        // Starting from 1, results of 12 to 19 mean that this cure gives 11 to 18 points at level
        // 10. Fifty seeds sample that range, and the first value outside it ends the test.
        ASSERT_GE(tobin->points.hit, 12);
        ASSERT_LE(tobin->points.hit, 19);
    }
    // Fifty cures have filled the buffers, and the checks that follow compare whole texts.
    out(me), out(tobin), out(watcher);
    tobin->points.max_hit = 100;
    tobin->points.hit = 95;
    generic_heal(10, me, tobin, SPELL_HEAL);
    EXPECT_EQ(tobin->points.hit, 100);
    EXPECT_EQ(out(me), "You gesture and Tobin is healed!\n\r");
    EXPECT_EQ(out(tobin), "A warm feeling fills your body.\n\r");
    EXPECT_EQ(out(watcher), "Mira gestures and Tobin is healed!\n\r");
    tobin->points.hit = 120; // above its maximum: brought down to it
    generic_heal(10, me, tobin, SPELL_HEAL);
    EXPECT_EQ(tobin->points.hit, 100);
    out(me), out(tobin), out(watcher);

    me->points.hit = 10;
    // When healer and target are the same person, the caster gets a text of her own and the room
    // sees wounds closing instead of a gesture.
    generic_heal(10, me, me, SPELL_MINOR_HEAL);
    EXPECT_EQ(out(me), "You feel a slight tingling sensation as your wounds close.\n\r");
    EXPECT_EQ(out(watcher), "Mira's wounds begin to close before your eyes!\n\r");

    // Healing immunity: part of the cure is lost; above full it heals nothing.
    tobin->points.hit = 10;
    tobin->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_HEALING)] = 0.5f;
    generic_heal(10, me, tobin, SPELL_HEAL);
    // The gain is 75, from 10 to 85. That is short of the maximum of 100, so the result shows the
    // immunity at work and not the cap.
    EXPECT_EQ(tobin->points.hit, 85);
    tobin->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_HEALING)] = 1.5f;
    generic_heal(10, me, tobin, SPELL_MAJOR_HEAL);
    // A factor above 1 would turn the cure into damage if it were simply multiplied through. The
    // hit points must stay exactly where they were.
    EXPECT_EQ(tobin->points.hit, 85);
}

TEST_F(Spells, Removers) {
    SET_AFFECT(tobin, AFF_PARALYSIS); // from no affect record
    spell_remove_paralysis(20, me, tobin, nullptr);
    // The flag was set without a record behind it, so removing affect records alone would not
    // clear it. Tobin gets no text for this.
    EXPECT_FALSE(IS_AFFECTED(tobin, AFF_PARALYSIS));
    EXPECT_EQ(out(tobin), "");

    spell_removeweakness(20, me, tobin, nullptr);
    EXPECT_EQ(out(me), "Nothing seems to happen.\n\r");

    obj_data *sword = carried(me, "sword", ITEM_WEAPON);
    SET_BIT(sword->obj_flags.extra_flags, ITEM_NODROP);
    cast_remove_curse(20, me, "", SPELL_TYPE_SCROLL, nullptr, sword);
    EXPECT_FALSE(IS_SET(sword->obj_flags.extra_flags, ITEM_NODROP));
    EXPECT_EQ(out(me), "A sword briefly glows blue.\n\r");

    affected_type af;
    af.type = SPELL_POISON;
    af.duration = 5;
    af.bitvector = AFF_POISON;
    // The record carries the poison flag in its bitvector, which is how Tobin comes to be poisoned
    // before the cure is cast.
    affect_to_char(tobin, &af);
    cast_remove_poison(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_FALSE(IS_AFFECTED(tobin, AFF_POISON));
    // The target gets his own text and then the room's as well, while the watcher sees only the
    // room's.
    EXPECT_EQ(out(tobin), "A warm feeling runs through your body.\n\rTobin looks better.\n\r");
    EXPECT_EQ(out(watcher), "Tobin looks better.\n\r");
}

// The staff takes no target and heals the whole room apart from its user, the rat included. A
// scroll of healing is not a kind the wrapper accepts, so it only logs.
TEST_F(Spells, StaffOfHealingSparesItsUser) {
    me->points.hit = tobin->points.hit = watcher->points.hit = 10;
    char_data *rat = mobile("rat", "a rat");
    rat->points.hit = 10;
    cast_heal(20, me, "", SPELL_TYPE_STAFF, nullptr, nullptr);
    EXPECT_EQ(me->points.hit, 10);
    EXPECT_EQ(tobin->points.hit, 100);
    EXPECT_EQ(watcher->points.hit, 100);
    EXPECT_EQ(rat->points.hit, 100); // friend or foe
    testing::internal::CaptureStderr();
    cast_heal(20, me, "", SPELL_TYPE_SCROLL, me, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SYSERR: Serious screw-up in heal!"),
              std::string::npos);
}

TEST_F(Spells, IdentifyAnObject) {
    obj_data *potion = carried(me, "potion blue", ITEM_POTION);
    potion->obj_flags.value[0] = 12;
    potion->obj_flags.value[1] = SPELL_CURE_LIGHT;
    // A zero slot prints no line at all, while the slot below, whose number has no row, prints
    // NOTHING. That is why three spell slots give two lines.
    potion->obj_flags.value[2] = 0;
    potion->obj_flags.value[3] = 42; // no row
    potion->obj_flags.weight = 1;
    potion->obj_flags.cost = 50;
    spell_identify(20, me, nullptr, potion);
    EXPECT_EQ(out(me), "You feel informed:\n\rItem type: POTION\n\rItem is: NOBITS\n\r"
                       "Weight: 1, Value: 50\n\rLevel 12 spells of:\n\rcure light\n\rNOTHING\n\r");

    // Spells above 232 are nameless to the second and third builds' identify.
    potion->obj_flags.value[3] = SPELL_ENHANCE_OFFENSE;
    for (const auto &[build, name] : {std::pair{1, "enhance offense"}, std::pair{2, "NOTHING"},
                                      std::pair{3, "NOTHING"}}) {
        vrell_test::BuildScope scope(build);
        spell_identify(20, me, nullptr, potion);
        EXPECT_NE(out(me).find(std::string("cure light\n\r") + name + "\n\r"),
                  std::string::npos)
            << build;
    }

    obj_data *blade = carried(me, "blade", ITEM_WEAPON);
    blade->obj_flags.value[1] = 1;
    blade->obj_flags.value[2] = 16; // 1 x 17 / 2 = 8.5
    // The first slot is left empty on purpose to show that the list skips it and still reaches the
    // second.
    blade->affected[1].location = APPLY_STR;
    blade->affected[1].modifier = 2;
    SET_BIT(blade->obj_flags.extra_flags, ITEM_NO_ID);
    spell_identify(20, me, nullptr, blade);
    EXPECT_EQ(out(me), "You just can't quite figure out what it is.\n\r");
    // The level argument stays 20, so it is the caster's own level that lifts the ban set by
    // ITEM_NO_ID.
    me->player.level = 36;
    spell_identify(20, me, nullptr, blade);
    const std::string s = out(me);
    EXPECT_NE(s.find("Object 'blade', Item type: WEAPON\n\r"), std::string::npos) << s;
    // The average of 8.5 is printed without its fraction.
    EXPECT_NE(s.find("Damage Dice is '1D16'\n\rAverage Damage is '8'\n\r"), std::string::npos) << s;
    EXPECT_NE(s.find("Can affect you as :\n\r    Affects : STR By 2\n\r"), std::string::npos) << s;
}

TEST_F(Spells, IdentifyACharacter) {
    char_data *rat = mobile("rat", "a rat");
    cast_identify(20, me, "", SPELL_TYPE_SCROLL, rat, nullptr);
    EXPECT_EQ(out(me), "You learn nothing new.\n\r");
    tobin->tmpabilities.str = 17;
    tobin->tmpabilities.str_add = 0;
    cast_identify(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    const std::string s = out(me);
    // The search begins after the age, whose figures depend on the clock. The strength was set by
    // hand so that this line is known in full.
    EXPECT_NE(s.find(" Hours old.\n\rStr 17/0,  Int 18,  Wis 18,  Dex 12,  Con 12\n\r"),
              std::string::npos)
        << s;
    testing::internal::CaptureStderr();
    cast_identify(20, me, "", SPELL_TYPE_POTION, me, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SYSERR: Serious screw-up in identify!"),
              std::string::npos);
}

} // namespace

namespace {

// The third build refuses a wand of identify with the log line alone, and tells no
// container's capacity.
TEST_F(Spells, IdentifyWandAndBagByBuild) {
    obj_data *bag = carried(me, "bag", ITEM_CONTAINER);
    bag->obj_flags.value[0] = 40;
    bag->obj_flags.weight = 3;
    bag->obj_flags.cost = 12;
    const std::string common = "You feel informed:\n\rItem type: CONTAINER\n\rItem is: NOBITS\n\r"
                               "Weight: 3, Value: 12\n\r";
    const struct {
        int build;
        bool wand_works;
        const char *bag_tail;
    } rows[] = {{1, true, "Max Contains: 40\n\r"},
                {2, true, "Max Contains: 40\n\r"},
                {3, false, ""}};
    for (const auto &r : rows) {
        vrell_test::BuildScope scope(r.build);
        testing::internal::CaptureStderr();
        cast_identify(20, me, "", SPELL_TYPE_WAND, nullptr, bag);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("SYSERR: Serious screw-up in identify!") != std::string::npos,
                  !r.wand_works)
            << r.build;
        // Where the wand is refused the caster must see nothing whatever, not even a failure text.
        EXPECT_EQ(out(me), r.wand_works ? common + r.bag_tail : "") << r.build;
        cast_identify(20, me, "", SPELL_TYPE_SCROLL, nullptr, bag);
        EXPECT_EQ(out(me), common + r.bag_tail) << r.build;
    }
}

// Rejuvenation and relief last the small bonus plus 8 ticks, or plus 4 in the third build.
TEST_F(Spells, RejuvenationAndReliefTicksByBuild) {
    // The whole table is filled, so both spells get the same bonus. With +2 the durations are 2 +
    // 8 = 10, and 2 + 4 = 6 in the third build.
    me->skills.assign(MAX_SKILLS, ubyte(100)); // small bonus +2
    const struct {
        int build, ticks;
    } rows[] = {{1, 10}, {2, 10}, {3, 6}};
    for (const auto &r : rows) {
        vrell_test::BuildScope scope(r.build);
        // Records from the previous build would still carry its duration, so each row starts with
        // none.
        affect_remove_all(tobin);
        cast_rejuvenation(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        cast_relief(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        // Asserted and not merely expected, since the lines below read through these pointers.
        ASSERT_TRUE(find_affect(tobin, SPELL_REJUVENATION)) << r.build;
        ASSERT_TRUE(find_affect(tobin, SPELL_RELIEF)) << r.build;
        EXPECT_EQ(find_affect(tobin, SPELL_REJUVENATION)->duration, r.ticks) << r.build;
        EXPECT_EQ(find_affect(tobin, SPELL_RELIEF)->duration, r.ticks) << r.build;
        EXPECT_EQ(out(tobin), "You feel young again!\r\nYou put your mind at ease!\r\n");
    }
}

} // namespace
