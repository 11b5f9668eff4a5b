/*
 * Pins down the numbers and messages of regeneration, credit gains, idling, fading objects and
 * level advances. The tests set the very fields a formula reads on players of a small world with
 * save files, then call the function directly or let point_update run tick by tick. Most expected
 * values are fractions cut to whole numbers, so the exact result stands beside them where it
 * matters. Text sent to a player collects until it is read or cleared, which makes the order of
 * those calls part of several tests. Where builds differ, one table row per build is run under its
 * own build scope.
 */
#include <gtest/gtest.h>

#include "../../fixtures/players/persist_world.h"
#include "build_scope.h"
#include "world/limits.h"
#include "world/objsave.h"

using namespace persist_fixture;

namespace {

class Limits : public PersistWorld {
  protected:
    // The maxima are well above zero because a zero maximum stops hit and mana gains altogether.
    // Abilities are left to the caller, as each formula reads a different one.
    char_data *regen_player(int race, int pos) {
        char_data *ch = make_player("Bob");
        ch->player.race = sbyte(race);
        ch->specials.position = sbyte(pos);
        ch->points.max_hit = ch->points.max_mana = ch->points.max_move = 500;
        ch->points.hit = 100;
        return ch;
    }
    // The flag is added to those the gem already has. The final check matters: if the item were
    // refused, the gain would be computed without the flag and a test expecting no change would
    // pass for nothing. ASSERT needs a void function, as this is.
    void wear_flagged(char_data *ch, int slot, int32_t flags) {
        obj_data *o = load(GEM);
        o->obj_flags.extra_flags |= flags;
        equip_char(ch, o, slot);
        ASSERT_EQ(ch->equipment[slot], o);
    }
};

TEST_F(Limits, RegenerationFormulas) {
    char_data *ch = regen_player(RACE_HUMAN, POS_RESTING);
    // Setting the current ability alone is enough here, since this player wears nothing that would
    // recompute it from the base.
    ch->tmpabilities.wis = 18;
    EXPECT_EQ(mana_gain(ch), 61); // 61.05

    ch = regen_player(RACE_CYBORG, POS_SLEEPING);
    ch->tmpabilities.con = 15;
    EXPECT_EQ(hit_gain(ch), 157); // 157.5

    ch = regen_player(RACE_DARVAK, POS_STANDING);
    ch->tmpabilities.dex = ch->abilities.dex = 17; // equipping recomputes from the base
    EXPECT_EQ(move_gain(ch), 30);
    wear_flagged(ch, 1, ITEM_REGEN_MOVE);
    wear_flagged(ch, 2, ITEM_REGEN_MOVE);
    EXPECT_EQ(move_gain(ch), 36); // 30, 33, 36

    ch = regen_player(RACE_HUMAN, POS_STANDING);
    ch->tmpabilities.con = ch->abilities.con = 15;
    EXPECT_EQ(hit_gain(ch), 40);
    wear_flagged(ch, 1, ITEM_REGEN_HIT);
    wear_flagged(ch, 2, ITEM_REGEN_NEG_HIT);
    EXPECT_EQ(hit_gain(ch), 40); // +1 -1: no factor
    // The four worn items now count +1 - 3 = -2, against 0 just before.
    wear_flagged(ch, 3, ITEM_REGEN_NEG_HIT);
    wear_flagged(ch, 4, ITEM_REGEN_NEG_HIT);
    EXPECT_EQ(hit_gain(ch), 40); // a negative count does not slow it
    ch->points.max_hit = 0;
    EXPECT_EQ(hit_gain(ch), 0);
}

// Enhanced regeneration doubles the mana gain above sitting only in the main build, and
// only the main build gives no movement to one without maximum movement. The third
// build's human base is the ability itself plus 20.
TEST_F(Limits, EnhancedRegenerationAndEmptyMovementByBuild) {
    // The factors apply to the uncut base: in the main build 40.7 x 2 = 81.4 gives 81, where
    // doubling the shown 40 would give 80. Relief multiplies by 1.2, so 40.7 becomes 48.84 and the
    // third build's 38 becomes 45.6.
    struct {
        int build, standing, resting, hit, standing_enh, standing_relief, no_max_move;
    } cases[] = {{1, 40, 61, 44, 81, 48, 0}, // 40.7, 61.05, 44.3
                 {2, 40, 61, 44, 40, 48, 30},
                 {3, 38, 57, 38, 38, 45, 30}}; // 45.6
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        // A named object, so the build holds for the whole pass; a temporary would be gone at the
        // end of this line.
        vrell_test::BuildScope build(c.build);
        char_data *ch = regen_player(RACE_HUMAN, POS_RESTING);
        ch->tmpabilities.wis = ch->tmpabilities.con = 18;
        EXPECT_EQ(mana_gain(ch), c.resting);
        ch->specials.position = POS_STANDING;
        EXPECT_EQ(mana_gain(ch), c.standing);
        EXPECT_EQ(hit_gain(ch), c.hit);
        // Set while standing, since the doubling does not apply to lower positions.
        SET_AFFECT(ch, AFF_ENH_REGEN);
        EXPECT_EQ(mana_gain(ch), c.standing_enh);
        // Both affects are on now. Multiplied together they would give 97 in the main build
        // instead of 48.
        SET_AFFECT(ch, AFF_RELIEF); // its factor wins over the doubling
        EXPECT_EQ(mana_gain(ch), c.standing_relief);
        ch->points.max_mana = 0;
        EXPECT_EQ(mana_gain(ch), 0);

        char_data *runner = regen_player(RACE_DARVAK, POS_STANDING);
        // The same race, position and dexterity that gain 30 in the formula test, so only the
        // empty maximum can make a difference.
        runner->tmpabilities.dex = runner->abilities.dex = 17;
        runner->points.max_move = 0;
        EXPECT_EQ(move_gain(runner), c.no_max_move);
        char_data mob; // a mobile's gain is its level
        clear_char(&mob);
        mob.specials2.act = MOB_ISNPC;
        mob.player.level = 12;
        // no_max_move is 0 just for the main build, so it also tells which builds give the mobile
        // its level despite having no maximum movement.
        EXPECT_EQ(move_gain(&mob), c.no_max_move ? 12 : 0);
    }
}

