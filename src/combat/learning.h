// Learning from mistakes and the follower limit.
#pragma once

#include "world/structs.h"

// Highest percentage a race reaches by learning, by race and sphere-bit index.
extern const int learn_percent[6][16];

// Called after a failed use; sphere is the single sphere bit of the skill.
void learn_from_mistake(char_data *ch, int skillnum, int sphere);
// How many more mobile followers ch may take.
int max_follow(char_data *ch);
