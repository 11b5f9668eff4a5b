// The process: command line, start-up, the pulse loop, connections and queues.
#include "core/comm.h"
#include "combat/fight.h"
#include "mobiles/mobact.h"
#include "mobiles/smartmob.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "builds/rules.h"
#include "commands/act.movement.h"
#include "core/alias.h"
#include "core/ban.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/nanny.h"
#include "immortal/act.wizard.h"
#include "core/ban.h"
#include "core/nanny.h"
#include "core/modify.h"
#include "mobiles/nymph.h"
#include "immortal/viewlog.h"
#include "core/utils.h"
#include "immortal/act.wizard2.h"
#include "magic/saves.h"
#include "world/boards.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/playerfile.h"
#include "world/teleport.h"
#include "world/weather.h"
#include "world/zone_reset.h"

int mini_mud = 0, restrict_game = 0, no_specials = 0, deny_login = 0;
int dremmel_shutdown = 0, dremmel_reboot = 0;
int pulse = 0, tics = 0;
int PULSE_DIST = 20;
long pulse_usec = 250000;
int ACTIONS_ON = 1, nameserver_is_slow = 1;
int avail_descs = 0, maxdesc = 0, last_desc = 0;
int login_bound_passes = LOGIN_MINUTES * 60 * 4, host_logins = HOST_LOGINS;
int mother_desc = -1;
descriptor_data *descriptor_list = nullptr;
descriptor_data *next_to_process = nullptr;

const char *const GREETINGS =
    "\n\r"
    "\n\r"
    "        #   #              ##    ##   #   # #   # ####\n\r"
    "        #   #               #     #   ## ## #   # #   #\n\r"
    "        #   # # ##   ###    #     #   # # # #   # #   #\n\r"
    "        #   # ##  # #   #   #     #   #   # #   # #   #\n\r"
    "         # #  #     #####   #     #   #   # #   # #   #\n\r"
    "         # #  #     #       #     #   #   # #   # #   #\n\r"
    "          #   #      ###   ###   ###  #   #  ###  ####\n\r"
    "\n\r"
    "            V e r s i o n   2 . 4   --   a   w o r l d   a p a r t\n\r"
    "                 grown from DremmelMUD, version 3.00\n\r"
    "\n\r"
    "          Made by the VrellMUD builders and coders, since the first dawn.\n\r"
    "\n\r";

const char *const GREETINGS2 =
    "\n\r"
    " +----------------------------------------------------------+\n\r"
    " |  @   @                 @@     @@    @   @  @   @  @@@@   |\n\r"
    " |  @   @                  @      @    @@ @@  @   @  @   @  |\n\r"
    " |  @   @  @ @@    @@@     @      @    @ @ @  @   @  @   @  |\n\r"
    " |  @   @  @@  @  @   @    @      @    @   @  @   @  @   @  |\n\r"
    " |   @ @   @      @@@@@    @      @    @   @  @   @  @   @  |\n\r"
    " |   @ @   @      @        @      @    @   @  @   @  @   @  |\n\r"
    " |    @    @       @@@    @@@    @@@   @   @   @@@   @@@@   |\n\r"
    " +----------------------------------------------------------+\n\r"
    "\n\r"
    "    VrellMUD 2.4 -- written, built and kept running by the Vrell team.\n\r"
    "    Grown from the DremmelMUD code base, version 3.00.\n\r"
    "    Welcome, traveller.  Mind the dark.\n\r"
    "\n\r";

const char *const CODE_BASE_LINES[2] = {
    "                 grown from DremmelMUD, version 3.00\n\r",
    "    Grown from the DremmelMUD code base, version 3.00.\n\r",
};

std::string greeting_banner(int which) {
    std::string text = which ? GREETINGS2 : GREETINGS;
    if (!rules().banner_code_base_line) {
        const std::string line = CODE_BASE_LINES[which ? 1 : 0];
        size_t at = text.find(line);
        if (at != std::string::npos) text.erase(at, line.size());
    }
    return text;
}

