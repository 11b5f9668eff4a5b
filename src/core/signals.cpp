// Signal handlers and the processor-time watchdog.
#include <csignal>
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

void install(int sig, void (*handler)(int)) {
    struct sigaction sa;
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}
} // namespace

void checkpointing(int) {
    if (!tics) {
        log("CHECKPOINT shutdown: tics not updated");
        abort();
    }
    tics = 0;
}

void hupsig(int) {
    log("Received SIGHUP, SIGINT, or SIGTERM.  Shutting down...");
    _exit(0); // at once: nothing is saved
}

void logsig(int sig) {
    log(sformat("Signal %d [%s] received.  Ignoring.", sig, signal_name(sig)));
}

void badcrash(int) {
    static int graceful_tried = 0;
    log("SIGSEGV or SIGBUS received.  Trying to shut down gracefully.");
    for (char_data *ch = character_list; ch; ch = ch->next) {
        if (IS_NPC(ch)) continue;
        int vnum =
            (ch->in_room >= 0 && ch->in_room < int(world.size())) ? world[ch->in_room].number : -1;
        if (ch->desc)
            log(sformat("CHAR %s IN ROOM %d.  Idle: %d.  Last: %s", GET_NAME(ch), vnum,
                        ch->desc->connected,
                        ch->desc->last_input[0] ? ch->desc->last_input : "None."));
        else
            log(sformat("CHAR %s IN ROOM %d", GET_NAME(ch), vnum));
    }
    if (!graceful_tried) {
        graceful_tried = 1;
        close(mother_desc);
        log("Trying to close all sockets.");
        for (descriptor_data *d = descriptor_list; d; d = d->next)
            close(d->descriptor);
    }
    abort();
}

void signal_setup() {
    struct itimerval itime;
    itime.it_interval.tv_sec = 900;
    itime.it_interval.tv_usec = 0;
    itime.it_value = itime.it_interval;
    setitimer(ITIMER_VIRTUAL, &itime, nullptr);
    install(SIGVTALRM, checkpointing);

    for (int s : {SIGHUP, SIGINT, SIGPWR, SIGXCPU, SIGXFSZ})
        install(s, hupsig);
    for (int s : {SIGSEGV, SIGBUS})
        install(s, badcrash);
    for (int s : {SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGPROF, SIGTERM, SIGWINCH})
        install(s, logsig);
}
