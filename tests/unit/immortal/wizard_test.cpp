// The immortal commands on a small world in memory: stat and vstat, set, the
// reports, and the quest-item flags.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "build_scope.h"
#include "core/interpreter.h"
#include "immortal/act.wizard.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

// The tests run the immortal commands by calling their functions directly with the argument line a
// player would type, then compare the text that out() hands back for that character. Each out()
// returns what was sent since the previous one, so a test that skips a reply must still drain it
// before the next exact comparison. The Wizard fixture builds the same three rooms and two players
// for each test, and two parameterized suites feed it tables of lines and replies. Tests of
// behaviour that differs by build open a BuildScope and loop over builds 1 to 3, resetting by hand
// the state that an earlier round changed.
bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Both players stand in room 0, where stat room lists them. Imm's level of 36 clears the level
// checks for most of the file; tests of a refusal lower imm->player.level first.
class Wizard : public WorldTest {
  protected:
    char_data *imm = nullptr, *bob = nullptr;
    void SetUp() override {
        // Real numbers 0 to 2 get vnums 1000 to 1002. Commands take and print the vnum while the
        // fields hold the real number, so "croom 1002" must leave in_room at 2.
        make_rooms(3, 1000);
        world[0].name = "The Gate";
        world[1].name = "The Pit";
        world[1].room_flags = ROOM_DEATH;
        world[2].name = "Godroom";
        // Only this room has its zone set to 1, and it is the only one that show godrooms lists.
        world[2].zone = 1;
        imm = player("Imm", 36);
        bob = player("Bob", 5);
        bob->specials2.idnum = 7;
    }
    // Adds an object prototype of vnum `vnum` and returns an instance of it, nowhere yet.
    obj_data *proto_object(int vnum, const char *name, int32_t extra) {
        obj_data p;
        p.name = name;
        p.short_description = std::string("a ") + name;
        p.obj_flags.type_flag = ITEM_OTHER;
        p.obj_flags.extra_flags = extra;
        // new_object is given only a name, so the instance is tied to its prototype here: the real
        // number returned goes into item_number, and the extra flags are written to both copies so
        // that stat on the instance and vstat on the prototype see the same item.
        const int rnum = vrell_test::add_prototype(vnum, p);
        obj_data *o = new_object(name);
        o->item_number = sh_int(rnum);
        o->obj_flags.extra_flags = extra;
        return o;
    }
};

