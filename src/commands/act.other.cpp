// The player's other commands: leaving and saving, gaining levels, the message-of-the-day
// editor, the refusal of words only special procedures answer, settings and toggles,
// titles and groups, stealth and theft, and the short board commands.
#include "commands/act.other.h"
#include "combat/learning.h"
#include "combat/fight.h"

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

#include "builds/rules.h"
#include "commands/act.comm.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/nanny.h"
#include "core/password.h"
#include "core/unbuilt.h"
#include "core/utils.h"
#include "world/clans.h"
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

constexpr int SKILL_CHANNEL = 214;

const char *const IMMORTAL_NOTICE =
    "Sorry, but on VrellMUD you cannot automatically advance to an Immortal\n\rPosition.  You "
    "must petition to be advanced even to level 31.\n\r\n\rYou must mud-mail Kessaly to request "
    "an immortal\n\rposition along with what you hope to accomplish as an immortal.\n\r\n\rPlease "
    "also note the following--all immortals regardless of the\n\rlevel must work to actually "
    "KEEP thier positions.  Immortality is\n\ra priveledge, not a right.  Abuse of powers by an "
    "immortal can result\n\rin loss of immortality or in the worse cases freezing--and the IMPs\n\r"
    "and CIMPs are the final authorities in these matters.  Being an\n\rImmortal can be a lot of "
    "fun--but it's a lot of hard work sometimes\n\ras well.  Immortals have to play STRICTLY by "
    "the rules.  No cheating\n\rIs tolerated.\n\r\n\r --Morvane and Kessaly, IMPs.";

} // namespace

const char *SAVE_LEVELS_FILE = "misc/save_levels";

int save_level_for(const char *name) {
    FILE *fl = std::fopen(SAVE_LEVELS_FILE, "r");
    if (!fl) return -1;
    int found = -1;
    char line[256];
    while (found < 0 && std::fgets(line, sizeof line, fl)) {
        char who[64];
        int level;
        if (line[0] == '#') continue;
        if (std::sscanf(line, "%63s %d", who, &level) != 2) continue;
        if (std::strcmp(who, name) == 0 && level >= 0 && level < NUM_LEVELS) found = level;
    }
    std::fclose(fl);
    return found;
}

void do_quit(char_data *ch, const char *argument, int, int subcmd) {
    // Quitting a borrowed body would take its player out with the immortal's password.
    if (ch->desc && ch->desc->original) {
        send_to_char("You can't quit in a borrowed body.\n\r", ch);
        do_return(ch, "", 0, 0);
        return;
    }
    if (IS_NPC(ch) || !ch->desc) return;
    descriptor_data *d = ch->desc;
    if (subcmd == SCMD_QUI) {
        send_to_char("You have to type quit - no less, to quit!\n\r", ch);
        return;
    }
    if (ch->specials.fighting) {
        send_to_char("No way!  You're fighting for your life!\n\r", ch);
        return;
    }
    if (GET_POS(ch) <= POS_INCAP && !PLR_FLAGGED(ch, PLR_PERMDEAD)) {
        send_to_char("You die before your time...\n\r", ch);
        die(ch);
        return;
    }
    if (GET_LEVEL(ch) <= LVL_MAX_MORTAL) {
        // The first word as typed: one_argument would lower it and skip fill words.
        const char *typed = skip_spaces(argument);
        size_t len = 0;
        while (typed[len] && !std::isspace((unsigned char)typed[len]))
            ++len;
        if (len == 0) {
            send_to_char("You must type your passwd in with the quit command.\n\r", ch);
            return;
        }
        std::string exact(typed, len);
        if (!password_matches(exact.c_str(), d->pwd)) {
            mudlog(sformat("Bad quit attempt: %s", GET_NAME(ch)), BRF, LVL_DEMIGOD, 1);
            send_to_char("INVALID PASSWD\n\r", ch);
            return;
        }
    }
    act("Goodbye, friend.. Come back soon!", 0, ch, nullptr, nullptr, TO_CHAR);
    if (ch->specials.invis_level <= 0)
        act("$n has left the game.", 1, ch, nullptr, nullptr, TO_ROOM);
    mudlog(sformat("%s has quit the game.", GET_NAME(ch)), CMP, MAX(LVL_DEMIGOD, GET_LEVEL(ch)), 1);
    const bool lose_character = GET_LEVEL(ch) <= 10;
    // The name is kept, and the clan left, while the record is still certainly ours.
    const std::string name = GET_NAME(ch);
    if (lose_character && rules().delete_leaves_clan) leave_clan_for_deletion(ch);
    ExtractObjects(ch);
    extract_char(ch); // saves without objects and returns the connection to the menu
    if (lose_character) {
        // Closed at the end of the pass, where nothing holds the record any more; the
        // menu extraction queued is for a player who stays.
        if (!d->output.empty() && d->output.back() == MENU) d->output.pop_back();
        d->connected = CON_CLOSE;
        delete_player_files(name); // the file and everything kept beside it (the letters)
    }
}

