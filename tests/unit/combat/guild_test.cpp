/*
 * Checks what a guild master charges, teaches and refuses, together with the brainwipe procedure
 * and the two listing commands. A training test places a master with a mask of spheres, makes a
 * pupil and calls guild() directly with the text after the command. Results are read from the
 * pupil's output, its skills or abilities, and points.exp, which is what prices are paid from.
 * out() empties the output, so a call before the lines under test drops older text.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/guild.h"
#include "core/utils.h"
#include "magic/spell_parser.h"
#include "world_fixture.h"

namespace {

// SetUp installs guild as the function of mob_index entry 0, and master() gives its mobile nr 0 to
// point at that entry. A second kind of mobile needs an entry and an nr of its own.
class GuildTest : public vrell_test::WorldTest {
  protected:
    void SetUp() override {
        set_random_seed(11);
        vrell_test::make_rooms(1, 3000);
        assign_spell_pointers();
        mob_index.emplace_back();
        mob_index[0].virtual_nr = 1011;
        mob_index[0].func = guild;
    }
    // A player with an empty skill table and every ability at 12.
    char_data *pupil(const char *name, int level, int race = 1) {
        char_data *ch = player(name, level);
        log_in(ch);
        ch->specials.ignore_idnum = -1; // ignores nobody, as a loaded player does
        ch->player.race = sbyte(race);
        ch->skills.assign(MAX_SKILLS, 0);
        ch->abilities.str = ch->abilities.intel = ch->abilities.wis = 12;
        ch->abilities.dex = ch->abilities.con = 12;
        // Base and current abilities start equal. A test that changes one by hand must think of
        // the other, as set_int() does by writing both.
        ch->tmpabilities = ch->abilities;
        ch->points.exp = 10000000;
        return ch;
    }
    char_data *master(int32_t spheres) {
        char_data *m = place(new_mobile("master guild", "the guild master"), 0);
        m->nr = 0;
        m->specials.sphere = spheres;
        return m;
    }
    static void set_int(char_data *ch, int v) { ch->abilities.intel = ch->tmpabilities.intel = sbyte(v); }
    static void know(char_data *ch, int n) { ch->skills[size_t(n)] = 50; }
};

TEST_F(GuildTest, FindSpellSkillNeedsFourLetters) {
    EXPECT_EQ(FindSpellSkill("mag"), nullptr);
    ASSERT_NE(FindSpellSkill("magi"), nullptr);
    EXPECT_EQ(FindSpellSkill("magi")->name, "magic missile");
}

TEST_F(GuildTest, RoomToLearnAndPricesFollowIntelligenceAndKnownCount) {
    char_data *ch = pupil("Hume", 20);
    const spell_info_type *zot = spell_info[SPELL_ZOT]; // level 5, offensive
    ASSERT_EQ(zot->min_level, 5);
    know(ch, SPELL_CHILL_TOUCH);
    // With one spell known, 13 intelligence leaves no room and 14 leaves room for one more; with
    // two known, 17 is enough. The price of zot rises tenfold for each: 5000 with none, as the
    // training test shows, 50000 with one and 500000 with two. After a third, the price of 0 means
    // that none can be given, not that the spell is free.
    set_int(ch, 13);
    EXPECT_EQ(CanLearn(ch, 5), 0);
    set_int(ch, 14);
    EXPECT_EQ(CanLearn(ch, 5), 1);
    EXPECT_EQ(SpellCost(ch, zot), 50000);
    know(ch, SPELL_BURNING_HANDS);
    set_int(ch, 17);
    EXPECT_EQ(CanLearn(ch, 5), 1);
    EXPECT_EQ(SpellCost(ch, zot), 500000);
    know(ch, SPELL_WIND_FIST);
    EXPECT_EQ(SpellCost(ch, zot), 0); // three known: logged as an error, no price
    EXPECT_EQ(CanLearn(ch, 5), 0);
}

TEST_F(GuildTest, RacePricesScaleBySphere) {
    struct {
        int race;
        int32_t sphere;
        int price;
    } cases[] = {
        {3, SPHERE_HEALING, 2500},   {3, SPHERE_WARRIOR, 10000},  {3, SPHERE_DEFMAGIC, 3750},
        {3, SPHERE_OFFMAGIC, 7500},  {1, SPHERE_HEALING, 5000},   {2, SPHERE_WARRIOR, 2500},
        {4, SPHERE_TRANSPORT, 7500}, {5, SPHERE_UTILITY, 7500},   {5, SPHERE_WILD_MAGIC, 10000},
        {4, SPHERE_UTILITY, 3750},
    };
    // A made-up spell lets the sphere change while the level stays at 5. The base is 1000 a level,
    // 5000 here, and the race scales it: race 3 pays half for healing (2500), three quarters for
    // SPHERE_DEFMAGIC (3750), one and a half for SPHERE_OFFMAGIC (7500) and double for
    // SPHERE_WARRIOR (10000). The pupil knows nothing, so the tenfold rise stays out of it.
    spell_info_type fake;
    fake.min_level = 5;
    fake.number = 299;
    for (const auto &c : cases) {
        char_data *ch = pupil("Buyer", 20, c.race);
        fake.sphere = c.sphere;
        EXPECT_EQ(SpellCost(ch, &fake), c.price) << c.race << " " << c.sphere;
    }
}

TEST_F(GuildTest, AbilityPrices) {
    char_data *ch = pupil("Bel", 20, 3); // Beleigh: base WIS 12, base STR 10
    struct {
        int wis, price;
    } wis_cases[] = {{10, 10}, {12, 100}, {13, 1000}, {16, 1000000}, {17, 5000000}, {18, -1}};
    // The price follows the distance from the race's base of 12: 0 gives 100, 1 gives 1000 and 4
    // gives 1000000. Five gives 5000000 instead of another tenfold step, two below gives 10, and
    // at 18 the -1 says there is nothing left to buy.
    for (const auto &c : wis_cases) {
        ch->abilities.wis = sbyte(c.wis);
        EXPECT_EQ(StatCost(ch, SPHERE_WIS), c.price) << c.wis;
    }
    ch->abilities.str = 18;
    // Ten points of str_add count as one of strength. Being 17 above the base costs the same
    // 5000000 as being 5 above.
    ch->abilities.str_add = 90; // n = 18 + 9 - 10 = 17
    EXPECT_EQ(StatCost(ch, SPHERE_STR), 5000000);
    ch->abilities.str = 11;
    ch->abilities.str_add = 0;
    EXPECT_EQ(StatCost(ch, SPHERE_STR), 1000);
}

TEST_F(GuildTest, PrerequisitesAreNeeded) {
    char_data *ch = pupil("Pre", 20);
    EXPECT_EQ(spell_prereq[SPELL_SHOCKING_GRASP][0], SPELL_ZOT);
    EXPECT_EQ(spell_prereq[SKILL_RITUAL_OF_CLEANSING][0], SKILL_CHANNEL);
    EXPECT_EQ(HasPrereq(ch, spell_info[SPELL_SHOCKING_GRASP]), 0);
    know(ch, SPELL_ZOT);
    EXPECT_EQ(HasPrereq(ch, spell_info[SPELL_SHOCKING_GRASP]), 1);
    EXPECT_EQ(HasPrereq(ch, spell_info[SPELL_ZOT]), 1);
}

TEST_F(GuildTest, TrainingASpellChargesAndSetsTheStartingPercent) {
    master(SPHERE_OFFMAGIC | SPHERE_UTILITY);
    char_data *ch = pupil("Learner", 10);
    set_int(ch, 15);
    out(ch);
    EXPECT_EQ(guild(ch, CMD_TRAIN, " zot"), 1);
    EXPECT_EQ(out(ch), "The guild master tells you, 'Wonderful! That will be 5000 credits.'\n\r"
                       "After missing the target several times you finally learn the spell.\n\r");
    EXPECT_EQ(learned(ch, SPELL_ZOT), 55);
    EXPECT_EQ(ch->points.exp, 10000000 - 5000);

    EXPECT_EQ(guild(ch, CMD_TRAIN, "zot"), 1);
    EXPECT_NE(out(ch).find("I taught you the basics"), std::string::npos);

    // The same pupil starts at 70 here against 55 for zot, so the starting percent depends on the
    // spell too.
    EXPECT_EQ(guild(ch, CMD_TRAIN, "infravision"), 1); // utility, level 8
    out(ch);
    EXPECT_EQ(learned(ch, SPELL_INFRAVISION), 70);
}

TEST_F(GuildTest, RefusalsTakeNothing) {
    master(SPHERE_OFFMAGIC | SPHERE_RITUAL);
    char_data *ch = pupil("Young", 4);
    out(ch);
    struct {
        const char *arg, *reply;
    } cases[] = {
        {"zot", "Come back when you're a little more experienced."},
        {"int", "I'm sorry I am not experienced in that sphere.\n\r"},
        {"armor", "I'm sorry I am not experienced in that sphere.\n\r"},
        {"ritual of cleansing", "I'm sorry I am not experienced in that sphere.\n\r"},
        {"xyzzy", "I'm sorry I've never heard of that.\n\r"},
        {"shocking grasp", "You do not know the required prerequisite spells"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(guild(ch, CMD_TRAIN, c.arg), 1) << c.arg;
        EXPECT_NE(out(ch).find(c.reply), std::string::npos) << c.arg;
        EXPECT_EQ(ch->points.exp, 10000000) << c.arg;
    }
    // With this known, a missing prerequisite cannot be the cause of the refusal below.
    know(ch, SKILL_CHANNEL);
    ch->player.level = 36; // rituals are of levels past mortals
    EXPECT_EQ(guild(ch, CMD_TRAIN, "ritual of cleansing"), 1);
    EXPECT_EQ(learned(ch, SKILL_RITUAL_OF_CLEANSING), 0);
    EXPECT_EQ(ch->points.exp, 10000000);

    ch->player.level = 10;
    // One short of zot's 5000, with the level now high enough, so that money alone stands in the
    // way.
    ch->points.exp = 4999;
    EXPECT_EQ(guild(ch, CMD_TRAIN, "zot"), 1);
    EXPECT_NE(out(ch).find("BEGONE! Come back when you have enough to pay!"), std::string::npos);
    EXPECT_EQ(ch->points.exp, 4999);
    EXPECT_EQ(learned(ch, SPELL_ZOT), 0);

    EXPECT_EQ(guild(ch, 311, "zot"), 0); // other commands go on
}

// The master speaks to the customer directly: a player who takes no tells, sleeps or
// writes still sees the price it pays and the reason it is refused.
TEST_F(GuildTest, PricesAndRefusalsReachAPlayerWhoTakesNoTells) {
    master(SPHERE_OFFMAGIC);
    // Entry 1 belongs to the doctor, whose nr is set to 1 below; entry 0 stays the guild master's.
    // Forgetting zot costs 500000, a hundred times what learning it did, and the pupil's 10000000
    // covers both.
    mob_index.emplace_back();
    mob_index[1].func = brainwipe;
    char_data *doctor = place(new_mobile("doctor brannic", "Dr. Brannic"), 0);
    doctor->nr = 1;
    char_data *ch = pupil("Deaf", 10);
    set_int(ch, 15);
    ch->specials2.pref |= PRF_NOTELL;
    ch->specials.position = POS_SLEEPING;
    SET_BIT(ch->specials2.act, PLR_WRITING);
    out(ch);
    EXPECT_EQ(guild(ch, CMD_TRAIN, "zot"), 1);
    EXPECT_EQ(out(ch), "The guild master tells you, 'Wonderful! That will be 5000 credits.'\n\r"
                       "After missing the target several times you finally learn the spell.\n\r");
    EXPECT_EQ(guild(ch, CMD_TRAIN, "zot"), 1);
    EXPECT_EQ(out(ch), "The guild master tells you, 'I taught you the basics, you must use the "
                       "skill to improve it!'\n\r");
    EXPECT_EQ(brainwipe(ch, CMD_BRAINWIPE, "zot"), 1);
    EXPECT_EQ(out(ch), "Dr. Brannic tells you, 'That'll be 500000 credits.'\n\r"
                       "Dr. Brannic rearranges the neurons in your brain and you forget zot.\n\r");
}

TEST_F(GuildTest, TrainingAbilitiesUpToTheirMaximum) {
    master(SPHERE_WIS | SPHERE_STR);
    char_data *ch = pupil("Strong", 10, 3);
    ch->abilities.wis = 17;
    // Exactly the price of going from 17 to 18, which is 5 above the race's base of 12: having
    // just enough is accepted and leaves 0.
    ch->points.exp = 5000000;
    out(ch);
    EXPECT_EQ(guild(ch, CMD_TRAIN, "wis"), 1);
    EXPECT_EQ(out(ch), "The guild master tells you, 'Wonderful! That will be 5000000 credits.'\n\r"
                       "After listening to many philosophic lectures, you feel wiser.\n\r");
    EXPECT_EQ(ch->abilities.wis, 18);
    EXPECT_EQ(ch->tmpabilities.wis, 18); // recomputed
    EXPECT_EQ(ch->points.exp, 0);
    EXPECT_EQ(guild(ch, CMD_TRAIN, "wisdom"), 1);
    EXPECT_NE(out(ch).find("I'm sorry that ability is already at maximum."), std::string::npos);
    EXPECT_EQ(ch->abilities.wis, 18);

    ch->abilities.str = 18;
    ch->abilities.str_add = 95; // an odd bonus stops at 100
    // Enough for two purchases of 5000000, so the second one below is refused for the maximum and
    // not for lack of money.
    ch->points.exp = 10000000;
    EXPECT_EQ(guild(ch, CMD_TRAIN, "str"), 1);
    EXPECT_EQ(ch->abilities.str_add, 100);
    EXPECT_EQ(StatCost(ch, SPHERE_STR), -1);
    out(ch);
    EXPECT_EQ(guild(ch, CMD_TRAIN, "str"), 1);
    EXPECT_NE(out(ch).find("already at maximum"), std::string::npos);
}

TEST_F(GuildTest, TrainingListAndTheTwoCatalogues) {
    char_data *m = master(SPHERE_OFFMAGIC | SPHERE_INT);
    char_data *ch = pupil("Lister", 1);
    out(ch);
    // At level 1 the list stops at magic missile; zot is in the same sphere but of level 5, so it
    // is not offered.
    PrintTrainingChoices(m, ch);
    EXPECT_EQ(out(ch), "I can teach you the following.\n\r"
                       "[  1] [offmagic            ] magic missile        1000\n\r"
                       "\n\r"
                       "I can teach you how to be more intelligent for 10000 credits.\n\r");

    do_spells(ch, " 40", 0, 0);
    EXPECT_EQ(out(ch), "Bad level input.\n\r");
    do_spells(ch, "abc", 0, 0);
    EXPECT_EQ(out(ch), "Bad level input.\n\r");
    do_spells(ch, "1", 0, 0);
    const std::string one = out(ch);
    EXPECT_EQ(one.rfind("level  sphere     name                       cost    \n\r" +
                            std::string(70, '-') + "\n\r",
                        0),
              0u);
    EXPECT_NE(one.find("[  1]  off magic  magic missile              15      \n\r"),
              std::string::npos);

    do_spheres(ch, "", 0, 0);
    EXPECT_EQ(out(ch), ""); // knows nothing: nothing at all
    // One known spell turns the silence into a table. The expected mana cost is computed, since
    // USE_MANA takes the character as well as the spell.
    ch->skills[SPELL_MAGIC_MISSILE] = 85;
    do_spheres(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "level  sphere     name                       cost    how good    %\n\r" +
                           std::string(70, '-') + "\n\r" +
                           sformat("[  1]  off magic  %-25s %3d      superb     [85]\n\r", "magic missile",
                                   USE_MANA(ch, spell_info[SPELL_MAGIC_MISSILE])));
}

} // namespace
