// The sample world as a newcomer walks it: every room has a way out, every room a
// focus can be dropped into can be walked to, nothing is loaded where the floor is
// swept, and each special procedure of the castle, the graveyard, the watch and the
// clans has its mobile standing where a player can meet it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "combat/guild.h"
#include "core/utils.h"
#include "mobiles/castle.h"
#include "mobiles/general_procs.h"
#include "mobiles/nymph.h"
#include "mobiles/zombie.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"

namespace fs = std::filesystem;

namespace {

// Rooms the server keeps for itself: the void where the terminator waits, the one
// the idle are pulled into, the nymph's rest, and the frozen players' cell.
const std::set<int> server_rooms = {0, 1, 3, 1202};

struct temp_dir {
    fs::path path;
    ~temp_dir() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(path, ec);
    }
} scratch;

void boot_the_sample() {
    std::string tmpl = (fs::temp_directory_path() / "vrell_layout_XXXXXX").string();
    scratch.path = mkdtemp(tmpl.data());
    fs::copy(VRELL_SAMPLE, scratch.path, fs::copy_options::recursive);
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    set_random_seed(1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    boot_db();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

int vnum_of(int rnum) {
    return world[size_t(rnum)].number;
}

// A way out that leads to a room and is not shut for good: a locked door that
// cannot be picked has a key that exists.
bool can_take(const room_direction_data *ex) {
    if (!ex || ex->to_room == NOWHERE) return false;
    const bool sealed = IS_SET(ex->exit_info, EX_LOCKED) && IS_SET(ex->exit_info, EX_PICKPROOF);
    return !sealed || real_object(ex->key) >= 0;
}

// Rooms a player can walk to from the town square, through any exit or door, and
// into the booth's simulations.
std::set<int> walkable_rooms() {
    std::set<int> seen;
    std::deque<int> todo = {real_room(1000)};
    for (const vrell_data &v : vrell_dat)
        if (real_room(v.number) >= 0) todo.push_back(real_room(v.number));
    while (!todo.empty()) {
        const int r = todo.front();
        todo.pop_front();
        if (r < 0 || !seen.insert(r).second) continue;
        for (const auto &ex : world[size_t(r)].dir_option)
            if (can_take(ex.get())) todo.push_back(ex->to_room);
    }
    return seen;
}

TEST(SampleLayout, EveryRoomHasAWayOutAndCanBeReached) {
    boot_the_sample();
    const std::set<int> reach = walkable_rooms();
    for (int r = 0; r <= top_of_world; ++r) {
        if (server_rooms.count(vnum_of(r))) continue;
        SCOPED_TRACE(vnum_of(r));
        bool out = false;
        for (const auto &ex : world[size_t(r)].dir_option)
            out = out || can_take(ex.get());
        EXPECT_TRUE(out) << world[size_t(r)].name << " has no way out";
        EXPECT_TRUE(reach.count(r)) << world[size_t(r)].name << " cannot be walked to";
    }
}

// The ritual foci fall into any room but the first and the last; apart from the
// server's own rooms, each of those can be walked to.
TEST(SampleLayout, FociFallOnlyWhereAPlayerCanWalk) {
    boot_the_sample();
    const std::set<int> reach = walkable_rooms();
    std::vector<int> lost;
    for (int r = 1; r <= top_of_world - 1; ++r)
        if (!reach.count(r)) lost.push_back(vnum_of(r));
    EXPECT_EQ(lost, (std::vector<int>{1, 3, 1202})) << "rooms a focus can fall into unseen";
    for (obj_data *o = object_list; o; o = o->next)
        if (o->item_number >= 0 && obj_index[size_t(o->item_number)].virtual_nr == 39801) {
            ASSERT_GE(o->in_room, 0);
            EXPECT_TRUE(reach.count(o->in_room)) << vnum_of(o->in_room);
        }
}

// What the boot's resets put on a floor stays there: no zone loads into a room whose
// floor is swept, and the newcomers' kit lies where the hall says, in the square.
TEST(SampleLayout, NothingIsLoadedOntoASweptFloor) {
    boot_the_sample();
    ASSERT_NE(world[size_t(real_room(1150))].funct, nullptr);
    for (obj_data *o = object_list; o; o = o->next)
        if (o->in_room >= 0) {
            EXPECT_NE(world[size_t(o->in_room)].funct, dump)
                << o->short_description << " in " << vnum_of(o->in_room);
        }
    for (int kit : {1021, 1022, 1023}) {
        bool in_square = false;
        for (obj_data *o = world[size_t(real_room(1000))].contents; o; o = o->next_content)
            in_square = in_square || obj_index[size_t(o->item_number)].virtual_nr == kit;
        EXPECT_TRUE(in_square) << kit;
    }
    EXPECT_NE(world[size_t(real_room(1150))].description.find("a kit for newcomers"),
              std::string::npos);
}

// The mobiles of each procedure stand, after the boot, in a room a player can walk to;
// the terminator alone waits in the void for its first outlaw. The castle's own
// binder leaves the turn flag to the mobile files.
TEST(SampleLayout, EachProcedureHasItsMobileWithinReach) {
    boot_the_sample();
    const std::set<int> reach = walkable_rooms();
    const struct {
        special_proc proc;
        const char *name;
        bool needs_turn_flag;
    } procs[] = {
        {king_welmar, "king", true},
        {tom, "tom", true},
        {tim, "tim", true},
        {CastleGuard, "castle guard", true},
        {peter, "captain", true},
        {training_master, "training master", true},
        {James, "butler", true},
        {cleaning, "cleaning woman", true},
        {DicknDavid, "treasury guard", true},
        {jerry, "gambler", true},
        {zombie_master, "zombie master", false},
        {hunt_outlaw, "outlaw hunter", false},
        {terminator, "terminator", false},
        {clan_guard, "clan guard", false},
    };
    for (const auto &p : procs) {
        SCOPED_TRACE(p.name);
        char_data *found = nullptr;
        for (char_data *ch = character_list; ch && !found; ch = ch->next)
            if (IS_NPC(ch) && ch->nr >= 0 && mob_index[size_t(ch->nr)].func == p.proc) found = ch;
        ASSERT_NE(found, nullptr);
        if (p.proc == terminator) {
            EXPECT_EQ(vnum_of(found->in_room), 0);
        } else {
            EXPECT_TRUE(reach.count(found->in_room)) << vnum_of(found->in_room);
        }
        if (p.needs_turn_flag) {
            EXPECT_TRUE(IS_SET(found->specials2.act, MOB_SPEC));
        }
    }
    // The followers of animate dead and monsumi, and the focus scry needs.
    EXPECT_GE(real_mobile(40096), 0);
    EXPECT_GE(real_mobile(40097), 0);
    EXPECT_GE(real_object(5243), 0);
}

// Healing is taught somewhere, and no two guild masters share a room (only the first
// would answer).
TEST(SampleLayout, HealingHasAGuildMasterOfItsOwn) {
    boot_the_sample();
    const std::set<int> reach = walkable_rooms();
    std::set<int> rooms;
    bool healing = false;
    for (char_data *ch = character_list; ch; ch = ch->next) {
        if (!IS_NPC(ch) || ch->nr < 0 || mob_index[size_t(ch->nr)].func != guild) continue;
        EXPECT_TRUE(rooms.insert(ch->in_room).second) << vnum_of(ch->in_room);
        if (reach.count(ch->in_room) && (ch->specials.sphere & SPHERE_HEALING)) healing = true;
    }
    EXPECT_TRUE(healing);
}

// The king's walks, played on the castle's exits: from his bed to his throne and
// back, each door on the way one his key opens.
TEST(SampleLayout, TheKingsWalksFitTheCastle) {
    boot_the_sample();
    char_data *king = nullptr;
    for (char_data *ch = character_list; ch && !king; ch = ch->next)
        if (IS_NPC(ch) && ch->nr >= 0 && mob_index[size_t(ch->nr)].func == king_welmar) king = ch;
    ASSERT_NE(king, nullptr);
    std::set<int> keys;
    for (obj_data *o = king->carrying; o; o = o->next_content)
        keys.insert(obj_index[size_t(o->item_number)].virtual_nr);
    const struct {
        const char *path;
        int from, to;
    } walks[] = {{"W3o3cG52211rg.", 15051, 15017}, {"s33004o1c1S.", 15017, 15051}};
    for (const auto &w : walks) {
        SCOPED_TRACE(w.path);
        int r = real_room(w.from);
        ASSERT_GE(r, 0);
        for (const char *s = w.path; *s && *s != '.'; ++s) {
            if (*s >= '0' && *s <= '5') {
                const room_direction_data *ex = world[size_t(r)].dir_option[*s - '0'].get();
                ASSERT_TRUE(ex && ex->to_room != NOWHERE) << vnum_of(r) << " step " << *s;
                r = ex->to_room;
            } else if (*s == 'o' || *s == 'c') {
                bool door = false;
                for (const auto &ex : world[size_t(r)].dir_option)
                    if (ex && IS_SET(ex->exit_info, EX_ISDOOR) &&
                        isname("door", ex->keyword.c_str()) && keys.count(ex->key))
                        door = true;
                EXPECT_TRUE(door) << "no door his key opens in " << vnum_of(r);
            }
        }
        EXPECT_EQ(vnum_of(r), w.to);
    }
}

} // namespace
