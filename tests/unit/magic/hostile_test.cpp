// The hostile affect spells: what takes hold, what is refused, and with which texts.
#include <gtest/gtest.h>

#include "core/comm.h"
#include "magic/magic_hostile.h"
#include "magic/saves.h"
#include "magic_fixture.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {

using magic_test::MagicTest;

// Calls the hostile spells directly, passing level, caster, victim and object, and compares the
// affect records, points and exact texts they leave behind. The fixture supplies a level 20 caster
// and a rat that cannot save, so an effect that is missing points to a rule of the spell and not
// to a lucky roll. Tests read a connection with out() before a step to discard older text, then
// read it again for the step's own. The procedure here does nothing; its address is what the charm
// test needs.
int some_procedure(char_data *, int, const char *) {
    return 0;
}

class Hostile : public MagicTest {
  protected:
    // The base must run first: it seeds the random numbers, makes the rooms and fills the spell
    // table. The last out() drops whatever Mira was told while the scene was set up.
    void SetUp() override {
        MagicTest::SetUp();
        me = caster("Mira", 20, 80); // 80% gives a small bonus of 0
        rat = mobile("rat", "a rat");
        never_saves(rat);
        out(me);
    }
    // mob_index is global and the charm test puts an entry in it. It is emptied after the base
    // teardown because a mobile with nr 0 refers to that entry as long as it exists.
    void TearDown() override {
        MagicTest::TearDown();
        mob_index.clear();
    }
    // Adding 100 to all five saving throws puts a save out of reach, whichever of the five a spell
    // rolls against.
    static void never_saves(char_data *ch) {
        for (int t = 0; t < 5; ++t)
            ch->specials2.apply_saving_throw[t] = 100;
    }
    // Puts a record on directly, without a cast, so no saving throw or refusal stands in the way.
    // Location and modifier keep their defaults, and the bit in the record is what IS_AFFECTED
    // sees.
    static void add(char_data *ch, int type, int32_t bits) {
        affected_type af;
        af.type = type;
        af.duration = 5;
        af.bitvector = bits;
        affect_to_char(ch, &af);
    }
    char_data *me = nullptr;
    char_data *rat = nullptr;
};

TEST_F(Hostile, SlowOnAHastedPlayerOnlyTakesTheHaste) {
    world[0].room_flags |= ROOM_CRIMEOK; // players may fight here
    char_data *bob = caster("Bob", 10);
    never_saves(bob);
    add(bob, SPELL_HASTE, AFF_HASTE);
    out(bob);
    // The slow is used up in cancelling the haste: both the haste record and its bit go, and no
    // slow record takes their place.
    spell_slow(20, me, bob, nullptr);
    EXPECT_FALSE(affected_by_spell(bob, SPELL_HASTE));
    EXPECT_FALSE(IS_AFFECTED(bob, AFF_HASTE));
    EXPECT_FALSE(IS_AFFECTED(bob, AFF_SLOW));
    EXPECT_FALSE(affected_by_spell(bob, SPELL_SLOW));
    EXPECT_EQ(out(bob), "A pale beam shoots from the hands of Mira hitting Bob.\n\r"
                        "You feel as if you are moving much more slowly.\n\r");
    out(me);
    // With no haste left to cancel, the same player is refused outright, so repeated casts cannot
    // add up to a slow.
    spell_slow(20, me, bob, nullptr);
    EXPECT_EQ(out(me), "You cannot seem to slow your victim any more!\n\r");
    EXPECT_FALSE(IS_AFFECTED(bob, AFF_SLOW));

    // A mobile is slowed for L / (6 - SB) ticks.
    set_random_seed(3);
    spell_slow(20, me, rat, nullptr);
    ASSERT_TRUE(IS_AFFECTED(rat, AFF_SLOW));
    // Mira's 80% skill makes SB 0, so the duration is 20 / 6, which whole-number division cuts to
    // 3.
    EXPECT_EQ(find_affect(rat, SPELL_SLOW)->duration, 20 / 6);
}

