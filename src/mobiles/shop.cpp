/*
 * Loads shops from text files into one table and lets mobile keepers trade out of what they carry.
 * shop_keeper is the way in: it finds the keeper in the room, matches it to a table entry and
 * hands buying, selling, valuing and listing to a handler, each of which asks is_ok first.
 * Handlers work with an index into shop_index and may hold a reference to the entry, so the table
 * must not grow or be cleared during a trade. Customers pay out of points.exp, and prices come
 * from an object's cost and the shop's two factors.
 */
#include "mobiles/shop.h"

#include <algorithm>
#include <cstdlib>

#include "commands/act.comm.h"
#include "commands/act.obj.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "mobiles/mobact.h"
#include "commands/act.social.h"
#include "immortal/act.wizard2.h"
#include "mobiles/spec_procs.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

std::vector<shop_data> shop_index;
// Has to equal shop_index.size(): shop_keeper uses it as the bound of its search. The loader and
// clear_shops keep the two in step.
int number_of_shops = 0;

namespace {

// A shop text is told, never used as a format: it starts with "%s " for the
// customer's name, and the sale texts may carry one "%d" for the price.
bool shop_text_ok(const std::string &text, bool price) {
    if (text.compare(0, 3, "%s ") != 0) return false;
    int prices = 0;
    for (size_t i = 3; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // Steps over both characters of "%%", or the second would be taken for the start of a new
        // sequence. In a sale text "%s 5%% off, %d credits" passes, while a second "%d" or a lone
        // "%" at the end fails.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
        } else if (price && i + 1 < text.size() && text[i + 1] == 'd' && prices == 0) {
            ++prices;
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Relies on shop_text_ok having passed the text. It puts the name in place of the leading "%s" and
// copies from index 2 on, keeping the space: "%s That's %d." with Bob and 40 becomes "Bob That's
// 40."
std::string render(const std::string &text, const char *name, int price) {
    std::string out = name;
    for (size_t i = 2; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 'd') {
                out += std::to_string(price);
                ++i;
                continue;
            }
            if (text[i + 1] == '%') ++i;
        }
        out += text[i];
    }
    return out;
}

float fread_float(FILE *fl, const std::string &label, const char *field) {
    std::string word;
    if (!fread_word(fl, word)) boot_format_error(sformat("%s: expected %s", label.c_str(), field));
    char *end = nullptr;
    const double v = strtod(word.c_str(), &end);
    // end at the start of the word means no number was read at all; a character left at end means
    // trailing text, as in "1.5x".
    if (end == word.c_str() || *end)
        boot_format_error(sformat("%s: expected a number for %s", label.c_str(), field));
    return float(v);
}

// The line has to begin with the customer's name, since that is how the tell is addressed. The
// shop texts are checked at load for the same reason.
void keeper_tells(char_data *keeper, const std::string &line) {
    do_tell(keeper, line.c_str(), CMD_TELL, 0);
}

void keeper_says(char_data *keeper, const char *line) {
    do_say(keeper, line, 0, 0);
}

// Asked on every command near a keeper: a missing room was reported once, at boot.
bool in_shop_room(const char_data *ch, int shop_nr) {
    // A character's in_room is an index into the world and the shop's is a room number, hence the
    // lookup. The test for 0 or more keeps a character who is nowhere from matching a shop whose
    // room does not exist.
    return ch->in_room >= 0 && ch->in_room == real_room_quiet(shop_index[shop_nr].in_room);
}

// Held to the credit field: a large cost times a large factor would not fit.
int price_of(const obj_data *item, float factor) {
    const double price = double(item->obj_flags.cost) * double(factor) / 3.0;
    // True only for NaN, which clamp would let through and which cannot be converted to int.
    if (price != price) return 0;
    return int(std::clamp(price, double(INT32_MIN), double(INT32_MAX)));
}

// A factor below 0 pays the buyer, and selling above the buying factor makes credits
// out of nothing by selling and buying back: both are held and the shop is logged.
void hold_factors(shop_data &shop, const std::string &label) {
    const float buy = shop.profit_buy, sell = shop.profit_sell;
    // Written as a negated test so that NaN, for which every comparison is false, is held to 0
    // along with negative factors.
    if (!(shop.profit_buy >= 0)) shop.profit_buy = 0;
    if (!(shop.profit_sell >= 0)) shop.profit_sell = 0;
    // Must follow the two lines above, as it needs a buying factor already held: 1.0 and 1.2
    // become 1.0 and 1.0.
    if (shop.profit_sell > shop.profit_buy) shop.profit_sell = shop.profit_buy;
    if (shop.profit_buy != buy || shop.profit_sell != sell)
        log(sformat("SYSERR: %s: profit factors %g %g held to %g %g", label.c_str(), double(buy),
                    double(sell), double(shop.profit_buy), double(shop.profit_sell)));
}

// Asked when buying and selling only; valuing and listing work below level 10 too.
bool old_enough(char_data *ch, char_data *keeper) {
    if (GET_LEVEL(ch) >= 10) return true;
    keeper_tells(keeper,
                 sformat("%s I'm sorry you're to young, come back at level 10.", GET_NAME(ch)));
    return false;
}

// Walks to the "\n" entry that ends the table instead of indexing it, so a liquid number out of
// range gives nullptr and not a read past the end.
const char *liquid_name(int liquid) {
    for (int i = 0; drinks[i][0] != '\n'; ++i)
        if (i == liquid) return drinks[i];
    return nullptr;
}

} // namespace

