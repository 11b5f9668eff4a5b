/*
 * Ages the zones and refills them by running their reset commands. zone_update counts its calls,
 * queues each zone whose age reaches its lifespan and resets at most one queued zone a call:
 * clear_zone first if the mode asks for it, then reset_zoneV1 or reset_zoneV2 by the zone's
 * version. The first walks a flat list in which if-flags decide what runs; the second gives the
 * list to DoCmds, which recurses into IF and ELSE branches. Both share the load, give, put and
 * door helpers, and both need command arguments already turned from file numbers into table
 * indexes.
 */
#include "world/zone_reset.h"

#include <cstdio>
#include <list>

#include "builds/rules.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

constexpr int PROTECTED_MOB_VNUM = 25006; // survives a mobile clear
constexpr int CPC_ROOM_VNUM = 1000;

// Holds indexes into zone_table, not zone numbers, with the longest waiting first.
std::list<int> reset_q;
int zone_minutes = 0;

bool valid_room(int r) {
    return r >= 0 && r < int(world.size());
}
bool valid_mob(int m) {
    return m >= 0 && m < int(mob_index.size());
}
bool valid_zone(int z) {
    return z >= 0 && z < int(zone_table.size());
}
// Both tables must hold the index, since allowed reads the live count from one and the flags from
// the other.
bool valid_obj(int o) {
    return o >= 0 && o < int(obj_index.size()) && o < int(obj_proto.size());
}

// Below the maximum, or a LIMITED object that gets lucky.
bool allowed(int obj, int max) {
    if (!valid_obj(obj)) return false;
    // The roll below happens only at or over the maximum. With limited_load_percent at 5, a
    // LIMITED object then still loads on rolls 1 to 5.
    if (obj_index[obj].number < max) return true;
    return IS_SET(obj_proto[obj].obj_flags.extra_flags, ITEM_LIMITED) &&
           number(1, 100) <= rules().limited_load_percent;
}

char_data *load_mob(const reset_cmd *c) {
    // Both indexes are tested before the mobile is made, so a bad room cannot leave a new mobile
    // standing nowhere.
    if (!valid_mob(c->arg1) || !valid_room(c->arg3)) return nullptr;
    char_data *mob = read_mobile(c->arg1, REAL);
    if (mob) char_to_room(mob, c->arg3);
    return mob;
}

obj_data *load_obj_to_room(const reset_cmd *c) {
    // The object index is not tested here: callers must have passed it through allowed first.
    if (!valid_room(c->arg3)) return nullptr;
    obj_data *obj = read_object(c->arg1, REAL);
    if (obj) obj_to_room(obj, c->arg3);
    return obj;
}

// The new object itself heads object_list; it never goes into itself.
obj_data *first_container(int proto, const obj_data *self) {
    // The search covers the whole world, not just the zone. Extracted objects can still be linked
    // in the list, so their flag is tested too.
    for (obj_data *o = object_list; o; o = o->next)
        if (!o->extracted && o != self && o->item_number == proto) return o;
    return nullptr;
}

// Gives or equips a new object; false when there is no mobile (the object made
// for it leaves the world again, so the live count stays right).
bool give_obj(const reset_cmd *c, char_data *mob, bool equip, const char *malfunction,
              bool to_stdout, obj_data **made) {
    obj_data *obj = read_object(c->arg1, REAL);
    // On this path *made keeps what the caller had, while a missing mobile sets it to null.
    if (!obj) return false;
    *made = obj;
    if (!mob) {
        if (to_stdout)
            fputs(malfunction, stdout);
        else
            log(malfunction);
        extract_obj(obj);
        *made = nullptr;
        return false;
    }
    // A slot outside 0 to MAX_WEAR - 1 makes the mobile carry the object instead of wearing it.
    if (equip && c->arg3 >= 0 && c->arg3 < MAX_WEAR) {
        equip_char(mob, obj, c->arg3);
    } else
        obj_to_char(obj, mob);
    return true;
}

