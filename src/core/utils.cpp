/*
 * Holds the helpers that other modules lean on for chance, text, logging, flag names, time and the
 * violence rule. Random draws go through number to one generator, and both server logs share the
 * line format of log_line. mudlog builds on log and also walks the descriptor list to show the
 * line to players in the game. The name tables and the refusal message depend on the build's
 * rules(), so their output can differ between builds.
 */
#include "core/utils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "builds/rules.h"
#include "commands/act.comm.h"
#include "commands/act.comm.h"
#include "core/comm.h"
#include "world/constants.h"
#include "world/db.h"

// ---------------------------------------------------------------------------
// Random numbers

namespace {
// Built on first use, so it is ready whenever the first draw comes. Until set_random_seed is
// called, the fixed seed gives the same sequence on each run.
std::mt19937 &generator() {
    static std::mt19937 gen(5489u);
    return gen;
}
} // namespace

void set_random_seed(unsigned long seed) {
    generator().seed(static_cast<std::mt19937::result_type>(seed));
}

// Both ends are included. An empty or reversed range returns from without a draw: number(5, 1) is
// 5 and leaves the sequence where it was.
int number(int from, int to) {
    if (to <= from) return from;
    std::uniform_int_distribution<int> dist(from, to);
    return dist(generator());
}

// Adds num separate throws, so middle totals are likelier than extremes. No dice give 0; a size
// below 1 counts as 1, so dice(3, 0) logs an error and gives 3.
int dice(int num, int size) {
    if (num <= 0) return 0;
    if (size < 1) {
        log("SYSERR: dice(), size less than 1, setting to 1");
        size = 1;
    }
    int sum = 0;
    for (int i = 0; i < num; i++)
        sum += number(1, size);
    return sum;
}

// Finds the lowest set bit: 12 (binary 1100) gives 2. Zero also gives 0, so a caller that must
// tell "no bit" from bit 0 has to test the word first.
int bit_to_index(int32_t word) {
    uint32_t w = static_cast<uint32_t>(word);
    for (int i = 0; i < 32; i++)
        if (w & (uint32_t(1) << i)) return i;
    return 0;
}

// ---------------------------------------------------------------------------
// Strings

std::string vsformat(const char *fmt, va_list ap) {
    // The first pass uses up a copy, because ap is needed again when the text does not fit in
    // small.
    va_list copy;
    va_copy(copy, ap);
    char small[512];
    int n = vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    // n leaves out the closing NUL, which vsnprintf still writes: hence one extra byte here and
    // the trim afterwards.
    std::string out(size_t(n) + 1, '\0');
    vsnprintf(out.data(), out.size(), fmt, ap);
    out.resize(size_t(n));
    return out;
}

std::string sformat(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vsformat(fmt, ap);
    va_end(ap);
    return s;
}

// The copy comes from malloc, so it must be released with free, not delete. A null source gives an
// empty string, and the result is never null.
char *str_dup(const char *source) {
    if (!source) source = "";
    size_t n = strlen(source) + 1;
    char *p = static_cast<char *>(malloc(n));
    if (!p) malloc_failure();
    memcpy(p, source, n);
    return p;
}

namespace {
// Folds only A to Z, whatever the locale; other bytes compare as they are.
inline int lower_az(int c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}
} // namespace

