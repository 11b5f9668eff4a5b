// The zombie master's turn by position, the corpses it seeks, its followers sent
// against a fido or an attacker, and the two outlaw hunters' choice of target.
#include <gtest/gtest.h>

#include "magic/follower_protos.h"
#include "mobiles/zombie.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

// Serves as the special procedure of prototype 0 in the fido test. It returns 0 and touches
// nothing, so it adds nothing to the turn under test.
int fake_fido(char_data *, int, const char *) {
    return 0;
}

// Puts a zombie master in the first of three rooms in a row, with a player beside it whose output
// shows what the room sees. A call of zombie_master with command 0 is one turn of the master.
// SetUp builds all its tables from scratch, so a test may call clear_world and SetUp again to get
// a fresh world in mid-test.
class ZombieMaster : public WorldTest {
  protected:
    char_data *zm = nullptr, *watcher = nullptr;
    void SetUp() override {
        make_rooms(3, 26000); // one zone; 0 - 1 - 2 east
        world[2].zone = 0;
        exit(0, EAST, 1);
        exit(1, EAST, 2);
        exit(1, WEST, 0);
        exit(2, WEST, 1);
        // A mobile's nr indexes both tables, so they are kept at the same length. Entry 0 has no
        // procedure until the fido test gives it one; entry 1 is the master.
        mob_index.assign(2, {});
        mob_proto.assign(2, {});
        mob_index[0].virtual_nr = 1033;
        mob_index[1].virtual_nr = 26097;
        mob_index[1].func = zombie_master;
        set_random_seed(5);
        zm = master(0);
        watcher = player("Watcher", 10, 0);
    }
    // With a maximum of 100 hit points the master counts as tired below 50. Its 5 mana pay for
    // five corpses, at one point each.
    char_data *master(int room) {
        char_data *m = place(new_mobile("master zombie", "the zombie master"), room);
        m->nr = 1;
        m->points.hit = m->points.max_hit = 100;
        m->points.mana = 5;
        return m;
    }
    char_data *zombie(char_data *m) {
        char_data *z = place(new_mobile("zombie", "a zombie"), m->in_room);
        add_follower(z, m);
        SET_AFFECT(z, AFF_CHARM);
        return z;
    }
    obj_data *corpse(int room) {
        obj_data *c = new_object("corpse", ITEM_CONTAINER);
        obj_to_room(c, room);
        return c;
    }
};

// Position, hit points, a corpse here, mana and a stunned follower decide the turn.
TEST_F(ZombieMaster, DecisionTable) {
    struct row {
        int pos;
        bool tired, corpse_here, stunned;
        int mana;
        int result, pos_after, mana_after;
        const char *seen; // what the room sees, or "" for nothing
    };
    // The rows fix the order of precedence. Getting up returns 0, while what the master does from
    // its feet returns 1. A tired master rests even over a corpse and keeps its mana; a stunned
    // follower makes it sit down, or stay seated. Fighting without an opponent set, or asleep, it
    // ignores the corpse.
    const row rows[] = {
        {POS_RESTING, true, false, false, 5, 0, POS_RESTING, 5, ""},
        {POS_RESTING, false, false, false, 5, 0, POS_STANDING, 5, "clambers"},
        {POS_SITTING, false, false, true, 5, 0, POS_SITTING, 5, ""},
        {POS_SITTING, false, false, false, 5, 0, POS_STANDING, 5, "It took you long enough..."},
        {POS_STANDING, true, true, false, 5, 1, POS_RESTING, 5, "rest"},
        {POS_STANDING, false, true, false, 5, 1, POS_STANDING, 4,
         "Wonderful, another loyal follower!"},
        {POS_STANDING, false, true, false, 0, 1, POS_STANDING, 0, ""},
        {POS_STANDING, false, false, true, 5, 1, POS_SITTING, 5, "sits"},
        {POS_FIGHTING, false, true, false, 5, 0, POS_FIGHTING, 5, ""},
        {POS_SLEEPING, false, true, false, 5, 0, POS_SLEEPING, 5, ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "pos " << r.pos << " tired " << r.tired << " corpse "
                                        << r.corpse_here << " mana " << r.mana);
        // Each row gets a new world, so a raised zombie, spent mana or a changed position cannot
        // leak into the next. SetUp also replaces zm and watcher, so older pointers to them must
        // not be kept.
        clear_world();
        SetUp();
        zm->specials.position = sbyte(r.pos);
        // These are the two sides of the limit: 49 of 100 is tired, exactly half is rested.
        zm->points.hit = r.tired ? 49 : 50;
        zm->points.mana = sh_int(r.mana);
        if (r.corpse_here) corpse(0);
        if (r.stunned) zombie(zm)->specials.position = POS_STUNNED;
        out(watcher);
        EXPECT_EQ(zombie_master(zm, 0, ""), r.result);
        EXPECT_EQ(GET_POS(zm), r.pos_after);
        EXPECT_EQ(zm->points.mana, r.mana_after);
        EXPECT_EQ(zm->in_room, 0);
        const std::string seen = out(watcher);
        // Without mana the master may or may not remark on the bodies, depending on the dice, so
        // that row accepts both. The other rows with no expected text must be silent.
        if (*r.seen)
            EXPECT_NE(seen.find(r.seen), std::string::npos) << seen;
        else if (r.mana == 0 && r.corpse_here)
            EXPECT_TRUE(seen.empty() || seen.find("So many bodies") != std::string::npos) << seen;
        else
            EXPECT_EQ(seen, "");
    }
}

