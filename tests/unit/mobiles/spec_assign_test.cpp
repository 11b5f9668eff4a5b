// The binding tables: mobiles with their SPEC flag, a shop keeper taken over by the
// mobile table, objects, and the dump rooms with and without dts_are_dumps.
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <vector>

#include "build_scope.h"
#include "combat/repair.h"
#include "mobiles/castle.h"
#include "mobiles/zombie.h"
#include "world/clans.h"
#include "world/mail.h"
#include "combat/guild.h"
#include "mobiles/shop.h"
#include "mobiles/spec_assign.h"
#include "mobiles/general_procs.h"
#include "mobiles/statues.h"
#include "mobiles/nymph.h"
#include "world/boards.h"
#include "mobiles/vrellbooth.h"
#include "world/vote.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

// Checks which procedure the prototypes and rooms end up with once the assign functions have run.
// The fixture fills the global mobile, object and room tables with a few numbers, some listed in
// the binding tables and some not; a fixture test then calls assign functions and reads back the
// func or funct pointers and, for mobiles, the MOB_SPEC bit. One plain test needs no world and
// compares the raw binding rows with lists written out by hand. The tables are global and the
// assign functions write into them, so a test that assigns twice has to clear or refill them in
// between.
class Binding : public WorldTest {
  protected:
    void SetUp() override {
        make_rooms(6, 0);
        const int rooms[] = {69, 70, 100, 200, 1150, 2000};
        // The tests address rooms by index from here on. Index 3, number 200, is the control: it
        // is not in the room table and not a death room.
        for (int i = 0; i < 6; ++i)
            world[i].number = sh_int(rooms[i]);
        // The three death rooms differ: 100 is missing from the room table, 1150 is listed there,
        // and 2000 sits at the last index, where a loop that stops one short would miss it.
        SET_BIT(world[2].room_flags, ROOM_DEATH);
        SET_BIT(world[4].room_flags, ROOM_DEATH);
        SET_BIT(world[5].room_flags, ROOM_DEATH); // the highest real number
        const int mobs[] = {1, 1011, 1400, 5555, 12025};
        mob_index.assign(5, {});
        mob_proto.assign(5, {});
        for (int i = 0; i < 5; ++i)
            mob_index[i].virtual_nr = mobs[i];
        // The top values hold the last valid index, not the count: 4 for five mobiles, and 2 below
        // for three objects.
        top_of_mobt = 4;
        const int objs[] = {1090, 3091, 4000};
        obj_index.assign(3, {});
        obj_proto.assign(3, {});
        for (int i = 0; i < 3; ++i)
            obj_index[i].virtual_nr = objs[i];
        top_of_objt = 2;
        clear_shops();
        dts_are_dumps = 1;
    }
    void TearDown() override {
        // Shops and dts_are_dumps are globals. ObjectsAndRooms leaves the flag at 0, so it is put
        // back here, where a failed check cannot skip it.
        clear_shops();
        dts_are_dumps = 1;
        WorldTest::TearDown();
    }
    // The keeper is an index into mob_index, not a virtual number. The count is taken from the
    // vector after each push, so the two stay in step.
    static void shop_for(int keeper) {
        shop_data s;
        s.keeper = keeper;
        shop_index.push_back(s);
        number_of_shops = int(shop_index.size());
    }
};

