// who and users over a hand-made connection list on a two-room world.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "commands/act.who.h"
#include "build_scope.h"
#include "world_fixture.h"

namespace {

// Fills s with spaces on the right up to n columns; pad("Wizard", 15) adds nine. The comparison
// comes first because both sizes are unsigned, so a longer s would wrap n - s.size() to a huge
// count. A longer s comes back whole, not cut.
std::string pad(const std::string &s, size_t n) {
    return s + std::string(n > s.size() ? n - s.size() : 0, ' ');
}

// Players show up in the listings in the order a test creates them, because connection() appends
// to the list. The expected strings below depend on that order and on the connection numbers that
// follow from it.
class Who : public vrell_test::WorldTest {
  protected:
    // The zone is fixed to UTC so that the login times in the users listing don't depend on the
    // host. Each room gets its own index as its zone, which lets the -z filter tell room 0 from
    // room 1.
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        vrell_test::make_rooms(2, 3000);
        for (int i = 0; i < 2; ++i)
            world[i].zone = sh_int(i);
    }
    // A connection at the end of the connection list.
    descriptor_data *connection() {
        descriptor_data *d = new_connection();
        // The number is read after new_connection() has run, and the tests expect the first
        // connection to be listed as 1.
        d->desc_num = int(connections.size());
        // 3661 seconds are one hour, one minute and one second, hence the 01:01:01 in the users
        // tests.
        d->login_time = 3661;
        // Walking the address of the link instead of the node lets an empty list and a filled one
        // end in the same assignment.
        descriptor_data **tail = &descriptor_list;
        while (*tail)
            tail = &(*tail)->next;
        *tail = d;
        return d;
    }
    // Makes a playing character with a connection of its own. Race 1 is what the listings print as
    // "Hu", and the title is only seen in the long form. Tests adjust flags, timers and
    // preferences on the returned pointer afterwards.
    char_data *player(const char *name, int level, int room = 0) {
        char_data *ch = new_char(name, level);
        ch->player.title = "the Tester";
        ch->player.race = 1;
        place(ch, room);
        descriptor_data *d = connection();
        std::strcpy(d->host, "localhost");
        // Character and connection must point at each other; the list is walked by connection,
        // while run() reads the output of a character.
        ch->desc = d;
        d->character = ch;
        return ch;
    }
    // `imm` switched into a mobile: its connection shows the dragon.
    static char_data *switch_into_dragon(char_data *imm) {
        auto *mob = new char_data;
        // Name and level differ from those of any immortal used here, so a listing that took the
        // mobile instead of its player would show it.
        mob->player.name = "dragon";
        mob->player.short_descr = "a red dragon";
        mob->player.level = 40;
        mob->specials2.act = MOB_ISNPC;
        mob->next = character_list;
        character_list = mob;
        char_to_room(mob, 0);
        descriptor_data *d = imm->desc;
        // The connection remembers the immortal in original and shows the mobile in character. The
        // immortal loses its own link below, so just one body holds the connection.
        d->original = imm;
        d->character = mob;
        mob->desc = d;
        imm->desc = nullptr;
        return mob;
    }
    std::string run(void (*cmd)(char_data *, const char *, int, int), char_data *ch,
                    const char *arg) {
        // Output left from earlier calls is thrown away first, so the returned text belongs to
        // this one command.
        out(ch);
        cmd(ch, arg, 0, 0);
        return out(ch);
    }
};

// A cell holds the level in two columns, the race and twelve columns of name, so the fourteen
// letters of Bertrandolphus are cut to "Bertrandolph". Five players give one full row of four and
// a second row with Dora alone.
TEST_F(Who, ShortFormFourToALine) {
    char_data *me = player("Viewer", 10);
    player("Anna", 3);
    player("Bertrandolphus", 12);
    player("Cy", 1)->player.race = 2;
    player("Dora", 9);
    EXPECT_EQ(run(do_who, me, "-s"), "Players\n\r-------\n\r"
                                     "[10 Hu] Viewer      [ 3 Hu] Anna        "
                                     "[12 Hu] Bertrandolph[ 1 Cy] Cy          \n\r"
                                     "[ 9 Hu] Dora        \n\r"
                                     "5 characters displayed.\n\r");
}

// Viewer and Sleepy show the default letters {ZSCTNAG}. Busy's preferences take out C and A and
// add Q, while the refused tells appear as the <NOTELL> mark and leave T in place.
TEST_F(Who, LongFormMarksChannelsAndIdle) {
    char_data *me = player("Viewer", 10);
    char_data *busy = player("Busy", 8);
    SET_BIT(busy->specials2.act, PLR_WRITING | PLR_AFK | PLR_THIEF);
    busy->specials2.pref = PRF_NOTELL | PRF_NOCLANSAY | PRF_NOASAY | PRF_QUEST;
    busy->specials.timer = 4; // 4 ticks are 5 minutes
    char_data *sleepy = player("Sleepy", 5);
    // One tick below Busy's four, or 3.75 minutes, which must not yet give an idle mark.
    sleepy->specials.timer = 3;
    sleepy->specials.invis_level = 2;
    EXPECT_EQ(run(do_who, me, ""),
              "Players\n\r-------\n\r"
              "[10 Hu] Viewer the Tester {ZSCTNAG} \n\r"
              "[ 8 Hu] Busy the Tester <WRITING> <THIEF> <AFK> <NOTELL> <IDLE: 5> {ZSTNGQ} \n\r"
              "[ 5 Hu] Sleepy the Tester (i2) {ZSCTNAG} \n\r"
              "\n\r3 characters displayed.\n\r");
}

