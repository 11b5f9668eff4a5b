// The hall of statues: the god statues and the four statues of named staff, each
// fighting back in its own way and calling allies from elsewhere in the world.
#pragma once

#include "world/structs.h"

int gen_god_statue(char_data *ch, int cmd, const char *argument);
int kessaly_statue(char_data *ch, int cmd, const char *argument);
int tolvek_statue(char_data *ch, int cmd, const char *argument);
int morvane_statue(char_data *ch, int cmd, const char *argument);
int quillon_statue(char_data *ch, int cmd, const char *argument);

// Moves victim to a random room that is safe to land in; nothing when none is.
void safe_teleport(char_data *victim);
// The killer gossips a taunt over its dead player victim and the answering statue replies.
void morvane_taunt_pc(char_data *killer, char_data *victim);

// The allies the statues send, the room whose statue answers, and where attackers go.
constexpr int STATUE_DRAGON_VNUM = 24297, STATUE_GUARD_VNUM = 24299;
constexpr int KESSALY_VNUM = 24202, TAUNT_ROOM_VNUM = 24243, VRELLDECK_VNUM = 1000;
constexpr int OREO_VNUM = 1100;