TEST_F(Hostile, CharmRefusesMobilesWithProceduresForMortals) {
    // One entry is enough to make index 0 valid for the shopkeeper row, which sets nr to 0.
    mob_index.resize(1);
    mob_index[0].func = some_procedure; // a shopkeeper: a procedure, no SPEC flag
    struct row {
        const char *what;
        void (*make)(char_data *);
    };
    // A row changes one property of a fresh mobile, which shows that each of the five is enough by
    // itself to refuse the charm.
    const row rows[] = {
        {"shopkeeper", [](char_data *m) { m->nr = 0; }},
        {"SPEC", [](char_data *m) { m->specials2.act |= MOB_SPEC; }},
        {"NOCHARM", [](char_data *m) { m->specials2.act |= MOB_NOCHARM; }},
        {"RESANCT", [](char_data *m) { m->specials2.act |= MOB_RESANCT; }},
        {"sphere", [](char_data *m) { m->specials.sphere = SPHERE_OFFMAGIC; }},
    };
    for (const row &r : rows) {
        char_data *m = mobile("keeper", "the keeper");
        never_saves(m);
        r.make(m);
        out(m);
        out(me);
        spell_charm_person(20, me, m, nullptr);
        EXPECT_EQ(out(me), "You have the feeling this mob will NEVER follow you.\n\r") << r.what;
        EXPECT_EQ(out(m), "Mira just tried to charm you.  What a joke.\n\r") << r.what;
        EXPECT_FALSE(IS_AFFECTED(m, AFF_CHARM)) << r.what;

        // The same mobile yields to a level 32 caster, so these properties stop casters of lower
        // level and do not make the mobile immune. Seeding again gives each row the same rolls.
        char_data *god = caster("Zed", 32, 80);
        set_random_seed(5);
        spell_charm_person(32, god, m, nullptr);
        EXPECT_TRUE(IS_AFFECTED(m, AFF_CHARM)) << r.what;
        EXPECT_EQ(m->master, god) << r.what;
    }
}

TEST_F(Hostile, CharmLastsByIntelligenceAndFollowsTheCaster) {
    char_data *pet = mobile("dog", "a dog");
    never_saves(pet);
    pet->tmpabilities.intel = 18;
    spell_charm_person(20, me, pet, nullptr);
    ASSERT_TRUE(IS_AFFECTED(pet, AFF_CHARM));
    // Both durations in this test fit 24 * 18 / intelligence: 432 / 18 = 24 here. The ox has
    // intelligence 0, which cannot be a divisor, and gets the full 432.
    EXPECT_EQ(find_affect(pet, SPELL_CHARM_PERSON)->duration, 24);
    EXPECT_EQ(pet->master, me);
    EXPECT_EQ(out(pet), "You now follow Mira.\n\rIsn't Mira just such a nice fellow?\n\r");

    char_data *dull = mobile("ox", "an ox");
    never_saves(dull);
    dull->tmpabilities.intel = 0;
    spell_charm_person(20, me, dull, nullptr);
    EXPECT_EQ(find_affect(dull, SPELL_CHARM_PERSON)->duration, 432);

    // Players never charm players; a higher target or oneself is refused.
    char_data *bob = caster("Bob", 5);
    // Bob is level 5 against a level 20 caster, so the level rule cannot be what protects him.
    spell_charm_person(20, me, bob, nullptr);
    EXPECT_FALSE(IS_AFFECTED(bob, AFF_CHARM));
    out(me);
    // One level above the caster is already too high.
    rat->player.level = 21;
    spell_charm_person(20, me, rat, nullptr);
    EXPECT_EQ(out(me), "You cannot charm someone of higher level!\n\r");
}

TEST_F(Hostile, WeaknessTakesStrengthByLevel) {
    struct row {
        int level, str, str_add, modifier;
    };
    // The first two rows differ in the extra strength alone: 18/50 loses 14 where a plain 18 loses
    // 12.
    const row rows[] = {{30, 18, 50, -14}, {30, 18, 0, -12}, {1, 10, 0, -4}, {37, 25, 0, -19}};
    for (const row &r : rows) {
        char_data *m = mobile("ogre", "an ogre");
        never_saves(m);
        // Strength is set in abilities, the base from which affect_total works out the current
        // values.
        m->abilities.str = sbyte(r.str);
        m->abilities.str_add = sbyte(r.str_add);
        spell_weakness(r.level, me, m, nullptr);
        const affected_type *af = find_affect(m, SPELL_WEAKNESS);
        ASSERT_NE(af, nullptr) << r.level;
        EXPECT_EQ(af->modifier, r.modifier) << r.level << " " << r.str;
        EXPECT_EQ(af->location, APPLY_STR);
        // Whole-number division gives 10 ticks at level 30, 12 at level 37 and 0 at level 1. The
        // level 1 record must still be there with its duration of 0, which the assertion above
        // relies on.
        EXPECT_EQ(af->duration, r.level / 3);
    }
}