void do_save(char_data *ch, const char *, int cmd, int) {
    if (IS_NPC(ch) || !ch->desc) return;
    int level = save_level_for(GET_NAME(ch));
    if (level >= 0) ch->player.level = sbyte(level);
    if (cmd != 0) send_to_char(sformat("Saving %s.\n\r", GET_NAME(ch)), ch);
    SaveCharV4(ch, 3, 0, -1);
}

void do_gain(char_data *ch, const char *, int, int) {
    if (GET_LEVEL(ch) > LVL_MAX_MORTAL) {
        send_to_char("Yeah, you WISH it was that easy to gain a level!\n\r", ch);
        return;
    }
    if (IS_NPC(ch)) {
        send_to_char("Doh!  *slap!*\n\r", ch);
        return;
    }
    int level = GET_LEVEL(ch);
    if (level < 0) return;
    if (ch->points.exp < titles[level + 1].exp) {
        send_to_char("You don't have enough credits to rise a level yet!\n\r", ch);
        return;
    }
    if (level == LVL_MAX_MORTAL) {
        send_to_char(IMMORTAL_NOTICE, ch);
        return;
    }
    send_to_char("You rise a level!\n\r", ch);
    if (PRF2_FLAGGED(ch, PRF2_CLANINFO))
        send_to_clan(sformat("[CLAN] %s has gained a level!\r\n", GET_NAME(ch)),
                     ch->specials2.clannum);
    ch->player.level = sbyte(level + 1);
    if (GET_LEVEL(ch) >= 17 && int(ch->skills.size()) > SKILL_CHANNEL &&
        ch->skills[SKILL_CHANNEL] == 0) {
        ch->skills[SKILL_CHANNEL] = 90;
        send_to_char("You gain the ability to channel your energy into others!\n\r", ch);
    }
    ch->points.exp -= titles[GET_LEVEL(ch)].exp;
    advance_level(ch);
    set_title(ch);
}

void do_edit(char_data *ch, const char *argument, int, int) {
    std::string which;
    const char *rest = one_argument(argument, which);
    if (which.empty()) {
        send_to_char("File editor available for:\r\n---------------------------\r\nmotd imotd\r\n",
                     ch);
        return;
    }
    const char *path;
    std::string *text;
    if (is_abbrev(which.c_str(), "motd")) {
        path = "text/motd";
        text = &motd;
    } else if (is_abbrev(which.c_str(), "imotd")) {
        path = "text/imotd";
        text = &imotd;
    } else {
        send_to_char("Unknown filename.\r\n", ch);
        return;
    }
    if (IS_NPC(ch)) {
        send_to_char("Homey don't play that.\r\n", ch);
        return;
    }
    FILE *fl = std::fopen(path, "a");
    if (!fl) {
        perror("do_edit");
        send_to_char("Could not open file.\r\n", ch);
        return;
    }
    time_t now = time(nullptr);
    char stamp[32] = {};
    ctime_r(&now, stamp);
    std::fputs(sformat("%-4s (%6.6s) %s", GET_NAME(ch), stamp + 4, skip_spaces(rest)).c_str(), fl);
    std::fclose(fl);
    send_to_char("Line added.\r\n", ch);
    file_to_string_alloc(path, *text);
}

void do_not_here(char_data *ch, const char *, int, int) {
    send_to_char("Sorry, but you can't do that here!\n\r", ch);
}

