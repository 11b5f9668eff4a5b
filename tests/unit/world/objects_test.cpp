/*
 * Loads object prototypes from text in memory or from fixture files and checks what ends up in the
 * global tables obj_proto and obj_index, then what the lookups and read_object make of them. The
 * two tables run in parallel, so a row number such as real_object returns indexes both. They
 * outlive a single test, so a test that relies on row numbers needs empty or freshly loaded
 * tables. The in-memory tests start from a bare record built by head and append sections and the
 * closing $ to it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"

namespace {

// The text is copied because fmemopen wants a writable buffer, and that copy must outlive the
// stream. A failed ASSERT leaves only this helper, not the calling test.
void load_obj_text(const std::string &text) {
    std::string buf = text;
    FILE *fl = fmemopen(buf.data(), buf.size(), "r");
    ASSERT_NE(fl, nullptr);
    load_objects(fl, "test.obj");
    fclose(fl);
}

void load_obj_file(const char *path) {
    FILE *fl = fopen(path, "r");
    ASSERT_NE(fl, nullptr) << path;
    load_objects(fl, path);
    fclose(fl);
}

// The record stops after its number lines, with no section and no $, so callers can append either,
// or chain a second record.
std::string head(int vnum) {
    return "#" + std::to_string(vnum) +
           "\nstone~\na stone~\nA stone.~\n~\n13 0 1\n0 0 0 0\n1 1 0\n";
}

TEST(ObjectsLoad, SectionsEAB_C) {
    load_obj_file(VRELL_FIXTURES "/records/sections.obj");
    ASSERT_EQ(obj_proto.size(), 3u);
    // top_of_objt is the last valid row, not the count: three prototypes give 2.
    EXPECT_EQ(top_of_objt, 2);
    const obj_data &ring = obj_proto[0];
    EXPECT_EQ(ring.name, "ring gold");
    EXPECT_EQ(ring.short_description, "the gold ring");
    EXPECT_EQ(ring.description, "A gold ring glints in the dust.");
    EXPECT_EQ(ring.obj_flags.type_flag, ITEM_WORN);
    EXPECT_EQ(ring.obj_flags.wear_flags, ITEM_WEAR_TAKE | ITEM_WEAR_FINGER);
    EXPECT_EQ(ring.obj_flags.weight, 1);
    EXPECT_EQ(ring.obj_flags.init_weight, 1);
    EXPECT_EQ(ring.obj_flags.cost, 500);
    // Extra descriptions go in at the head.
    ASSERT_EQ(ring.ex_description.size(), 2u);
    EXPECT_EQ(ring.ex_description[0].keyword, "gold");
    EXPECT_EQ(ring.ex_description[0].description, "Second extra text.\n\r");
    EXPECT_EQ(ring.ex_description[1].keyword, "ring");
    EXPECT_EQ(ring.affected[0].location, APPLY_HITROLL);
    EXPECT_EQ(ring.affected[0].modifier, 2);
    EXPECT_EQ(ring.affected[1].location, APPLY_HIT);
    EXPECT_EQ(ring.affected[1].modifier, 10);
    // The file fills two applies; the remaining slots must read as zero.
    EXPECT_EQ(ring.affected[2].location, 0);
    EXPECT_EQ(ring.affected[4].modifier, 0);
    EXPECT_EQ(ring.obj_flags.bitvector, AFF_SANCTUARY & AFF_MASK); // bits 26, 27 dropped
    EXPECT_EQ(ring.obj_flags.numpieces, 3);
    EXPECT_EQ(ring.obj_flags.pieces[0], 2002);
    EXPECT_EQ(ring.obj_flags.pieces[2], 2004);
    // Three pieces fill slots 0 to 2, so slot 3 is the first unused one.
    EXPECT_EQ(ring.obj_flags.pieces[3], 0);
    EXPECT_TRUE(ring.obj_flags.extra_flags & ITEM_ASSEMBLED);
    EXPECT_TRUE(ring.obj_flags.extra_flags & ITEM_LIMITED); // rates 220 on a finger
    // item_number is the prototype's own row, which read_object's instances carry as well.
    EXPECT_EQ(ring.item_number, 0);
    EXPECT_EQ(ring.in_room, NOWHERE);

    const obj_data &potion = obj_proto[1];
    EXPECT_TRUE(potion.obj_flags.extra_flags & ITEM_NORENT);
    EXPECT_TRUE(potion.description.empty());
    EXPECT_EQ(potion.obj_flags.value[0], 20);
    EXPECT_FALSE(potion.obj_flags.extra_flags & ITEM_ASSEMBLED);

    // 3d8 with +2 damroll rates 55 when wielded.
    EXPECT_TRUE(obj_proto[2].obj_flags.extra_flags & ITEM_LIMITED);
    EXPECT_EQ(obj_index[2].virtual_nr, 2003);
}

TEST(ObjectsLoad, SampleWorld) {
    load_obj_file(VRELL_SAMPLE "/world/obj/10.obj");
    ASSERT_GE(obj_proto.size(), 8u);
    // This holds only while the sample file begins with 1001 to 1008 without a gap.
    for (int v = 1001; v <= 1008; ++v)
        EXPECT_EQ(real_object(v), v - 1001);
    // Strictly rising numbers are what a bisecting lookup depends on; a duplicate would fail here
    // too.
    for (size_t i = 1; i < obj_index.size(); ++i)
        EXPECT_LT(obj_index[i - 1].virtual_nr, obj_index[i].virtual_nr);
    EXPECT_EQ(obj_proto[real_object(1001)].obj_flags.type_flag, ITEM_KEY);
    for (const obj_data &o : obj_proto)
        EXPECT_FALSE(o.obj_flags.extra_flags & ITEM_LIMITED) << o.name;
}

TEST(ObjectsLoadDeathTest, FormatErrorsEndTheBoot) {
    // The messages are regular expressions, hence the escaped parentheses. The limits tested are
    // one past the last slot: a sixth A and an eleventh piece.
    const struct {
        const char *label;
        std::string text;
        const char *message;
    } cases[] = {
        {"sixth A", head(3) + "A\n1 1\nA\n1 1\nA\n1 1\nA\n1 1\nA\n1 1\nA\n1 1\n$\n",
         "Format error in obj file at or near obj #3"},
        {"A after B", head(4) + "B\n1\nA\n1 1\n$\n", "Format error in obj file at or near obj #4"},
        {"E after A", head(5) + "A\n1 1\nE\nx~\ny~\n$\n", "at or near obj #5"},
        {"no # word", head(6) + "junk\n", "at or near obj #6"},
        {"empty keywords", "#7\n~\na stone~\n~\n~\n", "format error at or near object #7"},
        {"eleven pieces", head(8) + "C\n11 1 2 3 4 5 6 7 8 9 10 11\n$\n", "obj #8"},
        {"negative vnum", head(-3), "obj #-3: number does not fit"},
        {"vnums out of order", head(9) + head(9) + "$\n",
         "obj #9: objects out of order \\(after obj #9\\)"},
    };
    // EXPECT_DEATH runs the load in a child process, so the exit does not end the test and
    // half-loaded tables do not reach the next case.
    for (const auto &c : cases)
        EXPECT_DEATH(load_obj_text(c.text), c.message) << c.label;
}

// The accepted side of the limits: the fifth A lands in slot 4 and the tenth piece in slot 9.
TEST(ObjectsLoad, FivePiecesAndTenApplies) {
    load_obj_text(head(9) +
                  "A\n1 1\nA\n2 2\nA\n3 3\nA\n4 4\nA\n5 5\nC\n10 1 2 3 4 5 6 7 8 9 10\n$\n");
    const obj_data &o = obj_proto[0];
    EXPECT_EQ(o.affected[4].location, 5);
    EXPECT_EQ(o.obj_flags.numpieces, 10);
    EXPECT_EQ(o.obj_flags.pieces[9], 10);
}

// The rows go straight into obj_index, which must start empty for 3 to be row 0. The misses lie
// below, between and above the stored numbers.
TEST(ObjectsReal, BisectionFindsEveryVnum) {
    for (int v : {3, 8, 100, 2000}) {
        index_data row;
        row.virtual_nr = v;
        obj_index.push_back(row);
    }
    const struct {
        int vnum, rnum;
    } cases[] = {{3, 0}, {8, 1}, {100, 2}, {2000, 3}, {0, -1}, {9, -1}, {3000, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(real_object(c.vnum), c.rnum) << c.vnum;
}

TEST(ObjectsRead, InstancesCopyThePrototype) {
    load_obj_text(head(10) + head(11) + "$\n");
    // Changed after loading, so 107 in the instance can only come from the prototype in memory.
    obj_proto[1].damage = 107;
    // VIRTUAL looks up the number 11 and finds row 1; REAL takes the row itself.
    obj_data *a = read_object(11, VIRTUAL);
    obj_data *b = read_object(0, REAL);
    ASSERT_TRUE(a && b);
    // New instances go in at the head, so the one read last comes first.
    EXPECT_EQ(object_list, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->item_number, 1);
    EXPECT_EQ(a->damage, 107);
    EXPECT_EQ(a->short_description, "a stone");
    EXPECT_EQ(obj_index[1].number, 1);
    EXPECT_EQ(read_object(12, VIRTUAL), nullptr);
    EXPECT_EQ(read_object(2, REAL), nullptr);
    EXPECT_EQ(read_object(-1, REAL), nullptr); // logs the negative-number line
    EXPECT_EQ(object_list, b);
    // The list head is dropped first so that it never points at freed objects.
    object_list = nullptr;
    free_obj(a);
    free_obj(b);
}

} // namespace

// Only an ASSEMBLED prototype answers find_assembled; vnum_object lists all matches.
TEST(ObjectsFind, AssembledAndVnumListing) {
    // Both tables are cleared together to keep their rows in step.
    obj_proto.clear();
    obj_index.clear();
    load_obj_text(head(20) + head(21) + "C\n2 20 22\n" + head(22) + "$\n");
    EXPECT_EQ(find_assembled("stone"), real_object(21));
    EXPECT_EQ(find_assembled("rock"), -1);
    descriptor_data d;
    char_data ch;
    ch.desc = &d;
    // Three prototypes match and the result is still 1, so it is no count of matches.
    EXPECT_EQ(vnum_object("stone", &ch), 1);
    ASSERT_EQ(d.output.size(), 1u);
    // The name column is 60 wide: "a stone" takes 7 characters, leaving 53.
    const std::string pad(53, ' ');
    EXPECT_EQ(d.output.front(), "  1. [   20] a stone" + pad + "\n\r  2. [   21] a stone" + pad +
                                    "\n\r  3. [   22] a stone" + pad + "\n\r");
    ch.desc = nullptr;
}

TEST(ObjectsFind, NotAssembledGivesNone) {
    obj_proto.clear();
    obj_index.clear();
    load_obj_text(head(30) + "$\n");
    EXPECT_EQ(find_assembled("stone"), -1);
}

// The rating goes into the 16-bit condition with 100 added: it is held so it cannot wrap.
TEST(ObjectsRate, RatingHeldToTheConditionField) {
    // mkdtemp replaces the XXXXXX in place, so tmpl holds the real path afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vrell_rate_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    std::filesystem::path old = std::filesystem::current_path();
    // Files written by relative path land in the temporary directory. The old directory is
    // restored before the temporary one is removed.
    std::filesystem::current_path(tmpl);
    const std::string take_head = "\nthing~\na thing~\nA thing.~\n~\n9 0 1\n0 0 0 0\n1 1 0\n";
    load_obj_text("#40001" + take_head + "A\n40 100000000\n" + // rates far above 32767
                  "#40002" + take_head + "A\n17 100000\n" +     // far below
                  "#40003" + take_head + "A\n18 2\n$\n");       // hitroll +2: 10
    RateAllObjs();
    std::filesystem::current_path(old);
    std::filesystem::remove_all(tmpl);
    ASSERT_EQ(obj_proto.size(), 3u);
    // At the top the sum is held, at 32767. At the bottom the rating is held at -32768 before 100
    // is added, giving -32668.
    EXPECT_EQ(obj_proto[0].damage, SHRT_MAX);
    EXPECT_EQ(obj_proto[1].damage, SHRT_MIN + 100);
    EXPECT_EQ(obj_proto[2].damage, 110);
}
