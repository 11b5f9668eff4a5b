// The sample's help, socials and immortal help as players meet them over a socket: every
// social a player can type answers with its own text, a social's forms reach the actor,
// the target and the room, help says what the commands it describes answer, and an
// immortal finds his commands and his handbook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/act.social.h"
#include "core/interpreter.h"
#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

struct typed_social {
    std::string name;
    std::string alone; // what the actor reads for the social without a target
};

// The socials of the main table a level-1 player reaches by typing their name (a name
// that an earlier command also begins, such as "brb" before "brb1", reaches that one),
// each with the sample's own text for it.
std::vector<typed_social> typeable_socials() {
    SOCIALS_FILE = VRELL_SAMPLE "/misc/socials";
    boot_social_messages();
    SOCIALS_FILE = "misc/socials";
    assign_command_pointers();
    sort_commands();
    std::vector<typed_social> list;
    for (int i = 1; i < MAX_CMD_LIST && command[i - 1][0] != '\n'; ++i) {
        const command_info &c = cmd_info[i];
        const std::string name = command[i - 1];
        if (!c.is_social || name.empty() || c.minimum_level > 1) continue;
        if (find_command(name.c_str(), int(name.size())) != i) continue;
        const int nr = find_action(i);
        list.push_back({name, nr >= 0 && soc_mess_list[size_t(nr)].char_no_arg
                                  ? *soc_mess_list[size_t(nr)].char_no_arg
                                  : "(no record for " + name + ")"});
    }
    return list;
}

TEST(HelpTextsScenario, EverySocialAPlayerTypesAnswersWithItsOwnText) {
    const std::vector<typed_social> socials = typeable_socials();
    ASSERT_GT(socials.size(), 400u);
    ShortPasses quick(2000);
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Mime"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    c.drain();
    for (const typed_social &s : socials)
        ASSERT_TRUE(c.send_line(s.name));
    for (const typed_social &s : socials)
        EXPECT_TRUE(c.expect(s.alone + "\n\r", 3000)) << s.name << ": " << c.unread().substr(0, 300);
    ASSERT_TRUE(answers(c, "time", "o'clock")); // the last answer is in
    for (const char *wrong : {"That action is not supported.", "Huh?!?"})
        EXPECT_EQ(c.received().find(wrong), std::string::npos) << wrong;
}

// Each form of a social goes to its own readers: alone, at someone, at someone who is
// not there, and at oneself.
TEST(HelpTextsScenario, ASocialsFormsReachTheActorTheTargetAndTheRoom) {
    ShortPasses quick;
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client a, b, w;
    ASSERT_TRUE(create_character(a, server.port(), {"Anwen"})) << a.received();
    ASSERT_TRUE(create_character(b, server.port(), {.name = "Bryn", .sex = 'f'})) << b.received();
    ASSERT_TRUE(create_character(w, server.port(), {"Wyn"})) << w.received();
    for (Client *c : {&a, &b, &w})
        ASSERT_TRUE(c->expect("The Newbie Hall")) << c->received();
    for (Client *c : {&a, &b, &w})
        c->drain();

    EXPECT_TRUE(answers(a, "poke", "You poke the air, looking for someone to annoy.\n\r"));
    EXPECT_TRUE(w.expect("Anwen pokes the air, looking for someone to annoy.\n\r")) << w.unread();
    EXPECT_TRUE(answers(a, "poke bryn", "You poke her in the ribs.\n\r"));
    EXPECT_TRUE(b.expect("Anwen pokes you in the ribs.  Ow!\n\r")) << b.unread();
    EXPECT_TRUE(w.expect("Anwen pokes Bryn in the ribs.\n\r")) << w.unread();
    EXPECT_TRUE(answers(a, "poke nobody", "There is nobody by that name to poke.\n\r"));
    EXPECT_TRUE(answers(a, "poke anwen", "You poke yourself in the eye.  Ouch!\n\r"));
    EXPECT_TRUE(w.expect("Anwen pokes himself in the eye.  That must hurt.\n\r")) << w.unread();
    EXPECT_TRUE(answers(b, "cuddle wyn", "You cuddle him close.\n\r"));
    EXPECT_TRUE(w.expect("Bryn cuddles you close.  It feels nice.\n\r")) << w.unread();
    EXPECT_TRUE(a.expect("Bryn cuddles Wyn close.\n\r")) << a.unread();

    // Whoever was not aimed at saw nothing meant for the target: a sync line first.
    ASSERT_TRUE(answers(b, "time", "o'clock"));
    EXPECT_EQ(b.received().find("cuddles you"), std::string::npos);
}

