// Talking: say, group-say, tells and replies, whispers, the shared channels,
// the quest and information channels, paging and writing notes.
#pragma once

#include <cstdint>
#include <string>

#include "world/structs.h"

// Lowest level for the shared channels other than newbie and clan.
extern int level_can_shout;
// Movement points a holler costs.
extern int holler_move_cost;

// One nsay announcement: its option word and the lowest level that may send it.
struct info_struct {
    const char *cmd;
    int level;
};
// The options in the order they are listed and matched, closed by {"\n", 0}.
extern const info_struct info_cmds[];

// The automatic quest; nothing sets it, so it stays zero.
struct autoquest_data {
    int32_t thingnum = 0;
    int32_t ticks = 0;
    int32_t prize = 0;
    int32_t mode = 0; // 1 obtain an object, else kill a mobile
};
extern autoquest_data autoquest;

void do_say(char_data *ch, const char *argument, int cmd, int subcmd);
void do_gsay(char_data *ch, const char *argument, int cmd, int subcmd);
void do_tell(char_data *ch, const char *argument, int cmd, int subcmd);
// A mobile's answer in the tell's form, straight to ch: through the tell command a
// player with notell, asleep or writing would miss it.
void tell_straight(char_data *teller, char_data *ch, const std::string &text);
void do_reply(char_data *ch, const char *argument, int cmd, int subcmd);
void do_whisper(char_data *ch, const char *argument, int cmd, int subcmd);
void do_ask(char_data *ch, const char *argument, int cmd, int subcmd);
void do_write(char_data *ch, const char *argument, int cmd, int subcmd);
void do_page(char_data *ch, const char *argument, int cmd, int subcmd);
void do_gen_com(char_data *ch, const char *argument, int cmd, int subcmd);
void do_qsay(char_data *ch, const char *argument, int cmd, int subcmd);
void do_nsay(char_data *ch, const char *argument, int cmd, int subcmd);

// Information-channel death notice: 0 ch killed the player victim, 1 ch died
// permanently, 2 ch died in a death trap; other types send nothing.
void gen_nfo(char_data *ch, char_data *victim, int type);
