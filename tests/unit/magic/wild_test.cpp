// Wild magic: each spell's bands, put in place by seeding the roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "magic/magic_wild.h"
#include "magic/saves.h"
#include "build_scope.h"
#include "magic_fixture.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {

using magic_test::MagicTest;

// The fixture seats a level 30 caster and two level 10 players. Tobin is mostly the target and
// Wren mostly the bystander whose text shows what the room saw.
class Wild : public MagicTest {
  protected:
    // The base SetUp runs first because caster() builds on the world it prepares. quiet() comes
    // last, so text caused by creating the three players is gone before a test compares output.
    void SetUp() override {
        MagicTest::SetUp();
        // The storm and blizzard notices name the zone, so one zone with a known name must exist
        // before they are cast.
        zone_table.assign(1, zone_data{});
        zone_table[0].name = "the Vale";
        me = caster("Mira", 30, 80); // learned 80: small bonus 0, so r is the draw itself
        tobin = caster("Tobin", 10, 80);
        wren = caster("Wren", 10);
        quiet();
    }
    // out() hands over a player's pending text and empties it. Many tests compare the whole
    // string, so one leftover line would fail them.
    void quiet() {
        for (char_data *c : {me, tobin, wren})
            out(c);
    }
    // A mobile of a prototype that never saves, with hit points to spare.
    char_data *beast(const char *name, int hit = 3000) {
        // Setting nr to 0 is what makes this a mobile of a prototype. A bare mobile() is refused
        // by wild curse in the first build, as the ghost below shows.
        char_data *m = mobile(name, name);
        m->nr = 0;
        // Hit points are stored as sh_int, so values must fit in 16 bits. The 5000 used by the
        // storm tests also leaves room for eight bolts of 250, which is 2000.
        m->points.hit = m->points.max_hit = sh_int(hit);
        for (sh_int &s : m->specials2.apply_saving_throw)
            s = 20;
        return m;
    }
    // Seeds so the next wild roll of a small-bonus-0 caster is r; returns the
    // number(lo, hi) drawn right after it (the base roll of a bolt).
    static int roll_then(int r, int lo, int hi) {
        // seed_for leaves the generator at the seed it found. The two draws that follow rehearse
        // what the spell will draw, and reseeding then rewinds to the start. This holds only while
        // the spell draws its 1 to 100 roll first and its base next, with the same lo and hi. The
        // tests use 80 to 120 for fire, 175 to 250 for lightning and 150 to 200 for ice.
        const unsigned s = seed_for(1, 100, r);
        number(1, 100);
        const int base = number(lo, hi);
        set_random_seed(s);
        return base;
    }
    // A player in the other room, who hears nothing of a storm in the first; all is
    // quiet after.
    char_data *listener_next_door() {
        char_data *far = player("Faye", 10, 1);
        // Logging in comes before quiet(), so anything the arrival sends the three regulars is
        // dropped too.
        log_in(far);
        quiet();
        return far;
    }
    static void immune(char_data *ch, int element) {
        // A full 1.0 takes away all damage of that element. IMMUNE_INDEX turns the APPLY_ location
        // into a slot of the array.
        ch->specials.adj_immune[IMMUNE_INDEX(element)] = 1.0f;
    }
    char_data *me = nullptr, *tobin = nullptr, *wren = nullptr;
};

// The skill shifts the whole range and nothing clamps it: at 100 a draw of 1 becomes 11 and a draw
// of 100 becomes 110, while at 50 the range runs from -9 to 90. Band tests rely on this to reach
// rolls below 1 and above 100.
TEST_F(Wild, TheRollRunsWithTheSmallBonus) {
    struct row {
        int pct, lo, hi;
    };
    const row rows[] = {{100, 11, 110}, {80, 1, 100}, {50, -9, 90}};
    for (const row &r : rows) {
        me->skills.assign(MAX_SKILLS, ubyte(r.pct));
        int lo = INT_MAX, hi = INT_MIN;
        // Three thousand fixed seeds are ample to meet both ends of a range of 100 values, and
        // being fixed they give the same result each run.
        for (unsigned s = 1; s <= 3000; ++s) {
            set_random_seed(s);
            const int v = wild_roll(me, SPELL_WILD_FIRE);
            lo = MIN(lo, v);
            hi = MAX(hi, v);
        }
        EXPECT_EQ(lo, r.lo) << r.pct;
        EXPECT_EQ(hi, r.hi) << r.pct;
    }
}

