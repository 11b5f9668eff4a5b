// The statues: Kessaly's followers and what their mana buys, the allies called from
// elsewhere, Tolvek's time distortion and his drain, the safe rooms of the teleport,
// and the taunt over a dead player.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "build_scope.h"
#include "core/interpreter.h"
#include "magic/spells.h"
#include "mobiles/statues.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

struct cast_record {
    int spell, level;
    char_data *caster, *victim;
};
std::vector<cast_record> casts;

// Records the spell of the row it was installed in (see Statues::fake_spell).
template <int N> void recording(sbyte level, char_data *ch, const char *, int kind, char_data *v,
                                obj_data *) {
    // The arguments do not say which spell was cast; the template parameter N does, so each spell
    // gets its own function.
    EXPECT_EQ(kind, SPELL_TYPE_SPELL);
    casts.push_back({N, level, ch, v});
}

// The first seed from which the draws made by `draws` come out true.
unsigned long seed_where(const std::function<bool()> &draws) {
    for (unsigned long s = 1; s < 100000; ++s) {
        set_random_seed(s);
        // The generator has moved on by the time a seed is returned, so the caller has to set that
        // seed again before running the procedure.
        if (draws()) return s;
    }
    // The test is marked as failed, but a usable seed is still returned so that the caller can go
    // on.
    ADD_FAILURE() << "no seed found";
    return 1;
}

class Statues : public WorldTest {
  protected:
    // The rows live in the fixture while spell_info points at them, so TearDown must put the old
    // pointers back before the fixture goes away.
    spell_info_type rows[4];
    spell_info_type *saved[MAX_SKILLS] = {};
    char_data *statue = nullptr, *attacker = nullptr;

    void SetUp() override {
        make_rooms(3, 1400);
        casts.clear();
        for (int i = 0; i < MAX_SKILLS; ++i) {
            saved[i] = spell_info[i];
            // All entries are cleared first, so just the four spells installed below can be found
            // during a test.
            spell_info[i] = nullptr;
        }
        fake_spell(0, SPELL_SANCTUARY, recording<SPELL_SANCTUARY>);
        fake_spell(1, SPELL_HEAL, recording<SPELL_HEAL>);
        fake_spell(2, SPELL_HASTE, recording<SPELL_HASTE>);
        fake_spell(3, SPELL_INSPIRE, recording<SPELL_INSPIRE>);
        // Prototypes: 0 the statue, 1 the guard, 2 the dragon.
        const int vnums[] = {KESSALY_VNUM, STATUE_GUARD_VNUM, STATUE_DRAGON_VNUM};
        mob_index.assign(3, {});
        mob_proto.assign(3, {});
        for (int i = 0; i < 3; ++i)
            mob_index[i].virtual_nr = vnums[i];
        top_of_mobt = 2;
        // The numbers asserted later rest on these: level 40 is the mana regained in a turn, and
        // 1000 and 500 are the ceilings for healing and mana.
        statue = mobile("statue kessaly", "the statue of Kessaly", 0, 0);
        statue->player.level = 40;
        statue->points.max_hit = 1000;
        statue->points.hit = 1000;
        statue->points.max_mana = 500;
        attacker = player("Attacker", 20, 0);
        // Both sides are set, as each character keeps its own opponent.
        set_fighting(attacker, statue);
        set_fighting(statue, attacker);
    }
    void TearDown() override {
        for (int i = 0; i < MAX_SKILLS; ++i)
            spell_info[i] = saved[i];
        WorldTest::TearDown();
    }
    void fake_spell(int row, int spell, cast_proc proc) {
        rows[row].spell_pointer = proc;
        rows[row].number = spell;
        spell_info[spell] = &rows[row];
    }
    // The proto is an index into the three prototypes above, and -1 makes a mobile that belongs to
    // none of them.
    char_data *mobile(const char *keys, const char *shrt, int proto, int room) {
        char_data *m = place(new_mobile(keys, shrt), room);
        m->nr = sh_int(proto);
        return m;
    }
    char_data *follower(int mana) {
        char_data *f = mobile("acolyte", "an acolyte", -1, 0);
        connect(f);
        // The maximum is set along with the current mana, so the follower starts full.
        f->points.mana = sh_int(f->points.max_mana = sh_int(mana));
        add_follower(f, statue);
        // Connected before it follows, so the text that following produces is caught and thrown
        // away here.
        out(f);
        return f;
    }
};

