// Detect invisibility on the real server: in the armourer's forge a glass marble
// lies invisible; a player who casts the spell in the street outside sees it, a
// newcomer beside him does not, and a second cast on the same eyes does nothing.
#include <gtest/gtest.h>

#include <string>

#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;

namespace {

const std::string PRESS_RETURN = "\n\r\n*** PRESS RETURN: ";
const std::string MENU_CHOICE = "   Make your choice: ";
const std::string MARBLE =
    "A clear glass marble lies in the soot, hard to make out.(invisible)\n\r";
const std::string ARMOURER = "The armourer hammers at a glowing rim.";

// Casting holds the next line for seconds; a cast lost to concentration is tried again.
std::string cast_until_done(Client &c, const std::string &line, const std::string &text) {
    for (int tries = 0; tries < 6; ++tries) {
        if (!c.send_line(line)) return "";
        if (c.expect(text, 10000)) return text;
        if (c.unread().find("You lost your concentration!") == std::string::npos) return "";
    }
    return "";
}

// Looks and returns what the room showed, up to and with the armourer's line (the
// people come after the objects). Older copies of that line are passed over.
std::string look_in_forge(Client &c) {
    c.drain();
    const size_t from = c.received().size();
    if (!c.send_line("look")) return "";
    for (;;) {
        if (!c.expect(ARMOURER, 10000)) return "";
        const size_t upto = c.received().size() - c.unread().size();
        if (upto > from) return c.received().substr(from, upto - from);
    }
}

TEST(DetectionScenario, DetectInvisibilityShowsTheMarble) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    {
        Client c;
        ASSERT_TRUE(create_character(c, server.port(), {.name = "Seer", .enter = false}));
        ASSERT_TRUE(c.send_line("0"));
        ASSERT_TRUE(c.wait_closed());
    }
    ASSERT_TRUE(with_player_file(data.lib(), "Seer", [](char_data *ch) {
        ch->player.level = 5;
        ch->abilities.str = ch->abilities.dex = ch->abilities.con = 16;
        ch->abilities.intel = ch->abilities.wis = 18;
        ch->points.max_hit = ch->points.hit = 100;
        ch->points.max_move = ch->points.move = 100;
        ch->tmpabilities = ch->abilities;
        ch->points.max_mana = ch->points.mana = 200;
        ch->skills[SPELL_DETECT_INVISIBILITY] = 100;
        return SaveCharV4(ch, 1, 0, -1) == 1;
    }));

    Client seer, tobin;
    ASSERT_TRUE(seer.connect(server.port()) && seer.expect("By what name") &&
                seer.send_line("Seer") && seer.expect("Password: ") && seer.send_line("secret1") &&
                seer.expect(PRESS_RETURN) && seer.send_line("") && seer.expect(MENU_CHOICE) &&
                seer.send_line("1"));
    ASSERT_TRUE(seer.expect("The Town Square", 10000)) << seer.unread();
    EXPECT_TRUE(answers(seer, "ne", "Market Street"));
    EXPECT_TRUE(answers(seer, "east", "The Armourer's Forge"));

    ASSERT_TRUE(create_and_enter(tobin, server.port(), "Tobin")) << tobin.received();
    ASSERT_TRUE(tobin.expect("The Newbie Hall", 10000));
    EXPECT_TRUE(answers(tobin, "north", "The Town Square"));
    EXPECT_TRUE(answers(tobin, "ne", "Market Street"));
    EXPECT_TRUE(answers(tobin, "east", "The Armourer's Forge"));
    EXPECT_TRUE(seer.expect("Tobin has arrived.", 10000)) << seer.unread();

    // Before the spell the forge shows no marble.
    std::string seen = look_in_forge(seer);
    ASSERT_FALSE(seen.empty()) << seer.unread();
    EXPECT_EQ(seen.find("glass marble"), std::string::npos) << seen;

    // The armourer allows no magic in his forge: the spell is cast in the street.
    EXPECT_TRUE(answers(seer, "cast 'detect invisibility' seer",
                        "The armourer tells you 'No magic here - kid!'.", 10000));
    EXPECT_TRUE(answers(seer, "west", "Market Street", 10000));
    EXPECT_TRUE(
        answers(seer, "cast 'detect invisibility' nobody", "Nobody here by that name.\n\r", 10000));
    ASSERT_EQ(cast_until_done(seer, "cast 'detect invisibility' seer", "Your eyes tingle.\n\r"),
              "Your eyes tingle.\n\r")
        << seer.unread();
    EXPECT_TRUE(answers(seer, "east", "The Armourer's Forge", 10000));

    seen = look_in_forge(seer);
    EXPECT_NE(seen.find(MARBLE), std::string::npos) << seen;
    // The newcomer beside him still sees nothing there.
    seen = look_in_forge(tobin);
    ASSERT_FALSE(seen.empty()) << tobin.unread();
    EXPECT_EQ(seen.find("glass marble"), std::string::npos) << seen;

    // The same eyes a second time: the spell refuses.
    EXPECT_TRUE(answers(seer, "west", "Market Street", 10000));
    EXPECT_EQ(
        cast_until_done(seer, "cast 'detect invisibility' seer", "Nothing seems to happen.\n\r"),
        "Nothing seems to happen.\n\r")
        << seer.unread();
    // Seen, the marble can be taken.
    EXPECT_TRUE(answers(seer, "east", "The Armourer's Forge", 10000));
    EXPECT_TRUE(answers(seer, "get marble", "You get a glass marble.", 10000));
}

} // namespace
