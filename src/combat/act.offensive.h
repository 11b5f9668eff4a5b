// The commands that start, join, steer and leave fights.
#pragma once

#include "world/structs.h"

// One shared signature lets these handlers be stored and called alike. Among them only do_hit
// reads `subcmd`, to tell hit from murder; do_kill hands its `cmd` on to do_hit, which ignores it.
void do_assist(char_data *ch, const char *argument, int cmd, int subcmd);
void do_hit(char_data *ch, const char *argument, int cmd, int subcmd);
void do_kill(char_data *ch, const char *argument, int cmd, int subcmd);
void do_backstab(char_data *ch, const char *argument, int cmd, int subcmd);
void do_order(char_data *ch, const char *argument, int cmd, int subcmd);
void do_flee(char_data *ch, const char *argument, int cmd, int subcmd);
void do_bash(char_data *ch, const char *argument, int cmd, int subcmd);
void do_rescue(char_data *ch, const char *argument, int cmd, int subcmd);
void do_kick(char_data *ch, const char *argument, int cmd, int subcmd);
void do_divebomb(char_data *ch, const char *argument, int cmd, int subcmd);
