// Saving throws and the countdown of affects.
#include <gtest/gtest.h>

#include "build_scope.h"
#include "core/comm.h"
#include "immortal/start.h"
#include "magic/saves.h"
#include "magic_fixture.h"
#include "world/constants.h"

namespace {

using magic_test::MagicTest;

// Rows are the five kinds of save and columns the levels listed above them. Levels 26 and 30 share
// a band, so the last two columns are equal.
TEST_F(MagicTest, BaseSavesByTypeAndLevelBand) {
    // Level 0, then one level of each band of five.
    const int levels[] = {0, 1, 6, 11, 16, 21, 26, 30};
    const int expect[5][8] = {{16, 14, 13, 11, 10, 8, 6, 6},
                              {13, 11, 9, 7, 5, 3, 1, 1},
                              {15, 13, 11, 9, 7, 5, 3, 3},
                              {17, 15, 13, 11, 9, 7, 5, 5},
                              {14, 12, 10, 8, 6, 4, 2, 2}};
    for (int t = 0; t < 5; ++t)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(saving_throws[t][levels[i]], expect[t][i]) << t << " " << levels[i];
    // The upper ends of two bands: level 5 still has the 12 of level 1, and level 10 the 10 of
    // level 6.
    EXPECT_EQ(saving_throws[4][5], 12);
    EXPECT_EQ(saving_throws[4][10], 10);
}

// A save needs a roll above the base plus the modifier. This caster's base is 10, so modifier 0
// first saves on 11 and -5 on 6. At -20 the sum is below the die, yet a roll of 1 still fails, so
// 2 is the first save. At 15 the sum is 25, and 21 in the table means that no roll on the die
// saves.
TEST_F(MagicTest, SaveWindows) {
    char_data *ch = caster("Mira", 10);
    struct {
        int modifier, first_save;
    } cases[] = {{0, 11}, {-5, 6}, {-20, 2}, {15, 21}};
    for (const auto &c : cases) {
        ch->specials2.apply_saving_throw[SAVING_SPELL] = sh_int(c.modifier);
        for (int r = 1; r <= 20; ++r) {
            // Each call draws a new number, so the seed is set again for every roll.
            seed_for(1, 20, r);
            EXPECT_EQ(saves_spell(ch, SAVING_SPELL), r >= c.first_save ? 1 : 0)
                << "modifier " << c.modifier << " roll " << r;
        }
    }
    // An immortal saves whatever the roll; a mobile rolls on its modifier alone.
    ch->player.level = 31;
    // A modifier of 100 with a roll of 1 would fail for a mortal, so a save here can come only
    // from the level.
    ch->specials2.apply_saving_throw[SAVING_SPELL] = 100;
    seed_for(1, 20, 1);
    EXPECT_EQ(saves_spell(ch, SAVING_SPELL), 1);
    char_data *rat = mobile("rat", "a rat");
    // Level 40 is past the immortal's 31, which shows that a mobile gets no automatic save. With
    // modifier 5 a roll of 5 fails and 6 saves: the comparison is strict for mobiles too.
    rat->player.level = 40;
    rat->specials2.apply_saving_throw[SAVING_PARA] = 5;
    seed_for(1, 20, 5);
    EXPECT_EQ(saves_spell(rat, SAVING_PARA), 0);
    seed_for(1, 20, 6);
    EXPECT_EQ(saves_spell(rat, SAVING_PARA), 1);
}

// Adds affects with a chosen duration and runs affect_update by hand, one call to a tick. Records
// go through affect_to_char, so a location and modifier change the character's points as they
// would in play.
class Countdown : public MagicTest {
  protected:
    void add(char_data *ch, int type, int duration, int location = APPLY_NONE, int mod = 0) {
        affected_type af;
        af.type = type;
        af.duration = sh_int(duration);
        af.location = location;
        af.modifier = mod;
        affect_to_char(ch, &af);
    }
};

// A duration of 24 reaches 0 on the 24th update, and the record is removed by the update that
// finds it at 0. That is why a duration of 0 in the tests below ends on the very next update.
TEST_F(Countdown, ArmourOfTwentyFourTicksEndsOnTheTwentyFifth) {
    char_data *ch = caster("Mira", 10);
    add(ch, SPELL_ARMOR, 24, APPLY_ARMOR, -5);
    // Read after the armour is applied, so the -5 is already in it and removal must bring the
    // value back up by 5.
    const int ac = ch->points.ac_body;
    for (int tick = 1; tick <= 24; ++tick) {
        affect_update();
        ASSERT_EQ(out(ch), "") << tick;
        ASSERT_TRUE(find_affect(ch, SPELL_ARMOR)) << tick;
    }
    affect_update();
    EXPECT_EQ(out(ch), "You feel less protected.\n\r");
    EXPECT_FALSE(find_affect(ch, SPELL_ARMOR));
    EXPECT_EQ(ch->points.ac_body, ac + 5);
}

// The second build has no wear-off texts past spell 232.
TEST_F(Countdown, WearOffTextsEndAtTheBuildsTop) {
    char_data *ch = caster("Mira", 10);
    const struct {
        int build, type;
        bool told;
    } rows[] = {{1, SPELL_ENHANCE_REGEN, true}, {2, SPELL_ENHANCE_REGEN, false},
                {2, SPELL_ARMOR, true},          {3, SPELL_ENHANCE_REGEN, false},
                {3, 233, false},                 {3, SPELL_ARMOR, true}};
    for (const auto &r : rows) {
        // The build is chosen for this pass of the loop only. The record must go in every build;
        // what differs is whether the player is told.
        vrell_test::BuildScope scope(r.build);
        add(ch, r.type, 0);
        affect_update();
        EXPECT_EQ(!out(ch).empty(), r.told) << r.build << " " << r.type;
        EXPECT_FALSE(find_affect(ch, r.type));
    }
}

TEST_F(Countdown, OneTextPerRunAndNoneBeforeAPermanentRecord) {
    char_data *ch = caster("Mira", 10);
    // Two records of one type side by side form a run: both expire in the same update and share a
    // single text.
    add(ch, SPELL_BLESS, 0, APPLY_HITROLL, 1);
    add(ch, SPELL_BLESS, 0, APPLY_SAVING_SPELL, -1);
    add(ch, SKILL_SNEAK, 0);
    affect_update();
    EXPECT_EQ(out(ch), "You feel less righteous.\n\r"); // and the sneak went silently
    EXPECT_EQ(count_affects(ch, SPELL_BLESS), 0);
    EXPECT_EQ(count_affects(ch, SKILL_SNEAK), 0);

    // The order of these two calls matters. New records go in front, so the expiring armour is
    // followed by the permanent one, and its text is held back because the character is still
    // armoured. The first update removes it, and the two after that show that -1 is not counted
    // down.
    add(ch, SPELL_ARMOR, -1);
    add(ch, SPELL_ARMOR, 0);
    for (int i = 0; i < 3; ++i)
        affect_update();
    EXPECT_EQ(out(ch), ""); // the run is followed by a permanent armour
    EXPECT_EQ(count_affects(ch, SPELL_ARMOR), 1);
    EXPECT_EQ(find_affect(ch, SPELL_ARMOR)->duration, -1);

    // A number without a text, and one past the table, end silently too.
    add(ch, 300, 0);
    add(ch, SPELL_DISPEL_GOOD, 0);
    affect_update();
    EXPECT_EQ(out(ch), "");
    EXPECT_EQ(count_affects(ch, 300), 0);
    // Any other negative duration runs out like 0.
    add(ch, SPELL_STRENGTH, -7);
    affect_update();
    EXPECT_EQ(out(ch), "You feel weaker.\n\r");
}

TEST_F(Countdown, WearOffTexts) {
    // The table holds the texts without a line end; affect_update adds it when it sends them, as
    // the comparisons with out() show.
    EXPECT_STREQ(spell_wear_off_msg[SPELL_SANCTUARY], "The white aura around your body fades.");
    EXPECT_STREQ(spell_wear_off_msg[SPELL_BURNING_HANDS], "!Burning Hands!");
    EXPECT_STREQ(spell_wear_off_msg[6], "!Call Lightning");
    EXPECT_STREQ(spell_wear_off_msg[SKILL_SNEAK], "");
    EXPECT_STREQ(spell_wear_off_msg[235],
                 "You are no longer regenerating mana at an accelerated rate.");
}

} // namespace

