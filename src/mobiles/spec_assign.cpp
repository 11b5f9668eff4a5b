/*
 * Binds special procedures to mobiles, objects and rooms by writing function pointers into the
 * index tables and the world array. Each row holds a virtual number that is first translated to a
 * real index, and a row whose number the loaded world lacks is passed over, so the tables may name
 * more than a world contains. The build rules can replace or add mobile rows and drop boards.
 * World, index and shop data must be loaded before the assign functions run. They overwrite
 * whatever pointer was there, so the last binding made for a number is the one that stays.
 */
#include "mobiles/spec_assign.h"

#include <iterator>

#include "builds/rules.h"
#include "combat/guild.h"
#include "combat/repair.h"
#include "core/comm.h"
#include "mobiles/castle.h"
#include "mobiles/nymph.h"
#include "mobiles/shop.h"
#include "mobiles/general_procs.h"
#include "mobiles/statues.h"
#include "mobiles/vrellbooth.h"
#include "mobiles/zombie.h"
#include "world/boards.h"
#include "world/clans.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/mail.h"
#include "world/vote.h"

int dts_are_dumps = 1;

namespace {

// Rows are applied in order; a later row for the same number wins.
const spec_binding mobile_bindings[] = {
    {24205, gen_god_statue},
    {12500, ouroba},
    {12502, dartagnan_trains},
    {25006, nymph},
    {1048, lUser},
    {1041, assasin},
    {1043, repairman},
    {24200, morvane_statue},
    {24201, quillon_statue},
    {24202, kessaly_statue},
    {24203, gen_god_statue},
    {24209, tolvek_statue},
    {24204, gen_god_statue},
    {24206, gen_god_statue},
    {24207, gen_god_statue},
    {24208, gen_god_statue},
    {24210, gen_god_statue},
    {24211, gen_god_statue},
    {24212, gen_god_statue},
    {24213, gen_god_statue},
    {24214, gen_god_statue},
    {24215, gen_god_statue},
    {10300, cityguard},
    {10301, cityguard},
    {10302, cityguard},
    {10303, cityguard},
    {10307, cityguard},
    {10320, cityguard},
    {10322, cityguard},
    {10323, cityguard},
    {10347, cityguard},
    {10348, cityguard},
    {10350, cityguard},
    {1027, hunt_outlaw},
    {1010, postmaster},
    {1033, fido},
    {1034, fido},
    {1023, phrenologist},
    {22009, phrenologist},
    {40000, terminator},
    {26097, zombie_master},
    {12030, god_procs},
    {1, puff},
    {4061, cityguard},
    {10491, postmaster},
    {1009, brainwipe},
    {600, guild},
    {601, guild},
    {1011, guild},
    {1012, guild},
    {1013, guild},
    {1014, guild},
    {1015, guild},
    {1016, guild},
    {1017, guild},
    {1018, guild},
    {1019, guild},
    {1020, guild},
    {1021, guild},
    {1022, guild},
    {12018, cityguard},
    {12021, cityguard},
    {12009, magic_user},
    {12025, magic_user},
    {12020, magic_user},
    {12025, magic_user},
    {12031, magic_user},
    {12032, magic_user},
    {21200, clan_guard},
    {21201, clan_guard},
    {21202, clan_guard},
    {21203, clan_guard},
    {21204, clan_guard},
    {21205, clan_guard},
    {21206, clan_guard},
    {21207, clan_guard},
    {21208, clan_guard},
    {21209, clan_guard},
    {21210, clan_guard},
    {21211, clan_guard},
    {21212, clan_guard},
};

const spec_binding object_bindings[] = {
    {3077, gen_board},  {3079, gen_board},  {3078, gen_board},  {3093, gen_board},
    {3094, gen_board},  {3095, gen_board},  {3096, gen_board},  {3097, gen_board},
    {3098, gen_board},  {3099, gen_board},  {3087, gen_board},  {3088, gen_board},
    {3089, gen_board},  {3084, gen_board},  {3083, gen_board},  {21200, gen_board},
    {21201, gen_board}, {21202, gen_board}, {21203, gen_board}, {21204, gen_board},
    {21205, gen_board}, {21206, gen_board}, {21207, gen_board}, {21208, gen_board},
    {21209, gen_board}, {39899, gateway},   {3034, bank},       {1101, locker},
    {3090, vrellbooth}, {1090, vrellbooth}, {1091, vrellbooth}, {3091, votebooth},
};

const spec_binding room_bindings[] = {
    {1150, dump},
    {69, dump},
    {70, dump},
};

// A build's patch row for the number wins over the main table's.
special_proc mobile_proc_of(const spec_binding &row) {
    // The patch list ends at number 0 and its first match is taken, unlike the main table, where
    // the last row counts. A null procedure in a patch is returned as it is, and assign_mobiles
    // then skips the row.
    if (const spec_binding *p = rules().mobile_binding_patches)
        for (; p->vnum; ++p)
            if (p->vnum == row.vnum) return p->proc;
    return row.proc;
}

// Only a gen_board row can be dropped; a bank or locker row with a listed number would still be
// bound. The list ends at 0, and a null list drops nothing.
bool board_dropped(const spec_binding &row) {
    if (row.proc != gen_board || !rules().boards_dropped) return false;
    for (const int *b = rules().boards_dropped; *b; ++b)
        if (*b == row.vnum) return true;
    return false;
}

} // namespace

