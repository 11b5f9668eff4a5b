// What a new character can try in the sample world: the cellar key lies in the
// alley, the grate in the town square is an action exit down to the cellar, the short
// board commands reach their boards, the booth's simulation leads back, and the room
// texts, the socials and help answer.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "combat/conjure.h"
#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

TEST(SampleWorldScenario, KeyInTheAlleyAndTheGrateInTheSquare) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Delver"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    c.drain();

    ASSERT_TRUE(c.send_line("north"));
    ASSERT_TRUE(c.expect("The Town Square")) << c.unread();
    ASSERT_TRUE(c.send_line("west"));
    ASSERT_TRUE(c.expect("A Quiet Alley")) << c.unread();
    EXPECT_TRUE(c.expect("A small brass key lies here.")) << c.unread();
    ASSERT_TRUE(c.send_line("east"));
    ASSERT_TRUE(c.expect("The Town Square")) << c.unread();
    c.drain();

    // The grate is shut until pulled; its text ends with one line end only.
    ASSERT_TRUE(c.send_line("down"));
    EXPECT_TRUE(c.expect("Alas, you cannot go that way...\n\r")) << c.unread();
    ASSERT_TRUE(c.send_line("push grate"));
    c.drain();
    ASSERT_TRUE(c.send_line("pull grate"));
    ASSERT_TRUE(c.expect("You haul on the grate and it swings up with a screech of rust.\n\r"))
        << c.unread();
    c.drain();
    EXPECT_EQ(c.unread().rfind("\n\r\n\r", 0), std::string::npos)
        << "a blank line follows the action text: " << c.unread();
    ASSERT_TRUE(c.send_line("pull grate"));
    EXPECT_TRUE(c.expect("That's already been done!\n\r")) << c.unread();
    ASSERT_TRUE(c.send_line("down"));
    EXPECT_TRUE(c.expect("It is pitch black...")) << c.unread(); // the cellar is dark
    ASSERT_TRUE(c.send_line("up"));
    EXPECT_TRUE(c.expect("The Town Square")) << c.unread();
}

// The short board commands find their boards: each note lands on its own board, with the
// room it was written in for a bug or a typo.
TEST(SampleWorldScenario, BugIdeaAndTypoEachWriteANote) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Scribe"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    c.drain();
    const struct {
        const char *cmd, *headline, *shown;
    } notes[] = {
        {"bug", "Stair creaks", "Stair creaks - room #1150"},
        {"idea", "More benches", "More benches"},
        {"typo", "Benchs", "Benchs - room #1150"},
    };
    for (const auto &n : notes) {
        SCOPED_TRACE(n.cmd);
        EXPECT_TRUE(answers(c, std::string(n.cmd) + " write " + n.headline,
                            "Write your message.  Terminate with a @.\n\r"));
        ASSERT_TRUE(c.send_line("It really does."));
        ASSERT_TRUE(c.send_line("@"));
        c.drain();
        EXPECT_TRUE(answers(c, n.cmd, n.shown));
        ASSERT_TRUE(c.sync()) << c.unread();
        EXPECT_EQ(c.unread().find("cannot be reached"), std::string::npos) << c.unread();
        c.drain();
        EXPECT_TRUE(answers(c, "look", "The Newbie Hall")); // the writer is back
    }
    // Each board kept its own note and no other.
    EXPECT_TRUE(answers(c, "idea", "This is a bulletin board."));
    c.drain();
    EXPECT_TRUE(answers(c, "look", "The Newbie Hall"));
    EXPECT_EQ(c.received().find("Stair creaks", c.received().rfind("idea")), std::string::npos);
}

bool walk_to_the_booth(Client &c) {
    return c.send_line("north") && c.expect("The Town Square") && c.send_line("ne") &&
           c.expect("Market Street") && c.send_line("up") && c.expect("The Booth Hall");
}

// The training simulation lands in the lounge, whose lever opens the panel and whose
// stair leads back to the booth hall.
TEST(SampleWorldScenario, TheSimulationLeadsBack) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Sim"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    ASSERT_TRUE(walk_to_the_booth(c)) << c.unread();
    EXPECT_TRUE(answers(c, "run training", "You enter the simulation.\n\rA Shimmering Portal"));
    EXPECT_TRUE(answers(c, "down", "The Immortal Lounge"));
    c.drain();
    EXPECT_TRUE(answers(c, "look lever", "A brass lever.  You could pull it."));
    EXPECT_TRUE(answers(c, "pull lever", "The panel in the ceiling slides open.\n\r"));
    EXPECT_TRUE(answers(c, "up", "A Shimmering Portal"));
    EXPECT_TRUE(answers(c, "down", "The Immortal Lounge"));
    EXPECT_TRUE(answers(c, "down", "The Booth Hall"));
}

