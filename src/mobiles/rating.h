// How desirable an object is: used by smart mobiles, the force-rent and the
// LIMITED marking of prototypes at boot.
#pragma once

#include "world/structs.h"

// -1 when the object is not wanted at all; higher is better.
int rate_item(const obj_data *obj);
// Average damage of a weapon; 0 for anything else.
int avg_damage(const obj_data *obj);
// 1 when the rating reaches the limit of one of the object's wear positions.
int auto_limited_check(const obj_data *obj);
