// Thieving mobiles: what they take and who notices, the credits, the mugging, the
// charm theft's refusals, and the rescue of a mobile's master by its follower.
#include <gtest/gtest.h>

#include <vector>

#include "combat/fight.h"
#include "mobiles/smartmob.h"
#include "mobiles/spec_procs.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

class Theft : public WorldTest {
  protected:
    char_data *thief = nullptr, *victim = nullptr, *witness = nullptr;
    void SetUp() override {
        make_rooms(1, 300);
        mob_index.assign(1, {});
        mob_proto.assign(1, {});
        set_random_seed(11);
        thief = place(new_mobile("youth shifty", "a shifty youth"), 0);
        thief->nr = 0;
        thief->specials2.idnum = -1;
        connect(thief);
        victim = player("Mark", 10, 0);
        witness = player("Witness", LVL_IMMORT, 0); // never a victim
    }
    obj_data *carried(const char *name, int wear = ITEM_WEAR_TAKE, int type = ITEM_OTHER) {
        obj_data *o = new_object(name, type);
        o->obj_flags.wear_flags = wear;
        obj_to_char(o, victim);
        return o;
    }
    void clear_out() {
        out(thief);
        out(victim);
        out(witness);
    }
};

TEST_F(Theft, ASureThiefTakesTheFullBagAndLogsWhatIsInIt) {
    thief->player.level = 100;                      // every roll succeeds and none is noticed
    carried("key brass", ITEM_WEAR_TAKE, ITEM_KEY); // rates 1000
    obj_data *bag = carried("bag", ITEM_WEAR_TAKE, ITEM_CONTAINER);
    obj_data *a = new_object("coin");
    obj_data *b = new_object("gem");
    obj_to_obj(a, bag);
    obj_to_obj(b, bag);
    carried("statue", 0); // not takeable
    testing::internal::CaptureStderr();
    npc_steal_stuff(thief, victim);
    const std::string log = testing::internal::GetCapturedStderr();
    // A full container counts 999, below the key's 1000: the key goes.
    ASSERT_NE(thief->carrying, nullptr);
    EXPECT_EQ(thief->carrying->name, "key brass");
    EXPECT_EQ(out(thief), "Success!  You got something!\n\r");
    EXPECT_EQ(out(victim), "");
    EXPECT_NE(log.find("[MOB] a shifty youth just stole a key brass from Mark"), std::string::npos);

    testing::internal::CaptureStderr();
    npc_steal_stuff(thief, victim);
    const std::string bag_log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(thief->carrying, bag);
    size_t lines = 0;
    for (size_t p = bag_log.find("[MOB] "); p != std::string::npos;
         p = bag_log.find("[MOB] ", p + 1))
        ++lines;
    EXPECT_EQ(lines, 3u);
}

TEST_F(Theft, AClumsyThiefIsAlwaysCaught) {
    thief->player.level = 0; // every roll fails and is noticed
    obj_data *ring = carried("ring");
    ring->obj_flags.wear_flags |= ITEM_WEAR_FINGER;
    ring->affected[0] = {APPLY_HITROLL, 1};
    clear_out();
    npc_steal_stuff(thief, victim);
    EXPECT_EQ(victim->carrying, ring);
    EXPECT_EQ(out(victim), "Hey!  a shifty youth just tried to take something from you!\n\r");
    EXPECT_EQ(out(thief), "Whoops!  Busted!\n\r");
    EXPECT_EQ(out(witness), "A shifty youth just tried to pilfer something from Mark!\n\r");

    // Credits: with nothing to take the failed try is still seen.
    extract_obj(ring);
    victim->points.exp = 100;
    npc_steal_stuff(thief, victim);
    EXPECT_EQ(victim->points.exp, 100);
    EXPECT_EQ(out(victim), "You catch a shifty youth with its hand in your pocket.\n\r");
    EXPECT_EQ(out(witness), "A shifty youth seems to have its hand in Mark's pocket.\n\r");
    EXPECT_EQ(out(thief), "Whoops!  Busted!\n\r");

    // No credits, nothing carried, worn things untouched: nothing at all.
    victim->points.exp = 0;
    npc_steal_stuff(thief, victim);
    EXPECT_EQ(out(victim) + out(thief) + out(witness), "");
}

TEST_F(Theft, CreditsComeOutOfThePocketAndImmortalsAreLeftAlone) {
    thief->player.level = 100;
    victim->points.exp = 30;
    int tries = 0;
    while (victim->points.exp == 30 && tries++ < 50) {
        clear_out();
        npc_steal_stuff(thief, victim);
    }
    ASSERT_LT(victim->points.exp, 30);
    EXPECT_EQ(out(thief), sformat("Hey!  You managed to find %d credits in Mark's pocket!\n\r",
                                  30 - victim->points.exp));
    victim->player.level = LVL_IMMORT;
    victim->points.exp = 30;
    carried("ring");
    clear_out();
    npc_steal_stuff(thief, victim);
    EXPECT_EQ(victim->points.exp, 30);
    EXPECT_EQ(out(thief), "");
}

