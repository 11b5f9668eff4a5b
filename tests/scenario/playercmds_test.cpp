// Everyday commands on the real server: socials between two players, score,
// time and weather, a group of one reporting, saving, quitting with the
// password, and a lost newbie name that is new again at the next login.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/utils.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

// Waited for at two points of the last test: after the password at login, and again after a quit,
// where it shows that the connection went back to the menu and was not closed.
const std::string MENU_CHOICE = "   Make your choice: ";

// Waiting for the hall's name makes sure the character stands in the start room before the next
// step. Both players of a test enter this way, so they share a room and see each other's actions.
// A failure at either step gives false.
bool enter_new(Client &c, int port, const std::string &name, char sex) {
    return create_character(c, port, {.name = name, .sex = sex}) && c.expect("The Newbie Hall");
}

TEST(PlayerCommandsScenario, SocialsScoreGroupSaveAndQuit) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client a, b;
    if (!enter_new(a, server.port(), "Anwen", 'f') || !enter_new(b, server.port(), "Bryn", 'm'))
        FAIL() << "login failed: " << a.received() << b.received();
    // Both sides drop the text of their arrival, so that what is expected next can only match
    // replies to the commands below.
    a.drain();
    b.drain();

    ASSERT_TRUE(a.send_line("smile"));
    EXPECT_TRUE(a.expect("You smile happily.\n\r")) << a.unread();
    EXPECT_TRUE(b.expect("Anwen smiles happily.\n\r")) << b.unread();
    ASSERT_TRUE(a.send_line("bow bryn"));
    EXPECT_TRUE(a.expect("You bow before him.\n\r")) << a.unread();
    EXPECT_TRUE(b.expect("Anwen bows before you.\n\r")) << b.unread();
    // A name nobody has, and one made of dollar signs: the not-found text.
    ASSERT_TRUE(a.send_line("bow $n$$"));
    EXPECT_TRUE(a.expect("Who's that?\n\r")) << a.unread();
    // The victim's text is checked only by the name it begins with, so the wording of the insult
    // is left open.
    ASSERT_TRUE(b.send_line("insult anwen"));
    EXPECT_TRUE(b.expect("You insult Anwen.\n\r")) << b.unread();
    EXPECT_TRUE(a.expect("Bryn ")) << a.unread();

    ASSERT_TRUE(a.send_line("score"));
    EXPECT_TRUE(a.expect("You are: Anwen ")) << a.unread();
    EXPECT_TRUE(a.expect("Level:[ 1 ]  Race:[ Human ]")) << a.unread();
    EXPECT_TRUE(a.expect("You are standing.\n\r")) << a.unread();
    // Hour and day depend on when the test runs, so only the fixed words around them are matched.
    ASSERT_TRUE(a.send_line("time"));
    EXPECT_TRUE(a.expect(" o'clock ")) << a.unread();
    EXPECT_TRUE(a.expect(" Day of the ")) << a.unread();
    ASSERT_TRUE(a.send_line("weather")); // the hall is indoors
    EXPECT_TRUE(a.expect("You have no feeling about the weather at all.\n\r")) << a.unread();
    ASSERT_TRUE(a.send_line("version"));
    EXPECT_TRUE(a.expect("VrellMUD, version 3.00\n\r")) << a.unread();

    // Has to come before the first "group anwen": the refusal shows only while Anwen is in no
    // group.
    ASSERT_TRUE(a.send_line("report"));
    EXPECT_TRUE(a.expect("But you are not a member of any group!\n\r")) << a.unread();
    // Naming oneself starts a group of one with oneself at its head. Bryn is told because he
    // stands in the same room.
    ASSERT_TRUE(a.send_line("group anwen"));
    EXPECT_TRUE(a.expect("You are now a member of Anwen's group.\n\r")) << a.unread();
    EXPECT_TRUE(b.expect("Anwen is now a member of Anwen's group.\n\r")) << b.unread();
    ASSERT_TRUE(a.send_line("group"));
    EXPECT_TRUE(a.expect("Your group consists of:\n\r     [")) << a.unread();
    EXPECT_TRUE(a.expect("[ 1 Hu] Anwen (Head of group)\n\r")) << a.unread();
    // Only a follower can be taken in. Anwen does not follow Bryn, so his attempt is refused; once
    // he follows her, her "group bryn" works. The follow must therefore come before the grouping.
    ASSERT_TRUE(b.send_line("group anwen"));
    EXPECT_TRUE(b.expect("Anwen must follow you to enter your group.\n\r")) << b.unread();
    ASSERT_TRUE(b.send_line("follow anwen"));
    EXPECT_TRUE(b.expect("You now follow Anwen.\n\r")) << b.unread();
    ASSERT_TRUE(a.send_line("group bryn"));
    EXPECT_TRUE(a.expect("Bryn is now a member of Anwen's group.\n\r")) << a.unread();
    EXPECT_TRUE(b.expect("You are now a member of Anwen's group.\n\r")) << b.unread();
    ASSERT_TRUE(b.send_line("group"));
    // The expected text runs over the line break into the next entry, which proves that the head
    // is listed first and that another member comes straight after.
    EXPECT_TRUE(b.expect("Anwen (Head of group)\n\r     [")) << b.unread();
    EXPECT_TRUE(b.expect("[ 1 Hu] Bryn\n\r")) << b.unread();
    ASSERT_TRUE(b.send_line("report"));
    EXPECT_TRUE(b.expect("You report to the group.\n\r")) << b.unread();
    EXPECT_TRUE(a.expect("Bryn reports: ")) << a.unread();
    ASSERT_TRUE(a.send_line("report"));
    EXPECT_TRUE(a.expect("You report to the group.\n\r")) << a.unread();
    EXPECT_TRUE(b.expect("Anwen reports: ")) << b.unread();

    ASSERT_TRUE(b.send_line("save"));
    EXPECT_TRUE(b.expect("Saving Bryn.\n\r")) << b.unread();
    // The path is built from the name in lower case, under a directory for a pair of initials:
    // Bryn goes to a-b/bryn, as Quinn goes to q-r/quinn further down.
    EXPECT_TRUE(std::filesystem::exists(data.lib() + "/plrobjs/a-b/bryn"));

    // A second connection at Bryn's name takes the body over, group and all.
    Client b2;
    ASSERT_TRUE(b2.connect(server.port()) && b2.expect("By what name do you wish to be known? ") &&
                b2.send_line("Bryn") && b2.expect("Password: ") && b2.send_line("secret1"))
        << b2.unread();
    EXPECT_TRUE(b2.expect("You take over your own body, already in use!\n\r")) << b2.unread();
    EXPECT_TRUE(b.expect("This body has been usurped!\n\r")) << b.unread();
    // The server itself closes the old connection. From here on b2 speaks for Bryn, and b is only
    // read again in the last loop.
    EXPECT_TRUE(b.wait_closed());
    b2.drain();
    ASSERT_TRUE(b2.send_line("group"));
    EXPECT_TRUE(b2.expect("Anwen (Head of group)\n\r")) << b2.unread();
    EXPECT_TRUE(b2.expect("] Bryn\n\r")) << b2.unread();

    // Saved just before quitting, so that the file missing after the quit shows that the quit
    // removed it.
    ASSERT_TRUE(a.send_line("save"));
    EXPECT_TRUE(a.expect("Saving Anwen.\n\r")) << a.unread();
    ASSERT_TRUE(a.send_line("qui"));
    EXPECT_TRUE(a.expect("You have to type quit - no less, to quit!\n\r")) << a.unread();
    // Differs from the real password only in the capital S, so this also shows that case counts.
    // The capital lets the log be searched for this attempt apart from the right password.
    ASSERT_TRUE(a.send_line("quit Secret1"));
    EXPECT_TRUE(a.expect("INVALID PASSWD\n\r")) << a.unread();
    // Waiting for this entry first gives the search that follows a log that already holds the
    // failed attempt.
    EXPECT_TRUE(server.wait_log("Bad quit attempt: Anwen")) << server.log();
    EXPECT_EQ(server.log().find("Secret1"), std::string::npos); // the password is never logged
    ASSERT_TRUE(a.send_line("quit secret1"));
    EXPECT_TRUE(a.expect("Goodbye, friend.. Come back soon!\n\r")) << a.unread();
    EXPECT_TRUE(b2.expect("Anwen has left the game.\n\r")) << b2.unread();
    // At level 1 quitting ends the connection, while the level 21 character of the last test gets
    // the menu back.
    EXPECT_TRUE(a.wait_closed()) << a.unread();
    EXPECT_EQ(server.log().find("secret1"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data.lib() + "/plrobjs/a-b/anwen"));

    // A newbie who quits loses the character: the name is new again.
    Client again;
    ASSERT_TRUE(again.connect(server.port()));
    ASSERT_TRUE(again.expect("By what name do you wish to be known? ")) << again.unread();
    ASSERT_TRUE(again.send_line("Anwen"));
    // This question is put to an unknown name; a name on file would get the password prompt.
    EXPECT_TRUE(again.expect("Did I get that right, ")) << again.unread();

    // "Huh?!?" is the answer to a command that is not known or not allowed, so one misspelt here
    // would show up. The last client is left out because it never enters the game.
    for (const Client *c : {&a, &b, &b2})
        EXPECT_EQ(c->received().find("Huh?!?"), std::string::npos) << c->received();
}

