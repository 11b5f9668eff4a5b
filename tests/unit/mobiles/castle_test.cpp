// King Welmar's castle: the binder, the barred east doors, the king's walks by the
// clock, the victim the household picks, and a king who dies on his way.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "magic/spells.h"

#include "core/interpreter.h"
#include "mobiles/castle.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

// The commands of the directions are their numbers plus one.
constexpr int CMD_EAST = EAST + 1, CMD_NORTH = NORTH + 1;

// The throne walk from the bedroom 15051: west, west, down, south, south, east, east.
// Room 15049 on the way is barred east by the bodyguards, but not for the king.
const int walk_rooms[] = {15051, 15052, 15053, 15054, 15055, 15049, 15056, 15057};
// These are indexes into world, not room numbers. The first eight run along walk_rooms, so GUARDED
// is walk_rooms[5], room 15049, and THRONE is walk_rooms[7], room 15057.
enum { BEDROOM = 0, GUARDED = 5, THRONE = 7, CASTLE_HALL = 8, OUTSIDE = 9 };

// Builds a ten-room castle with seven mobile prototypes and lets assign_kings_castle bind the
// specials. The walk state, the game hour and the random seed are globals that outlive one test,
// so the fixture sets or resets them around each one.
class Castle : public WorldTest {
  protected:
    void SetUp() override {
        make_rooms(10, 0);
        for (int i = 0; i < 8; ++i)
            world[i].number = sh_int(walk_rooms[i]);
        world[CASTLE_HALL].number = 15036;
        world[OUTSIDE].number = 15017;
        const int dirs[] = {WEST, WEST, DOWN, SOUTH, SOUTH, EAST, EAST};
        for (int i = 0; i < 7; ++i)
            exit(i, dirs[i], i + 1);
        // The position in this list is the proto number that castle_mob takes: 1 is 15003, 4 is
        // 15021 and 6 is 15030. The binder leaves the last one without a special, so the tests use
        // it as an outsider.
        const int mobs[] = {15001, 15003, 15017, 15020, 15021, 15024, 15030};
        mob_index.assign(7, {});
        mob_proto.assign(7, {});
        for (int i = 0; i < 7; ++i)
            mob_index[i].virtual_nr = mobs[i];
        // The index of the last row, not the number of rows: seven prototypes give 6.
        top_of_mobt = 6;
        assign_kings_castle();
        king_walk = king_walk_state{};
        set_random_seed(5);
    }
    // A walk still under way, or an hour left at 8 or 12, would make the king act in a later test.
    void TearDown() override {
        king_walk = king_walk_state{};
        time_info.hours = 0;
        WorldTest::TearDown();
    }
    // The nr set here ties the mobile to its row in mob_index. Connecting it lets a test read with
    // out() what the mobile itself was shown.
    char_data *castle_mob(int proto, const char *keys, const char *shrt, int room) {
        char_data *m = place(new_mobile(keys, shrt), room);
        m->nr = sh_int(proto);
        connect(m);
        return m;
    }
    char_data *king(int room) {
        char_data *k = castle_mob(0, "king welmar", "King Welmar", room);
        k->player.level = 30;
        k->points.hit = k->points.max_hit = 500;
        return k;
    }
};

TEST_F(Castle, TheBinderNamesEveryRowThatExistsAndSkipsTheRest) {
    EXPECT_EQ(mob_index[0].func, king_welmar);
    EXPECT_EQ(mob_index[1].func, CastleGuard);
    EXPECT_EQ(mob_index[2].func, cleaning);
    EXPECT_EQ(mob_index[3].func, tim);
    EXPECT_EQ(mob_index[4].func, tom);
    EXPECT_EQ(mob_index[5].func, DicknDavid);
    EXPECT_EQ(mob_index[6].func, nullptr);
    // The mobile activity gives them turns only when their own files ask for it.
    EXPECT_FALSE(IS_SET(mob_proto[0].specials2.act, MOB_SPEC));
}

