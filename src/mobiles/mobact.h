// Mobile memory: the players a mobile remembers having attacked it.
#pragma once

#include "world/structs.h"

void remember(char_data *ch, char_data *victim);
void forget(char_data *ch, char_data *victim);
void clearMemory(char_data *ch);