// The rows show that a follower needs more mana than the spell costs. With 76 the sanctuary takes
// 75 and leaves 1; with exactly 75 the follower heals for 50 and keeps 25. Likewise 50 is too
// little for haste or healing, so inspiring takes 20 and leaves 30, while 20 buys nothing.
TEST_F(Statues, KessalysFollowersPayForTheFirstHelpThatApplies) {
    struct row {
        int mana;
        bool sanctuary, hurt, hasted, inspired;
        int spell, level, mana_left;
        const char *says;
    } cases[] = {
        {76, false, true, false, false, SPELL_SANCTUARY, 36, 1, "sanc'd, Kess"},
        {75, false, true, false, false, SPELL_HEAL, 36, 25, "let me heal you."},
        {51, true, false, false, false, SPELL_HASTE, 36, 1, "let me speed you up."},
        {50, true, true, false, false, SPELL_INSPIRE, 30, 30, "Let me inspire you"},
        {51, true, false, true, false, SPELL_INSPIRE, 30, 31, "Let me inspire you"},
        {20, false, true, false, false, 0, 0, 20, nullptr},
        {200, true, false, true, true, 0, 0, 200, nullptr},
    };
    const unsigned long seed = seed_where([] { return number(1, 2) == 2; });
    for (const row &c : cases) {
        SCOPED_TRACE(c.mana);
        casts.clear();
        // Exactly 100 below the maximum is not yet hurt.
        statue->points.hit = sh_int(c.hurt ? 899 : 900);
        // Haste or inspiration from an earlier row would otherwise make the follower skip that
        // spell.
        affect_remove_all(statue);
        if (c.sanctuary) SET_AFFECT(statue, AFF_SANCTUARY);
        affected_type af;
        af.duration = 5;
        if (c.hasted) af.type = SPELL_HASTE, affect_to_char(statue, &af);
        if (c.inspired) af.type = SPELL_INSPIRE, affect_to_char(statue, &af);
        char_data *f = follower(c.mana);
        // Starting from zero makes the 40 checked at the end exactly what this turn gave back.
        statue->points.mana = 0;
        // Set again for each row, because the turn before used up draws.
        set_random_seed(seed);
        EXPECT_EQ(kessaly_statue(statue, 0, ""), 1);
        EXPECT_EQ(f->points.mana, c.mana_left);
        if (c.spell) {
            ASSERT_EQ(casts.size(), 1u);
            EXPECT_EQ(casts[0].spell, c.spell);
            EXPECT_EQ(casts[0].level, c.level);
            EXPECT_EQ(casts[0].caster, f);
            EXPECT_EQ(casts[0].victim, statue);
            EXPECT_NE(out(attacker).find(c.says), std::string::npos);
        } else {
            EXPECT_TRUE(casts.empty());
        }
        EXPECT_EQ(statue->points.mana, 40); // one level's worth at the end of the turn
        // The follower must be gone before the next row, or two of them would cast and the count
        // of one would fail.
        stop_follower(f);
        extract_char(f);
    }
}

TEST_F(Statues, EachFollowerInTheRoomHelpsOnceAndOthersStayOut) {
    char_data *a = follower(200), *b = follower(200);
    char_data *away = follower(200);
    // It is moved after joining, so it is still among the statue's followers and is left out just
    // for standing in another room.
    char_from_room(away);
    char_to_room(away, 1);
    set_random_seed(seed_where([] { return number(1, 2) == 2; }));
    kessaly_statue(statue, 0, "");
    // b is the newer follower, first in the list: it sanctifies; a then sees the
    // sanctuary missing still (the fake spell sets nothing) and does the same.
    ASSERT_EQ(casts.size(), 2u);
    EXPECT_EQ(casts[0].caster, b);
    EXPECT_EQ(casts[1].caster, a);
    // Untouched mana shows that it did not pay for a spell either.
    EXPECT_EQ(away->points.mana, 200);
}

