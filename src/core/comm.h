// The process, the pulse loop, the connections and the output functions.
#pragma once

#include <string>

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
extern const char *prompt_dirs[NUM_OF_DIRS];

constexpr int DFLT_PORT = 7777;
constexpr const char *DFLT_DIR = "lib";
constexpr int MAX_PLAYERS = 300;

// Connection states (connected_types).
enum {
    CON_PLAYING = 0, CON_NME, CON_NMECNF, CON_PASSWD, CON_NEWPASSWD, CON_CNFPASSWD,
    CON_QSEX, CON_RMOTD, CON_SLCT, CON_EXDSCR, CON_QRACE, CON_LDEAD,
    CON_CHPWD_GETOLD, CON_CHPWD_GETNEW, CON_CHPWD_VRFY, CON_CLOSE,
    CON_DELCNF1, CON_DELCNF2, CON_VIEWLOG, CON_IDLE = 33
};

int run_the_game(int port);
void game_loop(int mother);
int server_main(int argc, char **argv);

// Queues and sockets.
void write_to_q(const std::string &txt, txt_q &queue);
int get_from_q(txt_q &queue, std::string &dest, size_t size);
void flush_queues(descriptor_data *d);
int write_to_descriptor(int desc, const char *txt, size_t len);
int write_to_descriptor(int desc, const std::string &txt);
void close_socket(descriptor_data *d);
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
void fight_act(const char *str, int hide_invisible, char_data *ch, obj_data *obj,
               const void *vict_obj, int type);
void shield_act(const char *str, int hide_invisible, char_data *ch, obj_data *obj,
                const void *vict_obj, int type);
void shield_msg(const char *str, int hide_invisible, char_data *ch, obj_data *obj,
                const void *vict_obj, int type, int attacktype, char_data *victim);

// Colour codes: rewrites the text in place, to ANSI when on, removed when off.
void proc_color(std::string &text, int on);