// The bands add up: 2 heals 100 and 20 and still burns; above 80 doubles,
// above 95 doubles twice more; 100 and past does nothing at all.
TEST_F(Wild, WildFireHealsThenBurnsByItsBands) {
    // heal is the total healed and times the number of base rolls burned. Expected hit points are
    // the start plus heal minus times * base.
    struct row {
        int r, heal, times;
    };
    const row rows[] = {{2, 120, 1}, {9, 20, 1}, {50, 0, 1}, {85, 0, 2}, {97, 0, 8}, {100, 0, 0}};
    for (const row &w : rows) {
        char_data *orc = beast("orc");
        orc->points.max_hit = 5000;
        // Starting at 1000 of 5000 keeps the heal under the maximum and the orc alive: the worst
        // case, 8 * 120 = 960, still leaves 40.
        orc->points.hit = 1000;
        const int base = roll_then(w.r, 80, 120);
        spell_wildfire(30, me, orc);
        EXPECT_EQ(orc->points.hit, 1000 + w.heal - w.times * base) << w.r;
        const std::string told = out(orc);
        EXPECT_EQ(told.find("You feel very much better.") != std::string::npos, w.heal > 0) << w.r;
        // Each row gets a new orc, and its text is read before it is extracted.
        extract_char(orc);
    }
    // Wholly immune to fire: r = 2 leaves exactly the 120 it healed.
    char_data *salamander = beast("salamander");
    salamander->points.max_hit = 5000;
    salamander->points.hit = 10;
    immune(salamander, APPLY_IMM_FIRE);
    roll_then(2, 80, 120);
    spell_wildfire(30, me, salamander);
    EXPECT_EQ(salamander->points.hit, 130);
}

// The heal comes before the crime check. Tobin goes from 10 to 130, with one message for the 100
// and one for the 20, and only then is the burn refused.
TEST_F(Wild, WildFireOnAPlayerHealsButTheCrimeCheckStopsTheBurn) {
    tobin->points.hit = 10;
    tobin->points.max_hit = 500;
    roll_then(2, 80, 120);
    spell_wildfire(30, me, tobin);
    EXPECT_EQ(tobin->points.hit, 130);
    EXPECT_EQ(out(me), "Tobin seems to have healed!\n\rTobin seems to have healed!\n\r"
                       "You cannot perform acts of violence here!\n\r");
}

// The low bands harm the target but stop at 1. Black takes 200 down to 100 and would take 50 below
// zero, so it leaves 1. Grey takes 60 to 10 and 30 to 1. The white row ends exactly at the maximum
// of 1000.
TEST_F(Wild, WildHealKeepsAtLeastOneHitPoint) {
    struct row {
        int pct, draw, hit, after;
        const char *colour;
    };
    // The row with skill 50 and draw 3 gives a roll of 3 - 10 = -7, which still lands in the black
    // band. A negative roll is not a miss for this spell.
    const row rows[] = {
        {80, 1, 50, 1, "black"},      {80, 1, 1, 1, "black"},       {50, 3, 200, 100, "black"},
        {80, 3, 30, 1, "grey"},       {80, 6, 60, 10, "grey"},      {80, 7, 100, 250, "blue"},
        {80, 95, 100, 275, "yellow"}, {80, 99, 900, 1000, "white"},
    };
    for (const row &w : rows) {
        me->skills.assign(MAX_SKILLS, ubyte(w.pct));
        tobin->points.max_hit = 1000;
        tobin->points.hit = sh_int(w.hit);
        quiet();
        // Seeding the roll alone is enough here, since the expected result does not depend on a
        // base drawn afterwards.
        seed_for(1, 100, w.draw);
        spell_wildheal(30, me, tobin);
        EXPECT_EQ(tobin->points.hit, w.after) << w.colour << " " << w.hit;
        const std::string c = w.colour;
        // The room line reaches the target as well as Wren, so Tobin normally expects it ahead of
        // his own line.
        const std::string room = "A " + c + " haze descends on Tobin.\n\r";
        EXPECT_EQ(out(wren), room) << c;
        // The white haze is seen by the bystanders only.
        EXPECT_EQ(out(tobin), (c == "white" ? "" : room) + "A " + c + " haze descends on you.\n\r")
            << c;
        EXPECT_EQ(out(me), "A " + c + " haze descends on them.\n\r") << c;
    }
}

