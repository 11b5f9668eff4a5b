// Searching the server's log files from inside the game.
#include "immortal/viewlog.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <new>
#include <re2/re2.h>
#include <sys/stat.h>
#include <vector>

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/utils.h"

// Two ways of searching the logs. The viewer is spread over many calls: do_newviewlog checks the
// request, hangs a viewlog_data on the descriptor and sets CON_VIEWLOG, then viewlog_progress
// reads a few pieces per call until end_search frees the record and restores CON_PLAYING. The
// record holds the open file, the position in logfiles and the tail of an unfinished line. qlog
// does its work in one call instead, limited by a byte budget, and pages the start of the result
// file it wrote.
const char *const logs[] = {"passwords", "dts",    "godcmds", "extracts", "steals",
                            "rip",       "syslog", "all",     "\n"};

// Runs parallel to logs, so the index search_block finds there picks the file here: "dts" is 1 and
// opens ../log/dts. The last slot differs, being the word "all" there and ../syslog here. The
// order matters, since a search of several files simply counts upwards.
const char *const logfiles[] = {"../log/badpws",        "../log/dts",        "../log/godcmds",
                                "../log/item_extracts", "../log/mob_steals", "../log/rip",
                                "../log/syslog.last",   "../syslog"};

namespace {

constexpr int LOG_SYSLOG = 6, LOG_ALL = 7, LOG_LAST = 7;

// The matches belong to the caller and not to the record, so they can still be sent after
// viewlog_close has freed it.
void end_search(descriptor_data *d, const std::string &matches, const char *closing) {
    viewlog_close(d);
    d->connected = CON_PLAYING;
    if (!matches.empty()) send_to_char(matches, d->character);
    send_to_char(closing, d->character);
}

} // namespace

// A second call finds pviewlog null and does nothing. fp is tested apart because a record may
// outlive its file, or never have had one when fopen failed.
void viewlog_close(descriptor_data *d) {
    viewlog_data *v = d->pviewlog;
    if (!v) return;
    if (v->fp) std::fclose(v->fp);
    delete v;
    d->pviewlog = nullptr;
}

void do_newviewlog(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch) || !ch->desc) return;
    descriptor_data *d = ch->desc;
    std::string type, text;
    half_chop(argument, type, text);
    const int index = type.empty() ? -1 : search_block(type, logs, 0);
    if (index < 0) {
        send_to_char("Invalid option, valid types are:\n\rpasswords\n\rdts\n\rgodcmds\n\r", ch);
        send_to_char("extracts\n\rsteals\n\rrip\n\rsyslog\n\rall (This means everything!)\n\r", ch);
        return;
    }
    if (text.empty()) {
        send_to_char("usage: viewlog <type> <search string>\n\r", ch);
        return;
    }
    // 79 characters pass and 80 are refused, so the copy below, which includes the terminator,
    // fills at most the 80 bytes of searchstr.
    if (text.size() >= size_t(VIEWLOG_SEARCH_FIELD)) {
        send_to_char(
            sformat("The search text holds at most %d characters.\n\r", VIEWLOG_SEARCH_FIELD - 1),
            ch);
        return;
    }
    send_to_char("working...\n\r", ch);
    viewlog_close(d); // a search left over is never leaked
    auto *v = new (std::nothrow) viewlog_data;
    if (!v) {
        send_to_char("Error in viewlog.\n\r", ch);
        return;
    }
    d->pviewlog = v;
    // The mode decides where the search ends, fileon where it begins. "rip" gives mode 1 and file
    // 5 alone; "syslog" reads files 6 and 7; "all" reads 0 to 7.
    v->mode = sh_int(index == LOG_SYSLOG ? 6 : index == LOG_ALL ? 7 : 1);
    v->fileon = sh_int(index == LOG_SYSLOG ? LOG_SYSLOG : index == LOG_ALL ? 0 : index);
    v->fp = std::fopen(logfiles[v->fileon], "r");
    if (v->fp) {
        std::memcpy(v->searchstr, text.c_str(), text.size() + 1);
        // The state changes only once the file is open, so a failed start leaves the connection as
        // it was.
        d->connected = CON_VIEWLOG;
        return;
    }
    if (v->mode == 1) send_to_char(logfiles[v->fileon], ch);
    send_to_char("Problem with viewlog.\n\r", ch);
    viewlog_close(d);
}