// A typed line and its expected answer. The stat table looks for reply anywhere in the output,
// while the vstat and show tables require it to be the whole output.
struct Said {
    const char *line;
    const char *reply;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// a failing row would be printed as raw bytes.
void PrintTo(const Said &s, std::ostream *os) {
    *os << '"' << s.line << '"';
}

class StatKeywords : public Wizard, public ::testing::WithParamInterface<Said> {};

TEST_P(StatKeywords, AnswersByTheFirstKeywordItAbbreviates) {
    // The guard shares Imm's room so that "m guard" finds it, while "p guard" must still fail
    // because a mobile is not accepted as a player.
    place(new_mobile("guard", "the guard"), 0);
    do_stat(imm, GetParam().line, 0, 0);
    EXPECT_TRUE(has(out(imm), GetParam().reply)) << GetParam().line;
}

// One letter is enough to pick a keyword. A first word that is no keyword is taken as a name, so
// "bob" shows Bob and "zzz" finds nothing. "f bob" is turned away because Bob is in the game. The
// guard was made without a prototype, hence its RNum of -1.
INSTANTIATE_TEST_SUITE_P(
    Table, StatKeywords,
    ::testing::Values(
        Said{"", "Stats on who or what?\n\r"},
        Said{"r", "Room name: The Gate, Of zone : 0. V-Number : 1000, R-number : 0\n\r"},
        Said{"m", "Stats on which mobile?\n\r"}, Said{"mob nobody", "No such mobile around.\n\r"},
        Said{"m guard", "NEUTRAL-SEX NPC - Name: guard [IDNum: -1   ] [RNum: -1   ]"},
        Said{"p", "Stats on which player?\n\r"}, Said{"p guard", "No such player around.\n\r"},
        Said{"p bob", "PC  - Name: Bob [IDNum: 7    ] [RNum: 0    ], In room [1000 ]"},
        Said{"f", "Stats on which player?\n\r"},
        Said{"f bob", "That person is online.  Please use stat.\n\r"},
        Said{"o", "Stats on which object?\n\r"}, Said{"o rock", "No such object around.\n\r"},
        Said{"zzz", "Nothing around by that name.\n\r"}, Said{"bob", "Title: None\n\r"}));

// The affect names are read at 27 a word whatever the build's table holds: the third
// build's word 1 finds its names one place on, its word 2 still starts at RELIEF.
TEST_F(Wizard, StatAffectNamesByBuild) {
    // The flags are set in a different order from the one expected below: the names come out by
    // bit position, not by when they were set. In the third build the MEDITATE bit reads as GROUP.
    SET_AFFECT(bob, AFF_MEDITATE);
    SET_AFFECT(bob, AFF_RELIEF);
    SET_AFFECT(bob, AFF_HASTE);
    const char *expected[] = {"Affected by: HASTE MEDITATE RELIEF \n\r",
                              "Affected by: HASTE MEDITATE RELIEF \n\r",
                              "Affected by: HASTE GROUP RELIEF \n\r"};
    for (int build = 1; build <= 3; ++build) {
        BuildScope scope(build);
        do_stat(imm, "p bob", 0, 0);
        const std::string s = out(imm);
        EXPECT_TRUE(has(s, expected[build - 1])) << build << s;
    }
}

TEST_F(Wizard, StatRoomListsWhoIsThereAndExitsWithoutDescription) {
    place(new_mobile("guard", "the guard"), 0);
    // Room 0, direction 2 (south), leading to real room 1. No description is given, which is why
    // the exit prints UNDEFINED.
    exit(0, 2, 1).keyword = "gate";
    do_stat_room(imm);
    const std::string s = out(imm);
    // The latest arrival comes first: Imm and Bob were created in that order, then the guard was
    // placed.
    EXPECT_TRUE(
        has(s, "------- Chars present -------\n\rthe guard(NPC)\n\rBob(PC)\n\rImm(PC)\n\r\n\r"))
        << s;
    EXPECT_TRUE(has(s, "Direction south . Keyword : gate\n\rDescription:\n\r  UNDEFINED\n\r"
                       "Exit flag: NOBITS \n\rKey no: 0\n\rTo room (R-Number): 1\n\r"))
        << s;
    EXPECT_TRUE(has(s, "--------- Contents ---------\n\r")); // level 36 sees the contents
}

// The room's contents: above 34 in the main build, above 35 and closed by an empty line
// in the third; never twice.
TEST_F(Wizard, StatRoomContentsByBuild) {
    obj_to_room(new_object("rock"), 0);
    const std::string head = "--------- Contents ---------\n\r";
    // Each section runs on into the exits heading, so the comparison fixes where the contents end
    // as well as what they hold, including the extra empty line of the third build.
    struct row {
        int build, level;
        const char *section; // nullptr: none
    } cases[] = {
        {1, 35, "rock\n\r------- Exits defined"},
        {1, 34, nullptr},
        {2, 35, "rock\n\r------- Exits defined"},
        {3, 35, nullptr},
        {3, 36, "rock\n\r\n\r------- Exits defined"},
    };
    for (const row &c : cases) {
        vrell_test::BuildScope scope(c.build);
        imm->player.level = sbyte(c.level);
        do_stat_room(imm);
        const std::string s = out(imm);
        const size_t at = s.find(head);
        EXPECT_EQ(at != std::string::npos, c.section != nullptr) << c.build << "/" << c.level;
        // With no heading found, at is npos, and at + head.size() would wrap round to a small
        // index and compare unrelated text.
        if (!c.section || at == std::string::npos) continue;
        EXPECT_EQ(s.find(head, at + 1), std::string::npos);
        EXPECT_EQ(s.compare(at + head.size(), std::strlen(c.section), c.section), 0)
            << c.build << "/" << c.level << s;
    }
}

TEST_F(Wizard, LimitedObjectNeedsLevel33ButVstatShowsIt) {
    obj_data *o = proto_object(500, "sword", ITEM_LIMITED);
    obj_to_room(o, 0);
    // One level below the limit. stat on the instance is refused, yet vstat by vnum answers at the
    // same level; at 33 stat answers too. The sword's prototype is the first one added, so its
    // real number is 0.
    imm->player.level = 32;
    do_stat(imm, "o sword", 0, 0);
    EXPECT_EQ(out(imm), "You are unable to stat this item.\r\n");
    do_vstat(imm, "o 500", 0, 0);
    EXPECT_TRUE(has(out(imm), "R-number: [0], V-number: [500] Item type: OTHER\n\r"));
    imm->player.level = 33;
    do_stat(imm, "o sword", 0, 0);
    EXPECT_TRUE(has(out(imm), "In room: 1000 ,In object: None ,Carried by:Nobody\n\r"));
}

TEST_F(Wizard, WornObjectShowsItsWearerAndSlot) {
    obj_data *o = proto_object(501, "helm", 0);
    o->obj_flags.wear_flags = ITEM_WEAR_TAKE | ITEM_WEAR_HEAD;
    equip_char(bob, o, WEAR_HEAD);
    // The checks below mean nothing if the helm was not put on, so the test stops here in that
    // case.
    ASSERT_EQ(bob->equipment[WEAR_HEAD], o);
    do_stat_object(imm, o, 0);
    const std::string s = out(imm);
    // A worn object names its wearer on the carried-by line; the slot appears separately as the
    // equipment status.
    EXPECT_TRUE(has(s, " ,Carried by:Bob\n\r")) << s;
    EXPECT_TRUE(has(s, std::string("\n\rEquipment Status: ") + equipment_types[WEAR_HEAD] +
                           "\n\rSpecial procedure : No\n\r"))
        << s;
}

TEST_F(Wizard, VstatAnswers) {
    // "room" is not a keyword vstat accepts, and a vnum that is not a number gets the same answer
    // as one that does not exist.
    const Said cases[] = {{"", "Stats on who or what?\n\r"},
                          {"room 1", "What do you really want to vstat?\n\r"},
                          {"mob", "Stats on which mobile?\n\r"},
                          {"mob 99", "No mobile with that vnum\n\r"},
                          {"mob abc", "No mobile with that vnum\n\r"},
                          {"obj 99", "No object with that vnum\n\r"}};
    for (const Said &c : cases) {
        do_vstat(imm, c.line, 0, 0);
        EXPECT_EQ(out(imm), c.reply) << c.line;
    }
}

TEST_F(Wizard, StatOfAPrototypeInNoRoomShowsNowhere) {
    // The prototype itself is shown, not an instance. It was never placed, so its room reads
    // NOWHERE, and since it has a real number it is labelled MOB where the guard without a
    // prototype was labelled NPC.
    char_data proto;
    proto.player.name = "ghost";
    proto.player.short_descr = "a ghost";
    proto.specials2.act = MOB_ISNPC;
    vrell_test::add_prototype(77, proto);
    do_vstat(imm, "mob 77", 0, 0);
    const std::string s = out(imm);
    EXPECT_TRUE(
        has(s, "NEUTRAL-SEX MOB - Name: ghost [IDNum: -1   ] [RNum: 0    ], In room [NOWHERE]"))
        << s;
    EXPECT_TRUE(has(s, "V-Number [77]\n\rShort description: a ghost\n\r"));
}

TEST_F(Wizard, StatChangesNothing) {
    // The top bit stands for a preference bit that has no name to print. It must survive the stat
    // untouched (0x80000000 with PRF_BRIEF gives 0x80000001), and only BRF may show on the PRF
    // line.
    bob->specials2.pref = int32_t(0x80000000u | PRF_BRIEF);
    bob->points.max_mana = bob->points.mana = 50;
    do_stat_character(imm, bob);
    const std::string s = out(imm);
    EXPECT_EQ(uint32_t(bob->specials2.pref), 0x80000001u);
    EXPECT_TRUE(has(s, "\n\rPRF: BRF \n\r")) << s;
    EXPECT_TRUE(has(s, "Affected by: NOBITS\n\r"));
}

// ---------------------------------------------------------------------------
// set

struct SetCase {
    // Unlike the stat table, reply here is the complete output, so an empty string means that the
    // command says nothing.
    const char *line;
    const char *reply;
};
void PrintTo(const SetCase &s, std::ostream *os) {
    *os << '"' << s.line << '"';
}

class SetFields : public Wizard, public ::testing::WithParamInterface<SetCase> {};

// GoogleTest builds a new fixture for each row, so a value set by one row is never seen by
// another.
TEST_P(SetFields, Reply) {
    do_set(imm, GetParam().line, 0, 0);
    EXPECT_EQ(out(imm), GetParam().reply);
}

// Numbers out of a field's range are pulled to its limit, as with cred -60000000 to -50000000 and
// maxhit 99999 to 32000, whereas numbers the field cannot store are refused outright. Field names
// may be shortened ("b" is brief), but on/off values are case-sensitive: "yes" works and "Yes"
// does not. A leading "player" narrows the search to players.
INSTANTIATE_TEST_SUITE_P(
    Table, SetFields,
    ::testing::Values(SetCase{"bob b on", "Brief ON for Bob.\n\r"},
                      SetCase{"bob brief yes", "Brief ON for Bob.\n\r"},
                      SetCase{"bob brief Yes", "Value must be on or off.\n\r"},
                      SetCase{"bob cred -60000000", "Bob's credits set to -50000000.\n\r"},
                      SetCase{"bob maxhit 99999", "Bob's maxhit set to 32000.\n\r"},
                      SetCase{"bob level 40", "Earn your promos!\n\r"},
                      SetCase{"bob level 20", "Bob's level set to 20.\n\r"},
                      SetCase{"bob nosummon on", "Nosummon OFF for Bob.\n\r"},
                      SetCase{"bob hunt on", "Hunt ON for Bob.\n\r"},
                      SetCase{"bob title the Bold", "Bob's title is now: the Bold\n\r"},
                      SetCase{"bob sex other", "Must be 'male', 'female', or 'neutral'.\n\r"},
                      SetCase{"bob zzz 1", "Can't set that!\n\r"},
                      SetCase{"bob remortnum 40000", "That value does not fit.\n\r"},
                      SetCase{"bob qpnts 99999999999", "That value does not fit.\n\r"},
                      SetCase{"bob frozen on", "Frozen ON for Bob.\n\r"},
                      SetCase{"imm frozen on", "Better not -- could be a long winter!\n\r"},
                      SetCase{"bob croom 4711", "No room exists with that number.\n\r"},
                      SetCase{"bob loadroom 1002", "Bob will enter at 1002.\n\r"},
                      SetCase{"bob loadroom 4711", "That room does not exist!\n\r"},
                      SetCase{"bob skill 50 qwzx", "No skill or spell by that name\n\r"},
                      SetCase{"bob passwd newpass", ""},
                      SetCase{"nobody brief on", "There is no such creature.\n\r"},
                      SetCase{"player guard brief on", "There is no such player.\n\r"}));

// set hunt switches the hunter-killer mode in the second and third builds whatever the value typed
// (never touching a player's flag word), and set nodelete there changes nothing.
TEST_F(Wizard, SetHuntAndNodeleteByBuild) {
    // The dragon stands in another room than Imm, real room 2, so the home room recorded below
    // must be that room's vnum, 1002.
    char_data *mob = place(new_mobile("dragon", "the dragon"), 2);
    for (int build : {1, 2, 3}) {
        vrell_test::BuildScope scope(build);
        const bool switches = build != 1;
        // Cleared in each round, since the previous build may have left the toggle, the home room
        // or MOB_MEMORY set.
        mob->specials.hunt_kill_toggle = 0;
        mob->specials.hunt_kill_homeroom = 0;
        mob->specials2.act = MOB_ISNPC;
        do_set(imm, "dragon hunt on", 0, 0);
        EXPECT_EQ(out(imm), "Hunt ON for the dragon.\n\r") << build;
        EXPECT_EQ(mob->specials.hunt_kill_toggle, switches ? 1 : 0);
        EXPECT_EQ(mob->specials.hunt_kill_homeroom, switches ? 1002 : 0);
        EXPECT_EQ(bool(mob->specials2.act & MOB_MEMORY), switches);
        // The same line again: where the command is a switch, the toggle goes from 1 back to 0
        // even though "on" was typed. In build 1 it was 0 all along.
        do_set(imm, "dragon hunt on", 0, 0);
        EXPECT_EQ(out(imm), "Hunt ON for the dragon.\n\r");
        EXPECT_EQ(mob->specials.hunt_kill_toggle, 0) << build;

        // Also clears the PLR_NODELETE that build 1 sets further down, which would otherwise make
        // the nodelete check fail in build 2.
        bob->specials2.act = 0;
        do_set(imm, "bob hunt off", 0, 0);
        EXPECT_EQ(out(imm), "Hunt OFF for Bob.\n\r");
        // "off" switches the toggle on in builds 2 and 3, because only its former value of 0
        // counts.
        EXPECT_EQ(bob->specials.hunt_kill_toggle, switches ? 1 : 0);
        EXPECT_EQ(bob->specials2.act, 0) << build;
        bob->specials.hunt_kill_toggle = 0;

        do_set(imm, "bob nodelete on", 0, 0);
        EXPECT_EQ(out(imm), "Nodelete ON for Bob.\n\r");
        // The reply says ON in each build, but only build 1 stores the flag.
        EXPECT_EQ(bool(bob->specials2.act & PLR_NODELETE), build == 1) << build;
        do_set(imm, "bob nodelete maybe", 0, 0);
        EXPECT_EQ(out(imm), "Value must be on or off.\n\r");
    }
}

// Rows of set and show whose minimum level differs by build: the setter's level and
// whether it gets through, per build.
TEST_F(Wizard, SetAndShowRowLevelsByBuild) {
    // The dragon has to exist: a "no such creature" reply also differs from the refusal and would
    // count as getting through.
    place(new_mobile("dragon", "the dragon"), 0);
    const char *const refused = "You are not godly enough for that!\n\r";
    struct row {
        const char *cmd, *line;
        int level;
        // Indexed by build - 1. For example, "bob invis 3" from level 35 gets through in builds 1
        // and 2 and is refused in 3.
        bool passes[3];
    } cases[] = {
        {"set", "bob invis 3", 35, {true, true, false}},
        {"set", "bob roomflag on", 35, {true, true, false}},
        {"set", "bob deltacred 5", 33, {false, false, true}},
        {"set", "dragon hunt on", 33, {false, false, true}},
        {"set", "bob log on", 35, {false, false, true}},
        {"set", "bob brief on", 33, {true, true, true}},
        {"show", "unused", 35, {true, true, false}},
    };
    for (int build : {1, 2, 3}) {
        vrell_test::BuildScope scope(build);
        for (const row &c : cases) {
            imm->player.level = sbyte(c.level);
            if (std::string(c.cmd) == "set")
                do_set(imm, c.line, 0, 0);
            else
                do_show(imm, c.line, 0, 0);
            const std::string s = out(imm);
            // Getting through means any reply other than the refusal; what the command then did is
            // left to other tests.
            EXPECT_EQ(s != refused, c.passes[build - 1]) << build << " " << c.line << ": " << s;
        }
        // The usage text lists only the fields within the setter's level, so at 33 it must agree
        // with the rows above: deltacred and hunt appear in build 3 alone.
        imm->player.level = 33;
        do_set(imm, "", 0, 0);
        const std::string usage = out(imm);
        EXPECT_EQ(has(usage, "deltacred"), build == 3) << build << usage;
        EXPECT_EQ(has(usage, "hunt"), build == 3) << build;
    }
}

// set invis by a setter above 35: up to 38 in the main build, up to the target's level
// in the third.
TEST_F(Wizard, SetInvisHoldsByBuild) {
    // Below 38, so the two limits give different results: 50 becomes 31 in the third build and 38
    // in the others. Imm, at level 36, gets 36 or 38 from the same line.
    bob->player.level = 31;
    for (int build : {1, 2, 3}) {
        vrell_test::BuildScope scope(build);
        bob->specials.invis_level = 0;
        do_set(imm, "bob invis 50", 0, 0);
        const int want = build == 3 ? 31 : 38;
        EXPECT_EQ(bob->specials.invis_level, want) << build;
        EXPECT_EQ(out(imm), "Bob's invis set to " + std::to_string(want) + ".\n\r");
        do_set(imm, "imm invis 50", 0, 0);
        EXPECT_EQ(imm->specials.invis_level, build == 3 ? 36 : 38) << build;
        // Drops the reply to the second set, so that the next round compares only the reply about
        // Bob.
        out(imm);
        imm->specials.invis_level = 0;
    }
}

TEST_F(Wizard, SetStoresTheHeldValues) {
    do_set(imm, "bob cred -60000000", 0, 0);
    // Credits are kept in points.exp; qstat prints the same field as Credits.
    EXPECT_EQ(bob->points.exp, -50000000);
    do_set(imm, "bob nosummon on", 0, 0);
    EXPECT_TRUE(bob->specials2.pref & PRF_SUMMONABLE);
    do_set(imm, "bob remortnum 40000", 0, 0);
    // A number that does not fit is refused before anything is stored, so the field keeps its 0.
    EXPECT_EQ(bob->specials2.remortnum, 0);
    do_set(imm, "bob level 0", 0, 0); // held to 1
    EXPECT_EQ(GET_LEVEL(bob), 1);
    do_set(imm, "bob croom 1002", 0, 0);
    EXPECT_EQ(bob->in_room, 2);
    place(new_mobile("guard", "the guard"), 0);
    // The replies to the sets above are still waiting and would spoil the exact comparison below.
    out(imm);
    do_set(imm, "guard str 30", 0, 0); // a mobile may go to 25
    EXPECT_EQ(out(imm), "the guard's str set to 25.\n\r");
}

TEST_F(Wizard, SetLevelAboveOwnBySetterOf35) {
    imm->player.level = 35;
    // Just one above the setter's own level. A refusal must also leave Bob's level as it was, at
    // 5.
    do_set(imm, "bob level 36", 0, 0);
    EXPECT_EQ(out(imm), "You cannot raise someone above your own level!\n\r");
    EXPECT_EQ(GET_LEVEL(bob), 5);
}

TEST_F(Wizard, SetRefusesEqualsAndBetters) {
    char_data *peer = player("Peer", 36);
    do_set(imm, "peer brief on", 0, 0);
    EXPECT_EQ(out(imm), "Maybe that's not such a great idea...\n\r");
    EXPECT_FALSE(peer->specials2.pref & PRF_BRIEF);
    // Equal levels are refused at 37 just as at 36, so the higher rank gives no way round the
    // rule.
    imm->player.level = 37;
    peer->player.level = 37;
    do_set(imm, "peer brief on", 0, 0);
    EXPECT_EQ(out(imm), "Maybe that's not such a great idea...\n\r");
    do_set(imm, "imm brief on", 0, 0); // oneself is allowed
    EXPECT_EQ(out(imm), "Brief ON for Imm.\n\r");
}

TEST_F(Wizard, SetFieldLevelsAndUsage) {
    imm->player.level = 33;
    do_set(imm, "bob maxhit 10", 0, 0);
    EXPECT_EQ(out(imm), "You are not godly enough for that!\n\r");
    do_set(imm, "", 0, 0);
    // At level 33 only these nine fields are offered, four to a line, each padded to twelve
    // columns.
    EXPECT_EQ(out(imm), "Usage: set <victim> <field> <value>\n\rOptions available:\n\r"
                        "brief       invstart    title       autoloot    \n\r"
                        "dispdir     noemote     nosocial    qpnts       \n\r"
                        "deltaqp     \n\r");
    char_data *mob = place(new_mobile("guard", "the guard"), 0);
    // A mobile without a connection gets no reply at all. Once connected, the same line brings the
    // refusal, so the first silence was not a success.
    do_set(mob, "bob brief on", 0, 0);
    EXPECT_EQ(out(mob), "");
    connect(mob);
    do_set(mob, "bob brief on", 0, 0);
    EXPECT_EQ(out(mob), "None of that!\n\r");
}

TEST_F(Wizard, PasswordsNeverReachTheLog) {
    // The text is cut after the field name. The leading "file" has to be stepped over to find that
    // field, and the short form "pa" must be recognised as well; for other fields the whole line
    // is kept.
    EXPECT_EQ(set_loggable_argument("file bob passwd hunter2"), "file bob passwd");
    EXPECT_EQ(set_loggable_argument("bob pa hunter2"), "bob pa");
    EXPECT_EQ(set_loggable_argument("bob title the Bold"), "bob title the Bold");
}

TEST_F(Wizard, LoggedLinesOfSetPasswdLeaveThePasswordOut) {
    // command_interpreter finds commands through its table, which must be filled first; the other
    // tests call the command functions directly and do not need it.
    assign_command_pointers();
    // With this on, Imm's typed lines are written as (LOG) entries, a second path to the log
    // beside the (GC) entry made by set itself.
    do_set(imm, "imm log on", 0, 0);
    EXPECT_EQ(out(imm), "Log ON for Imm.\n\r");
    ::testing::internal::CaptureStderr();
    command_interpreter(imm, "set bob passwd hunter2");
    command_interpreter(imm, "set bob pa hunter2");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(err, "(LOG) [Imm] set bob passwd.")) << err;
    EXPECT_TRUE(has(err, "(GC) Imm set bob passwd.")) << err;
    // Searches all the captured text, so it covers both spellings of the field and both kinds of
    // entry.
    EXPECT_FALSE(has(err, "hunter2")) << err;
}

