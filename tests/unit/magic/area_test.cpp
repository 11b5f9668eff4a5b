// Area spells: who in the room is struck, what ends a walk, and the rows they roll.
#include <gtest/gtest.h>

#include "combat/fight.h"
#include "magic/magic_area.h"
#include "magic/magic_offmagic.h"
#include "magic/saves.h"
#include "mobiles/smartmob.h"
#include "build_scope.h"
#include "magic_fixture.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {

using magic_test::MagicTest;

constexpr int ROOM = 1; // the engine leaves the room of real number 0 alone

class Area : public MagicTest {
  protected:
    void SetUp() override {
        MagicTest::SetUp();
        me = caster("Mira", 20, 80, ROOM);
        out(me);
    }
    char_data *mob(const char *name, int level = 10, int align = 0) {
        char_data *m = mobile(name, name, ROOM);
        m->player.level = sbyte(level);
        m->specials2.alignment = align;
        m->points.hit = m->points.max_hit = 1000;
        for (int t = 0; t < 5; ++t)
            m->specials2.apply_saving_throw[t] = 100;
        return m;
    }
    static bool struck(const char_data *k) { return k->points.hit < k->points.max_hit; }
    static void counterspell(char_data *ch, int charges) {
        affected_type af;
        af.type = SPELL_COUNTERSPELL;
        af.duration = 10;
        af.modifier = charges;
        af.bitvector = AFF_COUNTERSPELL;
        affect_to_char(ch, &af);
    }
    char_data *me = nullptr;
};

TEST_F(Area, TheRowsOfTheAreaSpells) {
    struct row {
        int spell, level, lo, hi, element;
    };
    const row rows[] = {
        {SPELL_EARTHQUAKE, 20, 22, 36, APPLY_IMM_EARTH},
        {SPELL_METEOR_SWARM, 20, 40, 400, APPLY_IMM_FIRE},
        {SPELL_HAILSTORM, 20, 10, 40, APPLY_IMM_WATER},
        {SPELL_STONE_RAIN, 20, 10, 40, APPLY_IMM_EARTH},
        {SPELL_TORNADO, 20, 10, 40, APPLY_IMM_AIR},
        {SPELL_CYCLONE, 20, 5, 20, APPLY_IMM_AIR},
        {SPELL_CYCLONE, 3, 0, 0, APPLY_IMM_AIR},
        {SPELL_BRAMBLES, 20, 60, 300, APPLY_IMM_EARTH},
        {SPELL_DUST_CLOUD, 20, 60, 300, APPLY_IMM_AIR},
        {SPELL_TEMPEST, 20, 40, 400, APPLY_IMM_AIR},
        {SPELL_INCENDIARY_CLOUD, 20, 60, 300, APPLY_IMM_FIRE},
        {SPELL_NERVE_GAS, 20, 40, 400, APPLY_IMM_CORRUPTION},
    };
    for (const row &r : rows) {
        const offensive_row *t = offensive_row_of(r.spell);
        ASSERT_NE(t, nullptr) << r.spell;
        EXPECT_TRUE(strikes_a_room(r.spell));
        EXPECT_EQ(t->element, r.element) << r.spell;
        int lo = INT_MAX, hi = INT_MIN;
        for (unsigned s = 1; s <= 2000; ++s) {
            set_random_seed(s);
            const int d = roll_damage(*t, r.level);
            lo = MIN(lo, d);
            hi = MAX(hi, d);
        }
        EXPECT_GE(lo, r.lo) << r.spell;
        EXPECT_LE(hi, r.hi) << r.spell;
        if (r.spell == SPELL_EARTHQUAKE) {
            EXPECT_EQ(hi - lo, 14);
        }
    }
    // The single-target engine refuses them.
    char_data *rat = mob("rat");
    testing::internal::CaptureStderr();
    generic_offensive(20, me, rat, SPELL_EARTHQUAKE);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Unknown spell call to generic offensive!"),
        std::string::npos);
    EXPECT_FALSE(struck(rat));
}