// The factors are named from the customer's side: profit_buy sets what a player pays, profit_sell
// what a player is paid.
int shop_selling_price(const obj_data *item, int shop_nr) {
    return price_of(item, shop_index[shop_nr].profit_buy);
}

int shop_buying_price(const obj_data *item, int shop_nr) {
    return price_of(item, shop_index[shop_nr].profit_sell);
}

// Appends to the table, so several files can be loaded one after another. Records start at a
// string beginning with '#', the load ends at one beginning with '$', and other strings between
// records are skipped. Fields have no names in the file, so the order of the reads below is the
// file format.
void boot_the_shops(FILE *shop_f, const char *filename) {
    std::string context = sformat("beginning of shop file %s", filename);
    for (;;) {
        const std::string &head = fread_string(shop_f, context.c_str());
        if (!head.empty() && head[0] == '$') return;
        if (head.empty() || head[0] != '#') continue;
        const int number = atoi(head.c_str() + 1);
        context = sformat("shop #%d in shop file %s", number, filename);
        const std::string label = context;
        shop_data shop;
        for (int &p : shop.producing) {
            const long v = fread_number(shop_f, label, "a produced object", INT32_MIN, INT32_MAX);
            // A negative entry is kept as an empty slot; any other is turned from an object number
            // into a prototype index, the form shop_producing compares with.
            p = v < 0 ? int(v) : real_object(int(v));
        }
        shop.profit_buy = fread_float(shop_f, label, "profit_buy");
        shop.profit_sell = fread_float(shop_f, label, "profit_sell");
        hold_factors(shop, label);
        for (sbyte &t : shop.type)
            t = sbyte(fread_number(shop_f, label, "an item type", -128, 127));
        fread_to_eol(shop_f);
        // This is the order in the file, not the order of the struct: do_not_buy comes third here.
        std::string *const texts[] = {&shop.no_such_item1, &shop.no_such_item2, &shop.do_not_buy,
                                      &shop.missing_cash1, &shop.missing_cash2, &shop.message_buy,
                                      &shop.message_sell};
        for (std::string *t : texts) {
            *t = fread_string(shop_f, context.c_str());
            const bool price = t == &shop.message_buy || t == &shop.message_sell;
            if (!shop_text_ok(*t, price))
                boot_format_error(sformat("%s: the text \"%s\" must begin with \"%%s \"%s",
                                          label.c_str(), t->c_str(),
                                          price ? " and hold at most one %d" : " and hold no %"));
        }
        shop.temper1 = int(fread_number(shop_f, label, "temper1", INT32_MIN, INT32_MAX));
        shop.temper2 = int(fread_number(shop_f, label, "temper2", INT32_MIN, INT32_MAX));
        // Stored as a mobile index, because shop_keeper compares it with the keeper's nr. in_room,
        // in contrast, stays a room number.
        shop.keeper = real_mobile(int(fread_number(shop_f, label, "keeper", INT32_MIN, INT32_MAX)));
        shop.with_who = int(fread_number(shop_f, label, "with_who", INT32_MIN, INT32_MAX));
        shop.in_room = int(fread_number(shop_f, label, "in_room", INT32_MIN, INT32_MAX));
        real_room(shop.in_room); // reports a missing shop room, once
        int *const hours[] = {&shop.open1, &shop.close1, &shop.open2, &shop.close2};
        for (int *h : hours)
            *h = int(fread_number(shop_f, label, "an hour", INT32_MIN, INT32_MAX));
        fread_to_eol(shop_f);
        shop.bankAccount = 0;
        shop_index.push_back(std::move(shop));
        number_of_shops = int(shop_index.size());
    }
}

