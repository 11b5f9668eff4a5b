// The world tables built at boot and the global lists.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "world/structs.h"

extern std::vector<room_data> world;
extern int top_of_world; // highest room rnum
extern std::vector<char_data> mob_proto;
extern std::vector<index_data> mob_index;
extern int top_of_mobt;
extern std::vector<obj_data> obj_proto;
extern std::vector<index_data> obj_index;
extern int top_of_objt;
extern std::vector<zone_data> zone_table;
extern int top_of_zone_table;

extern char_data *character_list;
extern obj_data *object_list;

extern time_info_data time_info;

// Readers of one whole .mob / .obj file; append to the prototype tables.
void load_mobiles(FILE *fl, const char *filename);
void load_objects(FILE *fl, const char *filename);

void boot_db();
// Empties everything the boot and the world readers fill (the instances on the world
// lists are extracted first), so one process can boot or read a world again.
void reset_world_db();
// World directories, in the numbering index_boot uses.
constexpr int DB_BOOT_WLD = 0, DB_BOOT_MOB = 1, DB_BOOT_OBJ = 2, DB_BOOT_ZON = 3,
              DB_BOOT_SHP = 4, DB_BOOT_QST = 5, DB_BOOT_VRL = 6;
void index_boot(int mode);
int count_hash_records(FILE *fl);

// Reads one '~'-ended world string. The text comes from the share table (each
// distinct text is stored once and lives until the process ends); an empty string
// means none. A format error names `error` and ends the boot.
const std::string &fread_string(FILE *fl, const char *error);
extern long bytes_saved;
void clear_share_table();
// Number of distinct texts in the share table (for tests and the boot report).
size_t share_table_size();

// Text files: 0 on success, -1 on failure (buf emptied / target kept).
int file_to_string(const char *name, std::string &buf);
int file_to_string_alloc(const char *name, std::string &target);

// Texts read from text/ at boot and by `reboot`.
extern std::string news, credits, motd, imotd, help, info, wizlist, immlist, policies,
    handbook, handbook2, handbook3, qhandbook, background, wiznews;
extern FILE *help_fl, *wizhelp_fl;

// The vrellbooth simulations.
struct vrell_data {
    sh_int number = 0; // room vnum the booth sends players to
    sh_int max_level = 0;
    sh_int min_level = 0;
    std::string z_name;
    vrell_data *next = nullptr;
};
extern std::vector<vrell_data> vrell_dat;
extern int top_of_vrell; // highest index used, -1 when none
void load_vrell(FILE *fl, const char *filename);

// The last player identifier handed out lives in database/next_idnum.
int32_t next_idnum();
// Rates every object prototype and writes ITEMS.
void RateAllObjs();
void do_reboot(char_data *ch, const char *argument, int cmd, int subcmd);

extern time_t boot_time;

// Shared by the world-file readers. A format error logs and ends the boot.
[[noreturn]] void boot_abort();
// Called by boot_abort before it ends the process; the reader fuzzers throw from it to
// go on with the next input. Null in the server.
extern void (*boot_abort_hook)();
[[noreturn]] void boot_format_error(const std::string &what);
// One whole line without its '\n'; false at end of file with nothing read.
bool fread_line(FILE *fl, std::string &line, bool *had_eol = nullptr);
// One whitespace-separated word; false at end of file.
bool fread_word(FILE *fl, std::string &word);
// A whole word as a decimal number; false when anything else is in it.
bool parse_long(const std::string &s, long &value);
// One whitespace-separated integer token; false at end of file or on a non-number.
bool fread_long(FILE *fl, long &value);
// As fread_long, but a missing number or one outside lo..hi is a format error.
long fread_number(FILE *fl, const std::string &label, const char *field, long lo, long hi);
void fread_to_eol(FILE *fl);

// Rooms.
void load_rooms(FILE *fl, const char *filename);
void setup_dir(FILE *fl, int room, int dir);
void renum_world();
void check_start_rooms();
// Forgets the zone the room reader had reached and the start rooms.
void reset_room_reader();
extern int r_mortal_start_room, r_immort_start_room, r_frozen_start_room,
    r_newbie_mortal_start_room;

int real_room(int vnum);
// The same lookup without the report: for what is looked up every pass and checked at boot.
int real_room_quiet(int vnum);
int real_mobile(int vnum);
int real_object(int vnum);
char_data *read_mobile(int nr, int type);
// The affect letters of a mobile's extension block ("0" keeps the affect words).
void aff_flag_convert(char_data *mob, const char *letters, int vnum);
obj_data *read_object(int nr, int type);
// The permanent affects a player's race gives (mobiles are left alone).
void set_race_bits(char_data *ch);
// Prototype listings by keywords ("vnum mob/obj"); 1 when any matched.
int vnum_mobile(const char *searchname, char_data *ch);
int vnum_object(const char *searchname, char_data *ch);
// The rnum of the first ASSEMBLED object prototype matching all keywords, or -1.
int find_assembled(const char *keywords);
// Sends a prototype listing, a piece before every 50th line.
int send_vnum_list(char_data *ch, const std::vector<std::pair<int, std::string>> &rows);
constexpr int REAL = 0, VIRTUAL = 1;

// Record life cycle.
void clear_char(char_data *ch);
void reset_char(char_data *ch);
void init_char(char_data *ch);
void clear_object(obj_data *obj);
void free_char(char_data *ch);
void free_obj(obj_data *obj);
// Adding or removing an extra description moves the others: whoever edits one stops.
void stop_editing_extra_descs(const std::vector<extra_descr_data> &ex);