// Returns -1, 0 or 1 without regard to case, with null counted as empty. Bytes compare as
// unsigned, so those above 127 sort after the letters.
int str_cmp(const char *a, const char *b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; a++, b++) {
        int ca = lower_az(static_cast<unsigned char>(*a));
        int cb = lower_az(static_cast<unsigned char>(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

// Compares at most n characters; an n of 0 or less makes any two strings equal.
int strn_cmp(const char *a, const char *b, int n) {
    if (!a) a = "";
    if (!b) b = "";
    for (int i = 0; i < n; i++, a++, b++) {
        int ca = lower_az(static_cast<unsigned char>(*a));
        int cb = lower_az(static_cast<unsigned char>(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Logs

namespace {
std::string time_stamp() {
    time_t ct = time(nullptr);
    char tbuf[32];
    struct tm tmv;
    localtime_r(&ct, &tmv);
    // The 24-character calendar form, e.g. "Mon Dec 21 14:53:20 2026".
    strftime(tbuf, sizeof tbuf, "%a %b %e %H:%M:%S %Y", &tmv);
    return tbuf;
}

std::string log_line(const std::string &str) {
    // The cut to 19 characters drops the year from the stamp.
    return sformat("%-19.19s :: %s\n", time_stamp().c_str(), str.c_str());
}
} // namespace

void log(const std::string &str) {
    std::string line = log_line(str);
    fputs(line.c_str(), stderr);
    fflush(stderr);
}

void ilog(const std::string &str) {
    FILE *fl = fopen("../log/itemlog", "a");
    if (!fl) return; // the item log is best effort
    fputs(log_line(str).c_str(), fl);
    fclose(fl);
}

// A nonzero file also writes the full text to the log; a negative level stops there and shows it
// to no player.
void mudlog(const std::string &str, int type, int level, int file) {
    if (file) log(str);
    if (level < 0) return;
    std::string text = str.size() > 255 ? str.substr(0, 255) : str;
    for (descriptor_data *i = descriptor_list; i; i = i->next) {
        if (i->connected != CON_PLAYING || !i->character) continue;
        char_data *ch = i->character;
        if (!IS_NPC(ch) && PLR_FLAGGED(ch, PLR_WRITING)) continue;
        if (GET_LEVEL(ch) < level) continue;
        // The two flags form a number from 0 to 3. LOG2 alone gives 2, which shows BRF and NRM
        // messages but not CMP.
        int setting = (PRF_FLAGGED(ch, PRF_LOG1) ? 1 : 0) + (PRF_FLAGGED(ch, PRF_LOG2) ? 2 : 0);
        if (setting < type) continue;
        if (PRF_FLAGGED(ch, PRF_COLOR_2))
            send_to_char(sformat("\x1b[32m[ %s ]\n\r\x1b[0m", text.c_str()), ch);
        else
            send_to_char(sformat("[ %s ]\n\r", text.c_str()), ch);
    }
}

void log_death_trap(char_data *ch) {
    int vnum = -1;
    const char *rname = "";
    if (ch->in_room >= 0 && ch->in_room < int(world.size())) {
        vnum = world[ch->in_room].number;
        rname = world[ch->in_room].name.c_str();
    }
    mudlog(sformat("%s hit death trap #%d (%s)", GET_NAME(ch), vnum, rname), BRF, LVL_IMMORT, 1);
    gen_nfo(ch, nullptr, 2);
}

// ---------------------------------------------------------------------------
// Name tables

namespace {

// Where the build ends a flag-name table early (0: where the table itself ends).
int names_kept(const char *const names[]) {
    // Tables are recognised by address, so a copy of one would get no early end.
    const build_rules &r = rules();
    if (names == player_bits) return r.player_bits_kept;
    if (names == pref2_bits) return r.pref2_bits_kept;
    if (names == action_bits) return r.action_bits_kept;
    if (names == extra_bits) return r.extra_bits_kept;
    if (names == room_bits) return r.room_bits_kept;
    return 0;
}

} // namespace

const char *const *build_flag_names(const char *const names[]) {
    if (names == affected_bits && rules().affected_bit_names) return rules().affected_bit_names;
    return names;
}

void sprintbit(long vektor, const char *const names[], std::string &result) {
    result.clear();
    // Must come before the next line, which may swap in the build's table, whose address
    // names_kept would not recognise.
    const int kept = names_kept(names);
    names = build_flag_names(names);
    // Flag words are 32 bits; bit 31 set means a corrupt word.
    if (int32_t(vektor) < 0) {
        result = "SPRINTBIT ERROR!";
        return;
    }
    uint32_t v = static_cast<uint32_t>(vektor);
    bool at_end = false;
    for (int nr = 0; v; v >>= 1, nr++) {
        // Once set, at_end stops further reads of the table, which may have no entries beyond this
        // point. With kept 3, the word 9 gives the name of bit 0 and then UNDEFINED for bit 3.
        if (!at_end && (*names[nr] == '\n' || (kept && nr == kept))) at_end = true;
        if (v & 1) {
            if (at_end)
                result += "UNDEFINED ";
            else {
                result += names[nr];
                result += ' ';
            }
        }
    }
    if (result.empty()) result = "NOBITS";
}

void sprinttype(int type, const char *const names[], std::string &result) {
    if (type >= 0) {
        // Walks up to the entry instead of indexing it, so a type beyond the table ends at the
        // "\n" and gives UNDEFINED.
        for (int nr = 0; *names[nr] != '\n'; nr++) {
            if (nr == type) {
                result = names[nr];
                return;
            }
        }
    }
    result = "UNDEFINED";
}

// ---------------------------------------------------------------------------
// Time

namespace {
// In real time a game day lasts 30 minutes, a month 17.5 hours and a year about 12.4 days.
constexpr long SECS_PER_MUD_HOUR = 75;
constexpr long SECS_PER_MUD_DAY = 24 * SECS_PER_MUD_HOUR;
constexpr long SECS_PER_MUD_MONTH = 35 * SECS_PER_MUD_DAY;
constexpr long SECS_PER_MUD_YEAR = 17 * SECS_PER_MUD_MONTH;
constexpr long SECS_PER_REAL_HOUR = 3600;
constexpr long SECS_PER_REAL_DAY = 24 * SECS_PER_REAL_HOUR;
} // namespace

// Splits the span into hours and whole days: 90000 seconds give 1 hour and day 1. Month and year
// are not worked out and stay -1.
time_info_data real_time_passed(time_t t2, time_t t1) {
    long secs = long(t2 - t1);
    time_info_data now;
    now.hours = sbyte((secs / SECS_PER_REAL_HOUR) % 24);
    secs -= SECS_PER_REAL_HOUR * now.hours;
    now.day = sbyte(secs / SECS_PER_REAL_DAY);
    now.month = -1;
    now.year = -1;
    return now;
}

// Takes each unit off before working out the next. 100000 seconds give 13 hours, day 20, month 1
// and year 0; days and months count from 0.
time_info_data mud_time_passed(time_t t2, time_t t1) {
    long secs = long(t2 - t1);
    time_info_data now;
    now.hours = sbyte((secs / SECS_PER_MUD_HOUR) % 24);
    secs -= SECS_PER_MUD_HOUR * now.hours;
    now.day = sbyte((secs / SECS_PER_MUD_DAY) % 35);
    secs -= SECS_PER_MUD_DAY * now.day;
    now.month = sbyte((secs / SECS_PER_MUD_MONTH) % 17);
    secs -= SECS_PER_MUD_MONTH * now.month;
    now.year = sh_int(secs / SECS_PER_MUD_YEAR);
    return now;
}

time_info_data age(const char_data *ch) {
    time_info_data p = mud_time_passed(time(nullptr), ch->player.time.birth);
    // A character starts at 17 years, not 0.
    p.year = sh_int(p.year + 17);
    return p;
}

// ---------------------------------------------------------------------------
// Groups, attacks and weapons

bool in_group(const char_data *a, const char_data *b) {
    if (a && a == b) return true;
    if (!a || !b) return false;
    if (!a->master && !b->master) return false;
    // Only direct links count: a leader with a follower, or two followers of one master. A
    // follower's own follower is not grouped with the leader at the top.
    if (a->master == b || b->master == a) return true;
    return a->master && a->master == b->master;
}

namespace {

// Returns 1 to refuse. Mobiles may be attacked by anyone, and an uncharmed mobile may attack
// anyone. Between two players it needs a CRIMEOK room, or the ASSASIN flag on both outside an
// ASSASIN_SAFE room.
int violence_forbidden(char_data *ch, char_data *victim) {
    if (ch == victim) return 0;
    if (IS_NPC(victim)) return 0;
    if (IS_NPC(ch)) return IS_AFFECTED(ch, AFF_CHARM) ? 1 : 0;
    int room = victim->in_room;
    int32_t flags = (room >= 0 && room < int(world.size())) ? world[room].room_flags : 0;
    if (IS_SET(flags, ROOM_CRIMEOK)) return 0;
    if (PLR_FLAGGED(ch, PLR_ASSASIN) && PLR_FLAGGED(victim, PLR_ASSASIN) &&
        !IS_SET(flags, ROOM_ASSASIN_SAFE)) {
        // Even between two flagged players, a victim who is fighting a mobile may not be attacked.
        char_data *opp = victim->specials.fighting;
        if (opp && IS_NPC(opp)) return 1;
        return 0;
    }
    return 1;
}

} // namespace

// For callers whose own next step tells the refusal (or that refuse in bulk).
int silent_crimecheck(char_data *ch, char_data *victim) {
    return violence_forbidden(ch, victim);
}

int crimecheck(char_data *ch, char_data *victim) {
    if (!violence_forbidden(ch, victim)) return 0;
    // A mobile is only ever refused while charmed.
    if (rules().violence_refusal_tells_mobiles || !IS_NPC(ch))
        send_to_char("You cannot perform acts of violence here!\n\r", ch);
    return 1;
}

double average_damage_weapon(const obj_data *obj) {
    if (!obj || obj->obj_flags.type_flag != ITEM_WEAPON) return 0.0;
    double n = obj->obj_flags.value[1], s = obj->obj_flags.value[2];
    // The mean of n dice of size s, n * (s + 1) / 2: 2 dice of 6 give (12 + 2) / 2 = 7.
    return (n * s + n) / 2.0;
}

// ---------------------------------------------------------------------------

void malloc_failure() {
    // perror comes first, while errno still holds the reason for the failure; system could change
    // it.
    perror("malloc failure");
    if (system("ps -waux >lastps") == -1) {
        // the listing is only a diagnostic
    }
    abort();
}
