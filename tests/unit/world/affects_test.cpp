/*
 * Checks how affects and worn objects change a character's strength, hit and damage rolls, armour,
 * saving throws and immunities, and whether removing them restores the old values. Tests build an
 * affect with aff, apply it with affect_to_char or merge it with affect_join, read the derived
 * fields, then often take it off by type number with affect_from_char. Objects follow the same
 * path through equip_char and unequip_char, where condition scales what they give. The last tests
 * cover objects that may not be worn and the save mark set when one comes off.
 */
#include "object_model_fixture.h"

using Affects = ObjectModel;

namespace {
// Duration is in the affect's own units and defaults to 5; the join test passes -1 for a permanent
// affect. The type number is what affect_from_char and affect_join later match on, so each test
// keeps its own.
affected_type aff(int type, int loc, int mod, int dur = 5, int32_t bv = 0) {
    affected_type af;
    af.type = type;
    af.location = loc;
    af.modifier = mod;
    af.duration = sh_int(dur);
    af.bitvector = bv;
    return af;
}
} // namespace

TEST_F(Affects, StrengthLimitsAndExceptionalStrength) {
    // At strength 18 a modifier moves str_add by ten a point: 18/50 with +2 gives 18/70, with -3
    // gives 18/20. The level 34 player may pass 18, the mobile stops at 25, and 3 with -5 stops at
    // 0 instead of going negative.
    struct Case {
        bool npc;
        int level, str, add, mod, want_str, want_add;
    } cases[] = {
        {false, 20, 18, 50, 2, 18, 70}, {false, 20, 18, 50, -3, 18, 20},
        {false, 20, 16, 0, -3, 13, 0},  {false, 34, 18, 0, 3, 21, 100},
        {true, 10, 24, 0, 5, 25, 100},  {false, 20, 3, 0, -5, 0, 0},
    };
    for (const Case &c : cases) {
        char_data *ch = c.npc ? mobile("orc", "an orc") : player("Ann", c.level);
        // The mobile helper takes no level, so it is set here for both kinds.
        ch->player.level = sbyte(c.level);
        ch->abilities.str = sbyte(c.str);
        ch->abilities.str_add = sbyte(c.add);
        affected_type af = aff(1, APPLY_STR, c.mod);
        affect_to_char(ch, &af);
        EXPECT_EQ(ch->tmpabilities.str, c.want_str) << c.level << " " << c.str << " " << c.mod;
        EXPECT_EQ(ch->tmpabilities.str_add, c.want_add) << c.level << " " << c.str << " " << c.mod;
        affect_from_char(ch, 1);
        EXPECT_EQ(ch->affected, nullptr);
    }
}

TEST_F(Affects, ModifiersActAsSignedBytesAndScaleByCondition) {
    char_data *ch = player("Ann", 20);
    obj_data *sword = object("sword", ITEM_WEAPON);
    sword->affected[0] = {APPLY_HITROLL, 3};
    sword->affected[1] = {APPLY_DAMROLL, 200}; // acts as -56
    // From condition 75 up the bonus is whole; below that it is a percentage cut toward zero. At
    // 60, 3 gives 1.8 and so 1, and -56 gives -33.6 and so -33.
    struct Case {
        int condition, hit, dam;
    } cases[] = {{60, 1, -33}, {75, 3, -56}, {100, 3, -56}, {74, 2, -41}};
    for (const Case &c : cases) {
        // Condition changes only while the sword is off, so unequipping takes away the same scaled
        // amount that equipping gave.
        sword->damage = sh_int(c.condition);
        equip_char(ch, sword, WIELD);
        EXPECT_EQ(ch->points.hitroll, c.hit) << c.condition;
        EXPECT_EQ(ch->points.damroll, c.dam) << c.condition;
        unequip_char(ch, WIELD);
        EXPECT_EQ(ch->points.hitroll, 0);
        EXPECT_EQ(ch->points.damroll, 0);
    }
    // A byte field wraps.
    ch->points.hitroll = 120;
    affected_type af = aff(2, APPLY_HITROLL, 10);
    affect_to_char(ch, &af);
    // 120 + 10 is 130, which a signed byte holds as 130 - 256 = -126.
    EXPECT_EQ(ch->points.hitroll, -126);
    obj_to_char(sword, ch);
}

TEST_F(Affects, ArmourBySlotAndCondition) {
    char_data *ch = player("Ann", 20);
    obj_data *plate = object("plate", ITEM_ARMOR);
    plate->obj_flags.value[0] = 10;
    plate->damage = 50;
    equip_char(ch, plate, WEAR_BODY);
    // Armour counts downward. Half of 10 is 5, and the body slot gives five times that, leaving
    // the head alone.
    EXPECT_EQ(ch->points.ac_body, -25);
    EXPECT_EQ(ch->points.ac_head, 0);
    unequip_char(ch, WEAR_BODY);
    EXPECT_EQ(ch->points.ac_body, 0);
    plate->damage = 100;
    // Held instead of worn, the same plate gives its plain value to all four body parts.
    equip_char(ch, plate, WEAR_HOLD);
    EXPECT_EQ(ch->points.ac_body, -10);
    EXPECT_EQ(ch->points.ac_head, -10);
    EXPECT_EQ(ch->points.ac_arms, -10);
    EXPECT_EQ(ch->points.ac_legs, -10);
    obj_to_char(unequip_char(ch, WEAR_HOLD), ch);
    EXPECT_EQ(ch->points.ac_legs, 0);
}