std::span<const spec_binding> mobile_binding_rows() { return mobile_bindings; }
std::span<const spec_binding> object_binding_rows() { return object_bindings; }
std::span<const spec_binding> room_binding_rows() { return room_bindings; }

void assign_the_shopkeepers() {
    // The keeper indexes mob_index directly, so it must be a real number by now, not a virtual
    // one; a negative or too large keeper is skipped.
    for (const shop_data &shop : shop_index)
        if (shop.keeper >= 0 && shop.keeper < int(mob_index.size()))
            mob_index[shop.keeper].func = shop_keeper;
}

void assign_mobiles() {
    // This runs first so that a table row for the same mobile overrides whatever it bound.
    assign_kings_castle();
    for (const spec_binding &row : mobile_bindings) {
        const special_proc proc = mobile_proc_of(row);
        const int rnum = real_mobile(row.vnum);
        if (rnum < 0 || !proc) continue;
        mob_index[rnum].func = proc;
        // The flag goes on the prototype, under the same real number as the pointer in mob_index,
        // so the two tables must stay parallel.
        SET_BIT(mob_proto[rnum].specials2.act, MOB_SPEC);
    }
    // A build's own numbers have no main row to follow, so their place is theirs alone.
    if (const spec_binding *p = rules().mobile_binding_extra)
        for (; p->vnum; ++p) {
            const int rnum = real_mobile(p->vnum);
            if (rnum < 0 || !p->proc) continue;
            mob_index[rnum].func = p->proc;
            SET_BIT(mob_proto[rnum].specials2.act, MOB_SPEC);
        }
}

void assign_objects() {
    for (const spec_binding &row : object_bindings) {
        // A dropped board keeps the func it had before; nothing is cleared.
        if (board_dropped(row)) continue;
        const int rnum = real_object(row.vnum);
        if (rnum < 0) continue;
        obj_index[rnum].func = row.proc;
    }
    check_gates();
    // The boards learn at boot which of their objects are missing.
    init_boards();
}

void assign_rooms() {
    for (const spec_binding &row : room_bindings) {
        // The rows name rooms that a world may lack: no complaint for a missing one.
        const int rnum = real_room_quiet(row.vnum);
        if (rnum < 0) continue;
        world[rnum].funct = row.proc;
    }
    // This pass comes after the table, so a death room named there ends up with dump whatever its
    // row says. top_of_world is the last valid index, hence the inclusive bound.
    if (dts_are_dumps)
        for (int i = 0; i <= top_of_world; ++i)
            if (IS_SET(world[i].room_flags, ROOM_DEATH)) world[i].funct = dump;
}