// A roll of 10 or past 100 raises nothing; the storm strikes every occupant the
// silent crime check allows (not the caster, not a player here), each through
// its own immunity, strikes the target twice and is announced everywhere.
TEST_F(Wild, WildLightningBandsAndTheStorm) {
    char_data *orc = beast("orc", 5000);
    roll_then(10, 175, 250);
    spell_wildlightning(30, me, orc);
    EXPECT_EQ(orc->points.hit, 5000);
    EXPECT_EQ(out(me), "");
    // With this skill the draw is raised by 10, the only way to pass 100. It goes back to 80
    // afterwards so that r is again the draw itself.
    me->skills.assign(MAX_SKILLS, ubyte(100)); // small bonus +2: draw 91 is 101
    seed_for(1, 100, 91);
    spell_wildlightning(30, me, orc);
    EXPECT_EQ(orc->points.hit, 5000);
    me->skills.assign(MAX_SKILLS, ubyte(80));

    // The healing band gives 20 and ends the spell. A bolt of at least 175 after it would have
    // killed an orc at 30, so the exact value also proves that none followed.
    orc->points.hit = 10;
    orc->points.max_hit = 500;
    roll_then(5, 175, 250);
    spell_wildlightning(30, me, orc);
    EXPECT_EQ(orc->points.hit, 30);
    EXPECT_EQ(out(me), "You seem to have healed orc!\n\r");
    EXPECT_EQ(out(orc), "You feel better.\n\r");
    orc->points.hit = orc->points.max_hit = 5000;

    // The room now holds one case of each kind: the target, an immune mobile, an ordinary mobile,
    // the caster and a protected player.
    char_data *imp = beast("imp", 5000);
    immune(imp, APPLY_IMM_ENERGY);
    char_data *rat = beast("rat", 5000);
    char_data *far = listener_next_door();
    const int base = roll_then(97, 175, 250);
    spell_wildlightning(30, me, orc);
    // At 97 the base is quadrupled. The orc takes 4 * base in the storm and 4 * base again from
    // the final strike, while the rat takes the storm alone.
    EXPECT_EQ(orc->points.hit, 5000 - 8 * base);
    EXPECT_EQ(rat->points.hit, 5000 - 4 * base);
    EXPECT_EQ(imp->points.hit, 5000);
    EXPECT_EQ(me->points.hit, 100);
    EXPECT_EQ(tobin->points.hit, 100);
    const std::string told = out(me);
    EXPECT_NE(told.find("Your wild lightning forks into 4 bolts all hitting orc!\n\r"
                        "Wow!  That lightning bolt went out of control!\n\r"),
              std::string::npos)
        << told;
    // Sparing Tobin must be silent in this build, so no refusal may reach the caster.
    EXPECT_EQ(told.find("acts of violence"), std::string::npos) << told;
    EXPECT_EQ(out(far), "A freak lightning storm appears over the Vale but quickly passes.\n\r");
}

// The storm walk goes on past the occupants it kills; a killed target dies once.
TEST_F(Wild, AStormKillIsNotStruckAgain) {
    char_data *orc = beast("orc", 1);
    char_data *rat = beast("rat", 1);
    char_data *imp = beast("imp", 5000);
    const int base = roll_then(99, 175, 250);
    spell_wildlightning(30, me, orc);
    // The flag is read after the death, so these checks depend on an extracted character staying
    // readable until the test ends.
    EXPECT_TRUE(orc->extracted);
    EXPECT_TRUE(rat->extracted);
    EXPECT_EQ(imp->points.hit, 5000 - 4 * base);
    const std::string told = out(me);
    const std::string death = "Orc is dead!  R.I.P.";
    // This has to be an ASSERT. If the message were missing, find would give npos, npos + 1 wraps
    // to 0, and the next check would pass with no death at all.
    ASSERT_NE(told.find(death), std::string::npos) << told;
    EXPECT_EQ(told.find(death, told.find(death) + 1), std::string::npos) << told;
}