TEST_F(ZombieMaster, OnlyTheFirstMasterInTheRoomActsAndCommandsPass) {
    // A newly placed mobile goes to the head of the room's list, so the master made by SetUp
    // becomes the second one.
    char_data *second = zm;
    zm = master(0); // now first in the room
    corpse(0);
    EXPECT_EQ(zombie_master(second, 0, ""), 0);
    EXPECT_EQ(second->points.mana, 5);
    // A command number other than 0 means someone typed a command; the procedure must let it
    // through and not take its turn.
    EXPECT_EQ(zombie_master(zm, 19, ""), 0);
    EXPECT_EQ(zm->points.mana, 5);
    EXPECT_EQ(zombie_master(zm, 0, ""), 1);
    EXPECT_EQ(zm->points.mana, 4);
}

// Only a bare corpse on a floor of the master's zone is sought.
TEST_F(ZombieMaster, CorpsesSought) {
    // Room 2 stays in the master's zone although the way there leads through another one: the
    // search looks at the corpse's room, not at the path.
    world[1].zone = 1;
    // Each decoy breaks one condition: one corpse lies inside a bag, one is carried, and one has a
    // further word in its name.
    obj_data *bag = new_object("bag", ITEM_CONTAINER);
    obj_to_room(bag, 2);
    obj_to_obj(new_object("corpse"), bag);
    obj_to_char(new_object("corpse"), watcher);
    obj_to_room(new_object("corpse rat"), 2);
    corpse(1); // another zone
    // 0 is the answer for no corpse found; otherwise the result is the index of the room, as the 2
    // below shows.
    EXPECT_EQ(find_corpse_in_same_zone(zm), 0);
    corpse(2);
    EXPECT_EQ(find_corpse_in_same_zone(zm), 2);
}

TEST_F(ZombieMaster, WithoutBodiesItStaysAndSearchesOrComplains) {
    int searched = 0, complained = 0;
    // The dice choose between searching, complaining and doing nothing, so many turns are run to
    // see both texts. The result must be 1 exactly on the turns when the room saw something.
    for (int turn = 0; turn < 200; ++turn) {
        const int r = zombie_master(zm, 0, "");
        const std::string seen = out(watcher);
        EXPECT_EQ(zm->in_room, 0);
        if (seen.find("searches for bodies.") != std::string::npos)
            ++searched;
        else if (seen.find("can't find any bodies.") != std::string::npos)
            ++complained;
        else
            EXPECT_EQ(seen, "");
        EXPECT_EQ(r, seen.empty() ? 0 : 1);
    }
    EXPECT_GT(searched, 0);
    EXPECT_GT(complained, 0);
}

