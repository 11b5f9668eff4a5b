// The process, the pulse loop, the connections and the output functions.
#pragma once

#include <string>

#include <ctime>
#include <sys/time.h>

#include "world/structs.h"

// Run-time switches.
extern int mini_mud, restrict_game, no_specials, deny_login;
extern int dremmel_shutdown, dremmel_reboot;
extern int pulse, tics;
extern int PULSE_DIST;
extern int ACTIONS_ON, nameserver_is_slow;
extern int avail_descs, maxdesc, last_desc;
extern int mother_desc;
extern descriptor_data *descriptor_list;
extern descriptor_data *next_to_process;

constexpr int DFLT_PORT = 7777;
constexpr const char *DFLT_DIR = "lib";
constexpr int MAX_PLAYERS = 300;

// Connection states (connected_types).
enum {
    CON_PLAYING = 0,
    CON_NME,
    CON_NMECNF,
    CON_PASSWD,
    CON_NEWPASSWD,
    CON_CNFPASSWD,
    CON_QSEX,
    CON_RMOTD,
    CON_SLCT,
    CON_EXDSCR,
    CON_QRACE,
    CON_LDEAD,
    CON_CHPWD_GETOLD,
    CON_CHPWD_GETNEW,
    CON_CHPWD_VRFY,
    CON_CLOSE,
    CON_DELCNF1,
    CON_DELCNF2,
    CON_VIEWLOG,
    CON_IDLE = 33
};

// Bounds on what one connection may hold (README, "Limits").
constexpr int MAX_QUEUED_LINES = 256;         // input lines; more wait unread
constexpr size_t MAX_WAITING_OUTPUT = 65536;  // bytes not taken by the client: closed beyond
constexpr int LOGIN_IDLE_PASSES = 3 * 60 * 4; // three minutes without a line outside the game
// Whatever it types, a connection reaches the game within this many passes or is closed; and
// one address holds at most this many connections outside the game. Both are read at boot
// from misc/rights ("login_minutes N", "host_logins N"); these are the defaults.
constexpr int LOGIN_MINUTES = 10;
constexpr int HOST_LOGINS = 64;
extern int login_bound_passes, host_logins;
// Reads the two settings above from misc/rights of the data directory.
void read_connection_settings();

// The length of one pass in microseconds (250000; tests may shorten it).
extern long pulse_usec;

int run_the_game(int port);
// Closes connections that wait too long outside the game or leave too much output unread.
void close_stuck_connections();
void game_loop(int mother);
int server_main(int argc, char **argv);
// a - b into rslt, microseconds borrowed; zero when b is later than a.
void timediff(struct timeval *rslt, const struct timeval *a, const struct timeval *b);
void check_reboot();
// The same check for a given local time.
void check_reboot_at(const struct tm &t);
// Gives every connection whose wait has run out one queued line.
void line_pass();
// The periodic jobs of one pass, after pulse has been raised.
void heartbeat(int pulse);
// Counts one minute of the pulse loop; true when the crash-flagged players are due a save.
bool autosave_minute();
// The prompt due to a connection at the end of a pass ("" when none).
std::string make_prompt(descriptor_data *d);
extern const char *const GREETINGS;
extern const char *const GREETINGS2;
// The banner lines naming the code base family, in the order of the banners above.
extern const char *const CODE_BASE_LINES[2];
// Banner 0 (GREETINGS) or 1 (GREETINGS2) as this build sends it.
std::string greeting_banner(int which);

// Signals and the processor-time watchdog.
void signal_setup();
void hupsig(int sig);
void badcrash(int sig);
void logsig(int sig);
void checkpointing(int sig);

// Queues and sockets.
void write_to_q(const std::string &txt, txt_q &queue);
int get_from_q(txt_q &queue, std::string &dest, size_t size);
void flush_queues(descriptor_data *d);
int write_to_descriptor(int desc, const char *txt, size_t len);
int write_to_descriptor(int desc, const std::string &txt);
void close_socket(descriptor_data *d);
void close_sockets(int mother);
int init_socket(int port);
int new_connection(int s);
int new_descriptor(int s);
int process_input(descriptor_data *d);
// Writes the queued output with its blank lines: 1, or -1 on a failed write.
int process_output(descriptor_data *d);
// The pass's output step, closing of finished connections and prompts, given the
// connections the poll found writable.
void output_pass(const fd_set &output_set);
void nonblock(int s);
// Writes to a connection in order; what the socket cannot take now waits in pending_out.
int write_to_connection(descriptor_data *d, const std::string &txt);
// Writes what pending_out holds as far as the socket takes it: 0, or -1 on a failed write.
int flush_pending(descriptor_data *d);
void echo_off(int desc);
void echo_on(int desc);

// Output.
void send_to_char(const std::string &msg, char_data *ch);
void send_to_all(const std::string &msg);
void send_to_clan(const std::string &msg, int clan);
void send_to_info(const std::string &msg);
void send_to_outdoor(const std::string &msg);
void send_to_room(const std::string &msg, int room);
void send_to_except(const std::string &msg, char_data *ch);
void send_to_room_except(const std::string &msg, int room, char_data *ch);
void send_to_room_except_two(const std::string &msg, int room, char_data *ch1, char_data *ch2);

constexpr int TO_ROOM = 0, TO_VICT = 1, TO_NOTVICT = 2, TO_CHAR = 3;
void act(const char *str, int hide_invisible, char_data *ch, obj_data *obj, const void *vict_obj,
         int type);
// Text that came from a player or a file, made safe to place inside an act
// template: every "$" is doubled, so act prints it as the one "$" it was.
std::string act_escape(const std::string &text);
void fight_act(const char *str, int hide_invisible, char_data *ch, obj_data *obj,
               const void *vict_obj, int type);
void shield_act(const char *str, int hide_invisible, char_data *ch, obj_data *obj,
                const void *vict_obj, int type);
void shield_msg(const char *str, int hide_invisible, char_data *ch, obj_data *obj,
                const void *vict_obj, int type, int attacktype, char_data *victim);

void do_togaction(char_data *ch, const char *argument, int cmd, int subcmd);
void do_forcedist(char_data *ch, const char *argument, int cmd, int subcmd);

// Colour codes: rewrites the text in place, to ANSI when on, removed when off.
void proc_color(std::string &text, int on);
