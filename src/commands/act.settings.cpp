// The player's settings and toggles: wimpy, display, colour, the channels and the rest.
#include "commands/act.other.h"
#include "combat/fight.h"
#include "combat/learning.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "commands/act.comm.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/nanny.h"
#include "core/password.h"
#include "core/utils.h"
#include "magic/affect_record.h"
#include "immortal/act.wizard2.h"
#include "mobiles/shop.h"
#include "world/boards.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/objsave.h"
#include "world/playerfile.h"

namespace {

// Serves both as the skill number for the percentage checks and as the type stored on the affect.
// do_autoassist and do_noautoassist find the affect again by this same number.
constexpr int SKILL_AUTOASSIST = 150;
// "\33" is octal for the escape character, which starts an ANSI colour sequence.
constexpr const char *ANSI_RED = "\33[31m";
constexpr const char *ANSI_CYAN = "\33[36m";
constexpr const char *ANSI_RESET = "\33[0m";

// The position of a word is the value do_color stores, one bit in each of two preference flags, so
// reordering the words would change what saved preferences mean. The "\n" entry marks the end of
// the list for search_block.
const char *const ctypes[] = {"off", "sparse", "normal", "complete", "\n"};
// Same layout as ctypes: do_syslog splits the position 0 to 3 over PRF_LOG1 and PRF_LOG2.
const char *const logtypes[] = {"off", "brief", "normal", "complete", "\n"};
// Here position 0 is the full output, not "off", so a character with neither battle flag set sees
// complete messages.
const char *const battlemestypes[] = {"complete", "brief", "off", "\n"};

// Looks the first word up in a list, by abbreviation; -1 when absent or unknown.
int first_word_in(const char *argument, const char *const list[]) {
    // An empty word is answered here with -1, so callers show their usage line both for a missing
    // word and for an unknown one.
    std::string word;
    one_argument(argument, word);
    if (word.empty()) return -1;
    return search_block(word, list, FALSE);
}

// One on/off setting: the subcommand that selects it, where its bit lives and the two replies.
// do_gen_tog works from these rows alone, so a new toggle kept in one of the known words needs
// only a new row.
struct toggle_row {
    int subcmd;
    int word; // 1 pref, 2 pref2, 3 player flags; 0 the server setting
    // The mask flipped in the chosen word. It isn't read when word is 0, because that setting is a
    // global variable.
    int32_t bit;
    const char *off_text; // the text for the state the bit ends in
    const char *on_text;
};

// The texts follow the state of the bit, not whether a feature is enabled. PRF_NOTELL, for
// example, blocks tells, so its off_text announces that tells can be heard again. Swapping the two
// texts of a row would tell the player the opposite of what was stored.
const toggle_row toggles[] = {
    {SCMD_NOSUMMON, 1, PRF_SUMMONABLE, "You are now safe from summoning by other players.\n\r",
     "You may now be summoned by other players.\n\r"},
    {SCMD_NOHASSLE, 1, PRF_NOHASSLE, "Nohassle disabled.\n\r", "Nohassle enabled.\n\r"},
    {SCMD_BRIEF, 1, PRF_BRIEF, "Brief mode off.\n\r", "Brief mode on.\n\r"},
    {SCMD_COMPACT, 1, PRF_COMPACT, "Compact mode off.\n\r", "Compact mode on.\n\r"},
    {SCMD_NOTELL, 1, PRF_NOTELL, "You can now hear tells.\n\r", "You are now deaf to tells.\n\r"},
    {SCMD_NOTRADE, 1, PRF_NOAUCT, "You can now hear the trade channel.\n\r",
     "You are now deaf to the trade channel.\n\r"},
    {SCMD_NOSHOUT, 1, PRF_DEAF, "You can now hear shouts.\n\r", "You are now deaf to shouts.\n\r"},
    {SCMD_NOGOSSIP, 1, PRF_NOGOSS, "You can now hear gossip.\n\r",
     "You are now deaf to gossip.\n\r"},
    {SCMD_NOGRATS, 1, PRF_NOGRATZ, "You can now hear the congratulation messages.\n\r",
     "You are now deaf to the congratulation messages.\n\r"},
    {SCMD_NOWIZ, 1, PRF_NOWIZ, "You can now hear the Wiz-channel.\n\r",
     "You are now deaf to the Wiz-channel.\n\r"},
    {SCMD_QUEST, 1, PRF_QUEST, "You are no longer part of the Quest.\n\r",
     "Okay, you are part of the Quest!\n\r"},
    {SCMD_ROOMFLAGS, 1, PRF_ROOMFLAGS, "You will no longer see the room flags.\n\r",
     "You will now see the room flags.\n\r"},
    {SCMD_NOREPEAT, 1, PRF_NOREPEAT, "You will now have your communication repeated.\n\r",
     "You will no longer have your communication repeated.\n\r"},
    {SCMD_HOLYLIGHT, 2, PRF2_HOLYLIGHT, "HolyLight mode off.\n\r", "HolyLight mode on.\n\r"},
    {SCMD_SLOWNS, 0, 1, "Nameserver_is_slow changed to NO; IP addresses will now be resolved.\n\r",
     "Nameserver_is_slow changed to YES; sitenames will no longer be resolved.\n\r"},
    {SCMD_AUTOLOOT, 1, PRF_AUTOLOOT, "You will no longer autoloot corpses.\n\r",
     "You will now autoloot corpses.\n\r"},
    {SCMD_LDFLEE, 1, PRF_NOLDFLEE, "You will now flee if you are hit and you lose link.\n\r",
     "You will no longer flee if you lose link.\n\r"},
    {SCMD_NONEWBIE, 1, PRF_NONEWBIE, "You will now hear newbie messages.\n\r",
     "You will not hear newbie messages.\n\r"},
    {SCMD_NOASAY, 1, PRF_NOASAY, "You will now hear assasin messages.\n\r",
     "You will not hear assasin messages.\n\r"},
    {SCMD_AUTOCOND, 1, PRF_AUTOCOND, "You will not see mob condition in fights.\n\r",
     "You will now automatically see mob condition in fights.\n\r"},
    {SCMD_NOCSAY, 1, PRF_NOCLANSAY, "You can now hear the clan messages.\n\r",
     "You are now deaf to the clan messages.\n\r"},
    {SCMD_NOWHO, 2, PRF2_NOWHO, "You are now visible on the who list.\n\r",
     "You are not visible on the who list.\n\r"},
    {SCMD_NFO, 2, PRF2_INFO, "You are no longer informed of system events.\n\r",
     "You are now informed of system events.\n\r"},
    {SCMD_AUTOPAGE, 2, PRF2_AUTOPAGE, "You will not be paged with every tell.\n\r",
     "You will be paged with every tell.\n\r"},
    {SCMD_AUTOTICK, 2, PRF2_TICKCOUNT, "You are no longer informed of the hour.\n\r",
     "You set your watch to warn you of the impending hour.\n\r"},
    {227, 2, PRF2_CLANINFO, "You are no longer sharing info with your clan.\n\r",
     "You are now sharing info with your clan.\n\r"},
    {228, 3, PLR_MORTALIZED, "You once again resume your immortal status.\n\r",
     "You are no longer protected by your immortality.\n\r"},
};

} // namespace

