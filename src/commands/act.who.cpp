/*
 * Answers two commands that list connections: one shows the characters in play, the other every
 * connection including those still logging in. Both read their options word by word into local
 * flags, then walk descriptor_list and drop each entry that fails a filter. A player who has
 * switched into another body is judged and named by the original character. The first command
 * gathers its text and sends it in parts, while the second sends each line as soon as it is ready.
 * They share the helpers for race, idle time, name matching and level ranges.
 */
#include "commands/act.who.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "builds/rules.h"
#include "core/color.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "world/clans.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"

namespace {
// Terminal colour codes. A coloured stretch has to be closed with C_NRM, or the colour runs on
// into the text that follows.
const char *const C_YEL = "\033[33m";
const char *const C_GRN = "\033[32m";
const char *const C_CYN = "\033[36m";
const char *const C_NRM = "\033[0m";

// Highest levels whose idle time is shown: who marks nobody from 31 up, and users leaves the
// column blank from 33 up.
constexpr int WHO_IDLE_MAX_LEVEL = 30;
constexpr int USERS_IDLE_MAX_LEVEL = 32;
constexpr int WHO_FLUSH_EVERY = 50;

// Mobiles and races outside 0-5 use entry 0, so the table is never read beyond its sixth entry.
const char *race_abbrev(const char_data *ch) {
    if (IS_NPC(ch) || ch->player.race < 0 || ch->player.race > 5) return race_abbrevs[0];
    return race_abbrevs[int(ch->player.race)];
}

// One idle tick is 75 seconds.
int idle_minutes(const char_data *ch) {
    // Whole-number division rounds down: 3 ticks give 3 minutes and 4 ticks give 5.
    return ch->specials.timer * 75 / 60;
}

const char *state_name(int connected) {
    // Counts the entries up to the one that starts with a newline, so connected_types must keep
    // that end mark. A state outside the table gives an empty text.
    int n = 0;
    while (connected_types[n][0] != '\n')
        ++n;
    return connected >= 0 && connected < n ? connected_types[connected] : "";
}

// The name must match as a whole, in either case, but the title only has to contain the text, with
// case respected: "bob" finds the player Bob but not a title that says "Bob".
bool name_matches(const char_data *tch, const std::string &name) {
    return !str_cmp(GET_NAME(tch), name.c_str()) ||
           std::strstr(tch->player.title.c_str(), name.c_str()) != nullptr;
}

bool is_outlaw(const char_data *tch) {
    return PLR_FLAGGED(tch, PLR_KILLER) || PLR_FLAGGED(tch, PLR_THIEF);
}

// Gives -1 for a room outside the world. Callers must test for it, or two characters in no room
// would seem to share a zone.
int zone_of(int room) {
    return room >= 0 && room <= top_of_world ? world[size_t(room)].zone : -1;
}

// Reads "%d-%d" into low and, when present, high.
void read_range(const std::string &word, int &low, int &high) {
    // sscanf leaves alone what it cannot read: "10-20" sets both ends, "20" sets only low and
    // keeps the earlier high, and a word without a leading number changes nothing.
    std::sscanf(word.c_str(), "%d-%d", &low, &high);
}
} // namespace

// ---------------------------------------------------------------------------
// who