namespace {

constexpr int MAX_LINE = 253; // collected characters before a line counts as too long
constexpr int MAX_DESCS = 256;
int mins_since_crashsave = 0;
// Whether an automatic save round is under way.
static bool autosave_running = false;

// Copies at most size-1 characters and ends the copy.
void copy_text(char *dst, size_t size, const char *src) {
    size_t n = strnlen(src, size - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

inline bool is_newline(char c) {
    return c == '\n' || c == '\r';
}

// States whose lines are typed with echo off (passwords).
bool echo_is_off(int state) {
    return state == CON_PASSWD || state == CON_NEWPASSWD || state == CON_CNFPASSWD ||
           state == CON_CHPWD_GETOLD || state == CON_CHPWD_GETNEW || state == CON_CHPWD_VRFY ||
           state == CON_DELCNF1;
}

// Lines a connection may have queued. Outside the game one at a time, so that each line
// is cut in the state that takes it (a password is known as one when it is cut).
size_t queue_room(const descriptor_data *d) {
    return d->connected == CON_PLAYING ? size_t(MAX_QUEUED_LINES) : 1;
}

descriptor_data *find_by_socket(int desc) {
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        if (d->descriptor == desc) return d;
    return nullptr;
}

void snoop_copy(descriptor_data *d, const std::string &txt) {
    char_data *by = d->snoop.snoop_by;
    if (by && by->desc && by->desc != d) write_to_q(txt, by->desc->output);
}

// A letter's text is the editor's own (string_add frees it when the letter ends), so a
// connection that closes mid-letter frees it too. A connection whose body was taken over by
// a new login has no character left, and only its recipient name tells of the letter.
void drop_letter(descriptor_data *d) {
    if (!d->str) return;
    char_data *ch = d->character;
    bool letter = ch ? !IS_NPC(ch) && PLR_FLAGGED(ch, PLR_MAILING) : !d->name.empty();
    if (!letter) return;
    delete d->str;
    d->str = nullptr;
    d->max_str = 0;
    d->name.clear();
    if (ch) REMOVE_BIT(ch->specials2.act, PLR_WRITING | PLR_MAILING);
}

// A board note whose author's connection closes mid-text is taken off its board: its
// headline never reached the file, and no empty headline stays behind.
void drop_note(descriptor_data *d) {
    if (!d->str || !board_note_abandoned(d->str)) return;
    d->str = nullptr;
    d->max_str = 0;
    if (char_data *ch = d->character; ch && !IS_NPC(ch)) REMOVE_BIT(ch->specials2.act, PLR_WRITING);
}

} // namespace

// ---------------------------------------------------------------------------
// Command line and start-up

int server_main(int argc, char **argv) {
    // The boot's reports must reach a log file or pipe before an abrupt end.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    umask(027);
    int port = DFLT_PORT;
    const char *dir = DFLT_DIR;

    int pos = 1;
    while (pos < argc && argv[pos][0] == '-') {
        switch (argv[pos][1]) {
        case 'd':
            if (argv[pos][2])
                dir = argv[pos] + 2;
            else if (++pos < argc)
                dir = argv[pos];
            else {
                log("Directory arg expected after option -d.");
                exit(1);
            }
            break;
        case 'm':
            mini_mud = 1;
            log("Running in minimized mode & with no rent check.");
            break;
        case 'q':
            log("Quick boot mode -- rent check supressed.");
            break;
        case 'r':
            restrict_game = 1;
            log("Restricting game -- no new players allowed.");
            break;
        case 's':
            no_specials = 1;
            log("Suppressing assignment of special routines.");
            break;
        case 'x':
            if (rules().login_denial_switch) {
                deny_login = 1;
                log("Denying all non-imm login attempts.");
                break;
            }
            [[fallthrough]]; // a build without the switch knows no -x
        default:
            log(sformat("SYSERR: Unknown option -%c in argument string.", argv[pos][1]));
            break;
        }
        pos++;
    }

    if (pos < argc) {
        if (!isdigit(static_cast<unsigned char>(argv[pos][0]))) {
            fprintf(stderr, "Usage: %s [-m] [-q] [-r] [-s] [-d pathname] [ port # ]\n", argv[0]);
            exit(1);
        }
        long p = strtol(argv[pos], nullptr, 10);
        // A port above the TCP range would silently bind another one.
        if (p <= 1024 || p > 65535) {
            printf("Illegal port #\n");
            fflush(stdout);
            exit(1);
        }
        port = int(p);
    }

    // Test runs shorten the pass so that slow paths (one accept per pass) stay quick.
    if (const char *e = getenv("VRELL_TEST_PULSE_USEC")) {
        long us = strtol(e, nullptr, 10);
        if (us >= 1000 && us < 250000) {
            pulse_usec = us;
            log(sformat("Test setting: one pass lasts %ld microseconds.", us));
        }
    }
    log(sformat("Running game on port %d.", port));
    if (chdir(dir) < 0) {
        perror("Fatal error changing to data directory");
        exit(1);
    }
    log(sformat("Using %s as data directory.", dir));

    set_random_seed(static_cast<unsigned long>(time(nullptr)));
    return run_the_game(port);
}

namespace {
// The last positive whole number given for key in misc/rights, or fallback.
int positive_setting(const char *key, int fallback, int most) {
    int value = fallback;
    for (const std::string &w : operator_setting(key)) {
        char *end = nullptr;
        errno = 0;
        long v = strtol(w.c_str(), &end, 10);
        if (!*end && errno == 0 && v > 0 && v <= most) value = int(v);
    }
    return value;
}
} // namespace

void read_connection_settings() {
    const int minutes = positive_setting("login_minutes", LOGIN_MINUTES, 24 * 60);
    login_bound_passes = minutes * 60 * 4;
    host_logins = positive_setting("host_logins", HOST_LOGINS, MAX_DESCS);
    log(sformat("Login bounds: %d min to enter the game, %d connections outside it an address.",
                minutes, host_logins));
}

int run_the_game(int port) {
    descriptor_list = nullptr;
    log("Signal trapping.");
    signal_setup();
    log("Opening mother connection.");
    mother_desc = init_socket(port);
    boot_db();
    read_connection_settings();
    log("Entering game loop.");
    game_loop(mother_desc);

    // The notices of the last pass reach the players before the sockets close.
    for (descriptor_data *d = descriptor_list; d; d = d->next) {
        if (!d->output.empty())
            process_output(d);
        else if (!d->pending_out.empty())
            flush_pending(d);
    }
    close_sockets(mother_desc);
    if (dremmel_reboot) {
        log("Rebooting.");
        abort(); // the start script restarts an abnormal end
    }
    log("Normal termination of game.");
    return 0;
}

// ---------------------------------------------------------------------------
// The pulse loop

void timediff(struct timeval *rslt, const struct timeval *a, const struct timeval *b) {
    if (a->tv_sec < b->tv_sec || (a->tv_sec == b->tv_sec && a->tv_usec < b->tv_usec)) {
        rslt->tv_sec = 0;
        rslt->tv_usec = 0;
        return;
    }
    rslt->tv_sec = a->tv_sec - b->tv_sec;
    rslt->tv_usec = a->tv_usec - b->tv_usec;
    if (rslt->tv_usec < 0) {
        rslt->tv_usec += 1000000;
        rslt->tv_sec--;
    }
}

namespace {
bool low_points(int cur, int max) {
    if (max == 0) return cur < 0; // as the real division would give
    return double(cur) / double(max) < 0.3;
}
} // namespace

std::string make_prompt(descriptor_data *d) {
    if (d->str) return "] ";
    if (d->connected != CON_PLAYING) return "";
    if (d->showstr_point >= 0) return "*** Press return to continue, q to quit ***";
    char_data *ch = d->character;
    if (!ch) return "";

    std::string prompt;
    bool part = false;
    if (ch->specials.invis_level != 0) {
        part = true;
        prompt += sformat("[i%d] ", ch->specials.invis_level);
    }
    if (PRF_FLAGGED(ch, PRF_DISPDIR) || PRF_FLAGGED(ch, PRF_DISPAUTO)) {
        prompt += "{ ";
        int room = ch->in_room;
        if (room_is_dark(room) && !IS_AFFECTED(ch, AFF_INFRARED) &&
            !PRF2_FLAGGED(ch, PRF2_HOLYLIGHT)) {
            prompt += "?}\n\r";
        } else {
            if (room >= 0 && room < int(world.size())) {
                for (int dir = 0; dir < NUM_OF_DIRS; dir++) {
                    const room_direction_data *ex = world[room].dir_option[dir].get();
                    if (ex && ex->to_room != NOWHERE && !IS_SET(ex->exit_info, EX_CLOSED))
                        prompt += sformat("%s ", prompt_dirs[dir]);
                }
            }
            prompt += "}\n\r";
        }
        part = true;
    }
    if (hp_crash_check(ch)) return "> ";

    auto add_part = [&](const std::string &text) {
        if (!part) prompt += "<";
        prompt += text;
        part = true;
    };
    const bool au = PRF_FLAGGED(ch, PRF_DISPAUTO);
    const char_point_data &pt = ch->points;
    if (PRF_FLAGGED(ch, PRF_DISPHP) || (au && low_points(pt.hit, pt.max_hit)))
        add_part(sformat(" %dH", pt.hit));
    if (PRF_FLAGGED(ch, PRF_DISPMANA) || (au && low_points(pt.mana, pt.max_mana)))
        add_part(sformat(" %dM", pt.mana));
    if (PRF_FLAGGED(ch, PRF_DISPMOVE) || (au && low_points(pt.move, pt.max_move)))
        add_part(sformat(" %dV", pt.move));
    prompt += "> ";
    return prompt;
}

bool autosave_minute() {
    if (++mins_since_crashsave < rules().autosave_minutes) return false;
    mins_since_crashsave = 0;
    return true;
}

void heartbeat(int pulse) {
    if (!(pulse % 40)) zone_update();
    if (PULSE_DIST > 0 && !(pulse % PULSE_DIST)) ComponentDistribute();
    if (!(pulse % 10)) TeleportPulseStuff(pulse);
    if (!(pulse % 40)) mobile_activity();
    if (!(pulse % 24)) mobile_smartmob();
    if (!(pulse % 12)) mobile_hunt();
    if (!(pulse % 12)) perform_violence();
    if (!((pulse + 32) % 300)) tick_warn();
    if (!(pulse % 300)) {
        weather_and_time(1);
        affect_update();
        point_update();
    }
    if (!(pulse % 24)) perform_checkstat();
    if (auto_save && !(pulse % 240)) {
        if (autosave_minute()) {
            AutoSaveStart();
            autosave_running = true;
        }
    }
    // A round's saves are spread over passes, a slice each.
    if (autosave_running) autosave_running = AutoSaveStep(AUTOSAVE_SLICE);
    if (pulse > 2399) {
        ::pulse = 0;
        check_reboot();
    }
}

void line_pass() {
    std::string comm;
    for (descriptor_data *d = descriptor_list; d; d = next_to_process) {
        next_to_process = d->next;
        d->wait--;
        if (d->wait < 1 && get_from_q(d->input, comm, MAX_INPUT_LENGTH)) {
            d->idle_passes = 0;
            char_data *ch = d->character;
            if (ch && d->connected == CON_PLAYING && ch->specials.was_in_room >= 0 &&
                ch->specials.was_in_room <= top_of_world) {
                if (ch->in_room != NOWHERE) char_from_room(ch);
                char_to_room(ch, ch->specials.was_in_room);
                ch->specials.was_in_room = NOWHERE;
                act("$n has returned.", 1, ch, nullptr, nullptr, TO_ROOM);
            }
            d->wait = 1;
            if (ch) ch->specials.timer = 0;
            d->prompt_mode = 1;

            // The snooper's copy is made here, so the state that takes the line decides:
            // a line typed with echo off (a password) is never shown.
            if (!echo_is_off(d->connected)) {
                const std::string shown = line_for_onlookers(comm, d->connected, ch);
                snoop_copy(d, "% " + shown + "\n\r");
                // Nor is it kept whole for "!" and the crash report.
                if (shown != comm &&
                    !strncmp(d->last_input, comm.c_str(), sizeof d->last_input - 1))
                    copy_text(d->last_input, sizeof d->last_input, shown.c_str());
            }
            // A line cut in the game and taken by a password question is no "!" line.
            if (echo_is_off(d->connected) &&
                !strncmp(d->last_input, comm.c_str(), sizeof d->last_input - 1))
                d->last_input[0] = '\0';

            if (d->str) {
                string_add(d, comm.c_str());
            } else if (d->connected != CON_PLAYING) {
                nanny(d, comm.c_str());
            } else if (d->showstr_point >= 0) {
                show_string(d, comm.c_str());
            } else if (ch && ch->aliases) {
                Parse_Alias(ch, comm.c_str(), d->input);
            } else if (ch) {
                command_interpreter(ch, comm.c_str());
            }
        } else {
            if (d->idle_passes < INT_MAX) d->idle_passes++;
            if (d->connected == CON_VIEWLOG) viewlog_progress(d);
        }
    }
}

namespace {
const char *state_name(int state) {
    int n = 0;
    while (state >= 0 && *connected_types[n] != '\n' && n < state)
        n++;
    return state >= 0 && *connected_types[n] != '\n' ? connected_types[n] : "UNDEFINED";
}

bool in_game(const descriptor_data *d) {
    return d->connected == CON_PLAYING || d->connected == CON_VIEWLOG || d->connected == CON_IDLE ||
           d->connected == CON_CLOSE;
}

size_t waiting_output(const descriptor_data *d) {
    size_t n = d->pending_out.size();
    for (const std::string &block : d->output)
        n += block.size();
    return n;
}
} // namespace

void close_stuck_connections() {
    for (descriptor_data *d = descriptor_list; d; d = next_to_process) {
        next_to_process = d->next;
        if (waiting_output(d) > MAX_WAITING_OUTPUT) {
            mudlog(sformat("Closing connection from [%s]: more than %zu bytes of output unread.",
                           d->host, MAX_WAITING_OUTPUT),
                   CMP, LVL_DEMIGOD, 1);
            close_socket(d);
            continue;
        }
        if (in_game(d)) {
            d->outside_passes = 0;
            continue;
        }
        if (d->idle_passes >= LOGIN_IDLE_PASSES) {
            mudlog(sformat("Closing idle connection from [%s] (state: %s).", d->host,
                           state_name(d->connected)),
                   CMP, LVL_DEMIGOD, 1);
            close_socket(d);
            continue;
        }
        // A line now and then keeps the idle count low, but not a place outside the game.
        if (++d->outside_passes >= login_bound_passes) {
            mudlog(sformat("Closing connection from [%s]: not in the game in time (state: %s).",
                           d->host, state_name(d->connected)),
                   CMP, LVL_DEMIGOD, 1);
            close_socket(d);
        }
    }
}

namespace {
constexpr int MAX_ACCEPTS_PER_PASS = 16;
} // namespace

void game_loop(int mother) {
    struct timeval last_time, now, process_time, timeout;
    const struct timeval opt_time = {pulse_usec / 1000000, pulse_usec % 1000000};
    fd_set input_set, output_set, exc_set;

    gettimeofday(&last_time, nullptr);
    maxdesc = mother;
    avail_descs = MIN(MAX_DESCS, MAX_PLAYERS);

    sigset_t mask;
    sigemptyset(&mask);
    for (int s : {SIGHUP, SIGINT, SIGBUS, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                  SIGURG, SIGPROF, SIGWINCH})
        sigaddset(&mask, s);
    sigset_t none;
    sigemptyset(&none);
    std::vector<const descriptor_data *> listed;

    while (!dremmel_shutdown) {
        FD_ZERO(&input_set);
        FD_ZERO(&output_set);
        FD_ZERO(&exc_set);
        FD_SET(mother, &input_set);
        listed.clear();
        for (descriptor_data *d = descriptor_list; d; d = d->next) {
            FD_SET(d->descriptor, &input_set);
            FD_SET(d->descriptor, &output_set);
            FD_SET(d->descriptor, &exc_set);
            listed.push_back(d);
        }

        gettimeofday(&now, nullptr);
        timediff(&process_time, &now, &last_time);
        timediff(&timeout, &opt_time, &process_time);
        last_time.tv_sec = now.tv_sec + timeout.tv_sec;
        last_time.tv_usec = now.tv_usec + timeout.tv_usec;
        if (last_time.tv_usec >= 1000000) {
            last_time.tv_usec -= 1000000;
            last_time.tv_sec++;
        }

        sigprocmask(SIG_BLOCK, &mask, nullptr);
        struct timeval null_time = {0, 0};
        int r;
        // The watchdog signal is not blocked; an interrupted call is simply repeated.
        do {
            null_time = {0, 0};
            r = select(maxdesc + 1, &input_set, &output_set, &exc_set, &null_time);
        } while (r < 0 && errno == EINTR);
        if (r < 0) {
            perror("Select poll");
            return;
        }
        do {
            r = select(0, nullptr, nullptr, nullptr, &timeout);
        } while (r < 0 && errno == EINTR);
        if (r < 0) {
            perror("Select sleep");
            exit(1);
        }
        sigprocmask(SIG_SETMASK, &none, nullptr);

        // The sleep leaves the connection records cold, and the walks below chase their
        // links one miss at a time: asking for all of them at once makes one wait of it.
        // Nothing has closed a connection since the list was taken.
        for (const descriptor_data *d : listed)
            for (int at = 0; at < 256; at += 64) // the hot fields, the queues, the unsent
                __builtin_prefetch(reinterpret_cast<const char *>(d) + at);

        // Every waiting connection, up to a queue's worth a pass: one a pass lets the queue
        // overflow once more than four callers a second arrive, and they wait on the
        // kernel's retries for a minute and more.
        if (FD_ISSET(mother, &input_set))
            for (int taken = 0; taken < MAX_ACCEPTS_PER_PASS; ++taken)
                if (new_descriptor(mother) < 0) break;

        descriptor_data *next_d;
        for (descriptor_data *d = descriptor_list; d; d = next_d) {
            next_d = d->next;
            if (FD_ISSET(d->descriptor, &exc_set)) {
                FD_CLR(d->descriptor, &input_set);
                FD_CLR(d->descriptor, &output_set);
                close_socket(d);
            }
        }
        for (descriptor_data *d = descriptor_list; d; d = next_d) {
            next_d = d->next;
            // Lines held back at the queue's bound are cut without new bytes.
            if ((d->line_held || FD_ISSET(d->descriptor, &input_set)) && process_input(d) < 0)
                close_socket(d);
        }

        line_pass();

        output_pass(output_set);
        close_stuck_connections();

        pulse++;
        heartbeat(pulse);
        tics++;
        release_extracted();
    }
}

void check_reboot() {
    time_t tc = time(nullptr);
    struct tm t;
    localtime_r(&tc, &t);
    check_reboot_at(t);
}

void check_reboot_at(const struct tm &t) {
    if (t.tm_hour != 9 || t.tm_min <= 30) return;
    FILE *boot = fopen("./reboot", "r");
    if (!boot) return;
    if (t.tm_min <= 40) {
        send_to_all("Warning: The game will close and reboot in 20 minutes.\n\r");
    } else if (t.tm_min <= 50) {
        send_to_all("ATTENTION: DremmelMUD will reboot in 10 minutes.\n\r");
    } else {
        log("Reboot exists.");
        char byte;
        if (fread(&byte, 1, 1, boot) == 1) {
            log("Reboot is nonempty.");
            int status = system("./reboot");
            if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                log("Reboot script terminated abnormally");
                send_to_all("The reboot was cancelled.\n\r");
                rename("./reboot", "reboot.FAILED");
                fclose(boot);
                return;
            }
            rename("./reboot", "reboot.SUCCEEDED");
        }
        send_to_all("Automatic reboot.  Come back in a little while.\n\r");
        dremmel_reboot = dremmel_shutdown = 1;
    }
    fclose(boot);
}

// ---------------------------------------------------------------------------
// Queues

void write_to_q(const std::string &txt, txt_q &queue) {
    queue.push_back(txt);
}

int get_from_q(txt_q &queue, std::string &dest, size_t size) {
    if (queue.empty()) return 0;
    dest.swap(queue.front());
    queue.pop_front();
    if (size > 0 && dest.size() > size - 1) dest.resize(size - 1);
    return 1;
}

void flush_queues(descriptor_data *d) {
    d->output.clear();
    d->input.clear();
}

// ---------------------------------------------------------------------------
// Sockets

int init_socket(int port) {
    int s = socket(PF_INET, SOCK_STREAM, 0);
    if (s < 0) {
        mudlog(sformat("init_socket: socket(): %s", strerror(errno)), CMP, LVL_COIMPL, 1);
        exit(1);
    }
    int opt = 1;
    if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &opt, sizeof opt) < 0) {
        mudlog(sformat("init_socket: setsockopt(REUSEADDR): %s", strerror(errno)), CMP, LVL_COIMPL,
               1);
        exit(1);
    }
    struct linger ld;
    ld.l_onoff = 0;
    ld.l_linger = 30;
    if (setsockopt(s, SOL_SOCKET, SO_LINGER, &ld, sizeof ld) < 0) {
        mudlog(sformat("init_socket: setsockopt(LINGER): %s", strerror(errno)), CMP, LVL_COIMPL, 1);
        exit(1);
    }
    struct sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(s, reinterpret_cast<struct sockaddr *>(&sa), sizeof sa) < 0) {
        mudlog(sformat("init_socket: bind(): %s", strerror(errno)), CMP, LVL_COIMPL, 1);
        if (close(s) < 0)
            mudlog(sformat("init_socket: error closing socket: %s", strerror(errno)), CMP,
                   LVL_COIMPL, 1);
        exit(1);
    }
    if (listen(s, 15) < 0) {
        mudlog(sformat("init_socket: listen(): %s", strerror(errno)), CMP, LVL_COIMPL, 1);
        exit(1);
    }
    // Never blocking: a caller that left the queue between select and accept must not stop
    // the game, and the loop takes every waiting connection without knowing how many wait.
    nonblock(s);
    return s;
}

