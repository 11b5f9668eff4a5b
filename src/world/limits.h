// The tick: regeneration, object timers, idling; experience, levels and titles.
#pragma once

#include "world/structs.h"

// Points regained in one tick (negative under the bitter-rose ritual). Pure:
// the tick itself deals the damage of poison.
int mana_gain(const char_data *ch);
int hit_gain(const char_data *ch);
int move_gain(const char_data *ch);

void point_update();
void check_idling(char_data *ch);
void tick_warn();
void gain_exp(char_data *ch, int gain, int show_message);
void gain_exp_regardless(char_data *ch, int gain);
void kill_pc_forever(char_data *ch);
void advance_level(char_data *ch);
void set_title(char_data *ch);

constexpr int IDLE_VOID_TICKS = 16; // idle ticks before the void
constexpr int IDLE_RENT_TICKS = 48; // idle ticks before forced rent
constexpr int VOID_RETURN_VNUM = 1001;
constexpr int SPELL_BITTER_ROSE = 218;
constexpr int TYPE_SUFFERING = 200;
constexpr int TYPE_POISON = 33;
