// The immortal commands that act on people and the game: moving, loading and
// purging, zones, advance and restore, the discipline flags, snoop, switch,
// force, fry, the channels, shutdown and the locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "build_scope.h"
#include "failing_write.h"
#include "core/alias.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "immortal/act.wizard.h"
#include "immortal/act.wizard2.h"
#include "immortal/viewlog.h"
#include "magic/spells.h"
#include "core/nanny.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/objsave.h"
#include "world/playerfile.h"
#include "world_fixture.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

// Substring check for replies that carry more than the part under test, such as a prompt or a room
// description.
bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// A file that can't be opened reads as an empty string, so a comparison with expected text fails
// instead of stopping the test.
std::string file_text(const std::string &path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rooms 1000-1004 (real 0-4) in zone 0, a scratch data directory for the files
// the commands write, and connections on the live list that close_socket may free.
class Wiz : public WorldTest {
  protected:
    // The scratch directory, and the working directory to go back to before it is removed.
    std::string dir, old_cwd;
    // Connections made by online() or added by a test, deleted in TearDown. One that close_socket
    // has freed must be dropped with forget_closed first, or it would be deleted twice.
    std::vector<descriptor_data *> heap;
    // The immortal of level 36 that most commands are run as; it stands in room 1000 and has
    // connection number 1.
    char_data *imm = nullptr;

    void SetUp() override {
        // mkdtemp writes the chosen name back into this array, so it must be a writable buffer and
        // not a string literal.
        char tmpl[] = "/tmp/vrell_wiz2XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        old_cwd = fs::current_path();
        fs::create_directories(dir + "/lib/misc");
        fs::create_directories(dir + "/log");
        // Player files are stored by first letter: Bob's goes to plrobjs/a-b/bob. The folders have
        // to exist before a test saves anyone.
        for (const char *g : {"a-b", "c-d", "e-f", "g-h", "i-j", "k-l", "m-n", "o-p", "q-r", "s-t",
                              "u-v", "w-x", "y-z", "OTHERS"})
            fs::create_directories(dir + "/lib/plrobjs/" + g);
        // The commands use paths relative to lib, such as ../log/itemlog, so the working directory
        // has to be the scratch lib before anything is written.
        fs::current_path(dir + "/lib");
        make_rooms(5, 1000);
        zone_table.clear();
        zone_table.emplace_back();
        zone_table[0].name = "The Town";
        zone_table[0].number = 10;
        // This is the index of the last zone, not a count: 0 means one zone.
        top_of_zone_table = 0;
        assign_command_pointers();
        // Comes last because online() places the character in a room, which must exist by then.
        imm = online("Imm", 36);
    }
    // The world is cleared while the connections still exist, since its characters point at them.
    // The working directory is restored before the scratch tree is deleted.
    void TearDown() override {
        clear_world();
        for (descriptor_data *d : heap)
            delete d;
        heap.clear();
        fs::current_path(old_cwd);
        fs::remove_all(dir);
    }
    // A player in the game with a connection of its own on the connection list.
    char_data *online(const char *name, int level, int room = 0) {
        // clear_char resets the record that new_char returns, so the name and level are set once
        // more after it.
        char_data *ch = new_char(name, level);
        clear_char(ch);
        ch->player.name = name;
        ch->player.level = sbyte(level);
        ch->specials.position = POS_STANDING;
        auto *d = new descriptor_data;
        heap.push_back(d);
        std::strcpy(d->host, "localhost");
        // Cut to 10 characters. The value differs by name, which lets the save tests tell whose
        // hash ended up in a player file.
        std::strcpy(d->pwd, (std::string("pw") + name).substr(0, 10).c_str());
        d->connected = CON_PLAYING;
        d->character = ch;
        // Counted after the push: imm is 1 and the next character is 2. The fry test types these
        // numbers.
        d->desc_num = int(heap.size());
        ch->desc = d;
        // Linked at the head, so the list runs from the newest connection to the oldest. Tests
        // about walking the list rely on this order.
        d->next = descriptor_list;
        descriptor_list = d;
        return place(ch, room);
    }
    // close_socket frees a connection: the fixture forgets it then.
    void forget_closed() {
        // A pointer in heap may already be freed, so it is just compared with the listed addresses
        // and not followed.
        std::vector<descriptor_data *> live;
        for (descriptor_data *d : heap) {
            bool listed = false;
            for (descriptor_data *i = descriptor_list; i; i = i->next)
                listed = listed || i == d;
            if (listed) live.push_back(d);
        }
        heap = live;
    }
    // Returns the real number, an index into obj_index that starts at 0 for the first prototype of
    // a test. The default wear flag makes the object takeable; pass 0 for one that isn't.
    int obj_proto_of(int vnum, const char *name, int32_t extra, int32_t wear = ITEM_WEAR_TAKE) {
        obj_data p;
        p.name = name;
        p.short_description = std::string("a ") + name;
        p.obj_flags.type_flag = ITEM_OTHER;
        p.obj_flags.extra_flags = extra;
        p.obj_flags.wear_flags = wear;
        return add_prototype(vnum, p);
    }
    // MOB_ISNPC is added whatever flags the caller passes, and the level is 5. The return value is
    // the real number.
    int mob_proto_of(int vnum, const char *name, int32_t act = 0) {
        char_data m;
        m.player.name = name;
        m.player.short_descr = std::string("the ") + name;
        m.player.level = 5;
        m.specials2.act = MOB_ISNPC | act;
        m.specials.position = POS_STANDING;
        return add_prototype(vnum, m);
    }
    // Throws away earlier output, runs the line and returns what it printed. A command that moves
    // the connection to another body, as switch does, needs take_output on the descriptor instead.
    std::string run(char_data *ch, const std::string &line) {
        out(ch);
        command_interpreter(ch, line.c_str());
        return out(ch);
    }
};

// ---------------------------------------------------------------------------
// Moving

struct RoomCase {
    // Level the caller has while it names the room.
    int level;
    int32_t flags;
    int occupants; // others standing in the target room
    const char *word;
    const char *reply; // empty: the move succeeds
};
void PrintTo(const RoomCase &c, std::ostream *os) {
    *os << c.level << " " << c.word;
}
// Combines the Wiz world with a parameter; WithParamInterface is used because Wiz already brings
// the Test base.
class TargetRoom : public Wiz, public ::testing::WithParamInterface<RoomCase> {};

// Checks the room lookup without moving anyone: it returns the real room number, or -1 after
// telling the caller why.
TEST_P(TargetRoom, ReadsTheWordAndAppliesTheRestrictions) {
    const RoomCase &c = GetParam();
    imm->player.level = sbyte(c.level);
    world[2].room_flags = c.flags;
    // The guard is the first of the occupants, which is why the loop for the rats starts at 1. It
    // also serves as the target for the rows that give a name.
    char_data *guard = place(new_mobile("guard", "the guard"), 2);
    (void)guard;
    for (int i = 1; i < c.occupants; ++i)
        place(new_mobile("rat", "a rat"), 2);
    int r = find_target_room(imm, c.word);
    if (*c.reply) {
        EXPECT_EQ(r, -1);
        EXPECT_EQ(out(imm), c.reply);
    } else {
        EXPECT_EQ(r, 2) << out(imm);
    }
}

// The rows sit on both sides of each limit. A ROOM_GODROOM refuses 33 and admits 34, a
// ROOM_IMPROOM refuses 34 and admits 35. A ROOM_PRIVATE refuses 34 once two are inside, admits 34
// with one inside, and admits 35 regardless.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetRoom,
    ::testing::Values(
        RoomCase{36, 0, 1, "", "You must supply a room number or name.\n\r"},
        RoomCase{36, 0, 1, "1002", ""}, RoomCase{36, 0, 1, "guard", ""},
        RoomCase{36, 0, 1, "1.guard", ""}, // a digit with a "." is a name
        RoomCase{36, 0, 1, "1999", "No room exists with that number.\n\r"},
        RoomCase{36, 0, 1, "nobody", "No such creature or object around.\n\r"},
        RoomCase{33, ROOM_GODROOM, 1, "1002", "You are not godly enough to use that room!\n\r"},
        RoomCase{34, ROOM_GODROOM, 1, "1002", ""},
        RoomCase{34, ROOM_IMPROOM, 1, "1002", "You are not godly enough to use that room!\n\r"},
        RoomCase{35, ROOM_IMPROOM, 1, "1002", ""},
        RoomCase{34, ROOM_PRIVATE, 2, "1002",
                 "There's a private conversation going on in that room.\n\r"},
        RoomCase{34, ROOM_PRIVATE, 1, "1002", ""}, RoomCase{35, ROOM_PRIVATE, 2, "1002", ""}));

// The ring is found by name, but it lies in no room while Bob carries it, so there is nowhere to
// go.
TEST_F(Wiz, GotoAnObjectCarriedBySomeoneIsNotAvailable) {
    char_data *bob = online("Bob", 5, 1);
    obj_data *o = new_object("ring");
    obj_to_char(o, bob);
    EXPECT_EQ(find_target_room(imm, "ring"), -1);
    EXPECT_EQ(out(imm), "That object is not available.\n\r");
}

// Bob stands where the immortal leaves and Ann where it arrives, so each sees one of the two
// texts. Spaces before the text are skipped.
TEST_F(Wiz, GotoShowsThePoofTextsAndPoofTextsKeepTheirField) {
    char_data *bob = online("Bob", 5, 0);
    char_data *ann = online("Ann", 5, 2);
    run(imm, "poofout waves $n goodbye.");
    EXPECT_EQ(run(imm, "poofin   bows."), "Ok.\n\r");
    run(imm, "goto 1002");
    EXPECT_EQ(imm->in_room, 2);
    EXPECT_TRUE(has(out(bob), "Imm waves $n goodbye.")) << "a typed $ stays as typed";
    EXPECT_TRUE(has(out(ann), "Imm bows."));
    // 80 characters are one too many. The refusal must leave the earlier text in place instead of
    // storing a shortened one.
    EXPECT_TRUE(has(run(imm, "poofin " + std::string(80, 'x')), "at most 79 characters"));
    EXPECT_STREQ(imm->specials2.poofIn, "bows.");
}

// The return trip depends on where the command left the actor: goto 1003 keeps it in real room 3,
// while echo lets it go back to room 0.
TEST_F(Wiz, AtRunsTheCommandThereAndComesBackUnlessMoved) {
    world[2].name = "The Far Room";
    run(imm, "at 1002 goto 1003");
    EXPECT_EQ(imm->in_room, 3) << "a command that moved ch leaves it there";
    run(imm, "goto 1000");
    EXPECT_EQ(run(imm, "at"), "You must supply a room number or a name.\n\r");
    run(imm, "at 1002 echo hello");
    EXPECT_EQ(imm->in_room, 0);
}