bool put_obj(const reset_cmd *c, const std::string &malfunction, bool to_stdout, obj_data **made) {
    obj_data *obj = read_object(c->arg1, REAL);
    if (!obj) return false;
    obj_data *container = first_container(c->arg3, obj);
    if (!container) {
        if (to_stdout)
            fputs(malfunction.c_str(), stdout);
        else
            log(malfunction);
        // The new object lies in no room, inventory or container yet, so it is removed rather than
        // left in object_list without a place. *made is written only on success, so the caller
        // keeps its earlier object.
        extract_obj(obj);
        return false;
    }
    obj_to_obj(obj, container);
    *made = obj;
    return true;
}

// Sets one side of a door only; the exit in the room beyond needs a command of its own.
void set_door(const reset_cmd *c) {
    if (!valid_room(c->arg1) || c->arg2 < 0 || c->arg2 >= NUM_OF_DIRS) return;
    room_direction_data *ex = world[c->arg1].dir_option[c->arg2].get();
    if (!ex) {
        log(sformat("Illegal door reset: D %d %d %d", int(world[c->arg1].number), c->arg2,
                    c->arg3));
        return;
    }
    // State 0 is open, 1 closed but unlocked, 2 closed and locked. Each case sets or clears both
    // bits, so the result does not depend on how players left the door.
    switch (c->arg3) {
    case 0:
        REMOVE_BIT(ex->exit_info, EX_CLOSED | EX_LOCKED);
        break;
    case 1:
        SET_BIT(ex->exit_info, EX_CLOSED);
        REMOVE_BIT(ex->exit_info, EX_LOCKED);
        break;
    case 2:
        SET_BIT(ex->exit_info, EX_CLOSED | EX_LOCKED);
        break;
    }
}

// Walks along pnext and recurses only into branches, so the stack depth follows the nesting of IFs
// and not the length of the list.
void check_list(reset_cmd *c, int zone) {
    for (; c; c = c->pnext) {
        const char *what = nullptr;
        switch (c->cmd) {
        case ZCMD_EQUIP:
        case ZCMD_EQUIP_CHANCE:
            if (c->arg3 < 0 || c->arg3 >= MAX_WEAR) what = "equipment slot";
            break;
        case ZCMD_DOOR:
        case ZCMD_DOOR_CHANCE:
            if (c->arg2 < 0 || c->arg2 >= NUM_OF_DIRS)
                what = "direction";
            else if (c->arg3 < 0 || c->arg3 > 2)
                what = "door state";
            break;
        }
        if (what) {
            log(sformat("SYSERR: zone #%d, line %d: %s out of range (cmd %d %d %d %d) .. command "
                        "disabled.",
                        int(zone_table[zone].number), int(c->line), what, int(c->cmd), int(c->arg1),
                        int(c->arg2), int(c->arg3)));
            // The command loses its own effect but stays linked. In DoCmds it counts as failed, so
            // its ELSE branch still runs and must be checked as well.
            c->cmd = ZCMD_BAD;
        }
        check_list(c->pifcmd, zone);
        check_list(c->pelsecmd, zone);
    }
}

} // namespace

void check_zone_commands() {
    for (int z = 0; z <= top_of_zone_table && z < int(zone_table.size()); ++z)
        check_list(zone_table[z].pcmds, z);
}

// Ages are left alone. A zone dropped from the queue while its age is 999 is not queued again
// until a reset sets the age back to 0.
void clear_reset_queue() {
    reset_q.clear();
    zone_minutes = 0;
}

int reset_queue_length() {
    return int(reset_q.size());
}