TEST_F(Area, WhoAnEarthquakeStrikes) {
    char_data *a = mob("orc");
    char_data *b = mob("goblin");
    char_data *mortal = caster("Tam", 10, 100, ROOM);
    char_data *god = caster("Zed", 35, 100, ROOM);
    char_data *quiet = caster("Quin", 35, 100, ROOM);
    quiet->specials2.pref |= PRF_NOHASSLE;
    SET_AFFECT(mortal, AFF_STONESHIELD);
    out(mortal);
    generic_area_effect(20, me, SPELL_EARTHQUAKE);
    EXPECT_TRUE(struck(a));
    EXPECT_TRUE(struck(b));
    EXPECT_EQ(a->specials.fighting, me);
    EXPECT_EQ(god->specials.fighting, nullptr);
    EXPECT_EQ(mortal->specials.fighting, nullptr);
    EXPECT_EQ(out(mortal).find("Your stone shield protects you!\n\r"), 0u);
    // The immortal is refused by the crime check, once; the quiet one is never asked.
    const std::string told = out(me);
    EXPECT_EQ(told.find("You cannot perform acts of violence here!\n\r"), 0u) << told;
    EXPECT_EQ(told.find("You cannot perform", 1), std::string::npos) << told;

    // Where crime is allowed, the immortal is struck too (damage gives it nothing).
    world[ROOM].room_flags |= ROOM_CRIMEOK;
    generic_area_effect(20, me, SPELL_EARTHQUAKE);
    EXPECT_EQ(god->specials.fighting, me);
    EXPECT_EQ(quiet->specials.fighting, nullptr);
    EXPECT_EQ(mortal->specials.fighting, nullptr);
}

TEST_F(Area, AMobileCasterStrikesOnlyImmortalsAndACounterspellEndsTheWalk) {
    char_data *mage = mob("mage", 30);
    char_data *mortal = caster("Tam", 10, 100, ROOM);
    char_data *god = caster("Zed", 35, 100, ROOM);
    char_data *orc = mob("orc");
    generic_area_effect(30, mage, SPELL_METEOR_SWARM);
    EXPECT_EQ(mortal->specials.fighting, nullptr);
    EXPECT_FALSE(struck(mortal));
    EXPECT_FALSE(struck(orc));
    EXPECT_EQ(god->specials.fighting, mage);
    stop_fighting(god);
    stop_fighting(mage);

    // Walk order: second, first, orc ... The first's counterspell, once it absorbs,
    // ends the walk: the second was struck before it, the orc after it never is.
    char_data *first = mob("first");
    char_data *second = mob("second");
    bool absorbed = false;
    for (unsigned seed = 1; seed < 50 && !absorbed; ++seed) {
        for (char_data *k : {first, second, orc}) {
            k->points.hit = k->points.max_hit;
            if (k->specials.fighting) stop_fighting(k);
        }
        if (me->specials.fighting) stop_fighting(me);
        affect_from_char(first, SPELL_COUNTERSPELL);
        counterspell(first, 1);
        set_random_seed(seed);
        generic_area_effect(20, me, SPELL_HAILSTORM);
        absorbed = !IS_AFFECTED(first, AFF_COUNTERSPELL);
    }
    ASSERT_TRUE(absorbed);
    EXPECT_TRUE(struck(second));
    EXPECT_FALSE(struck(first));
    EXPECT_FALSE(struck(orc));
    EXPECT_NE(out(me).find("A band of chromium light surrounding first fades out, absorbing your "
                           "spell!\n\r"),
              std::string::npos);
}