TEST_F(Statues, CallsForAidSendOneIdleAllyAndTheNamedStatuesLookElsewhere) {
    char_data *near_guard = mobile("guard", "a guard", 1, 0);
    char_data *far_guard = mobile("guard", "a guard", 1, 2);
    char_data *busy = mobile("guard", "a busy guard", 1, 1);
    // Any target at all makes a mobile busy, so hunting itself is enough.
    busy->specials.hunting = busy;
    out(attacker);
    // Kessaly passes over her own room.
    set_random_seed(seed_where([] { return number(1, 2) == 2; }));
    kessaly_statue(statue, 0, "");
    // Room 0 holds the near guard and room 1 the busy one, which leaves the guard in room 2.
    EXPECT_EQ(far_guard->specials.hunting, attacker);
    EXPECT_EQ(near_guard->specials.hunting, nullptr);
    EXPECT_NE(out(attacker).find("Help!  Guards!  Kill these troublemakers!"), std::string::npos);
    // A god statue takes the first idle one wherever it stands; the dragon is asked
    // first of each mobile.
    far_guard->specials.hunting = nullptr;
    char_data *dragon = mobile("dragon", "a dragon", 2, 0);
    gen_god_statue(statue, 0, "");
    EXPECT_EQ(dragon->specials.hunting, attacker);
    EXPECT_EQ(near_guard->specials.hunting, nullptr);
    EXPECT_EQ(far_guard->specials.hunting, nullptr);
    EXPECT_NE(out(attacker).find("eat these eeeeediots!!"), std::string::npos);
    // Commands pass straight by.
    EXPECT_EQ(gen_god_statue(attacker, CMD_LOOK, ""), 0);
}

// Repeats the first two draws of Tolvek's turn, and the range selects the branch. When the first
// draw is not 2 the second is not made. The drain test also calls it just to move the generator
// forward.
bool tolvek_pick(int low, int high) {
    if (number(1, 2) != 2) return false;
    const int pick = number(1, 15);
    return pick >= low && pick <= high;
}

TEST_F(Statues, TolvekDistortsTimeOnlyOnce) {
    for (int turn = 0; turn < 2; ++turn) {
        // The search begins at 1 both times and finds the same seed, so the second turn takes the
        // same branch and stays silent because of the effect already present.
        set_random_seed(seed_where([] { return tolvek_pick(9, 12); }));
        tolvek_statue(statue, 0, "");
        if (turn == 0) {
            EXPECT_NE(out(attacker).find("begins to waver in and out of the timestream!"),
                      std::string::npos);
        } else {
            EXPECT_EQ(out(attacker), "");
        }
    }
    int records = 0;
    for (affected_type *af = statue->affected; af; af = af->next)
        if (af->type == SPELL_RITUAL_OF_TIME_DISTORTION) {
            ++records;
            EXPECT_EQ(af->duration, 5);
        }
    // A second record would mean that the effect had been stacked.
    EXPECT_EQ(records, 1);
    EXPECT_TRUE(IS_AFFECTED(statue, AFF_METAHIT));
}

