// The socials: the table read from misc/socials at boot, the one handler every
// social shares, and the insult and consent commands.
#include "commands/act.social.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"

// The table is filled by boot_social_messages in ascending act_nr order, and find_action depends
// on that order for its binary search. do_action then uses the returned index to pick the texts,
// so the table has to be loaded before socials can work.
std::vector<social_messg> soc_mess_list;
// Index of the last entry, or -1 while the table is empty. It must be updated together with the
// vector, because find_action takes its upper bound from here.
int list_top = -1;

const char *SOCIALS_FILE = "misc/socials";

namespace {

constexpr size_t MAX_SOCIAL_LINE = 8191;

// Tells which socials need the target's consent. The ranges include both ends and hold command
// numbers as do_action receives them, not the act_nr values of the table; 499 to 502 lie between
// them and are open to all.
bool consent_gated(int cmd) {
    return (cmd >= 473 && cmd <= 498) || (cmd >= 503 && cmd <= 536);
}

// Ends the boot on a malformed table. The text is flushed before the hook runs, so it is out even
// if the hook doesn't return; if it does return, exit keeps the noreturn promise.
[[noreturn]] void socials_format_error(const std::string &text) {
    fputs(text.c_str(), stderr);
    fflush(stderr);
    if (boot_abort_hook) boot_abort_hook();
    exit(1);
}

} // namespace

// Reads one message line. A line starting with '#' means the message doesn't exist and gives
// nullopt, while an empty line gives an empty string; do_action sends nothing to the room for the
// first. The number nr is used just for the error log.
std::optional<std::string> fread_action(FILE *fl, int nr) {
    std::string line;
    bool had_eol = false;
    if (!fread_line(fl, line, &had_eol)) {
        log(sformat("SYSERR: fread_action - unexpected EOF near action #%d", nr));
        boot_abort();
    }
    // A longer line would shift every later field of the file: refuse it instead.
    if (line.size() > MAX_SOCIAL_LINE) {
        log(sformat("SYSERR: fread_action - line longer than %zu characters in action #%d",
                    MAX_SOCIAL_LINE, nr));
        boot_abort();
    }
    if (!line.empty() && line[0] == '#') return std::nullopt;
    return line;
}

void boot_social_messages() {
    // Closed on every way out, a refusal too.
    std::unique_ptr<FILE, int (*)(FILE *)> file(fopen(SOCIALS_FILE, "r"), fclose);
    FILE *fl = file.get();
    if (!fl) {
        perror("boot_social_messages");
        boot_abort();
    }
    // Starting from an empty table keeps a second load from adding to the first.
    soc_mess_list.clear();
    list_top = -1;
    int previous = 0;
    for (;;) {
        long nr, hide, min_pos;
        if (!fread_long(fl, nr)) {
            log(sformat("SYSERR: fread_action - unexpected EOF near action #%d", previous));
            boot_abort();
        }
        // A negative number ends the table, so reaching the end of the file without one is an
        // error.
        if (nr < 0) break;
        if (!fread_long(fl, hide) || !fread_long(fl, min_pos)) {
            log(sformat("SYSERR: fread_action - unexpected EOF near action #%d", int(nr)));
            boot_abort();
        }
        // Zero isn't accepted as a social number; list_top merely decides whether the message can
        // name an earlier social.
        if (nr == 0) {
            if (list_top < 0)
                socials_format_error("Format error near beginning of socials file.\n");
            socials_format_error(
                sformat("Format error in social file near social #%d.\n", previous));
        }
        // Keeps the order find_action needs: 12 after 15 stops the boot. An equal number gets
        // through, and a search would then return whichever of the two it meets first.
        if (nr < previous)
            socials_format_error(sformat(
                "Format error or out-of-order social in socials file near #%d.\n", previous));
        social_messg s;
        s.act_nr = int32_t(nr);
        s.hide = int32_t(hide);
        s.min_victim_position = int32_t(min_pos);
        int c;
        // Skips the line end left after the numbers, which would otherwise be read as an empty
        // first message. The first character that isn't white space is put back, as it belongs to
        // that message.
        while ((c = getc(fl)) != EOF && isspace(c)) {
        }
        if (c != EOF) ungetc(c, fl);
        s.char_no_arg = fread_action(fl, s.act_nr);
        s.others_no_arg = fread_action(fl, s.act_nr);
        s.char_found = fread_action(fl, s.act_nr);
        // A '#' in place of char_found marks a social without a target, and its record ends there
        // after three message lines. Other records have eight, so reading the wrong number would
        // shift the rest of the file.
        if (s.char_found) {
            s.others_found = fread_action(fl, s.act_nr);
            s.vict_found = fread_action(fl, s.act_nr);
            s.not_found = fread_action(fl, s.act_nr);
            s.char_auto = fread_action(fl, s.act_nr);
            s.others_auto = fread_action(fl, s.act_nr);
        }
        soc_mess_list.push_back(std::move(s));
        // Done after the push, so the index refers to an entry that exists.
        list_top = int(soc_mess_list.size()) - 1;
        previous = int(nr);
    }
}

