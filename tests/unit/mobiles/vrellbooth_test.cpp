// The vrellbooth: the list of simulations, the name match, the level ranges, the
// single-use zones and the group that follows its leader in.
#include <gtest/gtest.h>

#include "mobiles/vrellbooth.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

// Drives vrellbooth against a small world built by hand: three rooms, three zones and a table of
// three simulations. The tests place characters in room 0, call the procedure with a command
// number and an argument, then check its result, the text each character received and the room
// they ended in. The tables are globals, so SetUp fills them anew for each test and TearDown
// empties them again. Output piles up until out() takes it, so tests drain it before the call
// whose text they compare.
class Booth : public WorldTest {
  protected:
    // Room 0 holds the booth; 1 starts "castle" (zone 1), 2 starts "arena" (zone 2,
    // single-use); "ghost" names a room that does not exist.
    void SetUp() override {
        make_rooms(3, 500);
        world[1].zone = 1;
        world[2].zone = 2;
        zone_table.assign(3, {});
        top_of_zone_table = 2;
        zone_table[2].zone_type = ZONE_CPC;
        vrell_dat.clear();
        add("castle", 501, 1, 10);
        add("arena", 502, 5, 20);
        add("ghost", 999, 1, 30);
        // The links are made only after the last add: push_back may move the entries, which would
        // leave earlier next pointers dangling.
        for (size_t i = 0; i < vrell_dat.size(); ++i)
            vrell_dat[i].next = i + 1 < vrell_dat.size() ? &vrell_dat[i + 1] : nullptr;
        // This is the index of the last entry, not a count: 2 for the three simulations here, and
        // -1 once TearDown has emptied the table.
        top_of_vrell = int(vrell_dat.size()) - 1;
    }
    void TearDown() override {
        vrell_dat.clear();
        top_of_vrell = -1;
        zone_table.clear();
        top_of_zone_table = -1;
        WorldTest::TearDown();
    }
    static void add(const char *name, int room, int lo, int hi) {
        vrell_data v;
        v.z_name = name;
        v.number = sh_int(room);
        v.min_level = sh_int(lo);
        v.max_level = sh_int(hi);
        vrell_dat.push_back(v);
    }
    char_data *playing(const char *name, int level) {
        char_data *ch = player(name, level, 0);
        log_in(ch);
        return ch;
    }
    // Command 313 is the one that enters a simulation; the list test uses 63 to print the list,
    // and 1 as a command the booth ignores.
    static int run(char_data *ch, const char *arg) { return vrellbooth(ch, 313, arg); }
    static void group(char_data *leader, char_data *f) {
        add_follower(f, leader);
        SET_AFFECT(leader, AFF_GROUP);
        SET_AFFECT(f, AFF_GROUP);
    }
};

// Three entries give one full line and one half line. The ghost is listed too, as the list does
// not check that the room exists.
TEST_F(Booth, ListsTwoSimulationsALine) {
    char_data *ch = playing("Gamer", 5);
    EXPECT_EQ(vrellbooth(ch, 63, ""), 1);
    EXPECT_EQ(out(ch), "The following vrellbooth simulations are available:\n\r"
                       "castle               ( 1-10)  arena                ( 5-20)  \n\r"
                       "ghost                ( 1-30)  \n\r");
    EXPECT_EQ(vrellbooth(ch, 1, ""), 0); // other commands pass on
}

