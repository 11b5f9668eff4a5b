// Conjuring personal objects out of the conjurable prototypes, and opening gateways.
#pragma once

#include "world/structs.h"

constexpr int SKILL_GATEWAY = 227; // no spell row; set by immortal commands
constexpr int CONJURE_LOW = 40000, CONJURE_HIGH = 40999;
constexpr int PORTAL_VNUM = 39899;

// The real number of the last prototype in [low, high] whose keywords hold the name;
// -1 when none does.
int find_ovr(int low, int high, const char *searchname);
void roll_object_specials(obj_data *pb);
void do_build(char_data *ch, const char *argument, int cmd, int subcmd);
void do_gateway(char_data *ch, const char *argument, int cmd, int subcmd);