void do_who(char_data *ch, const char *argument, int, int) {
    // Without a range, levels 0 to 37 are listed.
    int low = 0, high = 37;
    std::string name;
    bool short_list = false, outlaws = false, quest = false, localwho = false, zonewho = false,
         assassins = false, clan_only = false, by_clan = false;
    int clan_id = 0;
    bool clan_found = false;

    std::string word, rest = skip_spaces(argument ? argument : "");
    while (!rest.empty()) {
        half_chop(rest.c_str(), word, rest);
        if (word.empty()) break;
        // A word that starts with a digit is a level range and needs no option letter. The cast is
        // there because isdigit must not be given a negative char.
        if (std::isdigit(static_cast<unsigned char>(word[0]))) {
            read_range(word, low, high);
            continue;
        }
        // Only a dash with exactly one letter is an option. Anything else, such as "-sq", becomes
        // 0 and ends the command with the format line.
        const char opt = word.size() == 2 && word[0] == '-' ? word[1] : 0;
        switch (opt) {
        case 'n':
            // The name is the next word. If none follows, name stays empty and filters nothing.
            half_chop(rest.c_str(), name, rest);
            break;
        case 's':
            short_list = true;
            break;
        case 'o':
        case 'k':
            outlaws = true;
            break;
        case 'q':
            quest = true;
            break;
        case 'r':
            localwho = true;
            break;
        case 'z':
            zonewho = true;
            break;
        case 'a':
            assassins = true;
            break;
        case 'c': {
            std::string clan;
            half_chop(rest.c_str(), clan, rest);
            // Set even when no clan has that name. The filter then drops everyone, so a mistyped
            // clan gives an empty list and not the full one.
            by_clan = true;
            clan_found = clan_id_by_name(clan.c_str(), clan_id);
            break;
        }
        case 'C':
            clan_only = true;
            break;
        case 'l': {
            std::string range;
            half_chop(rest.c_str(), range, rest);
            read_range(range, low, high);
            break;
        }
        default:
            send_to_char("format: who [minlev[-maxlev]] [-n name] [-s] [-o] [-q] [-r] [-z] [-a] "
                         "[-c name] [-C] \n\r",
                         ch);
            return;
        }
    }

    const bool colour = colour_level(ch) >= 1;
    // Gives an empty text when colour is off, so the formats below serve both cases.
    auto col = [colour](const char *c) { return colour ? c : ""; };

    std::string text = "Players\n\r-------\n\r";
    int num_can_see = 0, walked = 0;
    for (descriptor_data *d = descriptor_list; d; d = d->next) {
        // Long lists go out in parts, one after every 50 connections walked.
        if (walked > 0 && walked % WHO_FLUSH_EVERY == 0) {
            send_to_char(text, ch);
            text.clear();
        }
        ++walked;
        if (d->connected != CON_PLAYING) continue;
        // While switched, the player is listed as their own character and not as the body in use.
        char_data *tch = d->original ? d->original : d->character;
        if (!tch || tch->extracted) continue;
        const int lvl = GET_LEVEL(tch);
        if (!is_visible_char(ch, tch) || lvl < low || lvl > high) continue;
        // Hides the character from viewers of lower level only: at level 20 it is missing for a
        // level 19 viewer and shown to one of level 20.
        if (!IS_NPC(tch) && PRF2_FLAGGED(tch, PRF2_NOWHO) && lvl > GET_LEVEL(ch)) continue;
        if (!name.empty() && !name_matches(tch, name)) continue;
        if (outlaws && !is_outlaw(tch)) continue;
        if (quest && !PRF_FLAGGED(tch, PRF_QUEST)) continue;
        if (localwho && tch->in_room != ch->in_room) continue;
        if (zonewho && (zone_of(tch->in_room) < 0 || zone_of(tch->in_room) != zone_of(ch->in_room)))
            continue;
        if (assassins && !PLR_FLAGGED(tch, PLR_ASSASIN)) continue;
        if (by_clan && (!clan_found || tch->specials2.clannum != clan_id)) continue;
        if (clan_only && tch->specials2.clannum == 0) continue;

        const bool imm = lvl >= 31;
        if (short_list) {
            // The name is padded and cut to 12 characters to keep the columns straight, and a line
            // break follows every fourth entry.
            text = sformat("%s%s[%2d %s] %-12.12s%s", text.c_str(), imm ? col(C_YEL) : "", lvl,
                           race_abbrev(tch), GET_NAME(tch), imm ? col(C_NRM) : "");
            if (++num_can_see % 4 == 0) text += "\n\r";
            continue;
        }
        ++num_can_see;

        const bool assassin = PLR_FLAGGED(tch, PLR_ASSASIN);
        const bool leader = PLR_FLAGGED(tch, PLR_CLANLEADER);
        // The tag takes the place of the level, and an assassin who also leads a clan is shown as
        // an assassin. The colour opened here stays on until one of the resets below.
        if (assassin)
            text += sformat("%s[AS %s] %s %s", col(C_GRN), race_abbrev(tch), GET_NAME(tch),
                            tch->player.title.c_str());
        else if (leader)
            text += sformat("%s[CL %s] %s %s", col(C_CYN), race_abbrev(tch), GET_NAME(tch),
                            tch->player.title.c_str());
        else
            text += sformat("%s[%2d %s] %s %s", imm ? col(C_YEL) : "", lvl, race_abbrev(tch),
                            GET_NAME(tch), tch->player.title.c_str());

        // An invisibility level takes precedence, so a character with both kinds shows only the
        // number.
        if (tch->specials.invis_level)
            text += sformat(" (i%d)", tch->specials.invis_level);
        else if (IS_AFFECTED(tch, AFF_INVISIBLE))
            text += " (invis)";
        // With both flags set, only <MAILING> is shown.
        if (PLR_FLAGGED(tch, PLR_MAILING))
            text += " <MAILING>";
        else if (PLR_FLAGGED(tch, PLR_WRITING))
            text += " <WRITING>";
        if (PLR_FLAGGED(tch, PLR_THIEF)) text += " <THIEF>";
        if (PLR_FLAGGED(tch, PLR_KILLER)) text += " <KILLER>";
        if (PLR_FLAGGED(tch, PLR_AFK)) text += " <AFK>";
        if (PRF_FLAGGED(tch, PRF_NOTELL)) text += " <NOTELL>";
        if (PRF2_FLAGGED(tch, PRF2_NOWHO)) text += " <NOWHO>";
        // Levels above the limit count as 0 and are never marked. For the others the mark starts
        // at 4 ticks, which is 5 minutes, and the rules can switch it off.
        const int idle = lvl <= WHO_IDLE_MAX_LEVEL ? idle_minutes(tch) : 0;
        if (idle > 4 && rules().who_idle_mark)
            text += sformat(" <IDLE: %s>", std::to_string(idle).c_str());

        text += " {";
        if (!PRF_FLAGGED(tch, PRF_NOGRATZ)) text += "Z";
        if (!PRF_FLAGGED(tch, PRF_DEAF)) text += "S";
        if (!PRF_FLAGGED(tch, PRF_NOCLANSAY)) text += "C";
        if (PRF2_FLAGGED(tch, PRF2_INFO)) text += "I";
        if (!PRF_FLAGGED(tch, PRF_NOAUCT)) text += "T";
        if (!PRF_FLAGGED(tch, PRF_NONEWBIE)) text += "N";
        if (!PRF_FLAGGED(tch, PRF_NOASAY)) text += "A";
        if (!PRF_FLAGGED(tch, PRF_NOGOSS)) text += "G";
        if (PRF_FLAGGED(tch, PRF_QUEST)) text += "Q";
        if (imm && GET_LEVEL(ch) >= 31 && !PRF_FLAGGED(tch, PRF_NOWIZ)) text += "W";
        text += "} ";
        // From level 31 up the colour ends before the clan name. A lower assassin or leader keeps
        // it through the clan name and is reset after it.
        if (imm) text += col(C_NRM);

        // The list only reads clans: an unknown clan number is shown as no clan.
        if (tch->specials2.clannum > 0) {
            const char *clan = clan_name_by_id(tch->specials2.clannum);
            // The name was checked for null and empty first, because its first letter is raised to
            // a capital and the rest is read from clan + 1.
            if (clan && *clan)
                text +=
                    sformat(" <%c%s>", std::toupper(static_cast<unsigned char>(clan[0])), clan + 1);
        }
        if (assassin || leader) text += col(C_NRM);
        text += "\n\r";
    }
    // The gathered text goes in as an argument and not as the format, so a percent sign in a title
    // is printed as it stands.
    text = sformat("%s\n\r%d characters displayed.\n\r", text.c_str(), num_can_see);
    send_to_char(text, ch);
}