void zone_update() {
    // Zones age on every sixth call, while the queue below is served on every call.
    if (++zone_minutes >= 6) {
        zone_minutes = 0;
        for (int z = 0; z <= top_of_zone_table && z < int(zone_table.size()); ++z) {
            zone_data &zd = zone_table[z];
            if (zd.age < zd.lifespan && zd.reset_mode) zd.age++;
            // With a lifespan of 20 the zone is queued when its age reaches 20. The age then jumps
            // to 999, which fails the 998 test on later passes, so a waiting zone is not queued
            // again. Mode 0 zones neither age nor queue.
            if (zd.reset_mode && zd.age >= zd.lifespan && zd.age <= 998) {
                reset_q.push_back(z);
                zd.age = 999;
            }
        }
    }
    for (auto it = reset_q.begin(); it != reset_q.end(); ++it) {
        int z = *it;
        zone_data &zd = zone_table[z];
        // Without ZONE_TIME a zone waits until no player is in it. It is passed over, so it does
        // not hold up the zones behind it.
        if (!IS_SET(zd.reset_mode, ZONE_TIME) && !is_empty(z)) continue;
        // Clearing must come before the reset: the commands compare live counts with their
        // maximums, and clearing afterwards would remove what was just loaded.
        if (zd.reset_mode & (ZONE_CMOB | ZONE_COBJ | ZONE_CPC)) clear_zone(z, zd.reset_mode);
        if (zd.version == 1)
            reset_zoneV1(z);
        else
            reset_zoneV2(z);
        reset_q.erase(it);
        // The erase has made the iterator invalid, so the loop must end here. This also limits the
        // work to one zone a call.
        break;
    }
}

int is_empty(int zone) {
    for (descriptor_data *d = descriptor_list; d; d = d->next) {
        // Only connected, playing characters count, so a character left without a connection does
        // not keep its zone from resetting.
        if (d->connected != CON_PLAYING || !d->character || d->character->extracted) continue;
        int r = d->character->in_room;
        if (valid_room(r) && world[r].zone == zone) return 0;
    }
    return 1;
}

void clear_zone(int zone, int mode) {
    if (!valid_zone(zone)) return; // immortals name zones by number
    const zone_data &zd = zone_table[zone];
    // A zone without rooms has the range 0 to -1, so the loop does not run.
    for (int r = MAX(zd.real_beg, 0); r <= zd.real_end && valid_room(r); ++r) {
        for (char_data *ch : people_of(r)) {
            // Removing one person can change who else is in the room, so each is checked again
            // before use. The objects below get the same test.
            if (!char_still_in(ch, r)) continue;
            if (IS_NPC(ch)) {
                bool keep = valid_mob(ch->nr) && mob_index[ch->nr].virtual_nr == PROTECTED_MOB_VNUM;
                if (IS_SET(mode, ZONE_CMOB) && !keep) extract_char(ch);
            } else if (!ch->desc && IS_SET(mode, ZONE_CPC)) {
                // Characters without a connection are moved, not extracted. If the target room
                // does not exist they stay where they are.
                int to = real_room(CPC_ROOM_VNUM);
                if (to < 0) continue;
                char_from_room(ch);
                delete_all_quest(ch);
                char_to_room(ch, to);
            }
        }
        if (IS_SET(mode, ZONE_COBJ)) {
            for (obj_data *o : contents_of(world[r].contents))
                if (obj_still_in_room(o, r)) extract_obj(o);
        }
    }
}

void reset_zoneV2(int zone) {
    if (!valid_zone(zone)) return;
    DoCmds(zone_table[zone].pcmds, nullptr, nullptr, zone);
    // Age 0 also takes away the 999 mark, so zone_update can queue the zone again.
    zone_table[zone].age = 0;
}

