// The path search as a table, the track and npc_hunt commands, and a hunting mobile
// walking after its prey.
#include <gtest/gtest.h>

#include "magic/spells.h"
#include "mobiles/graph.h"
#include "mobiles/mobact.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

// The map is built from one-way exits, with the directions counted 0 north, 1 east, 2 south, 3
// west and 5 down. Room 7 leads to 0 and nothing leads to it. The exits of 1 and 6 join the two
// zones in both directions.
class PathSearch : public WorldTest {
  protected:
    // 0 -e-> 1 -s-> 3 and 0 -s-> 2 -e-> 3: two paths of two steps to 3.
    // 3 -n-> 4 (NO_TRACK) ; 5 is an island; 6 lies in another zone, north of 1.
    void SetUp() override {
        make_rooms(8, 100);
        exit(0, 1, 1);
        exit(0, 2, 2);
        exit(1, 2, 3);
        exit(2, 1, 3);
        exit(3, 0, 4);
        exit(1, 0, 6);
        exit(6, 2, 1);
        exit(3, 5, NOWHERE); // a way to nowhere is ignored
        exit(4, 2, 3);
        exit(7, 1, 0);
        world[6].zone = 1;
        SET_BIT(world[4].room_flags, ROOM_NO_TRACK);
        SET_BIT(world[7].room_flags, ROOM_NO_TRACK);
    }
};