TEST_F(Booth, TheNameMatchAndItsRefusals) {
    char_data *ch = playing("Gamer", 5);
    const struct {
        const char *arg, *reply;
        // At level 5 the player fits the ranges of castle and ghost, so no reply here comes from
        // the rank check. "castles" shows that the argument may shorten the name but not run past
        // it; " CA" shows that leading blanks and case do not matter.
        int room;
    } rows[] = {{"   ", "What simulation do you want to play?!\n\r", 0},
                {"castles", "That simulation is not available.\n\r", 0},
                {"moon", "That simulation is not available.\n\r", 0},
                {"ghost",
                 "I'm sorry, that vrellprogram is malfunctioning, please notify an immortal "
                 "for corrective action.\n\r",
                 0},
                {" CA", "You enter the simulation.\n\r", 1}};
    for (const auto &row : rows) {
        char_from_room(ch);
        char_to_room(ch, 0);
        out(ch);
        EXPECT_EQ(run(ch, row.arg), 1);
        // rfind from position 0 matches only at the start of the text, so whatever follows the
        // reply on entering does not matter.
        EXPECT_EQ(out(ch).rfind(row.reply, 0), 0u) << row.arg;
        EXPECT_EQ(ch->in_room, row.room) << row.arg;
    }
}

TEST_F(Booth, LevelRanges) {
    char_data *low = playing("Low", 4);
    run(low, "arena");
    EXPECT_EQ(out(low), "I'm sorry you're not of the right rank to run that simulation.\n\r");
    char_data *imm = playing("Imm", 31);
    run(imm, "castle");
    EXPECT_EQ(imm->in_room, 1); // above the range, but immortal
}

TEST_F(Booth, TheGroupFollowsItsLeaderIn) {
    char_data *lead = playing("Lead", 8);
    char_data *mate = playing("Mate", 9);
    char_data *tall = playing("Tall", 20);
    char_data *lazy = playing("Lazy", 5);
    char_data *imm = playing("Imm", 31);
    group(lead, mate);
    group(lead, tall);
    group(lead, lazy);
    group(lead, imm);
    lazy->specials.position = POS_RESTING;
    // An immortal follower below the minimum is refused like anyone.
    vrell_dat[0].min_level = 32;
    // The leader is raised along with the minimum, or it would be refused itself and no follower
    // would be tested.
    lead->player.level = 32;
    for (char_data *k : {lead, mate, tall, lazy, imm})
        out(k);
    run(lead, "castle");
    const std::string refused =
        "Lead has entered a simulation.\n\rI'm sorry you're not of the right rank to follow "
        "into that simulation.\n\r";
    EXPECT_EQ(lead->in_room, 1);
    EXPECT_EQ(mate->in_room, 0);
    EXPECT_EQ(out(mate), refused);
    EXPECT_EQ(imm->in_room, 0);
    EXPECT_EQ(out(imm), refused);
    EXPECT_EQ(lazy->in_room, 0); // resting: left behind without a word
    EXPECT_EQ(out(lazy), "Lead has entered a simulation.\n\r");

    // In range: the followers come first, each told and shown the room.
    char_from_room(lead);
    char_to_room(lead, 0);
    // With the range back at 1-10, Mate (9) may enter and Tall (20) may not. Imm (31) now passes:
    // being immortal lifts the maximum but, as the first entry showed, not the minimum.
    vrell_dat[0].min_level = 1;
    vrell_dat[0].max_level = 10;
    for (char_data *k : {lead, mate, tall, lazy, imm})
        out(k);
    run(lead, "castle");
    EXPECT_EQ(mate->in_room, 1);
    EXPECT_EQ(out(mate).rfind("Lead has entered a simulation.\n\rYou follow Lead into the "
                              "simulation.\n\r",
                              0),
              0u);
    EXPECT_EQ(tall->in_room, 0);
    EXPECT_EQ(imm->in_room, 1);
}

TEST_F(Booth, ASingleUseZoneTakesOnePartyAlone) {
    char_data *lead = playing("Lead", 8);
    char_data *mate = playing("Mate", 8);
    char_data *next = playing("Next", 8);
    group(lead, mate);
    run(lead, "arena");
    EXPECT_EQ(lead->in_room, 2);
    // Mate is level 8, inside 5-20, and standing, so only the zone's type keeps it out.
    EXPECT_EQ(mate->in_room, 0); // the group stays behind
    out(next);
    run(next, "arena");
    EXPECT_EQ(out(next), "That simulation is already in use, try again later.\n\r");
    EXPECT_EQ(next->in_room, 0);
}

} // namespace