TEST_F(ZombieMaster, WalksTowardsACorpseOfItsZone) {
    corpse(2);
    int turns = 0;
    // The master need not walk every turn. The loop stops at its first step, which is why room 1
    // is expected and not the corpse's room 2; the limit of 50 turns makes a master that never
    // moves a failed check, not an endless loop.
    while (zm->in_room == 0 && turns++ < 50)
        zombie_master(zm, 0, "");
    EXPECT_EQ(zm->in_room, 1);
}

// A player killed by the first zombie's blow wakes in the very room, its start room:
// the other zombies do not fall on it again.
TEST_F(ZombieMaster, AnAggressorKilledByOneBlowIsNotStruckAgain) {
    int deaths = 0;
    for (unsigned long seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        clear_world();
        SetUp();
        char_data *first = zombie(zm), *second = zombie(zm);
        for (char_data *z : {first, second}) {
            // Such bonuses against a single hit point mean that one landed blow kills, so a second
            // attack would show up as a second death.
            z->player.level = 30;
            z->points.hitroll = 100;
            z->points.damroll = 50;
        }
        char_data *rogue = player("Rogue", 10, 0);
        rogue->points.hit = 1;
        rogue->points.max_hit = 100;
        set_fighting(zm, rogue);
        set_fighting(rogue, zm);
        // The life counter goes up by one at each death, while the player's record stays the same
        // one, so comparing it counts the deaths.
        const uint32_t life = rogue->life;
        // SetUp sets its own seed, so the seed of this round has to be set after it.
        set_random_seed(seed);
        EXPECT_EQ(zombie_master(zm, 0, ""), 1);
        // With some seeds no blow kills and there is nothing to check. The count after the loop
        // makes sure that not all rounds were skipped.
        if (rogue->life == life) continue;
        ++deaths;
        EXPECT_EQ(rogue->in_room, 0);
        EXPECT_EQ(rogue->life, life + 1); // one death only
        EXPECT_EQ(first->specials.fighting, nullptr);
        EXPECT_EQ(second->specials.fighting, nullptr);
    }
    EXPECT_GT(deaths, 0);
}

// Without the zombie prototype nothing can rise: the master, standing over a corpse
// with mana to spend, neither boasts nor pays, and seeks no corpse elsewhere.
TEST_F(ZombieMaster, WhereNothingCanRiseTheMasterLeavesCorpsesAlone) {
    // The tables hold only the master's two prototypes here, so the lookup finds neither mobile
    // and reports both on stderr.
    testing::internal::CaptureStderr();
    find_follower_prototypes();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Summoning spells without their mobile, refused: animate dead (mobile "
                       "40096) monsumi (mobile 40097)\n"),
              std::string::npos)
        << log;
    corpse(0);
    // Several turns are run, since a single silent one could be due to the dice.
    for (int turn = 0; turn < 20; ++turn) {
        EXPECT_EQ(zombie_master(zm, 0, ""), 0);
        EXPECT_EQ(zm->points.mana, 5);
        EXPECT_EQ(out(watcher), "");
    }
    obj_data *far = corpse(2);
    // The first item in room 0 is the corpse from above. With it gone, only the far one could draw
    // the master away.
    extract_obj(world[0].contents);
    for (int turn = 0; turn < 20; ++turn)
        zombie_master(zm, 0, "");
    EXPECT_EQ(zm->in_room, 0);
    EXPECT_EQ(far->in_room, 2);

    // With the prototypes the master raises again (and no later test meets a refusal).
    for (int vnum : {40096, 40097}) {
        // Both tables grow together, so that the new entries 2 and 3 exist in each. The lookup
        // must then be run again, as its earlier refusal holds until the next call.
        mob_index.push_back({});
        mob_index.back().virtual_nr = vnum;
        mob_proto.emplace_back();
    }
    find_follower_prototypes();
    obj_to_room(new_object("corpse", ITEM_CONTAINER), 0);
    EXPECT_EQ(zombie_master(zm, 0, ""), 1);
    EXPECT_EQ(zm->points.mana, 4);
    EXPECT_NE(out(watcher).find("Wonderful, another loyal follower!"), std::string::npos);
}