// Binary search for a command's social, giving its index in soc_mess_list or -1. With entries 5, 9
// and 14 and key 14, it looks at index 1, moves bot to 2 and finds it there.
int find_action(int cmd) {
    // Commands up to 322 are stored in the table under a number four lower, so command 100 looks
    // for 96, while command 400 looks for 400.
    int key = cmd <= 322 ? cmd - 4 : cmd;
    int bot = 0, top = list_top;
    if (top < 0) return -1;
    for (;;) {
        int mid = (bot + top) / 2;
        if (soc_mess_list[mid].act_nr == key) return mid;
        // One candidate was left and it didn't match.
        if (bot >= top) return -1;
        if (soc_mess_list[mid].act_nr > key)
            top = mid - 1;
        else
            bot = mid + 1;
        // Moving a bound can cross the other: with two entries and a key below the first, mid is 0
        // and top becomes -1. Stopping here keeps a negative index from being used.
        if (top < bot) return -1;
    }
}

// Runs any social from the table. Without a target it plays the no-argument texts; with one, the
// ignore, consent and position checks must pass before anyone sees a message, so a refused social
// is shown to the actor alone.
void do_action(char_data *ch, const char *argument, int cmd, int) {
    if (PLR_FLAGGED(ch, PLR_NOSOCIAL)) {
        send_to_char("The gods have prevented you from doing social commands!\n\r", ch);
        return;
    }
    int act_nr = find_action(cmd);
    if (act_nr < 0) {
        send_to_char("That action is not supported.\n\r", ch);
        return;
    }
    const social_messg &a = soc_mess_list[act_nr];
    // Turns an absent message into an empty string, so the actor gets a blank line where the table
    // has no text.
    auto text = [](const std::optional<std::string> &t) { return t ? t->c_str() : ""; };
    std::string word;
    // For a social without target texts the argument isn't parsed, so a name typed after it is
    // ignored and the no-argument form runs.
    if (a.char_found && *argument) one_argument(argument, word);
    if (word.empty()) {
        send_to_char(std::string(text(a.char_no_arg)) + "\n\r", ch);
        if (a.others_no_arg) act(a.others_no_arg->c_str(), a.hide, ch, nullptr, nullptr, TO_ROOM);
        return;
    }
    char_data *vict = get_char_room_vis(ch, word.c_str());
    if (!vict) {
        send_to_char(std::string(text(a.not_found)) + "\n\r", ch);
        return;
    }
    // Handled before the checks below, so using a social on oneself needs no consent.
    if (vict == ch) {
        send_to_char(std::string(text(a.char_auto)) + "\n\r", ch);
        if (a.others_auto) act(a.others_auto->c_str(), a.hide, ch, nullptr, nullptr, TO_ROOM);
        return;
    }
    // Characters above LVL_AVATAR get through even when the target ignores them.
    if (GET_LEVEL(ch) <= LVL_AVATAR && vict->specials.ignore_idnum == ch->specials2.idnum) {
        act("$E is ignoring you.", 0, ch, nullptr, vict, TO_CHAR);
        return;
    }
    // Consent is given to one particular character, so the pointers are compared. do_consent sets
    // this field on the target's side.
    if (consent_gated(cmd) && vict->specials.consent != ch) {
        send_to_char("You must have the targets consent before you can do that!\n\r", ch);
        return;
    }
    if (GET_POS(vict) < a.min_victim_position) {
        act("$N is not in a proper position for that.", 0, ch, nullptr, vict, TO_CHAR);
        return;
    }
    // Three views of one event: actor, bystanders and target. The actor's line passes 0 where the
    // others pass the social's own hide value.
    if (a.char_found) act(a.char_found->c_str(), 0, ch, nullptr, vict, TO_CHAR);
    if (a.others_found) act(a.others_found->c_str(), a.hide, ch, nullptr, vict, TO_NOTVICT);
    if (a.vict_found) act(a.vict_found->c_str(), a.hide, ch, nullptr, vict, TO_VICT);
}

