// The tables that bind special procedures to mobile, object and room virtual
// numbers at boot, and the refusal of the words those procedures take over.
#pragma once

#include "world/structs.h"

struct spec_binding {
    int vnum;
    special_proc proc;
};

void assign_mobiles();
void assign_objects();
void assign_rooms();