// The name filter drops the viewer, so the count is 1. A timer of 100 gives the level 35 character
// no idle mark, the letters gain a W, and with both mailing and writing set just <MAILING> is
// printed. The colour is reset before the line ends.
TEST_F(Who, ImmortalsInColourWithWiznetAndNoIdle) {
    char_data *me = player("Viewer", 31);
    me->specials2.pref = PRF_COLOR_1;
    char_data *god = player("God", 35);
    god->specials.timer = 100;
    SET_BIT(god->specials2.act, PLR_MAILING | PLR_WRITING);
    EXPECT_EQ(run(do_who, me, "-n god"), "Players\n\r-------\n\r"
                                         "\033[33m[35 Hu] God the Tester <MAILING> {ZSCTNAGW} "
                                         "\033[0m\n\r\n\r1 characters displayed.\n\r");
}

// Shy is missing from the level 10 viewer's list and from its count of 2, but a viewer of the same
// level 20 finds the entry, marked <NOWHO>.
TEST_F(Who, NoWhoHiddenFromLowerLevels) {
    char_data *low = player("Low", 10);
    char_data *peer = player("Peer", 20);
    char_data *shy = player("Shy", 20);
    shy->specials2.pref2 = PRF2_NOWHO;
    EXPECT_EQ(run(do_who, low, "-s"), "Players\n\r-------\n\r"
                                      "[10 Hu] Low         [20 Hu] Peer        "
                                      "\n\r2 characters displayed.\n\r");
    EXPECT_NE(run(do_who, peer, "-n shy").find("[20 Hu] Shy the Tester <NOWHO> {"),
              std::string::npos);
}

TEST_F(Who, FiltersAndBadOption) {
    char_data *me = player("Viewer", 10);
    // Room 1 also means zone 1, so Far falls out of both the room and the zone filter.
    char_data *far = player("Far", 5, 1);
    char_data *outlaw = player("Outlaw", 7);
    SET_BIT(outlaw->specials2.act, PLR_KILLER);
    far->specials2.clannum = 4;
    // Reduces a listing to the names in it. Searching for "] " plus the name matches the start of
    // an entry, and the fixed order of the loop keeps the result independent of the listing's
    // order. Each name found leaves a trailing space.
    auto names = [&](const char *arg) {
        std::string s = run(do_who, me, arg), r;
        for (const char *n : {"Viewer", "Far", "Outlaw"})
            if (s.find(std::string("] ") + n) != std::string::npos) r += std::string(n) + " ";
        return r;
    };
    EXPECT_EQ(names("-r"), "Viewer Outlaw ");
    EXPECT_EQ(names("-z"), "Viewer Outlaw ");
    EXPECT_EQ(names("-o"), "Outlaw ");
    EXPECT_EQ(names("-C"), "Far ");
    // The levels are 10, 5 and 7, so 6-9 leaves Outlaw alone. The next range, 1-5, shows that the
    // upper bound is included.
    EXPECT_EQ(names("6-9"), "Outlaw ");
    EXPECT_EQ(names("-l 1-5"), "Far ");
    // An unknown clan name matches nobody; it must not fall back to listing everyone.
    EXPECT_EQ(run(do_who, me, "-c nosuchclan"),
              "Players\n\r-------\n\r\n\r0 characters displayed.\n\r");
    EXPECT_EQ(far->specials2.clannum, 4); // who never changes a clan number
    EXPECT_EQ(run(do_who, me, "-x"), "format: who [minlev[-maxlev]] [-n name] [-s] [-o] [-q] "
                                     "[-r] [-z] [-a] [-c name] [-C] \n\r");
}

// Both commands must look through the mobile to the immortal: who lists Wizard at level 33, and
// users does the same with the state "Switched". The five spaces before the time are an empty
// three-column idle field and its separators.
TEST_F(Who, SwitchedImmortalListedUnderOwnName) {
    char_data *me = player("Viewer", 35);
    char_data *imm = player("Wizard", 33);
    char_data *mob = switch_into_dragon(imm);
    EXPECT_NE(run(do_who, me, "-s").find("[33 Hu] Wizard"), std::string::npos);

    const std::string users = run(do_users, me, "");
    EXPECT_NE(users.find("  2 [33 Hu] " + pad("Wizard", 15) + " " + pad("Switched", 14) + "     " +
                         "01:01:01 [localhost]\n\r"),
              std::string::npos)
        << users;
    // Cuts the mobile's side of the link that switch_into_dragon made before the fixture's own
    // teardown.
    mob->desc = nullptr;
}