// Help tells a player what the commands it describes answer: a spell that needs a
// target, the rooms where rent is taken, the level a shop asks for.
TEST(HelpTextsScenario, HelpSaysWhatCastRentAndBuyAnswer) {
    ShortPasses quick;
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Reader"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    c.drain();

    // The one-character commands have their entries; a topic of format codes is a topic.
    EXPECT_TRUE(answers(c, "help '", "SAY TELL REPLY WHISPER ASK '\n\r"));
    EXPECT_TRUE(answers(c, "help :", "EMOTE : ,\n\r"));
    EXPECT_TRUE(answers(c, "help %s%n%s", "There is no help entry for that.\n\r"));

    // A spell that helps needs a name after the quotes, as help says.
    EXPECT_TRUE(answers(c, "help cast", "cast 'armor' <name>"));
    c.drain();
    EXPECT_TRUE(answers(c, "cast 'armor'", "Who should the spell be cast upon?\n\r"));

    // Rent is taken in the Newbie Hall's town, not in the Post Office.
    EXPECT_TRUE(answers(c, "help rent", "in the Newbie Hall, the Town Square"));
    EXPECT_TRUE(c.expect("Post Office")) << c.unread();
    c.drain();
    EXPECT_TRUE(walks(c, {{"north", "The Town Square"}, {"up", "The Town Hall"},
                          {"north", "The Post Office"}}));
    EXPECT_TRUE(answers(c, "rent", "You can only rent on the station.\n\r"));
    EXPECT_TRUE(answers(c, "help quit", "DELETED"));

    // A shopkeeper turns away a buyer below level 10, as help says.
    EXPECT_TRUE(answers(c, "help buy", "Shopkeepers trade only with characters of level 10"));
    EXPECT_TRUE(walks(c, {{"south", "The Town Hall"}, {"down", "The Town Square"}}));
    EXPECT_TRUE(to_the_grocer(c));
    EXPECT_TRUE(answers(c, "buy bread", "come back at level 10."));
}

TEST(HelpTextsScenario, AnImmortalFindsHisCommandsAndHandbook) {
    ShortPasses quick;
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_immortal(server.port(), data.lib(), "Warden"));
    Client c;
    ASSERT_TRUE(log_in_and_enter(c, server.port(), "Warden")) << c.received();
    ASSERT_TRUE(c.expect("The Immortal Lounge")) << c.received();
    c.drain();
    EXPECT_TRUE(answers(c, "wizhelp at", "AT_ROOM\n\rUsage: at <room number>|<name> <command>"));
    EXPECT_TRUE(answers(c, "wizhelp advance", "This is how a new immortal is made"));
    EXPECT_TRUE(answers(c, "wizhelp rem", "REMORT REMORT1 REMORT2"));
    // The handbook runs over a page.
    EXPECT_TRUE(answers(c, "handbook", "The Immortal Handbook"));
    EXPECT_TRUE(answers(c, "", "Making another immortal"));
    ASSERT_TRUE(c.send_line("q")); // a word at the pager prompt ends the paging
    EXPECT_TRUE(answers(c, "wizhelp zzz", "There is no wiz help entry for that.\n\r"));
}

} // namespace