TEST_F(Hostile, CurseOnAWeaponBluntsItsDieAndNeverBelowOne) {
    obj_data *blade = carried(me, "blade", ITEM_WEAPON);
    // The die starts at 2, so the first curse brings it to the floor of 1. The second finds it
    // there, with the no-drop flag set, and changes nothing.
    blade->obj_flags.value[2] = 2;
    spell_curse(20, me, nullptr, blade);
    EXPECT_EQ(blade->obj_flags.value[2], 1);
    EXPECT_EQ(out(me), "A blade glows red.\n\r");
    EXPECT_TRUE(IS_SET(blade->obj_flags.extra_flags, ITEM_NODROP));
    spell_curse(20, me, nullptr, blade);
    EXPECT_EQ(blade->obj_flags.value[2], 1);
    EXPECT_EQ(out(me), "Nothing happens.\n\r");

    // The wrapper aims at the object when one is named.
    obj_data *cup = carried(me, "cup", ITEM_DRINKCON);
    cast_curse(20, me, "", SPELL_TYPE_SPELL, nullptr, cup);
    EXPECT_TRUE(IS_SET(cup->obj_flags.extra_flags, ITEM_NODROP));
    // The blade glowed red, but a cup takes the no-drop flag without a word to the caster.
    EXPECT_EQ(out(me), "");

    // On a character: two records that run out together.
    spell_curse(20, me, rat, nullptr);
    EXPECT_EQ(count_affects(rat, SPELL_CURSE), 2);
    EXPECT_EQ(find_affect(rat, SPELL_CURSE)->duration, 7 * 24);
}

TEST_F(Hostile, EnergyDrainByTargetLevel) {
    // With 500 hit points neither victim dies of the drain, so the points can be compared
    // afterwards.
    rat->points.hit = rat->points.max_hit = 500;
    rat->player.level = 1;
    rat->points.exp = 5000;
    spell_energy_drain(20, me, rat, nullptr);
    EXPECT_EQ(rat->points.hit, 400);
    EXPECT_EQ(rat->points.exp, 5000);

    // Above level 2: experience, mana and movement go too.
    world[0].room_flags |= ROOM_CRIMEOK;
    char_data *bob = caster("Bob", 10);
    never_saves(bob);
    // Far more than the largest loss of 20000, so the loss is not cut short by reaching zero.
    bob->points.exp = 100000;
    bob->points.mana = 20;
    bob->points.move = 50;
    bob->points.hit = bob->points.max_hit = 500;
    out(me);
    set_random_seed(9);
    spell_energy_drain(20, me, bob, nullptr);
    // The roll is not fixed, so the loss is measured and checked for range and for whole
    // thousands. A loss of 14000, for example, would have to show the caster a gain of 3500.
    const int lost = 100000 - bob->points.exp;
    EXPECT_GE(lost, 10000);
    EXPECT_LE(lost, 20000);
    EXPECT_EQ(lost % 1000, 0);
    // The caster gains a quarter of it (before what the blow itself earns).
    EXPECT_EQ(out(me).rfind(sformat("You gain %d credits for your achievement!\n\r", lost / 4), 0),
              0u);
    EXPECT_EQ(bob->points.mana, 0);
    EXPECT_EQ(bob->points.move, 20);
    EXPECT_LT(bob->points.hit, 500);
}