// Room procedures of room 1002: one that takes whoever types there out of the
// world, one that throws them into room 1004.
int trap_room(char_data *ch, int, const char *) {
    extract_char(ch);
    return 1;
}
int chute_room(char_data *ch, int, const char *) {
    char_from_room(ch);
    char_to_room(ch, 4);
    return 1;
}

// Uses kill_pc, so the actor goes through death rather than a plain extraction or move.
int death_room(char_data *ch, int, const char *) {
    kill_pc(ch);
    return 1;
}

TEST_F(Wiz, AtLeavesAnActorThatDiedWhereDeathPutIt) {
    // Death brings the immortal back to the very room it visits: still it died there.
    r_immort_start_room = 2;
    world[2].funct = death_room;
    run(imm, "goto 1001");
    run(imm, "at 1002 look");
    EXPECT_EQ(imm->in_room, 2);
}

// First the room's procedure moves the actor on, then it takes the actor out of the world. In
// neither case may "at" carry it back to where it started.
TEST_F(Wiz, AtEndsWhereTheCommandLeftTheActor) {
    world[2].funct = chute_room;
    run(imm, "at 1002 look");
    EXPECT_EQ(imm->in_room, 4);
    run(imm, "goto 1000");
    world[2].funct = trap_room;
    run(imm, "at 1002 look");
    EXPECT_TRUE(imm->extracted);
    EXPECT_EQ(imm->in_room, NOWHERE) << "an extracted actor is never placed again";
    EXPECT_EQ(world[0].people, nullptr);
    close_socket(imm->desc); // back at the menu: the connection holds the record
    forget_closed();
}

// Ranks are compared for players, with equals refused, while transfer takes a mobile of any level.
// Teleport is stricter and refuses the level-60 dragon.
TEST_F(Wiz, TransferAndTeleportKeepToTheirRanks) {
    char_data *bob = online("Bob", 5, 3);
    char_data *peer = online("Peer", 35, 3);
    char_data *mob = place(new_mobile("dragon", "the dragon"), 3);
    mob->player.level = 60;
    // At 35 "all" is still refused and Peer is an equal; the last lines repeat "all" at 36.
    imm->player.level = 35;
    EXPECT_EQ(run(imm, "transfer"), "Whom do you wish to transfer?\n\r");
    EXPECT_EQ(run(imm, "transfer all"), "NOT.\n\r");
    EXPECT_EQ(run(imm, "transfer peer"), "Go transfer someone your own size.\n\r");
    EXPECT_EQ(run(imm, "transfer imm"), "That doesn't make much sense, does it?\n\r");
    run(imm, "transfer dragon"); // mobiles of any level
    EXPECT_EQ(mob->in_room, 0);
    out(bob);
    run(imm, "transfer bob");
    EXPECT_EQ(bob->in_room, 0);
    EXPECT_TRUE(has(out(bob), "Imm has transferred you!"));
    EXPECT_EQ(run(imm, "teleport peer 1004"), "No, you really don't want to do that.\n\r");
    EXPECT_EQ(run(imm, "teleport dragon 1004"), "No, you really don't want to do that.\n\r");
    EXPECT_EQ(run(imm, "teleport bob"), "Where do you wish to send this person?\n\r");
    EXPECT_EQ(run(imm, "teleport imm 1004"), "Use 'goto' to teleport yourself.\n\r");
    run(imm, "teleport bob 1004");
    EXPECT_EQ(bob->in_room, 4);
    EXPECT_TRUE(has(out(bob), "Imm has teleported you!"));
    // Now Peer, refused by name before, is fetched along with Bob.
    imm->player.level = 36;
    run(imm, "transfer all");
    EXPECT_EQ(bob->in_room, 0);
    EXPECT_EQ(peer->in_room, 0);
}

// ---------------------------------------------------------------------------
// Loading, purging, zones

TEST_F(Wiz, LoadAnswersByKindAndLevel) {
    // The first prototype becomes real number 0. The vnums are chosen so that each object stands
    // for one answer of the load command.
    obj_proto_of(500, "sword", 0);
    obj_proto_of(501, "altar", 0, 0);
    // The real number is kept to check the count in obj_index after the refusal.
    const int limited = obj_proto_of(502, "crown", ITEM_LIMITED);
    obj_proto_of(503, "grail", ITEM_QUEST);
    obj_proto_of(40001, "conjured", 0);
    mob_proto_of(600, "guard");
    mob_proto_of(601, "titan", MOB_CIMP_LOAD);
    imm->player.level = 32;
    EXPECT_EQ(run(imm, "load"), "Usage: load { obj | mob } <number>\n\r");
    EXPECT_EQ(run(imm, "load p 1"), "Don't do that yet. :P\n\r");
    // A kind the command doesn't know gets no reply.
    EXPECT_EQ(run(imm, "load x 1"), "");
    EXPECT_EQ(run(imm, "load obj -1"), "A NEGATIVE number??\n\r");
    EXPECT_EQ(run(imm, "load obj 999"), "There is no object with that number.\n\r");
    EXPECT_EQ(run(imm, "load obj 40001"), "You cannot load this object -- use conjure.\n\r");
    EXPECT_EQ(run(imm, "load mob 999"), "There is no monster with that number.\n\r");
    EXPECT_EQ(run(imm, "load mob 601"), "Sorry, only 35+ can load this mob...\n\r");
    EXPECT_EQ(run(imm, "load obj 502"), "That is a limited item -- sorry you can't load that.\n\r");
    EXPECT_EQ(obj_index[limited].number, 0) << "the refused copy is destroyed again";
    EXPECT_EQ(run(imm, "load obj 503"), "That is a quest only item -- you can't load that.\n\r");
    EXPECT_EQ(run(imm, "load obj 500"), "You create a sword.\n\r");
    EXPECT_TRUE(imm->carrying && imm->carrying->name == "sword");
    run(imm, "load obj 501");
    EXPECT_TRUE(world[0].contents && world[0].contents->name == "altar") << "no TAKE: the floor";
    EXPECT_EQ(run(imm, "load mob 600"), "You create the guard.\n\r");
    ASSERT_TRUE(world[0].people && IS_NPC(world[0].people));
    // The home room is stored as the vnum 1000 and not as the real number 0.
    EXPECT_EQ(world[0].people->specials.hunt_kill_homeroom, 1000);
    // From 35 on the usage text has a second line about loading players.
    imm->player.level = 35;
    EXPECT_EQ(run(imm, "load"),
              "Usage: load { obj | mob } <number>\n\rUsage: load player <playername>\n\r");
}

TEST_F(Wiz, PurgeOfObjectsAndMobilesWritesTheItemLog) {
    obj_proto_of(500, "sword", 0);
    // Real number 0 is the sword, the one prototype of this test. Two copies are needed: one is
    // purged by name, the other with the whole room.
    obj_to_room(read_object(0, REAL), 0);
    obj_to_room(read_object(0, REAL), 0);
    obj_to_room(new_object("pebble"), 0); // no prototype: not logged
    place(new_mobile("rat", "a rat"), 0);
    char_data *bob = online("Bob", 5, 0);
    // Naming the sword destroys one copy, so the second is left for the purge of the room.
    EXPECT_EQ(run(imm, "purge sword"), "You destroy a sword.\n\rOk.\n\r");
    EXPECT_EQ(run(imm, "purge unicorn"), "I don't know anyone or anything by that name.\n\r");
    run(imm, "purge");
    EXPECT_TRUE(has(out(bob), "The world seems a little cleaner.\n\r"));
    EXPECT_EQ(world[0].contents, nullptr);
    for (char_data *k = world[0].people; k; k = k->next_in_room)
        EXPECT_FALSE(IS_NPC(k));
    EXPECT_EQ(obj_index[0].number, 0);
    // Two lines for the two swords. The pebble has no prototype and the rat is a mobile, so
    // neither adds one.
    const std::string ilog = file_text("../log/itemlog");
    EXPECT_EQ(std::count(ilog.begin(), ilog.end(), '\n'), 2) << ilog;
    EXPECT_TRUE(has(ilog, "[D_ITEM] Imm just purged [500] a sword.")) << ilog;
}

// One sword is carried and one is worn, because the two are kept in separate places in the record
// and both must reach the file.
TEST_F(Wiz, PurgeOfAPlayerSavesItOnceAndTakesItsObjects) {
    obj_proto_of(500, "sword", 0);
    char_data *bob = online("Bob", 5, 0);
    obj_to_char(read_object(0, REAL), bob);
    equip_char(bob, read_object(0, REAL), WEAR_HOLD);
    char_data *peer = online("Peer", 36, 0);
    EXPECT_EQ(run(imm, "purge peer"), "Fuuuuuuuuu!\n\r");
    EXPECT_EQ(run(imm, "purge bob"), "You disintegrate Bob.\n\rOk.\n\r");
    EXPECT_TRUE(has(out(peer), "Imm disintegrates Bob."));
    EXPECT_TRUE(bob->extracted);
    EXPECT_EQ(world[0].contents, nullptr) << "nothing is left on the floor";
    EXPECT_EQ(obj_index[0].number, 0);
    forget_closed();
    // The two left are those of imm and Peer.
    EXPECT_EQ(heap.size(), 2u) << "bob's connection is closed";
    // Bob's old record is released before the file is loaded, so what is counted below comes from
    // the file.
    release_extracted();
    // The file holds both objects.
    char_data *back = new char_data;
    clear_char(back);
    descriptor_data scratch;
    // LoadCharV4 puts the stored hash into the connection of the record it fills, so the record
    // needs one to receive it.
    back->desc = &scratch;
    ASSERT_EQ(LoadCharV4("Bob", back, LOAD_PLAYER | LOAD_OBJECTS), 0);
    // Objects may come back carried or worn, so both places are counted.
    int n = 0;
    for (obj_data *o = back->carrying; o; o = o->next_content)
        ++n;
    for (obj_data *o : back->equipment)
        n += o != nullptr;
    EXPECT_EQ(n, 2);
    EXPECT_STREQ(scratch.pwd, "pwBob");
    // scratch lives on the stack and free_char should not meet it. The loaded objects are given
    // back before the record goes.
    back->desc = nullptr;
    ExtractObjects(back);
    free_char(back);
}

