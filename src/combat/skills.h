// The fighting skills learned at guilds: circle, the eight martial moves, berserk,
// pain touch, protect and quickdraw.
#pragma once

#include "world/structs.h"

// The move names by sub-command.
extern const char *const names_of_skills[9];

void do_circle(char_data *ch, const char *argument, int cmd, int subcmd);
void do_gen_off(char_data *ch, const char *argument, int cmd, int subcmd);
void do_berserk(char_data *ch, const char *argument, int cmd, int subcmd);
void do_pain_touch(char_data *ch, const char *argument, int cmd, int subcmd);
void do_protect(char_data *ch, const char *argument, int cmd, int subcmd);
// ch, about to be attacked by the aggressive mobile victim, strikes first.
void quickdraw(char_data *ch, char_data *victim);
// The roll change of a martial move (sub-command 1-8) before the level terms.
int gen_off_roll_change(int subcmd, const char_data *ch, const char_data *target);
