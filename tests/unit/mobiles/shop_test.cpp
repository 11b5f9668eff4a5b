// Shops: the shop file, the prices, the hours, and the trade at the keeper's counter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "mobiles/mobact.h"
#include "mobiles/shop.h"
#include "mobiles/spec_assign.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

// Feeds shop text to the boot code and plays commands at a keeper's counter, checking both through
// shared global tables. boot_text turns a string into a stream for boot_the_shops, which fills
// shop_index and number_of_shops; these outlive a test, so both fixtures clear them before and
// after. ShopFile checks what is read, refused or corrected at boot. ShopTrade builds one shop by
// hand and calls shop_keeper directly, then compares the reply text, the credits in points.exp and
// the owner of each object. Reading a reply with out() also empties it, so stray calls to it
// discard earlier output.
const char *const TWO_SHOPS = "#7~\n"
                              "1401 -1 9999 -1 -1\n"
                              "1.5 0.5\n"
                              "9 5 -1 -1 -1\n"
                              "%s None here.~\n"
                              "%s You lack that.~\n"
                              "%s Not my trade.~\n"
                              "%s I am broke.~\n"
                              "%s You are broke.~\n"
                              "%s That is %d credits.~\n"
                              "%s Here, %d credits.~\n"
                              "0 1 1400 3 1402 6 12 14 20\n"
                              "some words between records~\n"
                              "#8~\n"
                              "-1 -1 -1 -1 -1\n"
                              "2 0.25\n"
                              "19 -1 -1 -1 -1\n"
                              "%s a~\n%s b~\n%s c~\n%s d~\n%s e~\n%s f %d~\n%s 100%% g~\n"
                              "1 2 9999 0 1403 0 28 0 0\n"
                              "$~\n";

void boot_text(const std::string &text, const char *name = "test.shp") {
    // fmemopen takes a writable buffer and the stream reads straight from it, so this copy has to
    // live until fclose. The size leaves out the closing null byte, so the reader meets end of
    // file right after the last character of the text.
    std::string buf = text;
    FILE *fl = fmemopen(buf.data(), buf.size(), "r");
    // A failed ASSERT leaves only this helper, not the test that called it; callers therefore
    // check number_of_shops themselves before they index the table.
    ASSERT_NE(fl, nullptr);
    boot_the_shops(fl, name);
    fclose(fl);
}

// The position in each table is the number the loader stores in place of a virtual one: object
// 1400 becomes 0, object 1401 becomes 1 and mobile 1400 becomes 0. Virtual number 9999 is left out
// on purpose, so that lookups of it fail. Each index table has a prototype table of the same
// length.
void prototypes() {
    obj_index.assign(2, {});
    obj_index[0].virtual_nr = 1400;
    obj_index[1].virtual_nr = 1401;
    obj_proto.assign(2, {});
    mob_index.assign(1, {});
    mob_index[0].virtual_nr = 1400;
    mob_proto.assign(1, {});
}

class ShopFile : public WorldTest {
  protected:
    void SetUp() override {
        // Room 1400 is the only one made, so the rooms 1402 and 1403 named in the shop text do not
        // exist. The test of the missing shop room depends on this.
        make_rooms(1, 1400);
        clear_shops();
        prototypes();
    }
    void TearDown() override {
        clear_shops();
        WorldTest::TearDown();
    }
};

