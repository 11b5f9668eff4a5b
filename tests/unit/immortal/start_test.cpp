/*
 * Checks the start of a new character and the remort commands by calling do_start, roll_abilities,
 * auto_newbie and the do_remort functions directly on hand-made records and then reading the
 * fields. Player ties a record to a connection of its own, so replies are read back with said().
 * The Remort fixture puts one level-30 victim into an otherwise empty character list, where the
 * commands find it by name, while the level-35 caller stays out of that list. BuildScope picks the
 * build whose rules apply inside a block, and random draws are pinned with set_random_seed or
 * checked as ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "build_scope.h"
#include "combat/guild.h"
#include "core/comm.h"
#include "core/utils.h"
#include "immortal/start.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world_fixture.h"

namespace {

// A player record; a connection of its own collects what it is told.
struct Player {
    // Owned by this struct and freed in the destructor; tests that link it into character_list
    // must unlink it before that.
    char_data *ch = new char_data;
    descriptor_data d;
    // The fields are filled in after clear_char, so nothing it resets can undo them. The skills
    // get MAX_SKILLS zeros because the tests index them directly.
    explicit Player(int race, int level = 0, const char *name = nullptr) {
        clear_char(ch);
        ch->player.race = sbyte(race);
        ch->player.level = sbyte(level);
        ch->player.sex = SEX_MALE;
        if (name) ch->player.name = name;
        ch->skills.assign(MAX_SKILLS, 0);
        ch->desc = &d;
        d.character = ch;
    }
    // The link to d is cut first: free_char then gets a record without a connection, and d is
    // destroyed on its own as a member.
    ~Player() {
        ch->desc = nullptr;
        free_char(ch);
    }
    // A copy would free the same record twice, and its ch->desc would still point at the
    // connection inside the first object.
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;
    // Takes the text out of the connection, so a second call returns just what was sent in
    // between. The tests that compare whole replies after several commands depend on this.
    std::string said() { return vrell_test::take_output(&d); }
};

// The abilities expected after do_start; the order in a row is intel, wis, dex, str, con.
struct RaceCase {
    int race;
    int intel, wis, dex, str, con;
};
// Lets gtest name a failing case by its race instead of dumping the bytes of the struct.
void PrintTo(const RaceCase &c, std::ostream *os) {
    *os << "race " << c.race;
}

class StartCharacter : public ::testing::TestWithParam<RaceCase> {};

// do_start is run twice from the same seed: once to check the fields, once to show that the drawn
// maxima depend on nothing but the seed and the record.
TEST_P(StartCharacter, BecomesLevelOneWithRaceAbilitiesAndFullPoints) {
    const RaceCase &c = GetParam();
    set_random_seed(1234);
    Player p(c.race);
    p.ch->points.max_move = 50; // as init_char leaves a new character
    do_start(p.ch);

    const char_data *ch = p.ch;
    EXPECT_EQ(GET_LEVEL(ch), 1);
    EXPECT_EQ(ch->points.exp, NEWBIE_CREDITS);
    EXPECT_EQ(ch->abilities.intel, c.intel);
    EXPECT_EQ(ch->abilities.wis, c.wis);
    EXPECT_EQ(ch->abilities.dex, c.dex);
    EXPECT_EQ(ch->abilities.str, c.str);
    EXPECT_EQ(ch->abilities.con, c.con);
    EXPECT_EQ(ch->abilities.str_add, 0);
    EXPECT_EQ(ch->tmpabilities.intel, c.intel);
    EXPECT_EQ(ch->tmpabilities.str, c.str);
    // Ten hit points and one level's gain on top; every point full.
    EXPECT_GT(ch->points.max_hit, 10);
    // The gain is bounded by the abilities: a human with 10 and 10 ends at 50 at the most, a
    // cyborg with 12 and 10 at 54.
    EXPECT_LE(ch->points.max_hit, 10 + (c.str + c.con) * 2);
    EXPECT_GT(ch->points.max_mana, 0);
    // The movement set above is raised, not replaced: 50 plus a gain of 1 to 3.
    EXPECT_GE(ch->points.max_move, 51);
    EXPECT_LE(ch->points.max_move, 53);
    EXPECT_EQ(ch->points.hit, ch->points.max_hit);
    EXPECT_EQ(ch->points.mana, ch->points.max_mana);
    EXPECT_EQ(ch->points.move, ch->points.max_move);
    EXPECT_EQ(ch->player.time.played, 0);
    EXPECT_FALSE(ch->player.title.empty());
    // rfind with position 0 can match at the very start alone, so this reads "begins with"; more
    // text may follow the greeting.
    EXPECT_EQ(p.said().rfind("Welcome.  This is now your character in VrellMUD.\n\r"
                             "You can now earn credits and lots more...\n\r",
                             0),
              0u);

    // The same seed gives the same character.
    set_random_seed(1234);
    // A second record rather than a second do_start on the first one, whose level and maxima have
    // already changed.
    Player again(c.race);
    again.ch->points.max_move = 50;
    do_start(again.ch);
    EXPECT_EQ(again.ch->points.max_hit, ch->points.max_hit);
    EXPECT_EQ(again.ch->points.max_mana, ch->points.max_mana);
}

// A row adds up to 50 for each race: the human has 10 throughout, the others move two points from
// one ability to another, as the cyborg does with intel 8 and str 12.
INSTANTIATE_TEST_SUITE_P(EveryRace, StartCharacter,
                         ::testing::Values(RaceCase{RACE_HUMAN, 10, 10, 10, 10, 10},
                                           RaceCase{RACE_CYBORG, 8, 10, 10, 12, 10},
                                           RaceCase{RACE_BELEIGH, 10, 12, 10, 10, 8},
                                           RaceCase{RACE_DARVAK, 12, 10, 10, 8, 10},
                                           RaceCase{RACE_ALDURIAN, 8, 10, 10, 10, 12}));

// Rows are indexed by the race constant and columns by the BASE_ constants, so reordering either
// would give races the wrong abilities. Row 0 is checked as well, since a record may carry race 0.
TEST(BaseStats, RowsAreTheRaceTable) {
    EXPECT_EQ(BaseStats[0][BASE_INT], 10);
    EXPECT_EQ(BaseStats[RACE_CYBORG][BASE_INT], 8);
    EXPECT_EQ(BaseStats[RACE_CYBORG][BASE_STR], 12);
    EXPECT_EQ(BaseStats[RACE_BELEIGH][BASE_WIS], 12);
    EXPECT_EQ(BaseStats[RACE_BELEIGH][BASE_CON], 8);
    EXPECT_EQ(BaseStats[RACE_ALDURIAN][BASE_CON], 12);
}

// Nothing is drawn here in spite of the name: the Darvak's 17 is overwritten with the 12 of its
// row. Race 40 lies outside the table and must give 10 instead of reading past its end.
TEST(RollAbilities, ResetsStrengthBonusAndFallsBackForUnknownRace) {
    Player p(RACE_DARVAK);
    p.ch->abilities.str_add = 50;
    p.ch->abilities.intel = 17;
    roll_abilities(p.ch);
    EXPECT_EQ(p.ch->abilities.str_add, 0);
    EXPECT_EQ(p.ch->abilities.intel, 12);
    Player odd(40);
    roll_abilities(odd.ch);
    EXPECT_EQ(odd.ch->abilities.con, 10);
}

// The credits are a floor, not an assignment: 5 becomes NEWBIE_CREDITS, but 300000 stays. Level 2
// is already too high, and a record with the mobile bit in act keeps its 5 credits too.
TEST(AutoNewbie, OnlyRaisesLowLevelPlayers) {
    Player low(RACE_HUMAN, 1);
    low.ch->points.exp = 5;
    auto_newbie(low.ch);
    EXPECT_EQ(low.ch->points.exp, NEWBIE_CREDITS);
    low.ch->points.exp = 300000;
    auto_newbie(low.ch);
    EXPECT_EQ(low.ch->points.exp, 300000);
    Player high(RACE_HUMAN, 2);
    high.ch->points.exp = 5;
    auto_newbie(high.ch);
    EXPECT_EQ(high.ch->points.exp, 5);
    Player mob(RACE_HUMAN, 0);
    mob.ch->specials2.act |= BIT(3);
    mob.ch->points.exp = 5;
    auto_newbie(mob.ch);
    EXPECT_EQ(mob.ch->points.exp, 5);
}

// Remorting: an immortal of level 35 and a target in the character list.
class Remort : public ::testing::Test {
  protected:
    // Level 35 is above the victim's 30, so the rank check passes unless a test lowers it.
    Player imm{RACE_HUMAN, 35, "Boss"};
    // Made in SetUp, after the lists have been emptied, and deleted in TearDown.
    Player *vict = nullptr;

    // The spell table is filled before quest_spell reads it, and the global lists are emptied so
    // that a name lookup can't meet records of earlier tests. The abilities start at 16
    // throughout, which makes a loss of two points show as 14.
    void SetUp() override {
        assign_spell_pointers();
        character_list = nullptr;
        object_list = nullptr;
        vict = new Player(RACE_DARVAK, 30, "Victim");
        vict->ch->next = character_list;
        character_list = vict->ch;
        char_ability_data &a = vict->ch->abilities;
        a.intel = a.wis = a.dex = a.con = a.str = 16;
        vict->ch->tmpabilities = a;
    }
    // The list head goes first so that nothing reaches the victim through it any more.
    // release_extracted then frees objects the remort took away, which tests may still read until
    // this point.
    void TearDown() override {
        character_list = nullptr;
        release_extracted();
        delete vict;
    }
    // Finds the first spell of the quest sphere, skipping numbers without a row. -1 means there is
    // none, and callers must check for it before using it as an index.
    static int quest_spell() {
        for (int i = 0; i < MAX_SKILLS; ++i)
            if (spell_info[i] && spell_info[i]->sphere == SPHERE_QUEST) return i;
        return -1;
    }
};

// One first remort checked field by field: what is wiped, what is kept and what the tank path
// gives. The victim starts as a Darvak, so the race word on the command line must decide the new
// race and its maxima.
TEST_F(Remort, FirstTankRemortKeepsQuestSkillsAndGivesThePath) {
    char_data *v = vict->ch;
    int quest = quest_spell();
    ASSERT_GE(quest, 0);
    v->skills[SPELL_FIREBALL] = 80;
    v->skills[quest] = 60;
    v->skills[299] = 33; // no row of the spell table: left alone
    ASSERT_EQ(spell_info[299], nullptr);
    v->points.exp = 9999999;
    v->specials2.act |= PLR_ASSASIN;
    // Handed over to the victim and not deleted here. The remort extracts it, yet it stays
    // readable until release_extracted in TearDown.
    auto *obj = new obj_data;
    obj_to_char(obj, v);

    // The argument is the name followed by the race word.
    do_remort1(imm.ch, "victim cyborg", 0, 0);

    EXPECT_EQ(imm.said(), "Remort Complete\n\r");
    EXPECT_EQ(vict->said(), "You have been remorted (Tank Path)!\n\r");
    EXPECT_EQ(GET_LEVEL(v), 1);
    EXPECT_EQ(v->points.exp, NEWBIE_CREDITS);
    EXPECT_EQ(v->player.race, RACE_CYBORG);
    // 21 hit points and 9 mana belong to the cyborg; a victim that stays Darvak gets 12 and 18.
    EXPECT_EQ(v->points.max_hit, 21);
    EXPECT_EQ(v->points.max_mana, 9);
    EXPECT_EQ(v->points.hit, 21);
    EXPECT_EQ(v->points.move, 50);
    EXPECT_EQ(v->skills[SPELL_FIREBALL], 0);
    EXPECT_EQ(v->skills[quest], 60);
    EXPECT_EQ(v->skills[299], 33);
    // A first tank remort gives 137 and 152; 140 must still be 0 at this count.
    EXPECT_EQ(v->skills[137], REMORT_SKILL_LEARNED);
    EXPECT_EQ(v->skills[152], REMORT_SKILL_LEARNED);
    EXPECT_EQ(v->skills[140], 0);
    EXPECT_EQ(v->specials2.remortnum, 1);
    EXPECT_FALSE(v->specials2.act & PLR_ASSASIN);
    EXPECT_EQ(v->carrying, nullptr);
    EXPECT_TRUE(obj->extracted);
    // 16 less two points. Strength drops by the same two because the victim has no str_add to
    // spend first.
    EXPECT_EQ(v->abilities.intel, 14);
    EXPECT_EQ(v->abilities.str, 14);
}

// The strength bonus before the remort, then strength and bonus after it, starting from strength
// 16.
struct StrCase {
    int str_add, str_after, add_after;
};
void PrintTo(const StrCase &c, std::ostream *os) {
    *os << "str_add " << c.str_add;
}
// Remort already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class RemortStrength : public Remort, public ::testing::WithParamInterface<StrCase> {};

TEST_P(RemortStrength, BonusIsSpentBeforeStrength) {
    vict->ch->abilities.str_add = sbyte(GetParam().str_add);
    do_remort1(imm.ch, "victim", 0, 0);
    EXPECT_EQ(vict->ch->abilities.str, GetParam().str_after);
    EXPECT_EQ(vict->ch->abilities.str_add, GetParam().add_after);
}

// Two points are lost, and 10 of the bonus pays for one. 20 pays for both, 50 pays and leaves 30,
// while 15 pays for one, loses its rest and strength falls to 15.
INSTANTIATE_TEST_SUITE_P(Bonuses, RemortStrength,
                         ::testing::Values(StrCase{0, 14, 0}, StrCase{15, 15, 0},
                                           StrCase{20, 16, 0}, StrCase{50, 16, 30}));

// Three remorts are on record, so this is the fourth. Skill 137 starts at 95 to show that a skill
// held before is cleared, not just withheld.
TEST_F(Remort, FourthRemortGivesNoPathSkills) {
    vict->ch->specials2.remortnum = 3;
    vict->ch->skills[137] = 95;
    do_remort2(imm.ch, "victim", 0, 0);
    EXPECT_EQ(vict->ch->specials2.remortnum, 4);
    for (int s : {137, 139, 140, 152, 234, 235})
        EXPECT_EQ(vict->ch->skills[s], 0) << s;
}

// The name and race word are typed in mixed case and must still match. Mana is the race's 21 plus
// 150, and unlike the single remort this one fills it: 171 of 171.
TEST_F(Remort, ThirdManaRemortAddsManaAndThePath) {
    vict->ch->specials2.remortnum = 2;
    do_remort2(imm.ch, "Victim BELEIGH", 0, 0);
    EXPECT_EQ(vict->said(), "You have been remorted (Mana Path)!\n\r");
    EXPECT_EQ(vict->ch->player.race, RACE_BELEIGH);
    EXPECT_EQ(vict->ch->points.max_mana, 21 + 150);
    EXPECT_EQ(vict->ch->points.mana, 171);
    for (int s : {152, 234, 140, 235})
        EXPECT_EQ(vict->ch->skills[s], REMORT_SKILL_LEARNED) << s;
    EXPECT_EQ(vict->ch->skills[139], 0);
}

// The single remort has the tank path's skills and maxima but refills nothing: mana
// 0 and movement 50 until the ticks, hit points as they were.
TEST_F(Remort, SingleRemortLeavesThePointsUnfilled) {
    // do_remort is tested under builds 2 and 3, do_remort1 and do_remort2 under build 1.
    vrell_test::BuildScope scope(2);
    char_data *v = vict->ch;
    // 500 is far above the new maximum of 21, so a refill or a cut to the maximum would show at
    // once.
    v->points.hit = 500;
    v->points.max_hit = 600;
    v->points.mana = v->points.max_mana = 300;
    v->points.hitroll = 7;
    do_remort(imm.ch, "victim cyborg", 0, 0);
    EXPECT_EQ(imm.said(), "Remort Complete\n\r");
    EXPECT_EQ(vict->said(), "You have been remorted!\n\r");
    EXPECT_EQ(v->points.max_hit, 21);
    EXPECT_EQ(v->points.max_mana, 9);
    EXPECT_EQ(v->points.hit, 500);
    EXPECT_EQ(v->points.mana, 0);
    EXPECT_EQ(v->points.move, 50);
    EXPECT_EQ(v->points.hitroll, 0);
    EXPECT_EQ(v->skills[137], REMORT_SKILL_LEARNED);
    EXPECT_EQ(v->skills[152], REMORT_SKILL_LEARNED);

    // A race outside the table: the tank path's fallback and its log line.
    v->player.level = 30;
    v->player.race = 0;
    testing::internal::CaptureStderr();
    do_remort(imm.ch, "victim troll", 0, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("SYSERR: Bad race sent to setting of stats in do_remort."),
              std::string::npos);
    EXPECT_EQ(imm.said(), "Remort error: Please set hit/mana by hand.\n\rRemort Complete\n\r");
    EXPECT_EQ(v->points.max_mana, 15);
    // This is the victim's second remort, and 140 joins the path at that count.
    EXPECT_EQ(v->skills[140], REMORT_SKILL_LEARNED);

    // Equal levels are refused as well: the caller must be strictly above the victim.
    imm.ch->player.level = 30; // the main build's rank check
    v->player.level = 30;
    do_remort(imm.ch, "victim", 0, 0);
    EXPECT_EQ(imm.said(), "You can only remort someone below your own level.\n\r");
}

// The single remort of the second and third builds side by side: the second takes its
// maxima from the race table after clearing affects and ASSASIN; the third draws them
// (30 to 40) and keeps ASSASIN; neither refills hit points, both log the remort.
TEST_F(Remort, SingleRemortByBuild) {
    // Both builds use the same victim, so the fields the remort changes are set again at the top
    // of the loop.
    for (int build : {2, 3}) {
        vrell_test::BuildScope scope(build);
        set_random_seed(77);
        char_data *v = vict->ch;
        v->player.level = 30;
        v->player.race = RACE_DARVAK;
        v->specials2.remortnum = 0;
        // Assigned rather than or-ed in, which also drops the PLR_CRASH left by the first pass;
        // otherwise the check for it below would prove nothing for build 3.
        v->specials2.act = PLR_ASSASIN;
        v->points.hit = 500;
        v->points.max_hit = 600;
        v->points.mana = v->points.max_mana = 300;
        v->points.damroll = 4;
        v->skills[SPELL_FIREBALL] = 80;
        affected_type af;
        af.type = SPELL_ARMOR;
        af.duration = 5;
        affect_to_char(v, &af);

        testing::internal::CaptureStderr();
        do_remort(imm.ch, "victim troll", 0, 0);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("(GC) Boss remorted Victim."), std::string::npos) << build << log;
        EXPECT_EQ(imm.said(), "Remort Complete\n\r") << build; // no hand-setting error
        EXPECT_EQ(vict->said(), "You have been remorted!\n\r");
        // "troll" names no race, so the Darvak stays one and gets 12 and 18 where the maxima come
        // from the table.
        EXPECT_EQ(v->player.race, RACE_DARVAK);
        EXPECT_EQ(GET_LEVEL(v), 1);
        EXPECT_TRUE(v->specials2.act & PLR_CRASH) << "the next save writes the credits";
        EXPECT_EQ(v->points.hit, 500);
        EXPECT_EQ(v->points.move, 50);
        EXPECT_EQ(v->points.damroll, 0);
        for (const affected_type *a = v->affected; a; a = a->next)
            EXPECT_NE(a->type, SPELL_ARMOR) << build;
        EXPECT_EQ(v->skills[SPELL_FIREBALL], 0);
        EXPECT_EQ(v->skills[137], REMORT_SKILL_LEARNED);
        EXPECT_EQ(v->skills[152], REMORT_SKILL_LEARNED);
        EXPECT_EQ(v->skills[140], 0);
        if (build == 2) {
            EXPECT_EQ(v->points.max_hit, 12);
            EXPECT_EQ(v->points.max_mana, 18);
            EXPECT_EQ(v->points.mana, 0);
            EXPECT_FALSE(v->specials2.act & PLR_ASSASIN);
        } else {
            EXPECT_GE(v->points.max_hit, 30);
            EXPECT_LE(v->points.max_hit, 40);
            EXPECT_GE(v->points.max_mana, 30);
            EXPECT_LE(v->points.max_mana, 40);
            EXPECT_EQ(v->points.mana, v->points.max_mana);
            EXPECT_TRUE(v->specials2.act & PLR_ASSASIN);
        }
        // The next tick holds hit points at the new maximum.
        point_update();
        EXPECT_EQ(v->points.hit, v->points.max_hit) << build;
    }
}

// Every remort, in every build, takes only mortal players: a mobile and an immortal
// are refused and keep everything.
TEST_F(Remort, OnlyMortalPlayersAreRemorted) {
    // Pairs each remort function with a build that has it, so one loop can put the same refusals
    // to all of them.
    struct {
        int build;
        void (*remort)(char_data *, const char *, int, int);
    } forms[] = {{1, do_remort1}, {1, do_remort2}, {2, do_remort}, {3, do_remort}};
    // Built by hand and linked in front of the victim; the test unlinks and frees it at the end.
    auto *mob = new char_data;
    clear_char(mob);
    mob->specials2.act = MOB_ISNPC;
    mob->nr = -1;
    mob->player.name = "golem";
    mob->player.short_descr = "the golem";
    mob->player.level = 20;
    mob->next = character_list;
    character_list = mob;
    // Still carried after a refusal, which shows that the check comes before anything is taken
    // from the victim.
    auto *sword = new obj_data;
    obj_to_char(sword, vict->ch);
    for (const auto &f : forms) {
        vrell_test::BuildScope scope(f.build);
        // Both levels are below the caller's 35, so the refusal comes from the victim being an
        // immortal and not from the rank check.
        for (int level : {31, 34}) {
            vict->ch->player.level = sbyte(level);
            f.remort(imm.ch, "victim human", 0, 0);
            EXPECT_EQ(imm.said(), "You can only remort a mortal player.\n\r") << f.build;
            EXPECT_EQ(GET_LEVEL(vict->ch), level);
            EXPECT_EQ(vict->ch->carrying, sword);
            EXPECT_EQ(vict->ch->specials2.remortnum, 0);
        }
        f.remort(imm.ch, "golem human", 0, 0);
        EXPECT_EQ(imm.said(), "You can only remort a mortal player.\n\r") << f.build;
        EXPECT_EQ(GET_LEVEL(mob), 20);
        EXPECT_EQ(mob->specials2.remortnum, 0);
    }
    EXPECT_EQ(vict->said(), "");
    // A player of level 30 is a mortal.
    vict->ch->player.level = 30;
    do_remort1(imm.ch, "victim human", 0, 0);
    EXPECT_EQ(imm.said(), "Remort Complete\n\r");
    EXPECT_TRUE(sword->extracted);
    character_list = mob->next;
    free_char(mob);
}

// By the remort count the skills grow in both single remorts, and a fourth gives none.
TEST_F(Remort, SingleRemortSkillsByCount) {
    // Indexed by the remort count before the command: count 0 gives 137 and 152, count 2 gives
    // four skills, count 3 gives none.
    const std::vector<int> rows[] = {{137, 152}, {140, 137, 152}, {139, 140, 137, 152}, {}};
    for (int build : {2, 3})
        for (int before = 0; before < 4; ++before) {
            vrell_test::BuildScope scope(build);
            char_data *v = vict->ch;
            v->player.level = 30;
            v->specials2.remortnum = sh_int(before);
            // Set to 95 beforehand, so a 0 afterwards means the skill was cleared.
            for (int s : {137, 139, 140, 152})
                v->skills[s] = 95;
            do_remort(imm.ch, "victim human", 0, 0);
            EXPECT_EQ(v->specials2.remortnum, before + 1);
            for (int s : {137, 139, 140, 152}) {
                const bool given =
                    std::find(rows[before].begin(), rows[before].end(), s) != rows[before].end();
                EXPECT_EQ(v->skills[s], given ? REMORT_SKILL_LEARNED : 0)
                    << build << " count " << before << " skill " << s;
            }
        }
}

// The single remort lowers base abilities but never below 3; the main build's paths
// keep their plain subtraction.
TEST_F(Remort, SingleRemortKeepsAbilitiesAtTheirFloor) {
    // Expected abilities after a loss of two points: intel 4 becomes 2 by plain subtraction but
    // stops at 3 with the floor.
    struct row {
        int build;
        bool single;
        int intel_after, con_after, str_after;
    } cases[] = {
        {1, false, 2, 1, 2},
        {2, true, 3, 3, 3},
        {3, true, 3, 3, 3},
    };
    for (const row &c : cases) {
        vrell_test::BuildScope scope(c.build);
        char_ability_data &a = vict->ch->abilities;
        vict->ch->player.level = 30;
        a.intel = 4;
        a.con = 3;
        a.str = 4;
        a.str_add = 0;
        a.wis = 2; // already below the floor: left there
        if (c.single)
            do_remort(imm.ch, "victim", 0, 0);
        else
            do_remort1(imm.ch, "victim", 0, 0);
        EXPECT_EQ(a.intel, c.intel_after) << c.build;
        EXPECT_EQ(a.con, c.con_after) << c.build;
        EXPECT_EQ(a.str, c.str_after) << c.build;
        EXPECT_EQ(a.wis, c.single ? 2 : 0) << c.build;
        // The first point uses up the bonus of 10. The second takes strength from 3 to 2, or
        // leaves it at 3 where the floor holds.
        a.str = 3;
        a.str_add = 10; // the bonus goes first, then one point of strength
        if (c.single)
            do_remort(imm.ch, "victim", 0, 0);
        else
            do_remort1(imm.ch, "victim", 0, 0);
        EXPECT_EQ(a.str_add, 0);
        EXPECT_EQ(a.str, c.single ? 3 : 2) << c.build;
    }
}

// A word that names no race is ignored rather than refused: the remort goes through with the
// Darvak maxima.
TEST_F(Remort, UnknownRaceWordKeepsTheRace) {
    do_remort1(imm.ch, "victim elf", 0, 0);
    EXPECT_EQ(vict->ch->player.race, RACE_DARVAK);
    EXPECT_EQ(vict->ch->points.max_hit, 12);
    EXPECT_EQ(vict->ch->points.max_mana, 18);
}

// The remort still completes, but the caller is told to set the points by hand. 215 mana is 200
// above the hit points' fallback of 15.
TEST_F(Remort, RaceOutsideTheTableNeedsHandSetting) {
    vict->ch->player.race = 0;
    do_remort2(imm.ch, "victim", 0, 0);
    EXPECT_EQ(imm.said(), "Remort error: Please set hit/mana by hand.\n\rRemort Complete\n\r");
    EXPECT_EQ(vict->ch->points.max_hit, 15);
    EXPECT_EQ(vict->ch->points.max_mana, 215);
}

// An empty argument gets the same answer as an unknown name. The refused victim must keep its
// level and race.
TEST_F(Remort, RefusesUnknownNamesAndTargetsNotBelowTheCaller) {
    do_remort1(imm.ch, "nobody human", 0, 0);
    EXPECT_EQ(imm.said(), "No one by that name\n\r");
    do_remort1(imm.ch, "", 0, 0);
    EXPECT_EQ(imm.said(), "No one by that name\n\r");
    imm.ch->player.level = 30; // a caller of the target's level, called directly
    do_remort1(imm.ch, "victim human", 0, 0);
    EXPECT_EQ(imm.said(), "You can only remort someone below your own level.\n\r");
    EXPECT_EQ(GET_LEVEL(vict->ch), 30);
    EXPECT_EQ(vict->ch->player.race, RACE_DARVAK);
}

} // namespace
