// The mobiles animate dead and monsumi make must exist in the world; which of
// them are missing is found once at boot, after the spell table.
#pragma once

// Looks both prototypes up and logs each one that is missing.
void find_follower_prototypes();
// True when the spell makes a follower whose prototype the world lacks.
bool follower_prototype_missing(int spell);
