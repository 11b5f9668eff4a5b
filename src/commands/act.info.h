// What a player sees: the one-line and full views of objects and characters,
// and the look, read, examine and exits commands.
#pragma once

#include <string>
#include <vector>

#include "world/structs.h"

// Command number that shows the room description even in brief mode.
constexpr int CMD_LOOK_FULL = 15;

// Object and character views. Modes of show_obj_to_char: 0 room line, 1-4 short
// description (3 without markers), 5 look at, 6 markers only.
void show_obj_to_char(obj_data *object, char_data *ch, int mode);
void list_obj_to_char(obj_data *list, char_data *ch, int mode, int show);
// Modes: 0 room line, 1 look at, 2 inventory.
void show_char_to_char(char_data *i, char_data *ch, int mode);
void list_char_to_char(char_data *list, char_data *ch, int mode);
void diag_char_to_char(char_data *i, char_data *ch);
void ShowObjCondition(obj_data *obj, char_data *ch);
void show_wear_to_char(char_data *i, char_data *ch);

// The description of the first extra description naming `word`, or nullptr.
const char *find_ex_description(const char *word, const std::vector<extra_descr_data> &list);
// First two words of `argument`, lowered; missing words are empty.
void argument_split_2(const char *argument, std::string &first_arg, std::string &second_arg);

// Score, affects, time and weather (act.score).
void do_score(char_data *ch, const char *argument, int cmd, int subcmd);
void do_affects(char_data *ch, const char *argument, int cmd, int subcmd);
void do_time(char_data *ch, const char *argument, int cmd, int subcmd);
void do_weather(char_data *ch, const char *argument, int cmd, int subcmd);

// The smaller information commands (act.inform).
extern const char *const dremmelmud_version;
void do_gen_ps(char_data *ch, const char *argument, int cmd, int subcmd);
void do_levels(char_data *ch, const char *argument, int cmd, int subcmd);
void do_consider(char_data *ch, const char *argument, int cmd, int subcmd);
void do_toggle(char_data *ch, const char *argument, int cmd, int subcmd);
void do_commands(char_data *ch, const char *argument, int cmd, int subcmd);
void do_diagnose(char_data *ch, const char *argument, int cmd, int subcmd);
void do_search(char_data *ch, const char *argument, int cmd, int subcmd);
void do_wizh(char_data *ch, const char *argument, int cmd, int subcmd);

// Locating (act.where). GetObjEquip: the first character wearing obj, or none.
char_data *GetObjEquip(const obj_data *obj);
void do_where(char_data *ch, const char *argument, int cmd, int subcmd);

void do_look(char_data *ch, const char *argument, int cmd, int subcmd);
void do_read(char_data *ch, const char *argument, int cmd, int subcmd);
void do_examine(char_data *ch, const char *argument, int cmd, int subcmd);
void do_exits(char_data *ch, const char *argument, int cmd, int subcmd);
void do_inventory(char_data *ch, const char *argument, int cmd, int subcmd);
void do_equipment(char_data *ch, const char *argument, int cmd, int subcmd);