void nonblock(int s) {
    int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) {
        perror("Fatal error executing nonblock (comm)");
        exit(1);
    }
}

int new_connection(int s) {
    struct sockaddr_in isa;
    socklen_t i = sizeof isa;
    int t = accept(s, reinterpret_cast<struct sockaddr *>(&isa), &i);
    if (t < 0) {
        // An empty queue, or a caller gone before it was taken, is no error.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED && errno != EINTR)
            perror("Accept");
        return -1;
    }
    nonblock(t);
    return t;
}

int new_descriptor(int s) {
    int desc = new_connection(s);
    if (desc < 0) return -1;

    int sockets_connected = 0;
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        sockets_connected++;
    // A socket past what select can watch is as good as a full house.
    if (sockets_connected >= avail_descs || desc >= FD_SETSIZE) {
        write_to_descriptor(desc, "Sorry, VrellMUD is full right now... try again later!  :-)\n\r");
        close(desc);
        return 0;
    }
    if (desc > maxdesc) maxdesc = desc;

    descriptor_data *newd = new descriptor_data();

    struct sockaddr_in sock;
    socklen_t size = sizeof sock;
    if (getpeername(desc, reinterpret_cast<struct sockaddr *>(&sock), &size) < 0) {
        perror("getpeername");
        newd->host[0] = '\0';
    } else {
        bool named = false;
        if (!nameserver_is_slow) {
            char hostbuf[NI_MAXHOST];
            if (getnameinfo(reinterpret_cast<struct sockaddr *>(&sock), size, hostbuf,
                            sizeof hostbuf, nullptr, 0, NI_NAMEREQD) == 0) {
                copy_text(newd->host, sizeof newd->host, hostbuf);
                named = true;
            } else {
                log("gethostbyaddr: host name not found");
            }
        }
        if (!named) {
            uint32_t addr = ntohl(sock.sin_addr.s_addr);
            snprintf(newd->host, sizeof newd->host, "%u.%u.%u.%u", (addr >> 24) & 0xff,
                     (addr >> 16) & 0xff, (addr >> 8) & 0xff, addr & 0xff);
        }
    }

    if (isbanned(newd->host) == 3) {
        close(desc);
        mudlog(sformat("Connection attempt denied from [%s]", newd->host), CMP, LVL_DEMIGOD, 1);
        delete newd;
        return 0;
    }
    // One caller must not hold the places of the rest at the login prompts.
    int waiting_here = 0;
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        if (!in_game(d) && !strcmp(d->host, newd->host)) waiting_here++;
    if (waiting_here >= host_logins) {
        write_to_descriptor(desc, "Sorry, too many connections from your address are not in the "
                                  "game yet... try again later.\n\r");
        close(desc);
        mudlog(sformat("Connection refused from [%s]: %d of its connections are not in the game.",
                       newd->host, waiting_here),
               CMP, LVL_DEMIGOD, 1);
        delete newd;
        return 0;
    }

    newd->descriptor = desc;
    newd->connected = CON_NME;
    newd->wait = 1;
    newd->bad_pws = 0;
    newd->prompt_mode = 0;
    newd->login_time = time(nullptr);
    if (++last_desc == 1000) last_desc = 1;
    newd->desc_num = last_desc;
    newd->next = descriptor_list;
    descriptor_list = newd;

    write_to_q(greeting_banner(number(0, 1)), newd->output);
    write_to_q("By what name do you wish to be known? ", newd->output);
    return 0;
}

