// The mobile activity: aggression by alignment, wandering, scavenging, memory and
// the hunter-killer's way home, and a walk that survives its mobiles' deaths.
#include <gtest/gtest.h>

#include "magic/spells.h"
#include "mobiles/mobact.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

class Activity : public WorldTest {
  protected:
    void SetUp() override {
        make_rooms(6, 200);
        mob_index.assign(1, {});
        mob_index[0].virtual_nr = 200;
        mob_proto.assign(1, {});
        set_random_seed(7);
    }
    char_data *mob(const char *name, int32_t flags, int room) {
        char_data *m = new_mobile(name, name);
        m->nr = 0;
        m->specials2.idnum = -1;
        m->specials2.act |= flags;
        m->specials.last_direction = -1;
        m->tmpabilities.dex = 10;
        m->tmpabilities.str = 16;
        return place(m, room);
    }
};

TEST_F(Activity, AggressionByTheAlignmentTable) {
    char_data *rat = mob("rat", MOB_AGGR | MOB_SENTINEL, 0);
    char_data *p = player("Walker", 10, 0);
    const struct {
        int32_t flags;
        int alignment;
        bool attacked;
    } rows[] = {
        {0, 1000, true},
        {0, -1000, true},
        {MOB_AGGRESSIVE_GOOD, 349, false},
        {MOB_AGGRESSIVE_GOOD, 350, true},
        {MOB_AGGRESSIVE_EVIL, -349, false},
        {MOB_AGGRESSIVE_EVIL, -350, true},
        {MOB_AGGRESSIVE_NEUTRAL, 349, true},
        {MOB_AGGRESSIVE_NEUTRAL, -349, true},
        {MOB_AGGRESSIVE_NEUTRAL, 350, false},
        {MOB_AGGRESSIVE_GOOD | MOB_AGGRESSIVE_EVIL, 0, false},
        {MOB_AGGRESSIVE_GOOD | MOB_AGGRESSIVE_EVIL, -500, true},
    };
    for (const auto &row : rows) {
        rat->specials2.act = MOB_ISNPC | MOB_AGGR | MOB_SENTINEL | row.flags;
        p->specials2.alignment = row.alignment;
        EXPECT_EQ(aggression_victim(rat) == p, row.attacked)
            << "flags " << row.flags << " alignment " << row.alignment;
    }
    // No hassle, a wimpy mobile and an awake player, protection from evil.
    rat->specials2.act = MOB_ISNPC | MOB_AGGR;
    p->specials2.pref = PRF_NOHASSLE;
    EXPECT_EQ(aggression_victim(rat), nullptr);
    p->specials2.pref = 0;
    rat->specials2.act |= MOB_WIMPY;
    EXPECT_EQ(aggression_victim(rat), nullptr);
    p->specials.position = POS_SLEEPING;
    EXPECT_EQ(aggression_victim(rat), p);
    rat->specials2.act &= ~MOB_WIMPY;
    rat->specials2.alignment = -350;
    p->specials2.alignment = 350;
    affected_type af;
    af.type = SPELL_PROTECTION_FROM_EVIL;
    af.duration = 5;
    affect_to_char(p, &af);
    EXPECT_EQ(aggression_victim(rat), nullptr);
    p->player.level = 9; // below the mobile: no shield
    EXPECT_EQ(aggression_victim(rat), p);
}

TEST_F(Activity, ASleepingMobileDoesNothingAndARestingOneStaysPut) {
    exit(0, 0, 1);
    char_data *rat = mob("rat", MOB_AGGR | MOB_MEMORY, 0);
    char_data *p = player("Walker", 10, 0);
    p->specials2.idnum = 42;
    p->points.hit = p->points.max_hit = 1000; // outlives the rat's blows
    rat->specials.memory = new memory_rec_struct{42, nullptr};
    rat->specials.position = POS_SLEEPING;
    for (int i = 0; i < 30; ++i)
        mobile_activity();
    EXPECT_EQ(out(p), "");
    rat->specials.position = POS_RESTING;
    for (int i = 0; i < 30; ++i)
        mobile_activity();
    EXPECT_EQ(rat->in_room, 0); // only a standing mobile wanders
    EXPECT_NE(out(p).find("'Hey!  You're the fiend that attacked me!!!', exclaims rat.\n\r"),
              std::string::npos);
    EXPECT_EQ(rat->specials.fighting, p);
    delete rat->specials.memory;
    rat->specials.memory = nullptr;
}

