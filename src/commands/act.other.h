// The player's other commands: leaving and saving, levels, stealth and theft,
// titles and groups, settings and toggles.
#pragma once

#include "world/structs.h"

// Named levels do_save gives, one "Name level" a line; the file ships empty.
extern const char *SAVE_LEVELS_FILE;
// The level listed for exactly `name` (case counts), or -1.
int save_level_for(const char *name);

void do_quit(char_data *ch, const char *argument, int cmd, int subcmd);
void do_save(char_data *ch, const char *argument, int cmd, int subcmd);
void do_gain(char_data *ch, const char *argument, int cmd, int subcmd);
void do_edit(char_data *ch, const char *argument, int cmd, int subcmd);
void do_not_here(char_data *ch, const char *argument, int cmd, int subcmd);

// Settings and toggles.
void do_wimpy(char_data *ch, const char *argument, int cmd, int subcmd);
void do_display(char_data *ch, const char *argument, int cmd, int subcmd);
void do_color(char_data *ch, const char *argument, int cmd, int subcmd);
void do_syslog(char_data *ch, const char *argument, int cmd, int subcmd);
void do_battle(char_data *ch, const char *argument, int cmd, int subcmd);
void do_autoassist(char_data *ch, const char *argument, int cmd, int subcmd);
void do_noautoassist(char_data *ch, const char *argument, int cmd, int subcmd);
void do_afk(char_data *ch, const char *argument, int cmd, int subcmd);
void do_ignore(char_data *ch, const char *argument, int cmd, int subcmd);
void do_dieroll(char_data *ch, const char *argument, int cmd, int subcmd);
void do_gen_tog(char_data *ch, const char *argument, int cmd, int subcmd);

// Titles, groups and reports.
void do_title(char_data *ch, const char *argument, int cmd, int subcmd);
void do_group(char_data *ch, const char *argument, int cmd, int subcmd);
void do_ungroup(char_data *ch, const char *argument, int cmd, int subcmd);
void do_report(char_data *ch, const char *argument, int cmd, int subcmd);

// Stealth and theft.
void do_sneak(char_data *ch, const char *argument, int cmd, int subcmd);
void do_hide(char_data *ch, const char *argument, int cmd, int subcmd);
void do_steal(char_data *ch, const char *argument, int cmd, int subcmd);
void do_visible(char_data *ch, const char *argument, int cmd, int subcmd);

// bug, idea, typo and the staff boards: one board command run in the board's room.
void do_gen_write(char_data *ch, const char *argument, int cmd, int subcmd);