TEST_F(Affects, SavingThrowsAndImmunities) {
    char_data *ch = player("Ann", 20);
    affected_type all = aff(3, APPLY_SAVING_ALL, -2);
    affect_to_char(ch, &all);
    // The "all" affect fills entries 0 to 3 and must leave the fifth untouched.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ch->specials2.apply_saving_throw[i], -2);
    EXPECT_EQ(ch->specials2.apply_saving_throw[4], 0);

    affected_type fire = aff(4, APPLY_IMM_FIRE, 150); // acts as -106
    affect_to_char(ch, &fire);
    int idx = IMMUNE_INDEX(APPLY_IMM_FIRE);
    EXPECT_NEAR(ch->specials2.immune[idx], -1.06, 1e-4);
    // The raw sum is kept apart from the limited value that apply_imm uses. At -1.0 damage
    // doubles, 10 to 20. Removal works on the raw sum: taking -1.06 from a stored -1.0 would leave
    // 0.06.
    EXPECT_FLOAT_EQ(ch->specials.adj_immune[idx], -1.0f);
    EXPECT_EQ(apply_imm(ch, APPLY_IMM_FIRE, 10), 20);
    affect_from_char(ch, 4);
    EXPECT_NEAR(ch->specials2.immune[idx], 0.0, 1e-4);

    affected_type cold = aff(5, APPLY_IMM_WATER, 60);
    affect_to_char(ch, &cold);
    // Applied twice, the affect stacks instead of joining: 0.6 + 0.6 is 1.2 raw, limited to 1.0,
    // which cancels all damage.
    affect_to_char(ch, &cold);
    int w = IMMUNE_INDEX(APPLY_IMM_WATER);
    EXPECT_NEAR(ch->specials2.immune[w], 1.2, 1e-4);
    EXPECT_FLOAT_EQ(ch->specials.adj_immune[w], 1.0f);
    EXPECT_EQ(apply_imm(ch, APPLY_IMM_WATER, 50), 0);
}

TEST_F(Affects, ImmortalsRegainTheirBitsOnAnyAffect) {
    char_data *imm = player("Ann", 31);
    char_data *mortal = player("Bob", 30);
    // This affect has no modifier and no bits, so the flags tested below come from level 31 alone;
    // level 30 gets none.
    affected_type af = aff(6, APPLY_NONE, 0);
    affect_to_char(imm, &af);
    affect_to_char(mortal, &af);
    EXPECT_TRUE(IS_AFFECTED(imm, AFF_FLY));
    EXPECT_TRUE(IS_AFFECTED(imm, AFF_HASTE));
    EXPECT_FALSE(IS_AFFECTED(mortal, AFF_FLY));
}

TEST_F(Affects, JoinAveragesAndPermanentNeverJoins) {
    char_data *ch = player("Ann", 20);
    affected_type old = aff(9, APPLY_HITROLL, 4, 4);
    affect_to_char(ch, &old);
    affected_type add = aff(9, APPLY_HITROLL, 2, 10);
    // Both averaging flags are set: duration (4 + 10) / 2 = 7, modifier (4 + 2) / 2 = 3. The list
    // still holds one entry.
    affect_join(ch, &add, true, true);
    ASSERT_NE(ch->affected, nullptr);
    EXPECT_EQ(ch->affected->next, nullptr);
    EXPECT_EQ(ch->affected->duration, 7);
    EXPECT_EQ(ch->affected->modifier, 3);
    EXPECT_EQ(ch->points.hitroll, 3);

    affected_type perm = aff(9, APPLY_HITROLL, 5, -1);
    // A permanent affect leaves the running one as it was, at 7 and 3.
    affect_join(ch, &perm, false, false);
    EXPECT_EQ(ch->affected->duration, 7);
    EXPECT_EQ(ch->points.hitroll, 3);

    affected_type sum = aff(9, APPLY_HITROLL, 1, 2);
    // Without averaging the values add up: 7 + 2 = 9 and 3 + 1 = 4.
    affect_join(ch, &sum, false, false);
    EXPECT_EQ(ch->affected->duration, 9);
    EXPECT_EQ(ch->points.hitroll, 4);
    EXPECT_EQ(affected_by_spell(ch, 9), 1);
    EXPECT_EQ(affected_by_spell(ch, 8), 0);
}

