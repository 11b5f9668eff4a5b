// The general procedures: the dump's award, casters by level, the assassins'
// guild, gates and their draws, the musketeer's sword, dogs and the caller
// whose victim leaves.
#include <gtest/gtest.h>

#include <set>

#include "core/interpreter.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "mobiles/general_procs.h"
#include "world/find.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

// Shared ground for these tests: a small world of three linked-by-number rooms and helpers that
// build prototypes, mobiles and inventories. The seed is fixed so that a test which sets none of
// its own still draws the same numbers on each run.
class General : public WorldTest {
  protected:
    void SetUp() override {
        make_rooms(3, 1150);
        set_random_seed(11);
    }
    // A prototype of the given number, in order of the numbers.
    static obj_data &proto(int vnum, const char *name, int type = ITEM_OTHER) {
        // The index and prototype tables grow together, so one position serves both. item_number
        // holds that position and top_of_objt follows the last entry; if either fell out of step,
        // read_object by real number would meet the wrong prototype.
        obj_index.push_back({});
        obj_index.back().virtual_nr = vnum;
        obj_proto.emplace_back();
        obj_data &p = obj_proto.back();
        p.name = name;
        p.short_description = std::string("a ") + name;
        p.obj_flags.type_flag = type;
        p.item_number = sh_int(obj_proto.size() - 1);
        top_of_objt = int(obj_proto.size()) - 1;
        return p;
    }
    // A mobile bound to proc through a prototype of its own.
    char_data *bound(const char *name, special_proc proc, int room) {
        // As with objects, one entry goes on each table and nr is the position of the last. The
        // procedure hangs on the index entry, not on the mobile, and MOB_SPEC marks the mobile as
        // having one. A new entry for each call keeps two bound mobiles from sharing a procedure.
        mob_index.push_back({});
        mob_index.back().func = proc;
        mob_proto.emplace_back();
        char_data *m = new_mobile(name, name);
        m->nr = int(mob_index.size()) - 1;
        m->specials2.act |= MOB_SPEC;
        return place(m, room);
    }
    // Hands the object back so that a caller can set a field on it in the same expression, as the
    // dump rows do with the cost.
    static obj_data *carry(obj_data *o, char_data *ch) {
        obj_to_char(o, ch);
        return o;
    }
};

TEST_F(General, DumpClearsOnAnyCommandAndPaysAThirdOfTheCappedSum) {
    char_data *p = player("Dropper", 10);
    char_data *eye = player("Eye", 10);
    // A look clears the floor and goes on as usual.
    obj_to_room(new_object("pebble"), 0);
    // The result 0 tells the interpreter to go on with the command, while 1 says the procedure has
    // dealt with it. The same reading holds for the procedures in the tests below.
    EXPECT_EQ(dump(p, CMD_LOOK, ""), 0);
    EXPECT_EQ(world[0].contents, nullptr);
    EXPECT_EQ(out(eye), "The pebble vanishes in a puff of smoke.\n\r");

    // Each object counts a tenth of its cost, at least 1 and at most 50, and the player gets a
    // third of the sum in whole numbers. So 100, 2000 and 300 give 10 + 50 + 30 = 90, which pays
    // 30, and four at 600 give 200, which pays 66.
    const struct {
        std::vector<int> costs;
        bool awarded;
        int credits;
    } rows[] = {
        {{5, 15}, true, 0},               // 1 + 1: the award without credits
        {{100, 2000, 300}, true, 30},     // 10 + 50 + 30
        {{600, 600, 600, 600}, true, 66}, // 4 * 50, truncated
        {{0}, true, 0},                   // nothing counts less than 1
    };
    for (const auto &row : rows) {
        // Credits are kept in points.exp. Starting each row from zero lets the final value be
        // compared with the award alone.
        p->points.exp = 0;
        for (int c : row.costs)
            carry(new_object("coin"), p)->obj_flags.cost = c;
        // Reading out also empties the buffer, so this throws away what earlier steps sent and the
        // searches below see just this drop.
        out(p), out(eye);
        EXPECT_EQ(dump(p, CMD_DROP, "all"), 1);
        EXPECT_EQ(p->carrying, nullptr);
        EXPECT_EQ(world[0].contents, nullptr);
        EXPECT_EQ(p->points.exp, row.credits) << row.costs.size();
        EXPECT_NE(out(p).find("You are awarded for outstanding performance."), std::string::npos);
        EXPECT_NE(out(eye).find("Dropper has been awarded for being a good citizen."),
                  std::string::npos);
    }
    // A drop of nothing pays nothing and still consumes the command.
    out(p);
    // The player carries nothing after the last row, so this is the empty case: no minimum of 1
    // applies when there is no object to count.
    EXPECT_EQ(dump(p, CMD_DROP, "all"), 1);
    EXPECT_EQ(out(p).find("awarded"), std::string::npos);
}

