#include "object_model_fixture.h"
#include "world/teleport.h"

using Teleport = ObjectModel;

TEST_F(Teleport, SpinStepsThroughTheRange) {
    world[0].tele_time = 10;
    world[0].tele_mask = TELE_SPIN;
    world[0].tele_range_beg = 100;
    world[0].tele_range_end = 102;
    int seen[4];
    for (int i = 0; i < 4; ++i) {
        TeleportPulseStuff(10 * (i + 1));
        seen[i] = world[0].tele_targ;
    }
    EXPECT_EQ(seen[0], 101);
    EXPECT_EQ(seen[1], 102);
    EXPECT_EQ(seen[2], 100);
    EXPECT_EQ(world[0].tele_inc, 1);
    EXPECT_EQ(seen[3], 101);
}

TEST_F(Teleport, PulseZeroFiresEveryTeleporter) {
    world[0].tele_time = 700;
    world[0].tele_targ = 1002;
    char_data *ann = player("Ann", 10, 0);
    obj_data *rock = object("rock");
    obj_to_room(rock, 0);
    char_data *dog = mobile("dog", "a dog", 0);
    TeleportPulseStuff(10);
    EXPECT_EQ(ann->in_room, 0);
    TeleportPulseStuff(0);
    EXPECT_EQ(ann->in_room, 2);
    EXPECT_EQ(rock->in_room, 2);
    EXPECT_EQ(dog->in_room, 0); // mobiles stay
}

TEST_F(Teleport, OwnRoomAndUnknownTargetsMoveNobody) {
    world[0].tele_time = 10;
    world[0].tele_targ = 1000;
    world[1].tele_time = 10;
    world[1].tele_targ = 4711;
    char_data *a = player("Ann", 10, 0);
    char_data *b = player("Bob", 10, 1);
    TeleportPulseStuff(20);
    EXPECT_EQ(a->in_room, 0);
    EXPECT_EQ(b->in_room, 1);
}

TEST_F(Teleport, DeathRoomTakesMortalsOnly) {
    world[3].room_flags = ROOM_DEATH;
    world[2].tele_time = 10;
    world[2].tele_targ = 1003;
    char_data *mortal = player("Ann", 30, 2);
    obj_data *helm = object("helm", ITEM_ARMOR);
    equip_char(mortal, helm, WEAR_HEAD);
    char_data *imm = player("Bob", 31, 2);
    TeleportPulseStuff(10);
    EXPECT_EQ(mortal->in_room, r_mortal_start_room);
    EXPECT_EQ(mortal->equipment[WEAR_HEAD], nullptr);
    EXPECT_TRUE(helm->extracted);
    EXPECT_EQ(imm->in_room, 3);
}

// The old period (10) fires at pulse 1200; the player moves only when the new
// one divides it as well. One seed of each kind, so both outcomes are checked.
TEST_F(Teleport, RandomRoomMovesOnlyOnItsNewPeriod) {
    const int pulse_now = 1200;
    int seeds[2] = {-1, -1}; // [0]: the new period does not divide the pulse, [1]: it does
    for (int s = 1; s < 200 && (seeds[0] < 0 || seeds[1] < 0); ++s) {
        set_random_seed(unsigned(s));
        const bool divides = pulse_now % (number(1, 10) * 100) == 0;
        if (seeds[divides] < 0) seeds[divides] = s;
    }
    ASSERT_GE(seeds[0], 0);
    ASSERT_GE(seeds[1], 0);
    char_data *ann = player("Ann", 10, 0);
    for (int divides : {0, 1}) {
        world[0].tele_time = 10;
        world[0].tele_targ = 1001;
        world[0].tele_mask = TELE_RANDOM;
        char_from_room(ann);
        char_to_room(ann, 0);
        set_random_seed(unsigned(seeds[divides]));
        const int period = number(1, 10) * 100;
        set_random_seed(unsigned(seeds[divides]));
        TeleportPulseStuff(pulse_now);
        EXPECT_EQ(world[0].tele_time, period) << divides;
        EXPECT_EQ(ann->in_room, divides ? 1 : 0) << "period " << period;
    }
}