// ---------------------------------------------------------------------------
// Settings and toggles

namespace {

constexpr int SKILL_AUTOASSIST = 150;
constexpr const char *ANSI_RED = "\33[31m";
constexpr const char *ANSI_CYAN = "\33[36m";
constexpr const char *ANSI_RESET = "\33[0m";

const char *const ctypes[] = {"off", "sparse", "normal", "complete", "\n"};
const char *const logtypes[] = {"off", "brief", "normal", "complete", "\n"};
const char *const battlemestypes[] = {"complete", "brief", "off", "\n"};

int skill_of(const char_data *ch, int skill) {
    return ch->skills.empty() ? 80 : ch->skills[size_t(skill)];
}

// Looks the first word up in a list, by abbreviation; -1 when absent or unknown.
int first_word_in(const char *argument, const char *const list[]) {
    std::string word;
    one_argument(argument, word);
    if (word.empty()) return -1;
    return search_block(word, list, FALSE);
}

struct toggle_row {
    int subcmd;
    int word; // 1 pref, 2 pref2, 3 player flags; 0 the server setting
    int32_t bit;
    const char *off_text; // the text for the state the bit ends in
    const char *on_text;
};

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
    if (!std::isdigit((unsigned char)word[0])) {
        send_to_char("Specify at how many hit points you want to wimp out at.  (0 to disable)\n\r",
                     ch);
        return;
    }
    // Clamped before the comparison, so a long row of digits cannot wrap around.
    long wimp = std::strtol(word.c_str(), nullptr, 10);
    if (wimp > 100000) wimp = 100000;
    if (wimp == 0) {
        ch->specials2.wimp_level = 0;
        send_to_char("OK, you'll now tough out fights to the bitter end.\n\r", ch);
    } else if (wimp > ch->points.max_hit) {
        send_to_char("That doesn't make much sense, now does it?\n\r", ch);
    } else if (wimp > ch->points.max_hit / 4) {
        send_to_char("Sorry, maximum wimpy level is 1/4th your total hit points.\n\r", ch);
    } else {
        ch->specials2.wimp_level = int32_t(wimp);
        send_to_char(sformat("OK, you'll wimp out if you drop below %d hit points.\n\r", int(wimp)),
                     ch);
    }
}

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
    int32_t &pref = ch->specials2.pref;
    const int32_t four = PRF_DISPHP | PRF_DISPMANA | PRF_DISPMOVE | PRF_DISPDIR;
    if (!str_cmp(arg, "auto")) {
        SET_BIT(pref, PRF_DISPAUTO);
        REMOVE_BIT(pref, four);
    } else if (!str_cmp(arg, "on") || !str_cmp(arg, "all")) {
        SET_BIT(pref, four);
    } else {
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
            default:
                break;
            }
        }
    }
    send_to_char("Ok.\n\r", ch);
}

void do_color(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    int tp = first_word_in(argument, ctypes);
    if (tp < 0) {
        send_to_char("Usage: color { Off | Sparse | Normal | Complete }\n\r", ch);
        return;
    }
    int32_t &pref = ch->specials2.pref;
    REMOVE_BIT(pref, PRF_COLOR_1 | PRF_COLOR_2);
    if (tp & 1) SET_BIT(pref, PRF_COLOR_1);
    if (tp & 2) SET_BIT(pref, PRF_COLOR_2);
    send_to_char(
        sformat("Your %scolor%s is now %s.\n\r", tp ? ANSI_RED : "", ANSI_RESET, ctypes[tp]), ch);
}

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

void do_battle(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    int tp = first_word_in(argument, battlemestypes);
    if (tp < 0) {
        send_to_char("Usage: battle { Off | Brief | Complete }\n\r", ch);
        return;
    }
    int32_t &pref = ch->specials2.pref;
    REMOVE_BIT(pref, PRF_NOBATTLE | PRF_BRIEFBATTLE);
    if (tp == 1) SET_BIT(pref, PRF_BRIEFBATTLE);
    if (tp == 2) SET_BIT(pref, PRF_NOBATTLE);
    send_to_char(sformat("Your battle messages are now %s.\n\r", battlemestypes[tp]), ch);
}

