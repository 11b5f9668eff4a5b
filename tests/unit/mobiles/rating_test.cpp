/*
 * Pins the scores that rate_item gives objects, the weapon averages from avg_damage and the
 * yes-or-no answer of auto_limited_check. Objects are plain local values built by make, so no
 * world or fixture is needed, and most checks run through tables whose labels name the failing
 * row. The limit cases rest on the same scores as the rating cases, so a changed weight in
 * rate_item can upset both. The last test repeats the sums with huge numbers, where results must
 * stop at the ends of int.
 */
#include <gtest/gtest.h>

#include "mobiles/rating.h"
#include "world/constants.h"

namespace {

struct Mod {
    int location, modifier;
};

// Modifiers fill o.affected from slot 0 in list order, so the list must not be longer than that
// array. Slots beyond it keep their defaults.
obj_data make(int type, int32_t wear, int v0 = 0, int v1 = 0, int v2 = 0,
              std::initializer_list<Mod> mods = {}, int32_t bits = 0) {
    obj_data o;
    o.name = "thing";
    o.obj_flags.type_flag = type;
    o.obj_flags.wear_flags = wear;
    o.obj_flags.value[0] = v0;
    o.obj_flags.value[1] = v1;
    o.obj_flags.value[2] = v2;
    int i = 0;
    for (const Mod &m : mods) {
        o.affected[i].location = m.location;
        o.affected[i].modifier = m.modifier;
        ++i;
    }
    o.obj_flags.bitvector = bits;
    return o;
}

constexpr int32_t TAKE = ITEM_WEAR_TAKE;
// An AFF constant carries a word number above its bits. The mask drops it and leaves the form
// these cases store in bitvector.
constexpr int32_t low(int32_t aff) {
    return aff & AFF_MASK;
}

TEST(RatingRateItem, Cases) {
    obj_data corpse = make(ITEM_CONTAINER, TAKE);
    corpse.name = "corpse";
    obj_data corpse_named = make(ITEM_CONTAINER, TAKE);
    corpse_named.name = "corpse wolf";
    obj_data full_bag = make(ITEM_CONTAINER, TAKE);
    obj_data inside;
    // The bag only points at this local object, which must therefore live as long as the table
    // that holds the bag's copy.
    full_bag.contains = &inside;
    // A rating of -1 overrides other worth: haste saves neither an object that cannot be taken nor
    // one that paralyses. Armour value counts three times on the body, twice on the head and once
    // as a shield, so 10 gives 30, 20 and 10. In the move row, -15 counts as -1, not -2, and with
    // 3 for hit points makes 2. Armor -2, hitroll 1 and hitndam 1 give 8, 5 and 25, together 38.
    const struct {
        const char *label;
        obj_data obj;
        int rating;
    } cases[] = {
        {"not takeable", make(ITEM_ARMOR, ITEM_WEAR_BODY, 10, 0, 0, {}, low(AFF_HASTE)), -1},
        {"corpse", corpse, -1},
        {"not exactly corpse", corpse_named, 0},
        {"bag with contents", full_bag, 5},
        {"key", make(ITEM_KEY, TAKE), 1000},
        {"armour on body", make(ITEM_ARMOR, TAKE | ITEM_WEAR_BODY, 10), 30},
        {"armour on head", make(ITEM_ARMOR, TAKE | ITEM_WEAR_HEAD, 10), 20},
        {"armour as shield", make(ITEM_ARMOR, TAKE | ITEM_WEAR_SHIELD, 10), 10},
        {"weapon 3d8 +2 damroll",
         make(ITEM_WEAPON, TAKE | ITEM_WEAR_WIELD, 0, 3, 8, {{APPLY_DAMROLL, 2}}), 55},
        {"abilities and ac", make(ITEM_WORN, TAKE, 0, 0, 0, {{APPLY_STR, 2}, {APPLY_AC_BODY, -5}}),
         11},
        {"move truncates", make(ITEM_WORN, TAKE, 0, 0, 0, {{APPLY_MOVE, -15}, {APPLY_HIT, 3}}), 2},
        {"armor, hitroll, hitndam",
         make(ITEM_WORN, TAKE, 0, 0, 0,
              {{APPLY_ARMOR, -2}, {APPLY_HITROLL, 1}, {APPLY_HITNDAM, 1}}),
         38},
        {"saves",
         make(ITEM_WORN, TAKE, 0, 0, 0,
              {{APPLY_SAVING_PARA, -3}, {APPLY_SAVING_SPELL, -3}, {APPLY_SAVING_ALL, -2}}),
         3 + 4 + 4},
        {"immunities",
         make(ITEM_WORN, TAKE, 0, 0, 0,
              {{APPLY_IMM_HEALING, 5}, {APPLY_IMM_FIRE, 7}, {APPLY_IMM_BLUNT, 3}}),
         6},
        {"unknown location", make(ITEM_WORN, TAKE, 0, 0, 0, {{APPLY_WEAPON_SPELL, 9}}), 0},
        {"paralysis beats haste",
         make(ITEM_WORN, TAKE | ITEM_WEAR_FINGER, 0, 0, 0, {}, low(AFF_PARALYSIS) | low(AFF_HASTE)),
         -1},
        {"word ignored, low bits count",
         make(ITEM_WORN, TAKE, 0, 0, 0, {}, AFF_CHARM /* word 1 bit 2 = DETECT-EVIL */), 5},
        {"sanctuary, blind, sleep",
         make(ITEM_WORN, TAKE, 0, 0, 0, {}, low(AFF_SANCTUARY) | low(AFF_BLIND) | low(AFF_SLEEP)),
         120},
        {"shields and haste",
         make(ITEM_WORN, TAKE, 0, 0, 0, {},
              low(AFF_FIRESHIELD) | low(AFF_ACIDSHIELD) | low(AFF_HASTE)),
         400},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rate_item(&c.obj), c.rating) << c.label;
    EXPECT_EQ(rate_item(nullptr), -1);
}

TEST(RatingAvgDamage, WeaponsOnly) {
    // 3d8 averages 13.5, cut to 13. Damroll and hitndam are added but hitroll is not, which makes
    // 16. The club has dice and damroll too, yet rates 0 because its type is not weapon.
    obj_data sword = make(ITEM_WEAPON, TAKE, 0, 3, 8,
                          {{APPLY_DAMROLL, 2}, {APPLY_HITNDAM, 1}, {APPLY_HITROLL, 4}});
    EXPECT_EQ(avg_damage(&sword), 13 + 2 + 1);
    obj_data club = make(ITEM_ARMOR, TAKE, 0, 3, 8, {{APPLY_DAMROLL, 2}});
    EXPECT_EQ(avg_damage(&club), 0);
}

TEST(RatingLimited, ThresholdsByWearPosition) {
    // 2d4 averages 5 and hitroll 7 adds 35, which reaches 40; 4d1 averages 4 and stops at 39. Head
    // armour of 8 and 7 doubles to 16 and 14, on either side of the limit. A key rates 1000 but is
    // not limited, since it has no wear position.
    const struct {
        const char *label;
        obj_data obj;
        int limited;
    } cases[] = {
        {"wield at 40", make(ITEM_WEAPON, TAKE | ITEM_WEAR_WIELD, 0, 2, 4, {{APPLY_HITROLL, 7}}),
         1},
        {"wield at 39", make(ITEM_WEAPON, TAKE | ITEM_WEAR_WIELD, 0, 4, 1, {{APPLY_HITROLL, 7}}),
         0},
        {"body at 30", make(ITEM_ARMOR, TAKE | ITEM_WEAR_BODY, 10), 1},
        {"arms at 25", make(ITEM_ARMOR, TAKE | ITEM_WEAR_ARMS, 25), 1},
        {"arms at 24", make(ITEM_ARMOR, TAKE | ITEM_WEAR_ARMS, 24), 0},
        {"head at 16", make(ITEM_ARMOR, TAKE | ITEM_WEAR_HEAD, 8), 1},
        {"head at 14", make(ITEM_ARMOR, TAKE | ITEM_WEAR_HEAD, 7), 0},
        {"key with no wear position", make(ITEM_KEY, TAKE), 0},
        {"not takeable", make(ITEM_ARMOR, ITEM_WEAR_BODY, 50), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(auto_limited_check(&c.obj), c.limited) << c.label;
}

} // namespace

// Large modifiers are rated without overflow and the result is held to int.
TEST(RatingRateItem, LargeModifiersDoNotWrap) {
    // At 25 a point, hitndam 100000000 would be 2500000000, above INT32_MAX, while 50000000 and
    // 30000000 together give exactly 2000000000 and must come through unchanged.
    const struct {
        const char *label;
        obj_data obj;
        int rating;
    } cases[] = {
        {"hitndam 100000000", make(ITEM_WORN, TAKE, 0, 0, 0, {{APPLY_HITNDAM, 100000000}}),
         INT32_MAX},
        {"two large hitndam below the top",
         make(ITEM_WORN, TAKE, 0, 0, 0, {{APPLY_HITNDAM, 50000000}, {APPLY_HITNDAM, 30000000}}),
         2000000000},
        {"armour far below", make(ITEM_WORN, TAKE, 0, 0, 0, {{APPLY_ARMOR, INT32_MAX}}), INT32_MIN},
        {"body armour value", make(ITEM_ARMOR, TAKE | ITEM_WEAR_BODY, 1000000000), INT32_MAX},
        {"weapon dice 100000d100000", make(ITEM_WEAPON, TAKE | ITEM_WEAR_WIELD, 0, 100000, 100000),
         INT32_MAX},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rate_item(&c.obj), c.rating) << c.label;
    // The average would be 100000 * 100001 / 2 = 5000050000, so avg_damage has to hold its own
    // result to int, even when called directly.
    obj_data dice = make(ITEM_WEAPON, TAKE, 0, 100000, 100000);
    EXPECT_EQ(avg_damage(&dice), INT32_MAX);
}