TEST_F(General, DumpHidesTheInvisibleAndWhatTheDarkHides) {
    // Neither the flag nor the darkness changes what the dump removes. The two watchers differ in
    // what they can see, and the message is judged for each of them separately.
    char_data *p = player("Plain", 10);
    char_data *seer = player("Seer", 10);
    SET_AFFECT(seer, AFF_DETECT_INVISIBLE);
    obj_data *ghost = new_object("ghost");
    ghost->obj_flags.extra_flags = ITEM_INVISIBLE;
    obj_to_room(ghost, 0);
    dump(p, CMD_LOOK, "");
    EXPECT_EQ(out(p), "");
    EXPECT_EQ(out(seer), "The ghost vanishes in a puff of smoke.\n\r");
    SET_BIT(world[0].room_flags, ROOM_DARK);
    obj_to_room(new_object("stone"), 0);
    dump(p, CMD_LOOK, "");
    // Detecting invisible things does not help in a dark room, so the watcher who saw the ghost
    // misses the stone.
    EXPECT_EQ(out(seer), "");
    p->specials2.pref2 |= PRF2_HOLYLIGHT;
    obj_to_room(new_object("stone"), 0);
    // The buffer of the other player is still empty here, because the stone before this one
    // vanished while that player had no holy light. The exact comparison therefore covers this
    // stone alone.
    dump(seer, CMD_LOOK, "");
    EXPECT_EQ(out(p), "The stone vanishes in a puff of smoke.\n\r");
}

// Adds the spell functions to the world. The procedures below cast through spell_info, so the
// pointers must be assigned before any of them runs.
class Casters : public General {
  protected:
    void SetUp() override {
        General::SetUp();
        assign_spell_pointers();
    }
};

TEST_F(Casters, MagicUserCastsByLevel) {
    char_data *mage = bound("mage", magic_user, 0);
    char_data *tank = player("Tank", 30);
    char_data *eye = player("Eye", 30);
    // Hit points far above any damage done here keep both fighters alive through all the seeds, so
    // no death or corpse disturbs the later rounds.
    mage->points.max_hit = mage->points.hit = 30000;
    for (int level : {2, 20}) {
        mage->player.level = sbyte(level);
        int fireballs = 0, blinds = 0;
        // The choice of spell is random, so one call proves little. Forty fixed seeds give a
        // spread of choices that is the same on every run, and the seed is printed with a failure
        // so that the round can be repeated.
        for (int seed = 1; seed <= 40; ++seed) {
            set_random_seed(seed);
            // Damage and posture from the round before are undone, which lets a drop below 30000
            // be blamed on this round's spell.
            tank->points.max_hit = tank->points.hit = 30000;
            tank->specials.position = POS_STANDING;
            set_fighting(mage, tank);
            EXPECT_EQ(magic_user(mage, 0, ""), 1);
            const std::string seen = out(eye);
            out(tank);
            // At this level the turn is used up, as the 1 shows, yet nothing is said and nobody is
            // hurt. The checks on spoken words below would fail, so the round ends here after
            // releasing the mage.
            if (level == 2) {
                EXPECT_EQ(seen, "") << seed;
                EXPECT_EQ(tank->points.hit, 30000) << seed;
                stop_fighting(mage);
                continue;
            }
            const bool fb = seen.find("'tuborg luca'!") != std::string::npos;
            const bool bl = seen.find("'koholian dia'.") != std::string::npos;
            // The two flags must differ: one phrase or the other is heard in each round, never
            // both and never neither.
            EXPECT_NE(fb, bl) << seed << seen; // neutral: no energy drain
            fireballs += fb, blinds += bl;
            if (fb) {
                EXPECT_LT(tank->points.hit, 30000) << seed;
            }
            // A damaging spell may draw the target into the fight. Both sides are released, each
            // only if it is fighting, so that the next set_fighting starts from a clean state.
            if (tank->specials.fighting) stop_fighting(tank);
            if (mage->specials.fighting) stop_fighting(mage);
        }
        if (level == 20) {
            // Both kinds turn up in the same set of forty rounds, and the attack must be the more
            // frequent of the two. The test fixes the order of the counts and not their values,
            // which depend on the generator.
            EXPECT_GT(fireballs, blinds);
        }
    }
    // A spell-immune opponent is not attacked, and a quiet room stops it.
    set_fighting(mage, tank);
    SET_AFFECT(tank, AFF_SPELL_IMM);
    // Immunity and the quiet room end differently: with an immune opponent the turn is consumed in
    // silence, while in the quiet room the procedure returns 0 and leaves the mobile to its other
    // behaviour.
    EXPECT_EQ(magic_user(mage, 0, ""), 1);
    EXPECT_EQ(out(eye), "");
    SET_BIT(world[0].room_flags, ROOM_NO_MAGIC);
    EXPECT_EQ(magic_user(mage, 0, ""), 0);
    EXPECT_EQ(magic_user(mage, CMD_LOOK, ""), 0);
}