// Without a connection the hash can't come from desc->pwd. The save has to take the copy in
// tmp_pwd, or the player's password would be lost.
TEST_F(Wiz, PurgeOfALinkDeadPlayerSavesItWithItsOwnHash) {
    obj_proto_of(500, "sword", 0);
    char_data *bob = online("Bob", 5, 0);
    obj_to_char(read_object(0, REAL), bob);
    std::strcpy(bob->tmp_pwd, "pwLinkless");
    std::strcpy(bob->tmp_host, "far.away");
    // The link is cut on both sides: the connection stays on the list but no longer belongs to
    // Bob.
    bob->desc->character = nullptr;
    bob->desc = nullptr;
    run(imm, "purge bob");
    EXPECT_TRUE(bob->extracted);
    EXPECT_EQ(world[0].contents, nullptr);
    EXPECT_EQ(obj_index[0].number, 0);
    release_extracted();
    char_data *back = new char_data;
    clear_char(back);
    descriptor_data scratch;
    back->desc = &scratch;
    ASSERT_EQ(LoadCharV4("Bob", back, LOAD_PLAYER | LOAD_OBJECTS), 0);
    EXPECT_STREQ(scratch.pwd, "pwLinkless");
    EXPECT_NE(back->carrying, nullptr);
    back->desc = nullptr;
    ExtractObjects(back);
    free_char(back);
}

// Zones are typed by their number and answered with their index: 20 gives "zone 1", and "." means
// the zone the caller stands in.
TEST_F(Wiz, ZresetNamesTheRealNumberAndZclearEmptiesTheZone) {
    zone_table.emplace_back();
    zone_table[1].name = "The Wilds";
    zone_table[1].number = 20;
    top_of_zone_table = 1;
    // Moves rooms 1003 and 1004 into the new zone, one holding a mobile and a player, the other an
    // object.
    world[3].zone = 1;
    world[4].zone = 1;
    place(new_mobile("wolf", "a wolf"), 3);
    obj_to_room(new_object("bone"), 4);
    char_data *bob = online("Bob", 5, 3);
    EXPECT_EQ(run(imm, "zreset"), "You must specify a zone.\n\r");
    EXPECT_EQ(run(imm, "zreset 99"), "Invalid zone number.\n\r");
    EXPECT_EQ(run(imm, "zreset ."), "Reset zone 0: The Town.\n\r");
    EXPECT_EQ(run(imm, "zreset 20"), "Reset zone 1: The Wilds.\n\r");
    EXPECT_EQ(run(imm, "zreset *"), "Reset world.\n\r");
    EXPECT_EQ(run(imm, "zclear 20"), "");
    // Bob is the first and the last in the room, so the wolf is gone and the chain of people is
    // intact.
    EXPECT_EQ(world[3].people, bob) << "players are not touched";
    EXPECT_EQ(bob->next_in_room, nullptr);
    EXPECT_EQ(world[4].contents, nullptr);
    // zcmdlist answers nothing here.
    EXPECT_EQ(run(imm, "zcmdlist"), "");
}

// ---------------------------------------------------------------------------
// Advance, restore, wizutil

TEST_F(Wiz, AdvanceChecksInOrderAndKeepsToRanks) {
    // The checks are walked in the order the command makes them, from a lacking name to the rank
    // of the target.
    char_data *bob = online("Bob", 20, 0);
    char_data *top = online("Top", 36, 0);
    mob_proto_of(600, "guard");
    char_to_room(read_mobile(0, REAL), 0);
    SaveCharV4(bob, 3, 0, -1);
    EXPECT_EQ(run(imm, "advance"), "Advance who?\n\r");
    EXPECT_EQ(run(imm, "advance nobody 5"), "That player is not here.\n\r");
    EXPECT_EQ(run(imm, "advance guard 5"), "NO!  Not on NPC's.\n\r");
    EXPECT_EQ(run(imm, "advance bob"), "You must supply a level number.\n\r");
    EXPECT_EQ(run(imm, "advance bob x"), "Second argument must be a positive integer.\n\r");
    EXPECT_EQ(run(imm, "advance bob 0"), "Second argument must be a positive integer.\n\r");
    // The limit of 36 is checked before anything changes.
    EXPECT_EQ(run(imm, "advance bob 37"), "36 is the highest possible level.\n\r");
    EXPECT_EQ(run(imm, "advance top 30"), "Ummmm...no, I don't think so.\n\r");
    imm->player.level = 34; // below the row's level: only a direct call gets here
    do_advance(imm, "bob 25", 0, 0);
    EXPECT_EQ(out(imm), "Thou art not godly enough.\n\r");
    imm->player.level = 36;
    // Advancing someone to the level they already have is accepted: the level stays 20 and the
    // experience is set back from 5000 to 1.
    bob->points.exp = 5000;
    EXPECT_EQ(run(imm, "advance bob 20"), "Ok.\n\r");
    EXPECT_EQ(GET_LEVEL(bob), 20);
    EXPECT_EQ(bob->points.exp, 1);
    EXPECT_TRUE(has(out(bob), "Imm makes some strange gestures.\n\rA strange feeling"));
    run(imm, "advance bob 23");
    EXPECT_EQ(GET_LEVEL(bob), 23);
    // A level of 37 gets the caller past the rank check against Top's 36 and on to the refusal
    // behind it. "Ok." has already been printed by then, but Top's level doesn't change.
    imm->player.level = 37;
    top->player.level = 36;
    EXPECT_EQ(run(imm, "advance top 30"), "Ok.\n\rIMPOSSIBLE!  IDIOTIC!\n\r");
    EXPECT_EQ(GET_LEVEL(top), 36);
    EXPECT_TRUE(has(out(top), "Some idiot just tried to advance your level.\n\r"));
}

// A character of level 0 hasn't been started yet. The command starts it and stops there: asked for
// 30, it gives level 1.
TEST_F(Wiz, AdvanceOfAnUnstartedCharacterStartsItAtLevelOne) {
    char_data *nova = online("Nova", 0, 0);
    nova->player.race = RACE_HUMAN;
    EXPECT_EQ(run(imm, "advance nova 30"), "Ok.\n\r");
    EXPECT_EQ(GET_LEVEL(nova), 1);
}

// Bob and God go through the same command, but Bob keeps his skills at 3 while the immortal gets
// skills of 100, abilities of 25 and a strength bonus of 100.
TEST_F(Wiz, RestoreHealsAndRaisesImmortalsAbilities) {
    char_data *bob = online("Bob", 5, 0);
    char_data *god = online("God", 34, 0);
    for (char_data *c : {bob, god}) {
        c->points.max_hit = 100;
        c->points.hit = 1;
        c->skills.assign(MAX_SKILLS, 3);
    }
    EXPECT_EQ(run(imm, "restore"), "Whom do you wish to restore?\n\r");
    EXPECT_EQ(run(imm, "restore nobody"), "No-one by that name in the world.\n\r");
    EXPECT_EQ(run(imm, "restore bob"), "Done.\n\r");
    EXPECT_EQ(bob->points.hit, 100);
    EXPECT_EQ(bob->skills[1], 3);
    EXPECT_TRUE(has(out(bob), "You have been fully healed by Imm!"));
    run(imm, "restore god");
    EXPECT_EQ(god->skills[1], 100);
    EXPECT_EQ(god->abilities.str, 25);
    EXPECT_EQ(god->tmpabilities.str_add, 100);
    // Wounded again, so that the full hit points after "restore all" come from that command and
    // not from the earlier one.
    bob->points.hit = 1;
    EXPECT_EQ(run(imm, "restore all"), "Okay, you make it so!\r\n");
    EXPECT_EQ(bob->points.hit, 100);
}

// A command line and the whole reply expected to it.
struct UtilCase {
    const char *line;
    const char *reply;
};
void PrintTo(const UtilCase &c, std::ostream *os) {
    *os << c.line;
}
class WizutilRefusals : public Wiz, public ::testing::WithParamInterface<UtilCase> {};

// The complete reply is compared, so a command that went on after refusing would show up through
// its extra text.
TEST_P(WizutilRefusals, AnswerWithoutChangingAnything) {
    online("Bob", 5, 0);
    online("Peer", 36, 0);
    place(new_mobile("guard", "the guard"), 0);
    EXPECT_EQ(run(imm, GetParam().line), GetParam().reply);
}

// The rows cover the refusals shared by the group, such as no name, unknown name, mobile, equal
// rank and oneself, and then those of single commands whose flag or affect isn't set on Bob.
INSTANTIATE_TEST_SUITE_P(
    Table, WizutilRefusals,
    ::testing::Values(UtilCase{"pardon", "Yes, but for whom?!?\n\r"},
                      UtilCase{"pardon nobody", "There is no such player.\n\r"},
                      UtilCase{"mute guard", "You can't do that to a mob!\n\r"},
                      UtilCase{"freeze peer", "Hmmm...you'd better not.\n\r"},
                      UtilCase{"freeze imm", "Oh, yeah, THAT'S real smart...\n\r"},
                      UtilCase{"pardon bob", "Your victim is not flagged.\n\r"},
                      UtilCase{
                          "thaw bob",
                          "Sorry, your victim is not morbidly encased in ice at the moment.\n\r"},
                      UtilCase{"unaffect bob", "Your victim does not have any affections!\n\r"}));

// Repeating notitle or mute undoes it, whereas freeze and thaw are two commands and a second
// freeze is refused.
TEST_F(Wiz, WizutilTogglesAndTheFreezeLevel) {
    char_data *bob = online("Bob", 5, 0);
    // Decides the pronoun in the refusal further down: "you can't unfreeze her".
    bob->player.sex = SEX_FEMALE;
    SaveCharV4(bob, 3, 0, -1);
    EXPECT_EQ(run(imm, "notitle bob"), "(GC) Notitle ON for Bob by Imm.\n\r");
    EXPECT_EQ(run(imm, "notitle bob"), "(GC) Notitle OFF for Bob by Imm.\n\r");
    EXPECT_FALSE(PLR_FLAGGED(bob, PLR_NOTITLE));
    // Switching the flag off doesn't bring the old title back.
    EXPECT_EQ(bob->player.title, "[NOTITLED DUE TO STUPIDITY]");
    EXPECT_EQ(run(imm, "mute bob"), "(GC) Squelch ON for Bob by Imm.\n\r");
    EXPECT_EQ(run(imm, "mute bob"), "(GC) Squelch OFF for Bob by Imm.\n\r");
    EXPECT_TRUE(has(run(imm, "freeze bob"), "Frozen.\n\r"));
    EXPECT_EQ(run(imm, "freeze bob"), "Your victim is already pretty cold.\n\r");
    // The level of the one who froze is stored, not that of the victim. This is why a caller of 35
    // can't thaw Bob and one of 36 can.
    EXPECT_EQ(bob->specials2.freeze_level, 36);
    imm->player.level = 35;
    EXPECT_EQ(run(imm, "thaw bob"),
              "Sorry, a level 36 God froze Bob... you can't unfreeze her.\n\r");
    imm->player.level = 36;
    EXPECT_TRUE(has(run(imm, "thaw bob"), "Thawed.\n\r"));
    EXPECT_FALSE(PLR_FLAGGED(bob, PLR_FROZEN));
    // Pardon needs a flag to clear; without it the answer would be that the victim is not flagged.
    SET_BIT(bob->specials2.act, PLR_KILLER);
    char_data *hunter = place(new_mobile("hunter", "the hunter"), 1);
    hunter->specials.hunting = bob;
    EXPECT_EQ(run(imm, "pardon bob"), "Pardoned.\n\r");
    // A pardon also calls off a mobile that is already hunting the player, wherever it stands.
    EXPECT_EQ(hunter->specials.hunting, nullptr);
    EXPECT_TRUE(has(run(imm, "showskill bob"), "skill             percent\n\r"));
}