int flush_pending(descriptor_data *d) {
    std::string &p = d->pending_out;
    size_t done = 0;
    while (done < p.size()) {
        ssize_t n = write(d->descriptor, p.data() + done, p.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break; // the rest waits for next pass
            perror("Write to socket");
            p.erase(0, done);
            return -1;
        }
        done += size_t(n);
    }
    p.erase(0, done);
    return 0;
}

int write_to_connection(descriptor_data *d, const std::string &txt) {
    d->pending_out += txt;
    return flush_pending(d);
}

int write_to_descriptor(int desc, const char *txt, size_t len) {
    if (descriptor_data *d = find_by_socket(desc))
        return write_to_connection(d, std::string(txt, len));
    // A socket without a record (the full message): what it cannot take is lost.
    size_t done = 0;
    while (done < len) {
        ssize_t n = write(desc, txt + done, len - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            perror("Write to socket");
            return -1;
        }
        done += size_t(n);
    }
    return 0;
}

int write_to_descriptor(int desc, const std::string &txt) {
    return write_to_descriptor(desc, txt.data(), txt.size());
}

void echo_off(int desc) {
    static const char off[] = {char(0xFF), char(0xFB), char(0x01), char(0x00)};
    write_to_descriptor(desc, off, sizeof off);
}

void echo_on(int desc) {
    static const char on[] = {char(0xFF), char(0xFC), char(0x01),
                              char(0x0D), char(0x0A), char(0x00)};
    write_to_descriptor(desc, on, sizeof on);
}