TEST_F(Statues, TolveksDrainHealsHimNoFurtherThanHisMaximum) {
    // Five points below the maximum, so nearly any healing would overshoot and the ceiling of 1000
    // is really tested.
    statue->points.hit = 995;
    statue->points.max_move = 100;
    statue->points.move = 150; // already past the maximum: left alone
    statue->points.mana = 0;
    // The attacker's hit and move points are low enough that the drain would take them below 1,
    // where it has to stop.
    attacker->points.hit = 10;
    attacker->points.mana = 500;
    attacker->points.move = 5;
    attacker->points.exp = 7;
    unsigned long seed = seed_where([] {
        if (!tolvek_pick(13, 14)) return false;
        return number(1, 4) == 1;
    });
    set_random_seed(seed);
    tolvek_statue(statue, 0, "");
    // The same seed is played again by hand: after the three draws that choose the drain, the next
    // dice roll is the amount the procedure used.
    set_random_seed(seed);
    tolvek_pick(13, 14);
    number(1, 4);
    const int a = dice(20, 3);
    EXPECT_EQ(statue->points.hit, 1000);
    EXPECT_EQ(statue->points.move, 150);
    // The roll is at most 60, so the mana ends at 220 or less and the ceiling of 500 is not
    // reached.
    EXPECT_EQ(statue->points.mana, std::min(500, 160 + a));
    EXPECT_EQ(attacker->points.hit, 1);
    EXPECT_EQ(attacker->points.mana, 500 - a);
    EXPECT_EQ(attacker->points.move, 1);
    // The drained player gains 10000 experience on top of the 7 he had.
    EXPECT_EQ(attacker->points.exp, 10007);
    const std::string seen = out(attacker);
    EXPECT_NE(seen.find("The statue of Kessaly says, 'Thanks Attacker!  I was beginning to get "
                        "tired!'\n\r"),
              std::string::npos);
    EXPECT_NE(seen.find("looks invigorated!"), std::string::npos);
}

TEST_F(Statues, SafeTeleportLandsOnlyInASafeRoom) {
    clear_world();
    make_rooms(8, 1290);
    // The other seven rooms are each ruled out: 0 and 6 by their number, 1 to 4 by a flag, and 5
    // by its teleport time. That leaves index 7 as the single possible landing.
    const int good = 7;
    world[0].number = 1200;                            // too low
    SET_BIT(world[1].room_flags, ROOM_DEATH);          // 1291 is too low anyway:
    world[1].number = 1301;                            // give the flagged rooms high numbers
    world[2].number = 1302, SET_BIT(world[2].room_flags, ROOM_PRIVATE);
    world[3].number = 1303, SET_BIT(world[3].room_flags, ROOM_GODROOM);
    world[4].number = 1304, SET_BIT(world[4].room_flags, ROOM_CRIMEOK);
    world[5].number = 1305, world[5].tele_time = 30;
    world[6].number = 1298; // the last number refused
    world[7].number = 1310;
    char_data *v = player("Victim", 10, 0);
    char_data *foe = mobile("foe", "the foe", -1, 0);
    connect(foe);
    set_fighting(v, foe);
    set_fighting(foe, v);
    set_random_seed(3);
    safe_teleport(v);
    EXPECT_EQ(v->in_room, good);
    EXPECT_EQ(v->specials.fighting, nullptr);
    EXPECT_EQ(foe->specials.fighting, nullptr);
    EXPECT_EQ(out(foe), "Victim slowly fades out of view.\n\r");
    EXPECT_NE(out(v).find("Suddenly you find yourself elsewhere.  How confusing!\n\r"),
              std::string::npos);
    // The first landing could have been luck, so more seeds are tried. The victim already stands
    // in the good room, which may be chosen again.
    for (unsigned long s = 1; s < 40; ++s) {
        set_random_seed(s);
        safe_teleport(v);
        ASSERT_EQ(v->in_room, good) << "seed " << s;
    }
    // With no room to go to, nobody moves and the search ends.
    SET_BIT(world[good].room_flags, ROOM_DEATH);
    safe_teleport(v);
    EXPECT_EQ(v->in_room, good);
    // A null victim must be accepted and simply return.
    safe_teleport(nullptr);
}