TEST_F(Area, CycloneAtLevelThreeStartsFightsForNothing) {
    char_data *a = mob("orc");
    cast_cyclone(3, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    EXPECT_FALSE(struck(a));
    EXPECT_EQ(a->specials.fighting, me);
}

TEST_F(Area, HolyWordSeeksEvilAndStopsAtTheFirstThatIsNot) {
    char_data *evil = mob("imp", 10, -500);
    char_data *neutral = mob("sheep", 10, 0); // listed first
    cast_holy_word(20, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    EXPECT_EQ(out(me), "Try again with an EVIL mob!\r\n");
    EXPECT_FALSE(struck(evil));
    EXPECT_EQ(evil->specials.fighting, nullptr);
    extract_char(neutral);

    // By level: below 5 killed outright; 9 to 12 blinded; 13 to 16 stunned.
    char_data *small = mob("wisp", 3, -500);
    small->points.hit = small->points.max_hit = 50;
    const victim_seen seen = see_victim(small);
    char_data *big = mob("demon", 14, -500);
    cast_holy_word(20, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    EXPECT_FALSE(still_here(seen));
    EXPECT_TRUE(IS_AFFECTED(evil, AFF_BLIND));
    EXPECT_EQ(evil->points.hit, 999);
    EXPECT_EQ(GET_POS(big), POS_STUNNED);
    EXPECT_EQ(big->points.hit, 1000);
}

TEST_F(Area, UnholyWordPassesTheNeutralAndStopsAtTheLukewarm) {
    char_data *saint = mob("saint", 14, 400);
    mob("sheep", 10, 0);
    cast_unholy_word(20, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    EXPECT_EQ(out(me), "");
    EXPECT_EQ(saint->points.hit, 999); // unholy word deals 1 to the 13-16 band
    char_data *monk = mob("monk", 14, 320);
    cast_unholy_word(20, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    EXPECT_EQ(out(me), "Try again with a GOOD mob!\r\n");
    EXPECT_EQ(monk->points.hit, 1000);
}

TEST_F(Area, ChainLightningJumpsOnlyToMobilesOutsideTheGroup) {
    char_data *high = mob("titan", 31);
    char_data *pal = caster("Pal", 10, 100, ROOM);
    char_data *pet = mob("pet");
    add_follower(pet, me);
    SET_AFFECT(pet, AFF_GROUP);
    SET_AFFECT(me, AFF_GROUP);
    char_data *other = mob("other");
    char_data *first = mob("first");
    spell_chain_lightning(1, me, first);
    EXPECT_TRUE(struck(first));
    EXPECT_LE(first->points.hit, 999);
    EXPECT_GE(first->points.hit, 994);
    EXPECT_EQ(other->specials.fighting, me); // dice(0, 6): no harm, still a fight
    EXPECT_FALSE(struck(other));
    for (char_data *k : {high, pal, pet})
        EXPECT_EQ(k->specials.fighting, nullptr);
}

// The first bolt at a player answers to the crime check, whoever throws it; refused,
// it never jumps on.
TEST_F(Area, ChainLightningsFirstBoltAtAPlayerIsJudged) {
    struct row {
        const char *caster; // Mira, a charmed mobile or a free one
        bool crime_ok, struck;
    };
    const row rows[] = {
        {"Mira", false, false}, {"Mira", true, true},  {"pet", false, false},
        {"pet", true, false},   {"mage", false, true},
    };
    char_data *pet = mob("pet", 20);
    add_follower(pet, me);
    SET_AFFECT(pet, AFF_CHARM);
    char_data *mage = mob("mage", 20);
    char_data *orc = mob("orc");
    char_data *tam = caster("Tam", 10, 100, ROOM);
    for (const row &r : rows) {
        char_data *ch = !strcmp(r.caster, "Mira") ? me : !strcmp(r.caster, "pet") ? pet : mage;
        world[ROOM].room_flags = r.crime_ok ? ROOM_CRIMEOK : 0;
        for (char_data *k : {tam, orc}) {
            k->points.hit = k->points.max_hit = 1000;
            if (k->specials.fighting) stop_fighting(k);
        }
        if (ch->specials.fighting) stop_fighting(ch);
        out(me);
        spell_chain_lightning(20, ch, tam);
        const std::string row_name = std::string(r.caster) + (r.crime_ok ? " crime ok" : "");
        EXPECT_EQ(struck(tam), r.struck) << row_name;
        if (!r.struck) {
            EXPECT_FALSE(struck(orc)) << row_name;
            EXPECT_EQ(orc->specials.fighting, nullptr) << row_name;
        }
        if (ch == me) {
            EXPECT_EQ(out(me).find("You cannot perform acts of violence here!\n\r") == 0, !r.struck)
                << row_name;
        }
    }
}

// A charmed mobile may not take a player from its master; a free one may.
TEST_F(Area, ACharmedMobileStealsNoPlayer) {
    char_data *pet = mob("pet", 20);
    add_follower(pet, me);
    SET_AFFECT(pet, AFF_CHARM);
    char_data *tam = caster("Tam", 10, 100, ROOM);
    char_data *rat = mob("rat", 5);
    for (int32_t flags : {0, int(ROOM_CRIMEOK)}) {
        world[ROOM].room_flags = flags;
        EXPECT_EQ(npc_charm_steal(pet, tam), 0) << flags;
        EXPECT_EQ(tam->master, nullptr) << flags;
        EXPECT_FALSE(IS_AFFECTED(tam, AFF_CHARM)) << flags;
    }
    EXPECT_EQ(npc_charm_steal(pet, rat), 1); // a mobile it may
    EXPECT_EQ(rat->master, pet);
    char_data *mage = mob("mage", 20);
    EXPECT_EQ(npc_charm_steal(mage, tam), 1);
    EXPECT_EQ(tam->master, mage);
}

TEST_F(Area, CalmByLevel) {
    char_data *brute = mob("brute");
    brute->specials2.act |= MOB_NOCALM;
    char_data *orc = mob("orc");
    orc->specials2.act |= MOB_AGGR;
    orc->nr = -1;
    set_fighting(brute, orc);
    set_fighting(orc, brute);
    set_random_seed(seed_for(1, 100, 1));
    spell_mass_calm(20, me);
    const std::string told = out(me);
    EXPECT_NE(told.find("Your calm seems to make things worse.\n\r"), std::string::npos);
    EXPECT_EQ(told.find("peaceful"), std::string::npos);
    EXPECT_EQ(orc->specials.fighting, nullptr);
    EXPECT_TRUE(MOB_FLAGGED(orc, MOB_AGGR)); // no prototype: keeps it

    char_data *god = caster("Zed", 35, 100, ROOM);
    out(god);
    set_random_seed(seed_for(1, 100, 1));
    spell_mass_calm(35, god);
    out(me);
    EXPECT_EQ(brute->specials.fighting, nullptr);
    EXPECT_EQ(out(god), "You gesture and everything seems peaceful here now.\n\r");

    set_random_seed(seed_for(1, 100, 100));
    spell_mass_calm(1, me);
    EXPECT_EQ(out(me).find("Your calm seems to have no effect.\n\r"), 0u);
}

// Only the counterspell of one the gas strikes can stop it: the caster's own, a
// mortal's, a spared assassin's and a refused immortal's are never asked.
TEST_F(Area, NerveGasMeetsOnlyTheCounterspellsOfThoseItStrikes) {
    char_data *orc = mob("orc");
    char_data *tam = caster("Tam", 10, 100, ROOM);
    char_data *ace = caster("Ace", 35, 100, ROOM);
    SET_BIT(ace->specials2.act, PLR_ASSASIN);
    char_data *zed = caster("Zed", 35, 100, ROOM); // refused by the crime check here
    // The walk: Mira, Zed, Ace, Tam, the orc.
    char_from_room(me);
    char_to_room(me, ROOM);
    for (char_data *c : {me, zed, ace, tam})
        counterspell(c, 100);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        orc->points.hit = orc->points.max_hit;
        set_random_seed(seed);
        spell_nerve_gas(20, me);
        EXPECT_TRUE(struck(orc)) << seed;
    }
    for (char_data *c : {me, zed, ace, tam})
        EXPECT_EQ(find_affect(c, SPELL_COUNTERSPELL)->modifier, 100) << GET_NAME(c);

    // A struck mobile's counterspell ends the walk before the orc.
    char_data *imp = mob("imp");
    counterspell(imp, 1);
    orc->points.hit = orc->points.max_hit;
    seed_for(1, 100, 26); // the first draw is the imp's counterspell
    spell_nerve_gas(20, me);
    EXPECT_FALSE(IS_AFFECTED(imp, AFF_COUNTERSPELL));
    EXPECT_FALSE(struck(imp));
    EXPECT_FALSE(struck(orc));

    // An immortal caster is struck by its own gas, so its own counterspell may stop it.
    bool absorbed = false;
    for (unsigned seed = 1; seed < 50 && !absorbed; ++seed) {
        orc->points.hit = orc->points.max_hit;
        set_random_seed(seed);
        spell_nerve_gas(20, zed);
        absorbed = find_affect(zed, SPELL_COUNTERSPELL)->modifier < 100;
    }
    ASSERT_TRUE(absorbed);
    EXPECT_FALSE(struck(orc));
}

// One occupant besides the caster; the first roll picks the outcome, and it never saves.
TEST_F(Area, ConfusionByItsRoll) {
    mob_index.resize(1); // the neighbour's prototype
    struct row {
        int roll;
        bool neighbour;
        const char *told; // the start of what the occupant is told
    };
    const row rows[] = {
        {10, false, ""}, // attack, but no mobile with a prototype to attack
        {10, true, ""},  // attack the neighbour
        {30, false, "You must be fighting to BERSERK!"},
        {60, false, "ARGGH!! Help!  Runaway!\n\r"},
    };
    for (const row &r : rows) {
        char_data *k = mob("imp");
        char_data *n = nullptr;
        if (r.neighbour) {
            n = mob("neighbour");
            n->nr = 0;
            char_from_room(k); // the imp first in the walk, the neighbour after it
            char_to_room(k, ROOM);
        }
        out(k);
        set_random_seed(seed_for(1, 100, r.roll));
        spell_confusion(20, me);
        EXPECT_EQ(out(k).rfind(r.told, 0), 0u) << r.roll;
        EXPECT_EQ(k->specials.fighting, n) << r.roll;
        EXPECT_EQ(me->specials.fighting, nullptr) << r.roll; // the caster is never confused
        for (char_data *c : {k, n})
            if (c) {
                if (c->specials.fighting) stop_fighting(c);
                extract_char(c);
            }
    }
    mob_index.clear();
}

// The second build's table; the occupant never saves where a save is allowed.
TEST_F(Area, ConfusionTableByBuild) {
    mob_index.resize(1);
    struct row {
        int build, roll;
        bool neighbour;
        const char *told;    // the start of what the occupant is told
        bool on_caster;      // the occupant turns on the caster
        const char *to_me;   // what the caster is told
    };
    const row rows[] = {
        {2, 5, false, "", false, ""},
        {2, 5, true, "", false, ""},
        {2, 6, false, "You must be fighting to BERSERK!", false, ""},
        {2, 31, false, "ARGGH!! Help!  Runaway!\n\r", false, ""},
        {1, 50, false, "ARGGH!! Help!  Runaway!\n\r", false, ""},
        {3, 50, false, "ARGGH!! Help!  Runaway!\n\r", false, ""}, // the main build's table
        {2, 32, false, "", true, ""},
        {2, 82, false, "", true, ""},
        {2, 83, false, "", false, "Nothing happens.\n\r"},
    };
    for (const row &r : rows) {
        vrell_test::BuildScope scope(r.build);
        char_data *k = mob("imp");
        char_data *n = nullptr;
        if (r.neighbour) {
            n = mob("neighbour");
            n->nr = 0;
            char_from_room(k);
            char_to_room(k, ROOM);
        }
        out(k);
        out(me);
        set_random_seed(seed_for(1, 100, r.roll));
        spell_confusion(20, me);
        EXPECT_EQ(out(k).rfind(r.told, 0), 0u) << r.build << " " << r.roll;
        EXPECT_EQ(k->specials.fighting, r.on_caster ? me : n) << r.build << " " << r.roll;
        EXPECT_EQ(out(me).find("Nothing happens.\n\r") != std::string::npos, *r.to_me != 0)
            << r.build << " " << r.roll;
        if (me->specials.fighting) stop_fighting(me);
        for (char_data *c : {k, n})
            if (c) {
                if (c->specials.fighting) stop_fighting(c);
                extract_char(c);
            }
    }
    mob_index.clear();
}

TEST_F(Area, PowerwordBlindSparesTheGroup) {
    char_data *pet = mob("pet");
    add_follower(pet, me);
    char_data *friend_ = mob("friend");
    SET_AFFECT(friend_, AFF_GROUP);
    char_data *foe = mob("foe");
    cast_pwordblind(20, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    EXPECT_TRUE(IS_AFFECTED(foe, AFF_BLIND));
    EXPECT_FALSE(IS_AFFECTED(pet, AFF_BLIND));
    EXPECT_FALSE(IS_AFFECTED(friend_, AFF_BLIND));
    EXPECT_FALSE(IS_AFFECTED(me, AFF_BLIND));
}

TEST_F(Area, AStaffCallsTheEngineOnceAndOtherKindsAreLogged) {
    char_data *orc = mob("orc");
    orc->points.hit = orc->points.max_hit = 60; // one quake leaves it standing, two would not
    set_random_seed(4);
    cast_earthquake(20, me, "", SPELL_TYPE_STAFF, nullptr, nullptr);
    EXPECT_GE(orc->points.hit, 60 - 36);
    EXPECT_LE(orc->points.hit, 60 - 22);
    testing::internal::CaptureStderr();
    cast_earthquake(20, me, "", SPELL_TYPE_POTION, nullptr, nullptr);
    cast_tempest(20, me, "", SPELL_TYPE_STAFF, nullptr, nullptr);
    cast_chain_lightning(20, me, "", SPELL_TYPE_WAND, orc, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("SYSERR: Serious screw-up in earthquake!"), std::string::npos);
    EXPECT_NE(log.find("SYSERR: Serious screw-up in tempest!"), std::string::npos);
    EXPECT_NE(log.find("SYSERR: Serious screw up in chain lightning!"), std::string::npos);
}

} // namespace