TEST_F(ShopFile, TwoRecordsWithEveryField) {
    boot_text(TWO_SHOPS);
    ASSERT_EQ(number_of_shops, 2);
    const shop_data &a = shop_index[0];
    EXPECT_EQ(a.producing[0], 1);  // 1401 is the second prototype
    EXPECT_EQ(a.producing[1], -1); // negative: kept
    EXPECT_EQ(a.producing[2], -1); // no object 9999
    EXPECT_FLOAT_EQ(a.profit_buy, 1.5f);
    EXPECT_FLOAT_EQ(a.profit_sell, 0.5f);
    EXPECT_EQ(a.type[0], 9);
    EXPECT_EQ(a.type[1], 5);
    EXPECT_EQ(a.type[2], -1);
    EXPECT_EQ(a.no_such_item1, "%s None here.");
    EXPECT_EQ(a.no_such_item2, "%s You lack that.");
    EXPECT_EQ(a.do_not_buy, "%s Not my trade.");
    EXPECT_EQ(a.missing_cash1, "%s I am broke.");
    EXPECT_EQ(a.missing_cash2, "%s You are broke.");
    EXPECT_EQ(a.message_buy, "%s That is %d credits.");
    EXPECT_EQ(a.message_sell, "%s Here, %d credits.");
    EXPECT_EQ(a.temper1, 0);
    EXPECT_EQ(a.temper2, 1);
    // The keeper is turned into a table position, 1400 to 0, while in_room below keeps its virtual
    // number 1402. Code that uses the two must not treat them alike.
    EXPECT_EQ(a.keeper, 0);
    EXPECT_EQ(a.with_who, 3);
    EXPECT_EQ(a.in_room, 1402);
    EXPECT_EQ(a.open1, 6);
    EXPECT_EQ(a.close1, 12);
    EXPECT_EQ(a.open2, 14);
    EXPECT_EQ(a.close2, 20);
    EXPECT_EQ(a.bankAccount, 0);
    const shop_data &b = shop_index[1];
    EXPECT_FLOAT_EQ(b.profit_buy, 2.0f);
    EXPECT_EQ(b.keeper, -1); // no mobile 9999
    // The doubled percent sign is stored as written, since the text is still a format string and
    // is only folded to one sign when it is printed.
    EXPECT_EQ(b.message_sell, "%s 100%% g");
    // An hour past the end of the day is kept as read, neither refused nor cut down.
    EXPECT_EQ(b.close1, 28);

    // Only the shop with a real keeper binds its procedure.
    assign_the_shopkeepers();
    EXPECT_EQ(mob_index[0].func, shop_keeper);
}

TEST_F(ShopFile, ATextThatIsNoPlainTellIsRefusedNamingTheShop) {
    // Texts of the second record: "%s a~" takes no price, "%s f %d~" one.
    const struct {
        const char *target, *replacement;
    } bad[] = {{"%s a~", "Hello %s there.~"},    {"%s a~", "%sNo blank.~"},
               {"%s a~", "%s Hello %s there.~"}, {"%s a~", "%s Price %d.~"},
               {"%s f %d~", "%s Two %d %d.~"},   {"%s f %d~", "%s Long %ld.~"},
               {"%s f %d~", "%s Hex %x.~"}};
    for (const auto &row : bad) {
        std::string text = TWO_SHOPS;
        // Each target must occur in TWO_SHOPS, as replace throws when find comes back with npos.
        // Both targets occur only in the second record, which is why the expected message names
        // shop #8.
        text.replace(text.find(row.target), strlen(row.target), row.replacement);
        // EXPECT_DEATH runs the boot in a child process, so a refused file leaves this process's
        // shop tables as they were and the rows need no clearing between them.
        EXPECT_DEATH(boot_text(text, "bad.shp"), "shop #8 in shop file bad.shp") << row.replacement;
    }
}

// Factors below 0 pay the buyer, and a shop that pays more than it asks makes credits
// by selling and buying back: each is logged naming the shop and held.
TEST_F(ShopFile, FactorsAreHeldAtZeroAndSellingAtMostBuying) {
    // The buying factor is settled first and then caps the selling one. For "-1 0.5" the first is
    // raised to 0, and 0.5 is then above it and drops to 0 too. For "0.5 2" the 2 comes down to
    // 0.5. Equal factors, as in "1 1", are allowed without a log line, and nan counts as 0.
    const struct {
        const char *factors;
        float buy, sell;
        bool logged;
    } rows[] = {{"1.5 0.5", 1.5f, 0.5f, false}, {"1 1", 1.0f, 1.0f, false},
                {"-1 0.5", 0.0f, 0.0f, true},   {"1.5 -0.5", 1.5f, 0.0f, true},
                {"0.5 2", 0.5f, 0.5f, true},    {"nan 1", 0.0f, 0.0f, true}};
    for (const auto &row : rows) {
        clear_shops();
        std::string text = TWO_SHOPS;
        // The 7 is the length of "1.5 0.5", which stands in the first record; hence shop #7 in the
        // expected log line.
        text.replace(text.find("1.5 0.5"), 7, row.factors);
        testing::internal::CaptureStderr();
        boot_text(text, "odd.shp");
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_EQ(number_of_shops, 2) << row.factors;
        EXPECT_FLOAT_EQ(shop_index[0].profit_buy, row.buy) << row.factors;
        EXPECT_FLOAT_EQ(shop_index[0].profit_sell, row.sell) << row.factors;
        // Compares presence with the row's flag, so a warning about acceptable factors fails the
        // test just as a missing one does.
        EXPECT_EQ(log.find("shop #7 in shop file odd.shp: profit factors") != std::string::npos,
                  row.logged)
            << row.factors << log;
    }
}

