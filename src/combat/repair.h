// The paid services of the phrenologist (an ability report) and the repairman.
#pragma once

#include "world/structs.h"

constexpr int CMD_BUY = 60, CMD_LIST = 63, CMD_ANALYSIS = 311;
constexpr int CMD_ESTIMATE = 650, CMD_REPAIR = 710;

// The phrenologist's price for a player of this level.
int phrenologist_price(int level);
int phrenologist(char_data *ch, int cmd, const char *arg);
int repairman(char_data *ch, int cmd, const char *arg);
