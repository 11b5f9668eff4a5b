/*
 * Answers two commands in the booth: one lists the simulations held in the linked table vrell_dat,
 * the other moves the player into the room of a chosen one. A run goes through name lookup, room
 * lookup, rank and occupancy in that order, and a refusal at any step leaves everybody where they
 * were. After that, fit group followers are moved first and their leader last. Any other command
 * returns 0 and is left unclaimed.
 */
#include "mobiles/vrellbooth.h"

#include <cstdio>

#include "combat/fight.h"
#include "commands/act.info.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/zone_reset.h"

namespace {

void list_simulations(char_data *ch) {
    std::string buf = "The following vrellbooth simulations are available:\n\r";
    int count = 0;
    // The walk follows next from the first row, so an empty table must be caught before its first
    // element is addressed.
    for (const vrell_data *v = vrell_dat.empty() ? nullptr : &vrell_dat[0]; v; v = v->next) {
        buf += sformat("%-20.20s (%2d-%2d)  ", v->z_name.c_str(), v->min_level, v->max_level);
        if (++count % 2 == 0) buf += "\n\r";
    }
    buf += "\n\r";
    // A very long list is cut at 8191 bytes, so the last rows can be missing from what the player
    // sees.
    if (buf.size() > 8191) buf.resize(8191);
    send_to_char(buf, ch);
}

// The first simulation whose name begins with the typed text, small letters.
const vrell_data *find_simulation(const std::string &typed) {
    for (const vrell_data *v = vrell_dat.empty() ? nullptr : &vrell_dat[0]; v; v = v->next) {
        // Typed text longer than the name cannot be its beginning, and skipping it here keeps the
        // index below inside z_name.
        if (typed.size() > v->z_name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < typed.size() && same; ++i) {
            char c = typed[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            same = c == v->z_name[i];
        }
        if (same) return v;
    }
    return nullptr;
}

// Only the upper limit is waived above LVL_MAX_MORTAL. For a 10 to 20 simulation a mortal of level
// 25 is refused, while an immortal may follow.
bool right_rank(const char_data *ch, const vrell_data *v) {
    return GET_LEVEL(ch) >= v->min_level &&
           (GET_LEVEL(ch) > LVL_MAX_MORTAL || GET_LEVEL(ch) <= v->max_level);
}

void move_into(char_data *ch, int room) {
    char_from_room(ch);
    char_to_room(ch, room);
    do_look(ch, "", 0, 0);
}

void run_simulation(char_data *ch, const char *arg) {
    const std::string typed = skip_spaces(arg ? arg : "");
    if (typed.empty()) {
        send_to_char("What simulation do you want to play?!\n\r", ch);
        return;
    }
    const vrell_data *v = find_simulation(typed);
    // A row with number 0 still shows in the list but cannot be entered.
    if (!v || v->number == 0) {
        send_to_char("That simulation is not available.\n\r", ch);
        return;
    }
    const int room = real_room(v->number);
    if (room < 0) {
        fputs("INVALID VRELLBOOTH ROOM FOUND\n", stdout);
        fflush(stdout);
        send_to_char("I'm sorry, that vrellprogram is malfunctioning, please notify an immortal "
                     "for corrective action.\n\r",
                     ch);
        return;
    }
    if (GET_LEVEL(ch) <= LVL_MAX_MORTAL &&
        (GET_LEVEL(ch) < v->min_level || GET_LEVEL(ch) > v->max_level)) {
        send_to_char("I'm sorry you're not of the right rank to run that simulation.\n\r", ch);
        return;
    }
    // The zone is range-checked before it indexes zone_table; a zone outside the table counts as
    // not single.
    const int zone = world[room].zone;
    const bool single =
        zone >= 0 && zone <= top_of_zone_table && IS_SET(zone_table[zone].zone_type, ZONE_CPC);
    if (single && !is_empty(zone)) {
        send_to_char("That simulation is already in use, try again later.\n\r", ch);
        return;
    }
    act("$n has entered a simulation.", FALSE, ch, nullptr, nullptr, TO_ROOM);
    send_to_char("You enter the simulation.\n\r", ch);
    // Only a leader, grouped and without a master, brings others along, and never into a
    // single-party zone.
    if (!single && IS_AFFECTED(ch, AFF_GROUP) && !ch->master) {
        const int here = ch->in_room;
        for (char_data *k = character_list, *next; k; k = next) {
            // The link is read before k is moved or skipped, so the walk does not depend on k
            // afterwards.
            next = k->next;
            if (k == ch || k->extracted || k->master != ch || !IS_AFFECTED(k, AFF_GROUP) ||
                k->in_room != here)
                continue;
            if (GET_POS(k) != POS_FIGHTING && GET_POS(k) != POS_STANDING) continue;
            if (!right_rank(k, v)) {
                send_to_char("I'm sorry you're not of the right rank to follow into that "
                             "simulation.\n\r",
                             k);
                continue;
            }
            act("You follow $N into the simulation.", FALSE, k, nullptr, ch, TO_CHAR);
            // Nobody fights across the booth.
            if (k->specials.fighting) stop_fighting(k);
            move_into(k, room);
        }
    }
    move_into(ch, room);
}

} // namespace

int vrellbooth(char_data *ch, int cmd, const char *arg) {
    if (cmd == CMD_LIST) {
        list_simulations(ch);
        return 1;
    }
    if (cmd == CMD_RUN) {
        run_simulation(ch, arg);
        return 1;
    }
    return 0;
}
