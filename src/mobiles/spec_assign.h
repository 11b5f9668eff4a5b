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

// Answers the words that a procedure standing nearby would have taken.
void do_not_here(char_data *ch, const char *argument, int cmd, int subcmd);
