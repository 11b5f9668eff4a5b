// The binding tables: mobiles with their SPEC flag, a shop keeper taken over by the
// mobile table, objects, and the dump rooms with and without dts_are_dumps.
#include <gtest/gtest.h>

#include "build_scope.h"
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

class Binding : public WorldTest {
  protected:
    void SetUp() override {
        make_rooms(6, 0);
        const int rooms[] = {69, 70, 100, 200, 1150, 2000};
        for (int i = 0; i < 6; ++i)
            world[i].number = sh_int(rooms[i]);
        SET_BIT(world[2].room_flags, ROOM_DEATH);
        SET_BIT(world[4].room_flags, ROOM_DEATH);
        SET_BIT(world[5].room_flags, ROOM_DEATH); // the highest real number
        const int mobs[] = {1, 1011, 1400, 5555, 12025};
        mob_index.assign(5, {});
        mob_proto.assign(5, {});
        for (int i = 0; i < 5; ++i)
            mob_index[i].virtual_nr = mobs[i];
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
        clear_shops();
        dts_are_dumps = 1;
        WorldTest::TearDown();
    }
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
    shop_for(-1);
    assign_the_shopkeepers();
    EXPECT_EQ(mob_index[1].func, shop_keeper);
    EXPECT_FALSE(mob_proto[2].specials2.act & MOB_SPEC);
    assign_mobiles();
    EXPECT_EQ(mob_index[0].func, puff);
    EXPECT_EQ(mob_index[1].func, guild);
    EXPECT_EQ(mob_index[2].func, shop_keeper);
    EXPECT_EQ(mob_index[3].func, nullptr);
    EXPECT_EQ(mob_index[4].func, magic_user); // twice in the table, the same procedure
    for (int i : {0, 1, 4})
        EXPECT_TRUE(mob_proto[i].specials2.act & MOB_SPEC) << i;
    for (int i : {2, 3})
        EXPECT_FALSE(mob_proto[i].specials2.act & MOB_SPEC) << i;
}

TEST_F(Binding, ObjectsAndRooms) {
    assign_objects();
    EXPECT_EQ(obj_index[0].func, vrellbooth);
    EXPECT_EQ(obj_index[1].func, votebooth);
    EXPECT_EQ(obj_index[2].func, nullptr);
    assign_rooms();
    for (int r : {0, 1, 2, 4, 5})
        EXPECT_NE(world[r].funct, nullptr) << world[r].number;
    EXPECT_EQ(world[3].funct, nullptr);

    for (room_data &r : world)
        r.funct = nullptr;
    dts_are_dumps = 0;
    assign_rooms();
    for (int r : {0, 1, 4})
        EXPECT_NE(world[r].funct, nullptr) << world[r].number;
    for (int r : {2, 3, 5})
        EXPECT_EQ(world[r].funct, nullptr) << world[r].number;
}

// Every row of the three tables names a procedure of its own module.
TEST(BindingTables, EveryRowNamesAProcedure) {
    for (auto rows : {mobile_binding_rows(), object_binding_rows(), room_binding_rows()}) {
        EXPECT_FALSE(rows.empty());
        for (const spec_binding &row : rows)
            EXPECT_NE(row.proc, nullptr) << row.vnum;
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
            EXPECT_EQ(bool(mob_proto[i].specials2.act & MOB_SPEC), c.mob[i] != nullptr)
                << c.build << " " << mobs[i];
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(obj_index[i].func, c.obj[i]) << c.build << " " << objs[i];
    }
}

} // namespace