// A door special returns 1 when it has stopped the command and 0 when the move may go on. Each
// round tries one special with a player, a staff mobile, a mobile with an empty short description
// and the king.
TEST_F(Castle, EastIsBarredAt15049And15036ForAllButTheKing) {
    char_data *watcher = player("Watcher", 10, GUARDED);
    char_data *watcher2 = player("Watcher", 10, CASTLE_HALL);
    struct row {
        special_proc proc;
        int room;
    } doors[] = {{tom, GUARDED}, {tim, GUARDED}, {DicknDavid, CASTLE_HALL}};
    for (const row &door : doors) {
        char_data *mortal = player("Mortal", 10, door.room);
        char_data *staff = castle_mob(1, "guard royal", "a royal guard", door.room);
        char_data *nameless = castle_mob(6, "thing", "", door.room);
        char_data *k = king(door.room);
        // Reading out() also empties it, so this drops whatever the watchers saw while the actors
        // were being placed.
        out(watcher), out(watcher2);
        char_data *eye = door.room == GUARDED ? watcher : watcher2;

        EXPECT_EQ(door.proc(mortal, CMD_EAST, ""), 1);
        EXPECT_EQ(out(mortal), "The guard roars: 'Entrance is Prohibited!', and pushes you back.\n\r");
        EXPECT_EQ(out(eye), "The guard roars at Mortal and pushes it back.\n\r");
        // Staff are pushed back without a scene.
        EXPECT_EQ(door.proc(staff, CMD_EAST, ""), 1);
        EXPECT_NE(out(staff).find("Entrance is Prohibited!"), std::string::npos);
        EXPECT_EQ(out(eye), "");
        EXPECT_EQ(door.proc(nameless, CMD_EAST, ""), 1);
        // The king stood in the room while the mortal was pushed back. His text is emptied so that
        // the next check covers his own step alone.
        out(k);
        EXPECT_EQ(door.proc(k, CMD_EAST, ""), 0);
        EXPECT_EQ(out(k), "");
        // Other ways, and other rooms, stay open.
        EXPECT_EQ(door.proc(mortal, CMD_NORTH, ""), 0);
        char_from_room(mortal);
        char_to_room(mortal, OUTSIDE);
        EXPECT_EQ(door.proc(mortal, CMD_EAST, ""), 0);
        // Clears the doorway for the next round. The first two rows share GUARDED, and leftovers
        // from the first would still be standing there in the second.
        for (char_data *c : {mortal, staff, nameless, k}) {
            char_from_room(c);
            char_to_room(c, 1);
        }
    }
    // A player named like the king is still a player.
    char_data *pretender = player("Welmar", 10, GUARDED);
    pretender->player.name = "king welmar";
    pretender->player.short_descr = "King Welmar";
    EXPECT_EQ(tom(pretender, CMD_EAST, ""), 1);
}

TEST_F(Castle, TheThroneWalkStartsAtEightAndEndsOnTheThrone) {
    char_data *k = king(BEDROOM);
    k->specials.position = POS_SLEEPING;
    char_data *guard = castle_mob(4, "tom", "Tom", GUARDED);
    char_data *court = player("Courtier", 10, THRONE);
    time_info.hours = 7;
    // At hour 7 the call must leave him alone. The same call at hour 8 both starts the walk and
    // takes its first step, which gets him to his feet.
    king_welmar(k, 0, "");
    EXPECT_FALSE(king_walk.move); // too early, and asleep
    time_info.hours = 8;
    king_welmar(k, 0, "");
    EXPECT_TRUE(king_walk.move);
    EXPECT_EQ(k->specials.position, POS_STANDING);
    // Twelve more steps bring him to the throne, through the guarded room.
    for (int step = 0; step < 12; ++step) {
        king_welmar(k, 0, "");
        if (k->in_room == GUARDED) {
            EXPECT_EQ(tom(k, CMD_EAST, ""), 0);
        }
    }
    EXPECT_EQ(k->in_room, THRONE);
    EXPECT_EQ(k->specials.position, POS_SITTING);
    EXPECT_EQ(out(court), "King Welmar has arrived.\n\r"
                          "King Welmar sits down on his great throne.\n\r"
                          "King Welmar says 'Good morning, dear subjects.'\n\r");
    // The greeting is not the end of the walk. One more turn is needed to clear move, so a caller
    // that stops here still finds him walking.
    EXPECT_TRUE(king_walk.move);
    king_welmar(k, 0, "");
    EXPECT_FALSE(king_walk.move);
    // Still hour 8, but not in the bedroom: no new walk.
    king_welmar(k, 0, "");
    EXPECT_FALSE(king_walk.move);
    (void)guard;
}