TEST_F(Statues, TheTauntIsGossipedWithOrWithoutAnAnsweringStatue) {
    world[2].number = TAUNT_ROOM_VNUM;
    char_data *listener = player("Listener", 20, 1);
    log_in(listener);
    char_data *killer = mobile("statue morvane", "the statue of Morvane", -1, 1);
    killer->player.level = 40;
    char_data *dead = player("Corpse", 5, 1);
    // The draw from 0 to 6 picks the taunt, and 2 gives the line expected below.
    set_random_seed(seed_where([] { return number(0, 6) == 2; }));
    morvane_taunt_pc(killer, dead);
    // The statue is still in room 0, so nobody answers yet.
    EXPECT_EQ(out(listener), "The statue of Morvane gossips, 'Fear me Corpse, I rule this mud!'\n\r");

    // The answer needs a statue standing in the taunt room, and its prototype is given the
    // procedure here as well. The listener in room 1 hears both lines, since gossip is not bound
    // to a room.
    mob_index[0].func = kessaly_statue;
    char_from_room(statue);
    char_to_room(statue, 2);
    set_random_seed(seed_where([] { return number(0, 6) == 2; }));
    morvane_taunt_pc(killer, dead);
    EXPECT_EQ(out(listener), "The statue of Morvane gossips, 'Fear me Corpse, I rule this mud!'\n\r"
                             "The statue of Kessaly gossips, 'Who rules this mud?'\n\r");
    // A player killer gets no taunt.
    morvane_taunt_pc(attacker, dead);
    EXPECT_EQ(out(listener), "");
}

TEST_F(Statues, MorvaneOrdersAHelperHeCanReachOrSendsHisAttackerAway) {
    // The only way out of room 0 leads to room 1, so the helper can be reached and the hermit in
    // room 2 cannot.
    exit(0, EAST, 1);
    char_data *strong = mobile("giant", "a giant", -1, 1);
    strong->player.level = 50; // above the statue: not ordered
    char_data *unreached = mobile("hermit", "a hermit", -1, 2);
    char_data *helper = mobile("squire", "a squire", -1, 1);
    (void)unreached;
    // A 0 in the first draw sends the attacker away at once, so it has to be anything else before
    // the second draw can choose the helper.
    set_random_seed(seed_where([] { return number(0, 20) != 0 && number(0, 2) == 0; }));
    EXPECT_EQ(morvane_statue(statue, 0, ""), 1);
    EXPECT_EQ(helper->specials.hunting, attacker);
    EXPECT_EQ(strong->specials.hunting, nullptr);
    EXPECT_EQ(unreached->specials.hunting, nullptr);
    EXPECT_NE(out(attacker).find("It's so hard to find good help these days."), std::string::npos);

    set_random_seed(seed_where([] { return number(0, 20) == 0; }));
    morvane_statue(statue, 0, "");
    // Which room he lands in is left open; what counts is that he has gone and both sides have
    // stopped fighting.
    EXPECT_NE(attacker->in_room, 0);
    EXPECT_EQ(attacker->specials.fighting, nullptr);
    EXPECT_EQ(statue->specials.fighting, nullptr);
}

TEST_F(Statues, QuillonsVolleyEndsWhenNobodyFightsHimAndHisCookiesNeedTheirObject) {
    // He fights a target that fights somebody else: the volley finds nobody to hit.
    char_data *other = mobile("other", "another", -1, 0);
    // The pair made in SetUp is parted first, so that both can be turned on the other mobile.
    stop_fighting(attacker);
    stop_fighting(statue);
    set_fighting(statue, other);
    set_fighting(attacker, other);
    // The first draw must not be 1, 4 to 6 of 20 picks the volley, and the last draw is a 10.
    set_random_seed(seed_where([] {
        if (number(1, 3) == 1) return false;
        const int pick = number(1, 20);
        return pick >= 4 && pick <= 6 && number(1, 10) == 10;
    }));
    EXPECT_EQ(quillon_statue(statue, 0, ""), 1);
    EXPECT_EQ(attacker->points.hit, 0);
    // Out of the fight he hands out cookies; without the object each gift is logged.
    stop_fighting(statue);
    stop_fighting(attacker);
    // The log goes to the error stream, so the capture has to begin before the turn that writes to
    // it.
    testing::internal::CaptureStderr();
    set_random_seed(seed_where([] { return number(1, 5) >= 4 && number(1, 3) == 1; }));
    quillon_statue(statue, 0, "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "[STATUE ERROR] Required objfile not installed!"),
              std::string::npos);
    EXPECT_EQ(attacker->carrying, nullptr);
}

