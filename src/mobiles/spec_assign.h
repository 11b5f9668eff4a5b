// The tables that bind special procedures to mobile, object and room virtual
// numbers at boot, and the refusal of the words those procedures take over.
#pragma once

#include <span>

#include "world/structs.h"

struct spec_binding {
    int vnum;
    special_proc proc;
};

// The three binding tables, for the boot and for checks.
std::span<const spec_binding> mobile_binding_rows();
std::span<const spec_binding> object_binding_rows();
std::span<const spec_binding> room_binding_rows();

// Every DEATH room is a dump too while this is set.
extern int dts_are_dumps;

void assign_the_shopkeepers();
void assign_mobiles();
void assign_objects();
void assign_rooms();