// ---------------------------------------------------------------------------
// users

void do_users(char_data *ch, const char *argument, int, int) {
    int low = 0, high = 37;
    std::string name, host;
    // ranged records that -l was given. Without it no level is filtered, not even one above 37.
    bool deadweight = false, playing = false, outlaws = false, ranged = false;

    std::string word, rest = skip_spaces(argument ? argument : "");
    while (!rest.empty()) {
        half_chop(rest.c_str(), word, rest);
        if (word.empty()) break;
        // Unlike in do_who, a bare number is no option here and brings up the format line.
        const char opt = word.size() == 2 && word[0] == '-' ? word[1] : 0;
        switch (opt) {
        case 'd':
            deadweight = true;
            break;
        case 'p':
            playing = true;
            break;
        case 'o':
        case 'k':
            // Options that test a character also set playing, because their filters are applied
            // only to connections in the game.
            outlaws = playing = true;
            break;
        case 'l': {
            std::string range;
            half_chop(rest.c_str(), range, rest);
            read_range(range, low, high);
            ranged = playing = true;
            break;
        }
        case 'n':
            half_chop(rest.c_str(), name, rest);
            playing = true;
            break;
        case 'h':
            half_chop(rest.c_str(), host, rest);
            playing = true;
            break;
        default:
            send_to_char("format: users [-l minlevel[-maxlevel]] [-n name] [-h host] [-o] [-p]\n\r",
                         ch);
            return;
        }
    }

    send_to_char("Num Name                    State          Idl Login@   Site\n\r"
                 "--- ----------------------- -------------- --- -------- "
                 "------------------------\n\r",
                 ch);

    const bool colour = colour_level(ch) >= 1;
    int num_can_see = 0;
    for (descriptor_data *d = descriptor_list; d; d = d->next) {
        const bool is_playing = d->connected == CON_PLAYING;
        // These two tests exclude each other, so -d together with an option that sets playing
        // lists nothing.
        if (is_playing && deadweight) continue;
        if (!is_playing && playing) continue;

        char_data *tch = nullptr;
        std::string classname = "   -   ";
        if (is_playing) {
            tch = d->original ? d->original : d->character;
            if (!tch || tch->extracted) continue;
            if (rules().users_hide_compact && PRF_FLAGGED(tch, PRF_COMPACT)) continue;
            if (!host.empty() && !std::strstr(d->host, host.c_str())) continue;
            if (!name.empty() && !name_matches(tch, name)) continue;
            if (ranged && (GET_LEVEL(tch) < low || GET_LEVEL(tch) > high)) continue;
            if (outlaws && !is_outlaw(tch)) continue;
            if (!is_visible_char(ch, tch)) continue;
            classname = sformat("[%2d %s]", GET_LEVEL(tch), race_abbrev(tch));
        } else {
            // May be null for a connection that has no character yet; the name falls back to
            // UNDEFINED below.
            tch = d->character;
        }

        // Starts out zeroed, so the column is empty if the time cannot be converted.
        char login[16] = {};
        const time_t when = d->login_time;
        struct tm tmv;
        if (localtime_r(&when, &tmv)) std::strftime(login, sizeof(login), "%H:%M:%S", &tmv);

        const char *state = is_playing && d->original ? "Switched" : state_name(d->connected);
        std::string idle;
        if (is_playing && tch && GET_LEVEL(tch) <= USERS_IDLE_MAX_LEVEL)
            idle = sformat("%3d", idle_minutes(tch));

        const char *who = tch ? GET_NAME(tch) : "";
        // Without a name the line stays in the list, but the level and race column is blanked.
        if (!who || !*who) {
            who = "UNDEFINED";
            classname = "   -   ";
        }
        std::string line = sformat("%3d %-4s %-15s %-14s %-3s %-8s ", d->desc_num,
                                   classname.c_str(), who, state, idle.c_str(), login);
        line += d->host[0] ? sformat("[%s]\n\r", d->host) : std::string("[Hostname unknown]\n\r");
        // Green marks connections that are not in the game.
        if (!is_playing && colour) line = sformat("%s%s%s", C_GRN, line.c_str(), C_NRM);

        // The earlier test was on the original character; this one is on the body in use. A
        // switched player is listed and counted only if the viewer can see both.
        if (!is_playing || (d->character && is_visible_char(ch, d->character))) {
            send_to_char(line, ch);
            ++num_can_see;
        }
    }
    send_to_char(sformat("\n\r%d visible sockets connected.\n\r", num_can_see), ch);
}
