// Immortal commands: moving people, loading and purging, zones, advancing and
// restoring, snooping, switching and forcing, echoes and the immortal channels,
// shutdown and the game locks.
#pragma once

#include "world/structs.h"

// Moving.
// The real number of the room a room word names, or -1 after telling ch why not.
int find_target_room(char_data *ch, const char *rawroomstr);
void do_goto(char_data *ch, const char *argument, int cmd, int subcmd);
void do_at(char_data *ch, const char *argument, int cmd, int subcmd);
void do_trans(char_data *ch, const char *argument, int cmd, int subcmd);
void do_teleport(char_data *ch, const char *argument, int cmd, int subcmd);
void do_poofset(char_data *ch, const char *argument, int cmd, int subcmd);

// Loading, purging, zones.
void do_load(char_data *ch, const char *argument, int cmd, int subcmd);
void do_purge(char_data *ch, const char *argument, int cmd, int subcmd);
void do_zreset(char_data *ch, const char *argument, int cmd, int subcmd);
void do_zclear(char_data *ch, const char *argument, int cmd, int subcmd);
void do_zcmdlist(char_data *ch, const char *argument, int cmd, int subcmd);

// Advancing, restoring, disciplining.
void do_advance(char_data *ch, const char *argument, int cmd, int subcmd);
void do_restore(char_data *ch, const char *argument, int cmd, int subcmd);
void do_wizutil(char_data *ch, const char *argument, int cmd, int subcmd);

// Connections and bodies.
void do_snoop(char_data *ch, const char *argument, int cmd, int subcmd);
void do_switch(char_data *ch, const char *argument, int cmd, int subcmd);
void do_return(char_data *ch, const char *argument, int cmd, int subcmd);
void do_force(char_data *ch, const char *argument, int cmd, int subcmd);
void do_force_idle(char_data *ch, const char *argument, int cmd, int subcmd);
void do_dc(char_data *ch, const char *argument, int cmd, int subcmd);
void do_invis(char_data *ch, const char *argument, int cmd, int subcmd);

// Echoes and channels.
extern int LOGBUG; // while set, every death cry also prints "DEAD CHAR <name>"
void do_emote(char_data *ch, const char *argument, int cmd, int subcmd);
void do_echo(char_data *ch, const char *argument, int cmd, int subcmd);
void do_gecho(char_data *ch, const char *argument, int cmd, int subcmd);
void do_send(char_data *ch, const char *argument, int cmd, int subcmd);
void do_wiznet(char_data *ch, const char *argument, int cmd, int subcmd);
void do_cimpsay(char_data *ch, const char *argument, int cmd, int subcmd);
void do_impsay(char_data *ch, const char *argument, int cmd, int subcmd);
void do_logbug(char_data *ch, const char *argument, int cmd, int subcmd);

// Shutdown, locks, ticks.
void do_shutdown(char_data *ch, const char *argument, int cmd, int subcmd);
void do_wizlock(char_data *ch, const char *argument, int cmd, int subcmd);
void do_undeny(char_data *ch, const char *argument, int cmd, int subcmd);
void do_tick(char_data *ch, const char *argument, int cmd, int subcmd);