// ---------------------------------------------------------------------------
// Snoop, switch, return, force, fry, invis

TEST_F(Wiz, SnoopSetsAndEndsBothSidesAndKeepsToRanks) {
    char_data *bob = online("Bob", 5, 0);
    online("Peer", 36, 0);
    EXPECT_EQ(run(imm, "snoop"), "Ok, you just snoop yourself.\n\r");
    EXPECT_EQ(run(imm, "snoop peer"), "You failed.\n\r");
    EXPECT_EQ(run(imm, "snoop bob"), "Ok. \n\r");
    EXPECT_EQ(imm->desc->snoop.snooping, bob);
    EXPECT_EQ(bob->desc->snoop.snoop_by, imm);
    // Low outranks Bob and would be allowed to snoop, but a victim has room for one snooper.
    char_data *low = online("Low", 34, 0);
    EXPECT_EQ(run(low, "snoop bob"), "Busy already. \n\r");
    run(imm, "snoop");
    EXPECT_EQ(imm->desc->snoop.snooping, nullptr);
    EXPECT_EQ(bob->desc->snoop.snoop_by, nullptr);
    char_data *mob = place(new_mobile("guard", "the guard"), 0);
    EXPECT_EQ(run(imm, "snoop guard"), "There's no link.. nothing to snoop.\n\r");
    // A low mobile driven by a higher immortal shows the immortal's rank.
    run(imm, "switch guard");
    EXPECT_EQ(run(low, "snoop guard"), "You failed.\n\r");
    run(mob, "return");
}

// Follows the connection as it moves: the body and the connection point at each other, and
// original remembers the immortal to go back to.
TEST_F(Wiz, SwitchChecksInOrderAndReturnGivesTheBodyBack) {
    char_data *mob = place(new_mobile("guard", "the guard"), 1);
    char_data *big = place(new_mobile("titan", "the titan"), 1);
    // Above the caller's 36, so the switch is refused even though a mobile has no connection.
    big->player.level = 40;
    EXPECT_EQ(run(imm, "switch"), "Switch with who?\n\r");
    EXPECT_EQ(run(imm, "switch nobody"), "They aren't here.\n\r");
    EXPECT_EQ(run(imm, "switch imm"), "He he he... We are jolly funny today, eh?\n\r");
    EXPECT_EQ(run(imm, "switch titan"), "Go find a mob your own size to switch with..\n\r");
    EXPECT_EQ(run(imm, "return"), "Yeah, right...\n\r");
    // Held here because imm->desc is null after the switch; the replies are read from the
    // connection itself, not from a body.
    descriptor_data *d = imm->desc;
    command_interpreter(imm, "switch guard");
    EXPECT_EQ(take_output(d), "Ok.\n\r");
    ASSERT_EQ(mob->desc, d);
    EXPECT_EQ(d->original, imm);
    EXPECT_EQ(imm->desc, nullptr);
    command_interpreter(mob, "return");
    EXPECT_EQ(take_output(d), "You return to your original body.\n\r");
    EXPECT_EQ(imm->desc, d);
    EXPECT_EQ(d->character, imm);
    EXPECT_EQ(mob->desc, nullptr);
}

// The borrowed body now has a connection that carries the immortal's hash. Saving the body must
// still write the hash of its owner.
TEST_F(Wiz, SwitchIntoALinkDeadPlayerNeedsLevel35AndKeepsItsHash) {
    char_data *dead = online("Dead", 20, 1);
    descriptor_data *dd = dead->desc;
    std::strcpy(dead->tmp_pwd, "pwDead");
    std::strcpy(dead->tmp_host, "far.away");
    dead->desc = nullptr;
    dd->character = nullptr;
    SaveCharV4(dead, 3, 0, -1);
    // 34 is refused and 35 admitted for the same body.
    imm->player.level = 34;
    EXPECT_EQ(run(imm, "switch dead"), "You can't do that, the body is already in use!\n\r");
    imm->player.level = 35;
    descriptor_data *d = imm->desc;
    command_interpreter(imm, "switch dead");
    EXPECT_EQ(take_output(d), "Ok.\n\r");
    ASSERT_NE(dead->desc, nullptr);
    EXPECT_EQ(dead->desc->original, imm);
    // Saved in both of these modes, since either could write the hash of the wrong connection.
    EXPECT_EQ(SaveCharV4(dead, 3, 0, -1), 1);
    EXPECT_EQ(SaveCharV4(dead, 1, 0, -1), 1);
    char_data *back = new char_data;
    clear_char(back);
    descriptor_data scratch;
    back->desc = &scratch;
    ASSERT_EQ(LoadCharV4("Dead", back, LOAD_PLAYER), 0);
    EXPECT_STREQ(scratch.pwd, "pwDead");
    back->desc = nullptr;
    free_char(back);
    run(dead, "return");
}

// The connection has to leave the body before the body is freed. Afterwards the immortal has it
// back with original cleared, and its commands work again.
TEST_F(Wiz, ReturnHappensWhenTheSwitchedBodyIsExtracted) {
    char_data *mob = place(new_mobile("guard", "the guard"), 1);
    run(imm, "switch guard");
    descriptor_data *d = mob->desc;
    extract_char(mob);
    EXPECT_EQ(imm->desc, d);
    EXPECT_EQ(d->character, imm);
    EXPECT_EQ(d->original, nullptr);
    release_extracted();
    EXPECT_TRUE(has(run(imm, "invis"), "Your invisibility level is 36.\n\r"));
}

// The connection goes back to the immortal before it is closed, so neither body is left pointing
// at it.
TEST_F(Wiz, ClosingASwitchedConnectionReturnsFirst) {
    char_data *mob = place(new_mobile("guard", "the guard"), 1);
    run(imm, "switch guard");
    close_socket(mob->desc);
    forget_closed();
    EXPECT_EQ(mob->desc, nullptr);
    EXPECT_EQ(imm->desc, nullptr) << "the immortal's own body lost its link";
}

// The snoops of a switched connection name the borrowed body: they end with the switch.
TEST_F(Wiz, ReturnEndsBothSnoopsOfTheConnection) {
    char_data *bob = online("Bob", 5, 0);
    char_data *top = online("Top", LVL_TOP, 0);
    char_data *mob = place(new_mobile("guard", "the guard"), 0);
    mob->player.level = 35; // may snoop
    // The same connection serves both bodies, so it is read directly while it changes hands.
    descriptor_data *d = imm->desc;
    run(imm, "switch guard");
    // The borrowed connection is made both a snooper and a victim, which sets four pointers that
    // name either the guard or one of its partners.
    EXPECT_EQ(run(mob, "snoop bob"), "Ok. \n\r");
    EXPECT_EQ(run(top, "snoop guard"), "Ok. \n\r");
    command_interpreter(mob, "return");
    EXPECT_EQ(take_output(d), "You return to your original body.\n\r");
    EXPECT_EQ(d->snoop.snooping, nullptr);
    EXPECT_EQ(bob->desc->snoop.snoop_by, nullptr);
    EXPECT_EQ(d->snoop.snoop_by, nullptr);
    EXPECT_EQ(top->desc->snoop.snooping, nullptr);
    EXPECT_EQ(out(top), "Your victim is no longer among us.\n\r");
    // With the guard freed, a leftover pointer to it would be followed by the next snoop. Top must
    // be able to start a new one, on Bob, who has to be free again.
    extract_char(mob);
    release_extracted();
    EXPECT_EQ(run(top, "snoop bob"), "Ok. \n\r");
}

// A mobile forced by a lower immortal acts at its own level: these commands ignore it.
TEST_F(Wiz, AMobileGetsNothingFromTheUngatedCommands) {
    char_data *bob = online("Bob", 5, 0);
    ASSERT_EQ(SaveCharV4(bob, 3, 0, -1), 1);
    char_data *titan = place(new_mobile("titan", "the titan"), 0);
    // Level 36 is as high as the immortal's own, so the silence below can't come from a rank that
    // is too low.
    titan->player.level = 36;
    time_info.hours = 10;
    // Kept for comparison, because this switch may stand either way when the test begins.
    const int logbug = LOGBUG;
    for (const char *line : {"wizlock 20", "undeny", "tickadd", "logbug", "namechange bob robert",
                             "force_idle bob", "qlog Bob"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(titan, line), "");
        EXPECT_EQ(restrict_game, 0);
        EXPECT_EQ(deny_login, 0);
        EXPECT_EQ(time_info.hours, 10);
        EXPECT_EQ(LOGBUG, logbug);
        EXPECT_EQ(bob->player.name, "Bob");
        EXPECT_FALSE(bob->extracted);
        // This is the file that qlog writes its matches to; its absence shows that no search was
        // made.
        EXPECT_FALSE(fs::exists("playercheck"));
    }
}

TEST_F(Wiz, ForceKeepsToRanksAnnouncesAndLogs) {
    char_data *bob = online("Bob", 5, 0);
    online("Peer", 36, 0);
    char_data *mob = place(new_mobile("dragon", "the dragon"), 0);
    mob->player.level = 50;
    // Gives the dragon a prototype. It is higher than the caller, and still it may be forced.
    mob->nr = 0;
    mob_proto_of(600, "dragon");
    imm->player.level = 35;
    EXPECT_EQ(run(imm, "force"), "Whom do you wish to force do what?\n\r");
    EXPECT_EQ(run(imm, "force bob"), "Whom do you wish to force do what?\n\r");
    EXPECT_EQ(run(imm, "force nobody look"), "No-one by that name here...\n\r");
    EXPECT_EQ(run(imm, "force peer look"), "No, no, no!\n\r");
    EXPECT_EQ(run(imm, "force dragon look"), "Ok.\n\r") << "a prototype mobile, caller 34+";
    EXPECT_TRUE(has(run(imm, "force bob emote grins"), "Ok.\n\r"));
    EXPECT_TRUE(has(out(bob), "Imm has forced you to emote grins.\n\r"));
    // Above 35 the command is run on the victims without telling them who forced it.
    imm->player.level = 36;
    run(imm, "force all emote nods");
    const std::string seen = out(bob);
    EXPECT_FALSE(has(seen, "forced you")) << seen;
    EXPECT_TRUE(has(seen, "Bob nods")) << seen;
}

