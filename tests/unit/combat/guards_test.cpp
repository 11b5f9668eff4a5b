// A fighter that dies or leaves in the middle of a blow or a round: nothing of
// that blow lands afterwards, nobody is paid for it and no one hears of it.
// Freeing is deferred, so only these checks can tell.
#include "combat_fixture.h"

#include "combat/skills.h"
#include "core/interpreter.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {

// A blow thrown back by a fire shield, or reflected by a ritual shield, kills the
// attacker; the blow that called it up never reaches the bearer.
TEST_F(Combat, AnAttackerKilledByWhatItsBlowCalledUpLandsNothing) {
    struct row {
        int32_t shield;
        int hp; // the throw-back takes a tenth, the reflection a fifth, both six times over
    };
    const row rows[] = {{AFF_FIRESHIELD, 20}, {AFF_RITUALSHIELD, 30}};
    for (const row &r : rows) {
        char_data *guard = mob("guard", 20);
        SET_AFFECT(guard, r.shield);
        wield(guard, 3, 1, 1); // slashing, through the attacker's weak slashing immunity
        char_data *ann = fighter("Ann", 10);
        ann->points.hit = sh_int(r.hp);
        ann->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_SLASHING)] = -5;
        char_data *eve = fighter("Eve", 10);
        const uint32_t life = ann->life;
        const int32_t exp = ann->points.exp;
        damage(ann, guard, 100, TYPE_HIT, 1);
        ASSERT_EQ(ann->life, life + 1) << r.shield; // died, and came back
        EXPECT_EQ(guard->points.hit, 1000) << r.shield;
        EXPECT_EQ(ann->points.exp, exp - titles[10].exp / 8) << r.shield; // the death's loss alone
        const std::string told = out(ann);
        EXPECT_FALSE(has(told, "You hit")) << told;
        EXPECT_FALSE(has(told, "reflect")) << told;
        EXPECT_FALSE(has(out(eve), "hits guard")) << r.shield;
        end_fights();
        extract_char(guard);
    }
}

// The twenty of an immortal mobile's killing blow does not dent the dead player's
// armour where the player wakes again.
TEST_F(Combat, AKillingTwentyDentsNothingOnTheDead) {
    char_data *brute = mob("brute", 35);
    brute->points.hitroll = 100;
    brute->points.damroll = 100;
    char_data *ann = fighter("Ann", 10);
    for (int slot = 0; slot < MAX_WEAR; ++slot) {
        if (slot == WIELD) continue;
        obj_data *o = new_object("plate", ITEM_ARMOR);
        o->damage = 100;
        equip_char(ann, o, slot);
    }
    int deaths = 0;
    for (unsigned long seed = 1; seed <= 300; ++seed) {
        set_random_seed(seed);
        ann->points.hit = 1;
        const uint32_t life = ann->life;
        hit(brute, ann, -1);
        deaths += ann->life != life;
        end_fights();
    }
    ASSERT_GT(deaths, 200);
    for (int slot = 0; slot < MAX_WEAR; ++slot)
        if (ann->equipment[slot]) {
            EXPECT_EQ(ann->equipment[slot]->damage, 100) << slot;
        }
    EXPECT_FALSE(has(out(ann), "dents your"));
}

// A fumble (a natural one) against an immortal mobile dents the attacker's
// weapon, but not when the miss sent the mobile running.
TEST_F(Combat, AFumbleOnAFoeThatFledDentsNothing) {
    char_data *ann = fighter("Ann", 10);
    obj_data *blade = wield(ann, 3, 1, 1);
    char_data *coward = mob("coward", 35);
    coward->specials2.act |= MOB_WIMPY;
    coward->points.move = coward->points.max_move = 1000;
    int fled = 0, dented = 0, dented_after_flight = 0;
    for (unsigned long seed = 1; seed <= 1500; ++seed) {
        set_random_seed(seed);
        coward->points.hit = 10; // below a fifth: every blow, a miss too, sends it running
        blade->damage = 100;
        hit(ann, coward, -1);
        const std::string said = out(ann);
        const bool dent = blade->damage != 100 || has(said, "dent your");
        dented += dent;
        if (coward->in_room != ann->in_room) {
            ++fled;
            dented_after_flight += dent;
            char_from_room(coward);
            char_to_room(coward, ann->in_room);
        }
        end_fights();
        ann->specials.position = coward->specials.position = POS_STANDING;
    }
    ASSERT_GT(fled, 100);
    ASSERT_GT(dented, 0); // fumbles do dent where the foe stood its ground
    EXPECT_EQ(dented_after_flight, 0);
}