// mob and obj are the last ones loaded; a branch works on copies, so what it
// loads does not come back to the list holding the IF.
void DoCmds(reset_cmd *list, char_data *mob, obj_data *obj, int zone) {
    for (reset_cmd *c = list; c; c = c->pnext) {
        // Decides between pifcmd and pelsecmd. A reached maximum, a missed roll and a failed load
        // all count as false.
        bool ok = false;
        switch (c->cmd) {
        case ZCMD_MOB_CHANCE:
            // The roll has 101 values, so a prob of 50 passes on 0 to 49. Give, equip, put and
            // door roll from 1, where 50 passes on 1 to 49.
            if (valid_mob(c->arg1) && mob_index[c->arg1].number < c->arg2 &&
                number(0, 100) < c->prob) {
                mob = load_mob(c);
                ok = mob != nullptr;
            } else {
                // Forgetting the earlier mobile makes later gives in this list fail instead of
                // going to the wrong one.
                mob = nullptr;
            }
            break;
        case ZCMD_MOB:
            if (valid_mob(c->arg1) && mob_index[c->arg1].number < c->arg2) {
                mob = load_mob(c);
                ok = mob != nullptr;
            } else {
                mob = nullptr;
            }
            break;
        case ZCMD_OBJ_CHANCE:
            if (allowed(c->arg1, c->arg2) && number(0, 100) < c->prob) {
                obj = load_obj_to_room(c);
                ok = obj != nullptr;
            } else {
                obj = nullptr;
            }
            break;
        case ZCMD_OBJ:
            if (allowed(c->arg1, c->arg2)) {
                // Loads even if the room already holds a copy; reset_zoneV1 does not.
                obj = load_obj_to_room(c);
                ok = obj != nullptr;
            } else {
                obj = nullptr;
            }
            break;
        case ZCMD_GIVE_CHANCE:
        case ZCMD_GIVE:
        case ZCMD_EQUIP_CHANCE:
        case ZCMD_EQUIP: {
            bool chance = c->cmd == ZCMD_GIVE_CHANCE || c->cmd == ZCMD_EQUIP_CHANCE;
            bool equip = c->cmd == ZCMD_EQUIP_CHANCE || c->cmd == ZCMD_EQUIP;
            if (allowed(c->arg1, c->arg2) && (!chance || number(1, 100) < c->prob)) {
                std::string m = sformat("MALFUNCTION: G command target zone #%d\n", zone);
                ok = give_obj(c, mob, equip, m.c_str(), true, &obj);
            }
            break;
        }
        case ZCMD_PUT_CHANCE:
        case ZCMD_PUT: {
            bool chance = c->cmd == ZCMD_PUT_CHANCE;
            if (allowed(c->arg1, c->arg2) && (!chance || number(1, 100) < c->prob)) {
                std::string m = sformat(chance ? "MALFUNCTION: PP command target zone #%d\n"
                                               : "MALFUNCTION: P command target zone #%d\n",
                                        zone);
                // The container is looked up from arg3, so it need not be the object loaded last.
                ok = put_obj(c, m, true, &obj);
            }
            break;
        }
        case ZCMD_DOOR_CHANCE:
            if (number(1, 100) < c->prob) {
                set_door(c);
                ok = true;
            }
            break;
        case ZCMD_DOOR:
            set_door(c);
            // The command counts as done even when set_door found no exit to change.
            ok = true;
            break;
        case ZCMD_BAD:
            break;
        default:
            log(sformat("Undefd cmd in reset table; zone %d cmd %d.\n\r", zone, int(c->cmd)));
            break;
        }
        // The branch gets the mobile just loaded, so gives inside it go to that one. After a
        // failed mobile command the ELSE branch starts without a mobile.
        if (ok && c->pifcmd) DoCmds(c->pifcmd, mob, obj, zone);
        if (!ok && c->pelsecmd) DoCmds(c->pelsecmd, mob, obj, zone);
    }
}