TEST_F(Activity, RevengeIgnoresNoHassleAndVisibility) {
    char_data *rat = mob("rat", MOB_MEMORY | MOB_SENTINEL, 0);
    char_data *p = player("Walker", 10, 0);
    p->specials2.idnum = 42;
    p->specials2.pref = PRF_NOHASSLE;
    SET_AFFECT(p, AFF_INVISIBLE);
    p->points.hit = p->points.max_hit = 1000;
    rat->specials.memory = new memory_rec_struct{42, nullptr};
    mobile_activity();
    // The exclamation comes first; what the blow itself shows is the combat's.
    EXPECT_EQ(out(p).rfind("'Hey!  You're the fiend that attacked me!!!', exclaims rat.\n\r", 0),
              0u);
    EXPECT_EQ(rat->specials.fighting, p);
    delete rat->specials.memory;
    rat->specials.memory = nullptr;
}

// A charmed mobile may not attack a player, by aggression or by revenge, any
// more than by a command; the same mobile uncharmed does.
TEST_F(Activity, ACharmedMobileAttacksNoPlayerOnItsOwn) {
    char_data *wolf = mob("wolf", MOB_AGGR | MOB_MEMORY | MOB_SENTINEL, 0);
    SET_AFFECT(wolf, AFF_CHARM);
    char_data *p = player("Walker", 10, 0);
    p->specials2.idnum = 42;
    p->points.hit = p->points.max_hit = 1000;
    for (int32_t flags : {MOB_AGGR, MOB_MEMORY}) {
        wolf->specials2.act = MOB_ISNPC | MOB_SENTINEL | flags;
        if (flags == MOB_MEMORY) wolf->specials.memory = new memory_rec_struct{42, nullptr};
        for (int i = 0; i < 5; ++i)
            mobile_activity();
        EXPECT_EQ(wolf->specials.fighting, nullptr) << flags;
        EXPECT_EQ(p->specials.fighting, nullptr) << flags;
        EXPECT_EQ(out(p), "") << flags;
        EXPECT_EQ(p->points.hit, 1000) << flags;
    }
    REMOVE_AFFECT(wolf, AFF_CHARM);
    mobile_activity();
    EXPECT_EQ(wolf->specials.fighting, p);
    delete wolf->specials.memory;
    wolf->specials.memory = nullptr;
}

TEST_F(Activity, WanderingStaysInTheZoneAndOutOfForbiddenRooms) {
    // 0 is a hub with an exit to each kind of room; only 1 is allowed, and north
    // leads from each of 0 and 1 to the other.
    exit(0, 0, 1);
    exit(1, 0, 0);
    exit(0, 1, 2);
    world[2].zone = 1; // another zone
    exit(0, 2, 3);
    SET_BIT(world[3].room_flags, ROOM_NO_MOB);
    exit(0, 3, 4);
    SET_BIT(world[4].room_flags, ROOM_DEATH);
    exit(0, 4, 5);
    world[5].tele_targ = 1;
    exit(0, 5, 1).exit_info = EX_ISDOOR | EX_CLOSED;
    char_data *dog = mob("dog", MOB_STAY_ZONE, 0);
    int moves = 0, last = dog->in_room;
    bool stayed_once = false;
    for (int i = 0; i < 2000; ++i) {
        const int before = dog->specials.last_direction;
        mobile_activity();
        ASSERT_TRUE(dog->in_room == 0 || dog->in_room == 1) << "wandered into " << dog->in_room;
        if (dog->in_room != last) {
            ++moves;
            // never the same way twice in a row
            EXPECT_NE(dog->specials.last_direction, before);
        } else if (before >= 0 && dog->specials.last_direction == -1) {
            stayed_once = true;
        }
        last = dog->in_room;
    }
    EXPECT_GT(moves, 10);
    EXPECT_TRUE(stayed_once);
}

TEST_F(Activity, ScavengerTakesTheCostliestItCanTake) {
    char_data *picker = mob("picker", MOB_SCAVENGER | MOB_SENTINEL, 0);
    auto lay = [&](const char *name, int cost, bool take) {
        obj_data *o = new_object(name);
        o->obj_flags.cost = cost;
        o->obj_flags.wear_flags = take ? ITEM_WEAR_TAKE : 0;
        obj_to_room(o, 0);
        return o;
    };
    lay("pebble", 1, true);
    lay("dust", 0, true);
    for (int i = 0; i < 200; ++i)
        mobile_activity();
    EXPECT_EQ(picker->carrying, nullptr); // cost 1 or less never counts
    obj_data *statue = lay("statue", 500, false);
    obj_data *first = lay("cup", 20, true);
    obj_data *second = lay("spoon", 20, true);
    obj_data *hidden = lay("gem", 90, true);
    SET_BIT(hidden->obj_flags.extra_flags, ITEM_INVISIBLE);
    for (int i = 0; i < 400 && !picker->carrying; ++i)
        mobile_activity();
    // The floor lists newest first: the spoon is found before the cup.
    EXPECT_EQ(picker->carrying, second);
    EXPECT_EQ(first->in_room, 0);
    EXPECT_EQ(statue->in_room, 0);
}