namespace {

// A new character's race affects are permanent: the countdown never takes them.
TEST_F(Countdown, RaceAffectsFromTheStartNeverRunOut) {
    for (int race : {RACE_DARVAK, RACE_CYBORG}) {
        char_data *ch = caster(race == RACE_DARVAK ? "Dorn" : "Cog", 0);
        // The race has to be set before do_start, which hands out the affects that belong to it.
        ch->player.race = sbyte(race);
        do_start(ch);
        out(ch);
        // 50 updates are twice what a 24-tick armour survives, so an affect given an ordinary
        // duration of that size would be gone and would have left its text.
        for (int tick = 0; tick < 50; ++tick)
            affect_update();
        EXPECT_EQ(out(ch), "");
        if (race == RACE_DARVAK) {
            ASSERT_TRUE(find_affect(ch, SPELL_INFRAVISION));
            EXPECT_EQ(find_affect(ch, SPELL_INFRAVISION)->duration, -1);
            EXPECT_TRUE(IS_AFFECTED(ch, AFF_INFRARED));
        } else {
            // Both armour records must remain; checking that one exists would miss the loss of the
            // other.
            EXPECT_EQ(count_affects(ch, SPELL_ARMOR), 2);
        }
    }
}

} // namespace

namespace {

// Three wear-off texts of the third build are its own; the rest are the main build's.
TEST_F(Countdown, WearOffWordingByBuild) {
    char_data *ch = caster("Mira", 10);
    const struct {
        int build, type;
        const char *told;
    } rows[] = {
        {1, SPELL_HAVEN, "Your magical haven wavers and disappears.\n\r"},
        {2, SPELL_HAVEN, "Your magical haven wavers and disappears.\n\r"},
        {3, SPELL_HAVEN, "Your haven disappears.\n\r"},
        {1, SPELL_REJUVENATION, "You lose your youthfulness.\n\r"},
        {3, SPELL_REJUVENATION, "Your young, invigorating feeling fades away.\n\r"},
        {1, SPELL_RELIEF,
         "Your mind is once again stressed out about killing those damn mobs!\n\r"},
        {3, SPELL_RELIEF, "Your peace of mind fades away.\n\r"},
        {3, SPELL_SANCTUARY, "The white aura around your body fades.\n\r"},
    };
    for (const auto &r : rows) {
        vrell_test::BuildScope scope(r.build);
        // Duration 0 makes the single update below end the record, so each row starts with no
        // affect left from the row before and reads one text alone.
        add(ch, r.type, 0);
        affect_update();
        EXPECT_EQ(out(ch), r.told) << r.build << " " << r.type;
    }
}

} // namespace