TEST_F(Limits, BitterRoseNeverTakesTheLastHitPointAndGainsArePure) {
    char_data *ch = regen_player(RACE_HUMAN, POS_STANDING);
    ch->tmpabilities.con = ch->abilities.con = 15; // gain 40
    affected_type af;
    af.type = SPELL_BITTER_ROSE;
    af.duration = 3;
    affect_to_char(ch, &af);
    ch->points.hit = 3;
    // The normal gain of 40 turns into a loss that stops at one point: 3 - 2 = 1.
    EXPECT_EQ(hit_gain(ch), -2);

    char_data *sick = regen_player(RACE_HUMAN, POS_STANDING);
    sick->tmpabilities.con = 15;
    SET_AFFECT(sick, AFF_POISON);
    int hp = sick->points.hit;
    // Poison leaves a quarter of the usual 40.
    EXPECT_EQ(hit_gain(sick), 10);
    EXPECT_EQ(sick->points.hit, hp); // computing deals no damage
}

// The remorts scale the gain first, then the change is held within -2000000 and 1000000, then the
// total within -20000000 and 65000000. From 64500000 a gain of 1000000 stops at 65000000, yet the
// message still names the full 1000000; a loss cut by the floor is told as cut. Two remorts halve
// a gain, four leave nothing, and a hundred turn it into a loss.
TEST_F(Limits, GainExpScalesAndClamps) {
    struct {
        int remorts;
        int32_t start;
        int gain;
        int32_t total;
        const char *msg;
    } cases[] = {
        {2, 0, 10000, 5000, "You gain 5000 credits for your achievement!\n\r"},
        {4, 0, 10000, 0, "You gain 0 credits for your achievement!\n\r"},
        {0, 0, 1, 1, "You gain 1 credit, how pathetic!\n\r"},
        {0, 0, -3000000, -2000000, "You LOSE -2000000 credits because of your blunder!\n\r"},
        {0, 0, 5000000, 1000000, "You gain 1000000 credits for your achievement!\n\r"},
        {0, 64500000, 1000000, 65000000, "You gain 1000000 credits for your achievement!\n\r"},
        // The floor cuts the loss, and the loss told is the one made.
        {0, -19999000, -5000, -20000000, "You LOSE -1000 credits because of your blunder!\n\r"},
        {0, -20000000, -5000, -20000000, "You LOSE 0 credits because of your blunder!\n\r"},
        // A total past the 32-bit range is cut, not wrapped to a negative one.
        {0, INT32_MAX - 10, 1000, 65000000, "You gain 1000 credits for your achievement!\n\r"},
        {100, 0, 2000000000, -2000000, "You LOSE -2000000 credits because of your blunder!\n\r"},
    };
    for (auto &c : cases) {
        // A new player for each row, so the output compared holds that row's message and nothing
        // else.
        char_data *ch = make_player("Bob");
        ch->specials2.remortnum = sh_int(c.remorts);
        ch->points.exp = c.start;
        gain_exp(ch, c.gain, 1);
        EXPECT_EQ(ch->points.exp, c.total) << c.gain;
        EXPECT_EQ(output_of(ch), c.msg);
    }
    char_data *imm = make_player("Ivy");
    // At this level neither the total nor the screen may change.
    imm->player.level = 31;
    gain_exp(imm, 500, 1);
    EXPECT_EQ(imm->points.exp, 0);
    EXPECT_EQ(output_of(imm), "");
}