void do_autoassist(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    if (skill_of(ch, SKILL_AUTOASSIST) <= 0) {
        send_to_char("You don't know how to do that!", ch);
        return;
    }
    ch->points.move = sh_int(MAX(0, ch->points.move - 40));
    send_to_char("Ok, you'll try to assist your tank automatically\n\r", ch);
    for (affected_type *af = ch->affected, *next; af; af = next) {
        next = af->next;
        if (af->type == SKILL_AUTOASSIST && af->bitvector == AFF_ASSIST) affect_remove(ch, af);
    }
    if (number(1, 101) > skill_of(ch, SKILL_AUTOASSIST)) {
        learn_from_mistake(ch, SKILL_AUTOASSIST, SPHERE_WARRIOR);
        return;
    }
    affected_type af;
    af.type = SKILL_AUTOASSIST;
    af.duration = sh_int(GET_LEVEL(ch));
    af.modifier = 0;
    af.location = APPLY_NONE;
    af.bitvector = AFF_ASSIST;
    affect_to_char(ch, &af);
}

void do_noautoassist(char_data *ch, const char *, int, int) {
    if (!IS_AFFECTED(ch, AFF_ASSIST)) return;
    send_to_char("Ok, you won't try to assist your tank automatically\n\r", ch);
    affect_from_char(ch, SKILL_AUTOASSIST);
}

void do_afk(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    TOGGLE_BIT(ch->specials2.act, PLR_AFK);
    send_to_char(PLR_FLAGGED(ch, PLR_AFK) ? "Your AFK flag is now on\n\r"
                                          : "Your AFK flag is now off\n\r",
                 ch);
}