void viewlog_progress(descriptor_data *d) {
    if (!d->character) return;
    viewlog_data *v = d->pviewlog;
    if (!v || !v->fp) {
        // Nothing to read: the connection goes back to the game.
        viewlog_close(d);
        d->connected = CON_PLAYING;
        return;
    }
    // At least 1, because do_newviewlog refuses an empty text; want - 1 below therefore cannot
    // wrap round.
    const size_t want = std::strlen(v->searchstr);
    std::string matches;
    char buf[VIEWLOG_LINE + 1];
    for (int attempt = 0; attempt < VIEWLOG_READS; ++attempt) {
        if (std::fgets(buf, sizeof buf, v->fp)) {
            const std::string piece = buf;
            const std::string probe = v->carry + piece;
            const bool hit = probe.find(v->searchstr) != std::string::npos;
            // A match that began in the last read shows with the part of it read then.
            if (hit) matches += v->carry_shown ? piece : probe;
            if (!piece.empty() && piece.back() == '\n') {
                v->carry.clear();
                v->carry_shown = false;
            } else {
                // Keeps the last want - 1 characters, the longest tail that cannot hold a whole
                // match by itself. Searching for "abc", a read ending in "xab" leaves "ab", and a
                // next read starting with "c" completes it. After a hit, carry_shown stops that
                // tail from being printed twice.
                v->carry = probe.size() >= want ? probe.substr(probe.size() - (want - 1)) : probe;
                v->carry_shown = hit;
            }
            continue;
        }
        // The carry is dropped with the file, or the end of one log could join the start of the
        // next into a false match.
        std::fclose(v->fp);
        v->fp = nullptr;
        v->carry.clear();
        v->carry_shown = false;
        if (v->mode == 1 || v->fileon >= LOG_LAST) {
            // end_search frees v, so nothing may touch it afterwards.
            end_search(d, matches, "end of logs\n\r");
            return;
        }
        ++v->fileon;
        v->fp = std::fopen(logfiles[v->fileon], "r");
        if (!v->fp) {
            end_search(d, matches, "Problem opening next viewlog file.\n\r");
            return;
        }
    }
    if (!matches.empty()) send_to_char(matches, d->character);
}

// ---------------------------------------------------------------------------
// qlog

namespace {

// The pattern is the extended syntax without back-references; the engine's memory bound keeps
// a pattern whose repetitions multiply from compiling into gigabytes (it is refused instead).
constexpr int64_t QLOG_MAX_MEM = 8 << 20;

const char *const QLOG_NOT_MADE = "The search could not be made: its result cannot be written.\n\r";

RE2::Options qlog_options() {
    RE2::Options o;
    o.set_posix_syntax(true);
    o.set_encoding(RE2::Options::EncodingLatin1); // bytes, as the logs hold them
    // A bad pattern is reported to the player through re.error() instead.
    o.set_log_errors(false);
    o.set_max_mem(QLOG_MAX_MEM);
    return o;
}

struct qlog_search {
    explicit qlog_search(const char *pattern) : re(pattern, qlog_options()) {}
    RE2 re;
    FILE *out = nullptr;
    // One qlog_search serves the whole command, so the budget is shared by all the files and not
    // renewed for each.
    long budget = QLOG_BUDGET;
    bool cut = false; // the budget ran out
};

// Writes every line of `path` that matches, each after `prefix`.
void qlog_file(qlog_search &q, const std::string &path, const std::string &prefix) {
    FILE *fl = std::fopen(path.c_str(), "r");
    if (!fl) return;
    std::string line;
    char buf[1024];
    while (q.budget > 0 && std::fgets(buf, sizeof buf, fl)) {
        const size_t n = std::strlen(buf);
        q.budget -= long(n);
        // Bytes past QLOG_LINE are read and charged but not kept. Eight full reads of 1023 give
        // 8184 bytes, so the ninth adds only 8.
        if (line.size() < QLOG_LINE) line.append(buf, std::min(n, QLOG_LINE - line.size()));
        if (n == 0 || buf[n - 1] != '\n') continue; // the line goes on in the next read
        std::string text = line;
        // A line cut at QLOG_LINE has lost its newline already, hence the test; fprintf puts one
        // back.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (RE2::PartialMatch(text, q.re))
            std::fprintf(q.out, "%s%s\n", prefix.c_str(), text.c_str());
        line.clear();
    }
    if (q.budget <= 0) q.cut = true;
    std::fclose(fl);
}

} // namespace

void do_qlog(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    const char *pattern = skip_spaces(argument ? argument : "");
    if (!*pattern) {
        send_to_char("Need a keyword to search for.\r\n", ch);
        return;
    }
    qlog_search q(pattern);
    if (!q.re.ok()) {
        send_to_char(sformat("That is not a search pattern: %s.\n\r", q.re.error().c_str()), ch);
        return;
    }
    // Written under another name and renamed when complete, so a failed search leaves the earlier
    // playercheck in place.
    const char *tmp = "playercheck.tmp";
    q.out = std::fopen(tmp, "w");
    if (!q.out) {
        perror("qlog");
        send_to_char(QLOG_NOT_MADE, ch);
        return;
    }
    qlog_file(q, "../syslog", "");
    std::vector<std::string> names;
    if (DIR *dir = opendir("../log")) {
        while (dirent *e = readdir(dir))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        closedir(dir);
    }
    // readdir promises no order; sorting fixes both the order of the output and which files the
    // budget reaches first.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        if (q.budget <= 0) break;
        const std::string path = "../log/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) qlog_file(q, path, path + ":");
    }
    // The result stands only when all of it reached the file: an old one is never shown as new.
    bool written = !std::ferror(q.out);
    // fclose flushes what is still buffered, so a write error such as a full disk may appear only
    // here.
    if (std::fclose(q.out) != 0) written = false;
    if (!written || std::rename(tmp, "playercheck") != 0) {
        perror("qlog");
        std::remove(tmp);
        send_to_char(QLOG_NOT_MADE, ch);
        return;
    }
    std::string text;
    if (FILE *fl = std::fopen("playercheck", "r")) {
        char buf[8188];
        // The player sees at most the first 8187 bytes; the file keeps the whole result.
        size_t n = std::fread(buf, 1, 8187, fl);
        text.assign(buf, n);
        std::fclose(fl);
    }
    if (q.cut) text += sformat("(The search stopped after %ld bytes of logs.)\n\r", QLOG_BUDGET);
    page_string(ch->desc, text, 1);
}