void reset_zoneV1(int zone) {
    if (!valid_zone(zone)) return;
    char_data *mob = nullptr;
    obj_data *obj = nullptr;
    // last_ok tells whether the command before succeeded, mob_ok follows the mobile loads, and
    // roll_failed marks a missed chance. last_ok starts true so that the first command runs
    // whatever its flag.
    bool last_ok = true, mob_ok = false, roll_failed = false;

    for (reset_cmd *c = zone_table[zone].pcmds; c; c = c->pnext) {
        int f = c->if_flag;
        bool always = c->cmd == ZCMD_MOB || c->cmd == ZCMD_MOB_CHANCE || c->cmd == ZCMD_OBJ;
        // Flags 0 and 2 run in every case, 3 and 5 need a loaded mobile, 4 a missed roll and 6 no
        // mobile. Another flag, such as 1, runs only after a success. The commands in always
        // ignore their flag.
        bool runs = last_ok || f == 0 || f == 2 || ((f == 3 || f == 5) && mob_ok) ||
                    (f == 4 && roll_failed) || (f == 6 && !mob_ok) || always;
        // Cleared before the skip, so a skipped command counts as failed: in a chain of flag 1
        // commands the first failure skips the rest.
        last_ok = false;
        if (!runs) continue;

        switch (c->cmd) {
        case ZCMD_MOB:
            if (valid_mob(c->arg1) && mob_index[c->arg1].number < c->arg2) {
                if (char_data *m = load_mob(c)) {
                    mob = m;
                    last_ok = mob_ok = true;
                }
            } else {
                // Unlike in DoCmds, mob itself is kept, so a later give with flag 0 still reaches
                // the last mobile loaded.
                mob_ok = false;
            }
            break;
        case ZCMD_MOB_CHANCE:
            if (valid_mob(c->arg1) && mob_index[c->arg1].number < c->arg2) {
                if (number(0, 100) < c->prob) {
                    if (char_data *m = load_mob(c)) {
                        mob = m;
                        last_ok = mob_ok = true;
                    }
                    roll_failed = false;
                } else {
                    mob_ok = false;
                    roll_failed = true;
                }
            } else {
                mob_ok = false;
                // A reached maximum is not a missed roll, so commands with flag 4 do not run on
                // account of it.
                roll_failed = false;
            }
            break;
        case ZCMD_OBJ:
            // A copy already lying in the room blocks the load, even below the maximum.
            if (allowed(c->arg1, c->arg2) && valid_room(c->arg3) &&
                !get_obj_in_list_num(c->arg1, world[c->arg3].contents)) {
                obj = load_obj_to_room(c);
                last_ok = true;
            }
            break;
        case ZCMD_OBJ_CHANCE:
            if (allowed(c->arg1, c->arg2)) {
                if (number(0, 100) < c->prob) {
                    if (valid_room(c->arg3) &&
                        !get_obj_in_list_num(c->arg1, world[c->arg3].contents)) {
                        obj = load_obj_to_room(c);
                        last_ok = true;
                        roll_failed = false;
                    }
                } else {
                    roll_failed = true;
                }
            }
            break;
        case ZCMD_GIVE:
            if (allowed(c->arg1, c->arg2)) {
                give_obj(c, mob, false, "MALFUNCTION: nill pointer in cast 'G'", false, &obj);
                // Set from the maximum test alone; the result of give_obj is not used, so the
                // chain goes on even without a mobile.
                last_ok = true;
            }
            break;
        case ZCMD_GIVE_CHANCE:
            if (allowed(c->arg1, c->arg2)) {
                if (number(0, 100) < c->prob) {
                    give_obj(c, mob, false, "MALFUNCTION: nill pointer in case 'Y'", false, &obj);
                    last_ok = true;
                    roll_failed = false;
                } else {
                    roll_failed = true;
                }
            } else {
                roll_failed = false;
            }
            break;
        case ZCMD_EQUIP:
            if (allowed(c->arg1, c->arg2)) {
                give_obj(c, mob, true, "MALFUNCTION: nill pointer in case 'E'", false, &obj);
                last_ok = true;
            }
            break;
        case ZCMD_EQUIP_CHANCE:
            if (allowed(c->arg1, c->arg2)) {
                if (number(1, 100) < c->prob) {
                    give_obj(c, mob, true, "MALFUNCTION: nill pointer in case 'Z'", false, &obj);
                    last_ok = true;
                    roll_failed = false;
                } else {
                    roll_failed = true;
                }
            }
            break;
        case ZCMD_PUT:
            if (allowed(c->arg1, c->arg2)) {
                put_obj(c, "MALFUNCTION: Nill object pointer in case 'P'", false, &obj);
                last_ok = true;
            }
            break;
        case ZCMD_PUT_CHANCE:
            if (allowed(c->arg1, c->arg2)) {
                if (number(1, 100) < c->prob) {
                    put_obj(c, "MALFUNCTION: Nill object pointer in case 'P'", false, &obj);
                    last_ok = true;
                    roll_failed = false;
                } else {
                    roll_failed = true;
                }
            }
            break;
        case ZCMD_DOOR:
            set_door(c);
            last_ok = true;
            break;
        default:
            break; // 13: disabled
        }
    }
    (void)obj;
    zone_table[zone].age = 0;
}
