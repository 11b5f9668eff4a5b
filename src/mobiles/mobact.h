// Mobile activity: the periodic turn of every mobile, and the limits of what a
// character can carry.
#pragma once

#include "world/structs.h"

void mobile_activity();
// Mobile memory: the players a mobile remembers having attacked it.
void remember(char_data *ch, char_data *victim);
void forget(char_data *ch, char_data *victim);
void clearMemory(char_data *ch);

void mobile_hunt();
void mob_hunt_kill(char_data *ch);
// The first player of the room an aggressive mobile attacks on sight, before
// protectors step in; none when nobody qualifies.
char_data *aggression_victim(const char_data *ch);

