/*
 * Tests two shop handlers, one that mends equipment and one that reports a character's abilities.
 * They take a command number with its argument and return 1 when they have dealt with it, or 0
 * when the command is not theirs. Both take their price from points.exp, which their texts call
 * credits. The fixture supplies one player, and its helpers put a piece of chosen condition in the
 * inventory and send a repair command.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/repair.h"
#include "core/utils.h"
#include "world_fixture.h"

namespace {

class RepairTest : public vrell_test::WorldTest {
  protected:
    void SetUp() override {
        vrell_test::make_rooms(1, 3000);
        ch = player("Mender", 20);
    }
    obj_data *carried(const char *name, int condition) {
        obj_data *o = new_object(name, ITEM_WEAPON);
        // The condition is kept in damage and runs against the name: 100 is as good as new, and a
        // lower number is worse.
        o->damage = sh_int(condition);
        obj_to_char(o, ch);
        return o;
    }
    std::string run(int cmd, const char *arg) {
        // Older output is dropped first, so the returned text belongs to this command alone.
        out(ch);
        EXPECT_EQ(repairman(ch, cmd, arg), 1);
        return out(ch);
    }
    char_data *ch = nullptr;
};

TEST_F(RepairTest, OnePieceIsPricedByItsCondition) {
    // The price is 10000 for a missing point plus 10000 for the piece. Condition 99 gives 1 *
    // 10000 + 10000 = 20000, and -20 gives 120 * 10000 + 10000 = 1210000. From 100 upwards there
    // is nothing to mend.
    struct {
        int condition;
        const char *estimate;
    } cases[] = {
        {99, "It'll cost you 20000 credits to repair that.\n\r"},
        {0, "It'll cost you 1010000 credits to repair that.\n\r"},
        {-20, "It'll cost you 1210000 credits to repair that.\n\r"},
        {100, "That doesn't need repairing.\n\r"},
        {140, "That doesn't need repairing.\n\r"},
    };
    for (const auto &c : cases) {
        obj_data *o = carried("sword", c.condition);
        EXPECT_EQ(run(CMD_ESTIMATE, "  sword"), c.estimate) << c.condition;
        // The piece is removed so that "sword" finds the one of the next case.
        obj_from_char(o);
        extract_obj(o);
    }
}

TEST_F(RepairTest, RepairWithExactlyThePriceLeavesNothing) {
    obj_data *o = carried("sword", 99);
    ch->points.exp = 19999;
    EXPECT_EQ(run(CMD_REPAIR, "sword"), "Bah! You can't afford to repair that.\n\r");
    EXPECT_EQ(o->damage, 99);
    ch->points.exp = 20000;
    // Cleared first, so that the flag seen after the repair must have been set by it.
    REMOVE_BIT(ch->specials2.act, PLR_CRASH);
    EXPECT_EQ(run(CMD_REPAIR, "sword"), "There, it's as good as new! 20000 credits please.\n\r");
    EXPECT_EQ(o->damage, 100);
    EXPECT_EQ(ch->points.exp, 0);
    EXPECT_TRUE(PLR_FLAGGED(ch, PLR_CRASH)); // credits and condition changed: saved next
    REMOVE_BIT(ch->specials2.act, PLR_CRASH);
    // One piece at 90 costs 10 * 10000 + 10000 = 110000, so "all" uses up the credits exactly.
    o->damage = 90;
    ch->points.exp = 110000;
    EXPECT_EQ(run(CMD_REPAIR, "all"),
              "There, everything is as good as new! 110000 credits please.\n\r");
    EXPECT_TRUE(PLR_FLAGGED(ch, PLR_CRASH));
}

TEST_F(RepairTest, AllCountsTheInventoryOnlyAndKeepsBetterThanNew) {
    // With nothing carried, "all" still succeeds, at a price of 0.
    EXPECT_EQ(run(CMD_REPAIR, "all"), "There, everything is as good as new! 0 credits please.\n\r");
    obj_data *worn = carried("axe", 50);
    obj_data *fine = carried("shield", 130);
    obj_data *low = carried("dagger", 90);
    obj_from_char(worn);
    equip_char(ch, worn, WEAR_WIELD);
    EXPECT_EQ(run(CMD_ESTIMATE, "axe"), "You don't have that!\n\r"); // worn: take it off first
    // The dagger at 90 alone makes up the 110000. The shield at 130 adds nothing, and the axe at
    // 50, which would add 510000, is not counted while it is worn.
    EXPECT_EQ(run(CMD_ESTIMATE, "all"), "It'll cost you 110000 credits to repair everything.\n\r");
    ch->points.exp = 110000;
    EXPECT_EQ(run(CMD_REPAIR, "all"),
              "There, everything is as good as new! 110000 credits please.\n\r");
    EXPECT_EQ(low->damage, 100);
    EXPECT_EQ(fine->damage, 130);
    EXPECT_EQ(worn->damage, 50);
    EXPECT_EQ(ch->points.exp, 0);
    EXPECT_EQ(run(CMD_REPAIR, ""), "What do you want repaired?\n\r");
    // Command 63 is not one the repairman handles, so he returns 0 even though the argument "all"
    // would suit a repair.
    EXPECT_EQ(repairman(ch, 63, "all"), 0);
}

TEST_F(RepairTest, PhrenologistReportsForItsOfferedPrice) {
    // The values stand in the order strength, the number after its slash, intelligence, wisdom,
    // dexterity, constitution, as the report below prints them. The two sets differ, so a mix-up
    // of natural and current scores would show.
    ch->abilities = {18, 50, 13, 14, 15, 16};
    ch->tmpabilities = {18, 60, 14, 14, 15, 17};
    ch->points.hitroll = 3;
    ch->points.damroll = -2;
    // One credit short of the price of 1000: the list still quotes it, but the analysis is
    // refused.
    ch->points.exp = 999;
    out(ch);
    EXPECT_EQ(phrenologist(ch, CMD_LIST, ""), 1);
    EXPECT_EQ(out(ch), "For a small fee, the Phrenologist will put you through\n\r"
                       "a series of tests to determine your ability scores.\n\r\n\r"
                       "For you the charge would be 1000 credits.\n\r");
    EXPECT_EQ(phrenologist(ch, CMD_ANALYSIS, ""), 1);
    EXPECT_EQ(out(ch), "You haven't got enough credits!\n\r");
    ch->points.exp = 1000;
    REMOVE_BIT(ch->specials2.act, PLR_CRASH);
    // CMD_BUY asks for the same service as CMD_ANALYSIS, and exactly 1000 credits are enough.
    EXPECT_EQ(phrenologist(ch, CMD_BUY, ""), 1);
    EXPECT_TRUE(PLR_FLAGGED(ch, PLR_CRASH));
    EXPECT_EQ(out(ch), "The Phrenologist takes 1000 credits from you and says:\n\r"
                       "You are level 20.\n\r"
                       "Your current hit bonus is 3 and your current damage bonus is -2.\n\r"
                       "Your (natural) abilities are:\n\r"
                       "[18/50] STR [13] INT [14] WIS [15] DEX [16] CON\n\r\n\r"
                       "Your current ability scores are:\n\r"
                       "[18/60] STR [14] INT [14] WIS [15] DEX [17] CON\n\r\n\r");
    EXPECT_EQ(ch->points.exp, 0);
    EXPECT_EQ(phrenologist(ch, CMD_REPAIR, ""), 0);
}

} // namespace