// ---------------------------------------------------------------------------
// Reports

TEST_F(Wizard, ShowSubReports) {
    // The table is rebuilt with a single zone, and top_of_zone_table, the index of the last entry,
    // has to be set to match.
    zone_table.clear();
    zone_table.emplace_back();
    zone_table[0].name = "Vrell City";
    zone_table[0].number = 10;
    zone_table[0].lifespan = 15;
    zone_table[0].top = 1199;
    top_of_zone_table = 0;
    // High enough for the zone, death and godroom reports but too low for stats, which answers
    // only after the level is raised to 36 below.
    imm->player.level = 33;
    // "z 10" selects the zone by its number, not by its index, which is 0. "player" without a name
    // gets no reply, and a name containing path characters is answered as an unknown player.
    const Said cases[] = {
        {"", "Show options:\n\rzones          player         rent           death          "
             "godrooms       \n\rmallinfo       hunting        \n\r"},
        {"n", "Sorry, I don't understand that.\n\r"},
        {"zones 99", "That is not a valid zone.\n\r"},
        {"z 10",
         " 10 Vrell City                     Age:   0; Reset:  15 Top:  1199 Mode: NOBITS\n\r"},
        {"stats", "You are not godly enough for that!\n\r"},
        {"death", "Death Traps\n\r-----------\n\r 1: [ 1001] The Pit\n\r"},
        {"godrooms", "Godrooms\n\r--------------------------\n\r 0: [ 1002] Godroom\n\r"},
        {"player", ""},
        {"rent ../bob", "There is no such player.\n\r"},
    };
    for (const Said &c : cases) {
        do_show(imm, c.line, 0, 0);
        EXPECT_EQ(out(imm), c.reply) << c.line;
    }
    imm->player.level = 36;
    bob->specials.hunting = imm;
    do_show(imm, "hunting", 0, 0);
    EXPECT_TRUE(has(out(imm), "Bob is hunting Imm\n\r"));
    do_show(imm, "stats", 0, 0);
    EXPECT_TRUE(has(out(imm), "Current stats:\n\r      2 players in game      2 connected\n\r"));
    // Cleared so that no pointer to Imm is left in Bob when the fixture is torn down.
    bob->specials.hunting = nullptr;
}

