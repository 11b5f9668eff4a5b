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

// A channelee record: type 214 with exactly CHANNELEE; its modifier holds the points.
bool is_ritual_mana_store(const affected_type *af);
// The first ritual-mana store of ch, or null. The ritual spells pay from any one
// store that holds enough (ritual_mana, magic/magic_rituals.h).
affected_type *ritual_mana_store(char_data *ch);