// What the room texts name can be looked at, the vent warns before it burns, the
// common socials answer, and help covers the commands of the first hour.
TEST(SampleWorldScenario, RoomWordsSocialsAndHelp) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c, o;
    ASSERT_TRUE(create_character(c, server.port(), {"Gazer"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    ASSERT_TRUE(create_character(o, server.port(), {"Onlooker"})) << o.received();
    ASSERT_TRUE(o.expect("The Newbie Hall")) << o.received();
    c.drain();
    o.drain();

    EXPECT_TRUE(answers(c, "look hole", "A dark hole in the floor."));
    EXPECT_TRUE(answers(c, "look benches", "Long wooden benches"));
    EXPECT_TRUE(answers(c, "grin", "You grin.\n\r"));
    EXPECT_TRUE(o.expect("Gazer grins.\n\r")) << o.unread();
    EXPECT_TRUE(answers(c, "wave onlooker", "You wave to him.\n\r"));
    EXPECT_TRUE(o.expect("Gazer waves to you.\n\r")) << o.unread();
    EXPECT_TRUE(answers(c, "nod", "You nod.\n\r"));
    EXPECT_TRUE(answers(c, "shrug", "You shrug.\n\r"));
    EXPECT_TRUE(answers(c, "north", "The Town Square"));
    EXPECT_TRUE(answers(c, "look grate", "A square grate of rusted iron bars"));
    EXPECT_TRUE(answers(c, "north", "The Old Gate House"));
    EXPECT_TRUE(answers(c, "look door", "A heavy oak door banded with iron"));
    EXPECT_TRUE(answers(c, "south", "The Town Square"));
    EXPECT_TRUE(answers(c, "west", "A Quiet Alley"));
    EXPECT_TRUE(answers(c, "look crack", "Whoever goes\n\rthrough should not stay long"));
    // The vent itself is dark at night, so the warning comes before it.
    EXPECT_TRUE(
        answers(c, "look west",
                "Beyond it the rock is hot enough to\n\rburn the life out of anyone who stays."));
    c.drain();

    for (const char *topic :
         {"score",   "cast",      "kill",      "flee",     "train",  "rent",   "quit",  "group",
          "mail",    "exits",     "look",      "get",      "drop",   "wear",   "say",   "tell",
          "who",     "inventory", "equipment", "consider", "follow", "save",   "wield", "remove",
          "open",    "pull",      "eat",       "drink",    "buy",    "sell",   "bug",   "idea",
          "typo",    "socials",   "commands",  "north",    "rest",   "recall", "wimpy", "spells",
          "spheres", "gain",      "gossip",    "newbie",   "reply"}) {
        SCOPED_TRACE(topic);
        ASSERT_TRUE(c.send_line(std::string("help ") + topic));
        EXPECT_TRUE(c.expect("Usage: ")) << c.unread();
        EXPECT_EQ(c.unread().find("There is no help entry"), std::string::npos) << c.unread();
        c.drain();
    }
    EXPECT_TRUE(answers(c, "help vent", "Rooms of fire, like the Smoking Vent"));
}

const std::string MENU_CHOICE = "   Make your choice: ";

// Training and skills hold the next line for seconds.
::testing::AssertionResult slow_answers(Client &c, const std::string &line,
                                        const std::string &text) {
    return answers(c, line, text, 10000);
}

// The magic of the sample can be played: the battle mage teaches an offensive spell, a
// ritual focus lies where a mortal can take it and channel through it, an immortal made
// by misc/save_levels conjures from the conjurable prototypes, spends the channelled
// mana on a ritual and opens a gateway.
TEST(SampleWorldScenario, TowerRoomFocusConjureAndGate) {
    DataDir data;
    {
        Server s(data.lib());
        ASSERT_TRUE(s.start()) << s.log();
        for (const char *name : {"Pupil", "Maker"}) {
            Client c;
            ASSERT_TRUE(create_and_enter(c, s.port(), name)) << c.received();
            ASSERT_TRUE(c.expect("The Newbie Hall", 10000));
            ASSERT_TRUE(c.send_line("rent") && c.expect(MENU_CHOICE)) << c.unread();
            c.send_line("0");
            ASSERT_TRUE(c.wait_closed());
        }
        EXPECT_EQ(s.stop(SIGHUP), 0);
    }
    ASSERT_TRUE(with_player_file(data.lib(), "Pupil", [](char_data *ch) {
        ch->points.exp = 1100000; // credits for the lesson
        ch->abilities = {12, 0, 18, 12, 12, 12};
        ch->tmpabilities = ch->abilities;
        if (int(ch->skills.size()) <= SKILL_CHANNEL) return false;
        ch->skills[SKILL_CHANNEL] = 90; // as a level-17 gain gives it
        return SaveCharV4(ch, 1, 0, -1) == 1;
    }));
    ASSERT_TRUE(with_player_file(data.lib(), "Maker", [](char_data *ch) {
        if (int(ch->skills.size()) <= SKILL_GATEWAY) return false;
        for (int n : {SKILL_CONJURE, SKILL_GATEWAY, SKILL_RITUAL_OF_CLEANSING})
            ch->skills[size_t(n)] = 102; // above every roll
        ch->points.max_mana = ch->points.mana = 500;
        return SaveCharV4(ch, 1, 0, -1) == 1;
    }));

    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client p, m;
    ASSERT_TRUE(log_in_and_enter(p, server.port(), "Pupil")) << p.unread();
    ASSERT_TRUE(p.expect("The Newbie Hall", 10000));
    EXPECT_TRUE(slow_answers(p, "east", "The Practice Yard"));
    EXPECT_TRUE(slow_answers(p, "north", "The Guild Hall"));
    EXPECT_TRUE(slow_answers(p, "up", "The Tower Room"));
    EXPECT_TRUE(p.expect("The battle mage stands by the window")) << p.unread();
    p.drain();
    EXPECT_TRUE(slow_answers(p, "train", "[  1] [offmagic            ] magic missile"));
    p.drain();
    EXPECT_TRUE(
        slow_answers(p, "train magic missile",
                     "After missing the target several times you finally learn the spell.\n\r"));
    EXPECT_TRUE(slow_answers(p, "get focus", "You get a ritual focus."));
    EXPECT_TRUE(slow_answers(p, "hold focus", "a ritual focus"));
    p.drain();

    // The operator's way to the first immortal: the name in misc/save_levels, then save.
    ASSERT_TRUE(log_in_and_enter(m, server.port(), "Maker")) << m.unread();
    ASSERT_TRUE(m.expect("The Newbie Hall", 10000));
    m.drain();
    ASSERT_TRUE(m.send_line("gate"));
    EXPECT_TRUE(m.expect("Huh?!?")) << m.unread(); // level 1 has no such command
    std::ofstream(data.lib() + "/misc/save_levels", std::ios::trunc) << "Maker 34\n";
    EXPECT_TRUE(slow_answers(m, "save", "Saving Maker.\n\r"));
    EXPECT_TRUE(slow_answers(m, "conjure",
                             "You can conjure any of the following:\n\r"
                             "a power-blade\n\ra shadow cloak\n\ra moonstone ring\n\r"));
    EXPECT_TRUE(slow_answers(m, "conjure blade",
                             "You skillfully conjure Maker's a power-blade out of thin air!"));
    EXPECT_TRUE(slow_answers(m, "east", "The Practice Yard"));
    EXPECT_TRUE(slow_answers(m, "north", "The Guild Hall"));
    EXPECT_TRUE(slow_answers(m, "up", "The Tower Room"));
    m.drain();

    EXPECT_TRUE(slow_answers(p, "channel maker",
                             "Your hands glow. As you place them on Maker, you feel power "
                             "transfering into him."));
    EXPECT_TRUE(m.expect("you feel infused with power.")) << m.unread();
    m.drain();
    EXPECT_TRUE(slow_answers(m, "cleansing", "There is a brief flash of light!\n\r"));
    EXPECT_TRUE(slow_answers(m, "gate", "when you look again a gateway has opened!"));
    EXPECT_TRUE(p.expect("suddenly a gateway opens!")) << p.unread();
    // A gateway to the square: the newest one answers, shows its room and leads there.
    EXPECT_TRUE(slow_answers(m, "gate 1000", "when you look again a gateway has opened!"));
    EXPECT_TRUE(slow_answers(p, "look gateway",
                             "After peering into the gateway for a while you think you can make "
                             "out,\n\rThe Town Square\n\r"));
    EXPECT_TRUE(slow_answers(p, "enter gateway",
                             "You step through the gateway and find yourself somewhere else."));
    EXPECT_TRUE(p.expect("The Town Square")) << p.unread();
    EXPECT_TRUE(m.expect("Pupil steps through the gateway and disappears!")) << m.unread();
}

} // namespace