TEST_F(Wizard, VnumAndQstat) {
    do_vnum(imm, "obj", 0, 0);
    EXPECT_EQ(out(imm), "Usage: vnum { obj | mob } <name>\n\r");
    // "room" is not a kind that vnum searches, so it gets the same usage text as a missing name.
    do_vnum(imm, "room gate", 0, 0);
    EXPECT_EQ(out(imm), "Usage: vnum { obj | mob } <name>\n\r");
    do_vnum(imm, "mob dragon", 0, 0);
    EXPECT_EQ(out(imm), "No mobiles by that name.\n\r");
    do_vnum(imm, "obj dragon", 0, 0);
    EXPECT_EQ(out(imm), "No objects by that name.\n\r");
    // Added only now, because the search for the same name just above had to come up empty.
    proto_object(1234, "dragon", 0);
    do_vnum(imm, "obj dragon", 0, 0);
    EXPECT_TRUE(has(out(imm), "1234")) << "listing of the prototype";

    do_qstat(imm, "nobody", 0, 0);
    EXPECT_EQ(out(imm), "That person isn't around.\n\r");
    bob->points.exp = 42;
    do_qstat(imm, "bob", 0, 0);
    const std::string s = out(imm);
    // The first 45 characters are exactly the length of the expected heading. The credits shown
    // are the 42 stored in points.exp.
    EXPECT_EQ(s.substr(0, 45), "Name: [Bob]  --  Level [5]  --  Credits: [42]");
    EXPECT_TRUE(has(s, "\n" + std::string(76, '-') + "\nAC: BODY [0]"));
}

