// Sneaking, hiding, becoming visible and stealing.
#include <gtest/gtest.h>

#include <string>

#include "combat/fight.h"
#include "commands/act.other.h"
#include "world_fixture.h"

namespace {

using vrell_test::WorldTest;

// Tia is level 20 and starts with every skill at 0, so a test raises them itself when a roll has
// to succeed. Her dexterity of 18 is worth 10 points, which the roll examples below take into
// account.
class Stealth : public WorldTest {
  protected:
    void SetUp() override {
        set_random_seed(4);
        vrell_test::make_rooms(2, 9000);
        thief = player("Tia", 20);
        // This gives the table its full length as well as its zeros; skills() writes by index and
        // needs the entries to exist.
        thief->skills.assign(MAX_SKILLS, 0);
        thief->tmpabilities.dex = 18;
        thief->tmpabilities.str = 18;
    }
    void skills(int v) {
        // The three skill numbers get one common value, so a test need not say which of them its
        // command rolls against.
        for (int s : {45, 46, 47})
            thief->skills[size_t(s)] = ubyte(v);
    }
    char_data *thief;
};

TEST_F(Stealth, SneakRenewsAndHideSetsTheBit) {
    skills(100); // 100 + 10 for dexterity 18: above every roll
    do_sneak(thief, "", 156, 0);
    EXPECT_EQ(out(thief), "Ok, you'll try to move silently for a while.\n\r");
    // The assertion guards the next line, which reads the first entry of the affect list and would
    // crash on an empty one.
    ASSERT_TRUE(IS_AFFECTED(thief, AFF_SNEAK));
    EXPECT_EQ(thief->affected->duration, 20);
    skills(0);
    thief->tmpabilities.dex = 0; // -99: every roll fails
    do_sneak(thief, "", 156, 0);
    // The old affect goes even though the new roll failed.
    EXPECT_FALSE(IS_AFFECTED(thief, AFF_SNEAK));
    // The bit and the entry in the affect list must go together; an entry left behind would be an
    // affect without its effect.
    EXPECT_EQ(thief->affected, nullptr);

    do_hide(thief, "", 157, 0);
    EXPECT_FALSE(IS_AFFECTED(thief, AFF_HIDE));
    skills(100);
    thief->tmpabilities.dex = 18;
    do_hide(thief, "", 157, 0);
    EXPECT_TRUE(IS_AFFECTED(thief, AFF_HIDE));
    // Replies of the failed sneak and the failed hide are still waiting in the output, so the text
    // is searched for and not compared as a whole.
    EXPECT_NE(out(thief).find("You attempt to hide yourself.\n\r"), std::string::npos);

    // Hidden is not invisible: AFF_HIDE is set here, yet the command finds nothing to lift.
    do_visible(thief, "", 0, 0);
    EXPECT_EQ(out(thief), "You are already visible.\n\r");
    SET_AFFECT(thief, AFF_INVISIBLE);
    do_visible(thief, "", 0, 0);
    EXPECT_EQ(out(thief), "You break the spell of invisibility.\n\r");
}

TEST_F(Stealth, StealingFromPlayersOnlyWhereCrimeIsAllowed) {
    char_data *mark = player("Mal", 15);
    obj_data *gem = new_object("gem");
    obj_to_char(gem, mark);
    // A sleeping victim can be robbed even though Tia's steal skill is 0, so only the crime rule
    // decides here.
    mark->specials.position = POS_SLEEPING;
    do_steal(thief, "gem mal", 0, 0);
    EXPECT_EQ(out(thief), "Stealing from a player is not allowed, you have now been targeted for "
                          "termination!\n\r");
    // The attempt alone earns the mark; the gem never changes hands.
    EXPECT_TRUE(PLR_FLAGGED(thief, PLR_THIEF));
    EXPECT_EQ(gem->carried_by, mark);
    do_steal(thief, "gem mal", 0, 0);
    EXPECT_EQ(out(thief), ""); // no second reply
    // In a room that allows crime the theft goes through even though Tia already carries the thief
    // mark.
    world[0].room_flags = ROOM_CRIMEOK;
    do_steal(thief, "gem mal", 0, 0);
    EXPECT_EQ(out(thief), "Got it!\n\r");
    EXPECT_EQ(gem->carried_by, thief);
}

// Both files must follow what a theft moved, credits and worn objects as much as the
// inventory, or a crash hands the loot back to the victim too.
TEST_F(Stealth, ATheftFromAPlayerMarksBothForSaving) {
    world[0].room_flags = ROOM_CRIMEOK;
    char_data *mark = player("Mal", 15);
    // Credits are kept in points.exp, so this is what "credits" takes from.
    mark->points.exp = 500000;
    mark->specials.position = POS_SLEEPING;
    // Both marks are cleared right before each theft, since one left by the setup or by the theft
    // before would make the checks pass by themselves.
    auto clear = [&] {
        REMOVE_BIT(thief->specials2.act, PLR_CRASH);
        REMOVE_BIT(mark->specials2.act, PLR_CRASH);
    };
    clear();
    do_steal(thief, "credits mal", 0, 0);
    // The amount is rolled, so only the start of the reply is checked: rfind with position 0
    // matches at the beginning or not at all.
    ASSERT_EQ(out(thief).rfind("Bingo!", 0), 0u);
    EXPECT_TRUE(PLR_FLAGGED(mark, PLR_CRASH));
    EXPECT_TRUE(PLR_FLAGGED(thief, PLR_CRASH));

    obj_data *ring = new_object("ring", ITEM_WORN);
    equip_char(mark, ring, WEAR_FINGER_L);
    // Worn objects need a victim who is at least stunned; sleeping is not enough.
    mark->specials.position = POS_STUNNED;
    clear();
    do_steal(thief, "ring mal", 0, 0);
    EXPECT_EQ(ring->carried_by, thief);
    EXPECT_TRUE(PLR_FLAGGED(mark, PLR_CRASH));
    EXPECT_TRUE(PLR_FLAGGED(thief, PLR_CRASH));
}

TEST_F(Stealth, RefusalsAndWornObjects) {
    do_steal(thief, "gem nobody", 0, 0);
    EXPECT_EQ(out(thief), "Steal what from who?\n\r");
    do_steal(thief, "gem tia", 0, 0);
    EXPECT_EQ(out(thief), "Come on now, that's rather stupid!\n\r");
    char_data *imm = player("Ike", 31);
    do_steal(thief, "gem ike", 0, 0);
    EXPECT_EQ(out(thief), "That would be a really bad idea...\n\r");
    (void)imm;

    char_data *guard = place(new_mobile("guard", "the guard"), 0);
    obj_data *sword = new_object("sword", ITEM_WEAPON);
    equip_char(guard, sword, WIELD);
    do_steal(thief, "axe guard", 0, 0);
    EXPECT_EQ(out(thief), "It hasn't got that item.\n\r");
    do_steal(thief, "sword guard", 0, 0);
    EXPECT_EQ(out(thief), "Steal the equipment now?  Impossible!\n\r");
    // The same theft is tried against three positions. Standing and sleeping are both refused, and
    // only the stunned guard loses the sword, which must leave the wield slot and arrive in Tia's
    // inventory.
    guard->specials.position = POS_SLEEPING;
    do_steal(thief, "sword guard", 0, 0);
    EXPECT_EQ(out(thief), "Steal the equipment now?  Impossible!\n\r");
    guard->specials.position = POS_STUNNED;
    do_steal(thief, "sword guard", 0, 0);
    EXPECT_EQ(out(thief), "You unequip a sword and steal it.\n\r");
    EXPECT_EQ(sword->carried_by, thief);
    EXPECT_EQ(guard->equipment[WIELD], nullptr);
    guard->specials.position = POS_STANDING;
}

TEST_F(Stealth, CreditsFromMobiles) {
    char_data *mob = place(new_mobile("merchant", "a merchant"), 0);
    char_data *watcher = player("Wat", 5);
    mob->player.level = 20;
    mob->points.exp = 500000;
    thief->player.level = 35; // even a sure stealer is noticed by an awake victim
    thief->points.hit = thief->points.max_hit = 500;
    do_steal(thief, "credits merchant", 0, 0);
    EXPECT_EQ(out(thief).rfind("Oops..\n\r", 0), 0u); // and the merchant's first blow
    // Compared by its beginning only, because the fight that breaks out adds its own lines for the
    // bystander.
    EXPECT_EQ(out(watcher).rfind("Tia tries to steal credits from a merchant.\n\r", 0), 0u);
    EXPECT_EQ(mob->points.exp, 500000);
    EXPECT_EQ(mob->specials.fighting, thief);
    // The fight has to end on both sides, or it would still be going on during the quiet thefts
    // below.
    stop_fighting(mob);
    stop_fighting(thief);
    thief->player.level = 20;
    mob->specials.position = POS_SLEEPING;
    // Each theft lowers the merchant's credits, so both balances are read anew on every pass.
    for (int i = 0; i < 5; ++i) {
        int before = mob->points.exp;
        int mine = thief->points.exp;
        do_steal(thief, "credit merchant", 0, 0);
        int taken = before - mob->points.exp;
        EXPECT_GE(taken, 500);
        // 1782 is a separate ceiling: the tenfold share used further down would allow 10 x 500000
        // / 1000 = 5000.
        EXPECT_LE(taken, 1782);
        // What the victim loses is exactly what the thief gains; no credits appear or vanish.
        EXPECT_EQ(thief->points.exp - mine, taken);
        EXPECT_EQ(out(thief), sformat("Bingo!  You got %d credits.\n\r", taken));
    }
    // Integer division turns 500 / 1000 into 0, which brings the refusal text.
    mob->points.exp = 50; // at most 10 x 50 / 1000 = 0
    do_steal(thief, "credits merchant", 0, 0);
    EXPECT_EQ(out(thief), "You couldn't get any credits...\n\r");
    mob->specials.position = POS_STANDING;
}

TEST_F(Stealth, ObjectWeightCountsAgainstTheSkill) {
    char_data *mob = place(new_mobile("miner", "a miner"), 0);
    // With this bit the miner only scolds a caught thief, so no fight gets in the way and the loop
    // can try again.
    SET_BIT(mob->specials2.act, MOB_NICE_THIEF);
    obj_data *ore = new_object("ore");
    ore->obj_flags.weight = 30;
    obj_to_char(ore, mob);
    skills(45); // roll - 10 + 30 must be at most 45: rolls up to 25 succeed
    int got = 0, caught = 0;
    for (int seed = 1; seed <= 40 && ore->carried_by == mob; ++seed) {
        set_random_seed(seed);
        // Draws the roll in advance. The seed is then set again, so do_steal draws the same
        // number, which holds only while number(1, 101) is its first draw. A new draw ahead of it
        // would break the prediction.
        int roll = number(1, 101);
        set_random_seed(seed);
        do_steal(thief, "ore miner", 0, 0);
        std::string s = out(thief);
        // A roll of 25 gives 25 - 10 + 30 = 45 and succeeds; 26 gives 46 and is caught.
        if (roll - 10 + 30 <= 45) {
            EXPECT_EQ(s, "Got it!\n\r") << seed;
            ++got;
            break;
        }
        EXPECT_EQ(s.rfind("Oops..\n\r", 0), 0u) << seed;
        EXPECT_NE(s.find("Don't you ever do that again!\n\r"), std::string::npos) << seed;
        ++caught;
    }
    // Both outcomes must have occurred within the 40 seeds, otherwise one branch of the loop was
    // never checked.
    EXPECT_EQ(got, 1);
    EXPECT_GT(caught, 0);
    EXPECT_EQ(ore->carried_by, thief);
}

} // namespace