TEST_F(Activity, AHunterKillerWithNobodyToHuntGoesHome) {
    char_data *guard = mob("guard", MOB_SENTINEL, 3);
    connect(guard);
    char_data *p = player("Walker", 10, 3);
    guard->specials.hunt_kill_toggle = 1;
    guard->specials.hunt_kill_homeroom = 201;
    mobile_activity();
    EXPECT_EQ(guard->in_room, 1);
    EXPECT_TRUE(MOB_FLAGGED(guard, MOB_MEMORY));
    EXPECT_EQ(out(p), "Guard mutters a few arcand phrases and disappears!\n\r");
    EXPECT_EQ(
        out(guard).rfind("You mutter an arcane phrase and disappear!\n\rYou arrive suddenly at "
                         "home!\n\r",
                         0),
        0u);

    // With a remembered player in its zone it hunts instead.
    exit(1, 0, 2);
    char_from_room(p);
    char_to_room(p, 2);
    p->specials2.idnum = 42;
    guard->specials.memory = new memory_rec_struct{42, nullptr};
    guard->specials2.act |= MOB_AGGR | MOB_AGGRESSIVE_GOOD;
    mobile_activity();
    EXPECT_EQ(guard->specials.hunting, p);
    EXPECT_FALSE(MOB_FLAGGED(guard, MOB_AGGR | MOB_AGGRESSIVE_GOOD));
    EXPECT_NE(out(guard).find("You say 'I'm going to kill that fool!'"), std::string::npos);
    delete guard->specials.memory;
    guard->specials.memory = nullptr;
}

// The way home is looked up every pass; a home that names no room was reported at
// boot and is not reported again.
TEST_F(Activity, AHunterKillerWithoutAHomeStaysAndSaysNothingToTheLog) {
    char_data *guard = mob("guard", MOB_SENTINEL, 3);
    guard->specials.hunt_kill_toggle = 1;
    guard->specials.hunt_kill_homeroom = 4711;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        mobile_activity();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(guard->in_room, 3);
}

TEST_F(Activity, MemoryRemembersPlayersOnceAndForgetsThem) {
    char_data *rat = mob("rat", MOB_MEMORY | MOB_SENTINEL, 0);
    char_data *cat = mob("cat", 0, 0);
    char_data *a = player("Ann", 10, 0);
    char_data *b = player("Bob", 10, 0);
    a->specials2.idnum = 1;
    b->specials2.idnum = 2;
    remember(rat, a);
    remember(rat, b);
    remember(rat, a);   // already there
    remember(rat, cat); // mobiles are not remembered
    remember(a, b);     // nor do players remember
    ASSERT_NE(rat->specials.memory, nullptr);
    EXPECT_EQ(rat->specials.memory->id, 2); // newest first
    ASSERT_NE(rat->specials.memory->next, nullptr);
    EXPECT_EQ(rat->specials.memory->next->id, 1);
    EXPECT_EQ(rat->specials.memory->next->next, nullptr);
    EXPECT_EQ(a->specials.memory, nullptr);
    forget(rat, a);
    EXPECT_EQ(rat->specials.memory->id, 2);
    EXPECT_EQ(rat->specials.memory->next, nullptr);
    forget(rat, a); // not there: nothing changes
    remember(rat, a);
    clearMemory(rat);
    EXPECT_EQ(rat->specials.memory, nullptr);
}

// A procedure that purges the mobile whose turn it is and the one after it.
char_data *victim_of_purge = nullptr;
int purging_proc(char_data *ch, int cmd, const char *) {
    if (cmd != 0) return 0;
    if (victim_of_purge && !victim_of_purge->extracted) extract_char(victim_of_purge);
    extract_char(ch);
    return 1;
}

TEST_F(Activity, TheWalkSurvivesMobilesExtractedInTurns) {
    mob_index[0].func = purging_proc;
    char_data *last = mob("last", MOB_SPEC | MOB_SENTINEL, 0);
    char_data *second = mob("second", MOB_SPEC | MOB_SENTINEL, 0);
    char_data *first = mob("first", MOB_SPEC | MOB_SENTINEL, 0);
    victim_of_purge = second;
    mobile_activity();
    EXPECT_TRUE(first->extracted);
    EXPECT_TRUE(second->extracted);
    EXPECT_TRUE(last->extracted); // its own turn came after the two went
    victim_of_purge = nullptr;
    release_extracted();

    // A SPEC flag without a procedure goes.
    mob_index[0].func = nullptr;
    char_data *plain = mob("plain", MOB_SPEC | MOB_SENTINEL, 0);
    mobile_activity();
    EXPECT_FALSE(MOB_FLAGGED(plain, MOB_SPEC));
}

} // namespace
