// Walking the world: the direction commands and the single step every mover
// uses, recall, the hazard job of hostile terrain, and doors, locks, keys and
// action exits.
#pragma once

#include "world/structs.h"

// One step in direction dir: 1 moved, 0 not moved, -1 moved into a death room.
// `following` is nonzero for a step that is part of a group move.
int do_simple_move(char_data *ch, int dir, int following);
void do_move(char_data *ch, const char *argument, int cmd, int subcmd);
void do_recall(char_data *ch, const char *argument, int cmd, int subcmd);
// Every 24 pulses: hurts mortal players standing in hostile terrain.
void perform_checkstat();

// Doors and containers.
int find_door(char_data *ch, const char *type, const char *dir);
int has_key(char_data *ch, int key);
// Gives a key (or a TIMED object) handed to a mortal its limited life.
void time_key(obj_data *obj);
void do_open(char_data *ch, const char *argument, int cmd, int subcmd);
void do_close(char_data *ch, const char *argument, int cmd, int subcmd);
void do_lock(char_data *ch, const char *argument, int cmd, int subcmd);
void do_unlock(char_data *ch, const char *argument, int cmd, int subcmd);
void do_pick(char_data *ch, const char *argument, int cmd, int subcmd);
void do_exit_action(char_data *ch, const char *argument, int cmd, int subcmd);

// Positions and following. Mobile procedures call these with empty arguments.
void do_stand(char_data *ch, const char *argument, int cmd, int subcmd);
void do_sit(char_data *ch, const char *argument, int cmd, int subcmd);
void do_rest(char_data *ch, const char *argument, int cmd, int subcmd);
void do_sleep(char_data *ch, const char *argument, int cmd, int subcmd);
void do_wake(char_data *ch, const char *argument, int cmd, int subcmd);
void do_follow(char_data *ch, const char *argument, int cmd, int subcmd);
