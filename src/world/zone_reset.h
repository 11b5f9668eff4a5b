// Zone ageing and reset: the zone job with its queue, the two reset formats,
// the occupancy test and the clearing of a zone.
#pragma once

#include "world/structs.h"

void zone_update();
void reset_zoneV1(int zone);
void reset_zoneV2(int zone);
void DoCmds(reset_cmd *list, char_data *mob, obj_data *obj, int zone);
int is_empty(int zone);
void clear_zone(int zone, int mode);
// The boot resets every zone once and then empties the queue (and restarts the
// minute count).
void clear_reset_queue();
// Zones waiting for their reset, in queue order (for tests and the zone display).
int reset_queue_length();
// Run by the boot after the zones are read and renumbered: disables (code 13)
// every command whose slot, direction or door state is out of range.
void check_zone_commands();
