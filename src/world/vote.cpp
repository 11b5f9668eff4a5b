/*
 * Runs a single poll: staff set it up with olv, players vote through the booth, and the counts are
 * appended to a file of final results. The issue and the votes live in globals that are mirrored
 * on disk, so init_vote can rebuild them. Each accepted vote goes into memory first and then the
 * whole results file is rewritten from there. Tallying reads both the issue and the votes, so it
 * has to come before either is cleared, and a tally that reaches its file also turns voting off.
 */
#include "world/vote.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/filefmt.h"

// The olv command changes this copy directly; the issue file follows only on "olv save".
vote_dat vote_data;
// Newest vote first, the reverse of the order in the results file.
std::vector<vote_res> vote_results;
// 1 while voting is on. The setting outlasts a restart through NOVOTE_FILE, whose mere existence
// means off.
int voting_toggle = 1;

namespace {

constexpr const char *NO_ISSUE_TEXT = "There are no current voting issues at this time.\n\r";

// The holder of the right to use olv, by id number, so a holder who left the game
// is never looked at again.
bool olv_held = false;
// Means something only while olv_held is true.
int32_t olv_user_id = 0;

bool file_exists(const char *path) {
    return access(path, F_OK) == 0;
}

// Returns the name the file was kept under.
std::string keep_aside(const char *path) {
    // An empty result means no copy was made, so the original path is the name to report.
    std::string copy = set_damaged_file_aside(path);
    return copy.empty() ? path : copy;
}

// The results file always holds the votes in memory, oldest first.
bool write_results() {
    // No votes is stored as no file rather than an empty one.
    if (vote_results.empty()) return remove_save_file(VOTE_RESULTS_FILE);
    std::string out;
    // Memory is newest first, so walking it backwards writes oldest first. Votes by 5 and then 9
    // are held as 9, 5 and written as 5, 9; read_results inserts each at the front and gets 9, 5
    // again.
    for (auto it = vote_results.rbegin(); it != vote_results.rend(); ++it)
        out += sformat("#%d %d\n", it->idnum, it->vote);
    return write_file_atomic(VOTE_RESULTS_FILE, out);
}

// Adds to whatever vote_results already holds, so the list must be empty beforehand or votes would
// count twice.
void read_results() {
    std::string data;
    if (!read_whole_file(VOTE_RESULTS_FILE, data)) {
        log("No vote_results file found, re-initializing.");
        return;
    }
    log("Reading vote results file.");
    const char *p = data.c_str();
    bool bad = false;
    for (;;) {
        int id = 0, choice = 0, used = 0;
        // %n stores how many characters were consumed but does not add to the return value, so a
        // full record returns 2.
        if (std::sscanf(p, " #%d %d%n", &id, &choice, &used) != 2) {
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
                ++p;
            // Only white space may follow the last record. The position is also checked against
            // the real size, because a zero byte inside the data would otherwise look like a
            // proper end.
            bad = *p != '\0' || p != data.c_str() + data.size();
            break;
        }
        // Checked while still int, since narrowing to sh_int first would hide an out-of-range
        // number.
        if (id < SHRT_MIN || id > SHRT_MAX || choice < SHRT_MIN || choice > SHRT_MAX) {
            bad = true;
            break;
        }
        vote_results.insert(vote_results.begin(), vote_res{sh_int(id), sh_int(choice)});
        p += used;
    }
    if (bad) {
        // The votes before the damage still count and stay on file; the rest is kept aside.
        log("SYSERR: misc/vote_results is corrupt; kept as " + keep_aside(VOTE_RESULTS_FILE));
        write_results();
    }
}

void forget_votes() {
    vote_results.clear();
}

// Records marked extracted are still on character_list but count as gone.
bool holder_in_game() {
    for (char_data *i = character_list; i; i = i->next)
        if (!i->extracted && !IS_NPC(i) && i->specials2.idnum == olv_user_id) return true;
    return false;
}

const char *holder_name() {
    for (char_data *i = character_list; i; i = i->next)
        if (!i->extracted && !IS_NPC(i) && i->specials2.idnum == olv_user_id) return GET_NAME(i);
    return "";
}

// A "~" that would end the text early in the file loses its power to do so.
std::string tilde_safe(const std::string &text) {
    // Only a "~" with nothing but blanks between it and the end of its line is changed, the same
    // test vote_issue_read uses to find the end. "a~b" stays as it is, while "done~" becomes
    // "done-".
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '~') continue;
        size_t j = i + 1;
        while (j < out.size() && (out[j] == ' ' || out[j] == '\t' || out[j] == '\r'))
            ++j;
        if (j == out.size() || out[j] == '\n') out[i] = '-';
    }
    return out;
}