// A blow that knocks its victim down does not reach one that fled from it, by its
// own fear, by its wimpy setting, or carried off without a connection.
TEST_F(Combat, AKnockDownMissesAVictimThatFled) {
    enum kind { WIMPY_MOB, WIMPY_PLAYER, LINKLESS };
    struct row {
        kind who;
        int type, down;
    };
    const row rows[] = {
        {WIMPY_MOB, SKILL_POUND, POS_RESTING},
        {WIMPY_PLAYER, SKILL_HURL, POS_STUNNED},
        {LINKLESS, SKILL_PUMMEL, POS_RESTING},
    };
    for (const row &r : rows) {
        char_data *ann = mob("brute", 20, 2); // a player's blow on a player would do nothing here
        char_data *v = r.who == WIMPY_MOB ? mob("coward", 10, 2) : fighter("Bob", 10, 2);
        v->points.move = v->points.max_move = 1000;
        if (r.who == WIMPY_MOB) v->specials2.act |= MOB_WIMPY;
        if (r.who == WIMPY_PLAYER) v->specials2.wimp_level = 900;
        if (r.who == LINKLESS) v->desc = nullptr;
        int fled = 0, stayed_down = 0;
        for (unsigned long seed = 1; seed <= 60; ++seed) {
            set_random_seed(seed);
            v->points.hit = 100; // below a fifth, and below the wimp level
            if (v->desc) v->desc->wait = 0;
            damage(ann, v, 5, r.type, 1);
            if (v->in_room != ann->in_room) {
                ++fled;
                stayed_down += GET_POS(v) == r.down;
                char_from_room(v);
                char_to_room(v, ann->in_room);
            }
            end_fights();
            ann->specials.position = v->specials.position = POS_STANDING;
        }
        ASSERT_GT(fled, 10) << r.who;
        EXPECT_EQ(stayed_down, 0) << r.who;
    }
}

} // namespace

namespace {

// A fighter who never fails a skill, with two hit points and a weakness to slashing
// that a fire shield's throw-back over a slashing weapon turns into a death.
char_data *doomed(char_data *ch) {
    ch->skills.assign(MAX_SKILLS, 0);
    for (int n = SKILL_CIRCLE; n <= SKILL_PROTECT; ++n)
        ch->skills[size_t(n)] = 102;
    ch->points.move = 100;
    ch->points.hit = 2;
    ch->points.hitroll = 100;
    ch->points.damroll = 10;
    ch->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_SLASHING)] = -20;
    return ch;
}

// Killed by the guard's throw-back in the middle of the walk, or at its end.
TEST_F(Combat, ABerserkerKilledOnTheWayStrikesNoOneMore) {
    for (const bool guard_last : {false, true}) {
        char_data *guard = nullptr;
        auto make_guard = [&] {
            guard = mob("guard", 20);
            SET_AFFECT(guard, AFF_FIRESHIELD);
            wield(guard, 3, 1, 1);
        };
        if (guard_last) make_guard();
        char_data *rat = mob("rat", 5);
        if (!guard_last) make_guard();
        char_data *orc = mob("orc", 5); // the walk: orc, then rat and guard in either order
        char_data *ber = doomed(fighter("Ber", 20)); // wakes where it fell: the start room
        set_fighting(ber, orc);
        set_fighting(orc, ber);
        const uint32_t life = ber->life;
        do_berserk(ber, "", 0, 0);
        ASSERT_EQ(ber->life, life + 1) << guard_last;
        if (!guard_last) {
            EXPECT_EQ(rat->specials.fighting, nullptr);
            EXPECT_EQ(rat->points.hit, 1000);
        }
        EXPECT_FALSE(IS_AFFECTED(ber, AFF_BERSERK)) << guard_last;
        EXPECT_EQ(ber->desc->wait, 24) << guard_last; // the death's wait, not the skill's
        end_fights();
        for (char_data *m : {guard, rat, orc})
            extract_char(m);
        char_from_room(ber); // out of the next walk
        char_to_room(ber, 4);
    }
}

TEST_F(Combat, AFighterKilledByItsOwnMoveIsNotHeldOrSetFightingAgain) {
    char_data *guard = mob("guard", 20);
    SET_AFFECT(guard, AFF_FIRESHIELD);
    wield(guard, 3, 1, 1);
    char_data *ann = doomed(fighter("Ann", 20));
    const uint32_t life = ann->life;
    do_gen_off(ann, "guard", 0, SCMD_HURL); // ten points, one thrown back
    ASSERT_EQ(ann->life, life + 1);
    EXPECT_EQ(ann->desc->wait, 24);
    EXPECT_EQ(ann->specials.fighting, nullptr);
}

} // namespace