// The closet trick sends the opponent to the build's room, and nowhere when it is missing.
TEST_F(Statues, QuillonsClosetByBuild) {
    struct row {
        int build, second_vnum, lands;
    } cases[] = {{1, 26100, 1}, {2, 26100, 2}, {2, 26200, 0}, {3, 26100, 2}, {3, 26200, 0}};
    for (const row &c : cases) {
        BuildScope scope(c.build);
        // Room 1000 exists in every row, so a later build that fell back to it when 26100 is
        // missing would land in room 1 and fail.
        world[1].number = 1000;
        world[2].number = sh_int(c.second_vnum);
        // An earlier row may have moved the attacker away, and the trick needs him in the statue's
        // room.
        char_from_room(attacker);
        char_to_room(attacker, 0);
        set_random_seed(seed_where([] {
            return number(1, 3) != 1 && number(1, 20) == 3 && number(1, 20) == 1;
        }));
        EXPECT_EQ(quillon_statue(statue, 0, ""), 1);
        EXPECT_EQ(attacker->in_room, c.lands) << c.build << " " << c.second_vnum;
        const bool moved = out(attacker).find("has teleported you!") != std::string::npos;
        EXPECT_EQ(moved, c.lands != 0) << c.build;
        // Being moved can end the fight, and without an opponent the next row would not reach this
        // branch.
        if (!attacker->specials.fighting) set_fighting(attacker, statue);
        if (!statue->specials.fighting) set_fighting(statue, attacker);
    }
}

// The words of Kessaly's sanctifying follower and of Quillon's call to her differ by build.
TEST_F(Statues, KessalysGlowAndQuillonsCryByBuild) {
    struct row {
        int build;
        const char *glow, *cry;
    } cases[] = {
        {1, "utters the words, 'Glow Kess!'", "HELP! Kessaly, they're after my oreos!"},
        {2, "utters the words, 'Glow Kess!'", "HELP! Kessaly, they're after my oreos!"},
        {3, "utters the words, 'Glow Dalvi!'", "HELP! Quenna, they're after my oreos!"},
    };
    // It shares prototype 0 with the statue, so it counts as Kessaly, and room 2 puts it far
    // enough away to be called.
    char_data *kessaly_afar = mobile("statue kessaly", "another Kessaly", 0, 2);
    for (const row &c : cases) {
        BuildScope scope(c.build);
        // One more than the 75 that sanctuary costs, so the follower's first choice applies.
        char_data *f = follower(76);
        out(attacker);
        set_random_seed(seed_where([] { return number(1, 2) == 2; }));
        kessaly_statue(statue, 0, "");
        const std::string seen = out(attacker);
        EXPECT_NE(seen.find(c.glow), std::string::npos) << c.build << seen;
        EXPECT_NE(seen.find("I do think you really need to be sanc'd, Kess"), std::string::npos);
        stop_follower(f);
        extract_char(f);
        // The same statue, as Quillon, calls the idle Kessaly of another room.
        kessaly_afar->specials.hunting = nullptr;
        // Both draws must be 1, a chance of 1 in 300, which the search through nearly 100000 seeds
        // covers easily.
        set_random_seed(seed_where([] { return number(1, 3) == 1 && number(1, 100) == 1; }));
        EXPECT_EQ(quillon_statue(statue, 0, ""), 1);
        EXPECT_EQ(kessaly_afar->specials.hunting, attacker) << c.build;
        EXPECT_NE(out(attacker).find(c.cry), std::string::npos) << c.build;
    }
}

} // namespace