// A follower obeys an order with no more rank than its master, and what it runs in turn
// (a force of its own) keeps that rank.
TEST_F(Wiz, AFollowerObeysAtItsMastersRank) {
    // The master is 33, below the level edit needs and below Peer. Both followers are 36, so
    // anything that works for them here would come from their own level.
    char_data *lord = online("Lord", 33, 0);
    char_data *peer = online("Peer", 35, 0);
    char_data *thrall = online("Thrall", 36, 0);
    char_data *golem = place(new_mobile("golem", "the golem"), 0);
    golem->player.level = 36;
    connect(golem); // to read what it is told
    for (char_data *f : {golem, thrall}) {
        add_follower(f, lord);
        SET_AFFECT(f, AFF_CHARM);
    }
    out(golem);
    out(thrall);
    EXPECT_EQ(run(lord, "order golem edit"), "Ok.\n\r");
    EXPECT_TRUE(has(out(golem), "Huh?!?\n\r"));
    // Thrall's own 36 would beat Peer's 35. The refusal shows that the rank of the order also
    // holds for the force that it starts.
    EXPECT_EQ(run(lord, "order thrall force peer emote bows"), "Ok.\n\r");
    EXPECT_TRUE(has(out(thrall), "No, no, no!\n\r"));
    EXPECT_FALSE(has(out(peer), "forced you"));
    run(lord, "order followers edit");
    EXPECT_TRUE(has(out(golem), "Huh?!?\n\r"));
    EXPECT_TRUE(has(out(thrall), "Huh?!?\n\r"));
    // A master of the rank the commands need.
    lord->player.level = 36;
    run(lord, "order golem edit");
    EXPECT_TRUE(has(out(golem), "File editor available for:"));
    run(lord, "order thrall force peer emote bows");
    EXPECT_TRUE(has(out(peer), "Peer bows")); // a forcer above 35 is not announced
}

// Walking the list with a saved next pointer would fail here: the connection after the current one
// is closed by the command that is being forced.
TEST_F(Wiz, ForceAllSurvivesACommandThatTakesTheNextConnection) {
    // Listed in the order Killer, Victim, Other: Killer's command purges Victim.
    char_data *other = online("Other", 5, 0);
    char_data *victim = online("Victim", 5, 0);
    char_data *killer = online("Killer", 34, 0);
    (void)killer;
    run(imm, "force all purge victim");
    EXPECT_TRUE(victim->extracted);
    EXPECT_FALSE(other->extracted);
    forget_closed();
    release_extracted();
}

TEST_F(Wiz, ForceAllWhereTheForcedCommandLeavesTheGame) {
    char_data *a = online("Ann", 5, 0);
    char_data *b = online("Ben", 5, 0);
    char_data *c = online("Cid", 5, 0);
    // Renting takes each of them out of the world and to the menu while the loop is still going
    // through the connections.
    run(imm, "force all rent");
    for (char_data *ch : {a, b, c}) {
        ASSERT_NE(ch->desc, nullptr);
        EXPECT_EQ(ch->desc->connected, CON_SLCT) << GET_NAME(ch);
        EXPECT_EQ(ch->in_room, NOWHERE);
    }
    for (char_data *ch : {a, b, c})
        close_socket(ch->desc); // at the menu the connection holds the record
    forget_closed();
}

// The player is saved with the sword and the sword leaves the game, so it exists once, in the
// file, and not on a floor as well.
TEST_F(Wiz, ForceIdleSavesOnceAndLeavesNothingBehind) {
    obj_proto_of(500, "sword", 0);
    char_data *bob = online("Bob", 5, 0);
    obj_to_char(read_object(0, REAL), bob);
    char_data *peer = online("Peer", 36, 0);
    EXPECT_EQ(run(imm, "force_idle nobody"), "That person isn't around.\n\r");
    EXPECT_EQ(run(imm, "force_idle peer"), "Nice try............NOT!\n\r");
    EXPECT_TRUE(has(out(peer), "Some doofus just tried to force idle you.\n\r"));
    run(imm, "force_idle bob");
    EXPECT_TRUE(bob->extracted);
    EXPECT_EQ(world[3].contents, nullptr);
    EXPECT_EQ(obj_index[0].number, 0);
    EXPECT_TRUE(fs::exists("plrobjs/a-b/bob"));
    forget_closed();
    release_extracted();
}

// Connections are numbered in the order they were made: imm 1, Bob 2, Peer 3.
TEST_F(Wiz, FryClosesOnlyLowerConnectionsAndNeverFollowsANullCharacter) {
    char_data *bob = online("Bob", 5, 0);
    online("Peer", 36, 0);
    auto *bare = new descriptor_data; // a connection still at the login, without a character
    bare->desc_num = 77;
    bare->next = descriptor_list;
    descriptor_list = bare;
    // Added by hand because online() didn't make it; TearDown deletes it.
    heap.push_back(bare);
    const char *usage = "Usage: DC <connection number> (type USERS for a list)\n\r";
    EXPECT_EQ(run(imm, "fry"), usage);
    EXPECT_EQ(run(imm, "fry 0"), usage);
    // The connection exists, but it has no character whose rank could be compared, so the answer
    // is the usage text.
    EXPECT_EQ(run(imm, "fry 77"), usage);
    EXPECT_EQ(run(imm, "fry 99"), "No such connection.\n\r");
    EXPECT_EQ(run(imm, "fry 3"), "Umm.. maybe that's not such a good idea...\n\r");
    EXPECT_TRUE(has(run(imm, "fry 2"), "Connection #2 closed.\n\r"));
    EXPECT_EQ(bob->desc, nullptr);
    forget_closed();
}

// Without a number the command toggles: from 33 it goes to fully visible, and from visible to the
// caller's own level of 36.
TEST_F(Wiz, InvisSetsTheLevelWithinOwnRank) {
    EXPECT_EQ(run(imm, "invis 40"), "You can't go invisible above your own level.\n\r");
    EXPECT_EQ(run(imm, "invis 33"), "Your invisibility level is now 33.\n\r");
    EXPECT_EQ(run(imm, "invis"), "You are now fully visible.\n\r");
    EXPECT_EQ(run(imm, "invis"), "Your invisibility level is 36.\n\r");
    EXPECT_EQ(run(imm, "invis 0"), "You are now fully visible.\n\r");
    EXPECT_EQ(imm->specials.invis_level, 0);
}

// The word may be abbreviated, in capitals or behind spaces, and these are shown as typed. A line
// that merely mentions quit later on is left whole.
TEST_F(Wiz, ASnooperNeverSeesQuitsArgument) {
    EXPECT_EQ(line_for_onlookers("quit secret1", CON_PLAYING), "quit");
    EXPECT_EQ(line_for_onlookers("  QUI secret1", CON_PLAYING), "  QUI");
    EXPECT_EQ(line_for_onlookers("say quit secret1", CON_PLAYING), "say quit secret1");
}

// A password typed on any road (through at, force, an alias, "!", at the name prompt) stays
// out of the logs, the snooper's copy and the line kept for "!" and the crash report.
TEST_F(Wiz, ASecretStaysOutOfLogsSnoopsAndTheLastLine) {
    const std::string secret = "sekritpw";
    // One way of typing a secret, with what must appear in the log, in the snooper's copy and in
    // the line kept for "!".
    struct Case {
        const char *name;
        int typer_level; // 0: a fresh connection at the name prompt
        std::vector<std::string> lines;
        const char *logged, *snooped, *last; // last: the line kept for "!"
    } cases[] = {
        {"at", 36, {"at 1000 set file zed passwd " + secret},
         "(LOG) [Typer] at 1000 set file zed passwd.", "% at 1000 set file zed passwd\n\r",
         "at 1000 set file zed passwd"},
        {"force", 35, {"force bob quit " + secret}, "(GC) Typer forced bob to quit",
         "% force bob quit\n\r", "force bob quit"},
        {"alias", 5, {"bye " + secret}, "(LOG) [Typer] quit.", "% bye\n\r", "bye"},
        {"alias, nested at", 36, {"hush 1000 " + secret},
         "(LOG) [Typer] at 1000 set file zed passwd.",
         "% hush\n\r", "hush"},
        {"bang", 5, {"quit " + secret, "!"}, "(LOG) [Typer] quit.", "% quit\n\r", "quit"},
        // An alias is masked by what it expands to, whoever's it is and however it came.
        {"force, the target's alias", 35, {"force bob bye " + secret}, "(LOG) [Bob] bye.",
         "% force bob bye\n\r", "force bob bye"},
        {"order, the target's alias", 5, {"order bob bye " + secret},
         "(LOG) [Typer] order bob bye.", "% order bob bye\n\r", "order bob bye"},
        {"at, own alias", 36, {"at 1000 bye " + secret}, "(LOG) [Typer] bye.",
         "% at 1000 bye\n\r", "at 1000 bye"},
        {"alias, too few words", 5, {"hush " + secret}, "(LOG) [Typer] hush.", "% hush\n\r",
         "hush"},
        // What a connection typed at the name prompt is its own, and never on a crash report.
        {"name prompt", 0, {secret}, "Losing player: .  (state: Confirm name)", "", nullptr},
    };
    // Bob is the target in the force and order cases. His alias expands to quit, so his name for
    // it has to be masked on the typer's line too.
    char_data *bob = online("Bob", 5);
    SET_BIT(bob->specials2.act, PLR_LOG);
    Add_Alias(bob, "bye", "quit &1", 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A real pair of sockets: the test writes to one end and process_input reads from the
        // other, so the line takes the same road as one typed by a player.
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        char_data *typer = nullptr;
        descriptor_data *d;
        if (c.typer_level) {
            typer = online("Typer", c.typer_level);
            SET_BIT(typer->specials2.act, PLR_LOG);
            Add_Alias(typer, "bye", "quit &1", 1);
            Add_Alias(typer, "hush", "at &1 set file zed passwd &2", 1);
            d = typer->desc;
            // Lets imm snoop the typer, so the copy for onlookers can be read from imm's output.
            imm->desc->snoop.snooping = typer;
            d->snoop.snoop_by = imm;
        } else {
            // Not added to heap, because close_socket frees this one below.
            d = new descriptor_data;
            d->connected = CON_NME;
            d->next = descriptor_list;
            descriptor_list = d;
        }
        d->descriptor = sv[0];
        // Clears imm's output so that it holds nothing but the snooped lines of this case.
        out(imm);
        testing::internal::CaptureStderr();
        for (const std::string &line : c.lines) {
            const std::string typed = line + "\r\n";
            ASSERT_EQ(write(sv[1], typed.data(), typed.size()), ssize_t(typed.size()));
            ASSERT_EQ(process_input(d), 1);
            // Runs the queued line. This happens after each one, so "!" finds the line before it
            // already stored.
            line_pass();
        }
        // Copied before the connection may be freed by the next statement.
        const std::string last = d->last_input;
        // Closed while stderr is still captured, because the log line expected for the name prompt
        // is written on closing.
        if (!typer) close_socket(d);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string snooped = out(imm);
        EXPECT_TRUE(has(err, c.logged)) << err;
        EXPECT_FALSE(has(err, secret)) << err;
        EXPECT_TRUE(has(snooped, c.snooped)) << snooped;
        EXPECT_FALSE(has(snooped, secret)) << snooped;
        if (c.last) {
            EXPECT_EQ(last, c.last);
        }
        out(bob);
        if (typer) {
            // The character stays in the world for the later cases. It is unhooked from the snoop,
            // the socket and the room, and renamed so that a lookup for the next Typer can't find
            // it.
            imm->desc->snoop.snooping = nullptr;
            d->snoop.snoop_by = nullptr;
            d->descriptor = -1;
            char_from_room(typer);
            typer->player.name = "Gone";
            close(sv[0]); // close_socket closed the other one's
        }
        close(sv[1]);
    }
}

