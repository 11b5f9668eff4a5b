#include "world/teleport.h"

#include <algorithm>

#include "commands/act.info.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {
bool fires(const room_data &r, int pulse) {
    return r.tele_time > 0 && pulse % r.tele_time == 0;
}

// A counting room (tele_cnt) is armed by the first player to enter it, so it is kept
// in the list before it has a period.
bool teleports(const room_data &r) {
    return r.tele_time || r.tele_targ || r.tele_mask || r.tele_cnt;
}

std::vector<int> teleporters; // real room numbers, ascending
} // namespace

void build_teleport_list() {
    teleporters.clear();
    for (int i = 0; i < int(world.size()); ++i)
        if (teleports(world[i])) teleporters.push_back(i);
}

void teleport_room_changed(int room) {
    if (room < 0 || room >= int(world.size())) return;
    auto at = std::lower_bound(teleporters.begin(), teleporters.end(), room);
    const bool listed = at != teleporters.end() && *at == room;
    if (teleports(world[room]) && !listed) teleporters.insert(at, room);
    else if (!teleports(world[room]) && listed) teleporters.erase(at);
}

const std::vector<int> &teleport_rooms() {
    return teleporters;
}

void TeleportPulseStuff(int pulse) {
    // Targets first, so a random room that fires is moved by its new period.
    bool any = false;
    for (int room : teleporters) {
        if (room >= int(world.size())) continue; // a list of another world
        room_data &r = world[room];
        if (!fires(r, pulse)) continue;
        any = true;
        if (IS_SET(r.tele_mask, TELE_RANGE)) {
            r.tele_targ = number(r.tele_range_beg, r.tele_range_end);
        } else if (IS_SET(r.tele_mask, TELE_SPIN)) {
            r.tele_inc++;
            r.tele_targ = r.tele_range_beg + r.tele_inc;
            if (r.tele_targ > r.tele_range_end) {
                r.tele_targ = r.tele_range_beg;
                r.tele_inc = 0;
            }
        }
        if (IS_SET(r.tele_mask, TELE_RANDOM)) r.tele_time = number(1, 10) * 100;
    }
    // With no room firing, the walk below would move nobody.
    if (!any) return;

    char_data *next;
    for (char_data *ch = character_list; ch; ch = next) {
        next = ch->next;
        if (ch->extracted || IS_NPC(ch) || ch->in_room == NOWHERE) continue;
        room_data &r = world[ch->in_room];
        if (r.tele_targ <= 0 || r.tele_targ == r.number || !fires(r, pulse)) continue;
        int to = real_room(r.tele_targ);
        if (to < 0) {
            log("invalid tele_targ");
            continue;
        }
        while (obj_data *obj = r.contents) {
            obj_from_room(obj);
            obj_to_room(obj, to);
        }
        char_from_room(ch);
        char_to_room(ch, to);
        if (IS_SET(r.tele_mask, TELE_LOOK)) do_look(ch, "", 0, 0);
        if (IS_SET(world[to].room_flags, ROOM_DEATH) && GET_LEVEL(ch) <= 30) {
            HandleDeathTrap(ch);
            do_look(ch, "", 0, 0);
        }
    }
}
