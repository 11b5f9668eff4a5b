// Immortal commands: statistics, the set command, reports and lookups, renaming
// and the quest-item flags.
#pragma once

#include <string>
#include <vector>

#include "world/structs.h"

// Statistics.
void do_stat_room(char_data *ch);
void do_stat_object(char_data *ch, obj_data *j, int from_vstat);
void do_stat_character(char_data *ch, char_data *k);
void do_stat(char_data *ch, const char *argument, int cmd, int subcmd);
void do_vstat(char_data *ch, const char *argument, int cmd, int subcmd);

// The set command and its field table.
struct set_struct {
    const char *cmd;
    sbyte level;
    ubyte pcnpc; // 1 players, 2 mobiles, 3 both (informational)
    ubyte type;  // 0 text or special, 1 on/off, 2 number
};
extern const set_struct fields[];
void do_set(char_data *ch, const char *argument, int cmd, int subcmd);
// The argument of a set line as the logs may show it: the value of a passwd
// field is left out.
std::string set_loggable_argument(const char *argument);

// Reports and lookups.
struct show_struct {
    const char *cmd;
    ubyte level;
};
extern const show_struct show_fields[];
void do_show(char_data *ch, const char *argument, int cmd, int subcmd);
void do_showme(char_data *ch, const char *argument, int cmd, int subcmd);
void do_vnum(char_data *ch, const char *argument, int cmd, int subcmd);
void do_last(char_data *ch, const char *argument, int cmd, int subcmd);
void do_qstat(char_data *ch, const char *argument, int cmd, int subcmd);
void do_date(char_data *ch, const char *argument, int cmd, int subcmd);
void do_uptime(char_data *ch, const char *argument, int cmd, int subcmd);
// The zone of a room vnum for showme: the zone table index, or -1.
int get_zon_num(int room_vnum);

// Renaming and quest flags.
void do_rename(char_data *ch, const char *argument, int cmd, int subcmd);
void do_namechange(char_data *ch, const char *argument, int cmd, int subcmd);
void do_questoff(char_data *ch, const char *argument, int cmd, int subcmd);
void do_qbuy(char_data *ch, const char *argument, int cmd, int subcmd);
void do_bond(char_data *ch, const char *argument, int cmd, int subcmd);
void do_agg(char_data *ch, const char *argument, int cmd, int subcmd);

// Operator rights, read from misc/rights in the data directory, one setting a
// line: its key, then its words ("idnum_lock N", "wizlock_names Name Name").
// The file ships empty, so nobody holds a right until the operator names one.
std::vector<std::string> operator_setting(const char *key);
// Whether ch's name is one of the words of the setting `key` (case counts).
bool operator_may(const char_data *ch, const char *key);
int idnum_lock();
// A player name typed into an immortal command is used only when it passes the
// login's name rules.
bool wizard_name_ok(const std::string &name);