// A sum of joined modifiers stops at the byte affect_modify reads, in both
// directions, instead of wrapping round to the other sign.
TEST_F(Affects, JoinedModifiersStopAtTheByte) {
    // Sixty joins of 5 would reach 300 and stop at 127. In the last case the sum of 200 must be
    // halved before it is limited; limiting first would give 63 instead of 100.
    struct Case {
        int loc, each, times, want_mod, want_str, want_hit;
        bool avg;
    } cases[] = {
        {APPLY_STR, -2, 100, -128, 0, 0, false}, // would wrap to +56: 18/100
        {APPLY_STR, -2, 10, -20, 0, 0, false},
        {APPLY_STR, 1, 3, 3, 15, 0, false},
        {APPLY_HITROLL, 5, 60, 127, 12, 127, false},
        {APPLY_HITROLL, 100, 2, 100, 12, 100, true},
    };
    for (const Case &c : cases) {
        char_data *ch = player("Ann", 20);
        ch->abilities.str = 12;
        affect_total(ch);
        for (int i = 0; i < c.times; ++i) {
            affected_type af = aff(7, c.loc, c.each, 6);
            affect_join(ch, &af, true, c.avg);
        }
        ASSERT_NE(ch->affected, nullptr);
        EXPECT_EQ(ch->affected->next, nullptr);
        EXPECT_EQ(ch->affected->modifier, c.want_mod) << c.each << " x" << c.times;
        EXPECT_EQ(ch->tmpabilities.str, c.want_str) << c.each << " x" << c.times;
        EXPECT_EQ(ch->tmpabilities.str_add, 0) << c.each << " x" << c.times;
        EXPECT_EQ(ch->points.hitroll, c.want_hit) << c.each << " x" << c.times;
        affect_from_char(ch, 7);
        // Strength returns to 12 from the base ability. Adding 128 back to the floored 0 could not
        // give it.
        EXPECT_EQ(ch->tmpabilities.str, 12);
        EXPECT_EQ(ch->points.hitroll, 0);
    }
}

TEST_F(Affects, AlignmentZap) {
    // The limit itself counts: 350 is too good and -350 too evil, while 349 and -349 pass. A
    // neutral ring refuses 0 but accepts 350. The level 32 wearer is exempt even at 1000.
    struct Case {
        int32_t flag;
        int align, level;
        bool worn;
    } cases[] = {
        {ITEM_ANTI_GOOD, 350, 20, false},  {ITEM_ANTI_GOOD, 349, 20, true},
        {ITEM_ANTI_EVIL, -350, 20, false}, {ITEM_ANTI_EVIL, -349, 20, true},
        {ITEM_ANTI_NEUTRAL, 0, 20, false}, {ITEM_ANTI_NEUTRAL, 350, 20, true},
        {ITEM_ANTI_GOOD, 1000, 32, true},
    };
    for (const Case &c : cases) {
        char_data *ch = player("Ann", c.level);
        ch->specials2.alignment = c.align;
        obj_data *ring = object("ring", ITEM_WORN);
        SET_BIT(ring->obj_flags.extra_flags, c.flag);
        equip_char(ch, ring, WEAR_FINGER_L);
        EXPECT_EQ(ch->equipment[WEAR_FINGER_L] == ring, c.worn) << c.align;
        // A refused ring must land in the inventory, not the room, and a worn one must not also be
        // carried.
        EXPECT_EQ(ring->carried_by == ch, !c.worn) << c.align;
    }
}

TEST_F(Affects, RefusedObjectGoesToInventory) {
    char_data *ch = player("Ann", 20);
    obj_data *a = object("ring", ITEM_WORN);
    obj_data *b = object("band", ITEM_WORN);
    b->item_number = 4;
    equip_char(ch, a, WEAR_FINGER_R);
    // The finger is already taken, so the first ring keeps its slot and the second is carried.
    equip_char(ch, b, WEAR_FINGER_R);
    EXPECT_EQ(ch->equipment[WEAR_FINGER_R], a);
    EXPECT_EQ(b->carried_by, ch);
    // An object that already has a place stays there.
    obj_data *c = object("stone");
    obj_to_room(c, 2);
    equip_char(ch, c, WEAR_HOLD);
    EXPECT_EQ(c->in_room, 2);
    EXPECT_EQ(ch->equipment[WEAR_HOLD], nullptr);
}

// A worn object that leaves (theft, an explosion, a used quest key) changes what the
// player's file must hold; a mobile's same bit keeps it to its zone and stays clear.
TEST_F(Affects, UnequipMarksAPlayerForSavingButNotAMobile) {
    char_data *ch = player("Ann", 20);
    char_data *orc = mobile("orc", "an orc");
    for (char_data *who : {ch, orc}) {
        equip_char(who, object("ring", ITEM_WORN), WEAR_FINGER_L);
        // Cleared after equipping, so that a set bit below can only come from unequip_char.
        REMOVE_BIT(who->specials2.act, PLR_CRASH);
        obj_data *ring = unequip_char(who, WEAR_FINGER_L);
        EXPECT_EQ(IS_SET(who->specials2.act, PLR_CRASH) != 0, who == ch);
        // The ring is neither worn nor carried after unequip_char returns it, so the test disposes
        // of it.
        extract_obj(ring);
    }
}
