/*
 * Moves objects and characters between rooms, inventories, containers and equipment, and checks
 * that weights, item counts, room lights, live counts and pointers held by others stay in step.
 * Removal has two stages: extract_char and extract_obj take a record out of the world and mark it
 * extracted, and release_extracted later frees what is pending. Between the two the record can
 * still be read, which is how the tests inspect it. After the release it must not be touched,
 * except for a player's record that a connection keeps.
 */
#include <unistd.h>

#include <cstdlib>

#include "core/modify.h"
#include "combat/fight.h"
#include "core/nanny.h"
#include "object_model_fixture.h"

using Handler = ObjectModel;

TEST_F(Handler, NestedContainerWeightsFollowTheObject) {
    char_data *ch = player("Ann", 10);
    obj_data *chest = object("chest", ITEM_CONTAINER, 10);
    obj_data *bag = object("bag", ITEM_CONTAINER, 2);
    obj_data *gem = object("gem", ITEM_TREASURE, 3);
    obj_to_char(chest, ch);
    obj_to_obj(bag, chest);
    EXPECT_EQ(ch->specials.carry_weight, 12);
    // A change goes up through the containers to the carrier: the gem's 3 makes the bag 2 + 3 = 5,
    // the chest 12 + 3 = 15 and the load 15. carry_items stays 1, since only the chest is directly
    // in the inventory.
    obj_to_obj(gem, bag);
    EXPECT_EQ(bag->obj_flags.weight, 5);
    EXPECT_EQ(chest->obj_flags.weight, 15);
    EXPECT_EQ(ch->specials.carry_weight, 15);
    EXPECT_EQ(ch->specials.carry_items, 1);
    obj_from_obj(gem);
    EXPECT_EQ(bag->obj_flags.weight, 2);
    EXPECT_EQ(chest->obj_flags.weight, 12);
    EXPECT_EQ(ch->specials.carry_weight, 12);
    obj_to_obj(gem, bag);
    extract_obj(gem);
    EXPECT_EQ(chest->obj_flags.weight, 12);
    EXPECT_EQ(ch->specials.carry_weight, 12);
    EXPECT_EQ(bag->contains, nullptr);
}

TEST_F(Handler, WeightsFromAFileAreHeldToTheirFieldWhenTheyAddUp) {
    // A saved object can weigh anything 32 bits hold; sums saturate instead of wrapping.
    struct {
        // a is the bag's weight, b the rock's. Two times -2147483646 is -4294967292, too low for
        // 32 bits, so it is held at INT32_MIN; 1000 and -400 fit and give 600.
        int32_t a, b, carried;
    } cases[] = {
        {-2147483646, -2147483646, INT32_MIN},
        {INT32_MAX, 5, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MIN},
        {1000, -400, 600},
    };
    for (const auto &c : cases) {
        char_data *ch = player("Ann", 10);
        obj_data *bag = object("bag", ITEM_CONTAINER, c.a);
        obj_data *rock = object("rock", ITEM_TREASURE, c.b);
        obj_to_char(bag, ch);
        obj_to_char(rock, ch);
        EXPECT_EQ(ch->specials.carry_weight, c.carried) << c.a << " + " << c.b;
        // The same sum is now formed the other way, inside the bag. A held sum no longer tells
        // what was added, so taking the rock out afterwards need not give the bag its first weight
        // back.
        obj_from_char(rock);
        obj_to_obj(rock, bag);
        EXPECT_EQ(bag->obj_flags.weight, c.carried) << c.a << " + " << c.b;
        obj_from_obj(rock); // takes INT32_MIN away too
        obj_from_char(bag);
        extract_obj(rock);
        extract_obj(bag);
        extract_char(ch);
    }
}

