/*
 * Expands in-band colour codes into terminal escape sequences, or strips them when colour is off.
 * Both code forms end as an index into one table: a letter is looked up, a two-digit number is the
 * index itself. The text is rewritten in one left-to-right pass, so expanded output is never
 * scanned again.
 */
#include "core/color.h"

#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"

// The order is fixed: is_colour and typed "\cNN" numbers index this table directly, so moving an
// entry recolours existing text.
const char *const COLOURLIST[30] = {
    "\x1b[0;0m",  "\x1b[0;31m", "\x1b[0;32m", "\x1b[0;33m", "\x1b[0;34m", "\x1b[0;35m",
    "\x1b[0;36m", "\x1b[0;37m", "\x1b[1;31m", "\x1b[1;32m", "\x1b[1;33m", "\x1b[1;34m",
    "\x1b[1;35m", "\x1b[1;36m", "\x1b[1;37m", "\x1b[41m",   "\x1b[42m",   "\x1b[43m",
    "\x1b[44m",   "\x1b[45m",   "\x1b[46m",   "\x1b[47m",   "&",          "\\",
    "\x1b[40m",   "\x1b[0;30m", "",           "\x1b[7m",    "\x1b[4m",    "\x1b[1;30m"};

int is_colour(char c) {
    switch (c) {
    case 'n':
        return 0;
    case 'r':
        return 1;
    case 'g':
        return 2;
    case 'y':
        return 3;
    case 'b':
        return 4;
    case 'm':
        return 5;
    case 'c':
        return 6;
    case 'w':
        return 7;
    case 'R':
        return 8;
    case 'G':
        return 9;
    case 'Y':
        return 10;
    case 'B':
        return 11;
    case 'M':
        return 12;
    case 'C':
        return 13;
    case 'W':
        return 14;
    case 'k':
        return 25;
    case 'K':
        return 29;
    case 'u':
        return 28;
    case 'f':
        return 26;
    case '&':
        return 22;
    case '\\':
        return 23;
    default:
        return -1;
    }
}

bool isnum(char c) {
    return c >= '0' && c <= '9';
}

int colour_level(const char_data *ch) {
    return (PRF_FLAGGED(ch, PRF_COLOR_1) ? 1 : 0) + (PRF_FLAGGED(ch, PRF_COLOR_2) ? 2 : 0);
}

void proc_color(std::string &text, int on) {
    if (text.empty()) return;
    // Most text has no codes at all: it stays as it is, but for the length limit.
    if (text.find_first_of("&\\") == std::string::npos) {
        if (text.size() > size_t(MAX_STRING_LENGTH)) text.resize(MAX_STRING_LENGTH);
        return;
    }
    std::string out;
    out.reserve(text.size() + 16);
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        int idx = -1;
        if (text[i] == '\\' && i + 3 < n && text[i + 1] == 'c' && isnum(text[i + 2]) &&
            isnum(text[i + 3])) {
            idx = (text[i + 2] - '0') * 10 + (text[i + 3] - '0');
            // Two digits reach 99, so numbers past the table become the reset entry: "\c08" gives
            // bright red, "\c45" gives entry 0.
            if (idx > 29) idx = 0;
            i += 4;
        } else if (text[i] == '&' && i + 1 < n && (idx = is_colour(text[i + 1])) >= 0) {
            // Both characters are consumed, so "&&" yields one "&" and its second half starts no
            // new code; an unknown "&z" stays as typed.
            i += 2;
        } else {
            out += text[i++];
            continue;
        }
        const char *entry = COLOURLIST[idx];
        // Without colour only the literal "&" and "\" survive.
        if (on || (entry[0] && !entry[1])) out += entry;
    }
    // Checked again after expansion, since "&r" grows from two bytes to seven.
    if (out.size() > size_t(MAX_STRING_LENGTH)) out.resize(MAX_STRING_LENGTH);
    text.swap(out);
}