TEST_F(Casters, GodNeverCastsAtTheImmuneButHealsItself) {
    char_data *god = bound("god", god_procs, 0);
    char_data *tank = player("Tank", 30);
    char_data *eye = player("Eye", 30);
    god->player.level = 30;
    // With sanctuary already on the god and on the tank, the god has no need to give it to itself,
    // and its loss by the tank would show in the flag check below.
    SET_AFFECT(god, AFF_SANCTUARY);
    SET_AFFECT(tank, AFF_SPELL_IMM);
    SET_AFFECT(tank, AFF_SANCTUARY);
    bool healed = false;
    for (int seed = 1; seed <= 40; ++seed) {
        set_random_seed(seed);
        // The god stands at a tenth of its hit points at the start of every round, so that a heal
        // can be drawn and is visible as any value above 100.
        god->points.max_hit = 1000;
        god->points.hit = 100;
        tank->points.max_hit = tank->points.hit = 500;
        set_fighting(god, tank);
        EXPECT_EQ(god_procs(god, 0, ""), 1);
        const std::string seen = out(eye);
        EXPECT_EQ(seen.find("Time to die"), std::string::npos);
        EXPECT_EQ(seen.find("no Sanctuary!!"), std::string::npos);
        EXPECT_EQ(tank->points.hit, 500);
        EXPECT_TRUE(IS_AFFECTED(tank, AFF_SANCTUARY));
        // Not every draw heals, so the result is gathered over all the seeds and one success is
        // enough. The checks above it, in contrast, must hold in each round.
        healed |= god->points.hit > 100;
        out(tank);
        if (tank->specials.fighting) stop_fighting(tank);
        if (god->specials.fighting) stop_fighting(god);
    }
    EXPECT_TRUE(healed);
}

int heals_cast = 0;
// Takes the place of the heal spell. It counts the calls and checks that the caster is its own
// target, but restores no hit points, so the god stays at the value set by the case and cannot
// climb over the limit between two casts.
void count_heal(sbyte, char_data *ch, const char *, int, char_data *victim, obj_data *) {
    EXPECT_EQ(victim, ch);
    ++heals_cast;
}

// Drawn six, a god below a fifth of its hit points heals itself five times, each after
// a gesture; at a fifth or above it says and casts nothing.
TEST_F(Casters, GodsLastDitchIsFiveHeals) {
    spell_info[SPELL_HEAL]->spell_pointer = count_heal;
    char_data *god = bound("god", god_procs, 0);
    char_data *tank = player("Tank", 30);
    char_data *eye = player("Eye", 30);
    god->player.level = 30;
    god->points.max_hit = 1000;
    unsigned long seed = 1;
    // Looks for a seed whose first draw from one to six is a six. Searching for it instead of
    // writing a number down keeps the test valid if the generator changes.
    for (;; ++seed) {
        set_random_seed(seed);
        if (number(1, 6) == 6) break;
    }
    struct {
        // The limit is 1000 / 5 = 200. At 199 the god is just below it and heals five times; at
        // exactly 200 the comparison fails and nothing is cast.
        int hit, heals;
    } cases[] = {{199, 5}, {200, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hit);
        heals_cast = 0;
        god->points.hit = sh_int(c.hit);
        set_fighting(god, tank);
        // The seed goes in again after the fight is set up, directly before the call, so that the
        // procedure's first draw is the six found above. A draw made in between would use it up.
        set_random_seed(seed);
        EXPECT_EQ(god_procs(god, 0, ""), 1);
        EXPECT_EQ(heals_cast, c.heals);
        const std::string seen = out(eye);
        size_t gestures = 0;
        // Each search starts one place after the last match, so every gesture is counted once. The
        // count is compared with the number of casts to prove that none is made without its
        // gesture.
        for (size_t at = seen.find("God makes a magical gesture..."); at != std::string::npos;
             at = seen.find("God makes a magical gesture...", at + 1))
            ++gestures;
        EXPECT_EQ(gestures, size_t(c.heals)) << seen;
        EXPECT_EQ(seen.find("nicest things") != std::string::npos, c.heals > 0) << seen;
        stop_fighting(god);
    }
}

TEST_F(General, AssassinGuildGatesAndFees) {
    char_data *master = bound("master", assasin, 0);
    master->player.level = 40;
    char_data *p = player("Rook", 30);
    log_in(p);
    // The fee for joining is a flat 30000000, at level 37 as at level 30, and leaving costs
    // 20000000 or whatever is left. So 5000000 drops to 0 rather than below, and a balance of -5
    // is not touched. One credit short of the entry fee is a refusal.
    const struct {
        int level;
        int credits;
        bool member;
        int cmd;
        const char *answer;
        int credits_after;
        bool member_after;
    } rows[] = {
        {30, 30000000, false, CMD_JOIN,
         "This membership comes at a price and that price is "
         "30000000 credits.",
         0, true},
        {37, 40000000, false, CMD_JOIN, "only safe in Brellik's and on the vrelldeck.", 10000000,
         true},
        {35, 40000000, false, CMD_JOIN, "Take a hike bud...Immortals can't become assassins!",
         40000000, false},
        {30, 29999999, false, CMD_JOIN, "It doesn't look like you can afford", 29999999, false},
        {30, 50000000, true, CMD_JOIN, "You are already in my guild.", 50000000, true},
        {30, 25000000, true, CMD_LEAVE, "I will let you leave the guild for 20000000 credits.",
         5000000, false},
        {30, 5000000, true, CMD_LEAVE, "leave the guild for 20000000 credits.", 0, false},
        {30, -5, true, CMD_LEAVE, "leave the guild for 20000000 credits.", -5, false},
        {30, 5000000, false, CMD_LEAVE, "You aren't in my guild! Begone!", 5000000, false},
    };
    for (const auto &row : rows) {
        p->player.level = sbyte(row.level);
        p->points.exp = row.credits;
        // Writing the whole word, instead of one bit, also wipes the save mark left by the row
        // before. Without that the check of PLR_CRASH on a refused row would read an old mark.
        p->specials2.act = row.member ? PLR_ASSASIN : 0;
        EXPECT_EQ(assasin(p, row.cmd, ""), 1);
        const std::string said = out(p);
        EXPECT_NE(said.find(row.answer), std::string::npos) << row.level << " " << said;
        EXPECT_EQ(p->points.exp, row.credits_after) << said;
        EXPECT_EQ(PLR_FLAGGED(p, PLR_ASSASIN), row.member_after) << said;
        // A change of credits or membership is marked for saving.
        EXPECT_EQ(PLR_FLAGGED(p, PLR_CRASH),
                  row.credits != row.credits_after || row.member != row.member_after)
            << said;
    }
    // Mobiles, other words and a room without the master pass.
    EXPECT_EQ(assasin(master, CMD_JOIN, ""), 0);
    EXPECT_EQ(assasin(p, CMD_LOOK, ""), 0);
    // The same player and the same word, one room away from the master: the result can differ only
    // because of the room.
    char_from_room(p);
    char_to_room(p, 1);
    EXPECT_EQ(assasin(p, CMD_JOIN, ""), 0);
}

