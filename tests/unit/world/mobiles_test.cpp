/*
 * Feeds small mobile files, built as strings, to load_mobiles and checks the prototypes it leaves
 * in mob_proto and mob_index, then checks what read_mobile, real_mobile and vnum_mobile make of
 * those tables. The two tables run in parallel: index n in one belongs to index n in the other,
 * and vnums rise with the index. Tests that load more than once empty both tables first, so that
 * the mobile under test is at a known index. Instances go onto the global character_list and are
 * freed before the next case. Random outcomes are pinned by seeding the generator just before the
 * call that draws from it. The last tests use the ObjectModel world to check how set_race_bits
 * rebuilds racial affects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "magic/spells.h"
#include "build_scope.h"
#include "object_model_fixture.h"

namespace {

// Runs the loader on text through an in-memory stream. The stream reads straight from buf, so buf
// has to live until fclose. A failed ASSERT here leaves only this helper, not the test that called
// it.
void load_mob_text(const std::string &text) {
    std::string buf = text;
    FILE *fl = fmemopen(buf.data(), buf.size(), "r");
    ASSERT_NE(fl, nullptr);
    load_mobiles(fl, "test.mob");
    fclose(fl);
}

// Builds the opening of a mobile: the # line, then keywords, short, long and detailed
// descriptions, each closed by a tilde. The result stops just where the flags line must follow, so
// callers append that next.
std::string texts(int vnum, const char *shortd = "a test mob") {
    return "#" + std::to_string(vnum) + "\nmob test~\n" + shortd +
           "~\nA test mob stands here.\n~\nIt looks like a test.\n~\n";
}

// Makes a complete S block but adds no end mark, so several can be joined; the caller finishes the
// file with "$" or with another mobile.
std::string simple(int vnum, const char *head, const char *stats) {
    return texts(vnum) + head + " S\n" + stats;
}

// Numbers for a D block, in the order DetailedBlock reads them back: str, intel, wis, dex, con;
// hit and mana; armor in tens; max_mana, max_move, one value not checked there, and exp; position,
// default position, sex, race and level; and, on the last line, the five saving throws.
const char detailed_stats[] = "12 10 11 13 14\n"
                              "30 40\n"
                              "-3\n"
                              "150 120 0 700\n"
                              "6 8 2 1 20 0\n"
                              "0 0\n"
                              "9 8 7 6 5\n";

// Detaches and frees the instances a test made.
void free_instances() {
    // The list head moves on before free_char, because ch->next can't be read once ch is gone. The
    // loop ends with character_list null, which the next case relies on.
    while (char_data *ch = character_list) {
        character_list = ch->next;
        free_char(ch);
    }
}

TEST(MobilesLoad, SimpleBlock) {
    load_mob_text(simple(1000, "2 0 500", "8 14 4\n2d8+20\n1d8+2\n0 1200\n8 7 1\n") +
                  simple(1001, "0 0 0", "40 20 -2\n1d1+0\n3d4+0\n0 0\n8 8 2\n") + "$\n");
    ASSERT_EQ(top_of_mobt, 1);
    const char_data &m = mob_proto[0];
    EXPECT_EQ(m.specials2.act, 2 | MOB_ISNPC);
    EXPECT_EQ(m.specials2.alignment, 500);
    EXPECT_EQ(m.player.level, 8);
    // The file's second stat is turned round: 20 - 14 gives a hitroll of 6. Armor is stored in
    // tens, so the file's 4 becomes 40 on the body locations.
    EXPECT_EQ(m.points.hitroll, 6);
    EXPECT_EQ(m.points.ac_body, 40);
    EXPECT_EQ(m.points.ac_arms, 40);
    // A prototype has no rolled hit points yet. Its fields carry the hit dice instead: 2d8+20 is
    // kept as hit 2, mana 8 and move 20, with max_hit left at 0.
    EXPECT_EQ(m.points.max_hit, 0);
    EXPECT_EQ(m.points.hit, 2);
    EXPECT_EQ(m.points.mana, 8);
    EXPECT_EQ(m.points.move, 20);
    EXPECT_EQ(m.points.max_move, 100);
    EXPECT_EQ(m.specials.damnodice, 1);
    EXPECT_EQ(m.specials.damsizedice, 8);
    EXPECT_EQ(m.points.damroll, 2);
    EXPECT_EQ(m.points.exp, 1200);
    EXPECT_EQ(m.specials.position, 8);
    EXPECT_EQ(m.specials.default_pos, 7);
    EXPECT_EQ(m.player.sex, 1);
    // An S block lists no abilities, mana or saves, so the loader fills them in from the level.
    // For level 8, max_mana is 8 x 20 + 100 = 260.
    EXPECT_EQ(m.abilities.str, 11);
    EXPECT_EQ(m.tmpabilities.con, 11);
    EXPECT_EQ(m.points.max_mana, 260);
    const sh_int saves8[5] = {13, 15, 14, 16, 16};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.specials2.apply_saving_throw[i], saves8[i]);
    EXPECT_EQ(m.nr, 0);
    EXPECT_EQ(mob_index[0].virtual_nr, 1000);
    EXPECT_EQ(m.player.name, "mob test");
    EXPECT_EQ(m.player.short_descr, "a test mob");
    // The newline in the file's text is stored as the pair "\n\r".
    EXPECT_EQ(m.player.long_descr, "A test mob stands here.\n\r");

    // Level 40 is held at 36, with the top ability and save rows.
    const char_data &h = mob_proto[1];
    EXPECT_EQ(h.player.level, 36);
    EXPECT_EQ(h.abilities.wis, 25);
    // Worked from the held level, not from the 40 in the file: 36 x 20 + 100 = 820.
    EXPECT_EQ(h.points.max_mana, 820);
    EXPECT_EQ(h.specials2.apply_saving_throw[0], 3);
    EXPECT_EQ(h.specials2.apply_saving_throw[4], 6);
    EXPECT_EQ(h.points.ac_head, -20);
    EXPECT_EQ(h.nr, 1);
}

TEST(MobilesLoad, DetailedBlock) {
    load_mob_text(texts(1001) + "6 0 200 D\n" + detailed_stats + "$\n");
    const char_data &m = mob_proto[0];
    EXPECT_EQ(m.abilities.str, 12);
    EXPECT_EQ(m.abilities.intel, 10);
    EXPECT_EQ(m.abilities.wis, 11);
    EXPECT_EQ(m.abilities.dex, 13);
    EXPECT_EQ(m.abilities.con, 14);
    EXPECT_EQ(m.tmpabilities.dex, 13);
    // The two numbers of the second line land in hit and mana as they stand, while max_hit is 1
    // here rather than the 0 of an S block.
    EXPECT_EQ(m.points.hit, 30);
    EXPECT_EQ(m.points.mana, 40);
    EXPECT_EQ(m.points.max_hit, 1);
    EXPECT_EQ(m.points.ac_legs, -30);
    EXPECT_EQ(m.points.max_mana, 150);
    EXPECT_EQ(m.points.max_move, 120);
    EXPECT_EQ(m.points.exp, 700);
    EXPECT_EQ(m.specials.position, 6);
    EXPECT_EQ(m.specials.default_pos, 8);
    EXPECT_EQ(m.player.sex, 2);
    EXPECT_EQ(m.player.race, 1);
    EXPECT_EQ(m.player.level, 20);
    const sh_int saves[5] = {9, 8, 7, 6, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.specials2.apply_saving_throw[i], saves[i]);
    // The block holds no dice text and no 17, so the damage dice of 1d6 and the hitroll of 17 come
    // from the loader, not from the file.
    EXPECT_EQ(m.points.damroll, 0);
    EXPECT_EQ(m.specials.damnodice, 1);
    EXPECT_EQ(m.specials.damsizedice, 6);
    EXPECT_EQ(m.points.hitroll, 17);
}

TEST(MobilesLoad, AffectNumberExtensionAndArticles) {
    // The second number of head is the affect number. 201326593 is 201326592 + 1: bits 26 and 27
    // go to word 1 and bit 0 stays in word 0. In the letter form A sets bit 0 of word 0, H its bit
    // 7 (128), while "a" and "1" set bit 0 of words 1 and 2. Only the first letter of a leading
    // article is lowered, so "THE end" becomes "tHE end", and "Theodore" is untouched because
    // "The" is not a whole word there.
    const struct {
        const char *label;
        const char *head;
        const char *extension;
        const char *shortd;
        int32_t word0, word1, word2;
        bool resanct;
        const char *want_short;
    } cases[] = {
        {"sanctuary in the number", "0 128 0", "", "The Guard", 128, 0, 0, true, "the Guard"},
        {"top six bits kept in word 1", "0 201326593 0", "", "An ox", 1, 201326592, 0, false,
         "an ox"},
        {"letters 0 keep the number", "0 5 0", "X\n3 2\n0\n0 0\n", "Theodore", 5, 0, 0, false,
         "Theodore"},
        {"letters Aa1 replace it", "0 128 0", "X\n0 0\nAa1\n0 0\n", "A cat", 1, 1, 1, false,
         "a cat"},
        {"letters set sanctuary", "0 0 0", "X\n0 0\nH\n0 0\n", "THE end", 128, 0, 0, true,
         "tHE end"},
    };
    int vnum = 100;
    for (const auto &c : cases) {
        // Without this the checks on mob_proto[0] would look at the previous case's mobile.
        mob_proto.clear();
        mob_index.clear();
        load_mob_text(texts(vnum, c.shortd) + c.head + " S\n1 20 10\n1d1+0\n1d2+0\n0 0\n8 8 0\n" +
                      c.extension + "$\n");
        ASSERT_EQ(mob_proto.size(), 1u) << c.label;
        const char_data &m = mob_proto[0];
        EXPECT_EQ(m.specials.aff_bits[0], c.word0) << c.label;
        EXPECT_EQ(m.specials.aff_bits[1], c.word1) << c.label;
        EXPECT_EQ(m.specials.aff_bits[2], c.word2) << c.label;
        // Sanctuary brings both flags with it, whether it came from the number or from the
        // letters, so the mask is compared as a whole.
        int32_t both = MOB_RESANCT | MOB_NOCHARM;
        EXPECT_EQ((m.specials2.act & both) == both, c.resanct) << c.label;
        EXPECT_EQ(m.player.short_descr, c.want_short) << c.label;
        ++vnum;
    }
}

TEST(MobilesLoad, ExtensionSphereRaceAndHomeRoom) {
    // The X part has three lines: sphere and race, affect letters, then hunt switch and home room.
    // A D mobile follows at once to show that the loader stops reading the extension at the right
    // place and finds the next # line.
    load_mob_text(texts(1002) + "0 0 0 S\n2 19 8\n1d6+5\n1d3+0\n0 50\n8 8 2\n" +
                  "X\n96 3\n0\n1 3001\n" + texts(1003) + "0 0 0 D\n" + detailed_stats + "$\n");
    ASSERT_EQ(mob_proto.size(), 2u);
    const char_data &m = mob_proto[0];
    EXPECT_EQ(m.specials.sphere, 96);
    EXPECT_EQ(m.player.race, 3);
    EXPECT_EQ(m.specials.hunt_kill_homeroom, 3001);
    EXPECT_EQ(mob_index[1].virtual_nr, 1003);
}

// A nonzero hunt switch is kept unchanged three times in four, otherwise stored as 0;
// a zero switch stays 0.
TEST(MobilesLoad, HuntSwitchIsKeptThreeTimesInFour) {
    mob_proto.clear();
    mob_index.clear();
    // The switch is drawn while loading, so the seed is set before load_mob_text to make the count
    // repeatable.
    set_random_seed(11);
    const int n = 400;
    std::string file;
    for (int i = 0; i < n; ++i)
        file += texts(2000 + i) + "0 0 0 S\n2 19 8\n1d6+5\n1d3+0\n0 50\n8 8 2\nX\n0 0\n0\n" +
                (i == 0 ? "0" : "7") + " 3001\n";
    load_mob_text(file + "$\n");
    ASSERT_EQ(mob_proto.size(), size_t(n));
    EXPECT_EQ(mob_proto[0].specials.hunt_kill_toggle, 0);
    int kept = 0;
    for (int i = 1; i < n; ++i) {
        const int32_t t = mob_proto[i].specials.hunt_kill_toggle;
        // The 7 shows that a kept switch holds the file's own value and isn't reduced to 1.
        ASSERT_TRUE(t == 0 || t == 7) << i << ": " << t;
        kept += t == 7;
    }
    // 3 in 4 of 399 is 299; a chance of 1 in 2 or 1 in 1 lands far outside.
    EXPECT_GT(kept, 260);
    // The expected count has a spread of about 9, so the bounds sit more than four spreads from
    // 299, while a chance of 1 in 2 would give about 200 and certainty 399.
    EXPECT_LT(kept, 340);
}

// A hunter-killer looks its home up every pass: a home naming no room is reported
// here, once, and a mobile that never hunts is not reported at all.
TEST(MobilesLoad, AMissingHunterKillerHomeIsReportedOnce) {
    mob_proto.clear();
    mob_index.clear();
    set_random_seed(3);
    const std::string block = "0 0 0 S\n2 19 8\n1d6+5\n1d3+0\n0 50\n8 8 2\nX\n0 0\n0\n";
    testing::internal::CaptureStderr();
    // Neither home room exists. Only the switch differs, 1 against 0, so a report of 4711 but not
    // of 4712 shows that the switch decides.
    load_mob_text(texts(3000) + block + "1 4711\n" + texts(3001) + block + "0 4712\n$\n");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(mob_proto.size(), 2u);
    const bool hunts = mob_proto[0].specials.hunt_kill_toggle != 0;
    EXPECT_TRUE(hunts); // seed 3 keeps the switch
    // Compared with hunts instead of plain true, so the message is tied to the stored switch: if
    // the draw had cleared it, the report would have to be absent.
    EXPECT_EQ(log.find("Room 4711 does not exist in database") != std::string::npos, hunts) << log;
    EXPECT_EQ(log.find("4712"), std::string::npos) << log;
}

// There is no "$" in this text: the line #99999 alone has to stop the loader, and it must not add
// a row.
TEST(MobilesLoad, VnumAbove99998EndsTheFile) {
    load_mob_text(texts(5) + "0 0 0 S\n1 20 10\n1d1+0\n1d2+0\n0 0\n8 8 0\n#99999\n");
    EXPECT_EQ(mob_proto.size(), 1u);
}

// EXPECT_DEATH runs each load in a child process and matches message as a regular expression
// against its stderr, which is why the brackets are escaped. The parent's tables aren't touched by
// the loads, so nothing is cleared between cases. Each message must name the mobile at fault.
TEST(MobilesLoadDeathTest, FormatErrorsEndTheBoot) {
    const struct {
        const char *label;
        std::string text;
        const char *message;
    } cases[] = {
        {"no # word", texts(7) + "0 0 0 S\n1 20 10\n1d1+0\n1d2+0\n0 0\n8 8 0\nbogus\n",
         "Format error \\(No #\\) in mob file near mob #7"},
        {"end of file after the block", texts(8) + "0 0 0 S\n1 20 10\n1d1+0\n1d2+0\n0 0\n8 8 0\n",
         "Format error in mob file near mob #8"},
        {"negative vnum", texts(-4) + "0 0 0 S\n", "mob #-4: number does not fit"},
        {"bad dice", texts(9) + "0 0 0 S\n1 20 10\n1d1\n", "mob #9"},
        {"level beyond its field",
         texts(10) + "0 0 0 D\n1 1 1 1 1\n1 1\n1\n1 1 1 1\n8 8 0 0 300 0\n", "mob #10"},
        {"vnums out of order", simple(12, "0 0 0", "1 20 10\n1d1+0\n1d2+0\n0 0\n8 8 0\n") +
                                   simple(11, "0 0 0", "1 20 10\n1d1+0\n1d2+0\n0 0\n8 8 0\n"),
         "near mob #11: mobiles out of order \\(after mob #12\\)"},
    };
    for (const auto &c : cases)
        EXPECT_DEATH(load_mob_text(c.text), c.message) << c.label;
}

// The rows go in directly, in rising order, as a search by halves requires; the loader ends the
// boot on vnums out of order. The misses cover a number below the first row (5), one in a gap (25)
// and one above the last (55).
TEST(MobilesReal, BisectionFindsEveryVnum) {
    mob_index.clear();
    for (int v : {10, 20, 30, 40, 50}) {
        index_data row;
        row.virtual_nr = v;
        mob_index.push_back(row);
    }
    const struct {
        int vnum, rnum;
    } cases[] = {{10, 0}, {20, 1}, {30, 2}, {40, 3}, {50, 4}, {5, -1}, {25, -1}, {55, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(real_mobile(c.vnum), c.rnum) << c.vnum;
    // An empty table must give -1 too, without reading a row.
    mob_index.clear();
    EXPECT_EQ(real_mobile(10), -1);
}

// The seed that makes the variation roll come out as r.
unsigned long seed_for_roll(int r) {
    // Tries seeds upward until the first draw from 0 to 30 is r, so r must lie in that range or
    // the loop never ends. The search itself uses up that draw, so the caller has to set the
    // returned seed again before reading a mobile.
    for (unsigned long s = 1;; ++s) {
        set_random_seed(s);
        if (number(0, 30) == r) return s;
    }
}

TEST(MobilesRead, HitPointRollAndExperience) {
    // Level 10 gives 10 x 10 x 5 = 500 at roll 15, and rolls 0 and 30 move that about 15 percent
    // down or up. Level 36 gives 36 x 36 x 15 = 19440. Experience is 40 per hit point plus extras:
    // sanctuary adds 10 per point, so level 0 with 5 points earns 200 + 50 = 250, and each sphere
    // bit adds 10 more (96 is 64 + 32). At the limit, experience is worked from the held 32767.
    const struct {
        const char *label;
        int level;
        const char *head;
        const char *extension;
        int roll;
        int max_hit;
        int exp;
    } cases[] = {
        {"level 10, r 0", 10, "0 0 0", "", 0, 424, 424 * 40},
        {"level 10, r 30", 10, "0 0 0", "", 30, 575, 575 * 40},
        {"level 10, r 15", 10, "0 0 0", "", 15, 500, 20000},
        {"level 0", 0, "0 0 0", "", 7, 5, 200},
        {"level 0 with sanctuary", 0, "0 128 0", "", 7, 5, 250},
        {"level 36 uses factor 15", 36, "0 0 0", "", 15, 19440, 777600},
        {"shield and sanctuary", 10, "0 1152 0", "", 15, 500, 30000},
        {"THIT, DHIT, REGEN1, REGEN2", 10, "122880 0 0", "", 15, 500, 30000},
        {"two sphere bits", 10, "0 0 0", "X\n96 0\n0\n0 0\n", 15, 500, 20000 + 10 * 500 * 2},
        {"held at the 16-bit limit", 127, "0 0 0", "", 0, 32767, 32767 * 40},
    };
    for (const auto &c : cases) {
        mob_proto.clear();
        mob_index.clear();
        std::string stats = c.level <= 36
                                ? std::to_string(c.level) + " 20 10\n1d1+0\n1d2+0\n0 0\n8 8 0\n"
                                : std::string();
        // An S block holds the level at 36, so level 127 can only be reached through a D block.
        if (c.level > 36)
            load_mob_text(texts(1) + c.head + " D\n1 1 1 1 1\n1 1\n1\n100 90 0 0\n8 8 0 0 " +
                          std::to_string(c.level) + " 0\n0 0\n1 1 1 1 1\n" + c.extension + "$\n");
        else
            load_mob_text(texts(1) + c.head + " S\n" + stats + c.extension + "$\n");
        // Seeded after loading, so that draws made by the loader can't shift the variation roll,
        // which must be the first one read_mobile makes.
        set_random_seed(seed_for_roll(c.roll));
        char_data *mob = read_mobile(1, VIRTUAL);
        ASSERT_NE(mob, nullptr) << c.label;
        EXPECT_EQ(mob->points.max_hit, c.max_hit) << c.label;
        EXPECT_EQ(mob->points.hit, c.max_hit) << c.label;
        EXPECT_EQ(mob->points.exp, c.exp) << c.label;
        EXPECT_EQ(mob->points.mana, mob->points.max_mana) << c.label;
        EXPECT_EQ(mob->points.move, mob->points.max_move) << c.label;
        EXPECT_EQ(mob->in_room, NOWHERE) << c.label;
        // The new instance is the head of the list and belongs to no room yet; placing it is left
        // to the caller.
        EXPECT_EQ(character_list, mob) << c.label;
        EXPECT_EQ(mob_index[0].number, 1) << c.label;
        free_instances();
    }
}

// The second build gives every instance level x 20 + 100 mana, keeps the hit-dice size
// as the prototype's, and lets NOOVERRIDE keep the file's hit points.
TEST(MobilesRead, ManaAndNoOverrideByBuild) {
    const int noov = MOB_NOOVERRIDE;
    // In the first build the prototype's mana already follows the level (10 x 20 + 100 = 300) and
    // NOOVERRIDE changes nothing. In the second the prototype shows the 6 of 4d6, and with
    // NOOVERRIDE the dice count becomes the hit points: 4 from 4d6, 40 from 40d6. A count of -4
    // comes out as 31999.
    struct {
        int build, level, act;
        const char *hit_dice;
        int proto_mana, max_hit, max_mana;
    } cases[] = {
        {1, 0, 0, "4d6+0", 100, 5, 100},        {1, 0, noov, "4d6+0", 100, 5, 100},
        {2, 0, 0, "4d6+0", 6, 5, 100},          {2, 0, noov, "4d6+0", 6, 4, 100},
        {1, 10, noov, "40d6+0", 300, 500, 300}, {2, 10, noov, "40d6+0", 6, 40, 300},
        {2, 10, 0, "40d6+0", 6, 500, 300},      {2, 0, noov, "-4d6+0", 6, 31999, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.build) + " level " + std::to_string(c.level) + " act " +
                     std::to_string(c.act));
        // Must be in force before the load, since the prototype's max_mana already depends on the
        // build.
        vrell_test::BuildScope build(c.build);
        mob_proto.clear();
        mob_index.clear();
        load_mob_text(texts(1) + std::to_string(c.act) + " 0 0 S\n" + std::to_string(c.level) +
                      " 20 10\n" + c.hit_dice + "\n1d2+0\n0 0\n8 8 0\n$\n");
        EXPECT_EQ(mob_proto[0].points.max_mana, c.proto_mana);
        set_random_seed(seed_for_roll(15)); // factor 0
        char_data *mob = read_mobile(1, VIRTUAL);
        ASSERT_NE(mob, nullptr);
        EXPECT_EQ(mob->points.max_hit, c.max_hit);
        EXPECT_EQ(mob->points.hit, c.max_hit);
        EXPECT_EQ(mob->points.max_mana, c.max_mana);
        EXPECT_EQ(mob->points.mana, c.max_mana);
        free_instances();
    }
}

// Covers a vnum with no row, the real number one past the single row, and -1, which is what
// real_mobile returns for a miss. A refused read must leave both the list and the instance count
// alone.
TEST(MobilesRead, UnknownNumbersGiveNone) {
    load_mob_text(texts(1) + "0 0 0 S\n1 20 10\n1d1+0\n1d2+0\n0 0\n8 8 0\n$\n");
    EXPECT_EQ(read_mobile(2, VIRTUAL), nullptr);
    EXPECT_EQ(read_mobile(1, REAL), nullptr);
    EXPECT_EQ(read_mobile(-1, REAL), nullptr);
    EXPECT_EQ(character_list, nullptr);
    EXPECT_EQ(mob_index[0].number, 0);
}

TEST(MobilesSample, LoadsTheSampleFile) {
    // VRELL_SAMPLE is a string literal joined to the path at compile time.
    FILE *fl = fopen(VRELL_SAMPLE "/world/mob/10.mob", "r");
    ASSERT_NE(fl, nullptr);
    load_mobiles(fl, "10.mob");
    fclose(fl);
    // The town's three, the guild hall's four, the battle mage, the healer, the bounty
    // hunter, the kennel's dog and rat and the townsman.
    ASSERT_EQ(mob_proto.size(), 13u);
    EXPECT_EQ(real_mobile(1000), 0);
    EXPECT_EQ(real_mobile(1001), 1);
    EXPECT_EQ(real_mobile(1002), 2);
    EXPECT_EQ(mob_proto[0].player.short_descr, "the cityguard");
    EXPECT_EQ(mob_proto[1].player.race, 1);
    EXPECT_EQ(mob_proto[2].player.short_descr, "a grey cat");
}

} // namespace

// 120 matches go out in three pieces: 49 lines, 50 lines, 21 lines.
TEST(MobilesVnum, ListsMatchesInPieces) {
    mob_proto.clear();
    mob_index.clear();
    std::string file;
    for (int v = 1; v <= 120; ++v)
        file += simple(v, "0 0 0", "1 20 10\n1d1+0\n1d2+0\n0 0\n8 8 0\n");
    load_mob_text(file + "$\n");
    descriptor_data d;
    char_data ch;
    ch.desc = &d;
    // Every word asked for has to match a keyword, in any order: "test mob" finds "mob test",
    // while "mob dragon" finds nothing and sends nothing. The result is 1 when something was
    // listed and 0 otherwise.
    EXPECT_EQ(vnum_mobile("test mob", &ch), 1);
    ASSERT_EQ(d.output.size(), 3u);
    const size_t lines[] = {49, 50, 21};
    size_t i = 0;
    for (const std::string &piece : d.output) {
        EXPECT_EQ(size_t(std::count(piece.begin(), piece.end(), '\n')), lines[i++]);
    }
    // Lines end in "\n\r", so the cut is made after the first '\r'. The ten letters of "a test
    // mob" and the 50 blanks show a description column 60 wide.
    std::string first = d.output.front().substr(0, d.output.front().find('\r') + 1);
    EXPECT_EQ(first, "  1. [    1] " + std::string("a test mob") + std::string(50, ' ') + "\n\r");
    d.output.clear();
    EXPECT_EQ(vnum_mobile("mob dragon", &ch), 0);
    EXPECT_TRUE(d.output.empty());
    ch.desc = nullptr;
}

// Adds helpers for counting and planting affects by type. The count here hides ObjectModel's count
// of objects inside this class.
class RaceBits : public ObjectModel {
  protected:
    static int count(const char_data *ch, int type) {
        int n = 0;
        for (const affected_type *af = ch->affected; af; af = af->next)
            n += af->type == type;
        return n;
    }
    static void give(char_data *ch, int type, int duration, int location, int modifier) {
        affected_type af;
        af.type = type;
        af.duration = sh_int(duration);
        af.location = location;
        af.modifier = modifier;
        affect_to_char(ch, &af);
    }
};

// Loading a player twice leaves one set of racial affects; permanent affects of
// other types go with every affect of their type, timed ones of other types stay.
TEST_F(RaceBits, ReplacesPermanentAffects) {
    char_data *ch = player("Cyra", 10);
    ch->player.race = RACE_CYBORG;
    // Type 50 has one permanent affect (duration -1) and one timed, and both must go. Type 60 has
    // only a timed one and must stay.
    give(ch, 50, -1, APPLY_NONE, 0);
    give(ch, 50, 4, APPLY_NONE, 0);
    give(ch, 60, 4, APPLY_NONE, 0);
    set_race_bits(ch);
    set_race_bits(ch);
    // The cyborg's racial set is two affects of this type, armor and healing. A second call that
    // failed to remove the first set would leave four.
    EXPECT_EQ(count(ch, SPELL_ARMOR), 2);
    EXPECT_EQ(count(ch, 50), 0);
    EXPECT_EQ(count(ch, 60), 1);
    bool armor = false, healing = false;
    for (const affected_type *af = ch->affected; af; af = af->next)
        if (af->type == SPELL_ARMOR) {
            EXPECT_EQ(af->duration, -1);
            // Flags are gathered over the whole list, so the order in which the two affects were
            // added doesn't matter.
            armor |= af->location == APPLY_ARMOR && af->modifier == -20;
            healing |= af->location == APPLY_IMM_HEALING && af->modifier == -10;
        }
    EXPECT_TRUE(armor && healing);

    const struct {
        int race, type;
        int32_t bit;
    } cases[] = {{RACE_BELEIGH, SPELL_DETECT_INVISIBILITY, AFF_DETECT_INVISIBLE},
                 {RACE_DARVAK, SPELL_INFRAVISION, AFF_INFRARED},
                 {RACE_ALDURIAN, SKILL_SNEAK, AFF_SNEAK}};
    for (const auto &c : cases) {
        char_data *p = player("Racer", 10);
        p->player.race = sbyte(c.race);
        set_race_bits(p);
        EXPECT_EQ(count(p, c.type), 1) << c.race;
        EXPECT_TRUE(IS_AFFECTED(p, c.bit)) << c.race;
    }
    char_data *human = player("Hugh", 10);
    human->player.race = RACE_HUMAN;
    set_race_bits(human);
    EXPECT_EQ(human->affected, nullptr);
    // A mobile gets no racial affects even with the race that gave the player two.
    char_data *orc = mobile("orc", "an orc");
    orc->player.race = RACE_CYBORG;
    set_race_bits(orc);
    EXPECT_EQ(orc->affected, nullptr);
}
