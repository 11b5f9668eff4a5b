/*
 * Checks the functions that set up, reset and free character and object records. Records are first
 * filled with values that differ from the expected result, so a field that a function skips shows
 * up. Clearing gives a starting record, resetting drops links and lifts spent points, and
 * init_char builds a new player on top of a cleared record and takes an identifier from a file.
 * The freeing tests use heap records, since free_char takes them over, and follow what happens to
 * prototypes, affects and carried objects.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {

TEST(RecordsClearChar, ResetsToTheStartingRecord) {
    // Negative, zero, equal and larger old values all end at 100, so the result does not depend on
    // what the record held before.
    for (sh_int before : {sh_int(-5), sh_int(0), sh_int(100), sh_int(500)}) {
        char_data ch;
        ch.points.max_mana = before;
        ch.nr = 7;
        ch.player.name = "old";
        ch.points.exp = 99;
        clear_char(&ch);
        EXPECT_EQ(ch.points.max_mana, 100) << before;
        EXPECT_EQ(ch.nr, 0);
        EXPECT_TRUE(ch.player.name.empty());
        EXPECT_EQ(ch.points.exp, 0);
        EXPECT_EQ(ch.in_room, NOWHERE);
        EXPECT_EQ(ch.specials.was_in_room, NOWHERE);
        EXPECT_EQ(ch.specials.position, 8);
        EXPECT_EQ(ch.specials.default_pos, 8);
        EXPECT_EQ(ch.points.ac_body, 100);
        EXPECT_EQ(ch.points.ac_legs, 100);
        EXPECT_EQ(ch.specials.ignore_idnum, -1);
        EXPECT_STREQ(ch.specials2.poofIn, "appears with an ear splitting bang.");
        EXPECT_STREQ(ch.specials2.poofOut, "vanishes with an ear splitting bang.");
    }
}

// The linked records are locals on the stack, so reset_char may only forget the pointers; freeing
// what they point to would break the test.
TEST(RecordsResetChar, ClearsLinksAndRaisesPoints) {
    char_data ch, other;
    obj_data obj;
    follow_type fol;
    ch.equipment[20] = &obj;
    ch.carrying = &obj;
    ch.followers = &fol;
    ch.master = &other;
    ch.next = &other;
    ch.next_in_room = &other;
    ch.next_fighting = &other;
    ch.specials.fighting = &other;
    ch.specials.position = 4;
    ch.specials.carry_items = 3;
    // Hit and move points below 1 are raised to 1, here from -10 and from 0. Mana of 5 stays as it
    // is.
    ch.points.hit = -10;
    ch.points.move = 0;
    ch.points.mana = 5;
    reset_char(&ch);
    EXPECT_EQ(ch.equipment[20], nullptr);
    EXPECT_EQ(ch.carrying, nullptr);
    EXPECT_EQ(ch.followers, nullptr);
    EXPECT_EQ(ch.master, nullptr);
    EXPECT_EQ(ch.next, nullptr);
    EXPECT_EQ(ch.next_in_room, nullptr);
    EXPECT_EQ(ch.specials.fighting, nullptr);
    EXPECT_EQ(ch.next_fighting, &other); // left alone
    EXPECT_EQ(ch.specials.position, 8);
    EXPECT_EQ(ch.specials.carry_items, 0);
    EXPECT_EQ(ch.points.hit, 1);
    EXPECT_EQ(ch.points.move, 1);
    EXPECT_EQ(ch.points.mana, 5);
}

// init_char takes an identifier from database/next_idnum in the working folder.
class RecordsInitChar : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/records_initXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // Kept before the change of folder, as TearDown needs it to get back.
        ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        ASSERT_EQ(mkdir("database", 0700), 0);
        FILE *fl = fopen("database/next_idnum", "w");
        ASSERT_NE(fl, nullptr);
        // The file holds the last identifier taken, so the first character made after this gets
        // 42.
        fputs("41\n", fl);
        fclose(fl);
    }
    void TearDown() override {
        // Leaves the temporary folder before deleting it; otherwise the process would be left in a
        // folder that no longer exists.
        ASSERT_EQ(chdir(old_), 0);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string dir_;
    char old_[4096] = {};
};

TEST_F(RecordsInitChar, SkillsByLevelAndStartingPoints) {
    const struct {
        int level;
        bool had_table;
        int learned;
    } cases[] = {{1, false, 0}, {35, false, 0}, {35, true, 0}, {36, false, 100}, {37, true, 100}};
    for (const auto &c : cases) {
        char_data ch;
        // init_char leaves some fields alone, such as max_hit, so the record needs its starting
        // values first.
        clear_char(&ch);
        ch.player.level = sbyte(c.level);
        // 55 is neither of the two expected results, so an entry that was not overwritten is
        // caught.
        if (c.had_table) ch.skills.assign(MAX_SKILLS, 55);
        ch.player.long_descr = "stale";
        ch.specials.aff_bits[2] = 7;
        ch.specials2.apply_saving_throw[4] = 3;
        ch.abilities.str = 18;
        ch.tmpabilities.str_add = 50;
        init_char(&ch);
        ASSERT_EQ(ch.skills.size(), size_t(MAX_SKILLS)) << c.level;
        for (int i = 0; i < MAX_SKILLS; ++i)
            ASSERT_EQ(ch.skills[i], c.learned) << "level " << c.level << " skill " << i;
        EXPECT_TRUE(ch.player.long_descr.empty());
        EXPECT_EQ(ch.specials.aff_bits[2], 0);
        EXPECT_EQ(ch.specials2.apply_saving_throw[4], 0);
        // Only the working copy of the abilities is set to 9. The 18 in abilities and the 50 in
        // str_add were put there above and must survive.
        EXPECT_EQ(ch.tmpabilities.str, 9);
        EXPECT_EQ(ch.tmpabilities.con, 9);
        EXPECT_EQ(ch.tmpabilities.str_add, 50);
        EXPECT_EQ(ch.abilities.str, 18);
        // clear_char had set this to 100, so the 0 comes from init_char.
        EXPECT_EQ(ch.points.max_mana, 0);
        EXPECT_EQ(ch.points.hit, 0); // max_hit untouched: 0 after clear_char
        EXPECT_EQ(ch.points.max_move, 50);
        EXPECT_EQ(ch.player.time.played, 0);
        // A new character is born at its first login, so both times must be the same value and not
        // two readings of the clock.
        EXPECT_EQ(ch.player.time.birth, ch.player.time.logon);
    }
    // Five characters took identifiers 42 to 46.
    FILE *fl = fopen("database/next_idnum", "r");
    ASSERT_NE(fl, nullptr);
    int last = 0;
    ASSERT_EQ(fscanf(fl, "%d", &last), 1);
    fclose(fl);
    EXPECT_EQ(last, 46);
}

// Index and room both become -1 and not 0, since 0 is a valid index, as the mobile tests below
// show by reading number 0.
TEST(RecordsClearObject, NoPrototypeNowhere) {
    obj_data obj;
    obj.item_number = 5;
    obj.obj_flags.cost = 10;
    obj.name = "x";
    clear_object(&obj);
    EXPECT_EQ(obj.item_number, -1);
    EXPECT_EQ(obj.in_room, -1);
    EXPECT_EQ(obj.obj_flags.cost, 0);
    EXPECT_TRUE(obj.name.empty());
}

// One mobile record in the text format of the world files: each text ends with a tilde, and the
// dollar sign ends the file. Both mobiles of the test below are read from this record.
const char two_mobs[] = "#100\n"
                        "wolf~\n"
                        "a grey wolf~\n"
                        "A grey wolf prowls here.\n~\n"
                        "Shaggy.\n~\n"
                        "0 0 0 S\n"
                        "5 15 5\n1d1+0\n1d4+0\n0 0\n8 8 0\n"
                        "$\n";

TEST(RecordsFreeChar, ReplacedTextLeavesPrototypeIntact) {
    // A copy, because fmemopen takes a pointer to non-const memory. It has to outlive the stream
    // that reads from it.
    std::string text = two_mobs;
    FILE *fl = fmemopen(text.data(), text.size(), "r");
    ASSERT_NE(fl, nullptr);
    load_mobiles(fl, "wolf.mob");
    fclose(fl);

    // Number 0 with REAL is the index in mob_proto, not the 100 from the text.
    char_data *a = read_mobile(0, REAL);
    char_data *b = read_mobile(0, REAL);
    ASSERT_TRUE(a && b);
    // Emptied so that the global list does not lead to the two records once they are freed.
    character_list = nullptr;
    a->player.description = "A wolf with a torn ear.\n\r";
    affected_type af;
    af.type = 1;
    af.duration = 3;
    af.location = APPLY_STR;
    af.modifier = 1;
    affect_to_char(a, &af);
    ASSERT_NE(a->affected, nullptr);
    free_char(a); // the affect list goes with it (the leak checker watches)

    // The line break read from the text has become a newline and a carriage return. Both the
    // prototype and the second mobile must keep this text after the first one, with its own
    // description, is gone.
    EXPECT_EQ(mob_proto[0].player.description, "Shaggy.\n\r");
    EXPECT_EQ(b->player.description, "Shaggy.\n\r");
    EXPECT_EQ(b->player.short_descr, "a grey wolf");
    free_char(b);

    // A mobile without prototype owns its texts outright.
    char_data *loose = new char_data;
    clear_char(loose);
    // clear_char leaves 0 here, which is the index of a real prototype; -1 says that there is
    // none.
    loose->nr = -1;
    loose->specials2.act = MOB_ISNPC;
    loose->player.name = "golem clay";
    loose->player.short_descr = "a clay golem";
    free_char(loose);
}

TEST(RecordsFreeChar, BelongingsLeaveTheWorldWithTheRecord) {
    // A player back at the menu still holding objects, whose connection then closes.
    char_data *ch = new char_data;
    clear_char(ch);
    ch->player.name = "Holder";
    obj_data *held[2];
    // Taken by reference so that the new pointers land in held, which the checks need after the
    // owner is gone.
    for (obj_data *&obj : held) {
        obj = new obj_data;
        clear_object(obj);
        obj->name = "stone";
        // Linked into the global list by hand, so that the walk at the end can prove free_char
        // took both objects out.
        obj->next = object_list;
        object_list = obj;
        obj_to_char(obj, ch);
    }
    free_char(ch);
    for (obj_data *obj : held) {
        // The objects are only marked as extracted at this point and their memory is still there,
        // which is why they can be examined after their owner was freed.
        EXPECT_TRUE(obj->extracted);
        EXPECT_EQ(obj->carried_by, nullptr);
    }
    for (obj_data *o = object_list; o; o = o->next)
        EXPECT_TRUE(o != held[0] && o != held[1]);
    // Has to come last: it gives up the extracted objects, and the pointers in held must not be
    // used after it.
    release_extracted();
}

} // namespace