// Aliases that force one another are not followed without end: past a bound the line is
// masked as if it hid something.
TEST_F(Wiz, AliasesThatForceOneAnotherAreMaskedNotWalkedForever) {
    // Six characters share an alias that uses itself twice on everyone. Following it fully would
    // multiply at every step and never reach an end.
    for (const char *name : {"Ann", "Ben", "Cid", "Dot", "Eve", "Fay"})
        Add_Alias(online(name, 5), "zz", "force all zz &1*order all zz &1", 1);
    EXPECT_EQ(loggable_line("force all zz open"), "force all zz");
    // The other side of the bound: look is no alias here, so the line is logged whole.
    EXPECT_EQ(loggable_line("force all look open"), "force all look open");
}

// ---------------------------------------------------------------------------
// Echoes and channels

TEST_F(Wiz, EchoShowsTheNameOnlyToHighRanks) {
    // Bob is a mortal and sees the bare text, while Cimp at 35 is shown who sent it.
    char_data *bob = online("Bob", 5, 0);
    char_data *cimp = online("Cimp", 35, 0);
    imm->player.level = 33;
    EXPECT_EQ(run(imm, "echo   "), "That must be a mistake...\n\r");
    EXPECT_EQ(run(imm, "echo The sky darkens."), "The sky darkens.\n\r");
    EXPECT_EQ(out(bob), "The sky darkens.\n\r");
    EXPECT_EQ(out(cimp), "Imm echo: The sky darkens.\n\r");
    // With this flag the sender gets "Ok." in place of a copy of the text.
    SET_BIT(imm->specials2.pref, PRF_NOREPEAT);
    EXPECT_EQ(run(imm, "gecho Hear me."), "Ok.\n\r");
    EXPECT_EQ(out(cimp), "Imm gecho: Hear me.\n\r");
    EXPECT_EQ(run(imm, "send"), "Send what to who?\n\r");
    out(bob);
    EXPECT_EQ(run(imm, "send bob hi there"), "Sent.\n\r");
    EXPECT_EQ(out(bob), "hi there\n\r");
    run(imm, "send cimp psst");
    EXPECT_EQ(out(cimp), "Imm send: psst\n\r");
}

// ":" and "," work as short forms of emote. A typed $n is shown as it is and not replaced by a
// name.
TEST_F(Wiz, EmoteGoesToTheRoom) {
    char_data *bob = online("Bob", 5, 0);
    EXPECT_EQ(run(bob, "emote"), "Yes.. But what?\n\r");
    EXPECT_EQ(run(bob, ": smiles $n."), "Bob smiles $n.\n\r");
    EXPECT_TRUE(has(out(imm), "Bob smiles $n."));
    SET_BIT(bob->specials2.act, PLR_NOEMOTE);
    EXPECT_EQ(run(bob, ", waves"), "The gods have prevented you from doing emotes!\n\r");
}

struct WizCase {
    const char *line;
    const char *to_peer; // what a level-36 listener gets ("" nothing)
    const char *reply;   // what the speaker gets
};
void PrintTo(const WizCase &c, std::ostream *os) {
    *os << c.line;
}
class Wiznet : public Wiz, public ::testing::WithParamInterface<WizCase> {};

// Speaker and listener both have level 36 and stand in different rooms, so what Peer gets has come
// over the channel.
TEST_P(Wiznet, BuildsTheLineFromItsSigns) {
    char_data *peer = online("Peer", 36, 1);
    EXPECT_EQ(run(imm, GetParam().line), GetParam().reply);
    EXPECT_EQ(out(peer), GetParam().to_peer);
}

// "*" makes an emote and a backslash keeps the star as text. "#" with a number sets the lowest
// level that hears the line: 36 is shown as a tag, 20 adds none, and 40 is above the speaker.
// "#hi" isn't a number and stays text.
INSTANTIATE_TEST_SUITE_P(
    Table, Wiznet,
    ::testing::Values(WizCase{"wiz hello", "Imm: hello\n\r", "Imm: hello\n\r"},
                      WizCase{"wiz *waves", "Imm: <--- waves\n\r", "Imm: <--- waves\n\r"},
                      WizCase{"wiz \\*waves", "Imm: *waves\n\r", "Imm: *waves\n\r"},
                      WizCase{"wiz #20 x", "Imm: x\n\r", "Imm: x\n\r"},
                      WizCase{"wiz #36 x", "Imm: <36> x\n\r", "Imm: <36> x\n\r"},
                      WizCase{"wiz #40 x", "", "You can't wizline above your own level.\n\r"},
                      WizCase{"wiz #hi", "Imm: #hi\n\r", "Imm: #hi\n\r"},
                      WizCase{"wiz *   ", "", "Don't bother the gods like that!\n\r"},
                      WizCase{". hi", "Imm: hi\n\r", "Imm: hi\n\r"}));

// Each listener differs in one thing that matters to the channel: Low in level, Writer by writing,
// Ghost by being invisible and Peer by having the channel off.
TEST_F(Wiz, WiznetListenersOfflineWritingAndTheListing) {
    char_data *peer = online("Peer", 36, 1);
    char_data *low = online("Low", 32, 1);
    char_data *writer = online("Writer", 34, 1);
    char_data *ghost = online("Ghost", 35, 1);
    ghost->specials.invis_level = 35;
    SET_BIT(writer->specials2.act, PLR_WRITING);
    SET_BIT(peer->specials2.pref, PRF_NOWIZ | PRF_COLOR_2);
    EXPECT_EQ(run(peer, "wiz hi"), "You are offline!\n\r");
    EXPECT_EQ(run(peer, "wiz -"), "You are already offline!\n\r");
    // Low has level 32 and misses a line for 33, and Writer is skipped in spite of level 34. Ghost
    // hears it although invisible.
    EXPECT_EQ(run(imm, "wiz #33 secret"), "Imm: <33> secret\n\r");
    EXPECT_EQ(out(low), "");
    EXPECT_EQ(out(writer), "");
    EXPECT_EQ(out(ghost), "Imm: <33> secret\n\r");
    EXPECT_EQ(run(peer, "wiz +"), "You can now hear the wizline again.\n\r");
    // Low can't see a level of 36, so the speaker's name is replaced for that listener.
    imm->specials.invis_level = 36;
    run(low, "wiz hello");
    // Peer has PRF_COLOR_2 set, so the line arrives wrapped in escape codes for cyan; Low gets the
    // plain text.
    EXPECT_EQ(out(peer), "\x1b[36mLow: hello\n\r\x1b[0m");
    run(imm, "wiz again");
    EXPECT_EQ(out(low), "Someone: again\n\r");
    const std::string list = run(imm, "wiz @");
    EXPECT_TRUE(has(list, "Gods online:\n\r")) << list;
    EXPECT_TRUE(has(list, "  Ghost\n\r")) << "a 36 sees the invisible";
    EXPECT_TRUE(has(list, "  Writer (Writing)\n\r")) << list;
    // Moves Peer to the offline part of the list. Ghost is left out of Low's list altogether,
    // since Low can't see it.
    SET_BIT(peer->specials2.pref, PRF_NOWIZ);
    const std::string low_list = run(low, "wiz @");
    EXPECT_FALSE(has(low_list, "Ghost")) << low_list;
    EXPECT_TRUE(has(low_list, "Gods offline:\n\r  Peer\n\r")) << low_list;
}

// cimpsay is heard from 35 on. isay goes higher still, and Cimp at 35 gets nothing from it.
TEST_F(Wiz, UpperChannelsReachOnlyTheirRanks) {
    char_data *cimp = online("Cimp", 35, 1);
    char_data *god = online("God", 34, 1);
    EXPECT_EQ(run(imm, "cimpsay   "), "Don't bother the gods like that!\n\r");
    EXPECT_EQ(run(imm, "cimpsay plans"), "[- Imm -] plans\n\r");
    EXPECT_EQ(out(cimp), "[- Imm -] plans\n\r");
    EXPECT_EQ(out(god), "");
    SET_BIT(cimp->specials2.act, PLR_WRITING);
    run(imm, "cimpsay more plans");
    EXPECT_EQ(out(cimp), "") << "a writing player hears no channel";
    REMOVE_BIT(cimp->specials2.act, PLR_WRITING);
    EXPECT_EQ(run(imm, "isay hush"), "<Imm> hush\n\r");
    EXPECT_EQ(out(cimp), "");
    EXPECT_EQ(run(imm, "logbug"), "Log on\n\r");
    EXPECT_EQ(run(imm, "logbug"), "Log off\n\r");
}

// ---------------------------------------------------------------------------
// Shutdown, locks, ticks

