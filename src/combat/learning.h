// Learning from mistakes and the follower limit.
#pragma once

#include "world/structs.h"

// Highest percentage a race reaches by learning, by race and sphere-bit index.
extern const int learn_percent[6][16];

// Called after a failed use; sphere is the single sphere bit of the skill.
void learn_from_mistake(char_data *ch, int skillnum, int sphere);
// A player's percentage in a skill; 0 for a mobile.
int skill_of(const char_data *ch, int skill);
// The percentage a command uses: a character without a skill table (a mobile) knows
// every skill at 80.
int skill_use_percent(const char_data *ch, int skill);
// How many more mobile followers ch may take.
int max_follow(char_data *ch);