// Without a number it reports the current level. With one it stores a threshold from 1 to a
// quarter of the maximum hit points, or 0 to switch wimpy off; a refused number leaves the old
// level in place.
void do_wimpy(char_data *ch, const char *argument, int, int) {
    std::string word;
    one_argument(argument, word);
    if (word.empty()) {
        if (ch->specials2.wimp_level)
            send_to_char(
                sformat("Your current wimp level is %d hit points.\n\r", ch->specials2.wimp_level),
                ch);
        else
            send_to_char("At the moment, you're not a wimp.  (sure, sure...)\n\r", ch);
        return;
    }
    // Testing the first character also turns away a minus sign, so the parsed value can't be
    // negative. The cast matters because isdigit is undefined for negative char values.
    if (!std::isdigit((unsigned char)word[0])) {
        send_to_char("Specify at how many hit points you want to wimp out at.  (0 to disable)\n\r",
                     ch);
        return;
    }
    // Clamped before the comparison, so a long row of digits cannot wrap around.
    long wimp = std::strtol(word.c_str(), nullptr, 10);
    // strtol returns the largest long on overflow, so even an overlong number ends up at this cap
    // and fits the int conversions below.
    if (wimp > 100000) wimp = 100000;
    if (wimp == 0) {
        ch->specials2.wimp_level = 0;
        send_to_char("OK, you'll now tough out fights to the bitter end.\n\r", ch);
    } else if (wimp > ch->points.max_hit) {
        // This test comes before the quarter limit just to give a different answer. With 100
        // maximum hit points, 101 is refused here, 26 is refused below and 25 is accepted.
        send_to_char("That doesn't make much sense, now does it?\n\r", ch);
    } else if (wimp > ch->points.max_hit / 4) {
        // The division is on integers and rounds down: with 103 maximum hit points the highest
        // level accepted is 25.
        send_to_char("Sorry, maximum wimpy level is 1/4th your total hit points.\n\r", ch);
    } else {
        ch->specials2.wimp_level = int32_t(wimp);
        send_to_char(sformat("OK, you'll wimp out if you drop below %d hit points.\n\r", int(wimp)),
                     ch);
    }
}