// Sends the target one of three insults at random, and the rest of the room a neutral line that
// doesn't repeat the words.
void do_insult(char_data *ch, const char *argument, int, int) {
    std::string word;
    one_argument(argument, word);
    if (word.empty()) {
        send_to_char("I'm sure you don't want to insult *everybody*...\n\r", ch);
        return;
    }
    char_data *vict = get_char_room_vis(ch, word.c_str());
    if (!vict) {
        send_to_char("Can't hear you!\n\r", ch);
        return;
    }
    if (vict == ch) {
        send_to_char("You feel insulted.\n\r", ch);
        return;
    }
    send_to_char(sformat("You insult %s.\n\r", GET_NAME(vict)), ch);
    switch (number(0, 2)) {
    case 0:
        // The first variant depends on both sexes. Whatever isn't SEX_MALE takes the else
        // branches, so a neutral character is treated like a female one here.
        if (ch->player.sex == SEX_MALE) {
            if (vict->player.sex == SEX_MALE)
                act("$n accuses you of fighting like a woman!", 0, ch, nullptr, vict, TO_VICT);
            else
                act("$n says that women can't fight.", 0, ch, nullptr, vict, TO_VICT);
        } else if (vict->player.sex == SEX_MALE) {
            act("$n accuses you of having the smallest.... (brain?)", 0, ch, nullptr, vict,
                TO_VICT);
        } else {
            act("$n tells you that you'd loose a beautycontest against a troll.", 0, ch, nullptr,
                vict, TO_VICT);
        }
        break;
    case 1:
        act("$n calls your mother a bitch!", 0, ch, nullptr, vict, TO_VICT);
        break;
    default:
        act("$n tells you to get lost!", 0, ch, nullptr, vict, TO_VICT);
        break;
    }
    act("$n insults $N.", 1, ch, nullptr, vict, TO_NOTVICT);
}

// Grants one character the right to use the consent-gated socials on the caller, or withdraws it
// when the name is missing or is the caller's own.
void do_consent(char_data *ch, const char *argument, int, int) {
    std::string word;
    one_argument(argument, word);
    char_data *vict = word.empty() ? ch : get_char_room_vis(ch, word.c_str());
    if (!vict) {
        send_to_char("Nobody around by that name.\n\r", ch);
        return;
    }
    if (vict == ch) {
        send_to_char("Ok, now nobody has permission to use x_socials on you.\n\r", ch);
        if (char_data *old = ch->specials.consent)
            if (!old->extracted)
                act("You may no longer use x_socials on $n.", 0, ch, nullptr, old, TO_VICT);
        ch->specials.consent = nullptr;
        return;
    }
    // A non-negative nr is what marks a mobile as covered by the rule below; one with a negative
    // nr passes it.
    bool vict_proto_mob = IS_NPC(vict) && vict->nr >= 0;
    bool ch_proto_mob = IS_NPC(ch) && ch->nr >= 0;
    // Checked in both directions, each time against the level of the other party: a character at
    // or below LVL_AVATAR can neither give consent to such a mobile nor receive it from one.
    if ((vict_proto_mob && GET_LEVEL(ch) <= LVL_AVATAR) ||
        (ch_proto_mob && GET_LEVEL(vict) <= LVL_AVATAR)) {
        send_to_char("You can't do that with mobs...that's gross!\n\r", ch);
        return;
    }
    act("You have granted $N permission to use x_socials on you.", 0, ch, nullptr, vict, TO_CHAR);
    act("$n has given you permission to use x_socials on $m.", 0, ch, nullptr, vict, TO_VICT);
    // The field holds one character, so a new grant replaces the previous one.
    ch->specials.consent = vict;
}