// ---------------------------------------------------------------------------
// Input

int process_input(descriptor_data *d) {
    char *const buf = d->buf.get();
    const size_t cap = MAX_RAW_INPUT_LENGTH - 1; // 8191 bytes pending at most
    size_t len = strlen(buf);
    const size_t old_len = len;
    // A queue at its bound takes no more: the bytes wait here and in the kernel.
    const size_t room = queue_room(d);
    if (d->input.size() >= room) return 0;

    // A full buffer takes no read (a read of 0 bytes would look like end of file): its
    // lines are cut first and the kernel holds the rest for a later pass.
    while (len < cap) {
        ssize_t n = read(d->descriptor, buf + len, cap - len);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            perror("Read1 - ERROR");
            return -1;
        }
        if (n == 0) {
            log("EOF encountered on socket read.");
            return -1;
        }
        // Zero bytes would end the text early; they are dropped like every control byte.
        size_t w = len;
        for (size_t r = len; r < len + size_t(n); r++)
            if (buf[r] != '\0') buf[w++] = buf[r];
        len = w;
        buf[len] = '\0';
        if (len > 0 && is_newline(buf[len - 1])) break;
    }

    // The partner of a line end that closed the previous read makes no empty line.
    if (d->half_eol && old_len == 0 && len > 0) {
        char partner = d->half_eol == '\r' ? '\n' : '\r';
        if (buf[0] == partner) {
            memmove(buf, buf + 1, len);
            len--;
        }
    }
    if (len > old_len || len == 0) d->half_eol = 0;

    // Lines held back at the queue's bound count as well as fresh ones.
    if (!strpbrk(buf, "\r\n")) {
        d->line_held = false;
        if (len < cap) return 0;
        log("EOF encountered on socket read."); // one line fills the buffer: it can never end
        return -1;
    }

    char *p = buf;
    while (d->input.size() < room && strpbrk(p, "\r\n")) {
        std::string line;
        bool too_long = false;
        for (; *p && !is_newline(*p); p++) {
            if (line.size() >= size_t(MAX_LINE)) {
                too_long = true;
                break;
            }
            // A "$" is kept as typed: act_escape doubles it where typed text
            // becomes part of an act template, and nowhere else.
            if (*p == '\b') {
                if (!line.empty()) line.pop_back();
            } else if (static_cast<unsigned char>(*p) < 128 &&
                       isprint(static_cast<unsigned char>(*p))) {
                line += *p;
            }
        }

        // A line typed with echo off (a password) is never kept for "!", nor shown back.
        const bool secret = echo_is_off(d->connected);
        if (!line.empty() && line[0] == '!')
            line = d->last_input;
        else if (!secret)
            copy_text(d->last_input, sizeof d->last_input,
                      line_for_onlookers(line, d->connected, d->character).c_str());
        write_to_q(line, d->input);

        if (too_long) {
            std::string answer =
                secret ? std::string("Line too long.  Truncated.\n\r")
                       : sformat("Line too long.  Truncated to:\n\r%s\n\r", line.c_str());
            if (write_to_connection(d, answer) < 0) return -1;
            while (*p && !is_newline(*p))
                p++;
        }

        size_t run = 0;
        char last = 0;
        while (is_newline(*p)) {
            last = *p++;
            run++;
        }
        if (!*p) d->half_eol = (run == 1) ? last : 0;
    }
    size_t rest = strlen(p);
    memmove(buf, p, rest + 1);
    d->line_held = strpbrk(buf, "\r\n") != nullptr;
    return 1;
}

