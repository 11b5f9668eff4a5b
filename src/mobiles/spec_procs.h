// Helpers of the special procedures.
#pragma once

#include "world/structs.h"

// The first mobile in the room whose prototype's procedure is `proc`.
char_data *find_mobile_here_with_spec_proc(special_proc proc, int room);
// The rescuer takes the victim's attacker on; false when nobody else fights the victim.
bool do_npc_rescue(char_data *ch_hero, char_data *ch_victim);