void clear_shops() {
    shop_index.clear();
    number_of_shops = 0;
}

// Returns 1 when the keeper will trade, otherwise says why and returns 0. Closing hours still
// count as open: with 8-12 and 14-20, hour 12 trades, 13 is told to come back later, 20 trades and
// 21 is told to come back tomorrow.
int is_ok(char_data *keeper, char_data *ch, int shop_nr) {
    const shop_data &s = shop_index[shop_nr];
    const int h = time_info.hours;
    if (h < s.open1) {
        keeper_says(keeper, "Come back later!");
        return 0;
    }
    if (h > s.close1) {
        if (h < s.open2) {
            keeper_says(keeper, "Sorry, we have closed, but come back later.");
            return 0;
        }
        if (h > s.close2) {
            keeper_says(keeper, "Sorry, come back tomorrow.");
            return 0;
        }
    }
    if (!is_visible_char(keeper, ch)) {
        keeper_says(keeper, "I don't trade with someone I can't see!");
        return 0;
    }
    return 1;
}

// An object costing 0 or less is refused even when its type matches.
int trade_with(const obj_data *item, int shop_nr) {
    if (item->obj_flags.cost <= 0) return 0;
    for (sbyte t : shop_index[shop_nr].type)
        if (t == item->obj_flags.type_flag) return 1;
    return 0;
}

int shop_producing(const obj_data *item, int shop_nr) {
    // Objects without a prototype have a negative number and can never count as produced, though
    // empty slots are negative as well.
    if (item->item_number < 0) return 0;
    for (int p : shop_index[shop_nr].producing)
        if (p >= 0 && p == item->item_number) return 1;
    return 0;
}

// Runs every check on money, number and weight before anything is charged or handed over, so a
// refusal costs the customer nothing.
void shopping_buy(const char *arg, char_data *ch, char_data *keeper, int shop_nr) {
    const shop_data &s = shop_index[shop_nr];
    if (!is_ok(keeper, ch, shop_nr) || !old_enough(ch, keeper)) return;
    std::string name;
    one_argument(arg, name);
    if (name.empty()) {
        keeper_tells(keeper, sformat("%s What do you want to buy??", GET_NAME(ch)));
        return;
    }
    // Only the carrying list is stock; what the keeper wears cannot be bought.
    obj_data *temp1 = get_obj_in_list_vis(ch, name.c_str(), keeper->carrying);
    if (!temp1) {
        keeper_tells(keeper, render(s.no_such_item1, GET_NAME(ch), 0));
        return;
    }
    // A worthless object is reported as not in stock and then destroyed, which removes it from the
    // keeper for good.
    if (temp1->obj_flags.cost <= 0) {
        keeper_tells(keeper, render(s.no_such_item1, GET_NAME(ch), 0));
        extract_obj(temp1);
        return;
    }
    const int price = shop_selling_price(temp1, shop_nr);
    if (GET_LEVEL(ch) < LVL_IMMORT && ch->points.exp < price) {
        keeper_tells(keeper, render(s.missing_cash2, GET_NAME(ch), 0));
        if (s.temper1 == 0)
            do_action(keeper, GET_NAME(ch), CMD_CACKLE, 0);
        else if (s.temper1 == 1)
            do_emote(keeper, "smokes on his joint.", CMD_EMOTE, 0);
        return;
    }
    std::string first;
    one_argument(temp1->name.c_str(), first);
    if (ch->specials.carry_items + 1 > can_carry_n(ch)) {
        send_to_char(sformat("%s : You can't carry that many items.\n\r", first.c_str()), ch);
        return;
    }
    // Added in 64 bits, so a very large weight cannot wrap around and slip under the limit.
    if (int64_t(ch->specials.carry_weight) + temp1->obj_flags.weight > can_carry_w(ch)) {
        send_to_char(sformat("%s : You can't carry that much weight.\n\r", first.c_str()), ch);
        return;
    }
    // The messages come before the hand-over because temp1 may point to a different object
    // afterwards.
    act("$n buys $p.", FALSE, ch, temp1, nullptr, TO_ROOM);
    keeper_tells(keeper, render(s.message_buy, GET_NAME(ch), price));
    send_to_char(sformat("You now have %s.\n\r", temp1->short_description.c_str()), ch);
    if (GET_LEVEL(ch) < LVL_IMMORT) ch->points.exp -= price;
    // For goods the shop produces, the keeper's piece stays as a sample and the buyer gets a new
    // copy, so they never sell out. Anything else is a single piece and leaves the keeper.
    if (shop_producing(temp1, shop_nr)) {
        temp1 = read_object(temp1->item_number, REAL);
        if (!temp1) return;
    } else {
        obj_from_char(temp1);
    }
    obj_to_char(temp1, ch);
}