// The shop room is looked up on every command near a keeper: a missing one is told once,
// at boot, and never again.
TEST_F(ShopFile, AMissingShopRoomIsReportedOnceAtBoot) {
    testing::internal::CaptureStderr();
    boot_text(TWO_SHOPS);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Room 1402 does not exist in database"), std::string::npos) << log;
    assign_the_shopkeepers();
    char_data *keeper = place(new_mobile("grocer", "the grocer"), 0);
    keeper->nr = 0;
    char_data *ch = player("Buyer", 20, 0);
    log_in(ch);
    // A fresh capture starts after boot and set-up, so that anything in it can only come from the
    // three calls below.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shop_keeper(ch, 63, ""), 0);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "");
}

// A keeper in room 0 (vnum 1400) with shop 0: produces prototype 0, buys armour.
class ShopTrade : public WorldTest {
  protected:
    char_data *keeper = nullptr;

    void SetUp() override {
        make_rooms(2, 1400);
        clear_shops();
        obj_index.assign(1, {});
        obj_index[0].virtual_nr = 1400;
        obj_proto.assign(1, {});
        obj_proto[0].name = "roll bread";
        obj_proto[0].short_description = "a bread roll";
        obj_proto[0].obj_flags.type_flag = ITEM_FOOD;
        obj_proto[0].obj_flags.wear_flags = ITEM_WEAR_TAKE;
        obj_proto[0].obj_flags.cost = 30;
        obj_proto[0].obj_flags.weight = 1;
        mob_index.assign(1, {});
        mob_index[0].virtual_nr = 1400;
        mob_index[0].func = shop_keeper;
        mob_proto.assign(1, {});
        // The shop is filled in directly and never passes through boot_the_shops, so none of the
        // checks made at boot apply to these values.
        shop_data s;
        s.producing[0] = 0;
        s.profit_buy = 1.5f;
        s.profit_sell = 0.5f;
        s.type[0] = ITEM_ARMOR;
        s.type[1] = ITEM_FOOD;
        s.no_such_item1 = "%s None here.";
        s.no_such_item2 = "%s You lack that.";
        s.do_not_buy = "%s Not my trade.";
        s.missing_cash1 = "%s I am broke.";
        s.missing_cash2 = "%s You are broke.";
        s.message_buy = "%s That is %d credits.";
        s.message_sell = "%s Here, %d credits.";
        s.temper1 = 2;
        s.temper2 = 0;
        s.keeper = 0;
        s.in_room = 1400;
        s.open1 = 6;
        s.close1 = 12;
        s.open2 = 14;
        s.close2 = 20;
        shop_index.push_back(s);
        number_of_shops = 1;
        // Within the first opening span, 6 to 12, so trade is open unless a test changes the hour.
        time_info.hours = 10;
        keeper = new_mobile("grocer hobb", "Hobb");
        keeper->nr = 0;
        keeper->specials2.idnum = -1; // as every mobile
        // The keeper's funds: the most it can pay for one object. The sale at 501 credits is
        // refused by a margin of one.
        keeper->points.exp = 500;
        place(keeper, 0);
    }
    void TearDown() override {
        clear_shops();
        WorldTest::TearDown();
    }
    // A produced item gets the prototype's short description and item number 0, matching
    // producing[0]; other stock is tied to no prototype here. The object comes back on no list, so
    // the caller has to hand it to someone or extract it.
    obj_data *stock(const char *name, int cost, int type = ITEM_ARMOR, bool produced = false) {
        obj_data *o = new_object(name, type);
        if (produced) o->short_description = "a bread roll";
        o->obj_flags.cost = cost;
        o->obj_flags.wear_flags = ITEM_WEAR_TAKE;
        if (produced) o->item_number = 0;
        return o;
    }
    // Credits are kept in points.exp, so that is the field to set and to compare. Dexterity and
    // strength are fixed so that carrying limits do not get in the way of ordinary purchases.
    char_data *customer(int level, int credits) {
        char_data *ch = player("Buyer", level, 0);
        log_in(ch);
        ch->points.exp = credits;
        ch->tmpabilities.dex = 10;
        ch->tmpabilities.str = 16;
        return ch;
    }
    // A result of 1 means the keeper has dealt with the command, 0 that it passes on. As the
    // replies show, 60 buys, 61 sells, 62 values and 63 lists.
    int say(char_data *ch, int cmd, const char *arg) { return shop_keeper(ch, cmd, arg); }
};

