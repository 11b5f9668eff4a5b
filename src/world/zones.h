// Zones: the zone files of both formats and the renumbering of their commands.
// Reset codes and mode bits are in world/constants.h.
#pragma once

#include <cstdio>

#include "world/structs.h"

void load_zones(FILE *fl, const char *filename);
void load_zone_V1(FILE *fl, int zone);
void load_zone_V2(FILE *fl, int zone);
void renum_zone_table();
void RenumCommands(reset_cmd *cmds, int zone);
void set_zone_bounds();
// Releases every reset command read so far (the zone table must be emptied with it).
void clear_zone_commands();