// Chooses which parts of the prompt are shown. "auto", "on" and "all" are compared as whole words;
// other text is read letter by letter, so "hv" selects hit points and movement.
void do_display(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("Mosters don't need displays.  Go away.\n\r", ch);
        return;
    }
    const char *arg = skip_spaces(argument);
    if (!*arg) {
        send_to_char("Usage: prompt {D | H | M | V | all | none | auto}\n\r", ch);
        return;
    }
    // A reference, so the bit macros below change the character's stored preferences directly.
    int32_t &pref = ch->specials2.pref;
    const int32_t four = PRF_DISPHP | PRF_DISPMANA | PRF_DISPMOVE | PRF_DISPDIR;
    if (!str_cmp(arg, "auto")) {
        SET_BIT(pref, PRF_DISPAUTO);
        REMOVE_BIT(pref, four);
    } else if (!str_cmp(arg, "on") || !str_cmp(arg, "all")) {
        SET_BIT(pref, four);
    } else {
        // Everything is cleared first, so the letters name the complete new selection and don't
        // add to the old one. "none" needs no case of its own: it contains none of the four
        // letters, so all the bits stay clear.
        REMOVE_BIT(pref, four | PRF_DISPAUTO);
        for (const char *p = arg; *p; ++p) {
            switch (std::tolower((unsigned char)*p)) {
            case 'd':
                SET_BIT(pref, PRF_DISPDIR);
                break;
            case 'h':
                SET_BIT(pref, PRF_DISPHP);
                break;
            case 'm':
                SET_BIT(pref, PRF_DISPMANA);
                break;
            case 'v':
                SET_BIT(pref, PRF_DISPMOVE);
                break;
            // Other characters, spaces included, are skipped, so "h m v" gives the same result as
            // "hmv".
            default:
                break;
            }
        }
    }
    send_to_char("Ok.\n\r", ch);
}

// Stores the position of the chosen word in ctypes as a two-bit number: PRF_COLOR_1 holds the low
// bit and PRF_COLOR_2 the high one.
void do_color(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    int tp = first_word_in(argument, ctypes);
    if (tp < 0) {
        send_to_char("Usage: color { Off | Sparse | Normal | Complete }\n\r", ch);
        return;
    }
    int32_t &pref = ch->specials2.pref;
    // Both bits must be cleared first, or the old level would mix into the new one: going from
    // "sparse" (1) to "normal" (2) would end as "complete" (3).
    REMOVE_BIT(pref, PRF_COLOR_1 | PRF_COLOR_2);
    // "complete" is position 3, binary 11, so both tests pass and both flags are set.
    if (tp & 1) SET_BIT(pref, PRF_COLOR_1);
    if (tp & 2) SET_BIT(pref, PRF_COLOR_2);
    send_to_char(
        sformat("Your %scolor%s is now %s.\n\r", tp ? ANSI_RED : "", ANSI_RESET, ctypes[tp]), ch);
}

// Uses the two-bit scheme of do_color on the PRF_LOG flags, so "brief" (1) sets PRF_LOG1 alone.
void do_syslog(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    int tp = first_word_in(argument, logtypes);
    if (tp < 0) {
        send_to_char("Usage: syslog { Off | Brief | Normal | Complete }\n\r", ch);
        return;
    }
    int32_t &pref = ch->specials2.pref;
    REMOVE_BIT(pref, PRF_LOG1 | PRF_LOG2);
    if (tp & 1) SET_BIT(pref, PRF_LOG1);
    if (tp & 2) SET_BIT(pref, PRF_LOG2);
    send_to_char(sformat("Your syslog is now %s.\n\r", logtypes[tp]), ch);
}

