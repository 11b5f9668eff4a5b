// Path search over the exits of the world, tracking and hunting.
#pragma once

#include "world/structs.h"

constexpr int BFS_ERROR = -1, BFS_ALREADY_THERE = -2, BFS_NO_PATH = -3;

// The first direction from src towards target (real rooms), or one of the negatives.
int find_first_step(int src, int target);
void bfs_enqueue(int room, int dir);
void bfs_dequeue();
void bfs_clear_queue();

void do_track(char_data *ch, const char *argument, int cmd, int subcmd);
void npc_hunt(char_data *ch, const char *argument, int cmd, int subcmd);
void hunt_victim(char_data *ch);