// The position in this table is the case number in the switch of olv, so the two must change
// together. Order also settles abbreviations, because the search stops at the first match: "s"
// finds "save" before "status".
const char *const olv_commands[] = {"vote",    "clear", "choices", "issue", "minlevel",
                                    "display", "save",  "read",    "status"};

} // namespace

// Layout: a line with the number of choices and the minimum level, the text, then a line with a
// lone "~".
std::string vote_issue_bytes(const vote_dat &v) {
    return sformat("#%d %d\n", v.max_choice, v.min_level) + tilde_safe(v.descript) + "\n~\n";
}

// Fills v only once the closing "~" is found; on false v is untouched. With "#3 10\nText\n~\n" the
// numbers end at offset 5, the text starts at 6, the "~" is at 11, and dropping the line end
// before it leaves "Text".
bool vote_issue_read(const std::string &bytes, vote_dat &v) {
    int choices = 0, level = 0, used = 0;
    if (std::sscanf(bytes.c_str(), " #%d %d%n", &choices, &level, &used) != 2) return false;
    if (choices < 0 || choices > SHRT_MAX || level < SHRT_MIN || level > SHRT_MAX) return false;
    size_t start = size_t(used);
    while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t'))
        ++start;
    // Just one line end belongs to the header; further empty lines are part of the text.
    if (start < bytes.size() && bytes[start] == '\n') ++start;
    for (size_t i = start; i < bytes.size(); ++i) {
        if (bytes[i] != '~') continue;
        size_t j = i + 1;
        while (j < bytes.size() && (bytes[j] == ' ' || bytes[j] == '\t' || bytes[j] == '\r'))
            ++j;
        // A "~" with other characters after it on the line is ordinary text.
        if (j != bytes.size() && bytes[j] != '\n') continue;
        size_t end = i;
        if (end > start && bytes[end - 1] == '\n') --end; // the writer's own line end
        v.descript = bytes.substr(start, end - start);
        v.max_choice = sh_int(choices);
        v.min_level = sh_int(level);
        return true;
    }
    // No closing "~" means the text was cut short, so the whole issue is refused.
    return false;
}

// Replaces the issue and the toggle but adds to the votes, so a repeated call needs forget_votes
// first.
void init_vote() {
    read_results();
    vote_data = vote_dat();
    std::string data;
    if (read_whole_file(VOTE_ISSUE_FILE, data)) {
        if (!vote_issue_read(data, vote_data)) {
            log("SYSERR: misc/vote_issue is corrupt; kept as " + keep_aside(VOTE_ISSUE_FILE));
            vote_data = vote_dat();
            vote_data.descript = NO_ISSUE_TEXT;
        }
    } else {
        vote_data.descript = NO_ISSUE_TEXT;
    }
    voting_toggle = file_exists(NOVOTE_FILE) ? 0 : 1;
}

void save_vote(const vote_res &) {
    // Writes the complete list, not just the new vote, so the file matches memory after each
    // success.
    if (!write_results()) mudlog("Serious error trying to write vote results file!", BRF, 35, 1);
}

void clear_votes() {
    forget_votes();
    // A file that is already absent is the wanted outcome, so ENOENT is not reported.
    if (unlink(VOTE_RESULTS_FILE) < 0 && errno != ENOENT) perror(VOTE_RESULTS_FILE);
}

// Leaves the votes and the on/off setting alone.
void clear_vote_data() {
    vote_data.descript.clear();
    vote_data.max_choice = 0;
    vote_data.min_level = 0;
}

void enable_vote() {
    voting_toggle = 1;
    if (unlink(NOVOTE_FILE) < 0 && errno != ENOENT) perror(NOVOTE_FILE);
}

void disable_vote() {
    voting_toggle = 0;
    // The marker's content is never read, so an existing one is left as it is and a new one is
    // empty.
    if (!file_exists(NOVOTE_FILE) && !write_file_atomic(NOVOTE_FILE, "")) perror(NOVOTE_FILE);
}

// Counts by scanning all votes once per choice. With 3 choices and votes 2, 1, 2 it lists 1, 2 and
// 0 votes; a vote above max_choice appears in no line.
std::string tally_info() {
    if (vote_data.descript.empty() || vote_data.max_choice < 1)
        return "No current issue/or choices\n\r";
    std::string t = "Voting Issue:\n\r" + vote_data.descript + "\n\r";
    t += "Final voting results:\n\r";
    for (int c = 1; c <= vote_data.max_choice; ++c) {
        int n = 0;
        for (const vote_res &v : vote_results)
            if (v.vote == c) ++n;
        t += sformat("vote choice %d -- %d votes.\n\r", c, n);
    }
    return t;
}