// The three followers differ in readiness: the first can strike at once, the second has to stand
// up first, and the third is in another room and stays out of it.
TEST_F(ZombieMaster, FollowersGoForAFidoAndForTheAttacker) {
    char_data *a = zombie(zm);
    char_data *b = zombie(zm);
    b->specials.position = POS_RESTING;
    char_data *away = zombie(zm);
    char_from_room(away);
    char_to_room(away, 1);
    mob_index[0].func = fake_fido;
    char_data *fido = place(new_mobile("fido", "a fido"), 0);
    // Number 0 ties the mobile to the prototype whose procedure was set just above.
    fido->nr = 0;
    // It must outlive the blow, or the fight checked below would already be over.
    fido->points.hit = fido->points.max_hit = 30000;
    zm->specials.position = POS_SITTING;
    EXPECT_EQ(zombie_master(zm, 0, ""), 1);
    EXPECT_NE(out(watcher).find("shrilly screams 'Kill that carrion beast!'"), std::string::npos);
    EXPECT_EQ(a->specials.fighting, fido);
    EXPECT_EQ(b->specials.fighting, nullptr);
    EXPECT_EQ(GET_POS(b), POS_STANDING); // stood up instead
    EXPECT_EQ(away->specials.fighting, nullptr);
    EXPECT_EQ(GET_POS(zm), POS_STANDING);

    // A follower in a fight calls the rest to it.
    stop_fighting(a);
    // The fido has to go, so that it is the follower's fight and not the beast that the master
    // answers. The second follower was brought to its feet by the last turn and can now join in.
    extract_char(fido);
    char_data *foe = place(new_mobile("foe", "a foe"), 0);
    foe->points.hit = foe->points.max_hit = 30000;
    set_fighting(a, foe);
    EXPECT_EQ(zombie_master(zm, 0, ""), 1);
    EXPECT_NE(out(watcher).find("Assist your brethren, my loyal servants!"), std::string::npos);
    EXPECT_EQ(b->specials.fighting, foe);
}

// Gives each of five rooms a zone of its own, so a target in the hunter's zone is one in the same
// room. The room numbers matter to the terminator: it idles in 350, passes over prey in 1250 and
// goes home to 0. The hunter itself is made by each test, as SetUp does not create one.
class Hunters : public WorldTest {
  protected:
    char_data *hunter = nullptr;
    void SetUp() override {
        make_rooms(5, 0);
        const int vnums[] = {0, 350, 450, 1000, 1250};
        for (int i = 0; i < 5; ++i) {
            world[i].number = sh_int(vnums[i]);
            world[i].zone = sh_int(i);
        }
        set_random_seed(3);
    }
    char_data *outlaw(const char *name, int room, int32_t flag = PLR_KILLER) {
        char_data *p = player(name, 10, room);
        p->specials2.act |= flag;
        return p;
    }
};

// The search runs through the whole list and keeps the last match, so Late wins over Early. The
// three others each fail one condition: the zone, the flag, or being a player.
TEST_F(Hunters, TheOutlawHunterTakesTheLastOutlawOfItsZone) {
    hunter = place(new_mobile("hunter", "the outlaw hunter"), 3);
    char_data *late = outlaw("Late", 3, PLR_THIEF); // later in the list: placed first
    outlaw("Early", 3);
    outlaw("Elsewhere", 2);
    player("Honest", 10, 3);
    char_data *npc = place(new_mobile("bandit", "a bandit"), 3);
    npc->specials2.act |= PLR_KILLER; // a mobile's bits mean something else
    EXPECT_EQ(hunt_outlaw(hunter, 0, ""), 1);
    EXPECT_EQ(hunter->specials.hunting, late);
    // Once pardoned, Late is dropped on the next turn: the target is chosen afresh and not kept
    // from before.
    REMOVE_BIT(late->specials2.act, PLR_THIEF);
    EXPECT_EQ(hunt_outlaw(hunter, 0, ""), 1);
    EXPECT_STREQ(GET_NAME(hunter->specials.hunting), "Early");
}