TEST_F(Handler, BurningLightsAreCountedPerRoom) {
    char_data *ch = player("Ann", 10, 0);
    obj_data *lantern = object("lantern", ITEM_LIGHT);
    // value[2] is the burning time left; a worn light with some left adds 1 to the room its bearer
    // enters and takes it back on leaving.
    lantern->obj_flags.value[2] = 5;
    equip_char(ch, lantern, WEAR_LIGHT);
    char_from_room(ch);
    char_to_room(ch, 1);
    EXPECT_EQ(world[1].light, 1);
    char_from_room(ch);
    EXPECT_EQ(world[1].light, 0);
    lantern->obj_flags.value[2] = 0; // burnt out: does not count
    char_to_room(ch, 2);
    EXPECT_EQ(world[2].light, 0);
    // Running out while worn lowers the room's count.
    lantern->obj_flags.value[2] = 1;
    char_from_room(ch);
    char_to_room(ch, 3);
    ASSERT_EQ(world[3].light, 1);
    update_char_objects(ch);
    EXPECT_EQ(world[3].light, 0);
    // The lantern is burnt out by now and its light already taken off, so leaving must not take it
    // off again and bring the count to -1.
    char_from_room(ch);
    EXPECT_EQ(world[3].light, 0);
}

// A key gets a timer of 15 and ITEM_CONJURED when it comes to a player up to level 31 or to a
// charmed mobile. A timer already running, such as 5, is kept and the flag is not set.
TEST_F(Handler, KeysFadeOnlyForMortalsAndCharmedMobiles) {
    struct Case {
        bool npc;
        int level;
        bool charmed;
        int timer_before;
        int timer_after;
    } cases[] = {
        {false, 20, false, 0, 15}, {false, 31, false, 0, 15}, {false, 32, false, 0, 0},
        {true, 10, false, 0, 0},   {true, 10, true, 0, 15},   {false, 20, false, 5, 5},
    };
    for (const Case &c : cases) {
        char_data *ch = c.npc ? mobile("dog", "a dog") : player("Ann", c.level);
        ch->player.level = sbyte(c.level);
        if (c.charmed) SET_AFFECT(ch, AFF_CHARM);
        obj_data *key = object("key", ITEM_KEY);
        key->obj_flags.timer = c.timer_before;
        obj_to_char(key, ch);
        EXPECT_EQ(key->obj_flags.timer, c.timer_after) << c.npc << " " << c.level;
        EXPECT_EQ(IS_SET(key->obj_flags.extra_flags, ITEM_CONJURED),
                  c.timer_after != c.timer_before);
        EXPECT_TRUE(IS_SET(ch->specials2.act, BIT(6))); // CRASH, or STAY-ZONE on a mobile
    }
}

TEST_F(Handler, ObjectTimersSkipConjuredAndAgeWornTwice) {
    char_data *ch = player("Ann", 10);
    obj_data *ring = object("ring", ITEM_WORN);
    obj_data *bread = object("bread", ITEM_FOOD);
    obj_data *magic = object("magic", ITEM_OTHER);
    ring->obj_flags.timer = bread->obj_flags.timer = magic->obj_flags.timer = 10;
    SET_BIT(magic->obj_flags.extra_flags, ITEM_CONJURED);
    equip_char(ch, ring, WEAR_FINGER_R);
    obj_to_char(bread, ch);
    obj_to_char(magic, ch);
    update_char_objects(ch);
    EXPECT_EQ(ring->obj_flags.timer, 8);
    EXPECT_EQ(bread->obj_flags.timer, 9);
    EXPECT_EQ(magic->obj_flags.timer, 10);
}

TEST_F(Handler, PlayersArmCountingTeleporters) {
    // The count is added to the pulse and the sum goes up to a multiple of ten: 103 + 20 = 123
    // gives 130, while 100 + 20 = 120 stays. The other two cases both come to 2415 and give the
    // bare count instead, 20 and 35.
    struct Case {
        int pulse, cnt, expected;
    } cases[] = {{2395, 20, 20}, {103, 20, 130}, {2380, 35, 35}, {100, 20, 120}};
    for (const Case &c : cases) {
        world[2].tele_time = 0;
        world[2].tele_cnt = c.cnt;
        pulse = c.pulse;
        char_data *ch = player("Ann", 10, 2);
        EXPECT_EQ(world[2].tele_time, c.expected) << c.pulse;
        char_from_room(ch);
        char_to_room(ch, 0);
    }
    world[3].tele_cnt = 20;
    mobile("dog", "a dog", 3);
    EXPECT_EQ(world[3].tele_time, 0);
}