TEST_F(Binding, MobilesGetTheirProcedureAndSpecFlagAndOverrideAShopKeeper) {
    shop_for(1); // 1011, in the mobile table
    shop_for(2); // 1400, a plain keeper
    // A keeper of -1 has no entry in mob_index, so this shop must be passed over without a write.
    shop_for(-1);
    assign_the_shopkeepers();
    EXPECT_EQ(mob_index[1].func, shop_keeper);
    EXPECT_FALSE(mob_proto[2].specials2.act & MOB_SPEC);
    // The order matters: the mobile table has to run after the shops for guild to replace
    // shop_keeper on 1011. The other way round the shop would win.
    assign_mobiles();
    EXPECT_EQ(mob_index[0].func, puff);
    EXPECT_EQ(mob_index[1].func, guild);
    EXPECT_EQ(mob_index[2].func, shop_keeper);
    EXPECT_EQ(mob_index[3].func, nullptr);
    EXPECT_EQ(mob_index[4].func, magic_user); // twice in the table, the same procedure
    for (int i : {0, 1, 4})
        EXPECT_TRUE(mob_proto[i].specials2.act & MOB_SPEC) << i;
    // Index 2 has a procedure but no flag, because it got shop_keeper from the shops alone; index
    // 3 is in neither source.
    for (int i : {2, 3})
        EXPECT_FALSE(mob_proto[i].specials2.act & MOB_SPEC) << i;
}

TEST_F(Binding, ObjectsAndRooms) {
    assign_objects();
    EXPECT_EQ(obj_index[0].func, vrellbooth);
    EXPECT_EQ(obj_index[1].func, votebooth);
    EXPECT_EQ(obj_index[2].func, nullptr);
    assign_rooms();
    // With the flag at 1, rooms 69, 70 and 1150 are bound by the table, and 100 and 2000 just for
    // being death rooms.
    for (int r : {0, 1, 2, 4, 5})
        EXPECT_NE(world[r].funct, nullptr) << world[r].number;
    EXPECT_EQ(world[3].funct, nullptr);

    // Without this reset the pointers of the first pass would remain, and the rooms expected to be
    // unbound below would still look bound.
    for (room_data &r : world)
        r.funct = nullptr;
    dts_are_dumps = 0;
    assign_rooms();
    // Room 1150 keeps its procedure although it is a death room, since its table row does not
    // depend on the flag.
    for (int r : {0, 1, 4})
        EXPECT_NE(world[r].funct, nullptr) << world[r].number;
    for (int r : {2, 3, 5})
        EXPECT_EQ(world[r].funct, nullptr) << world[r].number;
}

// Numbers first..last, for the tables below.
std::vector<int> span_of(int first, int last) {
    std::vector<int> v;
    // Both ends are included, so span_of(1011, 1022) gives 12 numbers; a first above last gives an
    // empty list.
    for (int n = first; n <= last; ++n)
        v.push_back(n);
    return v;
}

struct by_proc {
    special_proc proc;
    std::vector<int> vnums;
};

// What each number must be bound to, written out procedure by procedure.
std::map<int, special_proc> expected(const std::vector<by_proc> &groups) {
    std::map<int, special_proc> m;
    for (const by_proc &g : groups)
        for (int v : g.vnums) {
            // A number listed under two procedures is a mistake in the expectations themselves.
            // Without this check the later group would silently replace the earlier one in the
            // map.
            EXPECT_EQ(m.count(v), 0u) << v;
            m[v] = g.proc;
        }
    return m;
}

