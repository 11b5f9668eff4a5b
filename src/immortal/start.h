// Starting a new character and the two remort commands.
#pragma once

#include "world/structs.h"

constexpr int NEWBIE_CREDITS = 200000;
constexpr int REMORT_SKILL_LEARNED = 95;

void roll_abilities(char_data *ch);
void auto_newbie(char_data *ch);
void do_start(char_data *ch);
void do_remort1(char_data *ch, const char *argument, int cmd, int subcmd);
void do_remort2(char_data *ch, const char *argument, int cmd, int subcmd);
// The single remort of the second and third builds: the tank path without the refill.
void do_remort(char_data *ch, const char *argument, int cmd, int subcmd);