// The first call starts the monologue and speaks its first line, so four calls give four lines.
// Three silent turns follow with move still set, and the eighth call clears it.
TEST_F(Castle, TheMonologueSaysFourLinesAndEndsFourTurnsLater) {
    char_data *k = king(OUTSIDE);
    char_data *court = player("Courtier", 10, OUTSIDE);
    time_info.hours = 12;
    std::string said;
    for (int turn = 0; turn < 4; ++turn) {
        king_welmar(k, 0, "");
        said += out(court);
    }
    EXPECT_EQ(said, "King Welmar proclaims 'Primus in regnis Geticis coronam'.\n\r"
                    "King Welmar proclaims 'regiam gessi, subiique regis'.\n\r"
                    "King Welmar proclaims 'munus et mores colui sereno'.\n\r"
                    "King Welmar proclaims 'principe dignos'.\n\r");
    for (int turn = 0; turn < 3; ++turn)
        king_welmar(k, 0, "");
    EXPECT_TRUE(king_walk.move);
    king_welmar(k, 0, "");
    EXPECT_FALSE(king_walk.move);
    EXPECT_EQ(out(court), "");
}

TEST_F(Castle, GetVictimPicksAmongThoseFightingStaffOrNobodyOneTimeInFour) {
    char_data *guard = castle_mob(1, "guard royal", "a royal guard", CASTLE_HALL);
    char_data *stranger = castle_mob(6, "stranger", "a stranger", CASTLE_HALL);
    char_data *a = player("Ann", 10, CASTLE_HALL);
    char_data *b = player("Bob", 10, CASTLE_HALL);
    // If this player were counted, the draw would run over five outcomes instead of four and the
    // victims would no longer match the order below.
    char_data *other = player("Oth", 10, CASTLE_HALL); // fights a stranger: not counted
    char_data *c = player("Cid", 10, CASTLE_HALL);
    for (char_data *p : {a, b, c})
        set_fighting(p, guard);
    set_fighting(other, stranger);
    // Room order is newest first: Cid, Bob, Ann.
    char_data *const order[] = {nullptr, c, b, a};
    int seen[4] = {};
    for (unsigned long s = 1; s <= 60; ++s) {
        // The seed is set twice: once to learn what number(0, 3) will give, and again so that
        // get_victim makes the very same draw. This holds only while get_victim draws once, over
        // that range.
        set_random_seed(s);
        const int k = number(0, 3);
        set_random_seed(s);
        EXPECT_EQ(get_victim(guard), order[k]) << "seed " << s;
        ++seen[k];
    }
    // Shows that the sixty seeds really reached all four outcomes, so no entry of order went
    // untested.
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(seen[k], 0) << k;
    // Nobody fighting staff: nobody, and no draw.
    for (char_data *p : {a, b, c})
        stop_fighting(p);
    EXPECT_EQ(get_victim(guard), nullptr);
}

TEST_F(Castle, AKingKilledOnHisWalkTakesItWithHimAndHisHeirStartsAfresh) {
    char_data *k = king(BEDROOM);
    time_info.hours = 8;
    for (int step = 0; step < 3; ++step)
        king_welmar(k, 0, "");
    ASSERT_TRUE(king_walk.move);
    // Each call moves the index on by one, so three calls leave it at 3, in the middle of the
    // walk.
    ASSERT_EQ(king_walk.index, 3u);
    char_data *killer = castle_mob(6, "assassin", "an assassin", k->in_room);
    killer->player.level = 30;
    // 10000 points against his 500 are sure to kill him.
    damage(killer, k, 10000, -1, 1);
    // The dead king is marked as extracted but can still be read here. After release_extracted the
    // test does not touch k again.
    ASSERT_TRUE(k->extracted);
    EXPECT_FALSE(king_walk.move);
    release_extracted();

    // The heir wakes in the bedroom at eight and walks from the first step.
    char_data *heir = king(BEDROOM);
    char_data *maid = player("Maid", 10, BEDROOM);
    king_welmar(heir, 0, "");
    // Had the dead king's index of 3 been kept, this call would have left it at 4. An index of 1
    // and the waking line prove a fresh start.
    EXPECT_EQ(king_walk.index, 1u);
    EXPECT_EQ(out(maid), "King Welmar awakens and stands up.\n\r");
}

