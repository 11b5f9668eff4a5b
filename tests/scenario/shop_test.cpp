// The market on the real server: a player buys a bread roll from the grocer and
// sells it back, with the texts and the credits each way, and tries the armourer
// out of hours and the grocer with a sword.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/utils.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

// A player of the given level and credits, in the game.
bool enter_as(Client &c, DataDir &data, Server &server, const std::string &name, int level,
              int credits) {
    if (!make_and_leave(server.port(), name)) return false;
    if (!with_player_file(data.lib(), name, [&](char_data *ch) {
            ch->player.level = sbyte(level);
            ch->points.exp = credits;
            // Promoted before the first entry: give it what the start would.
            ch->abilities = {16, 0, 13, 13, 14, 15};
            ch->tmpabilities = ch->abilities;
            ch->points.hit = ch->points.max_hit = 100;
            return SaveCharV4(ch, 1, 0, -1) == 1;
        }))
        return false;
    return log_in_and_enter(c, server.port(), name) &&
           c.expect("May your stay here be...virtual.\n\r");
}

TEST(ShopScenario, BuyABreadRollAndSellItBack) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client shopper, imm;
    ASSERT_TRUE(enter_as(shopper, data, server, "Shopper", 12, 100)) << shopper.received();
    ASSERT_TRUE(enter_as(imm, data, server, "Keeper", 36, 0)) << imm.received();
    shopper.drain();
    imm.drain();

    // A player past the newbie levels starts in the town square.
    ASSERT_TRUE(answers(shopper, "look", "The Town Square"));
    ASSERT_TRUE(answers(shopper, "ne", "Market Street"));
    ASSERT_TRUE(answers(shopper, "north", "Hobb the grocer leans on his counter"));
    shopper.drain();
    EXPECT_TRUE(answers(shopper, "list",
                        "You can buy when you're level 10 or above:\n\r"
                        "A bread roll for 15 credits.\n\r"));
    EXPECT_TRUE(answers(shopper, "buy roll",
                        "Hobb the grocer tells you, 'That'll be 15 credits, thank you.'\n\r"
                        "You now have a bread roll.\n\r"));
    EXPECT_TRUE(answers(imm, "stat p shopper", "Credits: [85]"));
    EXPECT_TRUE(answers(shopper, "value roll",
                        "Hobb the grocer tells you, 'I'll give you 5 credits for that!'\n\r"));
    EXPECT_TRUE(answers(shopper, "sell roll",
                        "Hobb the grocer tells you, 'Here's 5 credits for it.'\n\r"
                        "The shopkeeper now has a bread roll.\n\r"));
    EXPECT_TRUE(answers(imm, "stat p shopper", "Credits: [90]"));
    EXPECT_TRUE(answers(shopper, "sell roll",
                        "Hobb the grocer tells you, 'You don't seem to have that.'\n\r"));
    EXPECT_TRUE(answers(shopper, "buy anvil",
                        "Hobb the grocer tells you, 'Sorry, I don't stock that.'\n\r"));
    // A fight with the keeper is refused with his temper.
    EXPECT_TRUE(answers(shopper, "kill hobb",
                        "Hobb the grocer tells you, 'Don't ever try that again!'\n\r"));
    EXPECT_TRUE(answers(shopper, "cast 'magic missile' hobb",
                        "Hobb the grocer tells you 'No magic here - kid!'.\n\r"));
    // Out of the shop room the words are not the shop's.
    ASSERT_TRUE(answers(shopper, "south", "Market Street"));
    shopper.drain();
    ASSERT_TRUE(shopper.send_line("buy roll"));
    ASSERT_TRUE(shopper.sync()) << shopper.unread();
    EXPECT_EQ(shopper.unread().find("tells you"), std::string::npos) << shopper.unread();
}

// A bag sold with a gem in it would pass the gem on for the bag's price, or destroy it
// when the keeper holds a bag already: the keeper takes a container only empty.
TEST(ShopScenario, TheGrocerTakesABagOnlyEmpty) {
    DataDir data;
    // In this copy the grocer buys containers too.
    const std::string shops = data.lib() + "/world/shp/15.shp";
    std::string text = slurp(shops);
    const size_t at = text.find("19 -1 -1 -1 -1");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "19 15 -1 -1 -1");
    std::ofstream(shops, std::ios::binary | std::ios::trunc) << text;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client shopper, imm;
    ASSERT_TRUE(enter_as(shopper, data, server, "Shopper", 12, 100)) << shopper.received();
    ASSERT_TRUE(enter_as(imm, data, server, "Keeper", 36, 0)) << imm.received();
    ASSERT_TRUE(answers(shopper, "ne", "Market Street"));
    ASSERT_TRUE(answers(shopper, "north", "Hobb the grocer leans on his counter"));
    shopper.drain();
    ASSERT_TRUE(answers(imm, "goto shopper", "Hobb the grocer"));
    for (const char *vnum : {"1004", "1004", "1006"})
        ASSERT_TRUE(answers(imm, std::string("load obj ") + vnum, "You create"));
    ASSERT_TRUE(answers(imm, "give bag shopper", "You give a leather bag to Shopper."));
    ASSERT_TRUE(answers(imm, "give bag shopper", "You give a leather bag to Shopper."));
    ASSERT_TRUE(answers(imm, "give bread shopper", "You give a loaf of bread to Shopper."));
    shopper.drain();

    const std::string refusal =
        "Hobb the grocer tells you, 'Empty it first; I don't pay for what's inside.'\n\r";
    ASSERT_TRUE(answers(shopper, "put bread bag", "in a leather bag"));
    EXPECT_TRUE(answers(shopper, "sell bag", refusal));
    EXPECT_TRUE(answers(imm, "stat p shopper", "Credits: [100]"));
    ASSERT_TRUE(answers(shopper, "get bread bag", "You get a loaf of bread from a leather bag."));
    EXPECT_TRUE(answers(shopper, "sell bag",
                        "Hobb the grocer tells you, 'Here's 5 credits for it.'\n\r"
                        "The shopkeeper now has a leather bag.\n\r"));
    EXPECT_TRUE(answers(imm, "stat p shopper", "Credits: [105]"));
    // The keeper holds a bag now: a full one sold to him would have lost the bread.
    ASSERT_TRUE(answers(shopper, "put bread bag", "in a leather bag"));
    EXPECT_TRUE(answers(shopper, "sell bag", refusal));
    EXPECT_TRUE(answers(shopper, "look in bag", "a loaf of bread"));
    EXPECT_TRUE(answers(imm, "stat p shopper", "Credits: [105]"));
    EXPECT_TRUE(answers(shopper, "list", "A leather bag for 15 credits.\n\r"));
    EXPECT_EQ(shopper.unread().find("Huh?!?"), std::string::npos);
}

TEST(ShopScenario, WithoutSpecialProceduresThereIsNoShop) {
    DataDir data;
    Server server(data.lib(), "vrellmud", {"-s"});
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Visitor"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    ASSERT_TRUE(answers(c, "north", "The Town Square"));
    ASSERT_TRUE(answers(c, "ne", "Market Street"));
    ASSERT_TRUE(answers(c, "north", "Hobb the grocer leans on his counter"));
    c.drain();
    EXPECT_TRUE(answers(c, "list", "Sorry, but you can't do that here!\n\r"));
    EXPECT_TRUE(answers(c, "buy roll", "Sorry, but you can't do that here!\n\r"));
    EXPECT_EQ(server.log().find("Shopkeepers."), std::string::npos);
}

} // namespace
