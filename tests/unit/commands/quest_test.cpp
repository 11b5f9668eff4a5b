// Room quests: the quest files and the complete command.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "commands/quests.h"
#include "world/db.h"
#include "world_fixture.h"

namespace {

using vrell_test::WorldTest;

// Gives the loader a real stream without a named file. The rewind is needed because writing leaves
// the position at the end, where a reader would find nothing. The caller closes the stream, which
// also deletes the file.
FILE *text_file(const std::string &text) {
    FILE *f = tmpfile();
    fputs(text.c_str(), f);
    rewind(f);
    return f;
}

constexpr int KEY = 4100;

// SetUp loads two small quest files into the global quest_table, and the tests then run
// do_complete or inspect the table. Room 0 is number 4200 and has a quest with a key; room 1 is
// 4201, whose quest has none. The hero starts in room 0 at level 10, inside the 5 to 20 range of
// the first quest.
class Quest : public WorldTest {
  protected:
    void SetUp() override {
        vrell_test::make_rooms(2, 4200);
        obj_proto.resize(1);
        obj_index.resize(1);
        // Ties prototype 0 to the number that the first quest names as its key.
        obj_index[0].virtual_nr = KEY;
        top_of_objt = 0;
        quest_table.clear();
        // A record holds the room number, the key's number, the success text and the failure text,
        // then a line with credits, lowest level and highest level in its first three places. A
        // tilde ends each text. The final #99999 with $ closes the file and adds no quest.
        FILE *f = text_file("#4200\n4100~\n$n raises $p and the gate opens!~\n"
                            "The gate wants something you do not wear.~\n"
                            "500 5 20 0\nunused~\n#99999\n$~\n");
        // Capturing spans both loads, so boot_log holds the lines of both files.
        testing::internal::CaptureStderr();
        load_quest(f, "a.qst");
        fclose(f);
        f = text_file("#4201\n0~\ndone~\nnot done~\n0 1 30 0\nx~\n#1\n$~\n");
        load_quest(f, "b.qst");
        fclose(f);
        boot_log = testing::internal::GetCapturedStderr();
        hero = player("Hal", 10);
    }
    // quest_table is global and would carry over into later tests. The base TearDown must be
    // called by hand, since an override replaces it.
    void TearDown() override {
        quest_table.clear();
        WorldTest::TearDown();
    }
    obj_data *key() {
        obj_data *o = new_object("key brass");
        // Index 0 leads to the entry numbered KEY, which is what makes this object the quest's
        // key.
        o->item_number = 0;
        return o;
    }
    std::string boot_log;
    char_data *hero;
};

TEST_F(Quest, FilesReadInOrderWithTheirLogLines) {
    ASSERT_EQ(quest_table.size(), 2u);
    EXPECT_NE(boot_log.find("Loading quest room: 4200"), std::string::npos);
    EXPECT_NE(boot_log.find("Loading quest room: 4201"), std::string::npos);
    // The closing marker must not be reported as a room.
    EXPECT_EQ(boot_log.find("Loading quest room: 99999"), std::string::npos);
    const quest_data &q = quest_table[0];
    EXPECT_EQ(q.number, 4200);
    EXPECT_EQ(q.object_number, KEY);
    EXPECT_EQ(q.msg_fail, "The gate wants something you do not wear.");
    EXPECT_EQ(q.exp_gain, 500);
    EXPECT_EQ(q.min_level, 5);
    EXPECT_EQ(q.max_level, 20);
    EXPECT_EQ(quest_table[1].number, 4201);
}

TEST_F(Quest, CompletingPaysOnceAndDestroysTheKey) {
    char_data *watcher = player("Wes", 10);
    obj_data *carried = key();
    obj_to_char(carried, hero);
    // The key is only carried here, and the quest wants it worn, so the failure text comes back
    // and nothing is used up.
    do_complete(hero, "", 307, 0);
    EXPECT_EQ(out(hero), "The gate wants something you do not wear.\n\r");
    obj_from_char(carried);
    equip_char(hero, carried, HOLD);
    obj_data *second = key();
    equip_char(hero, second, WEAR_NECK_1);
    // Completing also clears ITEM_QUEST from other objects in the room: one lying on the floor,
    // and one worn by a bystander.
    obj_data *floor = new_object("shard");
    floor->obj_flags.extra_flags = ITEM_QUEST;
    obj_to_room(floor, 0);
    obj_data *worn = new_object("ring");
    worn->obj_flags.extra_flags = ITEM_QUEST;
    equip_char(watcher, worn, WEAR_FINGER_R);
    out(watcher);
    int exp = hero->points.exp;
    do_complete(hero, "", 307, 0);
    EXPECT_EQ(out(hero), "Hal raises a key brass and the gate opens!\n\r"
                         "You receive 500 credits for completing the quest!\n\r"
                         "A key brass shimmers briefly and disappears!\n\r"
                         "A shard flashes briefly.\n\ra shard looks a little more stable now...\n\r"
                         "A ring flashes briefly.\n\ra ring looks a little more stable now...\n\r");
    EXPECT_EQ(hero->points.exp, exp + 500);
    // Two keys worn: the first in slot order pays, once; the other stays.
    EXPECT_TRUE(second->extracted);
    EXPECT_EQ(hero->equipment[WEAR_NECK_1], nullptr);
    EXPECT_EQ(hero->equipment[HOLD], carried);
    EXPECT_FALSE(carried->extracted);
    EXPECT_FALSE(floor->obj_flags.extra_flags & ITEM_QUEST);
    EXPECT_FALSE(worn->obj_flags.extra_flags & ITEM_QUEST);
    EXPECT_NE(out(watcher).find("Hal watches as a key brass shimmers and disappears..."),
              std::string::npos);
}

TEST_F(Quest, GroupLeaderAndGroupedFollowersAreTheReceivers) {
    // Payment follows the group and not the room, so the leader and Oto are paid from room 1 while
    // the hero finishes in room 0.
    char_data *lead = player("Lea", 12, 1); // elsewhere in the world
    char_data *other = player("Oto", 12, 1);
    char_data *outsider = player("Out", 12, 1);
    for (char_data *f : {hero, other, outsider})
        add_follower(f, lead);
    // Out follows Lea but lacks AFF_GROUP, which is why his total must stay the same.
    for (char_data *c : {lead, hero, other})
        SET_AFFECT(c, AFF_GROUP);
    equip_char(hero, key(), HOLD);
    int before[4] = {lead->points.exp, hero->points.exp, other->points.exp, outsider->points.exp};
    for (char_data *c : {lead, hero, other, outsider})
        out(c);
    do_complete(hero, "", 307, 0);
    EXPECT_EQ(lead->points.exp, before[0] + 500);
    EXPECT_EQ(hero->points.exp, before[1] + 500); // once, as one of the followers
    EXPECT_EQ(other->points.exp, before[2] + 500);
    EXPECT_EQ(outsider->points.exp, before[3]);
    EXPECT_EQ(out(lead), "You receive 500 credits for completing the quest!\n\r");
}

TEST_F(Quest, RefusalsBeforeTheKeyIsLookedFor) {
    equip_char(hero, key(), HOLD);
    // One above the highest level of 20; the later 4 is one below the lowest of 5. The key is held
    // throughout, so the level alone causes these refusals.
    hero->player.level = 21;
    do_complete(hero, "", 307, 0);
    EXPECT_EQ(out(hero), "I'm sorry, you're too high a rank to complete this quest.\n\r");
    hero->player.level = 4;
    do_complete(hero, "", 307, 0);
    EXPECT_EQ(out(hero), "I'm sorry, you're too low a rank to complete this quest.\n\r");
    EXPECT_NE(hero->equipment[HOLD], nullptr);
    char_from_room(hero);
    char_to_room(hero, 1); // the quest of room 4201 has no key
    // Level 4 fits this quest's range of 1 to 30, so the answer comes from the missing key number.
    // An empty table gives the same answer below.
    do_complete(hero, "", 307, 0);
    EXPECT_EQ(out(hero), "Quest? Why do you think you finished a quest?!?\n\r");
    quest_table.clear();
    do_complete(hero, "", 307, 0);
    EXPECT_EQ(out(hero), "Quest? Why do you think you finished a quest?!?\n\r");
}

TEST_F(Quest, NoCreditsStillDestroysTheKey) {
    quest_table[0].exp_gain = 0;
    obj_data *k = key();
    equip_char(hero, k, HOLD);
    int exp = hero->points.exp;
    // Cleared first so that finding the flag set afterwards proves do_complete set it.
    REMOVE_BIT(hero->specials2.act, PLR_CRASH);
    do_complete(hero, "", 307, 0);
    // The used key must not come back from the file after a crash.
    EXPECT_TRUE(IS_SET(hero->specials2.act, PLR_CRASH));
    EXPECT_EQ(out(hero).find("You receive"), std::string::npos);
    EXPECT_EQ(hero->points.exp, exp);
    EXPECT_TRUE(k->extracted);
}

} // namespace