TEST_F(Castle, TheHouseholdFallsOnWhoeverFightsOneOfItsOwn) {
    char_data *guard = castle_mob(1, "guard royal", "a royal guard", CASTLE_HALL);
    char_data *second = castle_mob(1, "guard royal", "a royal guard", CASTLE_HALL);
    char_data *rogue = player("Rogue", 10, CASTLE_HALL);
    rogue->points.hit = rogue->points.max_hit = 2000;
    set_fighting(rogue, guard);
    set_fighting(guard, rogue);
    // A seed where get_victim names the rogue.
    unsigned long s = 1;
    // With a single candidate the draw is number(0, 1), where 0 is nobody and 1 is the rogue. The
    // loop looks for a seed whose first draw is 1, and the seed is then set again because the
    // trial used that draw up.
    for (; s < 1000; ++s) {
        set_random_seed(s);
        if (number(0, 1) == 1) break;
    }
    set_random_seed(s);
    EXPECT_EQ(CastleGuard(second, 0, ""), 1);
    EXPECT_EQ(second->specials.fighting, rogue);
    EXPECT_NE(out(rogue).find("A royal guard roars: 'Protect the Kingdom of Great King Welmar!  "
                              "BANZAIIII!!!'"),
              std::string::npos);
    // Asleep, or already fighting, it stays out.
    EXPECT_EQ(CastleGuard(guard, 0, ""), 0);
    EXPECT_FALSE(banzaii(guard));
}

TEST_F(Castle, TheBodyguardFollowsTheKingAndRescuesHim) {
    char_data *k = king(CASTLE_HALL);
    char_data *bodyguard = castle_mob(4, "tom", "Tom", CASTLE_HALL);
    char_data *rogue = player("Rogue", 10, CASTLE_HALL);
    set_fighting(rogue, k);
    set_fighting(k, rogue);
    // One call does both jobs, following and rescuing, yet it returns 0, unlike CastleGuard, which
    // returns 1 when it joins a fight. The rescue turns the rogue from the king to the bodyguard.
    EXPECT_EQ(tom(bodyguard, 0, ""), 0);
    EXPECT_EQ(bodyguard->master, k);
    EXPECT_EQ(rogue->specials.fighting, bodyguard);
    EXPECT_EQ(bodyguard->specials.fighting, rogue);
    EXPECT_NE(out(rogue).find("Tom heroically rescues King Welmar."), std::string::npos);
}

// The bodyguard follows as the follow command does: seen by the king and the room,
// and only a king it can see.
TEST_F(Castle, TheBodyguardFollowsByTheFollowCommand) {
    char_data *k = king(CASTLE_HALL);
    char_data *bodyguard = castle_mob(4, "tom", "Tom", CASTLE_HALL);
    char_data *court = player("Courtier", 10, CASTLE_HALL);
    SET_AFFECT(k, AFF_INVISIBLE);
    EXPECT_EQ(tom(bodyguard, 0, ""), 0);
    EXPECT_EQ(bodyguard->master, nullptr);
    EXPECT_EQ(out(bodyguard), "I see no person by that name here!\n\r");
    REMOVE_AFFECT(k, AFF_INVISIBLE);
    // Set beforehand to show that starting to follow clears it, which merely assigning master
    // would not do.
    SET_AFFECT(bodyguard, AFF_GROUP);
    out(k);
    EXPECT_EQ(tom(bodyguard, 0, ""), 0);
    EXPECT_EQ(bodyguard->master, k);
    EXPECT_FALSE(IS_AFFECTED(bodyguard, AFF_GROUP));
    EXPECT_EQ(out(k), "Tom starts following you.\n\r");
    // The courtier's text was not emptied after the first try, so this exact match also shows that
    // the failed attempt to follow put nothing before the room.
    EXPECT_EQ(out(court), "Tom now follows King Welmar.\n\r");
}

// What the stubbed wrappers were asked: spell and victim.
std::vector<std::pair<int, char_data *>> king_casts;
// A spell pointer is not told which spell it stands for, so the number is a template argument and
// each spell gets a function of its own.
template <int N> void king_cast(sbyte, char_data *, const char *, int, char_data *v, obj_data *) {
    king_casts.emplace_back(N, v);
}