// Each table's rows, in their order, bind each number to the procedure its binding names.
TEST(BindingTables, EveryRowNamesTheProcedureOfItsBinding) {
    std::vector<int> cityguards = {4061,  10300, 10301, 10302, 10303, 10307, 10320,
                                   10322, 10323, 10347, 10348, 10350, 12018, 12021};
    std::vector<int> statues = {24203, 24204, 24205, 24206, 24207, 24208,
                                24210, 24211, 24212, 24213, 24214, 24215};
    std::vector<int> guilds = span_of(1011, 1022);
    guilds.insert(guilds.begin(), {600, 601});
    const std::map<int, special_proc> mobs = expected({
        {gen_god_statue, statues},
        {morvane_statue, {24200}},
        {quillon_statue, {24201}},
        {kessaly_statue, {24202}},
        {tolvek_statue, {24209}},
        {nymph, {25006}},
        {clan_guard, span_of(21200, 21212)},
        {ouroba, {12500}},
        {dartagnan_trains, {12502}},
        {lUser, {1048}},
        {assasin, {1041}},
        {cityguard, cityguards},
        {fido, {1033, 1034}},
        {god_procs, {12030}},
        {puff, {1}},
        {magic_user, {12009, 12020, 12025, 12031, 12032}},
        {hunt_outlaw, {1027}},
        {terminator, {40000}},
        {zombie_master, {26097}},
        {postmaster, {1010, 10491}},
        {repairman, {1043}},
        {phrenologist, {1023, 22009}},
        {brainwipe, {1009}},
        {guild, guilds},
    });
    // Rows are compared by position, so this list has to follow the table's own order. It holds 81
    // entries against 80 keys in the map above, because 12025 appears twice.
    std::vector<int> mob_order = {24205, 12500, 12502, 25006, 1048,  1041,  1043,  24200,
                                  24201, 24202, 24203, 24209, 24204, 24206, 24207, 24208};
    for (int v : span_of(24210, 24215))
        mob_order.push_back(v);
    for (int v :
         {10300, 10301, 10302, 10303, 10307, 10320, 10322, 10323, 10347, 10348, 10350, 1027, 1010,
          1033,  1034,  1023,  22009, 40000, 26097, 12030, 1,     4061,  10491, 1009,  600,  601})
        mob_order.push_back(v);
    for (int v : span_of(1011, 1022))
        mob_order.push_back(v);
    for (int v : {12018, 12021, 12009, 12025, 12020, 12025, 12031, 12032})
        mob_order.push_back(v);
    for (int v : span_of(21200, 21212))
        mob_order.push_back(v);

    std::vector<int> boards = {3077, 3078, 3079, 3083, 3084, 3087, 3088, 3089};
    for (int v : span_of(3093, 3099))
        boards.push_back(v);
    // The numbers 21200 to 21209 are also clan guards among the mobiles. Objects and mobiles are
    // numbered apart, which is why each table has its own map.
    for (int v : span_of(21200, 21209))
        boards.push_back(v);
    const std::map<int, special_proc> objs = expected({
        {gen_board, boards},
        {gateway, {39899}},
        {bank, {3034}},
        {locker, {1101}},
        {vrellbooth, {3090, 1090, 1091}},
        {votebooth, {3091}},
    });
    std::vector<int> obj_order = {3077, 3079, 3078};
    for (int v : span_of(3093, 3099))
        obj_order.push_back(v);
    for (int v : {3087, 3088, 3089, 3084, 3083})
        obj_order.push_back(v);
    for (int v : span_of(21200, 21209))
        obj_order.push_back(v);
    for (int v : {39899, 3034, 1101, 3090, 1090, 1091, 3091})
        obj_order.push_back(v);

    const std::map<int, special_proc> rooms = expected({{dump, {1150, 69, 70}}});
    const std::vector<int> room_order = {1150, 69, 70};

    // The rows are a view and the order and map are references, so nothing is copied; the locals
    // they refer to must outlive the array.
    struct table {
        const char *name;
        std::span<const spec_binding> rows;
        const std::vector<int> &order;
        const std::map<int, special_proc> &procs;
    } tables[] = {{"mobiles", mobile_binding_rows(), mob_order, mobs},
                  {"objects", object_binding_rows(), obj_order, objs},
                  {"rooms", room_binding_rows(), room_order, rooms}};
    for (const table &t : tables) {
        SCOPED_TRACE(t.name);
        // This stops the test on a length mismatch, since the loop below uses the index of a row
        // for the order list too.
        ASSERT_EQ(t.rows.size(), t.order.size());
        for (size_t i = 0; i < t.rows.size(); ++i) {
            EXPECT_EQ(t.rows[i].vnum, t.order[i]) << "row " << i;
            const auto want = t.procs.find(t.rows[i].vnum);
            // It has to be fatal, because the next line reads through the iterator.
            ASSERT_NE(want, t.procs.end()) << t.rows[i].vnum;
            EXPECT_EQ(t.rows[i].proc, want->second) << t.rows[i].vnum;
        }
    }
}