void do_ignore(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string word;
    one_argument(argument, word);
    char_data *vict = word.empty() ? nullptr : get_char_tell(ch, word.c_str());
    if (!vict) {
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

void do_dieroll(char_data *ch, const char *argument, int, int) {
    // Two whole numbers; clamped, so that digits past the range cannot wrap around.
    const char *p = argument;
    long values[2];
    for (long &v : values) {
        char *end = nullptr;
        errno = 0;
        v = std::strtol(p, &end, 10);
        if (end == p) {
            send_to_char("Illegal die spec" "ification\n\r", ch);
            return;
        }
        if (v > INT32_MAX || (errno == ERANGE && v > 0)) v = INT32_MAX;
        if (v < INT32_MIN || (errno == ERANGE && v < 0)) v = INT32_MIN;
        p = end;
    }
    int count = int(values[0]), sides = int(values[1]);
    if (sides < 1 || count < 1) return;
    if (count > 250) count = 250;
    int64_t total = 0;
    for (int i = 0; i < count; ++i)
        total += number(1, sides);
    if (ch->in_room != NOWHERE)
        for (char_data *i = world[ch->in_room].people; i; i = i->next_in_room) {
            if (i == ch || !i->desc) continue;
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

void do_gen_tog(char_data *ch, const char *, int, int subcmd) {
    if (IS_NPC(ch)) return;
    const toggle_row *row = nullptr;
    for (const toggle_row &t : toggles)
        if (t.subcmd == subcmd) row = &t;
    if (!row) {
        log("SYSERR: Unknown subcmd in do_gen_toggle");
        return;
    }
    bool on;
    switch (row->word) {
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
    default:
        TOGGLE_BIT(ch->specials2.act, row->bit);
        on = IS_SET(ch->specials2.act, row->bit);
        break;
    }
    send_to_char(on ? row->on_text : row->off_text, ch);
}

// ---------------------------------------------------------------------------
// Titles, groups and reports

namespace {

// Mortals and immortals stay apart, except mobiles and the highest immortals.
bool may_group(const char_data *leader, const char_data *f) {
    bool both_mortal = GET_LEVEL(leader) <= LVL_MAX_MORTAL && GET_LEVEL(f) <= LVL_MAX_MORTAL;
    bool both_immortal = GET_LEVEL(leader) > LVL_MAX_MORTAL && GET_LEVEL(f) > LVL_MAX_MORTAL;
    return both_mortal || both_immortal || IS_NPC(f) || GET_LEVEL(f) > LVL_GOD;
}

bool still_follows(const char_data *f, const char_data *leader) {
    return !f->extracted && f->master == leader;
}

void join_group(char_data *ch, char_data *f) {
    act("$n is now a member of $N's group.", 0, f, nullptr, ch, TO_ROOM);
    act("You are now a member of $N's group.", 0, f, nullptr, ch, TO_CHAR);
    SET_AFFECT(f, AFF_GROUP);
}

std::string group_line(const char_data *k) {
    const char *abbrev = "--";
    if (!IS_NPC(k) && k->player.race >= 0 && k->player.race < NUM_PC_RACES)
        abbrev = race_abbrevs[k->player.race];
    return sformat("     [%3d/%3dH %3d/%3dM %3d/%3dV] [%2d %s] %s", k->points.hit,
                   k->points.max_hit, k->points.mana, k->points.max_mana, k->points.move,
                   k->points.max_move, GET_LEVEL(k), abbrev, GET_NAME(k));
}

} // namespace

void do_title(char_data *ch, const char *argument, int, int) {
    const char *arg = skip_spaces(argument);
    if (IS_NPC(ch)) {
        send_to_char("Your title is fine... go away.\n\r", ch);
        return;
    }
    if (PLR_FLAGGED(ch, PLR_NOTITLE)) {
        send_to_char("You can't title yourself -- you shouldn't have abused it!\n\r", ch);
        return;
    }
    if (!*arg) {
        set_title(ch);
        send_to_char("Ok, default title set.\n\r", ch);
        return;
    }
    if (std::strchr(arg, '<') || std::strchr(arg, '>')) {
        send_to_char("Titles can't contain the < or > characters.\n\r", ch);
        return;
    }
    if (std::strlen(arg) > 80) {
        send_to_char("Sorry, titles can't be longer than 80 characters.\n\r", ch);
        return;
    }
    ch->player.title = arg;
    send_to_char(sformat("OK, you're now %s %s.\n\r", GET_NAME(ch), ch->player.title.c_str()), ch);
}

void do_group(char_data *ch, const char *argument, int, int) {
    std::string word;
    one_argument(argument, word);
    if (word.empty()) {
        if (!IS_AFFECTED(ch, AFF_GROUP)) {
            send_to_char("But you are not the member of a group!\n\r", ch);
            return;
        }
        std::string buf = "Your group consists of:\n\r";
        char_data *k = ch->master ? ch->master : ch;
        if (IS_AFFECTED(k, AFF_GROUP)) buf += group_line(k) + " (Head of group)\n\r";
        for (follow_type *f = k->followers; f; f = f->next)
            if (IS_AFFECTED(f->follower, AFF_GROUP)) buf += group_line(f->follower) + "\n\r";
        send_to_char(buf, ch);
        return;
    }
    if (ch->master) {
        act("You can not enroll group members without being head of a group.", 0, ch, nullptr,
            nullptr, TO_CHAR);
        return;
    }
    if (!str_cmp(word.c_str(), "all")) {
        SET_AFFECT(ch, AFF_GROUP);
        for (char_data *f : followers_of(ch)) {
            if (!still_follows(f, ch) || IS_AFFECTED(f, AFF_GROUP)) continue;
            if (may_group(ch, f))
                join_group(ch, f);
            else if (is_visible_char(ch, f))
                send_to_char("Group with immortals and mortals?  You wish!\n\r", ch);
        }
        return;
    }
    char_data *vict = get_char_room_vis(ch, word.c_str());
    if (!vict) {
        send_to_char("No one here by that name.\n\r", ch);
        return;
    }
    if (vict != ch && vict->master != ch) {
        act("$N must follow you to enter your group.", 0, ch, nullptr, vict, TO_CHAR);
        return;
    }
    if (IS_AFFECTED(vict, AFF_GROUP)) {
        act("$n has been kicked out of $N's group!", 0, vict, nullptr, ch, TO_ROOM);
        act("You are no longer a member of $N's group!", 0, vict, nullptr, ch, TO_CHAR);
        REMOVE_AFFECT(vict, AFF_GROUP);
        return;
    }
    if (may_group(ch, vict)) {
        join_group(ch, vict);
        return;
    }
    send_to_char("Immortals can't be grouped...\n\r", ch);
    if (vict != ch)
        send_to_char(sformat("%s just tried to group you.  Dream on!\n\r", GET_NAME(ch)), vict);
}

void do_ungroup(char_data *ch, const char *argument, int, int) {
    std::string word;
    one_argument(argument, word);
    if (!word.empty()) {
        char_data *vict = get_char_room_vis(ch, word.c_str());
        if (!vict) {
            send_to_char("There is no such person!\n\r", ch);
            return;
        }
        if (vict->master != ch) {
            send_to_char("That person does not follow you!\n\r", ch);
            return;
        }
        REMOVE_AFFECT(vict, AFF_GROUP);
        act("You remove $N from the group.", 0, ch, nullptr, vict, TO_CHAR);
        act("$n removes $N from the group!", 0, ch, nullptr, vict, TO_ROOM);
        stop_follower(vict);
        return;
    }
    if (ch->master || !IS_AFFECTED(ch, AFF_GROUP)) {
        send_to_char("But you lead no group!\n\r", ch);
        return;
    }
    REMOVE_AFFECT(ch, AFF_GROUP);
    for (char_data *f : followers_of(ch)) {
        if (!still_follows(f, ch) || !IS_AFFECTED(f, AFF_GROUP)) continue;
        REMOVE_AFFECT(f, AFF_GROUP);
        send_to_char(sformat("%s has disbanded the group.\n\r", GET_NAME(ch)), f);
        stop_follower(f);
    }
    send_to_char("You have disbanded the group.\n\r", ch);
}

void do_report(char_data *ch, const char *, int, int) {
    if (!IS_AFFECTED(ch, AFF_GROUP)) {
        send_to_char("But you are not a member of any group!\n\r", ch);
        return;
    }
    std::string line = sformat("%s reports: %4d/%4dH  %4d/%4dM  %4d/%4dMv\n\r", GET_NAME(ch),
                               ch->points.hit, ch->points.max_hit, ch->points.mana,
                               ch->points.max_mana, ch->points.move, ch->points.max_move);
    char_data *k = ch->master ? ch->master : ch;
    for (follow_type *f = k->followers; f; f = f->next)
        if (IS_AFFECTED(f->follower, AFF_GROUP) && f->follower != ch)
            send_to_char(line, f->follower);
    if (k != ch) send_to_char(line, k);
    send_to_char("You report to the group.\n\r", ch);
}

// ---------------------------------------------------------------------------
// Stealth and theft

namespace {

struct dex_skill_type {
    sh_int p_pocket, sneak, hide;
};

// By current dexterity 0-25 (the columns theft and stealth read).
const dex_skill_type dex_app_skill[26] = {
    {-99, -99, -60}, {-90, -90, -50}, {-80, -80, -45}, {-70, -70, -40}, {-60, -60, -35},
    {-50, -50, -30}, {-40, -40, -25}, {-30, -30, -20}, {-20, -20, -15}, {-15, -20, -10},
    {-10, -15, -5},  {-5, -10, 0},    {0, -5, 0},      {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {5, 5, 5},       {10, 10, 10},    {15, 15, 15},
    {15, 15, 15},    {20, 15, 20},    {20, 20, 20},    {25, 20, 20},    {25, 25, 25},
    {25, 25, 25},
};

const dex_skill_type &dex_row(const char_data *ch) {
    int dex = ch->tmpabilities.dex;
    return dex_app_skill[dex < 0 ? 0 : dex > 25 ? 25 : dex];
}

constexpr int SKILL_SNEAK = 45, SKILL_HIDE = 46, SKILL_STEAL = 47;

bool is_shopkeeper(const char_data *ch) {
    return IS_NPC(ch) && ch->nr >= 0 && ch->nr < int(mob_index.size()) &&
           mob_index[ch->nr].func == shop_keeper;
}

} // namespace

void do_sneak(char_data *ch, const char *, int, int) {
    send_to_char("Ok, you'll try to move silently for a while.\n\r", ch);
    if (IS_AFFECTED(ch, AFF_SNEAK)) affect_from_char(ch, SKILL_SNEAK);
    if (number(1, 101) > skill_of(ch, SKILL_SNEAK) + dex_row(ch).sneak) {
        learn_from_mistake(ch, SKILL_SNEAK, SPHERE_THIEF);
        return;
    }
    affected_type af;
    af.type = SKILL_SNEAK;
    af.duration = sh_int(GET_LEVEL(ch));
    af.modifier = 0;
    af.location = APPLY_NONE;
    af.bitvector = AFF_SNEAK;
    affect_to_char(ch, &af);
}

void do_hide(char_data *ch, const char *, int, int) {
    send_to_char("You attempt to hide yourself.\n\r", ch);
    REMOVE_AFFECT(ch, AFF_HIDE);
    if (number(1, 101) > skill_of(ch, SKILL_HIDE) + dex_row(ch).hide) {
        learn_from_mistake(ch, SKILL_HIDE, SPHERE_THIEF);
        return;
    }
    SET_AFFECT(ch, AFF_HIDE);
}

void do_visible(char_data *ch, const char *, int, int) {
    if (IS_AFFECTED(ch, AFF_INVISIBLE)) {
        appear(ch);
        send_to_char("You break the spell of invisibility.\n\r", ch);
    } else {
        send_to_char("You are already visible.\n\r", ch);
    }
}

void do_steal(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string what, whom;
    argument_interpreter(argument, what, whom);
    char_data *victim = whom.empty() ? nullptr : get_char_room_vis(ch, whom.c_str());
    if (!victim) {
        send_to_char("Steal what from who?\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("Come on now, that's rather stupid!\n\r", ch);
        return;
    }
    if (GET_LEVEL(victim) > LVL_MAX_MORTAL) {
        send_to_char("That would be a really bad idea...\n\r", ch);
        return;
    }
    if (!IS_NPC(victim) && GET_LEVEL(ch) < LVL_COIMPL &&
        !IS_SET(world[ch->in_room].room_flags, ROOM_CRIMEOK) &&
        !IS_SET(world[victim->in_room].room_flags, ROOM_CRIMEOK)) {
        if (PLR_FLAGGED(ch, PLR_THIEF)) return;
        SET_BIT(ch->specials2.act, PLR_THIEF);
        send_to_char("Stealing from a player is not allowed, you have now been targeted for "
                     "termination!\n\r",
                     ch);
        return;
    }

    int percent = number(1, 101) - dex_row(ch).p_pocket;
    if (GET_POS(victim) <= POS_SLEEPING) percent = -1; // sure success
    if (is_shopkeeper(victim)) percent = 101;          // sure failure
    const bool sure = GET_LEVEL(ch) > LVL_GOD;
    if (sure) percent = -1;

    bool ohoh = false;
    const char *vict_msg = nullptr, *room_msg = nullptr;
    if (!str_cmp(what.c_str(), "credits") || !str_cmp(what.c_str(), "credit")) {
        percent = 101; // an awake victim always notices a hand in its wallet
        if (AWAKE(victim)) {
            ohoh = true;
            vict_msg = "You discover that $n has $s hands in your wallet.";
            room_msg = "$n tries to steal credits from $N.";
        } else {
            long long take = (long long)number(1, 10) * victim->points.exp / 1000;
            int credits = int(take > 1782 ? 1782 : take);
            if (credits < 1) {
                send_to_char("You couldn't get any credits...\n\r", ch);
                learn_from_mistake(ch, SKILL_STEAL, SPHERE_THIEF);
            } else if (GET_LEVEL(ch) <= LVL_MAX_MORTAL && GET_LEVEL(victim) <= LVL_MAX_MORTAL) {
                victim->points.exp -= credits;
                mark_for_save(victim);
                gain_exp_regardless(ch, credits);
                send_to_char(sformat("Bingo!  You got %d credits.\n\r", credits), ch);
            }
        }
    } else if (obj_data *obj = get_obj_in_list_vis(victim, what.c_str(), victim->carrying)) {
        if (!sure) percent = add_weights(percent, obj->obj_flags.weight);
        if (AWAKE(victim) && percent > skill_of(ch, SKILL_STEAL)) {
            ohoh = true;
            vict_msg = "$n tried to steal something from you!";
            room_msg = "$n tries to steal something from $N.";
        } else if (ch->specials.carry_items + 1 >= can_carry_n(ch)) {
            send_to_char("You cannot carry that much.\n\r", ch);
        } else if (int64_t(ch->specials.carry_weight) + obj->obj_flags.weight < can_carry_w(ch)) {
            obj_from_char(obj);
            obj_to_char(obj, ch);
            send_to_char("Got it!\n\r", ch);
        }
    } else {
        int slot = -1;
        for (int i = 0; i < MAX_WEAR && slot < 0; ++i)
            if (victim->equipment[i] && isname(what.c_str(), victim->equipment[i]->name.c_str()) &&
                is_visible_obj(ch, victim->equipment[i]))
                slot = i;
        if (slot < 0) {
            act("$E hasn't got that item.", 0, ch, nullptr, victim, TO_CHAR);
        } else if (GET_POS(victim) > POS_STUNNED) {
            send_to_char("Steal the equipment now?  Impossible!\n\r", ch);
        } else {
            obj_data *eq = victim->equipment[slot];
            act("You unequip $p and steal it.", 0, ch, eq, nullptr, TO_CHAR);
            act("$n steals $p from $N.", 0, ch, eq, victim, TO_NOTVICT);
            obj_to_char(unequip_char(victim, slot), ch);
        }
    }
    if (!ohoh) return;

    send_to_char("Oops..\n\r", ch);
    act(vict_msg, 0, ch, nullptr, victim, TO_VICT);
    act(room_msg, 1, ch, nullptr, victim, TO_NOTVICT);
    learn_from_mistake(ch, SKILL_STEAL, SPHERE_THIEF);
    if (!IS_NPC(victim) || !AWAKE(victim) || victim->extracted) return;
    if (MOB_FLAGGED(victim, MOB_NICE_THIEF)) {
        std::string shout = sformat("%s is a bloody thief!", GET_NAME(ch));
        do_gen_com(victim, shout.c_str(), 0, SCMD_SHOUT);
        send_to_char("Don't you ever do that again!\n\r", ch);
    } else {
        hit(victim, ch, -1); // the fight itself belongs to combat
    }
}

// ---------------------------------------------------------------------------
// The short board commands: bug, idea, typo and the staff boards

void do_gen_write(char_data *ch, const char *argument, int, int subcmd) {
    int vnum;
    switch (subcmd) {
    case SCMD_BUG:
        vnum = 1153;
        break;
    case SCMD_IDEA:
        vnum = 1152;
        break;
    case SCMD_MORTB:
        vnum = 1076;
        break;
    case SCMD_QUESTB:
        vnum = 1066;
        break;
    case SCMD_TYPO:
        vnum = 23803;
        break;
    case SCMD_IMMORTB:
        vnum = 1204;
        break;
    case SCMD_FREEZEB:
        vnum = 1202;
        break;
    case SCMD_IMPB:
        vnum = 301;
        break;
    case SCMD_TRADEB:
        vnum = 1088;
        break;
    default:
        return;
    }
    const int board_room = real_room(vnum);
    const int was_in = ch->in_room;
    // Never put the writer into no room: without the board's room there is nothing to do.
    if (board_room < 0 || was_in == NOWHERE) {
        send_to_char("That board cannot be reached right now.\n\r", ch);
        return;
    }
    std::string word;
    const char *rest = one_argument(argument, word);
    rest = skip_spaces(rest);
    int cmd;
    std::string arg = rest;
    if (!word.empty() && word.rfind("remove", 0) == 0) {
        cmd = CMD_REMOVE;
    } else if (!word.empty() && word.rfind("write", 0) == 0) {
        cmd = CMD_WRITE;
        if (subcmd == SCMD_BUG || subcmd == SCMD_TYPO)
            arg += sformat(" - room #%d", world[was_in].number);
    } else if (!word.empty() && word.rfind("read", 0) == 0) {
        cmd = CMD_READ;
    } else {
        cmd = CMD_LOOK;
        arg = "board";
    }
    char_from_room(ch);
    char_to_room(ch, board_room);
    int handled = gen_board(ch, cmd, arg.c_str());
    if (!ch->extracted && ch->in_room == board_room) {
        char_from_room(ch);
        char_to_room(ch, was_in);
    }
    if (!handled) send_to_char("That board cannot be reached right now.\n\r", ch);
}