// Builds gates of one kind at a time. Value 0 is the type, value 1 a destination and values 2 and
// 3 the two ends of a range of room numbers.
class Gates : public General {
  protected:
    obj_data *gate = nullptr;
    void make_gate(int type, int v1, int v2 = 0, int v3 = 0) {
        // The tables are emptied so that the gate is number 0 again on every call. An object made
        // from an earlier prototype must be gone or unused by then, which is why the tests extract
        // a gate before they make the next.
        obj_index.clear();
        obj_proto.clear();
        proto(39899, "gate gate_keyword");
        obj_index[0].func = gateway;
        obj_proto[0].obj_flags.value[0] = type;
        obj_proto[0].obj_flags.value[1] = v1;
        obj_proto[0].obj_flags.value[2] = v2;
        obj_proto[0].obj_flags.value[3] = v3;
        // The copy is read after the values are set on the prototype, so it starts with them. A
        // later change to the copy, such as a kept draw, leaves the prototype as it was.
        gate = read_object(0, REAL);
        obj_to_room(gate, 0);
    }
};

TEST_F(Gates, LookingIntoADrawingGateGivesTheHeadache) {
    char_data *p = player("Peer", 10);
    for (int type : {2, 4}) {
        make_gate(type, 0, 1150, 1152);
        // A look costs half the hit points, rounded down, but never takes the last one: 3 becomes
        // 1, 10 becomes 5 and 1 stays 1.
        for (auto [before, after] : {std::pair{3, 1}, {10, 5}, {1, 1}}) {
            p->points.hit = sh_int(before);
            EXPECT_EQ(gateway(p, CMD_LOOK, "gate"), 1);
            EXPECT_EQ(p->points.hit, after) << type;
            EXPECT_NE(out(p).find("splitting headache"), std::string::npos);
        }
        extract_obj(gate);
    }
    // A gate of type 0 leads to a fixed room, here the one at position 2 in the world table, so
    // there is something to see and its name is shown.
    make_gate(0, 2);
    world[2].name = "The Far Room";
    EXPECT_EQ(gateway(p, CMD_LOOK, "gate"), 1);
    EXPECT_NE(out(p).find("you think you can make out,\n\rThe Far Room\n\r"), std::string::npos);
    // Another object named, or none: the look goes on.
    obj_to_room(new_object("chest"), 0);
    EXPECT_EQ(gateway(p, CMD_LOOK, "chest"), 0);
    EXPECT_EQ(gateway(p, CMD_LOOK, ""), 0);
    EXPECT_EQ(gateway(p, CMD_KILL, "gate"), 0);
}