// ---------------------------------------------------------------------------
// Output

namespace {

// Adds the queued output with its blank lines to what waits to be written.
void gather_output(descriptor_data *d) {
    std::string &out = d->pending_out;
    if (d->connected == CON_PLAYING && !d->prompt_mode) out += "\n\r";

    std::string text;
    while (get_from_q(d->output, text, MAX_STRING_LENGTH + 1)) {
        if (d->snoop.snoop_by) snoop_copy(d, "% " + text);
        if (char_data *ch = d->character) {
            if (text[0] != '{' && ACTIONS_ON && ch->actions)
                Check_Actions(ch, text.c_str(), d->input);
            if (rules().colour_pass) proc_color(text, PRF_FLAGGED(ch, PRF_COLOR_2) ? 1 : 0);
        }
        out += text;
    }
    if (d->connected == CON_PLAYING && !(d->character && PRF_FLAGGED(d->character, PRF_COMPACT)))
        out += "\n\r";
}

} // namespace

int process_output(descriptor_data *d) {
    gather_output(d);
    return flush_pending(d) < 0 ? -1 : 1;
}

// Output, closing and prompts of one pass. A connection's output, blank lines and
// prompt go out in one write.
void output_pass(const fd_set &output_set) {
    for (descriptor_data *d = descriptor_list; d; d = d->next) {
        if (!FD_ISSET(d->descriptor, &output_set) || d->output.empty()) continue;
        gather_output(d);
        d->prompt_mode = 1;
    }

    for (descriptor_data *d = descriptor_list; d; d = next_to_process) {
        next_to_process = d->next;
        if (d->connected != CON_CLOSE) continue;
        if (FD_ISSET(d->descriptor, &output_set) && !d->pending_out.empty())
            flush_pending(d); // its last words before it goes
        close_socket(d);
    }

    for (descriptor_data *d = descriptor_list; d; d = next_to_process) {
        next_to_process = d->next;
        bool due = FD_ISSET(d->descriptor, &output_set);
        if (d->prompt_mode) {
            d->pending_out += make_prompt(d);
            d->prompt_mode = 0;
            due = true;
        }
        if (due && !d->pending_out.empty() && flush_pending(d) < 0) close_socket(d);
    }
}