TEST_F(ShopTrade, PricesFollowTheProfitFactorsTruncated) {
    obj_data *o = stock("shield", 100);
    // Selling and buying are seen from the keeper's side. The prices fit a third of cost times
    // factor: 100 * 1.5 / 3 = 50 asked of the customer, and 100 * 0.5 / 3 = 16.67, cut to 16, paid
    // to one.
    EXPECT_EQ(shop_selling_price(o, 0), 50);
    EXPECT_EQ(shop_buying_price(o, 0), 16);
    extract_obj(o);
}

TEST_F(ShopTrade, OpeningHours) {
    char_data *ch = customer(20, 0);
    const struct {
        int hour;
        const char *reply;
    } rows[] = {{5, "Come back later!"},
                {6, nullptr},
                {12, nullptr}, // the closing hour is still open
                {13, "Sorry, we have closed, but come back later."},
                {14, nullptr},
                {20, nullptr},
                {21, "Sorry, come back tomorrow."}};
    for (const auto &row : rows) {
        time_info.hours = sbyte(row.hour);
        // Empties the customer's output, so the comparison below sees only this hour's reply.
        out(ch);
        EXPECT_EQ(is_ok(keeper, ch, 0), row.reply ? 0 : 1) << row.hour;
        if (row.reply) {
            EXPECT_EQ(out(ch), sformat("Hobb says '%s'\n\r", row.reply)) << row.hour;
        }
    }
}

TEST_F(ShopTrade, BuyingPaysTheSellingPriceAndProducedStockStays) {
    obj_data *roll = stock("roll bread", 30, ITEM_FOOD, true);
    obj_to_char(roll, keeper);
    char_data *ch = customer(10, 100);
    char_data *other = player("Watcher", 10, 0);
    out(other);
    EXPECT_EQ(say(ch, 60, " roll"), 1);
    EXPECT_EQ(out(ch), "Hobb tells you, 'That is 15 credits.'\n\rYou now have a bread roll.\n\r");
    EXPECT_EQ(out(other), "Buyer buys a bread roll.\n\r");
    EXPECT_EQ(ch->points.exp, 85);
    ASSERT_NE(ch->carrying, nullptr);
    // 30 * 1.5 / 3 = 15 credits were taken, leaving 85 of 100.
    EXPECT_NE(ch->carrying, roll); // a new one; the keeper's stays
    EXPECT_EQ(keeper->carrying, roll);

    // Listing: the produced roll, its price, and nothing of cost 0.
    obj_data *junk = stock("junk", 0);
    obj_to_char(junk, keeper);
    EXPECT_EQ(say(ch, 63, ""), 1);
    EXPECT_EQ(out(ch),
              "You can buy when you're level 10 or above:\n\rA bread roll for 15 credits.\n\r");
    // Asking for the cost-0 object destroys it.
    EXPECT_EQ(say(ch, 60, " junk"), 1);
    EXPECT_EQ(out(ch), "Hobb tells you, 'None here.'\n\r");
    // An extracted object is only marked at this point and can still be read, which lets the tests
    // look at the flag after the call.
    EXPECT_TRUE(junk->extracted);
}

