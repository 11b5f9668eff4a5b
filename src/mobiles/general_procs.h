// The general special procedures: dump rooms, fighting casters, the assassins'
// guild, the talking dragon, corpse eaters, city guards, gates, the bank, the
// help-desk caller, the nudger and the musketeer's sword.
#pragma once

#include "world/structs.h"

int dump(char_data *ch, int cmd, const char *argument);
int god_procs(char_data *ch, int cmd, const char *argument);
int magic_user(char_data *ch, int cmd, const char *argument);
int assasin(char_data *ch, int cmd, const char *argument);
int puff(char_data *ch, int cmd, const char *argument);
int fido(char_data *ch, int cmd, const char *argument);
int cityguard(char_data *ch, int cmd, const char *argument);
int gateway(char_data *ch, int cmd, const char *argument);
int bank(char_data *ch, int cmd, const char *argument);
int lUser(char_data *ch, int cmd, const char *argument);
int NudgeNudge(char_data *ch, int cmd, const char *argument);
int dartagnan_trains(char_data *ch, int cmd, const char *argument);
int ouroba(char_data *ch, int cmd, const char *argument);

constexpr int ASSASIN_JOIN_FEE = 30000000;
constexpr int ASSASIN_LEAVE_FEE = 20000000;

// Checks every gate prototype's values against the room table; a bad gate is
// logged and loses its procedure. Run after the objects are bound.
void check_gates();
// Where a gate of the given values leads now (a real room), or NOWHERE. Types 2
// to 5 draw; 3 and 5 keep their draw in value 1.
int gate_destination(obj_data *gate);
