/*
 * Handles the commands of two paid services, an ability report and the repair of carried objects.
 * Each handler returns 0 for mobiles and for commands it does not serve, and 1 once it has
 * answered, even with a refusal. Prices are compared with points.exp, which holds the credits,
 * before anything is taken, and the character is marked for saving after each charge.
 */
#include "combat/repair.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/comm.h"
#include "core/utils.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

// Serves both halves of the report, the natural abilities and the current ones, so the two lines
// keep the same layout.
std::string ability_line(const char_ability_data &a) {
    return sformat("[%d/%d] STR [%d] INT [%d] WIS [%d] DEX [%d] CON\n\r\n\r", a.str, a.str_add,
                   a.intel, a.wis, a.dex, a.con);
}

// Held in 64 bits: a full inventory of wrecked objects would pass the credit field.
long long repair_price(const obj_data *obj) { return (101LL - obj->damage) * 10000; }

} // namespace

// The offer and the confirmation name level * 50, so that is what is charged too.
int phrenologist_price(int level) { return level * 50; }

int phrenologist(char_data *ch, int cmd, const char *) {
    if (IS_NPC(ch) || (cmd != CMD_LIST && cmd != CMD_ANALYSIS && cmd != CMD_BUY)) return 0;
    // Worked out before the command is looked at, so the quoted price and the charged one agree:
    // level 20 pays 1000.
    const int price = phrenologist_price(GET_LEVEL(ch));
    if (cmd == CMD_LIST) {
        send_to_char(std::string("For a small fee, the Phrenologist will put you through") +
                         "\n\ra series of tests to determine your ability scores.\n\r\n\r" +
                         sformat("For you the charge would be %d credits.\n\r", price),
                     ch);
        return 1;
    }
    // This check keeps the subtraction below from taking the credits under zero.
    if (ch->points.exp < price) {
        send_to_char("You haven't got enough credits!\n\r", ch);
        return 1;
    }
    send_to_char(sformat("The Phrenologist takes %d credits from you and says:\n\r", price), ch);
    ch->points.exp -= price;
    mark_for_save(ch);
    send_to_char(sformat("You are level %d.\n\r", GET_LEVEL(ch)) +
                     sformat("Your current hit bonus is %d and your current damage bonus is %d.\n\r",
                             ch->points.hitroll, ch->points.damroll) +
                     "Your (natural) abilities are:\n\r" + ability_line(ch->abilities) +
                     "Your current ability scores are:\n\r" + ability_line(ch->tmpabilities),
                 ch);
    return 1;
}

int repairman(char_data *ch, int cmd, const char *arg) {
    if (IS_NPC(ch) || (cmd != CMD_ESTIMATE && cmd != CMD_REPAIR)) return 0;
    while (*arg && isspace(static_cast<unsigned char>(*arg)))
        arg++;
    if (!*arg) {
        send_to_char("What do you want repaired?\n\r", ch);
        return 1;
    }
    const bool estimate = cmd == CMD_ESTIMATE;
    // Only the exact word "all" in lower case selects everything; other text is looked up as an
    // object name. The loops follow ch->carrying alone, so worn equipment and the contents of
    // containers are neither priced nor repaired.
    if (!strcmp(arg, "all")) {
        long long price = 0;
        // Uses the same condition test as the repair loop below, so exactly the objects that were
        // paid for are restored. Two objects at 40 and 99 cost 610000 + 20000 = 630000.
        for (const obj_data *o = ch->carrying; o; o = o->next_content)
            if (o->damage < 100) price += repair_price(o);
        if (estimate) {
            send_to_char(sformat("It'll cost you %lld credits to repair everything.\n\r", price),
                         ch);
            return 1;
        }
        if (ch->points.exp < price) {
            send_to_char("Bah! You can't afford to repair everything.\n\r", ch);
            return 1;
        }
        send_to_char(
            sformat("There, everything is as good as new! %lld credits please.\n\r", price), ch);
        // A condition above 100 is better than new: it is kept.
        for (obj_data *o = ch->carrying; o; o = o->next_content)
            if (o->damage < 100) o->damage = 100;
        // The price is not negative and was found to be no more than points.exp, so the difference
        // fits in 32 bits again.
        ch->points.exp = static_cast<int32_t>(ch->points.exp - price);
        mark_for_save(ch);
        return 1;
    }
    obj_data *obj = get_obj_in_list_vis(ch, arg, ch->carrying);
    if (!obj) {
        send_to_char("You don't have that!\n\r", ch);
        return 1;
    }
    // Turns away objects at 100 or more before pricing. A condition above 101 would otherwise give
    // a negative price, and the repair would lower it to 100.
    if (obj->damage >= 100) {
        send_to_char("That doesn't need repairing.\n\r", ch);
        return 1;
    }
    const long long price = repair_price(obj);
    if (estimate) {
        send_to_char(sformat("It'll cost you %lld credits to repair that.\n\r", price), ch);
        return 1;
    }
    // Reached only for a real repair, since an estimate has already returned; asking the price
    // needs no credits.
    if (ch->points.exp < price) {
        send_to_char("Bah! You can't afford to repair that.\n\r", ch);
        return 1;
    }
    send_to_char(sformat("There, it's as good as new! %lld credits please.\n\r", price), ch);
    obj->damage = 100;
    ch->points.exp = static_cast<int32_t>(ch->points.exp - price);
    mark_for_save(ch);
    return 1;
}
