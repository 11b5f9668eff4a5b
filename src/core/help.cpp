/*
 * Looks up help topics in a text file through a sorted keyword index held in memory.
 * build_help_index scans the file once and pairs each keyword with the offset of its entry;
 * do_help then searches help_index and reads the one entry found through help_fl. The offsets fit
 * only the file that was indexed, so index, top and file must change together.
 */
#include "core/help.h"

#include <algorithm>
#include <cstring>

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/utils.h"
#include "world/db.h"

std::vector<help_index_element> help_index, wizhelp_index;
// Highest valid position in each index, not a count, so -1 means empty.
int top_of_helpt = -1, top_of_wizhelpt = -1;

namespace {
constexpr size_t HELP_KEYWORD_LINE = 80; // longest keyword line read
constexpr int HELP_PIECE = 80;           // fgets size: pieces of at most 79 characters

// A plain space does not count here, so a quoted word can hold one, while a tab still ends it.
bool word_end(unsigned char c) {
    return c < ' ' || c > 127;
}

// One whole line without its '\n'; false at end of file with nothing read.
bool read_line(FILE *fl, std::string &line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = getc(fl)) != EOF) {
        any = true;
        if (c == '\n') return true;
        line += char(c);
    }
    // A last line without a newline still counts as read.
    return any;
}
} // namespace

// Returns the position after the word, which the caller passes back in to get the next one. Words
// accepted by fill_word are skipped.
const char *one_word(const char *argument, std::string &first_arg) {
    const char *p = argument ? argument : "";
    do {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
            ++p;
        first_arg.clear();
        if (*p == '"') {
            ++p;
            while (*p && *p != '"' && !word_end(static_cast<unsigned char>(*p)))
                first_arg += *p++;
            if (*p == '"') ++p;
        } else {
            while (*p && *p != ' ' && !word_end(static_cast<unsigned char>(*p)))
                first_arg += *p++;
        }
        for (char &c : first_arg)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    } while (!first_arg.empty() && fill_word(first_arg.c_str()));
    return p;
}

std::vector<help_index_element> build_help_index(FILE *fl, int &num) {
    std::vector<help_index_element> list;
    std::string line;
    for (;;) {
        const long pos = ftell(fl);
        if (!read_line(fl, line)) break;
        if (line.size() > HELP_KEYWORD_LINE - 1) line.resize(HELP_KEYWORD_LINE - 1);
        std::string word;
        const char *scan = line.c_str();
        for (;;) {
            scan = one_word(scan, word);
            if (word.empty()) break;
            // Keywords of one line share its offset, so the text shown later starts with the
            // keyword line itself.
            list.push_back({word, pos});
        }
        // Stays true at end of file, so a missing "#~" also ends the scan; another "#" line means
        // a further entry follows.
        bool last = true;
        while (read_line(fl, line))
            if (!line.empty() && line[0] == '#') {
                last = line.size() > 1 && line[1] == '~';
                break;
            }
        if (last) break;
    }
    // The bisection in help_search relies on this str_cmp order.
    std::stable_sort(list.begin(), list.end(),
                     [](const help_index_element &a, const help_index_element &b) {
                         return str_cmp(a.keyword.c_str(), b.keyword.c_str()) < 0;
                     });
    num = int(list.size()) - 1;
    return list;
}

// The first pass wants the whole keyword, the second accepts a prefix, so "heal" finds "heal"
// before "healing". A prefix hit is whichever match the bisection meets first: with three matching
// keywords and top 2, that is position 1.
int help_search(const std::vector<help_index_element> &index, int top, const char *arg) {
    if (top >= int(index.size())) top = int(index.size()) - 1;
    const int len = int(std::strlen(arg));
    for (int pass = 0; pass < 2; ++pass) {
        int bot = 0, hi = top;
        while (bot <= hi) {
            const int mid = (bot + hi) / 2;
            const char *key = index[size_t(mid)].keyword.c_str();
            const int chk = pass == 0 ? str_cmp(arg, key) : strn_cmp(arg, key, len);
            if (chk == 0) return mid;
            if (chk > 0)
                bot = mid + 1;
            else
                hi = mid - 1;
        }
    }
    return -1;
}

std::string help_read_entry(FILE *fl, long pos) {
    std::string reply;
    if (!fl || fseek(fl, pos, SEEK_SET) != 0) return reply;
    char piece[HELP_PIECE];
    while (fgets(piece, sizeof(piece), fl) && piece[0] != '#') {
        reply += piece;
        reply += '\r';
    }
    return reply;
}

void do_help(char_data *ch, const char *argument, int, int) {
    if (!ch->desc) return;
    std::string topic = skip_spaces(argument ? argument : "");
    if (topic.empty()) {
        send_to_char(help, ch);
        return;
    }
    if (help_index.empty() || !help_fl) {
        send_to_char("No help available.\n\r", ch);
        return;
    }
    // The topic is searched as one keyword, so "magic missile" becomes "magic_missile".
    std::replace(topic.begin(), topic.end(), ' ', '_');
    const int hit = help_search(help_index, top_of_helpt, topic.c_str());
    if (hit < 0) {
        send_to_char("There is no help entry for that.\n\r", ch);
        return;
    }
    page_string(ch->desc, help_read_entry(help_fl, help_index[size_t(hit)].pos), 1);
}