TEST_F(Hunters, TheTerminatorIdlesInIgnoredRoomsAndGoesHomeWithoutPrey) {
    char_data *watcher = player("Watcher", 10, 1);
    hunter = place(new_mobile("terminator", "the terminator"), 1);
    // There is prey in room 1000, so only the room the terminator stands in can explain why it
    // takes no target.
    outlaw("Crook", 3);
    EXPECT_EQ(terminator(hunter, 0, ""), 0);
    EXPECT_EQ(hunter->in_room, 1);
    EXPECT_EQ(hunter->specials.hunting, nullptr);
    EXPECT_NE(out(watcher).find("Scanning the world for hoodlums..."), std::string::npos);

    // The second half needs a world without Crook. The old characters are gone after this, so
    // watcher and hunter have to be made again.
    clear_world();
    SetUp();
    watcher = player("Watcher", 10, 2);
    hunter = place(new_mobile("terminator", "the terminator"), 2);
    outlaw("Hidden", 4); // in room 1250: never a target
    EXPECT_EQ(terminator(hunter, 0, ""), 0);
    EXPECT_EQ(hunter->in_room, 0);
    EXPECT_NE(out(watcher).find("vanishes suddenly...his mission is complete."), std::string::npos);
}

TEST_F(Hunters, TheTerminatorCrossesToItsTarget) {
    hunter = place(new_mobile("terminator", "the terminator"), 2);
    char_data *crook = outlaw("Crook", 3);
    // The sex decides the wording: a male target is asked about as "this man".
    crook->player.sex = SEX_MALE;
    hunter->specials2.idnum = -1; // as a loaded mobile: nobody ignores it
    // A single turn does it all: it picks the target, announces the hunt, moves from room 2 to
    // room 3 and shows the picture.
    EXPECT_EQ(terminator(hunter, 0, ""), 1);
    EXPECT_EQ(hunter->specials.hunting, crook);
    EXPECT_EQ(hunter->in_room, 3);
    // Reading the output also empties it, so it is taken once and searched several times.
    const std::string heard = out(crook);
    EXPECT_NE(heard.find("You have been targeted for termination."), std::string::npos) << heard;
    EXPECT_NE(heard.find("appears in a burst of lightning and flame!"), std::string::npos);
    EXPECT_NE(heard.find("Have you seen this man?"), std::string::npos);
    EXPECT_NE(heard.find("flashes a picture of Crook at you."), std::string::npos);
}

TEST_F(Hunters, AMobileFightingTheTerminatorDiesWhateverItsHitPoints) {
    hunter = place(new_mobile("terminator", "the terminator"), 3);
    hunter->points.max_hit = 500;
    hunter->points.hit = 10;
    char_data *brute = place(new_mobile("brute", "a brute"), 3);
    // No ordinary blow could take 30000 hit points in one turn, so the death must come from the
    // terminator's own rule. The same turn brings the hunter from 10 back to its full 500.
    brute->points.hit = brute->points.max_hit = 30000;
    set_fighting(hunter, brute);
    set_fighting(brute, hunter);
    EXPECT_EQ(terminator(hunter, 0, ""), 1);
    EXPECT_TRUE(brute->extracted);
    EXPECT_EQ(hunter->points.hit, 500);
    EXPECT_EQ(hunter->specials.fighting, nullptr);
}

TEST_F(Hunters, TheTerminatorStripsShieldsOffAPlayer) {
    hunter = place(new_mobile("terminator", "the terminator"), 3);
    char_data *p = player("Shielded", 10, 3);
    set_fighting(hunter, p);
    SET_AFFECT(p, AFF_FIRESHIELD);
    SET_AFFECT(p, AFF_ACIDSHIELD);
    // The loop ends as soon as both shields are gone, and after 30 turns at the latest, since a
    // turn need not remove one.
    for (int turn = 0;
         turn < 30 && (IS_AFFECTED(p, AFF_FIRESHIELD) || IS_AFFECTED(p, AFF_ACIDSHIELD)); ++turn)
        EXPECT_EQ(terminator(hunter, 0, ""), 1);
    EXPECT_FALSE(IS_AFFECTED(p, AFF_FIRESHIELD));
    EXPECT_FALSE(IS_AFFECTED(p, AFF_ACIDSHIELD));
    const std::string heard = out(p);
    // The flames must go before the acid. If the flame text were missing, find would return npos,
    // the largest value, and the comparison would fail.
    EXPECT_LT(heard.find("Your flames cannot protect you."),
              heard.find("Your acid cannot protect you."));
}

} // namespace