TEST_F(PathSearch, Table) {
    // The result is the direction of the first step or one of the BFS codes. From 0 to 6 the way
    // is east and then north, so the answer is 1. Eight rooms end at position 7, which makes 8 the
    // first target out of range.
    const struct {
        int src, target, result;
        const char *why;
    } rows[] = {
        {0, 0, BFS_ALREADY_THERE, "same room"},
        {0, 3, 1, "a tie of east and south goes east"},
        {2, 3, 1, "one step"},
        {0, 6, 1, "into another zone"},
        {6, 3, 2, "out of it again"},
        {3, 4, BFS_NO_PATH, "NO_TRACK target next door"},
        {0, 5, BFS_NO_PATH, "an island"},
        {7, 3, 1, "a NO_TRACK start does not stop the search"},
        {-1, 3, BFS_ERROR, "bad source"},
        {0, 8, BFS_ERROR, "beyond the highest room"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(find_first_step(row.src, row.target), row.result) << row.why;
        // The search marks the rooms it has seen in their flags. Every outcome, errors included,
        // must leave no mark behind, or the next search would take those rooms as already visited.
        for (int r = 0; r <= top_of_world; ++r)
            EXPECT_FALSE(IS_SET(world[r].room_flags, ROOM_BFS_MARK)) << row.why << " room " << r;
    }
}

TEST_F(PathSearch, AClosedDoorDoesNotStopIt) {
    exit(1, 2, 3).exit_info = EX_ISDOOR | EX_CLOSED | EX_LOCKED;
    // With the way south gone, the sole path to 3 runs through the locked door, so the answer east
    // proves that the door was passed and not avoided.
    world[0].dir_option[2].reset();
    EXPECT_EQ(find_first_step(0, 3), 1);
}

TEST_F(PathSearch, TrackTexts) {
    char_data *ch = player("Ranger", 20, 0);
    char_data *wolf = place(new_mobile("wolf grey", "a grey wolf"), 3);
    char_data *hare = place(new_mobile("hare", "a hare"), 5);
    wolf->player.sex = SEX_FEMALE;
    // The player has no skill table yet, and this must be answered as a lack of the skill, before
    // the name is looked up or the table is read.
    do_track(ch, "wolf", 302, 0);
    EXPECT_EQ(out(ch), "You have no sense of direction!\n\r");
    ch->skills.assign(MAX_SKILLS, 0);
    ch->skills[SKILL_TRACK] = 40;
    const struct {
        const char *arg, *reply;
    } rows[] = {{"", "Whom are you trying to track?\n\r"},
                {"bear", "No-one around by that name.\n\r"},
                {"wolf", "You sense a trail east from here!\n\r"},
                {"hare", "You can't sense a trail to it from here.\n\r"},
                {"ranger", "You're already in the same room!!\n\r"}};
    for (const auto &row : rows) {
        do_track(ch, row.arg, 302, 0);
        EXPECT_EQ(out(ch), row.reply) << row.arg;
    }
    wolf->specials2.act |= MOB_NOTRACK;
    ch->player.level = LVL_IMMORT;
    // The mark on the mobile holds even against the lower immortal level. At LVL_AVATAR it no
    // longer counts and the normal search runs.
    do_track(ch, "wolf", 302, 0);
    EXPECT_EQ(out(ch), "You can't track that!\n\r");
    ch->player.level = LVL_AVATAR;
    do_track(ch, "wolf", 302, 0);
    EXPECT_EQ(out(ch), "You sense a trail east from here!\n\r");
    (void)hare;
}

TEST_F(PathSearch, NpcHuntSetsAndClearsTheTarget) {
    char_data *p = player("Prey", 10, 3);
    char_data *hound = place(new_mobile("hound", "a hound"), 0);
    connect(hound);
    npc_hunt(p, "hound", 386, 0);
    EXPECT_EQ(out(p), "This is currently a mob only skill...\n\r");
    npc_hunt(hound, "prey", 386, 0);
    EXPECT_EQ(out(hound), "");
    EXPECT_EQ(hound->specials.hunting, p);
    // A name that is not found, or one in the same room, leaves the earlier target in place. A
    // target found but out of reach clears it, and so does an empty argument.
    npc_hunt(hound, "nobody", 386, 0);
    EXPECT_EQ(out(hound), "Nobody around to hunt by that name.\n\r");
    EXPECT_EQ(hound->specials.hunting, p);
    npc_hunt(hound, "hound", 386, 0);
    EXPECT_EQ(out(hound), "They are right in front of you!\n\r");
    EXPECT_EQ(hound->specials.hunting, p);
    char_from_room(p);
    char_to_room(p, 5);
    npc_hunt(hound, "prey", 386, 0);
    EXPECT_EQ(out(hound), "You can't seem to pick up the trail...sorry.\n\r");
    EXPECT_EQ(hound->specials.hunting, nullptr);
    // The failed search has just cleared the target, so it is put back by hand to give the empty
    // argument something to clear.
    hound->specials.hunting = p;
    npc_hunt(hound, "", 386, 0);
    EXPECT_EQ(out(hound), "Ok, you stop hunting.\n\r");
    EXPECT_EQ(hound->specials.hunting, nullptr);
}

TEST_F(PathSearch, AHunterFollowsItsPreyTwoRoomsAndStopsWhereItStands) {
    char_data *p = player("Prey", 10, 3);
    char_data *hound = place(new_mobile("hound", "a hound"), 0);
    hound->nr = 0;
    // The mobile's nr is 0, so the index needs one entry for it to point to. The empty entry
    // carries no procedure.
    mob_index.assign(1, {});
    connect(hound);
    hound->specials.hunting = p;
    // Each pass is one step: east to 1, then south to 3. Arriving does not end the hunt, because
    // the target is let go in the pass that starts in the prey's room.
    mobile_hunt();
    EXPECT_EQ(hound->in_room, 1);
    EXPECT_NE(out(hound).find("You sense your prey east from here!\n\r"), std::string::npos);
    EXPECT_EQ(hound->specials.hunting, p);
    mobile_hunt();
    EXPECT_EQ(hound->in_room, 3);
    EXPECT_EQ(hound->specials.hunting, p); // kept for the next pass
    mobile_hunt();                         // there: it attacks and lets go
    EXPECT_EQ(hound->specials.hunting, nullptr);

    // A fighting hunter is told the way but neither moves nor lets go.
    char_from_room(hound);
    char_to_room(hound, 0);
    hound->specials.hunting = p;
    hound->specials.fighting = p;
    out(hound);
    mobile_hunt();
    EXPECT_EQ(hound->in_room, 0);
    // The exact text shows that the hunter is told the way and nothing more. The buffer was
    // emptied just before for this reason.
    EXPECT_EQ(out(hound), "You sense your prey east from here!\n\r");
    EXPECT_EQ(hound->specials.hunting, p);
    hound->specials.fighting = nullptr;

    // Prey beyond reach.
    char_from_room(p);
    char_to_room(p, 5);
    mobile_hunt();
    EXPECT_EQ(hound->specials.hunting, nullptr);
    EXPECT_NE(out(hound).find("You say 'Damn! They got away!'"), std::string::npos);

    // Prey that left the world: the reference goes with it.
    char_data *hare = place(new_mobile("hare", "a hare"), 3);
    hound->specials.hunting = hare;
    // Extracting the prey clears the pointer in the hunter. The pass after it then has no target
    // to follow, and the hunter stays where it is.
    extract_char(hare);
    EXPECT_EQ(hound->specials.hunting, nullptr);
    mobile_hunt();
    EXPECT_EQ(hound->in_room, 0);
}

TEST_F(PathSearch, APetSentAfterAPlayerDoesNotAttackWherePlayerKillingIsOff) {
    char_data *p = player("Prey", 10, 1);
    char_data *pet = place(new_mobile("pet", "a pet"), 0);
    pet->nr = 0;
    mob_index.assign(1, {});
    connect(pet);
    SET_AFFECT(pet, AFF_CHARM);
    pet->specials.hunting = p;
    // The step and the refusal come from the same pass: once the pet has entered the room of its
    // prey it tries to attack straight away and is stopped.
    mobile_hunt(); // one step east, where the prey stands
    EXPECT_EQ(pet->in_room, 1);
    EXPECT_NE(out(pet).find("You cannot perform acts of violence here!\n\r"), std::string::npos);
}

} // namespace