TEST_F(Hostile, SleepRefusesHigherLevelsAndWearsOff) {
    // The limit is the level of the spell, not of its caster: Mira is level 20, yet her level 10
    // sleep is refused by a level 11 rat. Equal levels, tried next, are allowed.
    rat->player.level = 11;
    spell_sleep(10, me, rat, nullptr);
    EXPECT_EQ(out(me), "You can't sleep someone a higher level than you!\n\r");
    EXPECT_FALSE(IS_AFFECTED(rat, AFF_SLEEP));

    rat->player.level = 10;
    spell_sleep(10, me, rat, nullptr);
    ASSERT_TRUE(IS_AFFECTED(rat, AFF_SLEEP));
    EXPECT_EQ(GET_POS(rat), POS_SLEEPING);
    EXPECT_EQ(find_affect(rat, SPELL_SLEEP)->duration, 14);
    EXPECT_EQ(out(rat), "You feel very sleepy ..... zzzzzz.....\n\r");
    EXPECT_EQ(out(me), "A rat goes to sleep.\n\r");
    // Already asleep: joined, no text.
    spell_sleep(10, me, rat, nullptr);
    // Joining adds the durations, 14 + 14 = 28, and keeps a single spell on the rat.
    EXPECT_EQ(find_affect(rat, SPELL_SLEEP)->duration, 28);
    EXPECT_EQ(out(rat), "");
    // This makes 29 passes, one more than the duration, so that a record standing at 0 also gets
    // the pass that removes it.
    for (int t = 0; t <= 28; ++t)
        affect_update();
    EXPECT_FALSE(IS_AFFECTED(rat, AFF_SLEEP));
    EXPECT_EQ(out(rat), "You feel less tired.\n\r");
}

TEST_F(Hostile, ImmortalsAndTheStrongShrugOff) {
    // Fighting is allowed here, so the refusals below come from the victim's level and not from
    // the crime check.
    world[0].room_flags |= ROOM_CRIMEOK;
    char_data *god = caster("Zed", 35);
    out(god);
    spell_paralyze(20, me, god, nullptr);
    EXPECT_EQ(out(me), "You have to be kidding right?!\n\r");
    EXPECT_EQ(out(god), "Mira just tried to cast paralysis on you.  What a dweeb.\n\r");

    // Levels 31 and 30 lie on either side of the limit for poison; the caster's own level of 20
    // does not matter.
    rat->player.level = 31;
    spell_poison(20, me, rat, nullptr);
    EXPECT_FALSE(IS_AFFECTED(rat, AFF_POISON));
    rat->player.level = 30;
    spell_poison(20, me, rat, nullptr);
    EXPECT_TRUE(IS_AFFECTED(rat, AFF_POISON));
    EXPECT_EQ(find_affect(rat, SPELL_POISON)->duration, 60);
    obj_data *bread = carried(me, "bread", ITEM_FOOD);
    out(me);
    spell_poison(20, me, nullptr, bread);
    EXPECT_EQ(bread->obj_flags.value[3], 1);
    EXPECT_EQ(out(me), "");

    // The stun word fails on an immortal and the attack is still judged.
    out(god);
    out(me);
    spell_pwordstun(20, me, god, nullptr);
    EXPECT_EQ(out(me), "You fail to stun Zed with your powerword.\n\r");
    EXPECT_EQ(out(god), "Mira fails to stun you with a word of power.\n\r");
    // The failed attempt counts as an attack, but in a ROOM_CRIMEOK room it is no crime and leaves
    // no killer flag.
    EXPECT_FALSE(PLR_FLAGGED(me, PLR_KILLER));
}

TEST_F(Hostile, ABlowTheCrimeCheckRefusesNeitherLandsNorBrandsTheCaster) {
    char_data *bob = caster("Bob", 10);
    never_saves(bob);
    const int hp = bob->points.hit;
    // Room 0 has no ROOM_CRIMEOK here. The check has to come before the damage, the stun and the
    // flag, since none of them may be seen afterwards.
    spell_pwordstun(20, me, bob, nullptr);
    EXPECT_EQ(out(me), "You cannot perform acts of violence here!\n\r");
    EXPECT_EQ(bob->points.hit, hp);
    EXPECT_EQ(GET_POS(bob), POS_STANDING);
    EXPECT_FALSE(PLR_FLAGGED(me, PLR_KILLER));
}

