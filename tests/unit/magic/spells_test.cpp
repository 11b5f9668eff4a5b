/*
 * Checks the registry of spells and skills, which keeps each row reachable in three ways: by
 * number in spell_info, by name through the buckets of spell_hash, and by level through the lists
 * of spell_level. Registration fills all three, and the tests look rows up by each path and
 * compare the results. The tables are global and outlive a test, so tests that need the full set
 * call assign_spell_pointers first. The last tests repeat the registration under other builds and
 * then restore the main one.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <iterator>
#include <string>
#include <vector>

#include "build_scope.h"
#include "combat/guild.h"
#include "magic/spells.h"
#include "world/constants.h"

namespace {

// Registers the rows of the current build again before each test, so a test may empty or replace
// the tables without upsetting the next.
class SpellTable : public ::testing::Test {
  protected:
    void SetUp() override { assign_spell_pointers(); }
};

// The values fit a hash that xors in each of the first four characters and doubles after each,
// keeping eight bits. For "zot": 122 doubles to 244; xor 111 gives 155, doubled and cut to 54; xor
// 116 gives 66, doubled to 132. "cure" and "cure light" agree because the fifth character and
// those after it do not count.
TEST(SpellHash, MatchesWorkedExamples) {
    EXPECT_EQ(SpellNameHash("magic missile"), 150);
    EXPECT_EQ(SpellNameHash("cure light"), 154);
    EXPECT_EQ(SpellNameHash("cure"), 154);
    EXPECT_EQ(SpellNameHash("zot"), 132);
    EXPECT_EQ(SpellNameHash(""), 0);
    // Only the low eight bits of a character count, sign or not.
    EXPECT_EQ(SpellNameHash("\xe9"), (0xe9 << 1) & 0xff);
}

TEST_F(SpellTable, AbbreviationFindsNewestRowInBucket) {
    // A lookup searches one bucket, chosen by the first four letters typed. "cur" therefore finds
    // nothing: it hashes to 40, while the cure spells are in bucket 154. Shorter input works where
    // it is the whole name, as with "fly". A capital third letter also changes the bucket, so
    // "maGic" goes to 22 instead of 150. Within the bucket the typed text must be a beginning of
    // the name, which is why "cure lightx" fails.
    struct {
        const char *typed;
        const char *found; // nullptr: nothing
    } cases[] = {
        {"cure", "cure serious"},
        {"cure light", "cure light"},
        {"cur", nullptr},
        {"wild", "wild remort"},
        {"dete", "detect poison"},
        {"disp", "dispel magic"},
        {"prot", "protect"},
        {"protect", "protect"},
        {"fire", "fireshield"},
        {"ener", "energyshield"},
        {"acid", "acidshield"},
        {"ston", "stoneshield"},
        {"grou", "group fly"},
        {"remo", "remove weakness"},
        {"ritu", "ritual of time distortion"},
        {"powe", "powerword blind"},
        {"enha", "enhance regen"},
        {"poison", "poison"},
        {"poison gas", "poison gas"},
        {"fly", "fly"},
        {"zot", "zot"},
        {"aid", "aid"},
        {"magic MISSILE", "magic missile"}, // only the first four letters hash by case
        {"Magic missile", "magic missile"}, // the first letter's case bit shifts out
        {"maGic missile", nullptr},
        {"", nullptr},
        {"cure lightx", nullptr},
    };
    for (const auto &c : cases) {
        const spell_info_type *s = FindSpellSkill(c.typed);
        if (!c.found) {
            EXPECT_EQ(s, nullptr) << c.typed << " found " << (s ? s->name : "");
        } else {
            ASSERT_NE(s, nullptr) << c.typed;
            EXPECT_EQ(s->name, c.found) << c.typed;
        }
    }
    EXPECT_EQ(FindSpellSkill("protect")->spell_pointer, nullptr); // the skill, not the spell
}

// Names that begin other names are the ones to watch when a row is added: "poison" must still
// reach its own row although "poison gas" shares its bucket and its first letters.
TEST_F(SpellTable, EveryFullNameFindsItsOwnRow) {
    for (const spell_row &r : main_spell_rows) {
        const spell_info_type *s = FindSpellSkill(r.name);
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_EQ(s->number, r.nr) << r.name;
    }
}

// Each of the three structures is walked and counted separately. Equal totals of 191 mean that no
// row was linked into one of them and left out of another.
TEST_F(SpellTable, RowsAreRegisteredOnceWithSoundNamesAndNumbers) {
    std::set<int> numbers;
    int in_levels = 0;
    for (int lev = 0; lev < SPELL_LEVELS; lev++)
        for (const spell_info_type *s = spell_level[lev]; s; s = s->plevel) {
            in_levels++;
            EXPECT_EQ(s->min_level, lev);
            EXPECT_TRUE(numbers.insert(s->number).second) << "duplicate " << s->number;
            EXPECT_EQ(spell_info[s->number], s);
            EXPECT_LT(s->name.size(), size_t(MAX_SPELL_NAME));
            // Lower case matters for lookup, since a capital among the hashed letters can move a
            // name to a bucket where ordinary typing would not look.
            for (char c : s->name)
                EXPECT_TRUE(c == ' ' || (c >= 'a' && c <= 'z')) << s->name;
            // A row belongs to exactly one sphere, so its mask has a single bit set. The cast
            // makes the count work on an unsigned value.
            EXPECT_EQ(__builtin_popcount(uint32_t(s->sphere)), 1) << s->name;
        }
    EXPECT_EQ(in_levels, 191);

    int in_buckets = 0;
    for (int b = 0; b < SPELL_HASH_SIZE; b++)
        for (const spell_info_type *s = spell_hash[b]; s; s = s->pnext) {
            in_buckets++;
            // The last step of the hash is a doubling, so its result is even and the odd buckets
            // stay empty.
            EXPECT_EQ(b % 2, 0);
            EXPECT_EQ(SpellNameHash(s->name.c_str()), b);
        }
    EXPECT_EQ(in_buckets, 191);

    int in_table = 0;
    for (int n = 0; n < MAX_SKILLS; n++)
        if (spell_info[n]) in_table++;
    EXPECT_EQ(in_table, 191);
    // Numbers inside the table that have no row. Code that indexes spell_info directly has to
    // expect null for them.
    for (int n : {0, 6, 9, 11, 12, 13, 42, 56, 60, 70, 100, 110, 200, 227, 233, 236, 299})
        EXPECT_EQ(spell_info[n], nullptr) << n;
}

TEST_F(SpellTable, LevelListIsNewestFirst) {
    // The nine rows of level 32: the rituals and channel, last registered first.
    const char *level32[] = {
        "wild ritual of power",      "ritual of time distortion", "ritual of restoration",
        "ritual of the bitter rose", "ritual of slaying",         "ritual of vision",
        "ritual of defense",         "ritual of cleansing",       "channel"};
    std::vector<std::string> got;
    for (const spell_info_type *s = spell_level[32]; s; s = s->plevel)
        got.push_back(s->name);
    // The sizes must agree before the loop, which runs over got and uses the same index in
    // level32.
    ASSERT_EQ(got.size(), std::size(level32));
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_EQ(got[i], level32[i]);

    ASSERT_NE(spell_level[1], nullptr);
    EXPECT_EQ(spell_level[1]->name, "know alignment");
    EXPECT_EQ(spell_level[0], nullptr);
}

TEST_F(SpellTable, FindSpellByNumberBounds) {
    // A gap in the table and a number outside it give the same answer, null. -1 and 300 lie just
    // beyond the two ends and must not be used as an index.
    EXPECT_EQ(FindSpellByNumber(42), nullptr);
    EXPECT_EQ(FindSpellByNumber(0), nullptr);
    EXPECT_EQ(FindSpellByNumber(-1), nullptr);
    EXPECT_EQ(FindSpellByNumber(300), nullptr);
    ASSERT_NE(FindSpellByNumber(SPELL_WILD_REMORT), nullptr);
    EXPECT_EQ(FindSpellByNumber(228)->name, "wild remort");
    EXPECT_EQ(FindSpellByNumber(1), spell_info[1]);
    EXPECT_EQ(FindSpellByNumber(235), spell_info[SPELL_ENHANCE_REGEN]);
}

TEST_F(SpellTable, ExactRows) {
    // The last number of a row is a mask of permitted targets. For example, bless has 1162 = 1024
    // + 128 + 8 + 2 and poison 1218 = 1024 + 128 + 64 + 2, so they differ in one bit each.
    struct {
        int nr, beats, pos;
        int32_t sphere;
        int level, mana, targets;
        const char *name;
    } rows[] = {
        {32, 12, 7, SPHERE_OFFMAGIC, 1, 15, 18, "magic missile"},
        {3, 12, 8, SPHERE_DEFMAGIC, 7, 5, 1162, "bless"},
        {214, 12, 8, SPHERE_UTILITY, 32, 100, 2, "channel"},
        {219, 0, 8, SPHERE_RITUAL, 32, 50, 2, "ritual of vision"},
        {111, 12, 8, SPHERE_UTILITY, 17, 0, 32, "mana"},
        {211, 0, 7, SPHERE_QUEST, 31, 0, 1, "parry"},
        {135, 0, 5, SPHERE_THIEF, 2, 200, 1, "read magic"},
        {33, 12, 8, SPHERE_OFFMAGIC, 8, 10, 1218, "poison"},
        {141, 12, 5, SPHERE_REMORT, 31, 40, 2, "mute"},
        {228, 12, 5, SPHERE_REMORT, 31, 75, 32, "wild remort"},
        // Cast, identify reports an object at hand or a character in the room.
        {53, 1, 8, SPHERE_UTILITY, 31, 100, TARGET_CHAR_HERE | TARGET_OBJ_CARRIED | TARGET_OBJ_HERE,
         "identify"},
    };
    for (const auto &r : rows) {
        const spell_info_type *s = spell_info[r.nr];
        // Stops before the reads below would go through a null pointer.
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_EQ(s->name, r.name);
        EXPECT_EQ(s->beats, r.beats) << r.name;
        EXPECT_EQ(s->minimum_position, r.pos) << r.name;
        EXPECT_EQ(s->sphere, r.sphere) << r.name;
        EXPECT_EQ(s->min_level, r.level) << r.name;
        EXPECT_EQ(s->min_usesmana, r.mana) << r.name;
        EXPECT_EQ(s->targets, r.targets) << r.name;
    }
}

TEST_F(SpellTable, ASecondBuildCanRegisterFewerRows) {
    std::vector<spell_row> rows;
    // Copies the main rows in their order, leaving two out. Order has to be kept because it
    // decides which row an abbreviation finds.
    for (const spell_row &r : main_spell_rows)
        if (r.nr != SPELL_ENHANCE_OFFENSE && r.nr != SPELL_ENHANCE_REGEN) rows.push_back(r);
    for (auto &p : spell_info) // a build registers into a fresh process
        p = nullptr;
    register_spell_rows(rows.data(), static_cast<int>(rows.size()));
    EXPECT_EQ(spell_info[SPELL_ENHANCE_REGEN], nullptr);
    // With all rows "enha" finds "enhance regen", the newest; once the two are left out, the older
    // "enhance damage" answers.
    EXPECT_EQ(FindSpellSkill("enha")->name, "enhance damage");
}

// Calls SpellO directly on emptied buckets. Number 300 is just past the table and level 40 is past
// the level lists; both calls must be dropped whole, leaving neither an entry by number nor a link
// in a bucket.
TEST(SpellO, RefusesNumbersAndLevelsOutsideTheTables) {
    InitSpellHash();
    SpellO(300, 12, 8, SPHERE_UTILITY, 1, 5, 1, nullptr, "out of range");
    SpellO(6, 12, 8, SPHERE_UTILITY, 40, 5, 1, nullptr, "too high");
    EXPECT_EQ(spell_info[6], nullptr);
    for (auto *b : spell_hash)
        EXPECT_EQ(b, nullptr);

    // An overlong name does not cause a refusal: the row is registered and its name cut to
    // MAX_SPELL_NAME - 1 characters.
    SpellO(6, 12, 8, SPHERE_UTILITY, 1, 5, 1, nullptr,
           "a name far longer than the thirty nine characters of the field");
    ASSERT_NE(spell_info[6], nullptr);
    EXPECT_EQ(spell_info[6]->name.size(), size_t(MAX_SPELL_NAME - 1));
}

} // namespace

namespace {

// The second build registers the main rows in their order without the two
// enhancement spells.
TEST(SpellTableByBuild, SecondLeavesOutTheEnhancements) {
    // Returns the numbers of level 31 in list order, so that comparing two results checks the
    // order of registration as well as the content.
    auto level31 = [] {
        std::vector<int> v;
        for (const spell_info_type *s = spell_level[31]; s; s = s->plevel)
            v.push_back(s->number);
        return v;
    };
    assign_spell_pointers();
    std::vector<int> main31 = level31();
    // What the second build should show: the main build's list without the two rows, with the
    // others in unchanged order.
    std::erase_if(main31, [](int n) { return n == 234 || n == 235; });
    {
        // assign_spell_pointers registers for the build in force when it is called, so it has to
        // run inside the scope. The main tables come back only with the call after the block, once
        // the scope has ended.
        vrell_test::BuildScope scope(2);
        assign_spell_pointers();
        int in_table = 0;
        for (int n = 0; n < MAX_SKILLS; n++)
            if (spell_info[n]) in_table++;
        // 191 - 2 = 189. The count also shows that registering again clears rows of the build
        // before.
        EXPECT_EQ(in_table, 189);
        EXPECT_EQ(spell_info[SPELL_ENHANCE_OFFENSE], nullptr);
        EXPECT_EQ(spell_info[SPELL_ENHANCE_REGEN], nullptr);
        EXPECT_NE(spell_info[SPELL_ENHANCE_DAMAGE], nullptr);
        EXPECT_EQ(level31(), main31);
    }
    assign_spell_pointers();
    EXPECT_NE(spell_info[SPELL_ENHANCE_OFFENSE], nullptr);
}

} // namespace

namespace {

// The third build registers 188 rows: no farsee and no enhancements, teleport at
// level 6, haven and quickfoot aimed at a character in the room.
TEST(SpellTableByBuild, ThirdRowsAndLevels) {
    // Searches the level's list itself. A row could carry the right min_level and still be linked
    // under another level, so the test checks both.
    auto in_level = [](int lev, int number) {
        for (const spell_info_type *s = spell_level[lev]; s; s = s->plevel)
            if (s->number == number) return true;
        return false;
    };
    // The target masks differ by single bits: 34 is 32 + 2, while the third build has 10 = 8 + 2
    // for haven and 2 alone for quickfoot. Its 188 rows are the 191 less the three it leaves out.
    const struct {
        int build, rows;
        bool farsee;
        int teleport_level, haven_targets, quickfoot_targets;
    } rows[] = {{1, 191, true, 24, 34, 34}, {2, 189, true, 24, 34, 34}, {3, 188, false, 6, 10, 2}};
    for (const auto &r : rows) {
        vrell_test::BuildScope scope(r.build);
        assign_spell_pointers();
        int in_table = 0;
        for (int n = 0; n < MAX_SKILLS; n++)
            if (spell_info[n]) in_table++;
        EXPECT_EQ(in_table, r.rows) << r.build;
        EXPECT_EQ(spell_info[SPELL_FARSEE] != nullptr, r.farsee) << r.build;
        // Looked up by name as well as by number, since the two paths use different tables and
        // both must lose the row.
        EXPECT_EQ(FindSpellSkill("farsee") != nullptr, r.farsee) << r.build;
        if (r.build == 3) {
            EXPECT_EQ(spell_info[SPELL_ENHANCE_OFFENSE], nullptr);
            EXPECT_EQ(spell_info[SPELL_ENHANCE_REGEN], nullptr);
        }
        ASSERT_TRUE(spell_info[SPELL_TELEPORT]);
        EXPECT_EQ(spell_info[SPELL_TELEPORT]->min_level, r.teleport_level) << r.build;
        EXPECT_EQ(in_level(6, SPELL_TELEPORT), r.teleport_level == 6) << r.build;
        EXPECT_EQ(in_level(24, SPELL_TELEPORT), r.teleport_level == 24) << r.build;
        EXPECT_EQ(spell_info[SPELL_HAVEN]->targets, r.haven_targets) << r.build;
        EXPECT_EQ(spell_info[SPELL_QUICKFOOT]->targets, r.quickfoot_targets) << r.build;
        // Every other column stays the main build's.
        EXPECT_EQ(spell_info[SPELL_TELEPORT]->targets, 32);
        EXPECT_EQ(spell_info[SPELL_HAVEN]->min_level, 5);
        EXPECT_EQ(spell_info[SPELL_QUICKFOOT]->min_level, 26);
        EXPECT_EQ(spell_info[SPELL_QUICKFOOT]->min_usesmana, 80);
    }
    // The loop ended on the third build. Its scope is gone, but the global tables still hold its
    // rows until they are registered again.
    assign_spell_pointers();
}

} // namespace
