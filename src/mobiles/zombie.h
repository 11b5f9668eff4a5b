// The zombie master, who raises corpses and sends them against whoever touches
// him, and the two outlaw hunters: the zone's own and the one who crosses the world.
#pragma once

#include "world/structs.h"

// Real number of the room of the first bare corpse on a floor of ch's zone; 0 for none.
int find_corpse_in_same_zone(char_data *ch);
bool zm_tired(const char_data *ch);
bool zm_stunned_followers(const char_data *ch);
// The master's charmed followers in the target's room go for it.
void zm_init_combat(char_data *master, char_data *target);
bool zm_kill_fidos(char_data *master);
bool zm_kill_aggressor(char_data *master);

int zombie_master(char_data *ch, int cmd, const char *argument);
int hunt_outlaw(char_data *ch, int cmd, const char *argument);
int terminator(char_data *ch, int cmd, const char *argument);

// Ends ch's fights, its own and those aimed at it, then moves it to the room.
void move_body(char_data *ch, int room);
