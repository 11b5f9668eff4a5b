// The socials table and the commands that use it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "world/structs.h"

// One social. An absent text is not sent; a social without char_found takes no target.
struct social_messg {
    int32_t act_nr = 0; // filing number: command number - 4 up to 322, the number above
    int32_t hide = 0;
    int32_t min_victim_position = 0;
    std::optional<std::string> char_no_arg, others_no_arg;
    std::optional<std::string> char_found, others_found, vict_found;
    std::optional<std::string> not_found;
    std::optional<std::string> char_auto, others_auto;
};

extern std::vector<social_messg> soc_mess_list;
extern int list_top; // index of the last entry, -1 when empty
extern const char *SOCIALS_FILE;

void boot_social_messages();
// One message line of social `nr`; nothing for "#".
std::optional<std::string> fread_action(FILE *fl, int nr);
// Index in soc_mess_list of the social of command `cmd`, or -1.
int find_action(int cmd);

void do_action(char_data *ch, const char *argument, int cmd, int subcmd);
void do_insult(char_data *ch, const char *argument, int cmd, int subcmd);
void do_consent(char_data *ch, const char *argument, int cmd, int subcmd);
