// The paid services of the phrenologist (an ability report) and the repairman.
#pragma once

#include "core/interpreter.h"
#include "world/structs.h"

// The phrenologist's price for a player of this level.
int phrenologist_price(int level);
int phrenologist(char_data *ch, int cmd, const char *arg);
int repairman(char_data *ch, int cmd, const char *arg);
