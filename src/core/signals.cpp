// Signal handlers and the processor-time watchdog.
#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <sys/time.h>
#include <unistd.h>

#include "core/comm.h"
#include "core/utils.h"
#include "world/db.h"

namespace {
const char *signal_name(int sig) {
    switch (sig) {
    case SIGUSR1:
        return "SIGUSR1";
    case SIGUSR2:
        return "SIGUSR2";
    case SIGPIPE:
        return "SIGPIPE";
    case SIGALRM:
        return "SIGALRM";
    case SIGPROF:
        return "SIGPROF";
    case SIGTERM:
        return "SIGTERM";
    case SIGWINCH:
        return "SIGWINCH";
    default:
        return "unknown";
    }
}

// SA_RESTART lets system calls that a handler interrupts, such as a blocking read, resume instead
// of failing with EINTR.
void install(int sig, void (*handler)(int)) {
    struct sigaction sa;
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

// A handler may interrupt anything, localtime and stdio included, so handlers never
// call log(): they build the same "%-19.19s :: %s" line themselves, from a UTC offset
// read at start-up, and write(2) it. Once standard error is a broken pipe they stop
// writing, or every SIGPIPE they raise would bring them back.
long utc_offset = 0;
volatile sig_atomic_t stderr_broken = 0;

// A line built in place on the stack, with no allocation. Text beyond the buffer is dropped; buf
// has no closing NUL, so only len tells where it ends.
struct line_buf {
    char buf[1024];
    size_t len = 0;
    // A null s adds nothing, which lets signal_log pass on its unused arguments.
    void put(const char *s) {
        while (s && *s && len < sizeof buf - 1)
            buf[len++] = *s++;
    }
    // Collects the digits lowest first, then copies them out in reverse. The width counts the
    // minus sign: 7 with width 2 and pad '0' gives "07".
    void put_num(long v, int width, char pad) {
        char digits[24];
        int n = 0;
        bool neg = v < 0;
        // Negating as unsigned keeps the most negative long from overflowing.
        unsigned long u = neg ? 0UL - (unsigned long)v : (unsigned long)v;
        do
            digits[n++] = char('0' + u % 10);
        while ((u /= 10) && n < 20);
        if (neg) digits[n++] = '-';
        for (int i = n; i < width && len < sizeof buf - 1; ++i)
            buf[len++] = pad;
        while (n && len < sizeof buf - 1)
            buf[len++] = digits[--n];
    }
};

// "Mon Dec  1 14:53:20", the calendar form cut to 19 characters.
void put_time(line_buf &l) {
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    long secs = long(time(nullptr)) + utc_offset;
    // Rounds down for times before 1970 too: secs -1 gives day -1 and rem 86399.
    long day = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    long rem = secs - day * 86400;
    // Civil date from days since 1970-01-01.
    long z = day + 719468;
    // Counts in eras of 400 years (146097 days) whose years start on 1 March, so a leap day comes
    // last. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10: 1 January.
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long mday = doy - (153 * mp + 2) / 5 + 1;
    long month = mp < 10 ? mp + 3 : mp - 9; // 1-12
    // Adding 11 keeps the index positive for negative days: day 0 gives 4 (Thu), day -1 gives 3
    // (Wed).
    long wday = ((day % 7) + 11) % 7;        // 1970-01-01 was a Thursday
    l.put(days[wday]);
    l.put(" ");
    l.put(months[month - 1]);
    l.put(" ");
    l.put_num(mday, 2, ' ');
    l.put(" ");
    l.put_num(rem / 3600, 2, '0');
    l.put(":");
    l.put_num(rem / 60 % 60, 2, '0');
    l.put(":");
    l.put_num(rem % 60, 2, '0');
}

void signal_write(line_buf &l) {
    if (stderr_broken) return;
    // The interrupted code may be about to test errno, so the handler must leave it as it found
    // it.
    int saved = errno;
    l.put("\n");
    if (write(STDERR_FILENO, l.buf, l.len) < 0 && errno == EPIPE) stderr_broken = 1;
    errno = saved;
}

void signal_log(const char *a, const char *b = nullptr, const char *c = nullptr) {
    line_buf l;
    put_time(l);
    l.put(" :: ");
    l.put(a);
    l.put(b);
    l.put(c);
    signal_write(l);
}
} // namespace

// Aborts when tics is still 0 from the previous check, meaning that nothing has changed it for a
// whole timer interval. Code that runs long must therefore touch tics.
void checkpointing(int) {
    if (!tics) {
        signal_log("CHECKPOINT shutdown: tics not updated");
        abort();
    }
    tics = 0;
}

void hupsig(int) {
    signal_log("Received SIGHUP, SIGINT, or SIGTERM.  Shutting down...");
    _exit(0); // at once: nothing is saved
}

void logsig(int sig) {
    line_buf l;
    put_time(l);
    l.put(" :: Signal ");
    l.put_num(sig, 0, ' ');
    l.put(" [");
    l.put(signal_name(sig));
    l.put("] received.  Ignoring.");
    signal_write(l);
}

// Logs where each listed player is, closes the sockets and ends in abort, so it does not return to
// the faulting code.
void badcrash(int) {
    static int graceful_tried = 0;
    signal_log("SIGSEGV or SIGBUS received.  Trying to shut down gracefully.");
    for (char_data *ch = character_list; ch; ch = ch->next) {
        if (IS_NPC(ch)) continue;
        // A room index outside the world table is logged as -1 instead of being followed.
        int vnum =
            (ch->in_room >= 0 && ch->in_room < int(world.size())) ? world[ch->in_room].number : -1;
        line_buf l;
        put_time(l);
        l.put(" :: CHAR ");
        l.put(GET_NAME(ch));
        l.put(" IN ROOM ");
        l.put_num(vnum, 0, ' ');
        if (ch->desc) {
            l.put(".  Idle: ");
            l.put_num(ch->desc->connected, 0, ' ');
            l.put(".  Last: ");
            l.put(ch->desc->last_input[0] ? ch->desc->last_input : "None.");
        }
        signal_write(l);
    }
    if (!graceful_tried) {
        // Set before the closing starts: the handlers block only their own signal, so a SIGBUS
        // during SIGSEGV handling can enter here again, and that pass then skips the closing.
        graceful_tried = 1;
        close(mother_desc);
        signal_log("Trying to close all sockets.");
        for (descriptor_data *d = descriptor_list; d; d = d->next)
            close(d->descriptor);
    }
    abort();
}

// Reads the UTC offset before any handler is installed, since put_time depends on it. The offset
// is not read again, so a later daylight-saving change does not show in handler lines.
void signal_setup() {
    struct tm now;
    time_t ct = time(nullptr);
    localtime_r(&ct, &now);
    utc_offset = now.tm_gmtoff;

    struct itimerval itime;
    itime.it_interval.tv_sec = 900;
    itime.it_interval.tv_usec = 0;
    itime.it_value = itime.it_interval;
    // ITIMER_VIRTUAL counts only processor time spent in the program's own code, so a server
    // waiting for input does not run towards the 900-second check.
    setitimer(ITIMER_VIRTUAL, &itime, nullptr);
    install(SIGVTALRM, checkpointing);

    for (int s : {SIGHUP, SIGINT, SIGPWR, SIGXCPU, SIGXFSZ})
        install(s, hupsig);
    for (int s : {SIGSEGV, SIGBUS})
        install(s, badcrash);
    for (int s : {SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGPROF, SIGTERM, SIGWINCH})
        install(s, logsig);
}
