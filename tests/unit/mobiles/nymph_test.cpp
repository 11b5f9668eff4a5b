// The nymph's theft, its wandering and rest, what nymphstat shows once the victim
// or the item is gone, the clan guards, and both distributions of objects.
#include <gtest/gtest.h>

#include <string>

#include "build_scope.h"
#include "core/interpreter.h"
#include "mobiles/nymph.h"
#include "mobiles/spec_procs.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

// Matches may overlap, because the search resumes one character after the last hit. Tests use the
// count to tell a line logged once from one repeated, which a plain find cannot do.
size_t count_of(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// The nymph's progress lives in globals that outlast a test, so SetUp puts them back to idle, with
// no wait and nothing remembered. Rooms are numbered from 2: the watching immortal stands at index
// 0, mortals by default at index 1 and the nymph at index 2, so its arrival in room 3 is a real
// move.
class Nymph : public WorldTest {
  protected:
    char_data *nym = nullptr, *imm = nullptr;
    void SetUp() override {
        make_rooms(3, 2); // room 3 is where the nymph rests
        set_random_seed(9);
        nymph_state = NYMPH_IDLE;
        nymph_counter = 0;
        pcurnymphvict = nullptr;
        pcurnymphobj = nullptr;
        nym = place(new_mobile("nymph", "the Nymph"), 2);
        nym->player.level = 35;
        imm = player("Imm", LVL_IMMORT, 0);
        // With both log flags and a login, this immortal gets log lines on screen, which the theft
        // test reads besides stderr.
        imm->specials2.pref |= PRF_LOG1 | PRF_LOG2;
        log_in(imm);
    }
    // A mortal whose score is its maximum hit points.
    char_data *mortal(const char *name, int hp, int room = 1) {
        char_data *p = player(name, 10, room);
        // The nymph picks its victim by this figure: Best at 500 outranks the Crowd at 100.
        p->points.max_hit = sh_int(hp);
        return p;
    }
    obj_data *worn(char_data *ch, const char *name, int slot) {
        obj_data *o = new_object(name, ITEM_LIGHT);
        o->obj_flags.wear_flags = ITEM_WEAR_TAKE;
        equip_char(ch, o, slot);
        return o;
    }
};

// Immortals, mobiles and players without a connection do not count.
TEST_F(Nymph, FourteenEligiblePlayersAreTooFewFifteenAreEnough) {
    char_data *best = mortal("Best", 500);
    obj_data *lamp = worn(best, "lamp", WEAR_LIGHT);
    worn(best, "torch", 1); // rates as the lamp: the lower slot goes
    // Best and these 13 make 14. The characters added next raise the number in the world past 15,
    // yet the nymph must still find too few.
    for (int i = 0; i < 13; ++i)
        mortal("Crowd", 100);
    char_data *linkless = mortal("Linkless", 100);
    linkless->desc = nullptr;
    player("God", LVL_IMMORT + 1, 1);
    place(new_mobile("rat", "a rat"), 1);

    EXPECT_EQ(nymph(nym, 0, ""), 0);
    EXPECT_EQ(nymph_state, NYMPH_IDLE);
    EXPECT_EQ(best->equipment[WEAR_LIGHT], lamp);

    mortal("Fifteenth", 100);
    // Reading a buffer also empties it, so what is read after the next call comes from the theft
    // alone.
    out(best);
    out(imm);
    testing::internal::CaptureStderr();
    EXPECT_EQ(nymph(nym, 0, ""), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(best->equipment[WEAR_LIGHT], nullptr);
    EXPECT_NE(best->equipment[1], nullptr);
    EXPECT_EQ(nym->equipment[WEAR_LIGHT], lamp);
    EXPECT_EQ(nymph_state, NYMPH_WANDER);
    // 180 is the length of the wander, set at the theft. do_nymphstat prints this raw figure, not
    // a quarter of it as do_checkdist does for its counter.
    EXPECT_EQ(nymph_counter, 180);
    EXPECT_EQ(pcurnymphvict, best);
    EXPECT_EQ(pcurnymphobj, lamp);
    EXPECT_EQ(count_of(log, "[NYMPH] Best has had a lamp seduced from them."), 1u) << log;
    const std::string felt = out(best);
    EXPECT_NE(felt.find("The Nymph winks at you and you begin to undress.\n\r"), std::string::npos);
    EXPECT_NE(felt.find("You gladly hand over a lamp\n\r"), std::string::npos);
    EXPECT_NE(out(imm).find("[ [NYMPH] Best has had a lamp seduced from them. ]"),
              std::string::npos);

    do_nymphstat(imm, "", 213, 0);
    EXPECT_EQ(
        out(imm),
        "Nymph state is wander.\nNymph counter at 180\nVictim is Best\nObject is a lamp.\n\r");
}

// The return value tells two idle calls apart: 0 when the nymph is due but finds nothing to take,
// and 1 when a waiting counter merely drops, here from 2 to 1.
TEST_F(Nymph, NobodyWearingAnythingOrAWaitingCounterStealsNothing) {
    for (int i = 0; i < 15; ++i)
        mortal("Naked", 100);
    EXPECT_EQ(nymph(nym, 0, ""), 0);
    EXPECT_EQ(nymph_state, NYMPH_IDLE);
    nymph_counter = 2;
    EXPECT_EQ(nymph(nym, 0, ""), 1);
    EXPECT_EQ(nymph_counter, 1);
    EXPECT_EQ(nymph(nym, 19, ""), 0); // commands pass
}

// The remembered victim and item go with them; nymphstat never reads them after.
TEST_F(Nymph, NymphstatForgetsAVictimAndAnItemThatLeftTheWorld) {
    // The state is set by hand to the middle of a wander, so only the two extractions can account
    // for the pointers being cleared.
    char_data *vict = mortal("Vict", 100);
    obj_data *ring = new_object("ring");
    obj_to_char(ring, nym);
    nymph_state = NYMPH_WANDER;
    nymph_counter = 7;
    pcurnymphvict = vict;
    pcurnymphobj = ring;
    vict->desc = nullptr; // no menu to return to: the record goes
    extract_char(vict);
    extract_obj(ring);
    // Extracted records stay readable until this call. The checks come after it, when a pointer
    // still kept would dangle.
    release_extracted();
    EXPECT_EQ(pcurnymphvict, nullptr);
    EXPECT_EQ(pcurnymphobj, nullptr);
    do_nymphstat(imm, "", 213, 0);
    EXPECT_EQ(out(imm),
              "Nymph state is wander.\nNymph counter at 7\nVictim is gone\nObject is gone.\n\r");
    // Taunts come at random, so 50 calls give one many chances to come up while both pointers are
    // null.
    for (int i = 0; i < 50; ++i)
        nymph(nym, 0, ""); // taunts would read them
    EXPECT_EQ(count_of(out(imm), "love"), 0u);
}

// A counter of 0 has two meanings: while idle it allows a theft, while wandering it ends the
// round. The nymph then loses what it wears as well as what it carries, and draws a new wait of
// 1080 to 3240.
TEST_F(Nymph, AfterItsWanderingItRestsEmptyHandedAndNymphonWakesIt) {
    obj_data *lamp = worn(nym, "lamp", WEAR_LIGHT);
    obj_to_char(new_object("coin"), nym);
    nymph_state = NYMPH_WANDER;
    nymph_counter = 0;
    pcurnymphobj = lamp;
    EXPECT_EQ(nymph(nym, 0, ""), 1);
    EXPECT_EQ(world[size_t(nym->in_room)].number, NYMPH_REST_ROOM);
    EXPECT_TRUE(lamp->extracted);
    EXPECT_EQ(nym->carrying, nullptr);
    EXPECT_EQ(nymph_state, NYMPH_IDLE);
    EXPECT_GE(nymph_counter, 1080);
    EXPECT_LE(nymph_counter, 3240);
    EXPECT_EQ(pcurnymphobj, nullptr);
    EXPECT_NE(out(imm).find("bye bye! Thanks for the item"), std::string::npos);
    // While idle the reply ends after the counter; the victim and object lines belong to the
    // wander state.
    do_nymphstat(imm, "", 213, 0);
    EXPECT_EQ(out(imm),
              "Nymph state is idle.\nNymph counter at " + std::to_string(nymph_counter) + "\n\r");

    // Zeroing the counter makes an idle nymph due at its next call. The counter is then set to 5
    // so that the refusal of a mobile shows as an unchanged number.
    nymph_hunt(imm, "", 681, 0);
    EXPECT_EQ(nymph_counter, 0);
    EXPECT_EQ(out(imm), "");
    nymph_counter = 5;
    nymph_hunt(nym, "", 681, 0); // not for mobiles
    EXPECT_EQ(nymph_counter, 5);

    // The counter still holds 5 here, so the lower bound of 1080 proves that ResetNymph draws a
    // new wait.
    nymph_state = NYMPH_WANDER;
    pcurnymphvict = imm;
    ResetNymph();
    EXPECT_EQ(nymph_state, NYMPH_IDLE);
    EXPECT_EQ(pcurnymphvict, nullptr);
    EXPECT_GE(nymph_counter, 1080);
}

// A guard's keywords may hold the number of the clan it serves. clan_guard is called with the
// walker, not the guard, and returns 1 to block the command or 0 to let it through.
class ClanGuard : public WorldTest {
  protected:
    void SetUp() override {
        make_rooms(1, 21200);
        mob_index.assign(1, {});
        mob_proto.assign(1, {});
        mob_index[0].func = clan_guard;
    }
    char_data *guard(const char *keywords) {
        char_data *g = place(new_mobile(keywords, "a clan guard"), 0);
        g->nr = 0;
        return g;
    }
};

TEST_F(ClanGuard, OnlyItsClanPassesSouth) {
    struct row {
        const char *guard;
        int level, clan;
        bool npc;
        int result;
    };
    // Clan 1 before guard 12 shows that part of a number is no match, and clan 0 before guard 0
    // that a zero never counts as membership. A numbered guard stops even level 35 and a mobile
    // from outside the clan. A guard without a number stops clan 3 as well, but lets level 31
    // through.
    const row rows[] = {
        {"12 guard", 10, 12, false, 0},  {"12 guard", 10, 0, false, 1},
        {"12 guard", 10, 1, false, 1},   {"12 guard", 35, 0, false, 1},
        {"12 guard", 10, 0, true, 1},    {"guard clan", 10, 0, false, 1},
        {"guard clan", 10, 3, false, 1}, {"guard clan", 31, 0, false, 0},
        {"0 guard", 10, 0, false, 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.guard << " level " << r.level << " clan " << r.clan);
        // Without this reset, guards of earlier rows would stand beside the new one and could
        // decide the result.
        clear_world();
        SetUp();
        guard(r.guard);
        char_data *ch = player("Walker", r.level, 0);
        // The flag turns the player's record into a mobile but keeps its connection, so the
        // guard's message can still be read.
        if (r.npc) ch->specials2.act |= MOB_ISNPC;
        ch->specials2.clannum = sh_int(r.clan);
        EXPECT_EQ(clan_guard(ch, CMD_SOUTH, ""), r.result);
        EXPECT_EQ(out(ch), r.result ? "The guard humiliates you, and blocks your way.\n\r" : "");
    }
    clear_world();
    SetUp();
    char_data *ch = player("Walker", 10, 0);
    EXPECT_EQ(clan_guard(ch, CMD_SOUTH, ""), 0); // no guard here
    guard("12 guard");
    EXPECT_EQ(clan_guard(ch, 1, ""), 0); // north is free
}

// Both distributions follow one pattern: a counter above 0 is only lowered by the call, while at 0
// objects are placed and a new wait is drawn. world_of zeroes both counters, so the first call of
// either function distributes. It does not remove the world SetUp built, so a test that wants
// another size calls clear_world first.
class Distribution : public WorldTest {
  protected:
    char_data *imm = nullptr, *mortal = nullptr;
    void SetUp() override { world_of(8); }
    void world_of(int rooms) {
        make_rooms(rooms, 1000);
        set_random_seed(17);
        dist_counter = 0;
        component_counter = 0;
        // The first eight are what SpecDistribute places in build 1; the last is the ritual focus.
        // Each item_number leads back to its index slot, whose number counts the copies made.
        const int vnums[] = {39631, 39632, 39633, 39634, 39635, 39636, 39637, 39638, 39801};
        obj_index.assign(9, {});
        obj_proto.assign(9, {});
        for (int i = 0; i < 9; ++i) {
            obj_index[size_t(i)].virtual_nr = vnums[i];
            obj_index[size_t(i)].number = 0;
            obj_proto[size_t(i)].name = "thing";
            obj_proto[size_t(i)].item_number = i;
        }
        // This is the last valid index, not the number of entries, which is 9.
        top_of_objt = 8;
        imm = player("Imm", 35, 0);
        imm->specials2.pref |= PRF_LOG1 | PRF_LOG2;
        log_in(imm);
        mortal = player("Mortal", 10, 0);
        log_in(mortal);
    }
    int on_floor(int room) const {
        int n = 0;
        for (obj_data *o = world[size_t(room)].contents; o; o = o->next_content)
            ++n;
        return n;
    }
};

// Only indexes 0 and 7 may receive objects. Four rooms are shut out by a flag and two by their
// number: 1250 and 1299 are refused while 1300 is accepted.
TEST_F(Distribution, DistforcePlacesTwentyFourObjectsAndLogsEightLines) {
    SET_BIT(world[1].room_flags, ROOM_PRIVATE);
    SET_BIT(world[2].room_flags, ROOM_GODROOM);
    SET_BIT(world[3].room_flags, ROOM_QUEST);
    SET_BIT(world[4].room_flags, ROOM_DEATH);
    world[5].number = 1250;
    world[6].number = 1299;
    world[7].number = 1300; // the last room may hold them
    do_checkdist(imm, "", 314, 0);
    EXPECT_EQ(out(imm), "Distribution counter 0\n\r");
    testing::internal::CaptureStderr();
    do_forcedist(imm, "", 706, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(on_floor(0) + on_floor(7), 24);
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(on_floor(r), 0) << r;
    EXPECT_GT(on_floor(7), 0);
    EXPECT_EQ(count_of(log, "[CDIST] "), 8u);
    int total = 0;
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(count_of(log, sformat(" (%d) were distributed.", 39631 + k)), 1u);
        total += obj_index[size_t(k)].number;
    }
    EXPECT_EQ(total, 24);
    EXPECT_GT(obj_index[0].number, obj_index[7].number); // 10 chances in 38 against 1
    EXPECT_NE(out(mortal).find("A wolf howls in the distance and a chill runs up your spine.\n"),
              std::string::npos);
    // Taking this text empties the buffer, so the next do_checkdist reply stands alone and its
    // number can be cut out at a fixed offset.
    const std::string imm_saw = out(imm);
    EXPECT_EQ(count_of(imm_saw, "were distributed."), 8u);
    do_checkdist(imm, "", 314, 0);
    const int shown = std::stoi(out(imm).substr(std::string("Distribution counter ").size()));
    // The command shows a quarter of the counter, so 270 to 810 stands for a wait of 1080 to 3240.
    EXPECT_GE(shown, 270);
    EXPECT_LE(shown, 810);
    EXPECT_EQ(shown, dist_counter / 4);

    const int before = dist_counter;
    SpecDistribute(); // the countdown only
    EXPECT_EQ(dist_counter, before - 1);
    EXPECT_EQ(on_floor(0) + on_floor(7), 24);
}

TEST_F(Distribution, AMissingPrototypeIsLoggedOnceAndTinyWorldsWork) {
    clear_world();
    world_of(1);
    // Renumbering slots 2 and 8 leaves 39633 and 39801 without a prototype. Each distribution then
    // runs twice, so a count of one proves that the report is not repeated on later calls.
    obj_index[2].virtual_nr = 39700; // 39633 is gone
    obj_index[8].virtual_nr = 39900; // and so is the focus
    testing::internal::CaptureStderr();
    SpecDistribute();
    // The first call drew a new wait; without this reset the second would only count down.
    dist_counter = 0;
    SpecDistribute();
    ComponentDistribute();
    component_counter = 0;
    ComponentDistribute();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(log, "39633 does not exist"), 1u) << log;
    EXPECT_EQ(count_of(log, "39801 does not exist"), 1u);
    EXPECT_EQ(count_of(log, "Ritual Foci"), 0u);
    EXPECT_EQ(obj_index[2].number, 0);
    EXPECT_GT(on_floor(0), 0);
    // Two full rounds of 24 would leave 48 objects. Fewer lie here because a draw of the missing
    // kind places nothing.
    EXPECT_LT(on_floor(0), 48);
}

TEST_F(Distribution, RitualFociCountDownThenLandAnywhereButRoomZero) {
    clear_world();
    world_of(2);
    // Starting at 1 separates the two steps: this call lowers the counter to 0 and places nothing,
    // and only the next one distributes.
    component_counter = 1;
    ComponentDistribute();
    EXPECT_EQ(component_counter, 0);
    EXPECT_EQ(obj_index[8].number, 0);
    testing::internal::CaptureStderr();
    ComponentDistribute();
    const std::string log = testing::internal::GetCapturedStderr();
    const int placed = obj_index[8].number;
    EXPECT_GT(placed, 0);
    EXPECT_EQ(on_floor(1), placed);
    EXPECT_EQ(on_floor(0), 0);
    EXPECT_EQ(count_of(log, sformat("[CDIST] %d Ritual Foci (39801) were distributed.", placed)),
              1u)
        << log;
    EXPECT_GE(component_counter, 1080);
    EXPECT_LE(component_counter, 3240);
}

// Each build places its own eight objects, names them in the log and sends its notice.
TEST_F(Distribution, ObjectsAndNoticeByBuild) {
    struct row {
        int build, first;
        const char *notice;
    } cases[] = {
        {1, 39631, "A wolf howls in the distance and a chill runs up your spine.\n"},
        {2, 39621, "You see a bunny hopping in the horizon.\n"},
        {3, 39611, "You hear the far off sound of sleigh bells.\n"},
    };
    for (const row &c : cases) {
        BuildScope scope(c.build);
        clear_world();
        world_of(8);
        for (int k = 0; k < 8; ++k)
            obj_index[size_t(k)].virtual_nr = c.first + k;
        // This prototype exists but belongs to another build, 39621 for build 1 and 39631 for
        // builds 2 and 3, so it must get no copies.
        obj_index[8].virtual_nr = c.first == 39631 ? 39621 : 39631; // another build's first
        testing::internal::CaptureStderr();
        SpecDistribute();
        const std::string log = testing::internal::GetCapturedStderr();
        int total = 0;
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(count_of(log, sformat(" (%d) were distributed.", c.first + k)), 1u) << log;
            total += obj_index[size_t(k)].number;
        }
        EXPECT_EQ(total, 24) << c.build;
        EXPECT_EQ(obj_index[8].number, 0) << c.build;
        // The whole text is compared: the mortal has no log flags set, so nothing but the notice
        // may arrive.
        EXPECT_EQ(out(mortal), c.notice) << c.build;
    }
}

} // namespace
