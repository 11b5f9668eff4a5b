#include "mobiles/spec_assign.h"

#include <iterator>

#include "combat/guild.h"
#include "combat/repair.h"
#include "core/comm.h"
#include "world/boards.h"
#include "world/clans.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/mail.h"
#include "world/vote.h"

namespace {

// Rows are applied in order; a later row for the same number wins.
const spec_binding mobile_bindings[] = {
    {600, guild},           {601, guild},          {1009, brainwipe},  {1010, postmaster},
    {1011, guild},          {1012, guild},         {1013, guild},      {1014, guild},
    {1015, guild},          {1016, guild},         {1017, guild},      {1018, guild},
    {1019, guild},          {1020, guild},         {1021, guild},      {1022, guild},
    {1023, phrenologist},   {1043, repairman},     {10491, postmaster}, {22009, phrenologist},
};

const spec_binding object_bindings[] = {
    {3077, gen_board},  {3079, gen_board},  {3078, gen_board},  {3093, gen_board},
    {3094, gen_board},  {3095, gen_board},  {3096, gen_board},  {3097, gen_board},
    {3098, gen_board},  {3099, gen_board},  {3087, gen_board},  {3088, gen_board},
    {3089, gen_board},  {3084, gen_board},  {3083, gen_board},  {21200, gen_board},
    {21201, gen_board}, {21202, gen_board}, {21203, gen_board}, {21204, gen_board},
    {21205, gen_board}, {21206, gen_board}, {21207, gen_board}, {21208, gen_board},
    {21209, gen_board}, {1101, locker},     {3091, votebooth},
};

// No room procedures are bound yet; the first slot is an empty end mark.
const spec_binding room_bindings[] = {
    {-1, nullptr},
};

} // namespace

void assign_mobiles() {
    for (const spec_binding &row : mobile_bindings) {
        const int rnum = real_mobile(row.vnum);
        if (rnum < 0) continue;
        mob_index[rnum].func = row.proc;
        SET_BIT(mob_proto[rnum].specials2.act, MOB_SPEC);
    }
}

void assign_objects() {
    for (const spec_binding &row : object_bindings) {
        const int rnum = real_object(row.vnum);
        if (rnum < 0) continue;
        obj_index[rnum].func = row.proc;
    }
    // The boards learn at boot which of their objects are missing.
    init_boards();
}

void assign_rooms() {
    for (const spec_binding &row : room_bindings) {
        if (!row.proc) continue;
        const int rnum = real_room(row.vnum);
        if (rnum < 0) continue;
        world[rnum].funct = row.proc;
    }
}