// The castle's binder, over every number of the castle's range and its neighbours.
TEST_F(Binding, TheCastleRowsBindTheHouseholdAndNobodyElse) {
    const std::map<int, special_proc> castle = expected({
        {king_welmar, {15001}},
        {CastleGuard,
         {15003, 15004, 15005, 15006, 15007, 15008, 15009, 15010, 15011, 15027, 15028, 15029}},
        {peter, {15012}},
        {training_master, {15013}},
        {James, {15016}},
        {cleaning, {15017}},
        {tim, {15020}},
        {tom, {15021}},
        {DicknDavid, {15024, 15025}},
        {jerry, {15026}},
    });
    // These 31 numbers contain 22 bound ones. The other nine, such as 15000, 15002 and 15030, must
    // keep a null pointer.
    const std::vector<int> vnums = span_of(15000, 15030);
    mob_index.assign(vnums.size(), {});
    mob_proto.assign(vnums.size(), {});
    for (size_t i = 0; i < vnums.size(); ++i)
        mob_index[i].virtual_nr = vnums[i];
    top_of_mobt = int(vnums.size()) - 1;
    assign_kings_castle();
    for (size_t i = 0; i < vnums.size(); ++i) {
        const auto want = castle.find(vnums[i]);
        EXPECT_EQ(mob_index[i].func, want == castle.end() ? nullptr : want->second) << vnums[i];
        // Unlike assign_mobiles, the castle's binder leaves the flag alone, even on the mobiles it
        // binds.
        EXPECT_FALSE(IS_SET(mob_proto[i].specials2.act, MOB_SPEC)) << vnums[i];
    }
}

// The second and third builds swap two statues, leave one clan guard unbound and have
// no boards on two objects; only the third binds the nudger; everything else is bound
// as in the main build.
TEST_F(Binding, BuildPatchesOverTheMainRows) {
    const int mobs[] = {21211, 21212, 24203, 24209, 26099};
    const int objs[] = {3077, 3078, 3079};
    struct row {
        int build;
        // The columns follow mobs and objs above by position, and nullptr means the number must
        // stay unbound in that build.
        special_proc mob[5], obj[3];
    } cases[] = {
        {1,
         {clan_guard, clan_guard, gen_god_statue, tolvek_statue, nullptr},
         {gen_board, gen_board, gen_board}},
        {2,
         {nullptr, clan_guard, tolvek_statue, gen_god_statue, nullptr},
         {nullptr, gen_board, nullptr}},
        {3,
         {nullptr, clan_guard, tolvek_statue, gen_god_statue, NudgeNudge},
         {nullptr, gen_board, nullptr}},
    };
    for (const row &c : cases) {
        BuildScope scope(c.build);
        // Fresh tables for each build: a clan_guard left on 21211 by the first would hide that the
        // second does not bind it.
        mob_index.assign(5, {});
        mob_proto.assign(5, {});
        for (int i = 0; i < 5; ++i)
            mob_index[i].virtual_nr = mobs[i];
        top_of_mobt = 4;
        obj_index.assign(3, {});
        obj_proto.assign(3, {});
        for (int i = 0; i < 3; ++i)
            obj_index[i].virtual_nr = objs[i];
        top_of_objt = 2;
        assign_mobiles();
        assign_objects();
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(mob_index[i].func, c.mob[i]) << c.build << " " << mobs[i];
            // The flag must go with the procedure, so a number that a build leaves out must not
            // carry it either.
            EXPECT_EQ(bool(mob_proto[i].specials2.act & MOB_SPEC), c.mob[i] != nullptr)
                << c.build << " " << mobs[i];
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(obj_index[i].func, c.obj[i]) << c.build << " " << objs[i];
    }
}

} // namespace