TEST_F(Wizard, UptimeSaysDayOnceAndDaysAfter) {
    // 93900 seconds ago, which is 1 day, 2 hours and 5 minutes. Seconds are not printed, so the
    // clock may tick on by nearly a minute before the result changes.
    boot_time = time(nullptr) - (86400 + 2 * 3600 + 5 * 60);
    do_uptime(imm, "", 0, 0);
    EXPECT_TRUE(has(out(imm), ": 1 day, 2:05\n\r"));
    boot_time = time(nullptr) - 2 * 86400;
    do_uptime(imm, "", 0, 0);
    EXPECT_TRUE(has(out(imm), ": 2 days, 0:00\n\r"));
    do_date(imm, "", 0, 0);
    EXPECT_TRUE(has(out(imm), "Current machine time: "));
}

TEST_F(Wizard, ShowmeListsTheZoneOfTheRoom) {
    zone_table.clear();
    zone_table.emplace_back();
    // Number 10 with a top of 1099 spans vnums 1000 to 1099, and Imm's room points to this entry
    // by index 0.
    zone_table[0].number = 10;
    zone_table[0].top = 1099;
    top_of_zone_table = 0;
    do_showme(imm, "", 0, 0);
    EXPECT_EQ(out(imm), "Usage: showme <mobs|objects|rooms>\r\n");
    do_showme(imm, "xyz", 0, 0);
    EXPECT_EQ(out(imm), "Invalid argument.\r\nUsage: showme <mobs|objects|rooms> <zone #>\r\n");
    do_showme(imm, "r", 0, 0);
    // Room 1002 is listed although its zone field is 1, so the listing goes by the vnum range and
    // not by that field.
    EXPECT_EQ(out(imm), "Rooms in zone #10:\r\n\r\n[ 1000]  The Gate\r\n[ 1001]  The Pit\r\n"
                        "[ 1002]  Godroom\r\n");
    do_showme(imm, "mobs", 0, 0);
    // Imm and Bob are both in the zone, but players do not count as mobs.
    EXPECT_EQ(out(imm), "Mobs in zone #10:\r\n\r\nNone!\r\n");
}