TEST_F(Handler, ExtractedCharacterLeavesBelongingsAtEndOfFloor) {
    obj_data *old = object("rock");
    obj_to_room(old, 1);
    char_data *ch = mobile("orc", "an orc", 1);
    obj_data *bag = object("bag", ITEM_CONTAINER);
    obj_data *coin = object("coin");
    obj_data *helm = object("helm", ITEM_ARMOR);
    obj_to_char(bag, ch);
    obj_to_obj(coin, bag);
    equip_char(ch, helm, WEAR_HEAD);
    // The coin comes out of the bag as well, so four separate objects lie in the room, with the
    // old rock still first.
    extract_char(ch);
    EXPECT_TRUE(ch->extracted);
    ASSERT_EQ(world[1].contents, old);
    EXPECT_EQ(count(world[1].contents), 4);
    for (obj_data *o = world[1].contents; o; o = o->next_content) {
        EXPECT_EQ(o->in_room, 1);
        EXPECT_EQ(o->carried_by, nullptr);
        EXPECT_EQ(o->in_obj, nullptr);
    }
    EXPECT_EQ(world[1].people, nullptr);
    EXPECT_EQ(extracted_pending(), 1);
    release_extracted();
    EXPECT_EQ(extracted_pending(), 0);
}

// The rule every walk of character_list follows: take next first, skip marked.
TEST_F(Handler, ExtractionDuringAWalkIsSafe) {
    char_data *a = mobile("a", "mob a", 0);
    char_data *b = mobile("b", "mob b", 0);
    char_data *c = mobile("c", "mob c", 1);
    char_data *d = player("Dee", 10, 1);
    // character_list: d c b a
    set_fighting(a, d);
    set_fighting(d, c);
    d->specials.hunting = c;
    b->master = nullptr;
    add_follower(b, c);
    obj_data *club = object("club");
    obj_to_char(club, c);

    std::vector<char_data *> visited;
    char_data *next;
    for (char_data *ch = character_list; ch; ch = next) {
        next = ch->next;
        if (ch->extracted) continue;
        visited.push_back(ch);
        // next already points to c. Extracting c takes it off the list, but its own next still
        // leads on, so the walk passes over the marked record and comes to b. The record stays
        // readable here because nothing is freed until release_extracted.
        if (ch == d) {
            extract_char(c); // the next one in the walk
            extract_char(a); // and one further on
        }
    }
    EXPECT_EQ(visited, (std::vector<char_data *>{d, b}));
    // Nobody left in the world may keep a pointer to c: d fought and hunted it, b followed it.
    EXPECT_EQ(d->specials.fighting, nullptr);
    EXPECT_EQ(d->specials.hunting, nullptr);
    EXPECT_EQ(b->master, nullptr);
    EXPECT_EQ(club->in_room, 1);
    // Only live members stay on the list.
    int n = 0;
    for (char_data *ch = character_list; ch; ch = ch->next) {
        EXPECT_FALSE(ch->extracted);
        ++n;
    }
    EXPECT_EQ(n, 2);
    release_extracted();
}

TEST_F(Handler, ExtractedObjectLowersLiveCountWithContents) {
    int bag_r = proto(100, "bag", ITEM_CONTAINER);
    int gem_r = proto(101, "gem");
    obj_data *bag = read_object(bag_r, REAL);
    obj_data *gem = read_object(gem_r, REAL);
    obj_to_room(bag, 0);
    obj_to_obj(gem, bag);
    EXPECT_EQ(obj_index[gem_r].number, 1);
    // Unlike an extracted character, whose belongings stay in the room, an extracted container
    // takes its contents with it, and the live count of both prototypes falls to 0.
    extract_obj(bag);
    EXPECT_TRUE(gem->extracted);
    EXPECT_EQ(obj_index[bag_r].number, 0);
    EXPECT_EQ(obj_index[gem_r].number, 0);
    EXPECT_EQ(world[0].contents, nullptr);
    EXPECT_EQ(object_list, nullptr);
}

