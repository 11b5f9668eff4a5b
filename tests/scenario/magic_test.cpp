// Magic on the real server: a player casts at the practice dummy while another
// hears the words garbled, and uses a potion, a scroll and a wand of the sample
// world.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/utils.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "record_bytes.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

const std::string MENU_CHOICE = "   Make your choice: ";

// One object record: the sample's magic items with the values of their object file.
void put_record(Bytes &b, int vnum, const int32_t (&values)[4], int weight, int loc) {
    b.i32(9001).i32(vnum).i32(9011).i32(loc);
    b.i32(9002).i32(16);
    for (int32_t v : values)
        b.i32(v);
    b.i32(9003).i32(0).i32(9004).i32(weight).i32(9005).i32(0).i32(9006).i32(0);
    b.i32(9007).i32(40);
    for (int i = 0; i < 5; ++i)
        b.i32(0).i32(0);
    b.i32(9008).i16(0).i32(9009).i16(0).i32(9010).i16(0);
}

// Sends a command whose skill roll fails only on a roll of 101, until it is not refused
// by that roll; returns what the last try answered, or "" when `text` never came.
std::string until_not_fumbled(Client &c, const std::string &line, const std::string &text,
                              const std::string &fumble) {
    for (int tries = 0; tries < 5; ++tries) {
        if (!c.send_line(line)) return "";
        if (c.expect(text, 10000)) return text;
        if (c.unread().find(fumble) == std::string::npos) return "";
    }
    return "";
}

// A command and the text it must answer; casting and using items make the next command
// wait three seconds, so the answer is given longer than EXPECT_REPLY allows.
// A cast or an item use holds the next line for seconds.
::testing::AssertionResult cast_answers(Client &c, const std::string &line, const std::string &text) {
    return answers(c, line, text, 10000);
}

class MagicScenario : public ::testing::Test {
  protected:
    DataDir data;

    void SetUp() override {
        // Mira is made once, rents, and is given the skills and items of an apprentice.
        {
            Server s(data.lib());
            ASSERT_TRUE(s.start()) << s.log();
            Client c;
            ASSERT_TRUE(create_and_enter(c, s.port(), "Mira")) << c.received();
            ASSERT_TRUE(c.expect("The Newbie Hall", 10000));
            ASSERT_TRUE(c.send_line("rent") && c.expect(MENU_CHOICE)) << c.unread();
            c.send_line("0");
            ASSERT_TRUE(c.wait_closed());
            EXPECT_EQ(s.stop(SIGHUP), 0);
        }
        ASSERT_TRUE(with_player_file(data.lib(), "Mira", [](char_data *ch) {
            for (int n : {SPELL_MAGIC_MISSILE, SPELL_ARMOR, SKILL_READ_MAGIC, SKILL_WANDS})
                ch->skills[size_t(n)] = 100;
            ch->abilities.intel = ch->abilities.wis = 18;
            ch->tmpabilities = ch->abilities;
            ch->points.max_mana = ch->points.mana = 200;
            ch->points.max_hit = 100;
            ch->points.hit = 60; // wounded, with room for the dummies' blows
            return SaveCharV4(ch, 1, 0, -1) == 1;
        }));
        const std::string path = data.lib() + "/plrobjs/m-n/mira";
        std::string f = slurp(path);
        Bytes sec;
        sec.i32(9012).i16(4);
        put_record(sec, 1302, {10, 5, 5, 32}, 1, 17); // the wand, held
        put_record(sec, 1300, {12, 15, 0, 0}, 1, -1);
        put_record(sec, 1301, {10, 1, 3, 0}, 1, -1);
        sec.i32(9013);
        ASSERT_TRUE(replace_objects(f, sec.s));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << f;
    }
};