// The world without the two that hunt thieves: they answer a theft on their own
// clock, and this test is about what the thief can still do.
void without_thief_hunters(const std::string &lib) {
    // Each file is read whole before it is opened again for writing, since opening truncates it.
    // Lines are dropped only on an exact match, so a change to either entry in the zone files must
    // be made here too.
    for (const char *zone : {"/world/zon/0.zon", "/world/zon/10.zon"}) {
        std::string text = slurp(lib + zone), kept;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line != "M 0 40000 1 0" && line != "M 1027 1 1160") kept += line + "\n";
        std::ofstream(lib + zone, std::ios::trunc) << kept;
    }
}

TEST(PlayerCommandsScenario, OddInputFromAnAttacker) {
    DataDir data;
    // Must run before the server starts, so that it loads the zone files already changed.
    without_thief_hunters(data.lib());
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    Client a, b;
    if (!enter_new(a, server.port(), "Mallory", 'm') || !enter_new(b, server.port(), "Victor", 'm'))
        FAIL() << "login failed: " << a.received() << b.received();
    a.drain();
    b.drain();

    ASSERT_TRUE(a.send_line("title <b>boss</b>"));
    EXPECT_TRUE(a.expect("Titles can't contain the < or > characters.\n\r")) << a.unread();
    // One character over the limit of 80, the shortest title that is refused for its length.
    ASSERT_TRUE(a.send_line("title " + std::string(81, 'x')));
    EXPECT_TRUE(a.expect("Sorry, titles can't be longer than 80 characters.\n\r")) << a.unread();
    // Far too large even for a 64-bit integer; it has to be refused, not wrapped round to some
    // usable value.
    ASSERT_TRUE(a.send_line("wimpy 99999999999999999999999"));
    EXPECT_TRUE(a.expect("That doesn't make much sense, now does it?\n\r")) << a.unread();
    // Both numbers are the largest 32-bit int. The sides are kept but the rolls are cut to 250, so
    // the total can reach 536870911750, well past 32 bits. The total is random and is not checked.
    ASSERT_TRUE(a.send_line("dieroll 2147483647 2147483647"));
    EXPECT_TRUE(a.expect("You roll a 2147483647 sided dice 250 times and get a ")) << a.unread();
    EXPECT_TRUE(b.expect("<SYSTEM> Mallory rolls a 2147483647 sided dice 250 times")) << b.unread();
    ASSERT_TRUE(a.send_line("where m"));
    EXPECT_TRUE(a.expect("That's not such a good idea. Try without the m or o.\n\r")) << a.unread();
    ASSERT_TRUE(a.send_line("ignore $n"));
    EXPECT_TRUE(a.expect("You aren't ignoring anyone anymore.\n\r")) << a.unread();
    // Stealing from a player outside a crime room brands the thief, then meets silence.
    ASSERT_TRUE(a.send_line("steal credits victor"));
    EXPECT_TRUE(a.expect("you have now been targeted for termination!\n\r")) << a.unread();
    ASSERT_TRUE(a.send_line("steal credits victor"));
    // The second theft gets no reply to wait for. Commands are answered in order, so once the
    // version text arrives, anything the theft had printed would be in the received text searched
    // below.
    ASSERT_TRUE(a.send_line("version"));
    EXPECT_TRUE(a.expect("VrellMUD, version 3.00\n\r")) << a.unread();
    EXPECT_EQ(a.received().find("Oops"), std::string::npos);
    ASSERT_TRUE(b.send_line("consent mallory"));
    EXPECT_TRUE(b.expect("You have granted Mallory permission to use x_socials on you.\n\r"))
        << b.unread();
    EXPECT_TRUE(a.expect("Victor has given you permission to use x_socials on him.\n\r"))
        << a.unread();
    // Mallory leaves the world: nothing of Victor's consent reaches a record that is gone.
    ASSERT_TRUE(a.send_line("quit secret1"));
    // Victor may withdraw his consent only after Mallory is really gone, or the case would not be
    // tested.
    EXPECT_TRUE(a.wait_closed()) << a.unread();
    ASSERT_TRUE(b.send_line("consent"));
    EXPECT_TRUE(b.expect("Ok, now nobody has permission to use x_socials on you.\n\r"))
        << b.unread();
    ASSERT_TRUE(b.send_line("x_lick mallory"));
    EXPECT_TRUE(b.expect("Nobody here by that name.\n\r")) << b.unread();
    // Checks the process itself, after all the odd input and the withdrawn consent.
    EXPECT_TRUE(server.running());
    for (const Client *c : {&a, &b})
        EXPECT_EQ(c->received().find("Huh?!?"), std::string::npos) << c->received();
}