// A stun that kills: the dead is judged no more where death put it, an ordinary
// room where the attack would be a crime.
TEST_F(Hostile, AStunThatKillsIsNotJudgedAgainWhereTheDeadLies) {
    world[1].room_flags |= ROOM_CRIMEOK;
    char_from_room(me);
    char_to_room(me, 1);
    char_data *bob = caster("Bob", 10, 100, 1);
    never_saves(bob);
    bob->points.hit = 10; // the least of dice(100, 3) kills
    const uint32_t life = bob->life;
    out(me);
    spell_pwordstun(20, me, bob, nullptr);
    // The character stays in memory after death, so the raised life counter is what tells that he
    // died.
    ASSERT_EQ(bob->life, life + 1);
    // Room 0 is where a second crime check, made by the victim's room, would refuse the attack and
    // print the text looked for below.
    EXPECT_EQ(bob->in_room, 0);
    EXPECT_FALSE(PLR_FLAGGED(me, PLR_KILLER));
    EXPECT_EQ(out(me).find("You cannot perform acts of violence here!"), std::string::npos);
}

TEST_F(Hostile, BlindnessAddsTwoRecordsAndTheWrapperRefusesTheBlind) {
    cast_blindness(20, me, "", SPELL_TYPE_SPELL, rat, nullptr);
    EXPECT_EQ(count_affects(rat, SPELL_BLINDNESS), 2);
    EXPECT_TRUE(IS_AFFECTED(rat, AFF_BLIND));
    EXPECT_EQ(find_affect(rat, SPELL_BLINDNESS)->duration, 3);
    out(me);
    cast_blindness(20, me, "", SPELL_TYPE_SPELL, rat, nullptr);
    EXPECT_EQ(out(me), "Nothing seems to happen.\n\r");
    EXPECT_EQ(count_affects(rat, SPELL_BLINDNESS), 2);
    // A scroll always blinds its reader, whoever it names.
    never_saves(me);
    char_data *dog = mobile("dog", "a dog");
    // The dog is named but the reader goes blind, which is why Mira's own saves had to be spoiled
    // first.
    cast_blindness(20, me, "", SPELL_TYPE_SCROLL, dog, nullptr);
    EXPECT_FALSE(IS_AFFECTED(dog, AFF_BLIND));
    EXPECT_TRUE(IS_AFFECTED(me, AFF_BLIND));
}

TEST_F(Hostile, DispelSanctuaryStripsAMobileAndItAttacks) {
    // The record and its bit must both go: the bit alone would keep the protection working.
    add(rat, SPELL_SANCTUARY, AFF_SANCTUARY);
    spell_dispel_sanctuary(20, me, rat, nullptr);
    EXPECT_FALSE(IS_AFFECTED(rat, AFF_SANCTUARY));
    EXPECT_FALSE(affected_by_spell(rat, SPELL_SANCTUARY));
    EXPECT_EQ(rat->specials.fighting, me);
    const std::string told = out(me);
    // Searching backwards from position 0 can match only at the start, so any fight text that
    // follows is accepted.
    EXPECT_EQ(told.rfind("You dispel a rat's Sanctuary.\n\r", 0), 0u) << told;

    char_data *statue = mobile("statue", "a statue");
    statue->specials2.act |= MOB_NODISPEL;
    SET_AFFECT(statue, AFF_SANCTUARY);
    spell_dispel_sanctuary(20, me, statue, nullptr);
    EXPECT_TRUE(IS_AFFECTED(statue, AFF_SANCTUARY));
    EXPECT_EQ(out(me), "A statue chuckles at you pathetic attempt to dispel it sanctuary.\n\r");
}

TEST_F(Hostile, UnsupportedKindsAreLogged) {
    testing::internal::CaptureStderr();
    // The log goes to stderr, so it is captured around the three calls. The wrappers must log a
    // kind they do not handle and cast nothing; the rat cannot save, so a spell that slipped
    // through would show.
    cast_sleep(20, me, "", 7, rat, nullptr);
    cast_weakness(20, me, "", SPELL_TYPE_POTION, rat, nullptr);
    cast_charm_person(20, me, "", SPELL_TYPE_WAND, rat, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("SYSERR: Serious screw-up in sleep!"), std::string::npos);
    EXPECT_NE(log.find("SYSERR: Serious screw up in weakness!"), std::string::npos);
    EXPECT_NE(log.find("SYSERR: Serious screw-up in charm person!"), std::string::npos);
    EXPECT_FALSE(IS_AFFECTED(rat, AFF_SLEEP));
    EXPECT_FALSE(affected_by_spell(rat, SPELL_WEAKNESS));
}

} // namespace
