// Magic items: potions, scrolls, wands and staves.
#pragma once

#include "world/structs.h"

void do_quaff(char_data *ch, const char *argument, int cmd, int subcmd);
void do_recite(char_data *ch, const char *argument, int cmd, int subcmd);
void do_use(char_data *ch, const char *argument, int cmd, int subcmd);