// Unlike the colour and syslog levels, each reduced mode has a flag of its own, so the position is
// compared with a value and not split into bits.
void do_battle(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    int tp = first_word_in(argument, battlemestypes);
    if (tp < 0) {
        send_to_char("Usage: battle { Off | Brief | Complete }\n\r", ch);
        return;
    }
    int32_t &pref = ch->specials2.pref;
    // Clearing both keeps the two flags exclusive: after this command at most one of them is set.
    REMOVE_BIT(pref, PRF_NOBATTLE | PRF_BRIEFBATTLE);
    if (tp == 1) SET_BIT(pref, PRF_BRIEFBATTLE);
    if (tp == 2) SET_BIT(pref, PRF_NOBATTLE);
    send_to_char(sformat("Your battle messages are now %s.\n\r", battlemestypes[tp]), ch);
}

// Tries to put the AFF_ASSIST affect on the character. The movement cost, the reply and the
// removal of an earlier affect all come before the skill roll, so a failed attempt still costs
// movement and ends an assist that was already running.
void do_autoassist(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    if (skill_use_percent(ch, SKILL_AUTOASSIST) <= 0) {
        send_to_char("You don't know how to do that!", ch);
        return;
    }
    // The cost stops at zero: 100 movement points become 60, while 25 become 0 and the attempt
    // still goes ahead.
    ch->points.move = sh_int(MAX(0, ch->points.move - 40));
    send_to_char("Ok, you'll try to assist your tank automatically\n\r", ch);
    // Removing the earlier affect first keeps repeated use from stacking several of them on one
    // character.
    for (affected_type *af = ch->affected, *next; af; af = next) {
        // The link is saved before affect_remove takes the record off the list, since af can't be
        // relied on afterwards.
        next = af->next;
        if (af->type == SKILL_AUTOASSIST && af->bitvector == AFF_ASSIST) affect_remove(ch, af);
    }
    // The roll runs to 101, so a skill of 100 percent can still fail. At 75 percent, rolls of 76
    // and above fail, and the failure is passed to learn_from_mistake.
    if (number(1, 101) > skill_use_percent(ch, SKILL_AUTOASSIST)) {
        learn_from_mistake(ch, SKILL_AUTOASSIST, SPHERE_WARRIOR);
        return;
    }
    add_affect(ch, SKILL_AUTOASSIST, GET_LEVEL(ch), AFF_ASSIST);
}

// Does nothing, without a message, when the assist flag isn't set.
void do_noautoassist(char_data *ch, const char *, int, int) {
    if (!IS_AFFECTED(ch, AFF_ASSIST)) return;
    send_to_char("Ok, you won't try to assist your tank automatically\n\r", ch);
    // Removal goes by skill number, so it relies on do_autoassist having stored SKILL_AUTOASSIST
    // as the affect's type.
    affect_from_char(ch, SKILL_AUTOASSIST);
}

void do_afk(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    TOGGLE_BIT(ch->specials2.act, PLR_AFK);
    // The flag is read after the flip, so the message names the new state.
    send_to_char(PLR_FLAGGED(ch, PLR_AFK) ? "Your AFK flag is now on\n\r"
                                          : "Your AFK flag is now off\n\r",
                 ch);
}

// Keeps a single ignored player by id number, not by pointer, so naming another replaces the
// first. do_action compares this id with the actor's before it lets a social through.
void do_ignore(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string word;
    one_argument(argument, word);
    // A missing name and a name that finds nobody both end as null, and both clear the current
    // setting.
    char_data *vict = word.empty() ? nullptr : get_char_tell(ch, word.c_str());
    if (!vict) {
        // -1 is the value for ignoring nobody.
        ch->specials.ignore_idnum = -1;
        send_to_char("You aren't ignoring anyone anymore.\n\r", ch);
        return;
    }
    // Mobiles share id 0: storing it would silence every mobile at once.
    if (IS_NPC(vict)) {
        send_to_char("You can only ignore players.\n\r", ch);
        return;
    }
    ch->specials.ignore_idnum = vict->specials2.idnum;
    send_to_char(sformat("You are now ignoring %s.\n\r", GET_NAME(vict)), ch);
}