TEST_F(Theft, AnAggressiveThiefMugsOrSteals) {
    thief->specials2.act |= MOB_AGGR;
    thief->player.level = 0;
    // Both survive every blow, a parry turned back on the thief included.
    for (char_data *c : {thief, victim})
        c->points.hit = c->points.max_hit = 30000;
    int mugged = 0;
    for (int i = 0; i < 30; ++i) {
        for (char_data *c : {thief, victim})
            if (c->specials.fighting) stop_fighting(c);
        victim->specials.position = POS_STANDING;
        clear_out();
        smartmob_sphere_thief(thief);
        const std::string seen = out(victim);
        // The mugging's own texts come first; the blow's outcome is the combat's.
        if (seen.rfind("Suddenly a shifty youth clubs you from behind!\n\r", 0) == 0) {
            ++mugged;
            EXPECT_EQ(out(witness).rfind("Suddenly a shifty youth hits Mark from behind!\n\r", 0),
                      0u);
            // The blow follows: it lands, misses or is parried or dodged, and says so.
            const std::string mugger = out(thief);
            const std::string warning = "You attack Mark without warning!\n\r";
            EXPECT_EQ(mugger.rfind(warning, 0), 0u);
            EXPECT_GT(mugger.size(), warning.size());
        } else {
            EXPECT_EQ(thief->specials.fighting, nullptr) << seen;
        }
    }
    EXPECT_GT(mugged, 10);
    EXPECT_LT(mugged, 30);
}

TEST_F(Theft, CharmTheftRefusalsAndTheCommand) {
    char_data *pet = place(new_mobile("pet", "a pet"), 0);
    pet->player.level = 5;
    thief->player.level = 20;
    // A mobile with a prototype may lead 29 prototype mobiles: fill the allowance.
    std::vector<char_data *> pack;
    for (int i = 0; i < 29; ++i) {
        char_data *h = place(new_mobile("hound", "a hound"), 0);
        h->nr = 0;
        add_follower(h, thief);
        pack.push_back(h);
    }
    clear_out();
    EXPECT_EQ(npc_charm_steal(thief, thief), 0);
    EXPECT_EQ(npc_charm_steal(nullptr, pet), 0);
    EXPECT_EQ(npc_charm_steal(thief, pet), 0); // no room for a follower
    EXPECT_EQ(pet->master, nullptr);
    do_charm_steal(victim, "pet", 679, 0);
    EXPECT_EQ(out(victim), "This is only for mobs, sorry.\n\r");
    do_charm_steal(thief, "nobody", 679, 0);
    EXPECT_EQ(out(thief), "Target not found.\n\r");
    do_charm_steal(thief, "pet", 679, 0);
    EXPECT_EQ(out(thief), "Charm steal failed.\n\r");
    EXPECT_EQ(pet->master, nullptr);

    // One place free: the same theft goes through, and the command says nothing more.
    stop_follower(pack.back());
    clear_out();
    do_charm_steal(thief, "pet", 679, 0);
    EXPECT_EQ(pet->master, thief);
    EXPECT_TRUE(IS_AFFECTED(pet, AFF_CHARM));
    EXPECT_EQ(out(thief).find("Charm steal failed."), std::string::npos);
}

TEST_F(Theft, ACharmedFollowerRescuesItsMaster) {
    char_data *big = place(new_mobile("brute", "a brute"), 0);
    char_data *small = place(new_mobile("imp", "an imp"), 0);
    for (char_data *f : {big, small}) {
        add_follower(f, thief);
        SET_AFFECT(f, AFF_CHARM);
    }
    big->points.hit = 50;
    small->points.hit = 10;
    for (char_data *c : {thief, victim}) // the master strikes back after the rescue
        c->points.hit = c->points.max_hit = 30000;
    set_fighting(victim, thief);
    clear_out();
    handle_charmed_followers(thief);
    // The rescue's texts come first; the blows that follow it are the combat's.
    EXPECT_EQ(
        out(witness).rfind(
            "A shifty youth says, 'Save me!'\n\rA brute heroically rescues a shifty youth.\n\r", 0),
        0u);
    const std::string rescued = out(thief);
    EXPECT_EQ(rescued.rfind("You request assistance!\n\rYou are rescued by a brute, your loyal "
                            "friend!\n\r",
                            0),
              0u);
    EXPECT_EQ(rescued.find("\n\r\n\r"), std::string::npos) << rescued; // act ends the line once
    EXPECT_EQ(big->specials.fighting, victim);
    EXPECT_EQ(victim->specials.fighting, big);
    for (char_data *c : {thief, victim, big, small})
        if (c->specials.fighting) stop_fighting(c);

    // do_npc_rescue needs an attacker other than the rescuer.
    EXPECT_FALSE(do_npc_rescue(big, thief));
    set_fighting(small, thief);
    EXPECT_FALSE(do_npc_rescue(small, thief));
    stop_fighting(small);
}

} // namespace