// ---------------------------------------------------------------------------
// Closing

void close_socket(descriptor_data *d) {
    // A switched immortal's own body is the one that loses its link; the borrowed body
    // keeps its own file untouched.
    if (d->original && d->character) do_return(d->character, "", 0, 0);
    close(d->descriptor);
    flush_queues(d);
    d->pending_out.clear();
    if (d->descriptor == maxdesc) --maxdesc;

    snoop_unlink(d);

    drop_letter(d);
    drop_note(d);
    if (char_data *ch = d->character) {
        copy_text(ch->tmp_pwd, sizeof ch->tmp_pwd, d->pwd);
        copy_text(ch->tmp_host, sizeof ch->tmp_host, d->host);
        int level = MAX(LVL_DEMIGOD, GET_LEVEL(ch));
        switch (d->connected) {
        case CON_PLAYING:
        case CON_VIEWLOG:
            SaveCharV4(ch, 3, 0, -1);
            act("$n has lost $s link.", 1, ch, nullptr, nullptr, TO_ROOM);
            mudlog(sformat("Closing link to: %s.", GET_NAME(ch)), CMP, level, 1);
            if (d->connected == CON_VIEWLOG) {
                viewlog_close(d);
                d->connected = CON_PLAYING;
            }
            ch->desc = nullptr;
            break;
        case CON_IDLE:
            act("$n has idled out.", 1, ch, nullptr, nullptr, TO_ROOM);
            mudlog(sformat("Idle out, Closing link to: %s.", GET_NAME(ch)), CMP, level, 1);
            ch->desc = nullptr;
            break;
        default: {
            if (!rules().login_denial_switch || deny_login != 1) {
                const char *state = "UNDEFINED";
                if (d->connected >= 0) {
                    int n = 0;
                    while (*connected_types[n] != '\n' && n < d->connected)
                        n++;
                    if (*connected_types[n] != '\n') state = connected_types[n];
                }
                // A name not yet confirmed may be anything typed at the prompt, a password too.
                const char *name = d->connected == CON_NMECNF ? "" : GET_NAME(ch);
                mudlog(sformat("Losing player: %s.  (state: %s)", name, state), CMP, level, 1);
            }
            ch->desc = nullptr;
            free_char(ch);
            break;
        }
        }
        d->character = nullptr;
    } else {
        mudlog("Losing descriptor without char.", CMP, LVL_DEMIGOD, 1);
    }

    if (next_to_process == d) next_to_process = d->next;
    if (d == descriptor_list) {
        descriptor_list = d->next;
    } else {
        for (descriptor_data *t = descriptor_list; t; t = t->next)
            if (t->next == d) {
                t->next = d->next;
                break;
            }
    }
    viewlog_close(d); // a search never outlives its connection
    delete d;
}

void close_sockets(int mother) {
    log("Closing all sockets.");
    while (descriptor_list)
        close_socket(descriptor_list);
    close(mother);
}