TEST_F(Wild, WildIceHastesHealsAndRaisesABlizzard) {
    // A roll of 1 hastes even a protected player, with no crime check in the way. Tobin's haste
    // stays on, to be checked again after the blizzard.
    roll_then(1, 150, 200);
    spell_wildice(30, me, tobin);
    affected_type *haste = find_affect(tobin, SPELL_HASTE);
    ASSERT_TRUE(haste);
    EXPECT_EQ(haste->duration, 5);
    EXPECT_TRUE(IS_AFFECTED(tobin, AFF_HASTE));
    EXPECT_EQ(out(tobin), "You are warmed up and ready to ruuuumble!\n\r");
    EXPECT_EQ(out(me), "Whoops!  Tobin is warmed up and ready to go now!\n\r");

    // An item's negative level never makes the haste permanent (-1).
    char_data *newt = beast("newt");
    roll_then(1, 150, 200);
    spell_wildice(-6, me, newt);
    ASSERT_TRUE(find_affect(newt, SPELL_HASTE));
    EXPECT_EQ(find_affect(newt, SPELL_HASTE)->duration, 0);
    // The newt has to leave, or the blizzard below would reach it and add its own lines.
    extract_char(newt);

    char_data *orc = beast("orc", 5000);
    char_data *hare = beast("hare", 5000);
    affected_type h;
    h.type = SPELL_HASTE;
    h.duration = 9;
    h.bitvector = AFF_HASTE;
    // The hare and the caster carry the same haste, so the blizzard's different treatment of them
    // comes from who they are and not from the affect.
    affect_to_char(hare, &h);
    affect_to_char(me, &h);
    char_data *far = listener_next_door();
    const int base = roll_then(97, 150, 200);
    spell_wildice(30, me, orc);
    // Unlike the lightning storm, the blizzard deals no damage itself. The target loses 4 * base
    // to the bolt alone, and the hare keeps all 5000.
    EXPECT_EQ(orc->points.hit, 5000 - 4 * base);
    // The cold slows the mobile, strips the hasted one, spares the caster and the player.
    ASSERT_TRUE(find_affect(orc, SPELL_SLOW));
    EXPECT_EQ(find_affect(orc, SPELL_SLOW)->duration, 5);
    EXPECT_TRUE(IS_AFFECTED(orc, AFF_SLOW));
    EXPECT_FALSE(find_affect(hare, SPELL_HASTE));
    EXPECT_FALSE(find_affect(hare, SPELL_SLOW));
    EXPECT_TRUE(find_affect(me, SPELL_HASTE));
    EXPECT_TRUE(find_affect(tobin, SPELL_HASTE));
    EXPECT_NE(out(hare).find("Your haste is destroyed by the cold!\n\r"), std::string::npos);
    EXPECT_EQ(hare->points.hit, 5000);
    EXPECT_EQ(out(far), "A freak blizzard appears over the Vale but quickly passes.\n\r");
    const std::string seen = out(wren);
    // Both lines sit in one literal, which also fixes their order: the hailstone line comes
    // directly before the snowstorm line.
    EXPECT_NE(seen.find("Huge hailstones accompany the icebolt, quadrupling the damage!\n\r"
                        "Mira has created a snowstorm!\n\r"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("Orc is freezing!  They are now moving more slowly.\n\r"),
              std::string::npos);
    EXPECT_NE(seen.find("Hare is shivering and moving more slowly!\n\r"), std::string::npos);

    // The healing band heals and strikes no bolt after it.
    orc->points.hit = 4000;
    roll_then(5, 150, 200);
    spell_wildice(30, me, orc);
    EXPECT_EQ(orc->points.hit, 4020);
    // 10 and from 100 on: nothing.
    for (int r : {10, 100}) {
        orc->points.hit = 5000;
        roll_then(r, 150, 200);
        spell_wildice(30, me, orc);
        EXPECT_EQ(orc->points.hit, 5000) << r;
    }
}

// Low draws favour the victim: saves fall, which is better for it, and its combat bonus rises.
// High draws do the reverse. At level 30 the boons last 15, half the level, and the curses 7, a
// quarter rounded down. The band at 20 touches hitroll alone.
TEST_F(Wild, WildCurseBands) {
    struct row {
        int draw, duration, save, hit, location;
        const char *caster;
    };
    const row rows[] = {
        {3, 15, -4, 4, APPLY_HITNDAM, "Orc thanks you and now looks even more intimidating!"},
        {8, 15, -2, 2, APPLY_HITNDAM, "Orc thanks you and now looks a bit tougher!"},
        {20, 7, 1, -1, APPLY_HITROLL, "Orc looks slightly less intimidating now."},
        {45, 7, 1, -1, APPLY_HITNDAM, "Orc looks a little less intimidating now."},
        {70, 7, 2, -2, APPLY_HITNDAM, "Orc looks less intimidating now."},
        {99, 7, 4, -4, APPLY_HITNDAM, "Orc just got declawed!"},
    };
    for (const row &w : rows) {
        // A new orc for each row, because a target that already carries the curse is refused.
        char_data *orc = beast("orc");
        quiet();
        seed_for(1, 100, w.draw);
        spell_wildcurse(30, me, orc);
        EXPECT_EQ(out(me), std::string(w.caster) + "\n\r");
        // An ASSERT, since the lines below follow hit->next and would run off a shorter list.
        ASSERT_EQ(count_affects(orc, SPELL_WILD_CURSE), 2) << w.draw;
        // Added saves first, so the saves record ends the list.
        const affected_type *hit = orc->affected, *save = hit->next;
        EXPECT_EQ(save->location, APPLY_SAVING_ALL);
        EXPECT_EQ(save->modifier, w.save) << w.draw;
        EXPECT_EQ(hit->location, w.location) << w.draw;
        EXPECT_EQ(hit->modifier, w.hit) << w.draw;
        EXPECT_EQ(hit->duration, w.duration) << w.draw;
        EXPECT_EQ(save->duration, w.duration) << w.draw;
        // The repeat cast needs no seed: the refusal does not depend on the roll. It tells the
        // caster and the room, and one row is enough to show it.
        if (w.draw == 99) {
            EXPECT_EQ(out(wren), "Orc looks like it was just declawed!\n\r");
            spell_wildcurse(30, me, orc);
            EXPECT_EQ(out(me), "Your target is already affected by wild curse!\n\r");
            EXPECT_EQ(out(wren), "Orc chortles as Mira tries to wild curse it again!\n\r");
        }
        extract_char(orc);
    }
    // A player, a mobile of no prototype, and a zero roll.
    char_data *ghost = mobile("ghost", "ghost");
    quiet();
    // No roll is seeded here either, as the refusal comes whatever is drawn.
    for (char_data *t : {tobin, ghost}) {
        spell_wildcurse(30, me, t);
        EXPECT_EQ(out(me), "Its not polite to wild curse other mortals...\r\n");
        EXPECT_FALSE(find_affect(t, SPELL_WILD_CURSE));
    }
    me->skills.assign(MAX_SKILLS, ubyte(50));
    char_data *orc = beast("orc");
    seed_for(1, 100, 10); // 10 - 10: nothing
    spell_wildcurse(30, me, orc);
    EXPECT_FALSE(orc->affected);
    EXPECT_EQ(out(me), "");
}

// The three helpful spells are cast through their wrappers, which hold the refusals for a target
// already affected. The routines are called directly where the two layers differ.
TEST_F(Wild, WildShieldInspireAndAura) {
    struct row {
        int draw, mod;
        const char *field;
    };
    // Draws 4 and 5 sit on either side of the first boundary. A higher armor value is worse, so
    // black's +5 harms the caster while -8 and -12 protect.
    const row rows[] = {{4, 5, "black"}, {5, -8, "strong"}, {90, -12, "VERY strong"}};
    for (const row &w : rows) {
        // The old shield must go first, or the wrapper would refuse and the row would check the
        // previous affect.
        affect_from_char(me, SPELL_WILD_SHIELD);
        quiet();
        seed_for(1, 100, w.draw);
        cast_wildshield(30, me, "", SPELL_TYPE_SPELL, me, nullptr);
        const affected_type *af = find_affect(me, SPELL_WILD_SHIELD);
        ASSERT_TRUE(af);
        EXPECT_EQ(af->modifier, w.mod);
        EXPECT_EQ(af->location, APPLY_ARMOR);
        EXPECT_EQ(af->duration, 38);
        const std::string f = w.field;
        EXPECT_EQ(out(me), "You are surrounded by a " + f + " force field.\n\r");
        EXPECT_EQ(out(wren), "Mira is surrounded by a " + f + " force field.\n\r");
    }
    cast_wildshield(30, me, "", SPELL_TYPE_SPELL, me, nullptr); // shielded: nothing more
    EXPECT_EQ(count_affects(me, SPELL_WILD_SHIELD), 1);
    quiet();

    // Inspire: the wrapper refuses either inspire; the routine only the ordinary one.
    seed_for(1, 100, 2);
    // A draw of 2 gives the bad band, with a modifier of -3 for 30 ticks, recorded as two affects.
    cast_wildinspire(30, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(tobin), "You feel very un-inspired!\n\r");
    EXPECT_EQ(out(me), "Oops, you're very un-inspiring.\n\r");
    ASSERT_EQ(count_affects(tobin, SPELL_WILD_INSPIRE), 2);
    EXPECT_EQ(find_affect(tobin, SPELL_WILD_INSPIRE)->modifier, -3);
    EXPECT_EQ(find_affect(tobin, SPELL_WILD_INSPIRE)->duration, 30);
    cast_wildinspire(30, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(me), "Tobin is already inspired and ready to fight!\n\r");
    seed_for(1, 100, 99);
    // Called directly, the routine does not mind its own earlier affect, so two more records join
    // the first two and the count becomes 4.
    spell_wildinspire(30, me, tobin);
    EXPECT_EQ(out(tobin), "You feel ultra inspired!\n\r");
    EXPECT_EQ(count_affects(tobin, SPELL_WILD_INSPIRE), 4);
    affected_type plain;
    plain.type = SPELL_INSPIRE;
    plain.duration = 5;
    affect_to_char(wren, &plain);
    // An ordinary inspire does stop the routine, so Wren gains nothing.
    spell_wildinspire(30, me, wren);
    EXPECT_FALSE(find_affect(wren, SPELL_WILD_INSPIRE));

    // Aura: three ticks below level 31, the level from there on.
    struct aura {
        int level, duration;
    };
    // The two levels lie on either side of the change at 31: level 30 gives 3 ticks and level 35
    // gives 35.
    for (const aura a : {aura{30, 3}, aura{35, 35}}) {
        affect_from_char(tobin, SPELL_WILD_AURA);
        quiet();
        cast_wildaura(sbyte(a.level), me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        ASSERT_TRUE(find_affect(tobin, SPELL_WILD_AURA));
        EXPECT_EQ(find_affect(tobin, SPELL_WILD_AURA)->duration, a.duration);
        EXPECT_TRUE(IS_AFFECTED(tobin, AFF_WILDAURA));
        EXPECT_EQ(out(tobin), "You are suddenly covered by multi-colored sparkles.\n\r");
        EXPECT_EQ(out(wren), "Tobin is suddenly covered by a multi-colored sparkles.\n\r");
    }
    // The loop does not read the caster's own text, so it is dropped here before the refusal is
    // compared as a whole string.
    out(me);
    cast_wildaura(30, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(me), "Tobin is already covered with stupid sparkles!\n\r");
}

// Fifty seeds vary the four random changes. The test checks the limits of each kind and not exact
// values.
TEST_F(Wild, WildPolymorphDrawsFourChanges) {
    for (unsigned s = 1; s <= 50; ++s) {
        affect_from_char(tobin, SPELL_WILD_POLYMORPH);
        quiet();
        set_random_seed(s);
        cast_wild_poly(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        ASSERT_EQ(count_affects(tobin, SPELL_WILD_POLYMORPH), 4);
        // Each kind of change owns one bit: 1 for mana, hit or move, 2 for combat, 4 for an
        // attribute, 8 for an immunity. With exactly four affects, a total of 15 means one of each
        // and no kind drawn twice.
        int seen = 0;
        for (affected_type *af = tobin->affected; af; af = af->next) {
            // The level used is the caster's own 30, giving 2 * 30 + 10 = 70. The 20 passed to the
            // wrapper would have given 50.
            EXPECT_EQ(af->duration, 70); // twice the caster's level, and 10
            EXPECT_EQ(af->bitvector, AFF_POLYMORPH);
            const int l = af->location, m = af->modifier;
            // The range tests here and below rely on the APPLY_ constants of a group being
            // consecutive.
            if (l >= APPLY_MANA && l <= APPLY_MOVE) {
                EXPECT_TRUE(m >= -60 && m <= 40) << m;
                seen |= 1;
            } else if (l == APPLY_HITROLL || l == APPLY_DAMROLL) {
                EXPECT_TRUE(m >= -2 && m <= 2) << m;
                seen |= 2;
            } else if (l >= APPLY_STR && l <= APPLY_CON) {
                EXPECT_TRUE(m >= -5 && m <= 4) << m;
                seen |= 4;
            } else {
                EXPECT_TRUE(l >= APPLY_IMM_HEALING && l <= APPLY_IMM_HEALING + 9) << l;
                EXPECT_TRUE(m >= -5 && m <= 4) << m;
                seen |= 8;
            }
        }
        EXPECT_EQ(seen, 15);
        // The first added is the combat change, so it ends the list.
        affected_type *last = tobin->affected;
        while (last->next)
            last = last->next;
        EXPECT_TRUE(last->location == APPLY_HITROLL || last->location == APPLY_DAMROLL);
        const std::string lines = out(tobin);
        // Each line ends in one carriage return, so counting them counts the messages: one for
        // each change.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\r'), 4) << lines;
        EXPECT_EQ(out(wren), "Tobin seems different now.\n\r");
    }
    out(me);
    cast_wild_poly(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(me), "You are already polymorphed!\n\r");
    // POLYMORPH from elsewhere: the routine leaves the target alone.
    SET_AFFECT(wren, AFF_POLYMORPH);
    spell_wild_poly(20, me, wren);
    EXPECT_FALSE(wren->affected);
}

// Each of the nine wrappers is called with the four item kinds. It must log its own complaint and
// leave the target untouched, which is checked once after all 36 calls.
TEST_F(Wild, WrappersServeOnlyTheCast) {
    struct row {
        cast_proc wrapper;
        const char *log;
    };
    const row rows[] = {
        {cast_wildfire, "SYSERR: Serious screw-up in wildfire!"},
        {cast_wildcurse, "SYSERR: Serious screw-up in wildcurse!"},
        {cast_wildlightning, "SYSERR: Serious screw-up in wildlightning!"},
        {cast_wildice, "SYSERR: Serious screw-up in wildice!"},
        {cast_wildheal, "SYSERR: Serious screw up in wildheal!"},
        {cast_wildshield, "SYSERR: Serious screw up in wildshield!"},
        {cast_wildinspire, "SYSERR: Serious screw-up in inspire!"},
        {cast_wildaura, "SYSERR: Serious screw-up in wildaura!"},
        {cast_wild_poly, "SYSERR: Serious screw-up in wild_poly!"},
    };
    for (const row &w : rows)
        for (int kind : {SPELL_TYPE_POTION, SPELL_TYPE_WAND, SPELL_TYPE_STAFF, SPELL_TYPE_SCROLL}) {
            // Capture must start before the call and be collected after it in each pass. The text
            // is searched, not compared whole, so anything else on the log line does not matter.
            testing::internal::CaptureStderr();
            w.wrapper(30, me, "", kind, tobin, nullptr);
            EXPECT_NE(testing::internal::GetCapturedStderr().find(w.log), std::string::npos)
                << w.log << " " << kind;
        }
    EXPECT_FALSE(tobin->affected);
    EXPECT_EQ(tobin->points.hit, 100);
    // Each row of the table is served by its own wrapper.
    EXPECT_EQ(spell_info[SPELL_WILD_FIRE]->spell_pointer, cast_wildfire);
    EXPECT_EQ(spell_info[SPELL_WILD_POLYMORPH]->spell_pointer, cast_wild_poly);
}

} // namespace

namespace {

// The second build declaws players and mobiles of no prototype, whatever the roll,
// but a player only where it may be attacked.
TEST_F(Wild, WildCurseOnPlayersByBuild) {
    // At level 25 the expected duration is 12, half the level rounded down.
    me->player.level = 25;
    char_data *ghost = mobile("ghost", "ghost");
    const struct {
        int build;
        int32_t room_flags;
        bool killer, cursed;
        const char *to_me;
    } rows[] = {
        {1, ROOM_CRIMEOK, false, false, "Its not polite to wild curse other mortals...\r\n"},
        {2, ROOM_CRIMEOK, false, true, "Tobin just got declawed!\n\r"},
        {3, ROOM_CRIMEOK, false, true, "Tobin just got declawed!\n\r"},
        {2, 0, false, false, "You cannot perform acts of violence here!\n\r"},
        // A player killer's blows do nothing while player killing is off.
        {2, ROOM_CRIMEOK, true, false, ""},
    };
    for (const auto &r : rows) {
        // The scope selects the build for one pass of the loop and ends with it, so the next row
        // starts clean.
        vrell_test::BuildScope scope(r.build);
        world[0].room_flags = r.room_flags;
        me->specials2.act = r.killer ? PLR_KILLER : 0;
        quiet();
        // A draw of 1 would be a boon for an ordinary mobile. Here it still gives saves +5 and
        // combat -5, which shows that the roll is ignored.
        seed_for(1, 100, 1);
        spell_wildcurse(25, me, tobin);
        EXPECT_EQ(out(me), r.to_me) << r.build;
        int seen = 0;
        for (affected_type *af = tobin->affected; af; af = af->next, ++seen) {
            EXPECT_EQ(af->type, SPELL_WILD_CURSE);
            EXPECT_EQ(af->duration, 12);
            EXPECT_EQ(af->modifier, af->location == APPLY_SAVING_ALL ? 5 : -5);
            EXPECT_TRUE(af->location == APPLY_SAVING_ALL || af->location == APPLY_HITNDAM);
            EXPECT_EQ(af->bitvector, 0);
        }
        EXPECT_EQ(seen, r.cursed ? 2 : 0) << r.build;
        if (r.cursed) {
            EXPECT_EQ(out(wren), "Tobin looks like it was just declawed!\n\r");
            EXPECT_EQ(out(tobin), "Mira just caused you to feel MUCH less ready to fight!\n\r");
            // Already cursed: the usual refusal and no third affect.
            spell_wildcurse(25, me, tobin);
            EXPECT_EQ(out(me), "Your target is already affected by wild curse!\n\r");
            // The curse is cleared so that the next row does not meet the refusal for a target
            // already cursed.
            affect_remove_all(tobin);
        }
        spell_wildcurse(25, me, ghost);
        // The ghost is cursed in every row but the first, even where the room or the killer flag
        // protects Tobin. Those limits apply to players only.
        EXPECT_EQ(find_affect(ghost, SPELL_WILD_CURSE) != nullptr, r.build != 1) << r.build;
        affect_remove_all(ghost);
    }
    // The room table is global, so the flag is put back after the last row.
    world[0].room_flags = 0;
}

} // namespace

namespace {

// The third build's lightning storm strikes its caster too, and the loud crime check
// tells the caster once for each occupant it spares.
TEST_F(Wild, LightningStormOnTheCasterByBuild) {
    char_data *orc = beast("orc", 5000);
    // With Wren gone, Tobin is the only occupant spared, and the loud check should therefore speak
    // exactly once.
    char_from_room(wren);
    char_to_room(wren, 1); // Tobin stays as the one protected player
    const struct {
        int build;
        bool caster_struck;
        const char *refusal;
    } rows[] = {
        {1, false, ""}, {2, false, ""}, {3, true, "You cannot perform acts of violence here!\n\r"}};
    for (const auto &r : rows) {
        vrell_test::BuildScope scope(r.build);
        orc->points.hit = 5000;
        // The caster needs the extra hit points: four times a base of 250 is 1000, far above its
        // usual 100.
        me->points.hit = me->points.max_hit = 5000;
        quiet();
        const int base = roll_then(97, 175, 250);
        spell_wildlightning(30, me, orc);
        EXPECT_EQ(orc->points.hit, 5000 - 8 * base) << r.build;
        EXPECT_EQ(me->points.hit, r.caster_struck ? 5000 - 4 * base : 5000) << r.build;
        EXPECT_EQ(tobin->points.hit, 100) << r.build;
        const std::string told = out(me);
        const std::string refusal = "You cannot perform acts of violence here!\n\r";
        const size_t at = told.find(refusal);
        EXPECT_EQ(at != std::string::npos, *r.refusal != 0) << r.build << told;
        if (at != std::string::npos) {
            EXPECT_EQ(told.find(refusal, at + 1), std::string::npos) << told;
        }
        // Blows may leave the two fighting, which would carry over into the next build's pass.
        if (me->specials.fighting) stop_fighting(me);
        if (orc->specials.fighting) stop_fighting(orc);
    }
}

// A storm that kills its own caster ends there: neither the notice nor the final
// strike acts through the dead caster, even when it is the last one struck.
TEST_F(Wild, AStormThatKillsItsCasterEndsThere) {
    vrell_test::BuildScope scope(3);
    for (char_data *c : {me, tobin, wren}) {
        char_from_room(c);
        char_to_room(c, 1);
    }
    // Later arrivals stand ahead in the room list, so the first mobile made is the last one the
    // storm reaches. By then the others have been struck, and the code must still notice that its
    // caster is gone.
    char_data *shaman = beast("shaman", 1); // last in the room, struck last
    char_data *rat = beast("rat", 5000);
    char_data *orc = beast("orc", 5000);
    char_data *far = listener_next_door();
    const int base = roll_then(97, 175, 250);
    spell_wildlightning(30, shaman, orc);
    EXPECT_TRUE(shaman->extracted);
    // Had the final strike gone ahead, the orc would have lost 8 * base.
    EXPECT_EQ(orc->points.hit, 5000 - 4 * base); // the storm only, no final strike
    EXPECT_EQ(rat->points.hit, 5000 - 4 * base);
    // The zone notice follows the walk, so silence next door shows that the spell stopped before
    // it.
    EXPECT_EQ(out(far), "");
}

// A player caster felled by its own storm: the storm ends with it as well.
TEST_F(Wild, AStormThatKillsAPlayerCasterEndsThere) {
    vrell_test::BuildScope scope(3);
    for (char_data *c : {tobin, wren}) {
        char_from_room(c);
        char_to_room(c, 1);
    }
    char_data *rat = beast("rat", 5000);
    char_data *orc = beast("orc", 5000); // Mira came first: she is struck last
    // Any bolt kills at one hit point, whatever base was drawn.
    me->points.hit = 1;
    char_data *far = listener_next_door();
    const int base = roll_then(97, 175, 250);
    spell_wildlightning(30, me, orc);
    EXPECT_NE(out(me).find("You are dead!"), std::string::npos);
    EXPECT_EQ(orc->points.hit, 5000 - 4 * base);
    EXPECT_EQ(rat->points.hit, 5000 - 4 * base);
    EXPECT_EQ(out(far), "");
}

// The third build's blizzard reaches the caster: its haste goes, told to itself.
TEST_F(Wild, BlizzardOnTheCasterByBuild) {
    char_data *orc = beast("orc", 5000);
    char_from_room(wren);
    char_to_room(wren, 1);
    for (int build : {1, 2, 3}) {
        vrell_test::BuildScope scope(build);
        affected_type h;
        h.type = SPELL_HASTE;
        h.duration = 9;
        h.bitvector = AFF_HASTE;
        affect_to_char(me, &h);
        orc->points.hit = 5000;
        quiet();
        roll_then(97, 150, 200);
        spell_wildice(30, me, orc);
        const bool reaches = build == 3;
        EXPECT_EQ(find_affect(me, SPELL_HASTE) == nullptr, reaches) << build;
        const std::string told = out(me);
        EXPECT_EQ(told.find("Your haste is destroyed by the cold!\n\r") != std::string::npos,
                  reaches)
            << build << told;
        EXPECT_EQ(told.find("You cannot perform acts of violence here!\n\r") != std::string::npos,
                  reaches)
            << build << told;
        // Tobin stands in the room and sees the caster shiver, in the same words the room gets for
        // a hasted mobile.
        EXPECT_EQ(out(tobin).find("Mira is shivering and moving more slowly!\n\r") !=
                      std::string::npos,
                  reaches)
            << build;
        // In the first two builds the haste is still there and must go, or the next pass would
        // start with two.
        affect_from_char(me, SPELL_HASTE);
        if (me->specials.fighting) stop_fighting(me);
        if (orc->specials.fighting) stop_fighting(orc);
    }
}

} // namespace