// Contents that name the carrier (object_list_new_owner) are still on their
// container's list: destroying them must not touch the inventory.
TEST_F(Handler, ExtractingContentsThatNameTheirCarrier) {
    char_data *ch = player("Ann", 10);
    obj_data *bag = object("bag", ITEM_CONTAINER, 2);
    obj_data *gem = object("gem", ITEM_TREASURE, 3);
    obj_data *coin = object("coin", ITEM_TREASURE, 1);
    obj_to_obj(gem, bag);
    obj_to_char(bag, ch);
    obj_to_char(coin, ch);
    // The gem now has carried_by set while it still hangs in the bag, so carried_by alone does not
    // tell which list to take an object off; in_obj has to be looked at first.
    object_list_new_owner(ch->carrying, ch);
    ASSERT_EQ(gem->carried_by, ch);
    extract_obj(gem);
    EXPECT_EQ(bag->contains, nullptr);
    EXPECT_EQ(bag->obj_flags.weight, 2);
    EXPECT_EQ(ch->specials.carry_weight, 3);
    EXPECT_EQ(ch->specials.carry_items, 2);
    obj_to_obj(object("pearl", ITEM_TREASURE, 4), bag);
    object_list_new_owner(ch->carrying, ch);
    extract_obj(bag); // its contents go with it
    EXPECT_EQ(ch->carrying, coin);
    EXPECT_EQ(ch->specials.carry_weight, 1);
    EXPECT_EQ(ch->specials.carry_items, 1);
}

TEST_F(Handler, DeathTrapTakesEverythingAndMovesToStart) {
    char_data *ch = player("Ann", 10, 4);
    obj_data *helm = object("helm", ITEM_ARMOR);
    equip_char(ch, helm, WEAR_HEAD);
    obj_to_char(object("bread", ITEM_FOOD), ch);
    ch->points.hit = 33;
    // The objects are destroyed here, not dropped as in extract_char, and the hit points stay at
    // 33.
    HandleDeathTrap(ch);
    EXPECT_EQ(ch->in_room, r_mortal_start_room);
    EXPECT_EQ(ch->carrying, nullptr);
    EXPECT_EQ(ch->equipment[WEAR_HEAD], nullptr);
    EXPECT_EQ(ch->points.hit, 33);
    EXPECT_EQ(object_list, nullptr);
}

TEST_F(Handler, PermanentDeathOnlyForMortals) {
    char_data *mortal = player("Ann", 20, 3);
    SET_BIT(mortal->specials2.act, PLR_PERMDEAD);
    SET_BIT(mortal->specials2.pref, PRF_SUMMONABLE);
    kill_pc(mortal);
    EXPECT_EQ(GET_POS(mortal), POS_DEAD);
    EXPECT_EQ(mortal->points.hit, 1);
    EXPECT_TRUE(IS_SET(mortal->specials2.pref, PRF_NOTELL | PRF_NOGOSS | PRF_DEAF | PRF_NOGRATZ));
    EXPECT_FALSE(IS_SET(mortal->specials2.pref, PRF_SUMMONABLE));
    EXPECT_EQ(mortal->in_room, r_mortal_start_room);

    char_data *imm = player("Bob", 31, 3);
    SET_BIT(imm->specials2.act, PLR_PERMDEAD);
    // Level 31 is already immortal for kill_pc, so PLR_PERMDEAD has no hold, although a key still
    // fades at 31.
    kill_pc(imm);
    EXPECT_EQ(GET_POS(imm), POS_RESTING);
    EXPECT_EQ(imm->in_room, r_immort_start_room);
}

