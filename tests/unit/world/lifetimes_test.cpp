// Records that die, leave or come back in the middle of someone else's step:
// the room light, placing extracted records, follower and room walks, and the
// one "still here" test.
#include <functional>
#include <string>
#include <vector>

#include "core/interpreter.h"
#include "object_model_fixture.h"
#include "world/limits.h"
#include "world/objsave.h"

using Lifetimes = ObjectModel;

namespace {

// The sum covers the whole world, so light left behind in a room the wearer was moved to counts as
// well. A +1 and a -1 would cancel out here, which is why the caller also checks each room by
// itself.
int total_light() {
    int n = 0;
    for (const room_data &r : world)
        n += r.light;
    return n;
}

} // namespace

// Each pass dresses a fresh character in room 4, empties the light slot in a different way and
// expects the world to be dark again. The ways are destroying the torch, removing its wearer or
// stripping the wearer.
TEST_F(Lifetimes, RoomLightFollowsTheLightSlot) {
    enum How {
        EXTRACT_OBJ,
        EXTRACT_MOB,
        DEATH_TRAP,
        RENT_OBJECTS,
        PERM_DEATH,
        REWEAR,
        UNLIT_COUNT
    };
    for (How how :
         {EXTRACT_OBJ, EXTRACT_MOB, DEATH_TRAP, RENT_OBJECTS, PERM_DEATH, REWEAR, UNLIT_COUNT}) {
        char_data *ch = how == EXTRACT_MOB ? mobile("orc", "an orc", 4) : player("Ann", 10, 4);
        obj_data *torch = object("torch", ITEM_LIGHT);
        torch->obj_flags.value[2] = 3;
        equip_char(ch, torch, WEAR_LIGHT);
        // Asserted rather than expected: without a count of 1 to begin with, the zero checked at
        // the end would prove nothing.
        ASSERT_EQ(world[4].light, 1) << how; // wearing it lights the room
        // The log lines of these calls are not under test. Every capture must be closed before the
        // next pass opens one, since gtest allows a single stderr capturer at a time.
        testing::internal::CaptureStderr();
        switch (how) {
        case EXTRACT_OBJ:
            extract_obj(torch);
            break;
        case EXTRACT_MOB:
            extract_char(ch);
            break;
        case DEATH_TRAP:
            HandleDeathTrap(ch);
            break;
        case RENT_OBJECTS:
            ExtractObjects(ch);
            break;
        case PERM_DEATH:
            kill_pc_forever(ch);
            break;
        case REWEAR: // as a save strips and dresses the character again
            // Two rounds make a one-sided count visible: if taking off did not subtract, the room
            // would go 1, 2, 3 instead of returning to 1 each time.
            for (int i = 0; i < 2; ++i)
                equip_char(ch, unequip_char(ch, WEAR_LIGHT), WEAR_LIGHT);
            EXPECT_EQ(world[4].light, 1);
            extract_obj(unequip_char(ch, WEAR_LIGHT));
            break;
        case UNLIT_COUNT: // a count already at 0 never goes below
            // The torch is still worn while the count is forced to 0, so extracting it would take
            // the room to -1 if nothing stopped it.
            world[4].light = 0;
            extract_obj(torch);
            break;
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(total_light(), 0) << how;
        for (const room_data &r : world)
            EXPECT_GE(r.light, 0) << how;
        // A character that outlived its case still stands in the room and in the character list.
        // It has to leave both before it is freed, or the next pass would walk into freed memory.
        // Extracted ones are left to release_extracted.
        if (!ch->extracted) {
            char_from_room(ch);
            char_from_charlist(ch);
            free_char(ch);
        }
        release_extracted();
    }
}

TEST_F(Lifetimes, LightOfARecordNotStandingInItsRoomIsNotCounted) {
    char_data *ch = new_char("Ann", 10);
    // Set by hand without char_to_room, so the room number says 4 although the character is not
    // among the people of that room.
    ch->in_room = 4; // a loaded record names its load room before it stands there
    obj_data *torch = object("torch", ITEM_LIGHT);
    torch->obj_flags.value[2] = 3;
    equip_char(ch, torch, WEAR_LIGHT);
    EXPECT_EQ(world[4].light, 0);
    // Taking the torch off has to follow the same rule as putting it on, or the pair would leave
    // the count changed.
    extract_obj(unequip_char(ch, WEAR_LIGHT));
    EXPECT_EQ(world[4].light, 0);
    // No char_from_room is needed first, because the record never entered the room's list.
    delete ch;
}

// Each case hands at least one extracted record to a placing call, which must log an error under
// its own name and link nothing. The records are shared by all cases and release_extracted is not
// called, so their flags and lists stay readable throughout.
TEST_F(Lifetimes, PlacingRefusesExtractedRecords) {
    char_data *live = player("Ann", 10, 1);
    char_data *gone = mobile("orc", "an orc", 1);
    extract_char(gone);
    obj_data *dead_obj = object("stone");
    extract_obj(dead_obj);
    obj_data *box = object("box", ITEM_CONTAINER);
    obj_data *dead_box = object("crate", ITEM_CONTAINER);
    extract_obj(dead_box);
    obj_data *ring = object("ring", ITEM_WORN);

    // The name is the function expected in the log. It appears twice where either side can be the
    // dead one: the thing being placed, or the place it goes to.
    struct Case {
        const char *name;
        std::function<void()> place;
    } cases[] = {
        {"char_to_room", [&] { char_to_room(gone, 2); }},
        {"obj_to_char", [&] { obj_to_char(dead_obj, live); }},
        {"obj_to_char", [&] { obj_to_char(ring, gone); }},
        {"obj_to_room", [&] { obj_to_room(dead_obj, 2); }},
        {"obj_to_obj", [&] { obj_to_obj(dead_obj, box); }},
        {"obj_to_obj", [&] { obj_to_obj(ring, dead_box); }},
        {"equip_char", [&] { equip_char(live, dead_obj, WEAR_FINGER_R); }},
        {"equip_char", [&] { equip_char(gone, ring, WEAR_FINGER_R); }},
        {"add_follower", [&] { add_follower(gone, live); }},
        {"add_follower", [&] { add_follower(live, gone); }},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        c.place();
        const std::string err = testing::internal::GetCapturedStderr();
        // Looking for the function's name right after the prefix keeps an error from some other
        // call from passing as this refusal.
        EXPECT_NE(err.find(std::string("SYSERR: ") + c.name), std::string::npos) << c.name;
        EXPECT_TRUE(gone->extracted && dead_obj->extracted && dead_box->extracted) << c.name;
        // Every possible link is checked after every case, on both ends, since a half-made one (an
        // object that names a carrier who does not list it, say) is as harmful as a whole one.
        EXPECT_EQ(world[2].people, nullptr) << c.name;
        EXPECT_EQ(world[2].contents, nullptr) << c.name;
        EXPECT_EQ(live->carrying, nullptr) << c.name;
        EXPECT_EQ(gone->carrying, nullptr) << c.name;
        EXPECT_EQ(box->contains, nullptr) << c.name;
        EXPECT_EQ(dead_box->contains, nullptr) << c.name;
        EXPECT_EQ(live->equipment[WEAR_FINGER_R], nullptr) << c.name;
        EXPECT_EQ(gone->equipment[WEAR_FINGER_R], nullptr) << c.name;
        EXPECT_EQ(live->followers, nullptr) << c.name;
        EXPECT_EQ(live->master, nullptr) << c.name;
        EXPECT_EQ(gone->master, nullptr) << c.name;
    }
}

// A walk over a follower list whose step kills the next follower or the
// leader itself must not read a freed node.
TEST_F(Lifetimes, FollowerWalksSurviveTheNextFollowerOrTheLeaderLeaving) {
    for (bool leader_dies : {false, true}) {
        char_data *lead = mobile("ogre", "an ogre", 2);
        char_data *a = mobile("a", "a", 2), *b = mobile("b", "b", 2), *c = mobile("c", "c", 2);
        for (char_data *f : {a, b, c})
            add_follower(f, lead);
        std::vector<char_data *> met;
        for (follow_type *k = lead->followers, *next; k; k = next) {
            // Taken before the step, so after b dies next still points at b's node. The walk
            // relies on that node keeping its link and having its follower set to null, which the
            // line below skips.
            next = k->next;
            if (!k->follower) continue;
            met.push_back(k->follower);
            if (k->follower == c) extract_char(leader_dies ? lead : b);
        }
        // New followers go to the head, so the list reads c, b, a. With b killed during c's turn,
        // c and a are met; with the leader killed, nobody after c is.
        const std::vector<char_data *> expected =
            leader_dies ? std::vector<char_data *>{c} : std::vector<char_data *>{c, a};
        EXPECT_EQ(met, expected) << leader_dies;
        // The snapshot a longer walk uses checks each one still follows.
        if (!leader_dies) {
            met.clear();
            for (char_data *f : followers_of(lead)) {
                // Both tests are needed: a follower may have died, or may be alive and no longer
                // following. Here the snapshot holds c and a, and a is alive but has lost its
                // master by its turn.
                if (f->extracted || f->master != lead) continue;
                met.push_back(f);
                extract_char(lead);
            }
            EXPECT_EQ(met, std::vector<char_data *>{c}); // a stopped following with the leader
        }
        release_extracted();
    }
}

namespace {

// Special procedures are plain functions and cannot capture anything, so the log of calls and the
// hook live at file level. A test clears the log to arm the hook again.
std::vector<std::string> offered;
std::function<void()> on_first;

// The name is stored before the size is tested, so the hook runs during the first offer only.
// Returning 0 means "not handled" and lets the walk go on to the next member.
int offer(const char *who) {
    offered.push_back(who);
    if (offered.size() == 1 && on_first) on_first();
    return 0;
}
int first_mob(char_data *, int, const char *) {
    return offer("first mob");
}
int second_mob(char_data *, int, const char *) {
    return offer("second mob");
}
int other_room_mob(char_data *, int, const char *) {
    return offer("other room mob");
}
int first_obj(char_data *, int, const char *) {
    return offer("first obj");
}
int second_obj(char_data *, int, const char *) {
    return offer("second obj");
}
int third_obj(char_data *, int, const char *) {
    return offer("third obj");
}

} // namespace

// The procedures of a room are offered from a snapshot: one that moves or
// destroys the next member neither ends the walk early nor leads it into
// another room.
TEST_F(Lifetimes, RoomWalksSurviveTheNextMemberLeaving) {
    // The nr and item_number values given below are positions in these indexes, so the order of
    // the pushes decides which procedure a record gets.
    for (special_proc f : {first_mob, second_mob, other_room_mob}) {
        index_data ix;
        ix.func = f;
        mob_index.push_back(ix);
    }
    for (special_proc f : {first_obj, second_obj, third_obj}) {
        index_data ix;
        ix.func = f;
        obj_index.push_back(ix);
    }
    char_data *ch = player("Ann", 10, 0);
    char_data *far = mobile("far", "far", 1);
    far->nr = 2;
    // Created before the first mob because newcomers stand at the head of the room: the walk then
    // meets first, second and the player in that order.
    char_data *second = mobile("second", "second", 0);
    second->nr = 1;
    char_data *first = mobile("first", "first", 0);
    first->nr = 0;

    offered.clear();
    on_first = [&] { // the first mob sends the second away, ahead of the one there
        char_from_room(second);
        char_to_room(second, 1);
    };
    special(ch, 60, "");
    // Had the walk gone on through second's own link, it would have reached far in room 1 and
    // offered "other room mob" too.
    EXPECT_EQ(offered, std::vector<std::string>{"first mob"});

    // Without a procedure the mobs stay silent, so the second half records objects alone and the
    // first object is the one that fires the hook.
    for (char_data *m : {first, second, far})
        m->nr = -1;
    obj_data *objs[3];
    // Placed from last to first, since each object goes to the head of the contents; the room then
    // lists 0, 1, 2.
    for (int i = 2; i >= 0; --i) {
        objs[i] = object("thing");
        objs[i]->item_number = sh_int(i);
        obj_to_room(objs[i], 0);
    }
    offered.clear();
    on_first = [&] { extract_obj(objs[1]); };
    special(ch, 60, "");
    // The hook holds references to locals of this test but lives at file level, so it must not
    // outlast them.
    on_first = nullptr;
    EXPECT_EQ(offered, (std::vector<std::string>{"first obj", "third obj"}));
    for (obj_data *o : objs)
        o->item_number = -1; // the index goes with the fixture
}

TEST_F(Lifetimes, StillHereTellsAVictimThatDiedOrLeft) {
    enum What { NOTHING, EXTRACTED, MOVED, MOVED_BACK, DEAD, DIED_IN_START_ROOM, DEATH_TRAP };
    struct Case {
        What what;
        bool npc;
        bool here;
    } cases[] = {
        {NOTHING, false, true},     {EXTRACTED, true, false}, {MOVED, false, false},
        {MOVED_BACK, false, true},  {DEAD, true, false},      {DIED_IN_START_ROOM, false, false},
        {DEATH_TRAP, false, false},
    };
    for (const Case &c : cases) {
        // Both player deaths end in the start room. Starting there too makes the room equal before
        // and after, so comparing rooms alone would wrongly call the victim still here.
        const int room =
            c.what == DIED_IN_START_ROOM || c.what == DEATH_TRAP ? r_mortal_start_room : 2;
        char_data *v = c.npc ? mobile("orc", "an orc", room) : player("Ann", 10, room);
        const victim_seen seen = see_victim(v);
        // A fresh sighting has to count as here, so that a false answer later can only come from
        // the step.
        ASSERT_TRUE(still_here(seen));
        testing::internal::CaptureStderr();
        switch (c.what) {
        case NOTHING:
            break;
        case EXTRACTED:
            extract_char(v);
            break;
        case MOVED:
        case MOVED_BACK:
            char_from_room(v);
            char_to_room(v, 3);
            if (c.what == MOVED_BACK) {
                char_from_room(v);
                char_to_room(v, room);
            }
            break;
        case DEAD:
            // The record stays in its room and is not extracted, so the position alone has to
            // change the answer.
            v->specials.position = POS_DEAD;
            break;
        case DIED_IN_START_ROOM:
            kill_pc(v);
            break;
        case DEATH_TRAP:
            HandleDeathTrap(v);
            break;
        }
        testing::internal::GetCapturedStderr();
        // Back in the very room: the dead are told from the living by their lives.
        if (c.what == MOVED_BACK || c.what == DIED_IN_START_ROOM || c.what == DEATH_TRAP) {
            EXPECT_EQ(v->in_room, room) << c.what;
        }
        EXPECT_EQ(still_here(seen), c.here) << c.what;
        // Released only now, because still_here reads the victim's record even after it was
        // extracted.
        release_extracted();
    }
}