TEST_F(Wiz, ShutdownWordsAndTheirMarkers) {
    char_data *bob = online("Bob", 5, 0);
    // These flags are global and outlast a test, so they are cleared before the first check and
    // again at the end.
    dremmel_shutdown = dremmel_reboot = 0;
    // The word has to be typed in full: the abbreviation gets a reply and shuts nothing down.
    EXPECT_EQ(run(imm, "shutdow"), "If you want to shut something down, say so!\n\r");
    EXPECT_EQ(run(imm, "shutdown now"), "Unknown shutdown option.\n\r");
    EXPECT_EQ(dremmel_shutdown, 0);
    // The option is accepted in capitals. The markers are files in the directory above lib, and
    // each option leaves one of its own.
    run(imm, "shutdown REBOOT");
    EXPECT_EQ(dremmel_shutdown, 1);
    EXPECT_EQ(dremmel_reboot, 1);
    EXPECT_TRUE(fs::exists("../.fastboot"));
    EXPECT_EQ(out(bob), "Rebooting.. come back in a minute or two.\n\r");
    // Cleared so that the check after "die" shows that this option doesn't ask for a reboot.
    dremmel_shutdown = dremmel_reboot = 0;
    run(imm, "shutdown die");
    EXPECT_TRUE(fs::exists("../.killscript"));
    EXPECT_EQ(out(bob), "(GC) Shutdown by Imm.");
    EXPECT_EQ(dremmel_reboot, 0);
    run(imm, "shutdown pause");
    EXPECT_TRUE(fs::exists("../pause"));
    dremmel_shutdown = dremmel_reboot = 0;
}

// The hour is set to 10 so that a single step shows as 11.
TEST_F(Wiz, TickaddRunsOneTickAtOnce) {
    time_info.hours = 10;
    EXPECT_TRUE(has(run(imm, "tickadd"),
                    "Exerting your infinite power, you accelerate the flow of time!\n\r"));
    EXPECT_EQ(time_info.hours, 11);
}

// isay's reach, what tickadd runs and the wizlock right below 35, by build.
TEST_F(Wiz, ImpsayTickaddAndWizlockRightByBuild) {
    char_data *cimp = online("Cimp", 35, 1);
    char_data *god = online("God", 34, 1);
    char_data *bob = online("Bob", 5, 2);
    // Names God in the rights file. It is in place for each of the builds, so a different answer
    // comes from the build and not from the file.
    std::ofstream("misc/rights") << "wizlock_names God\n";
    for (int build : {1, 2, 3}) {
        BuildScope scope(build);
        // Called directly, so that the answer doesn't depend on a command table.
        do_impsay(imm, "hush", 0, 0);
        EXPECT_EQ(out(imm), "<Imm> hush\n\r");
        EXPECT_EQ(out(cimp), build == 3 ? "<Imm> hush\n\r" : "") << build;
        EXPECT_EQ(out(god), "");

        // Bob is given an affect, a wound and an idle timer of 0: three things a full tick changes
        // and the clock alone doesn't.
        affected_type af;
        af.type = SPELL_ARMOR;
        af.duration = 5;
        affect_to_char(bob, &af);
        bob->points.max_hit = 100;
        bob->points.hit = 50;
        bob->specials.timer = 0;
        time_info.hours = 10;
        do_tick(imm, "", 0, 0);
        // The weather may change with the hour and tell everyone.
        EXPECT_TRUE(
            has(out(imm), "Exerting your infinite power, you accelerate the flow of time!\n\r"));
        out(cimp);
        out(god);
        EXPECT_EQ(time_info.hours, 11);
        // In builds 1 and 2 the affect goes from 5 to 4 and the timer from 0 to 1. In build 3 just
        // the hour moves, and Bob stays as he was.
        const bool full = build != 3;
        ASSERT_NE(bob->affected, nullptr);
        EXPECT_EQ(bob->affected->duration, full ? 4 : 5) << build;
        if (!full) {
            EXPECT_EQ(bob->points.hit, 50);
        }
        EXPECT_EQ(bob->specials.timer, full ? 1 : 0) << build;
        // Removed so that the next build starts with a single affect; the check above reads the
        // first in the list.
        affect_remove_all(bob);

        // The named right lets God in below 35 only where the build has it.
        do_wizlock(god, "", 0, 0);
        EXPECT_EQ(out(god), build == 3 ? "Huh?!\r\n" : "The game is currently completely open.\n\r")
            << build;
    }
}

// 37 is above the top level and refused without changing the lock. 1 shuts out new players, a
// higher value admits that level and above, and 0 opens the game.
TEST_F(Wiz, WizlockValuesAndTheNamedRight) {
    EXPECT_EQ(run(imm, "wizlock 37"), "Invalid wizlock value.\n\r");
    EXPECT_EQ(restrict_game, 0);
    EXPECT_EQ(run(imm, "wizlock 1"), "The game is now closed to new players.\n\r");
    EXPECT_EQ(run(imm, "wizlock"), "The game is currently closed to new players.\n\r");
    EXPECT_EQ(run(imm, "wizlock 20"), "Only level 20 and above may enter the game now.\n\r");
    EXPECT_EQ(run(imm, "wizlock 0"), "The game is now completely open.\n\r");
    char_data *warden = online("Warden", 34, 0);
    // No rights file exists yet, so a level of 34 is not enough and the reply is that of an
    // unknown command.
    EXPECT_EQ(run(warden, "wizlock"), "Huh?!\r\n");
    // A line holds one right and its values, and several names may follow. The file takes effect
    // at the next command, without a restart.
    std::ofstream("misc/rights") << "idnum_lock 5\nwizlock_names Ostrid Warden\n";
    EXPECT_EQ(run(warden, "wizlock"), "The game is currently completely open.\n\r");
    EXPECT_EQ(idnum_lock(), 5);
    EXPECT_EQ(run(imm, "undeny"), "Toggled deny_login.\r\n");
    EXPECT_EQ(deny_login, 1);
    run(imm, "undeny");
    EXPECT_EQ(deny_login, 0);
}

// The game locks and aggon/aggoff answer by build; transfer all follows the named
// right in the second build, which ships empty.
TEST_F(Wiz, LocksTransferAllAndAggressionByBuild) {
    // Expected replies by build. named_may and imm_may tell who gets to transfer everyone: the
    // character in the rights file or any level-36 immortal.
    struct row {
        int build;
        const char *wizlock36, *undeny, *agg_on, *agg_off;
        bool named_may, imm_may;
    } cases[] = {
        {1, "Only level 36 and above may enter the game now.\n\r", "Toggled deny_login.\r\n", "",
         "", false, true},
        {2, "Invalid wizlock value.\n\r", "Toggled deny_login.\r\nDENY_LOGIN: ON\r\n",
         "Made mob aggressive.\n\r", "Made mob non-aggressive.\n\r", true, false},
        // The third build's undeny is its command table's business.
        {3, "Only level 36 and above may enter the game now.\n\r", nullptr,
         "Made mob aggressive.\n\r", "Made mob non-aggressive.\n\r", true, false},
    };
    char_data *bob = online("Bob", 5, 3);
    char_data *named = online("Named", 32, 2);
    char_data *mob = place(new_mobile("dragon", "the dragon"), 0);
    for (const row &c : cases) {
        BuildScope scope(c.build);
        // The lock and the login flag are global, so each build starts from an open game.
        restrict_game = 0;
        deny_login = 0;
        EXPECT_EQ(run(imm, "wizlock 36"), c.wizlock36) << c.build;
        EXPECT_EQ(run(imm, "wizlock 35"), "Only level 35 and above may enter the game now.\n\r");
        run(imm, "wizlock 0");
        // A null entry skips the command for that build.
        if (c.undeny) {
            EXPECT_EQ(run(imm, "undeny"), c.undeny) << c.build;
            EXPECT_EQ(deny_login, 1);
        }
        if (c.build == 2) {
            EXPECT_EQ(run(imm, "undeny"), "Toggled deny_login.\r\nDENY_LOGIN: OFF\r\n");
        }
        deny_login = 0;

        // Starts each build without a rights file, and puts Bob and Named back in their rooms,
        // since the build before may have moved them.
        fs::remove("misc/rights");
        char_from_room(bob);
        char_to_room(bob, 3);
        char_from_room(named);
        char_to_room(named, 2);
        EXPECT_EQ(run(named, "transfer all"), "NOT.\n\r") << c.build; // the right ships empty
        std::ofstream("misc/rights") << "transfer_all_name Named\n";
        const std::string by_named = run(named, "transfer all");
        EXPECT_EQ(by_named == "NOT.\n\r", !c.named_may) << c.build;
        // Named stands in room 2, so Bob arrives there if the command worked and is still in room
        // 3 if it didn't.
        EXPECT_EQ(bob->in_room, c.named_may ? 2 : 3) << c.build;
        // Where the right goes by name, a level of 36 doesn't replace it: imm is refused in builds
        // 2 and 3.
        const std::string by_imm = run(imm, "transfer all");
        EXPECT_EQ(by_imm == "NOT.\n\r", !c.imm_may) << c.build;
        fs::remove("misc/rights");

        // Both alignment flags are set as well, because aggoff has to clear all three kinds of
        // aggression and leave MOB_ISNPC alone.
        mob->specials2.act = MOB_ISNPC | MOB_AGGRESSIVE_EVIL | MOB_AGGRESSIVE_GOOD;
        bob->specials2.act = 0;
        EXPECT_EQ(run(imm, "aggon dragon"), c.agg_on) << c.build;
        EXPECT_EQ(bool(mob->specials2.act & MOB_AGGRESSIVE), c.build != 1);
        EXPECT_EQ(run(imm, "aggoff dragon"), c.agg_off) << c.build;
        const int32_t aggr = MOB_AGGRESSIVE | MOB_AGGRESSIVE_EVIL | MOB_AGGRESSIVE_GOOD;
        EXPECT_EQ(mob->specials2.act & aggr,
                  c.build != 1 ? 0 : MOB_AGGRESSIVE_EVIL | MOB_AGGRESSIVE_GOOD);
        EXPECT_TRUE(mob->specials2.act & MOB_ISNPC);
        if (c.build != 1) {
            // A player's act holds different flags in the same bits, so these commands must not
            // touch one.
            EXPECT_EQ(run(imm, "aggon bob"), "No such mobile around.\n\r");
            EXPECT_EQ(bob->specials2.act, 0);
            EXPECT_EQ(run(imm, "aggon"), "No such mobile around.\n\r");
        }
    }
}

// ---------------------------------------------------------------------------
// Log viewing