// ---------------------------------------------------------------------------
// Quest flags

TEST_F(Wizard, QuestFlagCommands) {
    obj_data *o = new_object("gem");
    // The gem has to be carried for these commands to find it by name.
    obj_to_char(o, imm);
    do_questoff(imm, "rock", 0, 0);
    EXPECT_EQ(out(imm), "No such object found.\n\r");
    do_questoff(imm, "gem", 0, 0);
    EXPECT_EQ(out(imm), "That's not a quest item!\n\r");
    // questoff needs the flag to be present. It removes it, and a gem with no other flags ends at
    // 0.
    o->obj_flags.extra_flags = ITEM_QUEST;
    do_questoff(imm, "gem", 0, 0);
    EXPECT_EQ(out(imm), "Done!\n\r");
    EXPECT_EQ(o->obj_flags.extra_flags, 0);

    do_qbuy(imm, "gem", 0, 0);
    EXPECT_EQ(out(imm), "QBUY Added!\n\r");
    EXPECT_EQ(o->obj_flags.extra_flags, ITEM_BOND | ITEM_QBOUGHT);
    // Marks the gem as owned, to show that the second qbuy clears the owner along with both flags.
    // The command is a switch: the first call adds ITEM_BOND and ITEM_QBOUGHT, the next takes them
    // off.
    o->owned = 7;
    do_qbuy(imm, "gem", 0, 0);
    EXPECT_EQ(out(imm), "QBUY Removed!\n\r");
    EXPECT_EQ(o->obj_flags.extra_flags, 0);
    EXPECT_EQ(o->owned, 0);

    // bond is a switch like qbuy, and taking the bond off clears the owner too.
    do_bond(imm, "gem", 0, 0);
    EXPECT_EQ(out(imm), "This item is now bondable!\n\r");
    o->owned = 7;
    do_bond(imm, "gem", 0, 0);
    EXPECT_EQ(out(imm), "Bond Removed!\n\r");
    EXPECT_EQ(o->owned, 0);

    // With no argument, agg returns without a word.
    do_agg(imm, "", 0, SCMD_AGGON);
    EXPECT_EQ(out(imm), "");
}

} // namespace