// Covers three kinds of connection: one playing, one without any character, which is listed as
// UNDEFINED, and one with a named character still at the password prompt. Of the three, -p keeps
// the first and -d the other two.
TEST_F(Who, UsersShowsLoginStatesAndCounts) {
    char_data *me = player("Viewer", 31);
    me->specials.timer = 4;
    descriptor_data *fresh = connection();
    fresh->connected = CON_NME;
    descriptor_data *typed = connection();
    typed->connected = CON_PASSWD;
    std::strcpy(typed->host, "example.org");
    auto *pending = new char_data;
    pending->player.name = "Newbie";
    typed->character = pending;

    const std::string head = "Num Name                    State          Idl Login@   Site\n\r"
                             "--- ----------------------- -------------- --- -------- "
                             "------------------------\n\r";
    EXPECT_EQ(run(do_users, me, ""), head + "  1 [31 Hu] " + pad("Viewer", 15) + " " +
                                         pad("Playing", 14) +
                                         "   5 01:01:01 [localhost]\n\r"
                                         "  2    -    " +
                                         pad("UNDEFINED", 15) + " " + pad("Get name", 14) +
                                         "     01:01:01 [Hostname unknown]\n\r"
                                         "  3    -    " +
                                         pad("Newbie", 15) + " " + pad("Get password", 14) +
                                         "     01:01:01 [example.org]\n\r"
                                         "\n\r3 visible sockets connected.\n\r");
    EXPECT_EQ(run(do_users, me, "-p"), head + "  1 [31 Hu] " + pad("Viewer", 15) + " " +
                                           pad("Playing", 14) +
                                           "   5 01:01:01 [localhost]\n\r"
                                           "\n\r1 visible sockets connected.\n\r");
    EXPECT_NE(run(do_users, me, "-d").find("\n\r2 visible sockets"), std::string::npos);
    EXPECT_EQ(run(do_users, me, "bogus"),
              "format: users [-l minlevel[-maxlevel]] [-n name] [-h host] [-o] [-p]\n\r");
    // The connection outlives this block, so its pointer is cleared before the character is
    // deleted.
    typed->character = nullptr;
    delete pending;
}

// Only the third build leaves an idle mortal unmarked.
TEST_F(Who, IdleMarkByBuild) {
    char_data *me = player("Viewer", 10);
    player("Idle", 8)->specials.timer = 8; // ten minutes
    const struct {
        int build;
        const char *mark;
    } cases[] = {{1, " <IDLE: 10>"}, {2, " <IDLE: 10>"}, {3, ""}};
    for (const auto &c : cases) {
        // The trace names the build in a failure message, since all passes share one assertion.
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        EXPECT_EQ(run(do_who, me, "-n idle"), std::string("Players\n\r-------\n\r"
                                                          "[ 8 Hu] Idle the Tester") +
                                                  c.mark +
                                                  " {ZSCTNAG} \n\r\n\r1 characters displayed.\n\r");
    }
}

// The third build's users leaves out, and does not count, a playing connection whose
// shown character is in compact mode (a switched immortal's own character); connections
// still logging in are listed whatever their character's mode.
TEST_F(Who, UsersLeavesOutCompactModeByBuild) {
    // Four connections are listed in full: Viewer, Tight, Wizard and Newbie. In the third build
    // Tight and Wizard go, which leaves a count of 2.
    char_data *me = player("Viewer", 35);
    char_data *tight = player("Tight", 10);
    tight->specials2.pref = PRF_COMPACT;
    char_data *imm = player("Wizard", 33);
    imm->specials2.pref = PRF_COMPACT;
    char_data *mob = switch_into_dragon(imm);
    descriptor_data *typed = connection();
    typed->connected = CON_PASSWD;
    auto *pending = new char_data;
    pending->player.name = "Newbie";
    pending->specials2.pref = PRF_COMPACT;
    typed->character = pending;

    for (int b : {1, 2, 3}) {
        SCOPED_TRACE(b);
        vrell_test::BuildScope build(b);
        const bool hides = b == 3;
        const std::string users = run(do_users, me, "");
        // Comparing the absence with hides checks both directions: the name must be gone in build
        // 3 and present in builds 1 and 2.
        EXPECT_EQ(users.find("Tight") == std::string::npos, hides) << users;
        EXPECT_EQ(users.find("Wizard") == std::string::npos, hides) << users;
        EXPECT_NE(users.find("Newbie"), std::string::npos) << users;
        EXPECT_NE(users.find(hides ? "\n\r2 visible sockets connected.\n\r"
                                   : "\n\r4 visible sockets connected.\n\r"),
                  std::string::npos)
            << users;
    }
    vrell_test::BuildScope build(3);
    // Without compact mode Tight returns as number 2, its place in the connection list, and the
    // count rises to 3 because Wizard is still left out.
    tight->specials2.pref = 0;
    const std::string users = run(do_users, me, "");
    EXPECT_NE(users.find("  2 [10 Hu] " + pad("Tight", 15)), std::string::npos) << users;
    EXPECT_NE(users.find("\n\r3 visible sockets connected.\n\r"), std::string::npos);
    mob->desc = nullptr;
    typed->character = nullptr;
    delete pending;
}

} // namespace