TEST(PlayerCommandsScenario, AboveLevelTenQuitKeepsTheCharacterForTheNextLogin) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << "the server did not start: " << server.log();
    {
        Client c;
        // Quinn is created but stops at the menu, and the closed connection is awaited before the
        // file is edited, so that the server no longer holds the character while its record
        // changes.
        ASSERT_TRUE(create_character(c, server.port(), {.name = "Quinn", .enter = false}) &&
                    c.send_line("0") && c.wait_closed());
    }
    ASSERT_TRUE(with_player_file(data.lib(), "Quinn", [](char_data *ch) {
        ch->player.level = 20;
        ch->points.max_hit = ch->points.hit = 100; // no start yet: see the crash check
        // Exactly the experience listed for level 21, so a level 20 character can gain one level,
        // and reaching the figure is enough.
        ch->points.exp = titles[21].exp;
        return SaveCharV4(ch, 1, 0, -1) == 1;
    }));
    Client c;
    ASSERT_TRUE(c.connect(server.port()) && c.expect("By what name do you wish to be known? ") &&
                c.send_line("Quinn") && c.expect("Password: ") && c.send_line("secret1") &&
                c.expect("*** PRESS RETURN: ") && c.send_line("") && c.expect(MENU_CHOICE) &&
                c.send_line("1"))
        << c.unread();
    c.drain();
    ASSERT_TRUE(c.send_line("gain"));
    EXPECT_TRUE(c.expect("You rise a level!\n\r")) << c.unread();
    ASSERT_TRUE(c.send_line("quit"));
    EXPECT_TRUE(c.expect("You must type your passwd in with the quit command.\n\r")) << c.unread();
    ASSERT_TRUE(c.send_line("quit secret1"));
    EXPECT_TRUE(c.expect("Goodbye, friend.. Come back soon!\n\r")) << c.unread();
    EXPECT_TRUE(c.expect(MENU_CHOICE)) << c.unread();
    EXPECT_TRUE(fs::exists(data.lib() + "/plrobjs/q-r/quinn"));
    // Goes back in from the menu on the same connection, without a new password. The score must
    // then show 21, not the 20 put on file, so the level gained has survived the quit.
    ASSERT_TRUE(c.send_line("1"));
    c.drain();
    ASSERT_TRUE(c.send_line("score"));
    EXPECT_TRUE(c.expect("Level:[ 21 ]")) << c.unread();
    EXPECT_EQ(c.received().find("Huh?!?"), std::string::npos) << c.received();
}

} // namespace