void shopping_sell(const char *arg, char_data *ch, char_data *keeper, int shop_nr) {
    const shop_data &s = shop_index[shop_nr];
    if (!is_ok(keeper, ch, shop_nr) || !old_enough(ch, keeper)) return;
    std::string name;
    one_argument(arg, name);
    if (name.empty()) {
        keeper_tells(keeper, sformat("%s What do you want to sell??", GET_NAME(ch)));
        return;
    }
    obj_data *temp1 = get_obj_in_list_vis(ch, name.c_str(), ch->carrying);
    if (!temp1) {
        keeper_tells(keeper, render(s.no_such_item2, GET_NAME(ch), 0));
        return;
    }
    if (!trade_with(temp1, shop_nr)) {
        keeper_tells(keeper, render(s.do_not_buy, GET_NAME(ch), 0));
        return;
    }
    // The contents would go with it unpaid, or be destroyed with a duplicate.
    if (temp1->contains) {
        keeper_tells(keeper, sformat("%s Empty it first; I don't pay for what's inside.",
                                     GET_NAME(ch)));
        return;
    }
    const int price = shop_buying_price(temp1, shop_nr);
    // The keeper's own credits and the shop's account together must cover the price; the 64-bit
    // sum keeps two large amounts from overflowing.
    if (int64_t(keeper->points.exp) + s.bankAccount < price) {
        keeper_tells(keeper, render(s.missing_cash1, GET_NAME(ch), 0));
        return;
    }
    act("$n sells $p.", FALSE, ch, temp1, nullptr, TO_ROOM);
    keeper_tells(keeper, render(s.message_sell, GET_NAME(ch), price));
    send_to_char(sformat("The shopkeeper now has %s.\n\r", temp1->short_description.c_str()), ch);
    add_credits(ch, price);
    obj_from_char(temp1);
    // The keeper is searched by the word the player typed, so selling "sword" to a keeper already
    // carrying something that answers to it destroys the new one, as happens to trash. The search
    // has to come before obj_to_char, or it would find the object just sold.
    if (get_obj_in_list(name.c_str(), keeper->carrying) || temp1->obj_flags.type_flag == ITEM_TRASH)
        extract_obj(temp1);
    else
        obj_to_char(temp1, keeper);
}

// Quotes the price shopping_sell would pay, but checks neither level, contents nor the shop's
// funds, so a sale may still be refused after a quote.
void shopping_value(const char *arg, char_data *ch, char_data *keeper, int shop_nr) {
    const shop_data &s = shop_index[shop_nr];
    if (!is_ok(keeper, ch, shop_nr)) return;
    std::string name;
    one_argument(arg, name);
    if (name.empty()) {
        keeper_tells(keeper, sformat("%s What do you want me to valuate??", GET_NAME(ch)));
        return;
    }
    obj_data *temp1 = get_obj_in_list_vis(ch, name.c_str(), ch->carrying);
    if (!temp1) {
        keeper_tells(keeper, render(s.no_such_item2, GET_NAME(ch), 0));
        return;
    }
    if (!trade_with(temp1, shop_nr)) {
        keeper_tells(keeper, render(s.do_not_buy, GET_NAME(ch), 0));
        return;
    }
    keeper_tells(keeper, sformat("%s I'll give you %d credits for that!", GET_NAME(ch),
                                 shop_buying_price(temp1, shop_nr)));
}