TEST_F(MagicScenario, CastAtTheDummyAndUseEachItem) {
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client mira, tobin;
    ASSERT_TRUE(create_and_enter(tobin, server.port(), "Tobin")) << tobin.received();
    ASSERT_TRUE(tobin.expect("The Newbie Hall", 10000));
    EXPECT_TRUE(cast_answers(tobin, "east", "The Practice Yard"));
    ASSERT_TRUE(tobin.expect("A straw practice dummy stands on a post here")) << tobin.unread();
    ASSERT_TRUE(log_in_and_enter(mira, server.port(), "Mira")) << mira.unread();
    ASSERT_TRUE(mira.expect("The Newbie Hall", 10000));
    EXPECT_TRUE(cast_answers(mira, "east", "The Practice Yard"));
    mira.drain();
    tobin.drain();

    // The refusals a player meets first.
    EXPECT_TRUE(cast_answers(mira, "cast", "Cast which what where?\n\r"));
    EXPECT_TRUE(cast_answers(mira, "cast magic missile",
                        "Magic must always be enclosed by the holy magic symbols: '"));
    EXPECT_TRUE(cast_answers(mira, "cast 'fireball' dummy", "You have no idea what that spell is.\n\r"));
    EXPECT_TRUE(cast_answers(mira, "cast 'magic missile' nobody", "Nobody here by that name.\n\r"));
    tobin.drain();

    // The missile: the caster is answered, the bystander hears the words garbled.
    ASSERT_EQ(until_not_fumbled(mira, "cast 'magic missile' dummy", "Ok.\n\r",
                                "You lost your concentration!"),
              "Ok.\n\r")
        << mira.unread();
    EXPECT_TRUE(
        tobin.expect("Mira utters the words, '" + spell_utterance("magic missile") + "'", 10000))
        << tobin.unread();
    // The blow is told from the message file.
    EXPECT_TRUE(tobin.expect("Mira's magic missiles ", 10000)) << tobin.unread();
    // The missile started a fight; nobody concentrates on a spell until it is over. A
    // newcomer misses often, so the fight may take many rounds on a busy machine.
    EXPECT_TRUE(mira.expect("A practice dummy is dead!  R.I.P.", 90000)) << mira.unread();

    // Armour on herself through the cast command: the spell's own text.
    ASSERT_EQ(until_not_fumbled(mira, "cast 'armor' mira", "You feel someone protecting you.",
                                "You lost your concentration!"),
              "You feel someone protecting you.");
    EXPECT_TRUE(tobin.expect("Mira utters the words, 'istakam'", 10000)) << tobin.unread();

    // The potion of healing, the scroll read at nobody, the wand at the dummy.
    EXPECT_TRUE(
        cast_answers(mira, "quaff potion",
                "You quaff a red potion of healing which dissolves.\n\rYou no longer feel quite "
                "so beaten up!"));
    EXPECT_TRUE(tobin.expect("Mira quaffs a red potion of healing.", 10000)) << tobin.unread();
    EXPECT_TRUE(cast_answers(mira, "quaff potion", "You do not have that item."));
    ASSERT_EQ(until_not_fumbled(mira, "recite scroll",
                                "You recite a scroll of warding which dissolves.\n\r",
                                "You don't understand the words on this scroll."),
              "You recite a scroll of warding which dissolves.\n\r");
    EXPECT_TRUE(mira.expect("You feel righteous.")) << mira.unread();
    ASSERT_EQ(until_not_fumbled(mira, "use wand dummy",
                                "You point an oak wand of missiles at a practice dummy.",
                                "You just don't seem to know how to use this item"),
              "You point an oak wand of missiles at a practice dummy.");
    EXPECT_TRUE(tobin.expect("Mira points an oak wand of missiles at a practice dummy.", 10000))
        << tobin.unread();
    EXPECT_TRUE(mira.expect("A practice dummy is dead!  R.I.P.", 90000)) << mira.unread();

    // Another player is no fair target here; the refusal is the one melee gives.
    ASSERT_EQ(until_not_fumbled(mira, "cast 'magic missile' tobin",
                                "You cannot perform acts of violence here!",
                                "You lost your concentration!"),
              "You cannot perform acts of violence here!")
        << mira.unread();

    // Odd input: quotes that never close, a name far past any buffer.
    EXPECT_TRUE(cast_answers(mira, "cast 'magic missile dummy",
                        "Magic must always be enclosed by the holy magic symbols: '"));
    EXPECT_TRUE(cast_answers(mira, "cast '" + std::string(200, 'x') + "'",
                        "Your lips do not move, no magic appears."));
    EXPECT_TRUE(server.running());
}

} // namespace