TEST_F(Handler, QuestObjectsAreRemovedAtAnyDepth) {
    char_data *ch = player("Ann", 10, 0);
    obj_data *qbag = object("qbag", ITEM_CONTAINER);
    SET_BIT(qbag->obj_flags.extra_flags, ITEM_QUEST);
    obj_data *inside = object("coin");
    obj_to_obj(inside, qbag);
    equip_char(ch, qbag, WEAR_ABOUT);
    obj_data *sack = object("sack", ITEM_CONTAINER);
    obj_data *qgem = object("qgem");
    SET_BIT(qgem->obj_flags.extra_flags, ITEM_QUEST);
    obj_to_char(sack, ch);
    obj_to_obj(qgem, sack);
    // What lies in a quest container is not lost with it: extract_obj would destroy the coin too,
    // so it has to be moved to the inventory before qbag goes.
    delete_all_quest(ch);
    EXPECT_TRUE(qbag->extracted);
    EXPECT_TRUE(qgem->extracted);
    EXPECT_EQ(inside->carried_by, ch);
    EXPECT_EQ(sack->carried_by, ch);
    EXPECT_EQ(sack->contains, nullptr);
    EXPECT_EQ(ch->equipment[WEAR_ABOUT], nullptr);
}

TEST_F(Handler, PlayerWithConnectionGoesBackToTheMenu) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/vrell_handler_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0); // the full save may try to write a file

    char_data *ann = player("Ann", 10, 1);
    char_data *orc = mobile("orc", "an orc", 1);
    set_fighting(orc, ann);
    orc->specials.consent = ann;
    descriptor_data &d = *connect(ann);
    d.connected = CON_PLAYING;
    extract_char(ann);
    EXPECT_TRUE(ann->extracted);
    EXPECT_EQ(d.connected, 8);
    ASSERT_FALSE(d.output.empty());
    EXPECT_NE(d.output.back().find("Make your choice: "), std::string::npos);
    EXPECT_EQ(orc->specials.fighting, nullptr);
    EXPECT_EQ(orc->specials.consent, nullptr);
    EXPECT_EQ(character_list, orc);
    release_extracted(); // the record stays for the login
    // Entering the game again: the login clears the mark, placing never does.
    testing::internal::CaptureStderr();
    char_to_room(ann, 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SYSERR: char_to_room"),
              std::string::npos);
    EXPECT_TRUE(ann->extracted);
    EXPECT_EQ(world[0].people, nullptr);
    // Coming back has an order: clear the mark, link the record into character_list, then place
    // it. char_to_room refuses a marked record with a logged error and leaves the room empty.
    ann->extracted = false;
    ann->next = character_list;
    character_list = ann;
    char_to_room(ann, 0);
    EXPECT_EQ(world[0].people, ann);
    ann->desc = nullptr;

    ASSERT_EQ(chdir(cwd), 0);
    std::string cleanup = std::string("rm -rf ") + dir;
    ASSERT_EQ(system(cleanup.c_str()), 0);
}

TEST_F(Handler, ExtractingAWornObjectFreesItsSlot) {
    char_data *ch = player("Ann", 10);
    obj_data *ring = object("ring", ITEM_WORN);
    // Wearing the ring adds 2 to hitroll; extraction has to take that back too, not just empty the
    // slot.
    ring->affected[0] = {APPLY_HITROLL, 2};
    equip_char(ch, ring, WEAR_FINGER_R);
    extract_obj(ring);
    EXPECT_EQ(ch->equipment[WEAR_FINGER_R], nullptr);
    EXPECT_EQ(ch->points.hitroll, 0);
}

TEST_F(Handler, LightsLeaveWithExtractionAndDeathTrap) {
    // A death trap destroys the torch and extract_char leaves it on the floor; either way the
    // room's count falls to 0, since a torch lying there is not worn.
    for (bool trap : {false, true}) {
        char_data *ch = trap ? player("Ann", 10, 4) : mobile("orc", "an orc", 4);
        obj_data *torch = object("torch", ITEM_LIGHT);
        torch->obj_flags.value[2] = 3;
        equip_char(ch, torch, WEAR_LIGHT);
        ASSERT_EQ(world[4].light, 1); // wearing it lit the room
        if (trap)
            HandleDeathTrap(ch);
        else
            extract_char(ch);
        EXPECT_EQ(world[4].light, 0) << trap;
    }
}