// The king's roll picks his spell: colour spray, harm, fireball, or now and then a heal.
TEST_F(Castle, TheKingsRollPicksHisSpell) {
    assign_spell_pointers();
    // The stubs go in after assign_spell_pointers, so that they replace the real entries. They
    // only record the call, so neither the king nor the rogue is changed by a spell over the 200
    // rounds.
    spell_info[SPELL_COLOR_SPRAY]->spell_pointer = king_cast<SPELL_COLOR_SPRAY>;
    spell_info[SPELL_HARM]->spell_pointer = king_cast<SPELL_HARM>;
    spell_info[SPELL_FIREBALL]->spell_pointer = king_cast<SPELL_FIREBALL>;
    spell_info[SPELL_HEAL]->spell_pointer = king_cast<SPELL_HEAL>;
    char_data *k = king(CASTLE_HALL);
    char_data *rogue = player("Rogue", 10, CASTLE_HALL);
    set_fighting(rogue, k);
    struct branch {
        int spell;
        bool on_king;
        const char *king_sees;
    };
    const branch spray{SPELL_COLOR_SPRAY, false, "You raise your hand in a dramatical gesture."};
    const branch harm{SPELL_HARM, false, "You concentrate and mumble to yourself."};
    const branch fire{SPELL_FIREBALL, false, "You look deep into the eyes of Rogue."};
    const branch heal{SPELL_HEAL, true, "You utter the words, 'pzar', to heal yourself."};
    // Indexed by the pick from 0 to 8: 1 to 3 spray, 4 and 5 harm, 6 and 7 fireball, while both
    // ends, 0 and 8, mean a heal.
    const branch *by_pick[9] = {&heal, &spray, &spray, &spray, &harm, &harm, &fire, &fire, &heal};
    bool seen[9] = {};
    for (unsigned long seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        // The draws in their order: the victim (one of one, or nobody), the pick, and for
        // a heal one chance in two.
        set_random_seed(seed);
        // These three lines must draw exactly as fry_victim does. With no victim there is no pick,
        // and the last draw happens only for 0 or 8; an extra draw here would put the forecast out
        // of step.
        const bool victim = number(0, 1) == 1;
        const int pick = victim ? number(0, 8) : -1;
        const bool heals = (pick == 0 || pick == 8) && number(0, 1) == 0;
        king_casts.clear();
        out(k);
        k->points.mana = 100;
        set_random_seed(seed);
        fry_victim(k);
        const std::string said = out(k);
        if (!victim) {
            EXPECT_TRUE(king_casts.empty());
            EXPECT_EQ(k->points.mana, 100);
            continue;
        }
        seen[pick] = true;
        // The mana is paid on any pick, even when the heal then fails its one chance in two. Pick
        // 8 followed by a draw of 1 leaves 90 mana, no spell and no words.
        EXPECT_EQ(k->points.mana, 90);
        const branch &b = *by_pick[pick];
        if (b.spell == SPELL_HEAL && !heals) {
            EXPECT_TRUE(king_casts.empty());
            EXPECT_EQ(said, "");
            continue;
        }
        ASSERT_EQ(king_casts.size(), 1u) << pick;
        EXPECT_EQ(king_casts[0].first, b.spell) << pick;
        EXPECT_EQ(king_casts[0].second, b.on_king ? k : rogue) << pick;
        EXPECT_EQ(said, std::string(b.king_sees) + "\n\r") << pick;
    }
    for (int p = 0; p < 9; ++p)
        EXPECT_TRUE(seen[p]) << p;
}

TEST_F(Castle, TheCleaningWomanTakesOnlyTheFirstObjectWhenItIsTrash) {
    char_data *maid = castle_mob(2, "woman cleaning", "the cleaning woman", OUTSIDE);
    obj_data *gem = new_object("gem");
    // Both objects can be taken and both cost 500, so neither of these explains the different
    // outcome. What differs is that the bottle is a drink container.
    gem->obj_flags.wear_flags = ITEM_WEAR_TAKE;
    gem->obj_flags.cost = 500;
    obj_data *bottle = new_object("bottle", ITEM_DRINKCON);
    bottle->obj_flags.wear_flags = ITEM_WEAR_TAKE;
    bottle->obj_flags.cost = 500;
    obj_to_room(bottle, OUTSIDE);
    obj_to_room(gem, OUTSIDE); // on top
    // The gem lies first and is not trash, so she stops there and does not look on to the bottle
    // beneath it.
    EXPECT_EQ(cleaning(maid, 0, ""), 0);
    EXPECT_EQ(maid->carrying, nullptr);
    obj_from_room(gem);
    // With the gem off the floor the bottle is first in the room, and now she takes it and returns
    // 1.
    obj_to_char(gem, maid);
    EXPECT_EQ(cleaning(maid, 0, ""), 1);
    EXPECT_EQ(bottle->carried_by, maid);
}

} // namespace
