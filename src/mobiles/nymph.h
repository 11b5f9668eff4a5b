// The nymph who seduces the best item off the strongest player, the clan guards
// of the clan halls, and the two distributions of objects over the world.
#pragma once

#include "world/structs.h"

constexpr int NYMPH_IDLE = 1, NYMPH_WANDER = 2;
constexpr int NYMPH_REST_ROOM = 3;
// Fewer eligible players than this and the nymph does not steal.
constexpr int NYMPH_MIN_PLAYERS = 15;

extern int nymph_state;
extern int nymph_counter;
// The last victim and item; cleared when either leaves the world.
extern char_data *pcurnymphvict;
extern obj_data *pcurnymphobj;
extern int dist_counter;
extern int component_counter;

int nymph(char_data *ch, int cmd, const char *argument);
int clan_guard(char_data *ch, int cmd, const char *argument);
void nymph_taunt_pc(char_data *nymph, char_data *victim, obj_data *obj);
// Back to rest: the nymph was killed.
void ResetNymph();
// The world is losing ch or obj: the nymph forgets it.
void nymph_forget_char(const char_data *ch);
void nymph_forget_obj(const obj_data *obj);

void SpecDistribute();
void ComponentDistribute();

void nymph_hunt(char_data *ch, const char *argument, int cmd, int subcmd);
void do_nymphstat(char_data *ch, const char *argument, int cmd, int subcmd);
void do_checkdist(char_data *ch, const char *argument, int cmd, int subcmd);