TEST_F(ShopTrade, TheBuyerMustAffordAndCarryIt) {
    obj_data *shield = stock("shield", 100);
    obj_to_char(shield, keeper);
    // One credit short of the price of 50.
    char_data *ch = customer(10, 49);
    say(ch, 60, "shield");
    EXPECT_EQ(out(ch), "Hobb tells you, 'You are broke.'\n\r");
    EXPECT_EQ(keeper->carrying, shield);

    // An immortal pays nothing, but the count limit holds.
    ch->player.level = LVL_IMMORT;
    ch->tmpabilities.dex = 0;
    // The counter is set by hand to the limit instead of loading the customer with real objects;
    // it must go back to 0 before the purchase that is meant to succeed.
    ch->specials.carry_items = can_carry_n(ch);
    say(ch, 60, "shield");
    EXPECT_EQ(out(ch), "shield : You can't carry that many items.\n\r");
    ch->specials.carry_items = 0;
    say(ch, 60, "shield");
    EXPECT_EQ(out(ch), "Hobb tells you, 'That is 50 credits.'\n\rYou now have a shield.\n\r");
    // The reply still names 50 credits, yet the immortal's 49 are untouched.
    EXPECT_EQ(ch->points.exp, 49);
    EXPECT_EQ(ch->carrying, shield);
    EXPECT_EQ(keeper->carrying, nullptr);
}

TEST_F(ShopTrade, ALevelNinePlayerMayValueAndListButNotTrade) {
    obj_data *shield = stock("shield", 100);
    char_data *ch = customer(9, 1000);
    obj_to_char(shield, ch);
    // The keeper holds no shield, so being told to come back at level 10 instead of "None here."
    // shows that the level is checked before the stock.
    say(ch, 60, "shield");
    EXPECT_EQ(out(ch), "Hobb tells you, 'I'm sorry you're to young, come back at level 10.'\n\r");
    say(ch, 61, "shield");
    EXPECT_EQ(out(ch), "Hobb tells you, 'I'm sorry you're to young, come back at level 10.'\n\r");
    say(ch, 62, "shield");
    EXPECT_EQ(out(ch), "Hobb tells you, 'I'll give you 16 credits for that!'\n\r");
    say(ch, 63, "");
    EXPECT_EQ(out(ch), "You can buy when you're level 10 or above:\n\rNothing!\n\r");
}

TEST_F(ShopTrade, SellingIsLimitedByTheKeepersFundsAndDuplicatesAreDestroyed) {
    char_data *ch = customer(10, 0);
    // 3006 * 0.5 / 3 = 501, one more than the keeper's 500.
    obj_data *dear = stock("crown", 3006); // pays 501
    obj_to_char(dear, ch);
    say(ch, 61, "crown");
    EXPECT_EQ(out(ch), "Hobb tells you, 'I am broke.'\n\r");
    EXPECT_EQ(ch->carrying, dear);

    obj_data *first = stock("shield", 100);
    obj_data *second = stock("shield", 100);
    obj_to_char(first, ch);
    say(ch, 61, "shield");
    EXPECT_EQ(out(ch),
              "Hobb tells you, 'Here, 16 credits.'\n\rThe shopkeeper now has a shield.\n\r");
    EXPECT_EQ(keeper->carrying, first);
    obj_to_char(second, ch);
    say(ch, 61, "shield");
    out(ch);
    EXPECT_TRUE(second->extracted); // the keeper already has one
    // 16 for each shield: the second is paid for although it is destroyed.
    EXPECT_EQ(ch->points.exp, 32);
    EXPECT_EQ(keeper->points.exp, 500); // trading never changes the funds

    // The shop's types are armour and food, so a wand is refused whatever its price.
    obj_data *wand = stock("wand", 100, ITEM_WAND);
    obj_to_char(wand, ch);
    say(ch, 61, "wand");
    EXPECT_EQ(out(ch), "Hobb tells you, 'Not my trade.'\n\r");
    say(ch, 61, "");
    // The literal is split between the two question marks because, joined, they would form a
    // trigraph with the quote that follows, which compilers that honour trigraphs replace with
    // another character.
    EXPECT_EQ(out(ch), "Hobb tells you, 'What do you want to sell?"
                       "?'\n\r");
    say(ch, 61, "ghost");
    EXPECT_EQ(out(ch), "Hobb tells you, 'You lack that.'\n\r");
}