TEST_F(Limits, IdlersArePulledIntoTheVoidAndRentedOut) {
    char_data *ch = make_player("Bob");
    // Carried along so that the reload at the end can show whether renting kept the belongings.
    obj_to_char(load(GEM), ch);
    char_data *imm = make_player("Ivy");
    imm->player.level = 33;
    // Stops one tick short of the limit, so the single call below has to be the one that moves
    // him.
    for (int tick = 1; tick <= 16; ++tick)
        point_update();
    EXPECT_EQ(ch->in_room, 4);
    // Drops the text of the first 16 ticks, as the void message is compared exactly.
    clear_output(ch);
    point_update(); // 17th
    EXPECT_EQ(ch->in_room, 1);
    EXPECT_EQ(ch->specials.was_in_room, real_room(VOID_RETURN_VNUM));
    EXPECT_EQ(output_of(ch), "You have been idle, and are pulled into a void.\n\r");
    EXPECT_TRUE(std::filesystem::exists("plrobjs/a-b/bob"));

    // These 31 ticks reach the 48th, the last on which he must still be in the game.
    for (int tick = 18; tick <= 48; ++tick)
        point_update();
    EXPECT_FALSE(ch->extracted);
    testing::internal::CaptureStderr();
    point_update(); // 49th
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ch->extracted);
    EXPECT_NE(err.find("Bob force-rented and extracted (idle)."), std::string::npos);
    EXPECT_EQ(world[3].contents, nullptr); // nothing dropped in the void room
    EXPECT_EQ(imm->in_room, 4);
    EXPECT_EQ(imm->specials.timer, 0);

    // Loading into a separate record proves that the gem reached the save file. item_number is
    // only a position in obj_index, so it is turned into the virtual number before comparing.
    char_data *back = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Bob", back, LOAD_OBJECTS), 0);
    ASSERT_NE(back->carrying, nullptr);
    EXPECT_EQ(obj_index[back->carrying->item_number].virtual_nr, GEM);
}

TEST_F(Limits, ConjuredObjectsFadeExceptInRoomZero) {
    // Its timer is left as loaded, and it must outlast all seven ticks of the test. The other
    // sword goes from 2 to 1 on the first tick and fades on the second.
    obj_data *kept = load(SWORD);
    kept->obj_flags.extra_flags |= ITEM_CONJURED;
    obj_to_room(kept, 0);
    obj_data *gone = load(SWORD);
    gone->obj_flags.extra_flags |= ITEM_CONJURED;
    gone->obj_flags.timer = 2;
    obj_to_room(gone, 2);
    point_update();
    EXPECT_FALSE(gone->extracted);
    EXPECT_EQ(gone->obj_flags.timer, 1);
    point_update();
    EXPECT_TRUE(gone->extracted);
    for (int i = 0; i < 5; ++i)
        point_update();
    EXPECT_FALSE(kept->extracted);
}

TEST_F(Limits, TickWarningGoesToThoseWhoAskedForIt) {
    char_data *a = make_player("Ann");
    char_data *b = make_player("Bob");
    a->specials2.pref2 |= PRF2_TICKCOUNT;
    // Both players are put in the list, so Bob's silence comes from his setting and not from being
    // passed over. The global list is emptied again right after the call.
    a->desc->next = b->desc;
    descriptor_list = a->desc;
    tick_warn();
    descriptor_list = nullptr;
    EXPECT_EQ(output_of(a), "Your watch beeps as the hour approaches.\n\r");
    EXPECT_EQ(output_of(b), "");
}

TEST_F(Limits, AdvanceLevelAndTitle) {
    char_data *ch = make_player("Bob");
    // Current and base abilities are set alike, so a recomputation would not change the sums
    // below: 16 + 15 = 31 for hit points and 12 + 18 = 30 for mana.
    ch->tmpabilities.str = ch->abilities.str = 16;
    ch->tmpabilities.con = ch->abilities.con = 15;
    ch->tmpabilities.intel = ch->abilities.intel = 12;
    ch->tmpabilities.wis = ch->abilities.wis = 18;
    ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
    ch->points.max_hit = 100;
    ch->points.max_mana = 100;
    ch->points.max_move = 100;
    // advance_level does not raise the level itself; it hands out the gains for the one already
    // set.
    ch->player.level = 6;
    testing::internal::CaptureStderr();
    advance_level(ch);
    std::string err = testing::internal::GetCapturedStderr();
    // The gains are random within bounds, so the real differences are taken here and reused to
    // check that the message tells the same numbers.
    int hp = ch->points.max_hit - 100, mana = ch->points.max_mana - 100;
    EXPECT_GE(hp, 6);
    EXPECT_LE(hp, 17); // (16 + 15) x 0.55
    EXPECT_GE(mana, 12);
    EXPECT_LE(mana, 22); // 30 / 12 + 10 .. 2 + 19.5
    EXPECT_GE(ch->points.max_move, 101);
    EXPECT_LE(ch->points.max_move, 103);
    EXPECT_EQ(output_of(ch), sformat("You gain (%d) hp's and (%d) mana.\n\r", hp, mana));
    EXPECT_NE(err.find("Bob advanced to level 6"), std::string::npos);

    set_title(ch);
    EXPECT_EQ(ch->player.title, std::string("the Human ") + titles[6].title_m);
    ch->player.sex = SEX_FEMALE;
    // The second call must replace the whole title, not append to it; the level picks the row and
    // the sex the column.
    set_title(ch);
    EXPECT_EQ(ch->player.title, std::string("the Human ") + titles[6].title_f);
}

} // namespace
