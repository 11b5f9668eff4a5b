#include "world/teleport.h"

#include "commands/act.info.h"
#include "core/unbuilt.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {
bool fires(const room_data &r, int pulse) {
    return r.tele_time > 0 && pulse % r.tele_time == 0;
}
} // namespace

void TeleportPulseStuff(int pulse) {
    // Targets first, so a random room that fires is moved by its new period.
    for (room_data &r : world) {
        if (!fires(r, pulse)) continue;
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
