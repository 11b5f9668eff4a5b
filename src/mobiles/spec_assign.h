// The tables that bind special procedures to mobile, object and room virtual
// numbers at boot, and the refusal of the words those procedures take over.
#pragma once

#include "world/structs.h"

struct spec_binding {
    int vnum;
    special_proc proc;
};

// Every DEATH room is a dump too while this is set.
extern int dts_are_dumps;

void assign_the_shopkeepers();
void assign_mobiles();
void assign_objects();
void assign_rooms();

// Procedures of parts not built yet are bound to this one, which takes no command.
int unbuilt_spec(char_data *ch, int cmd, const char *argument);
