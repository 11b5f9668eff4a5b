// Meditation and focus, the channelling of ritual mana from one player to another,
// and the two rituals that spend it: cleansing and the bitter rose.
#pragma once

#include "world/structs.h"

// The ritual focus a mortal must hold to channel.
constexpr int RITUAL_FOCUS_VNUM = 39801;

void do_meditate(char_data *ch, const char *argument, int cmd, int subcmd);
void do_focus(char_data *ch, const char *argument, int cmd, int subcmd);
void do_channel(char_data *ch, const char *argument, int cmd, int subcmd);
void do_ritual_cleansing(char_data *ch, const char *argument, int cmd, int subcmd);
void do_ritual_bitter_rose(char_data *ch, const char *argument, int cmd, int subcmd);

// The ritual-mana store of ch (type 214 with exactly CHANNELEE), or null.
affected_type *ritual_mana_store(char_data *ch);