TEST_F(Gates, RandomGatesLandOnlyWhereTheyMayAndWorkInTinyWorlds) {
    // Each row gives a whole small world. Rooms that are private, deadly, for gods or for quests
    // are never a landing place. In the row with 1250 the second room has no flag at all, so it is
    // its number that rules it out, and the traveller stays.
    const struct {
        int rooms;
        std::vector<int32_t> flags; // per room
        std::vector<int> vnums;
        std::vector<int> allowed; // empty: the traveller stays
    } rows[] = {
        {1, {0}, {1150}, {0}},
        {2, {0, ROOM_DEATH}, {1150, 1151}, {0}},
        {2, {ROOM_PRIVATE, 0}, {1150, 1151}, {1}},
        {2, {0, 0}, {1150, 1151}, {0, 1}},
        {2, {ROOM_GODROOM, 0}, {1150, 1250}, {}},
        {3, {ROOM_QUEST, ROOM_DEATH, 0}, {1150, 1151, 1152}, {2}},
    };
    for (const auto &row : rows) {
        clear_world();
        make_rooms(row.rooms, 1150);
        for (int i = 0; i < row.rooms; ++i) {
            world[i].room_flags = row.flags[i];
            // The numbers given by make_rooms run on without a gap. They are overwritten here
            // because one row needs two rooms that lie far apart.
            world[i].number = sh_int(row.vnums[i]);
        }
        char_data *p = player("Walker", 10);
        make_gate(2, 0);
        std::set<int> landed;
        // Thirty trips let every permitted room come up. The set of landings must equal the
        // permitted set, so a forbidden room and a permitted one that is never reached both fail.
        for (int i = 0; i < 30; ++i) {
            if (p->in_room != 0) {
                char_from_room(p);
                char_to_room(p, 0);
            }
            // Entering counts as handled even when no room can be found, so the result is 1 on the
            // rows where the traveller does not move.
            ASSERT_EQ(gateway(p, CMD_ENTER, "gate"), 1);
            landed.insert(p->in_room);
        }
        const std::set<int> want = row.allowed.empty()
                                       ? std::set<int>{0}
                                       : std::set<int>(row.allowed.begin(), row.allowed.end());
        EXPECT_EQ(landed, want) << row.rooms;
    }
}

