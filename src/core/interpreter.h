// The command table, the command interpreter and the parsing functions.
#pragma once

#include <string>

#include "world/structs.h"

struct command_info {
    command_proc command_pointer = nullptr;
    sbyte minimum_position = 0;
    sbyte minimum_level = 0;
    int sort_pos = 0;
    int subcmd = 0;
    int is_social = 0;
};

extern command_info cmd_info[];
extern const char *command[]; // names, closed by "\n"

void command_interpreter(char_data *ch, const char *argument);
// The one placeholder for handlers not built yet: answers as an unknown word does.
void do_unbuilt(char_data *ch, const char *argument, int cmd, int subcmd);

// Parsing. Words are copied into std::string; the returned pointer is the rest.
const char *one_argument(const char *argument, std::string &first_arg);
const char *one_word(const char *argument, std::string &first_arg);
void half_chop(const char *string, std::string &arg1, std::string &arg2);
int is_abbrev(const char *arg1, const char *arg2);
int search_block(const char *arg, const char *const list[], int exact);
int is_number(const char *str);
const char *skip_spaces(const char *s);
int fill_word(const char *argument);