// Shows the tally to ch and adds it to the final results. Voting is turned off only after the
// write succeeds; on false both the toggle and the votes are as before.
bool tally_to_file(char_data *ch) {
    const std::string text = tally_info();
    send_to_char(text, ch);
    std::string old;
    // A missing file just means this is the first tally. One that exists but can't be read stops
    // the work, because writing would replace the earlier results with this one alone.
    if (!read_whole_file(VOTE_FINAL_FILE, old) && file_exists(VOTE_FINAL_FILE)) {
        mudlog("Serious error trying to write final vote res file!", BRF, 32, 1);
        return false;
    }
    if (!write_file_atomic(VOTE_FINAL_FILE, old + text)) {
        mudlog("Serious error trying to write final vote res file!", BRF, 32, 1);
        return false;
    }
    disable_vote();
    return true;
}

// Returns 0 for commands other than CMD_VOTE, leaving them unhandled, and 1 once it has answered
// the player, refusals included.
int votebooth(char_data *ch, int cmd, const char *argument) {
    if (cmd != CMD_VOTE) return 0;
    if (IS_NPC(ch)) {
        send_to_char("Mobs don't get any say here...you're only here to die! Scram!\n\r", ch);
        return 1;
    }
    std::string word;
    one_argument(argument ? argument : "", word);
    // Voting must be on, the player's level high enough and an issue present. The same answer
    // decides both whether the issue is shown and whether a vote is taken.
    const bool open =
        voting_toggle && GET_LEVEL(ch) >= vote_data.min_level && !vote_data.descript.empty();
    if (word.empty()) {
        if (open)
            send_to_char(vote_data.descript + "\n\r", ch);
        else
            send_to_char("There are no issues for you to vote on at this time.\n\r", ch);
        return 1;
    }
    if (!open) {
        send_to_char("Voting booths are currently offline.\n\r", ch);
        return 1;
    }
    const sh_int choice = sh_int(std::atoi(word.c_str()));
    // atoi gives 0 for a word that is not a number, so such input ends here.
    if (!choice) {
        send_to_char("That is not a valid vote option!\n\r", ch);
        return 1;
    }
    if (choice < 1 || choice > vote_data.max_choice) {
        send_to_char(sformat("You may only choose choices 1 through %d.\n\r", vote_data.max_choice),
                     ch);
        return 1;
    }
    const sh_int id = sh_int(ch->specials2.idnum);
    // One vote per character id; a vote once cast can't be changed.
    for (const vote_res &v : vote_results)
        if (v.idnum == id) {
            send_to_char("You have already voted! Take a hike!\n\r", ch);
            return 1;
        }
    // Front insertion keeps the newest-first order that write_results relies on.
    vote_results.insert(vote_results.begin(), vote_res{id, choice});
    send_to_char("Your vote has been recorded!\n\r", ch);
    save_vote(vote_results.front());
    return 1;
}

void do_tally(char_data *ch, const char *, int, int) {
    send_to_char(tally_info(), ch);
}

