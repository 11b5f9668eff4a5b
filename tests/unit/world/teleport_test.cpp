#include "object_model_fixture.h"
#include "world/teleport.h"

#include <filesystem>
#include <unistd.h>

#include "world/db.h"

using Teleport = ObjectModel;

TEST_F(Teleport, SpinStepsThroughTheRange) {
    world[0].tele_time = 10;
    world[0].tele_mask = TELE_SPIN;
    world[0].tele_range_beg = 100;
    world[0].tele_range_end = 102;
    build_teleport_list();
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
    build_teleport_list();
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
    build_teleport_list();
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
    build_teleport_list();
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
        build_teleport_list();
        TeleportPulseStuff(pulse_now);
        EXPECT_EQ(world[0].tele_time, period) << divides;
        EXPECT_EQ(ann->in_room, divides ? 1 : 0) << "period " << period;
    }
}

// The job walks the list, not the world: a room whose settings change is listed or
// dropped by its editor's word, and until then the job leaves it alone.
TEST_F(Teleport, TheListFollowsChangesOfTheSettings) {
    world[3].tele_cnt = 20; // a counting room has no period until a player arms it
    build_teleport_list();
    EXPECT_EQ(teleport_rooms(), std::vector<int>{3});

    char_data *ann = player("Ann", 10, 1);
    world[1].tele_time = 10;
    world[1].tele_targ = 1002;
    TeleportPulseStuff(10);
    EXPECT_EQ(ann->in_room, 1); // not told yet
    teleport_room_changed(1);
    EXPECT_EQ(teleport_rooms(), (std::vector<int>{1, 3}));
    TeleportPulseStuff(10);
    EXPECT_EQ(ann->in_room, 2);

    world[1].tele_time = world[1].tele_targ = 0;
    teleport_room_changed(1);
    teleport_room_changed(1); // twice is once
    EXPECT_EQ(teleport_rooms(), std::vector<int>{3});
    world[4].tele_mask = TELE_SPIN;
    teleport_room_changed(4);
    teleport_room_changed(99); // no such room
    EXPECT_EQ(teleport_rooms(), (std::vector<int>{3, 4}));
}

// The boot lists the sample's one teleporter, the shimmering portal.
TEST(TeleportBoot, TheSamplePortalIsListedAtBoot) {
    const std::filesystem::path home = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vrell_tele_XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(tmpl.data());
    std::filesystem::copy(VRELL_SAMPLE, dir, std::filesystem::copy_options::recursive);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    set_random_seed(1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    boot_db();
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(chdir(home.c_str()), 0);
    std::vector<int> want;
    for (int i = 0; i <= top_of_world; ++i)
        if (world[i].tele_time || world[i].tele_cnt) want.push_back(i);
    EXPECT_EQ(want, std::vector<int>{real_room(1205)});
    EXPECT_EQ(teleport_rooms(), want);
    std::filesystem::remove_all(dir);
}
