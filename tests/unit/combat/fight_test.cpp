/*
 * Checks the combat routines against outcomes the tests work out for themselves. Where chance
 * decides, a test seeds the generator, makes the same draws as the routine under test, seeds it
 * again and then calls the routine, so nothing else may draw in between. The fight list,
 * pk_allowed and combat_next_dude are globals, so loops end fights between rounds and the last two
 * are reset after use.
 */
#include "combat_fixture.h"

#include "world/handler.h"

namespace {

// The two draws hit() makes first: the d20 and the body part.
struct draws {
    int roll, part;
};
// The second seeding rewinds the generator, so the hit() that follows makes the same two draws.
// The roll must be drawn before the part, as hit() does, or the prediction is for another blow.
draws peek(unsigned long seed) {
    set_random_seed(seed);
    draws d;
    d.roll = number(1, 20);
    d.part = number(1, 100);
    set_random_seed(seed);
    return d;
}

TEST_F(Combat, ToHitByBodyPartNaturalTwentyAndSleepingVictims) {
    char_data *ch = fighter("Ann", 10); // thac0 10
    char_data *dummy = mob("dummy", 5);
    dummy->points.ac_head = -100; // -10: hit only on 20
    dummy->points.ac_body = 100;  // 10: a hit from roll 1 upward but 1
    dummy->points.ac_arms = 0;    // 0: hit from 10
    dummy->points.ac_legs = 50;   // 5: hit from 5
    dummy->tmpabilities.dex = 18; // -4 while awake
    struct row {
        int pos;
        const char *what;
    };
    const row rows[] = {{POS_STANDING, "awake"}, {POS_SLEEPING, "asleep"}};
    for (const row &r : rows) {
        int hits = 0, misses = 0;
        for (unsigned long seed = 1; seed <= 300; ++seed) {
            end_fights();
            dummy->specials.position = sbyte(r.pos);
            dummy->points.hit = 1000;
            const draws d = peek(seed);
            // Parts 1-19 are the head, 20-59 the body, 60-79 the arms and 80-100 the legs; the
            // armour values are in tenths.
            const int field = d.part < 20 ? -100 : d.part < 60 ? 100 : d.part < 80 ? 0 : 50;
            int ac = field / 10 + (r.pos >= POS_RESTING ? -4 : 0);
            ac = std::max(-10, ac);
            // A blow misses when the armour value is below 10 minus the roll. For awake arms at
            // -4, a 13 misses since -4 < -3, and a 14 lands. The awake head would be -14 but is
            // held at -10, so a 19 still misses (-10 < -9).
            const bool miss =
                d.roll < 20 && r.pos >= POS_RESTING && (d.roll == 1 || ac < 10 - 0 - 0 - d.roll);
            hit(ch, dummy, -1);
            const bool landed = dummy->points.hit < 1000;
            ASSERT_EQ(landed, !miss)
                << r.what << " seed " << seed << " roll " << d.roll << " part " << d.part;
            (landed ? hits : misses)++;
        }
        if (r.pos == POS_SLEEPING)
            EXPECT_EQ(misses, 0); // every roll, even a 1
        else
            EXPECT_GT(misses, 0);
        EXPECT_GT(hits, 0);
    }
}

TEST_F(Combat, AttacksPerRound) {
    char_data *victim = mob("victim", 5);
    struct row {
        int32_t act, aff0, aff1;
        int attacks;
    };
    // Slow takes one attack away: the first and third rows differ by it alone, 5 against 4.
    // MOB_DHIT adds one: the second and third rows differ by it alone. Slow with no bonus would
    // leave 1 - 1 = 0, yet that row expects 1, so one attack is the floor.
    const row rows[] = {
        {MOB_THIT, AFF_HASTE, AFF_METAHIT, 5},
        {MOB_THIT | MOB_DHIT, AFF_HASTE, AFF_METAHIT | AFF_SLOW, 5},
        {MOB_THIT, AFF_HASTE, AFF_METAHIT | AFF_SLOW, 4}, // 1 + 1 + 2 + 1 - 1
        {0, 0, AFF_SLOW, 1},
        {MOB_DHIT, 0, 0, 2},
    };
    for (const row &r : rows) {
        char_data *brute = mob("brute", 10);
        connect(brute);
        brute->specials2.act |= r.act;
        SET_AFFECT(brute, r.aff0 ? r.aff0 : 0);
        SET_AFFECT(brute, r.aff1 ? r.aff1 : 0);
        brute->points.hitroll = 100;
        set_fighting(brute, victim);
        generic_hit(brute);
        const std::string o = out(brute);
        int lines = 0;
        for (size_t p = o.find("You "); p != std::string::npos; p = o.find("You ", p + 1))
            ++lines;
        EXPECT_EQ(lines, r.attacks) << o;
        end_fights();
        extract_char(brute);
    }
    // A slowed player without other bonuses still attacks once.
    char_data *ann = fighter("Ann", 10);
    SET_AFFECT(ann, AFF_SLOW);
    ann->points.hitroll = 100;
    set_fighting(ann, victim);
    generic_hit(ann);
    const std::string o = out(ann);
    EXPECT_EQ(o.find("You "), o.rfind("You ")) << o;
}

TEST_F(Combat, SneakAttackMultipliersAndWeaponCondition) {
    // A sleeping victim is always hit and takes double: a 1d1 blade deals 2 before the multiplier.
    struct row {
        int level, type, kind, n, cond;
        int expected;
    };
    // Backstab multiplies by 3 at level 13, 4 at 14 and 5 at 21; circle by 1 at 13 and 2 at 14.
    // The SKILL_DIVEBOMB row is 4 / 1.3 * 2 = 6.15, cut to 6. A worn blade is scaled and cut
    // before the doubling: 9 at condition 50 is 4.5, so 4, then 8, where doubling first would give
    // 9.
    const row rows[] = {
        {13, SKILL_BACKSTAB, 11, 1, 100, 2 * 3},
        {14, SKILL_BACKSTAB, 11, 1, 100, 2 * 4},
        {21, SKILL_BACKSTAB, 11, 1, 100, 2 * 5},
        {13, SKILL_CIRCLE, 11, 1, 100, 2 * 1},
        {14, SKILL_CIRCLE, 11, 1, 100, 2 * 2},
        {14, SKILL_DIVEBOMB, 11, 1, 100, int(4 / 1.3 * 2)},
        {37, SKILL_BACKSTAB, 11, 1, 100, 2 * 5}, // beyond the table: its last row
        {10, -1, 3, 9, 50, 2 * 4},               // 9 in condition 50 adds 4
        {10, -1, 3, 9, 75, 2 * 6},
        {10, -1, 3, 9, 76, 2 * 9}, // above 75 the roll counts whole
    };
    for (const row &r : rows) {
        char_data *ch = mob("stabber", r.level);
        wield(ch, r.kind, r.n, 1, r.cond);
        char_data *victim = mob("sleeper", 5);
        victim->specials.position = POS_SLEEPING;
        hit(ch, victim, r.type);
        EXPECT_EQ(1000 - victim->points.hit, r.expected) << r.level << " " << r.type;
        end_fights();
        extract_char(victim);
        extract_char(ch);
    }
}

TEST_F(Combat, BackstabBetweenPlayersIsCutToAThird) {
    char_data *ann = fighter("Ann", 10);
    wield(ann, 11, 1, 1);
    char_data *bob = fighter("Bob", 10);
    bob->specials.position = POS_SLEEPING;
    SET_BIT(world[0].room_flags, ROOM_CRIMEOK);
    pk_allowed = 1;
    hit(ann, bob, SKILL_BACKSTAB);
    pk_allowed = 0;
    // The level 10 backstab turns the doubled blade into 2 * 3 = 6, and the cut between players
    // leaves 2, so Bob ends at 998.
    EXPECT_EQ(1000 - bob->points.hit, 2 * 3 / 3);
}

TEST_F(Combat, ParryWindowsAndTheRiposte) {
    char_data *ch = fighter("Ann", 10);
    char_data *victim = fighter("Bob", 10);
    victim->skills.assign(MAX_SKILLS, 0);
    victim->skills[SKILL_PARRY] = 90;
    int parried = 0, riposted = 0, failed = 0;
    for (unsigned long seed = 1; seed <= 200; ++seed) {
        set_random_seed(seed);
        // The first draw is the skill check, which fails at 90 or more. The second picks the
        // outcome: 1-20 parries, 21-25 throws the blow back, and 26 or more lets it through.
        const int check = number(1, 100);
        const int r = number(1, 100);
        set_random_seed(seed);
        ch->points.hit = 1000;
        out(ch);
        out(victim);
        const int avoided = parry(ch, victim, 7, TYPE_SLASH, 1, 0);
        const std::string seen = out(victim);
        end_fights();
        if (check >= 90 || r > 25) {
            EXPECT_EQ(avoided, 0) << seed;
            ++failed;
        } else if (r <= 20) {
            EXPECT_EQ(avoided, 1);
            EXPECT_TRUE(has(seen, "You deftly parry Ann's attack with a quick motion!")) << seen;
            ++parried;
        } else {
            EXPECT_EQ(avoided, 1);
            EXPECT_TRUE(has(seen, "With a lightning fast movement you force Ann's attack back"));
            EXPECT_EQ(ch->points.hit, 1000 - 7);
            ++riposted;
        }
    }
    EXPECT_GT(parried, 0);
    EXPECT_GT(riposted, 0);
    EXPECT_GT(failed, 0);

    // An immortal always ripostes once past the check; a blow as large as the
    // attacker's hit points leaves it at exactly 1.
    victim->player.level = 31;
    // At 101 the check passes whatever is drawn from 1 to 100, so no seed is needed. The blow of 7
    // would take the attacker's 7 points to 0, but the riposte stops at 1.
    victim->skills[SKILL_PARRY] = 101;
    ch->points.hit = 7;
    EXPECT_EQ(parry(ch, victim, 7, TYPE_SLASH, 1, 0), 1);
    EXPECT_EQ(ch->points.hit, 1);
    EXPECT_EQ(parry(ch, ch, 7, TYPE_SLASH, 1, 0), 1); // oneself: avoided, silently
}

TEST_F(Combat, DodgeWindow) {
    char_data *ch = fighter("Ann", 10);
    char_data *victim = fighter("Bob", 12);
    victim->tmpabilities.dex = 15;
    victim->skills.assign(MAX_SKILLS, 0);
    victim->skills[SKILL_DODGE] = 60;
    victim->player.race = RACE_UNDEFINED; // learns nothing: the skill stays put
    // 12 - 10 + 17 + 15 + (60 - 100) = -6: never.
    for (unsigned long seed = 1; seed <= 50; ++seed) {
        set_random_seed(seed);
        EXPECT_EQ(dodge(ch, victim, 0), 0);
    }
    victim->skills[SKILL_DODGE] = 100; // chance 34
    int dodged = 0;
    for (unsigned long seed = 1; seed <= 200; ++seed) {
        set_random_seed(seed);
        const int d = number(1, 100);
        set_random_seed(seed);
        const int got = dodge(ch, victim, 0);
        EXPECT_EQ(got, 34 < d ? 0 : 1) << seed;
        dodged += got;
    }
    EXPECT_GT(dodged, 0);
    victim->skills.clear(); // without a table: minus 20
    // Puts the chance at 12 - 10 + 17 + 102 - 20 = 101, above the highest draw, so the dodge
    // succeeds with whatever seed.
    victim->tmpabilities.dex = 100 - 19 + 20 + 1;
    set_random_seed(3);
    EXPECT_EQ(dodge(ch, victim, 0), 1);
}

// A seed whose first number(1, 100) falls in [lo, hi].
unsigned long seed_for(int lo, int hi) {
    // There is no upper limit, so lo to hi must overlap 1-100 or the loop never ends. A match
    // seeds again before returning, so the caller's next number(1, 100) falls in the range;
    // callers here rely on that state and ignore the returned seed.
    for (unsigned long seed = 1;; ++seed) {
        set_random_seed(seed);
        const int r = number(1, 100);
        if (r >= lo && r <= hi) {
            set_random_seed(seed);
            return seed;
        }
    }
}

TEST_F(Combat, EquipmentWearOnCriticalRolls) {
    char_data *god = fighter("Zeus", 31);
    char_data *ann = fighter("Ann", 10);
    obj_data *vest = new_object("vest", ITEM_ARMOR);
    vest->obj_flags.wear_flags = ITEM_WEAR_TAKE | ITEM_WEAR_BODY;
    vest->damage = 50;
    equip_char(ann, vest, WEAR_BODY);
    out(ann);
    // DamageEQ draws the slot first, so it must follow directly; another draw in between could
    // send the wear to a different slot.
    seed_for(3, 45); // the body slot
    DamageEQ(god, ann, 1);
    EXPECT_EQ(ann->equipment[WEAR_BODY], vest);
    EXPECT_EQ(vest->damage, 49);
    EXPECT_EQ(out(ann), "Zeus dents your vest!\n\r");

    seed_for(46, 70); // about the body: empty, nothing happens
    DamageEQ(god, ann, 1);
    EXPECT_EQ(out(ann), "");

    // With one point left, this dent brings the vest to 0 and destroys it. It can still be read
    // afterwards because freeing is deferred.
    vest->damage = 1;
    seed_for(3, 45);
    DamageEQ(god, ann, 1);
    EXPECT_EQ(ann->equipment[WEAR_BODY], nullptr);
    EXPECT_TRUE(vest->extracted);
    EXPECT_EQ(out(ann), "Zeus DESTROYS a vest!\n\r");

    // The attacker's own weapon, dented by a fumble.
    obj_data *w = wield(ann, 3, 1, 4, 120);
    out(ann);
    DamageEQ(god, ann, 4);
    EXPECT_EQ(w->damage, 119);
    EXPECT_EQ(out(ann), "You miss so badly you dent your blade!\n\r");
}

TEST_F(Combat, FightListAndPositions) {
    char_data *a = mob("a", 5), *b = mob("b", 5), *c = mob("c", 5);
    set_fighting(a, b);
    set_fighting(b, a);
    set_fighting(c, a);
    EXPECT_EQ(combat_list, c);
    EXPECT_EQ(a->specials.position, POS_FIGHTING);
    // The round's cursor moves on when its character leaves the list.
    combat_next_dude = b;
    // New fighters go to the head, so the list runs c, b, a and the saved pointer must become a.
    // Left on b, the round would go on from a character no longer listed.
    stop_fighting(b);
    EXPECT_EQ(combat_next_dude, a);
    EXPECT_EQ(b->specials.position, POS_STANDING);
    stop_fighting(b); // not fighting: nothing
    combat_next_dude = nullptr;

    struct row {
        int hp, pos, expected;
    };
    // Above 0 a stunned character gets up, while a sleeper stays asleep. Then 0 to -2 is stunned,
    // -3 to -5 incapacitated, -6 to -10 mortally wounded and -11 dead; the three middle bands are
    // tried at both ends.
    const row rows[] = {{5, POS_SLEEPING, POS_SLEEPING},   {5, POS_STUNNED, POS_STANDING},
                        {0, POS_STANDING, POS_STUNNED},    {-2, POS_STANDING, POS_STUNNED},
                        {-3, POS_STANDING, POS_INCAP},     {-5, POS_STANDING, POS_INCAP},
                        {-6, POS_STANDING, POS_MORTALLYW}, {-10, POS_STANDING, POS_MORTALLYW},
                        {-11, POS_STANDING, POS_DEAD}};
    for (const row &r : rows) {
        b->points.hit = sh_int(r.hp);
        b->specials.position = sbyte(r.pos);
        update_pos(b);
        EXPECT_EQ(b->specials.position, r.expected) << r.hp;
    }
}

TEST_F(Combat, GroupAssistQueuesTheAssistLine) {
    char_data *leader = fighter("Lea", 10);
    char_data *f1 = fighter("Fay", 10);
    char_data *f2 = fighter("Gus", 10);
    char_data *f3 = fighter("Hal", 10);
    char_data *busy = fighter("Ivo", 10);
    for (char_data *f : {f1, f2, f3, busy})
        add_follower(f, leader);
    for (char_data *k : {leader, f2, f3, busy})
        SET_AFFECT(k, AFF_ASSIST);
    // A wait still running keeps busy from being given the line, although it follows the leader
    // and has AFF_ASSIST. f1 starts the fight and has no AFF_ASSIST, so its queue stays empty too.
    busy->desc->wait = 2;
    char_data *orc = mob("orc", 5);
    set_fighting(f1, orc);
    for (char_data *k : {leader, f2, f3}) {
        ASSERT_EQ(k->desc->input.size(), 1u) << GET_NAME(k);
        EXPECT_EQ(k->desc->input.front(), "assist Fay");
        EXPECT_EQ(k->desc->wait, 24);
    }
    EXPECT_TRUE(busy->desc->input.empty());
    EXPECT_TRUE(f1->desc->input.empty());
}

TEST_F(Combat, FindVictimAndAppear) {
    char_data *wimp = mob("wimp", 5);
    char_data *asleep = fighter("Bob", 5);
    char_data *awake = fighter("Ann", 5);
    char_data *god = fighter("Zed", 35);
    SET_BIT(god->specials2.pref, PRF_NOHASSLE);
    asleep->specials.position = POS_SLEEPING;
    // Ann comes before Bob in the room, so a plain mobile takes her. MOB_WIMPY then makes it pass
    // over the waking Ann for the sleeping Bob.
    EXPECT_EQ(FindVictim(wimp), awake); // room order: Zed (no hassle), Ann, Bob
    wimp->specials2.act |= MOB_WIMPY;
    EXPECT_EQ(FindVictim(wimp), asleep);

    add_affect(awake, SPELL_INVISIBILITY, 0, AFF_INVISIBLE);
    SET_AFFECT(god, AFF_DETECT_INVISIBLE); // the line comes while Ann is still unseen
    out(god);
    appear(awake);
    EXPECT_FALSE(IS_AFFECTED(awake, AFF_INVISIBLE));
    EXPECT_FALSE(affected_by_spell(awake, SPELL_INVISIBILITY));
    EXPECT_EQ(out(god), "Ann slowly fades into existence.\n\r");
}

} // namespace