// One character at a time holds the command. Another is turned away while the holder is in the
// game, but takes over once the holder has left, or at once with "olv init".
void olv(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("You're a mob, get lost.\n\r", ch);
        return;
    }
    std::string word, arg;
    half_chop(argument ? argument : "", word, arg);
    if (word.empty()) {
        send_to_char("olv command syntax: \n\r"
                     "-----------------------------------------------------------------\n\r"
                     "olv init\n\rolv status\n\rolv vote <on | off>\n\rolv clear\n\r"
                     "olv minlevel <number>\n\rolv choices <number>\n\rolv issue\n\rolv read\n\r"
                     "olv save\n\rolv display\n\r",
                     ch);
        return;
    }
    // Must be typed in full and is handled before the holder check, which is what lets it take the
    // role from someone still present.
    if (word == "init") {
        send_to_char("You initialize yourself to do vote modification.\n\r", ch);
        olv_held = true;
        olv_user_id = ch->specials2.idnum;
        return;
    }
    int sub = -1;
    for (int i = 0; i < int(std::size(olv_commands)); ++i)
        if (is_abbrev(word.c_str(), olv_commands[i])) {
            sub = i;
            break;
        }
    if (olv_held && olv_user_id != ch->specials2.idnum) {
        if (holder_in_game()) {
            send_to_char(sformat("Current olv user: %s\n\r", holder_name()), ch);
            send_to_char("Type olv init to force yourself to be the olv user.\n\r", ch);
            return;
        }
        send_to_char("You initialize yourself to do vote modification.\n\r", ch);
    }
    // Reached by everyone not turned away above, so even an unknown subcommand makes its user the
    // holder.
    olv_held = true;
    olv_user_id = ch->specials2.idnum;

    // Missing or non-numeric text gives 0, which the 1 to 20 range for choices refuses.
    const int number = std::atoi(arg.c_str());
    switch (sub) {
    case 0: { // vote
        // "on" is a fill word to the argument parser: take the word as typed.
        std::string onoff = arg.substr(0, arg.find_first_of(" \t"));
        if (onoff == "on") {
            // The same condition under which tally_info can produce a count.
            if (!vote_data.descript.empty() && vote_data.max_choice >= 1) {
                send_to_char("Voting system ENABLED.\n\r", ch);
                enable_vote();
            } else {
                send_to_char("Voting system not properly initialized, cannot start.", ch);
            }
        } else if (onoff == "off") {
            send_to_char("Voting system DISABLED.\n\r", ch);
            disable_vote();
        } else {
            send_to_char("Syntax: olv vote on | off\n\r", ch);
        }
        break;
    }
    case 1: // clear
        // The tally comes first because it reads the issue and votes that the next two calls wipe.
        if (!vote_data.descript.empty() && vote_data.max_choice) tally_to_file(ch);
        clear_votes();
        clear_vote_data();
        send_to_char("Voting data has been cleared, results saved.\n\r", ch);
        break;
    case 2: // choices
        // Old votes are counted under the old number of choices, so this precedes the change to
        // max_choice.
        if (!vote_results.empty()) {
            send_to_char("Old votes being saved in final-results file...\n\r", ch);
            tally_to_file(ch);
            clear_votes();
        }
        if (number >= 1 && number <= 20) {
            vote_data.max_choice = sh_int(number);
            send_to_char("Number of choices initialized.\n\r", ch);
        } else {
            send_to_char("Invalid number of choices.\n\r", ch);
        }
        break;
    case 3: // issue
        if (!vote_data.descript.empty() && vote_data.max_choice && !vote_results.empty())
            tally_to_file(ch);
        clear_votes();
        // The editor appends to this string, so it is emptied for the new text to start fresh.
        vote_data.descript.clear();
        if (ch->desc) {
            SET_BIT(ch->specials2.act, PLR_WRITING);
            // The editor writes straight into the global, so the new issue takes effect in memory
            // line by line, while the file keeps the old one until "olv save".
            ch->desc->str = &vote_data.descript;
            ch->desc->max_str = MAX_STRING_LENGTH;
            ch->desc->str_one_line = false;
        }
        break;
    case 4: // minlevel
        if (number >= 0 && number <= 36) {
            vote_data.min_level = sh_int(number);
            send_to_char("Minimum level initialized.\n\r", ch);
        } else {
            send_to_char("Invalid minimum level for voting!\n\r", ch);
        }
        break;
    case 5: { // display
        std::string t = "\n\rVoting issue:\n\r";
        t += vote_data.descript.empty() ? std::string("[NULL]\n\r") : vote_data.descript;
        t += sformat("Minimum level: %d\n\r", vote_data.min_level);
        t += sformat("Number of choices: %d\n\r", vote_data.max_choice);
        send_to_char(t, ch);
        break;
    }
    case 6: // save
        if (vote_data.descript.empty() || !vote_data.max_choice) {
            send_to_char("A descript or # of choices does not exist, aborting...\n\r", ch);
            break;
        }
        // A new poll starts empty, on file and in memory alike; the votes cast so far
        // are tallied first, and kept when the tally cannot be written.
        if (!vote_results.empty()) {
            // A successful tally also switches voting off, so a poll saved over old votes needs
            // "olv vote on" before it opens.
            if (!tally_to_file(ch)) {
                send_to_char("The votes cast could not be tallied; they are kept.\n\r", ch);
                break;
            }
            clear_votes();
        }
        if (!write_file_atomic(VOTE_ISSUE_FILE, vote_issue_bytes(vote_data))) {
            mudlog("Serious screw up in open vote issues file for write access! Aborting!", BRF, 35,
                   1);
            break;
        }
        // With no votes in memory the block above was skipped, so this is what removes a results
        // file left on disk.
        clear_votes();
        send_to_char("Voting data save is complete.\n\r", ch);
        break;
    case 7: // read
        clear_vote_data();
        // Empties memory only. clear_votes would also delete the results file that init_vote is
        // about to read.
        forget_votes();
        init_vote();
        break;
    case 8: // status
        send_to_char(
            sformat("Voting booths are currently turned %s.\n\r", voting_toggle ? "on" : "off"),
            ch);
        break;
    // An unmatched word left sub at -1 and ends up here.
    default:
        send_to_char("Unknown olv command.\n\r", ch);
        break;
    }
}