void shopping_list(const char *, char_data *ch, char_data *keeper, int shop_nr) {
    if (!is_ok(keeper, ch, shop_nr)) return;
    std::string buf = "You can buy when you're level 10 or above:\n\r";
    bool found = false;
    for (obj_data *temp1 = keeper->carrying; temp1; temp1 = temp1->next_content) {
        // Skips what shopping_buy would not sell: things the customer cannot see and those costing
        // 0 or less.
        if (!is_visible_obj(ch, temp1) || temp1->obj_flags.cost <= 0) continue;
        found = true;
        std::string line;
        // A drink container is named with its liquid only if something is left in it and the
        // liquid is in the table; otherwise the plain description is used.
        if (temp1->obj_flags.type_flag == ITEM_DRINKCON && temp1->obj_flags.value[1] > 0 &&
            liquid_name(temp1->obj_flags.value[2]))
            line = sformat("%s of %s", temp1->short_description.c_str(),
                           liquid_name(temp1->obj_flags.value[2]));
        else
            line = temp1->short_description;
        line = sformat("%s for %d credits.\n\r", line.c_str(), shop_selling_price(temp1, shop_nr));
        if (!line.empty()) line[0] = char(toupper((unsigned char)line[0]));
        buf += line;
    }
    if (!found) buf += "Nothing!\n\r";
    // A very long list is cut at this length, possibly in the middle of a line.
    if (buf.size() > 8191) buf.resize(8191);
    send_to_char(buf, ch);
}

// temper2 only picks the scolding. Values other than 0 and 1 say nothing, yet the attack is still
// stopped, because shop_keeper returns 1 either way.
void shopping_kill(const char *, char_data *ch, char_data *keeper, int shop_nr) {
    switch (shop_index[shop_nr].temper2) {
    case 0:
        keeper_tells(keeper, sformat("%s Don't ever try that again!", GET_NAME(ch)));
        break;
    case 1:
        keeper_tells(keeper, sformat("%s Scram - midget!", GET_NAME(ch)));
        break;
    default:
        break;
    }
}

// Returns 1 when the command has been dealt with here and must not run, 0 to let it go on as
// usual.
int shop_keeper(char_data *ch, int cmd, const char *arg) {
    if (ch->in_room < 0) return 0;
    char_data *keeper = find_mobile_here_with_spec_proc(shop_keeper, ch->in_room);
    if (!keeper) return 0;
    int shop_nr = 0;
    // The first entry naming this mobile wins, so a second shop with the same keeper is never
    // reached.
    while (shop_nr < number_of_shops && shop_index[shop_nr].keeper != keeper->nr)
        ++shop_nr;
    if (shop_nr >= number_of_shops) return 0;

    // Depends on the four trade commands having consecutive numbers, CMD_BUY lowest and CMD_LIST
    // highest; the default case below is the listing.
    if (cmd >= CMD_BUY && cmd <= CMD_LIST) {
        // Outside the shop's own room the keeper does not trade, but the attack and magic checks
        // further down still apply there.
        if (!in_shop_room(ch, shop_nr)) return 0;
        switch (cmd) {
        case CMD_BUY:
            shopping_buy(arg, ch, keeper, shop_nr);
            break;
        case CMD_SELL:
            shopping_sell(arg, ch, keeper, shop_nr);
            break;
        case CMD_VALUE:
            shopping_value(arg, ch, keeper, shop_nr);
            break;
        default:
            shopping_list(arg, ch, keeper, shop_nr);
            break;
        }
        return 1;
    }
    if (cmd == CMD_KILL || cmd == CMD_HIT) {
        std::string name;
        one_argument(arg, name);
        // Only an attack whose target resolves to the keeper is stopped; fights with others in the
        // room go on.
        if (!name.empty() && get_char_room(name.c_str(), ch->in_room) == keeper) {
            shopping_kill(arg, ch, keeper, shop_nr);
            return 1;
        }
        return 0;
    }
    if (cmd == CMD_CAST || cmd == CMD_USE || cmd == CMD_RECITE) {
        act("$N tells you 'No magic here - kid!'.", FALSE, ch, nullptr, keeper, TO_CHAR);
        return 1;
    }
    return 0;
}
