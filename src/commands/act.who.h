// The who list and the immortals' connection list.
#pragma once

#include "world/structs.h"

void do_who(char_data *ch, const char *argument, int cmd, int subcmd);
void do_users(char_data *ch, const char *argument, int cmd, int subcmd);
