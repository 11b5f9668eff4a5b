/*
 * Ties characters together as leader and followers and checks that ending the bond clears both
 * sides of it, the master pointer and the followers list, along with the group and charm flags,
 * and that its messages reach only those who can see the follower.
 */
#include "object_model_fixture.h"

using Followers = ObjectModel;

TEST_F(Followers, CircleFollowFindsLoops) {
    char_data *x = player("X", 10), *y = player("Y", 10), *z = player("Z", 10);
    add_follower(x, y);
    add_follower(y, z);
    // x follows y and y follows z. Going up the masters from x reaches z, so z may not follow x;
    // nobody leads z, so x may follow z.
    EXPECT_EQ(circle_follow(z, x), 1);
    EXPECT_EQ(circle_follow(x, z), 0);
    EXPECT_EQ(circle_follow(x, x), 1);
    die_follower(y);
    EXPECT_EQ(x->master, nullptr);
    EXPECT_EQ(y->master, nullptr);
    EXPECT_EQ(z->followers, nullptr);
}

TEST_F(Followers, DieFollowerEmptiesTheList) {
    char_data *leader = player("Lead", 20);
    char_data *f[3] = {player("A", 10), player("B", 10), mobile("dog", "a dog")};
    for (char_data *c : f) {
        add_follower(c, leader);
        SET_AFFECT(c, AFF_GROUP);
    }
    EXPECT_EQ(leader->followers->follower, f[2]); // newest at the head
    die_follower(leader);
    EXPECT_EQ(leader->followers, nullptr);
    for (char_data *c : f) {
        EXPECT_EQ(c->master, nullptr);
        EXPECT_FALSE(IS_AFFECTED(c, AFF_GROUP));
    }
}

TEST_F(Followers, CharmedFollowerLosesCharm) {
    char_data *leader = player("Lead", 20);
    char_data *pet = mobile("dog", "a dog");
    add_follower(pet, leader);
    affected_type af;
    af.type = 7;
    af.duration = 10;
    af.bitvector = AFF_CHARM;
    affect_to_char(pet, &af);
    SET_AFFECT(pet, AFF_GROUP);
    ASSERT_TRUE(IS_AFFECTED(pet, AFF_CHARM));
    // The charm bit comes from the affect of type 7, so the affect itself must go along with the
    // bit; AFF_GROUP was set by hand and has to be cleared apart from it.
    extract_char(leader); // the leader leaves the world
    EXPECT_EQ(pet->master, nullptr);
    EXPECT_EQ(affected_by_spell(pet, 7), 0);
    EXPECT_FALSE(IS_AFFECTED(pet, AFF_CHARM));
    EXPECT_FALSE(IS_AFFECTED(pet, AFF_GROUP));
}

TEST_F(Followers, InvisibleFollowerLeavesQuietly) {
    char_data *leader = player("Lead", 31);
    char_data *ghost = player("Ghost", 34);
    char_data *other = player("Other", 10);
    for (char_data *c : {leader, ghost, other})
        connect(c)->connected = CON_PLAYING;
    ghost->specials.invis_level = 32;
    add_follower(ghost, leader);
    EXPECT_NE(out(ghost).find("You now follow Lead."), std::string::npos);
    EXPECT_EQ(out(leader), "");
    EXPECT_EQ(out(other), "");
    stop_follower(ghost);
    EXPECT_NE(out(ghost).find("You stop following Lead."), std::string::npos);
    EXPECT_EQ(out(leader), "");
    EXPECT_EQ(out(other), "");

    // At level 0 the same steps do reach both onlookers, so the silence above came from level 32
    // being over their 31 and 10.
    ghost->specials.invis_level = 0;
    add_follower(ghost, leader);
    out(leader);
    out(other);
    stop_follower(ghost);
    EXPECT_NE(out(leader).find("Ghost stops following you."), std::string::npos);
    EXPECT_NE(out(other).find("Ghost stops following Lead."), std::string::npos);
}