void write_file(const std::string &path, const std::string &text) {
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the next command reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// Steps the search until it ends (or a bound is reached); everything it sent.
std::string run_search(descriptor_data *d, int bound = 100) {
    std::string all;
    for (int i = 0; i < bound && d->connected == CON_VIEWLOG; ++i) {
        viewlog_progress(d);
        all += take_output(d);
    }
    return all;
}

// Types may be abbreviated: "s" is taken as steals and "sy" as syslog. Neither log exists here, so
// the search ends at once and the connection goes back to playing.
TEST_F(Wiz, ViewlogTypeWordsAndRefusals) {
    const std::string invalid =
        "Invalid option, valid types are:\n\rpasswords\n\rdts\n\rgodcmds\n\r"
        "extracts\n\rsteals\n\rrip\n\rsyslog\n\rall (This means everything!)\n\r";
    EXPECT_EQ(run(imm, "viewlog"), invalid);
    EXPECT_EQ(run(imm, "viewlog bogus x"), invalid);
    EXPECT_EQ(run(imm, "viewlog rip"), "usage: viewlog <type> <search string>\n\r");
    EXPECT_TRUE(has(run(imm, "viewlog rip " + std::string(80, 'x')), "at most 79 characters"));
    EXPECT_EQ(run(imm, "viewlog s Bob"),
              "working...\n\r../log/mob_stealsProblem with viewlog.\n\r");
    EXPECT_EQ(run(imm, "viewlog sy Bob"), "working...\n\rProblem with viewlog.\n\r");
    EXPECT_EQ(imm->desc->connected, CON_PLAYING);
    EXPECT_EQ(imm->desc->pviewlog, nullptr);
}

TEST_F(Wiz, ViewlogEndsMidStepWithItsMatchesAndIgnoresTypedLines) {
    // Forty lines with Bob on every tenth, which makes four matches: 0, 10, 20 and 30.
    std::string rip;
    for (int i = 0; i < 40; ++i)
        rip += i % 10 == 0 ? sformat("Bob died %d\n", i) : sformat("Ann died %d\n", i);
    write_file("../log/rip", rip);
    EXPECT_EQ(run(imm, "viewlog rip Bob"), "working...\n\r");
    descriptor_data *d = imm->desc;
    ASSERT_EQ(d->connected, CON_VIEWLOG);
    nanny(d, "look"); // a typed line only advances the search
    EXPECT_EQ(take_output(d), "Bob died 0\nBob died 10\nBob died 20\n");
    viewlog_progress(d);
    EXPECT_EQ(take_output(d), "Bob died 30\nend of logs\n\r");
    EXPECT_EQ(d->connected, CON_PLAYING);
    EXPECT_EQ(d->pviewlog, nullptr);
}

// The files are searched one after another, with an empty one among them to show that it doesn't
// end the search.
TEST_F(Wiz, ViewlogAllGoesThroughTheFilesAndFindsSplitMatches) {
    write_file("../log/badpws", "pw Zed\n");
    write_file("../log/dts", "dt nobody\n");
    // One line of 321 bytes, longer than a single read. The 117 dashes place the word where one
    // read stops and the next goes on.
    write_file("../log/godcmds", std::string(117, '-') + "Zed" + std::string(200, '-') + "\n");
    write_file("../log/item_extracts", "");
    write_file("../log/mob_steals", "Zed robbed\n");
    // rip is missing: the search ends there.
    run(imm, "viewlog all Zed");
    const std::string seen = run_search(imm->desc);
    EXPECT_TRUE(has(seen, "pw Zed\n")) << seen;
    EXPECT_TRUE(has(seen, "Zed robbed\n")) << seen;
    EXPECT_FALSE(has(seen, "nobody")) << seen;
    EXPECT_TRUE(has(seen, std::string(9, '-') + "Zed")) << "the match across two reads";
    EXPECT_TRUE(has(seen, "Problem opening next viewlog file.\n\r")) << seen;
    EXPECT_EQ(imm->desc->connected, CON_PLAYING);
}

TEST_F(Wiz, ViewlogSearchDiesWithItsConnection) {
    // 5000 characters keep the search from finishing in its first step, so it is still open when
    // the connection is closed.
    write_file("../log/rip", std::string(5000, 'x') + "\n");
    run(imm, "viewlog rip Bob");
    // The search belongs to the connection, so closing has to end it together with the link.
    ASSERT_NE(imm->desc->pviewlog, nullptr);
    close_socket(imm->desc);
    forget_closed();
    EXPECT_EQ(imm->desc, nullptr);
}

// Matches from the syslog are written bare, those from the other logs with the file's path in
// front. The second half of the pattern finds a word behind 3000 characters, so long lines are
// searched to their end.
TEST_F(Wiz, QlogWritesMatchesOfBothLogsAndPagesThem) {
    EXPECT_EQ(run(imm, "qlog"), "Need a keyword to search for.\r\n");
    EXPECT_TRUE(has(run(imm, "qlog (unclosed"), "That is not a search pattern"));
    write_file("../syslog", "Bob entered\nAnn entered\n");
    write_file("../log/rip", "Bob died\n" + std::string(3000, 'y') + "Bob" + "\n");
    write_file("../log/dts", "nothing here\n");
    const std::string shown = run(imm, "qlog ^Bob|y{5}Bob");
    const std::string file = file_text("playercheck");
    EXPECT_EQ(file,
              "Bob entered\n../log/rip:Bob died\n../log/rip:" + std::string(3000, 'y') + "Bob\n");
    EXPECT_TRUE(has(shown, "Bob entered")) << shown;
    // The text holds signs that a shell would act on. Here it is just a pattern, and the rip log
    // is still there afterwards.
    run(imm, "qlog ; rm -rf / #");
    EXPECT_TRUE(fs::exists("../log/rip")) << "no shell ever runs";
}

// A result that cannot be written (the file cannot be made, or the disk fills while it is
// written) is no result: the search says so and the previous answer is neither shown nor lost.
TEST_F(Wiz, QlogThatCannotWriteItsResultShowsNoOldAnswer) {
    write_file("../syslog", "Old entered\nNew entered\n" + std::string(200, 'n') + "\n");
    // Leaves a good answer in the file, which the failing searches below must not replace.
    run(imm, "qlog ^Old");
    ASSERT_EQ(file_text("playercheck"), "Old entered\n");
    const std::string not_made = "The search could not be made: its result cannot be written.\n\r";
    // A folder where the temporary or the result goes, or a disk that fills after the first
    // match.
    const struct {
        const char *folder;
        // Size at which writing stops. With 20 bytes "New entered" and its line end fit, being 12,
        // but the next match of 201 bytes doesn't.
        off_t limit;
    } forms[] = {{"playercheck.tmp", 0}, {"", 20}, {"playercheck", 0}};
    for (const auto &form : forms) {
        SCOPED_TRACE(*form.folder ? form.folder : "disk full");
        // Either the folder or the limit is set up, never both, and it stays in force until its
        // pointer is reset.
        std::unique_ptr<folder_in_place> folder;
        std::unique_ptr<write_limit> full;
        if (*form.folder)
            folder = std::make_unique<folder_in_place>(form.folder);
        else
            full = std::make_unique<write_limit>(form.limit);
        testing::internal::CaptureStderr();
        const std::string shown = run(imm, "qlog ^New|^n+$");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, not_made);
        // The limit and the folder are taken away before the checks, so they read what the failed
        // search left behind.
        full.reset();
        folder.reset();
        EXPECT_EQ(file_text("playercheck"), "Old entered\n");
        EXPECT_FALSE(fs::exists("playercheck.tmp"));
    }
    // With the obstacles gone the same kind of search works again, so a failure leaves nothing
    // behind that blocks the next one.
    EXPECT_TRUE(has(run(imm, "qlog ^New"), "New entered"));
}

TEST_F(Wiz, QlogRefusesBackReferencesAndRepetitionsThatMultiply) {
    write_file("../syslog", "a+b entered\n");
    const std::string refusal = "That is not a search pattern: ";
    // A back-reference has no linear-time search; huge or nested counts would compile into
    // gigabytes. Each is refused with the engine's reason, and nothing is searched.
    for (const std::string &pattern :
         {std::string("(.*)(.*)(.*)\\3\\2\\1x"), std::string("(a)\\1"), std::string("x{70000}"),
          std::string("(a{200}){300}"), std::string("(b+){9999,}")}) {
        // Removed for each pattern, so the file can exist afterwards only if this search made it.
        fs::remove("playercheck");
        const std::string answer = run(imm, "qlog " + pattern);
        EXPECT_EQ(answer.compare(0, refusal.size(), refusal), 0) << pattern << ": " << answer;
        // The 3 stands for the closing full stop and line end, so a longer answer means that a
        // reason stands between them.
        EXPECT_GT(answer.size(), refusal.size() + 3) << "the reason is given";
        EXPECT_EQ(answer.substr(answer.size() - 3), ".\n\r") << answer;
        EXPECT_FALSE(fs::exists("playercheck")) << pattern;
    }
    // Ordinary repetitions, stacked signs and escaped or bracketed ones are searched for.
    for (const std::string &pattern : {"e" + std::string(40, '+'), std::string("a\\+b"),
                                      std::string("y{5}Bob|e+n"), std::string("[+]b"),
                                      std::string("(ab){2,}|a+"), std::string("b [[:alpha:]]+d$")}) {
        // These look close to the refused ones but have small counts or escaped signs. Each
        // matches the one line in the log.
        EXPECT_FALSE(has(run(imm, "qlog " + pattern), "not a search pattern")) << pattern;
        EXPECT_EQ(file_text("playercheck"), "a+b entered\n") << pattern;
    }
}

// Four MiB of logs with a pattern that sends a backtracking search into exponential time:
// every line is read up to the bound, the matches are found, and the rest is cut with a note.
TEST_F(Wiz, QlogSearchesFourMebibytesUpToTheBound) {
    // Lines of 61 bytes are added while they end at least 100 bytes before the bound. The last
    // line has 20 bytes, so it is still read in full, with 80 to 140 bytes left over.
    std::string big;
    const std::string filler = std::string(60, 'a') + "\n";
    while (big.size() + filler.size() <= size_t(QLOG_BUDGET) - 100)
        big += filler;
    big += "Zed aaaa at the end\n";
    write_file("../syslog", big);
    // The first line here has 201 bytes, more than is left of the bound, so the match behind it
    // lies out of reach and must not be reported.
    write_file("../log/rip", std::string(200, 'a') + "\nZed past the bound\n");
    // The three groups can split a run of 60 letters in a huge number of ways, and with no b in
    // the line a backtracking search would try them one by one.
    const std::string shown = run(imm, "qlog (a|aa)+(a|aa)+(a|aa)+b|^Zed");
    EXPECT_EQ(file_text("playercheck"), "Zed aaaa at the end\n");
    EXPECT_TRUE(has(shown, "Zed aaaa at the end")) << shown.substr(0, 200);
    EXPECT_TRUE(has(shown, sformat("(The search stopped after %ld bytes of logs.)", QLOG_BUDGET)))
        << shown.substr(0, 200);
}

} // namespace