// A record released while someone's line editor still writes into one of its
// texts must stop that editor; the next typed line would write into freed memory.
TEST_F(Handler, ReleasingARecordStopsEditorsWritingIntoIt) {
    enum Target { OBJ_DESC, OBJ_EXDESC, NOTE_TEXT, MOB_DESC, MOB_NAME };
    for (Target t : {OBJ_DESC, OBJ_EXDESC, NOTE_TEXT, MOB_DESC, MOB_NAME}) {
        SCOPED_TRACE(int(t));
        char_data *imm = player("Imm", 34, 0);
        descriptor_data &d = *log_in(imm);
        std::string other = "kept";
        descriptor_data bystander; // edits a text of nobody's record
        bystander.connected = CON_PLAYING;
        bystander.str = &other;
        bystander.max_str = 100;
        // The bystander is on the same list, so the release must compare where an editor writes
        // and stop only one that writes into the released record.
        d.next = &bystander;

        obj_data *obj = object("paper", ITEM_NOTE);
        extra_descr_data e;
        e.keyword = "runes";
        obj->ex_description.push_back(e);
        obj_to_room(obj, 0);
        char_data *mob = mobile("scribe", "the scribe", 0);
        switch (t) {
        case OBJ_DESC: d.str = &obj->description; break;
        case OBJ_EXDESC: d.str = &obj->ex_description.front().description; break;
        case NOTE_TEXT: d.str = &obj->action_description; break;
        case MOB_DESC: d.str = &mob->player.description; break;
        case MOB_NAME: d.str = &mob->player.name; break;
        }
        d.max_str = 1000;
        SET_BIT(imm->specials2.act, PLR_WRITING);

        if (t == MOB_DESC || t == MOB_NAME)
            extract_char(mob);
        else
            extract_obj(obj);
        release_extracted();

        // In the game, stopping the editor clears the target, the limit and PLR_WRITING and leaves
        // the connection playing; with str null, string_add has no text to write to.
        EXPECT_EQ(d.str, nullptr);
        EXPECT_EQ(d.max_str, 0);
        EXPECT_FALSE(PLR_FLAGGED(imm, PLR_WRITING));
        EXPECT_EQ(d.connected, CON_PLAYING);
        string_add(&d, "one more line"); // must not touch the released record
        EXPECT_EQ(bystander.str, &other);
        string_add(&bystander, "x");
        EXPECT_EQ(other, "keptx\n\r");

        // imm is cut from its connection first, since extracting a connected player sends it to
        // the menu. bystander is local to this round and must be off the list before it goes out
        // of scope.
        imm->desc = nullptr;
        descriptor_list = nullptr;
        extract_char(imm);
        if (t == MOB_DESC || t == MOB_NAME)
            extract_obj(obj);
        else
            extract_char(mob);
        release_extracted();
    }
}

// At the menu a player edits its own description; releasing that record
// returns the connection to the menu as the editor's own end does.
TEST_F(Handler, ReleasingTheRecordOfAMenuEditorReturnsToTheMenu) {
    auto *ch = new char_data;
    clear_char(ch);
    descriptor_data d;
    d.connected = CON_EXDSCR;
    d.str = &ch->player.description;
    d.max_str = 240;
    descriptor_list = &d;
    // free_char itself must look for editors, as no release_extracted runs here. Unlike a playing
    // connection, one in CON_EXDSCR changes state, to CON_SLCT, and is sent output.
    free_char(ch);
    EXPECT_EQ(d.str, nullptr);
    EXPECT_EQ(d.connected, CON_SLCT);
    ASSERT_FALSE(d.output.empty());
    // d is a local variable, so the list must not keep its address after the test.
    descriptor_list = nullptr;
}