// A container goes to the keeper only empty: its contents would be passed on unpaid,
// or destroyed with it when the keeper holds one of that name already.
TEST_F(ShopTrade, AContainerIsBoughtOnlyEmpty) {
    // Without this type the bag would be refused as not the keeper's trade, and the check on its
    // contents would not be reached.
    shop_index[0].type[2] = ITEM_CONTAINER;
    char_data *ch = customer(10, 0);
    obj_data *held = stock("bag", 30, ITEM_CONTAINER);
    // With a bag already in stock, an accepted one is destroyed, which is the case where contents
    // would be lost.
    obj_to_char(held, keeper);
    obj_data *bag = stock("bag", 30, ITEM_CONTAINER);
    obj_data *gem = stock("gem", 90000, ITEM_TREASURE);
    obj_to_char(bag, ch);
    obj_to_obj(gem, bag);
    EXPECT_EQ(say(ch, 61, "bag"), 1);
    EXPECT_EQ(out(ch), "Hobb tells you, 'Empty it first; I don't pay for what's inside.'\n\r");
    EXPECT_EQ(ch->carrying, bag);
    EXPECT_EQ(gem->in_obj, bag);
    EXPECT_FALSE(gem->extracted);
    EXPECT_EQ(ch->points.exp, 0);

    // The gem has to leave the bag before it can be given to the customer, as an object has one
    // holder at a time.
    obj_from_obj(gem);
    obj_to_char(gem, ch);
    EXPECT_EQ(say(ch, 61, "bag"), 1);
    out(ch);
    EXPECT_TRUE(bag->extracted); // the keeper has a bag: the empty one goes
    EXPECT_FALSE(gem->extracted);
    EXPECT_EQ(gem->carried_by, ch);
    EXPECT_EQ(ch->points.exp, 5);
}

// A sale adds credits as every gain does: held to the field, never wrapped.
TEST_F(ShopTrade, SellingHoldsTheCreditsToTheField) {
    // Ten below the maximum, so the 50 credits for the shield would overflow by 40 if simply
    // added.
    char_data *ch = customer(10, INT32_MAX - 10);
    keeper->points.exp = INT32_MAX;
    obj_data *shield = stock("shield", 300);
    obj_to_char(shield, ch);
    EXPECT_EQ(say(ch, 61, "shield"), 1);
    EXPECT_EQ(out(ch),
              "Hobb tells you, 'Here, 50 credits.'\n\rThe shopkeeper now has a shield.\n\r");
    EXPECT_EQ(ch->points.exp, INT32_MAX);
    // A price past the field is held as well, never wrapped to a negative one.
    shop_index[0].profit_sell = 1e9f;
    obj_data *crown = stock("crown", 1000000);
    // 1000000 * 1e9 / 3 is far beyond INT32_MAX, so the price has to be limited before it is
    // converted to an integer.
    EXPECT_EQ(shop_buying_price(crown, 0), INT32_MAX);
    extract_obj(crown);
}

TEST_F(ShopTrade, AttacksAndMagicNearTheKeeper) {
    char_data *ch = customer(20, 0);
    // The result 1 stops the command at the keeper, while the call below that names someone else
    // returns 0 and goes on.
    EXPECT_EQ(say(ch, 29, " hobb"), 1);
    EXPECT_EQ(out(ch), "Hobb tells you, 'Don't ever try that again!'\n\r");
    EXPECT_EQ(say(ch, 74, "someone"), 0);
    EXPECT_EQ(say(ch, 88, "'fireball' hobb"), 1);
    EXPECT_EQ(out(ch), "Hobb tells you 'No magic here - kid!'.\n\r");
    // Outside the shop room trade passes on; magic is still refused.
    char_from_room(ch);
    char_to_room(ch, 1);
    char_from_room(keeper);
    char_to_room(keeper, 1);
    EXPECT_EQ(say(ch, 63, ""), 0);
    EXPECT_EQ(say(ch, 176, "staff"), 1);
}

} // namespace