TEST_F(Gates, KeptDrawsRangesAndBadTypes) {
    clear_world();
    make_rooms(5, 100);
    char_data *p = player("Walker", 10);
    // Type 3 keeps its first draw in value 1.
    make_gate(3, 0);
    gateway(p, CMD_ENTER, "gate");
    const int first = p->in_room;
    // Value 1 starts at 0 and then holds the position of the room drawn. It is written on the
    // object itself, and the five trips after it must all end in the same room.
    EXPECT_EQ(gate->obj_flags.value[1], first);
    for (int i = 0; i < 5; ++i) {
        char_from_room(p);
        char_to_room(p, 0);
        gateway(p, CMD_ENTER, "gate");
        EXPECT_EQ(p->in_room, first);
    }
    extract_obj(gate);
    // Type 4 draws inside its range, both ends included.
    char_from_room(p);
    char_to_room(p, 0);
    // The range is given in room numbers and the landing is read as a position. The rooms start at
    // 100, so 103 and 104 are the positions 3 and 4.
    make_gate(4, 0, 103, 104);
    std::set<int> landed;
    for (int i = 0; i < 30; ++i) {
        char_from_room(p);
        char_to_room(p, 0);
        gateway(p, CMD_ENTER, "gate");
        landed.insert(p->in_room);
    }
    EXPECT_EQ(landed, (std::set<int>{3, 4}));
    extract_obj(gate);
    // A type outside 0 to 5 is logged and the traveller comes back where it stood.
    char_from_room(p);
    char_to_room(p, 0);
    make_gate(9, 2);
    out(p);
    // The log goes to standard error, so the capture has to begin before the step and be closed
    // after it. The text names the gate by its virtual number and not by its place in the table.
    testing::internal::CaptureStderr();
    EXPECT_EQ(gateway(p, CMD_ENTER, "gate"), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[GATE] Improperly formatted Gate [# 39899 ]"), std::string::npos);
    EXPECT_EQ(p->in_room, 0);
    EXPECT_NE(out(p).find("You step through the gateway"), std::string::npos);
}

TEST_F(Gates, BootLeavesOutGatesWhoseValuesNameNoRoom) {
    // The world holds positions 0 to 2, numbered 1150 to 1152. Type 0 takes a position, so 2 is
    // good and 3 is not; type 1 takes a number, so 1151 is good and 999 is not. Type 3 may start
    // undrawn with 0. A range must run upwards and end at a room that exists.
    const struct {
        int values[4];
        bool kept;
    } rows[] = {
        {{0, 2, 0, 0}, true},        {{0, 3, 0, 0}, false},      {{1, 1151, 0, 0}, true},
        {{1, 999, 0, 0}, false},     {{2, 0, 0, 0}, true},       {{3, 0, 0, 0}, true},
        {{3, 7, 0, 0}, false},       {{4, 0, 1150, 1152}, true}, {{4, 0, 1152, 1150}, false},
        {{5, 0, 1150, 1160}, false}, {{6, 0, 0, 0}, false},      {{-1, 0, 0, 0}, false},
    };
    for (const auto &row : rows) {
        make_gate(row.values[0], row.values[1], row.values[2], row.values[3]);
        testing::internal::CaptureStderr();
        check_gates();
        const std::string log = testing::internal::GetCapturedStderr();
        // A rejected gate loses its procedure in the index but the object itself stays. Every
        // rejection is logged and an accepted gate is passed in silence, so the two checks share
        // one flag.
        EXPECT_EQ(obj_index[0].func == gateway, row.kept) << row.values[0] << row.values[1];
        EXPECT_EQ(log.empty(), row.kept) << log;
        extract_obj(gate);
    }
}

// Lays out the prototypes in a fixed order: the six pieces at positions 0 to 5, the sword at 6,
// the tunic at 7 and the rapier at 8. The tests use these positions directly, so a prototype added
// in the middle would shift them.
class Sword : public General {
  protected:
    char_data *smith = nullptr, *assistant = nullptr;
    void SetUp() override {
        General::SetUp();
        for (int v = 12501; v <= 12506; ++v)
            proto(v, "piece");
        obj_data &s = proto(12510, "D'Artagnan o125 sword", ITEM_WEAPON);
        s.obj_flags.extra_flags = ITEM_ASSEMBLED;
        s.obj_flags.numpieces = 6;
        for (int i = 0; i < 6; ++i)
            s.obj_flags.pieces[i] = 12501 + i;
        proto(12540, "tunic");
        proto(12541, "rapier");
    }
    void forge_room() {
        smith = bound("ouroba smith", ouroba, 0);
        assistant = place(new_mobile("assistant", "an Assistant"), 0);
    }
    // Turns a virtual number into a position by taking off 12501, the number of the first piece.
    // This works just for the pieces, whose numbers and positions both run without a gap.
    void give_pieces(std::initializer_list<int> vnums) {
        for (int v : vnums)
            carry(read_object(v - 12501, REAL), smith);
    }
    // Counts the objects on one level of a list; what lies inside a container is not counted. An
    // empty list gives 0.
    static int count(const obj_data *list) {
        int n = 0;
        for (; list; list = list->next_content)
            ++n;
        return n;
    }
};

TEST_F(Sword, BlacksmithForgesOnlyFromExactlySixDifferentPieces) {
    forge_room();
    char_data *eye = player("Eye", 10);
    // Five kinds, one doubled: nothing.
    give_pieces({12501, 12502, 12503, 12504, 12505, 12505});
    // Six objects are carried but 12506 is missing, so counting them is not enough: the smith
    // needs each kind. The pieces must all remain after the refusal.
    EXPECT_EQ(ouroba(smith, 0, ""), 0);
    EXPECT_EQ(count(smith->carrying), 6);
    // The sixth kind makes seven pieces: still nothing.
    give_pieces({12506});
    EXPECT_EQ(ouroba(smith, 0, ""), 0);
    EXPECT_EQ(count(smith->carrying), 7);
    EXPECT_EQ(assistant->carrying, nullptr);
    EXPECT_EQ(out(eye), "");
    // Without the spare the six forge the sword.
    obj_data *spare = smith->carrying;
    // Walks the list to the first 12505. Two are carried at this point, so the loop is sure to
    // find one, and one of the kind is left for the forging.
    while (obj_index[size_t(spare->item_number)].virtual_nr != 12505)
        spare = spare->next_content;
    extract_obj(spare);
    EXPECT_EQ(ouroba(smith, 0, ""), 1);
    ASSERT_NE(assistant->carrying, nullptr);
    EXPECT_TRUE(isname("D'Artagnan", assistant->carrying->name.c_str()));
    EXPECT_EQ(smith->carrying, nullptr);
    EXPECT_EQ(out(eye), "Ouroba heats up his forge and using his bare hands reforges the "
                        "sword.\n\rThe blacksmith admires his handiwork and then hands it to his "
                        "assistant.\n\rOuroba says, 'My assistant will help you now, goodbye.\n\r");
    EXPECT_EQ(ouroba(smith, CMD_LOOK, ""), 0);
}

TEST_F(Sword, AFailedAssemblyDestroysNothing) {
    forge_room();
    // Position 6 is the sword. Taking its flag away makes the assembly fail after the smith has
    // all he asks for, which shows that the pieces are not used up before success is known.
    obj_proto[6].obj_flags.extra_flags = 0; // the sword can no longer be assembled
    give_pieces({12501, 12502, 12503, 12504, 12505, 12506});
    EXPECT_EQ(ouroba(smith, 0, ""), 0);
    EXPECT_EQ(count(smith->carrying), 6);
    EXPECT_EQ(assistant->carrying, nullptr);
    // Without the assistant the smith does not even try.
    obj_proto[6].obj_flags.extra_flags = ITEM_ASSEMBLED;
    extract_char(assistant);
    EXPECT_EQ(ouroba(smith, 0, ""), 0);
    EXPECT_EQ(count(smith->carrying), 6);
}

TEST_F(Sword, MusketeerTeachesParryWithoutLoweringIt) {
    char_data *musk = bound("dartagnan musketeer", dartagnan_trains, 0);
    musk->player.short_descr = "D'Artagnan";
    char_data *p = player("Hero", 20);
    // The lesson raises parry to 95, and a pupil who is already there or higher keeps the old
    // value, as 99 does. The last row has an empty skill table: the exchange must still take
    // place, with no write into the table.
    const struct {
        bool table;
        int before, after;
    } rows[] = {{true, 40, 95}, {true, 95, 95}, {true, 99, 99}, {false, 0, 0}};
    for (const auto &row : rows) {
        p->skills.assign(row.table ? MAX_SKILLS : 0, 0);
        if (row.table) p->skills[SKILL_PARRY] = ubyte(row.before);
        obj_data *sword = carry(read_object(6, REAL), p);
        EXPECT_EQ(dartagnan_trains(p, CMD_GIVE, "sword dartagnan"), 1);
        // The musketeer may end up holding the sword in his hand or carrying it. Both count as
        // having taken it.
        EXPECT_TRUE(sword->carried_by == musk || musk->equipment[HOLD] == sword);
        if (row.table) {
            EXPECT_EQ(p->skills[SKILL_PARRY], row.after);
        }
        const std::string said = out(p);
        EXPECT_NE(said.find("D'Artagnan presents you with your musketeer tunic and sword"),
                  std::string::npos);
        // This check stops the test when it fails, because the next line reads the head of the
        // list. The rapier is found there, ahead of the tunic.
        ASSERT_EQ(count(p->carrying), 2);
        EXPECT_EQ(obj_index[size_t(p->carrying->item_number)].virtual_nr, 12541);
        while (p->carrying)
            extract_obj(p->carrying);
        // A held object has to be taken off before it is extracted. Both inventories are emptied
        // so that the next row counts its two gifts from zero.
        if (musk->equipment[HOLD]) extract_obj(unequip_char(musk, HOLD));
        while (musk->carrying)
            extract_obj(musk->carrying);
    }
    // Only the sword the search finds first is taken.
    p->skills.assign(MAX_SKILLS, 0);
    obj_data *second = carry(read_object(6, REAL), p);
    carry(read_object(6, REAL), p);
    // Each of these three calls returns 0, leaving the ordinary give command to deal with it:
    // another sword is meant, another receiver is named, or no receiver at all. None of them may
    // teach anything.
    EXPECT_EQ(dartagnan_trains(p, CMD_GIVE, "2.sword dartagnan"), 0);
    EXPECT_EQ(second->carried_by, p);
    EXPECT_EQ(dartagnan_trains(p, CMD_GIVE, "sword hero"), 0);
    EXPECT_EQ(dartagnan_trains(p, CMD_GIVE, "sword"), 0);
    EXPECT_EQ(p->skills[SKILL_PARRY], 0);
}

TEST_F(General, FidoEatsTheFirstCorpseAndSpillsIt) {
    char_data *dog = bound("fido", fido, 0);
    obj_data *bag = new_object("bag", ITEM_CONTAINER); // an empty bag is no corpse
    obj_data *corpse = new_object("corpse", ITEM_CONTAINER);
    // This value is what tells a corpse from an ordinary container. The bag has the same type and
    // lacks the value, so the dog leaves it alone.
    corpse->obj_flags.value[3] = 1;
    obj_data *ring = new_object("ring");
    obj_to_obj(ring, corpse);
    obj_to_room(corpse, 0);
    obj_to_room(bag, 0);
    dog->specials.position = POS_SLEEPING;
    EXPECT_EQ(fido(dog, 0, ""), 0);
    dog->specials.position = POS_STANDING;
    EXPECT_EQ(fido(dog, 0, ""), 1);
    // The corpse is marked as extracted and can still be read here. The ring that was inside lies
    // in the room, so eating the container does not destroy what it held.
    EXPECT_TRUE(corpse->extracted);
    EXPECT_EQ(ring->in_room, 0);
    EXPECT_EQ(bag->in_room, 0);
    EXPECT_EQ(fido(dog, 0, ""), 0);
}

TEST_F(General, CallerWhoseVictimLeavesFindsAnother) {
    char_data *caller = bound("luser", lUser, 0);
    char_data *first = player("First", 10);
    EXPECT_EQ(lUser(caller, 0, ""), 1);
    EXPECT_EQ(caller->master, first);
    // The state goes from 0, looking for somebody, to 1, talking to the one kept in master. Both
    // fields have to change together.
    EXPECT_EQ(caller->specials.generic, 1);
    EXPECT_NE(out(first).find("Thank god, I've been on hold forever!"), std::string::npos);
    // The victim leaves the game in the same pass, before the caller's turn.
    first->desc = nullptr;
    extract_char(first);
    // Leaving the game must clear the pointer in the caller at once. The turns that follow would
    // otherwise reach for a character who is gone.
    EXPECT_EQ(caller->master, nullptr);
    // With nobody else in the room the caller returns to state 0 and stays there, however many
    // turns pass.
    for (int i = 0; i < 20; ++i)
        lUser(caller, 0, "");
    EXPECT_EQ(caller->master, nullptr);
    EXPECT_EQ(caller->specials.generic, 0);
    char_data *second = player("Second", 10);
    EXPECT_EQ(lUser(caller, 0, ""), 1);
    EXPECT_EQ(caller->master, second);
    // Sooner or later it says goodbye and lets go.
    for (int i = 0; i < 200 && caller->master; ++i)
        lUser(caller, 0, "");
    EXPECT_EQ(caller->master, nullptr);
    EXPECT_NE(out(second).find("I'm not sure that will work but I guess I'll try."),
              std::string::npos);
}

// The first seed from which number(0, 20) draws pick.
unsigned long seed_for_pick(int pick) {
    for (unsigned long s = 1; s < 10000; ++s) {
        set_random_seed(s);
        if (number(0, 20) == pick) return s;
    }
    ADD_FAILURE() << "no seed for " << pick;
    return 1;
}

TEST_F(General, NudgerGreetsTalksAndTakesItsLeave) {
    char_data *nudger = bound("nudger", NudgeNudge, 0);
    // Gives the mobile a connection of its own, so that the messages sent to the one who acts can
    // be read as well as those sent to the victim.
    connect(nudger);
    char_data *eye = player("Eye", 10);
    char_data *mark = player("Mark", 10); // newest, so first in the room and the victim
    nudger->specials.position = POS_SLEEPING;
    EXPECT_EQ(NudgeNudge(nudger, 0, ""), 0);
    nudger->specials.position = POS_STANDING;
    EXPECT_EQ(NudgeNudge(mark, CMD_LOOK, ""), 0);
    EXPECT_EQ(NudgeNudge(nudger, 0, ""), 1);
    EXPECT_EQ(nudger->master, mark);
    EXPECT_EQ(nudger->specials.generic, 1);
    EXPECT_EQ(out(mark), "Nudger starts following you.\n\rNudger says 'Good Evenin' "
                         "Squire!'\n\rNudger nudges you.\n\r");
    EXPECT_NE(out(eye).find("Nudger nudges Mark."), std::string::npos);
    out(nudger);

    // The rows run in order on one conversation, each starting in state 1. The draw of 7 must come
    // last, since it says nothing and moves on to state 2, where the farewell is spoken.
    const struct {
        int pick, sex;
        const char *to_mark, *to_nudger;
        int result, state;
    } rows[] = {
        {0, SEX_FEMALE,
         "Nudger says 'Is your husband a goer?  Know what I mean, eh?'\n\r"
         "Nudger nudges you.\n\r",
         "You nudge Mark\n\r", 1, 1},
        {0, SEX_MALE, "Is your wife a goer?", "You nudge Mark\n\r", 1, 1},
        {1, SEX_MALE,
         "Nudger winks at you.\n\rNudger winks at you.\n\rNudger nudges you.\n\r"
         "Nudger nudges you.\n\rNudger says 'Say no more!  Say no MORE!'\n\r",
         "You wink at Mark.\n\rYou wink at Mark.\n\rYou nudge Mark.\n\rYou nudge Mark.\n\r", 1, 1},
        {4, SEX_MALE, "WICKED!'\n\rNudger winks at you.\n\rNudger winks at you.\n\r",
         "You wink at Mark.\n\rYou wink at Mark.\n\r", 1, 1},
        {6, SEX_MALE, "Nudger says 'Nudge. Nudge.'\n\r", "", 1, 1},
        {13, SEX_MALE, "", "", 0, 1}, // no line
        {7, SEX_MALE, "", "", 0, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.pick);
        mark->player.sex = sbyte(row.sex);
        set_random_seed(seed_for_pick(row.pick));
        EXPECT_EQ(NudgeNudge(nudger, 0, ""), row.result);
        EXPECT_EQ(nudger->specials.generic, row.state);
        const std::string seen = out(mark);
        // An empty text demands complete silence towards the victim, while any other needs only to
        // appear somewhere in what was sent.
        if (*row.to_mark)
            EXPECT_NE(seen.find(row.to_mark), std::string::npos) << seen;
        else
            EXPECT_EQ(seen, "");
        // Read in every row, so that nothing is left over for the next. Here an empty text is
        // weaker than for the victim: the nudger may hear his own words, but no nudge or wink.
        const std::string own = out(nudger);
        if (*row.to_nudger)
            EXPECT_NE(own.find(row.to_nudger), std::string::npos) << own;
        else
            EXPECT_TRUE(own.find("You nudge") == std::string::npos &&
                        own.find("You wink") == std::string::npos)
                << own;
    }
    // State 2: the farewell, and it lets go.
    EXPECT_EQ(NudgeNudge(nudger, 0, ""), 1);
    EXPECT_EQ(out(mark), "Nudger says 'Evening, Squire'\n\rNudger stops following you.\n\r");
    EXPECT_EQ(nudger->master, nullptr);
    EXPECT_EQ(nudger->specials.generic, 0);
    // A victim who leaves mid-talk is let go, and the next turn finds another.
    EXPECT_EQ(NudgeNudge(nudger, 0, ""), 1);
    EXPECT_EQ(nudger->master, mark);
    char_from_room(mark);
    char_to_room(mark, 1);
    out(eye);
    // Letting go takes a whole turn, and the result is 0 because nothing else was done. The search
    // for a new victim waits for the next call, which finds the one player left in the room.
    EXPECT_EQ(NudgeNudge(nudger, 0, ""), 0);
    EXPECT_EQ(nudger->master, nullptr);
    EXPECT_EQ(NudgeNudge(nudger, 0, ""), 1);
    EXPECT_EQ(nudger->master, eye);
}

TEST_F(General, BankIsOutOfBusiness) {
    char_data *p = player("Saver", 10);
    p->points.exp = 500;
    // All three commands are consumed with the same answer, and the balance checked at the end
    // shows that none of them moved a credit.
    for (int cmd : {CMD_BROWSE, CMD_DEPOSIT, CMD_WITHDRAW}) {
        EXPECT_EQ(bank(p, cmd, "100"), 1);
        EXPECT_EQ(out(p), "The bank is out of business, there is no gold in the game!\n\r");
    }
    EXPECT_EQ(bank(p, CMD_LOOK, ""), 0);
    EXPECT_EQ(p->points.exp, 500);
}

} // namespace