// Rolls a number of dice and shows the total to the roller and to the others in the room. The
// count comes first and the sides second, separated by a space: "3 6" rolls three six-sided dice,
// but "3d6" is refused because the second parse stops at the "d".
void do_dieroll(char_data *ch, const char *argument, int, int) {
    // Two whole numbers; clamped, so that digits past the range cannot wrap around.
    const char *p = argument;
    long values[2];
    for (long &v : values) {
        char *end = nullptr;
        // strtol sets errno on overflow but doesn't reset it on success, so a leftover ERANGE
        // would be taken for an overflow of this number.
        errno = 0;
        v = std::strtol(p, &end, 10);
        // An end pointer that hasn't moved means no digits were found.
        if (end == p) {
            send_to_char("Illegal die spec" "ification\n\r", ch);
            return;
        }
        // The comparison catches large values where long has 64 bits. Where it has 32, strtol has
        // already stopped at the limit and ERANGE is the only sign.
        if (v > INT32_MAX || (errno == ERANGE && v > 0)) v = INT32_MAX;
        if (v < INT32_MIN || (errno == ERANGE && v < 0)) v = INT32_MIN;
        // The second pass continues where the first number ended; strtol skips the spaces in
        // between.
        p = end;
    }
    int count = int(values[0]), sides = int(values[1]);
    if (sides < 1 || count < 1) return;
    // Limits the loop below. The messages use the reduced count, so a request for 300 dice is
    // reported as 250.
    if (count > 250) count = 250;
    // Needs 64 bits: 250 dice of 2147483647 sides can add up to 536870911750.
    int64_t total = 0;
    for (int i = 0; i < count; ++i)
        total += number(1, sides);
    // NOWHERE isn't a valid index into world, so a character outside any room gets just the
    // private message.
    if (ch->in_room != NOWHERE)
        for (char_data *i = world[ch->in_room].people; i; i = i->next_in_room) {
            // The roller has a separate message below, and characters without a descriptor have no
            // connection to show it on.
            if (i == ch || !i->desc) continue;
            // Either bit will do, since each colour level other than "off" sets at least one of
            // them.
            bool color = PRF_FLAGGED(i, PRF_COLOR_1) || PRF_FLAGGED(i, PRF_COLOR_2);
            send_to_char(
                sformat("%s<SYSTEM> %s rolls a %d sided dice %d times and gets a %lld.%s\n\r",
                        color ? ANSI_CYAN : "", GET_NAME(ch), sides, count, (long long)total,
                        color ? ANSI_RESET : ""),
                i);
        }
    send_to_char(sformat("You roll a %d sided dice %d times and get a %lld.", sides, count,
                         (long long)total),
                 ch);
}

// Shared handler for the simple on/off commands: subcmd picks a row of the toggles table, the
// row's word picks the variable to flip, and the resulting state picks the reply.
void do_gen_tog(char_data *ch, const char *, int, int subcmd) {
    if (IS_NPC(ch)) return;
    const toggle_row *row = nullptr;
    // The loop doesn't stop at a match, so if two rows had the same subcmd the later one would
    // win.
    for (const toggle_row &t : toggles)
        if (t.subcmd == subcmd) row = &t;
    if (!row) {
        log("SYSERR: Unknown subcmd in do_gen_toggle");
        return;
    }
    bool on;
    switch (row->word) {
    // This setting belongs to the whole server and not to the character, so flipping it changes it
    // for everyone.
    case 0:
        nameserver_is_slow = !nameserver_is_slow;
        on = nameserver_is_slow;
        break;
    case 1:
        TOGGLE_BIT(ch->specials2.pref, row->bit);
        on = IS_SET(ch->specials2.pref, row->bit);
        break;
    case 2:
        TOGGLE_BIT(ch->specials2.pref2, row->bit);
        on = IS_SET(ch->specials2.pref2, row->bit);
        break;
    // Takes word 3, the player flags, and also any value not listed above. A new kind of word
    // therefore needs its own case, or its mask would be applied to act.
    default:
        TOGGLE_BIT(ch->specials2.act, row->bit);
        on = IS_SET(ch->specials2.act, row->bit);
        break;
    }
    send_to_char(on ? row->on_text : row->off_text, ch);
}
