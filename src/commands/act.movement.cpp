// Walking the world, hostile terrain, recall, and doors, locks and action exits.
#include "commands/act.movement.h"
#include "combat/learning.h"

#include <vector>

#include "builds/rules.h"
#include "commands/act.info.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "magic/transport.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

// Lock bits of a container's value 1; its value 2 is the key.
constexpr int32_t CONT_CLOSEABLE = 1;
// Tested by do_pick alone; a key still works on such a container.
constexpr int32_t CONT_PICKPROOF = 2;
constexpr int32_t CONT_CLOSED = 4;
// The bits combine: a closed and locked container that can be closed holds 1 + 4 + 8 = 13.
// Unlocking leaves 5 and opening then leaves 1. do_open refuses while this bit is set.
constexpr int32_t CONT_LOCKED = 8;

// Checks against both the highest room index and the real size of the table, so a true result
// means world[room] can be indexed.
bool valid_room(int room) {
    return room >= 0 && room <= top_of_world && room < int(world.size());
}

// Gives nullptr for a bad room, a bad direction or a direction without an exit, so callers need
// one test. The room keeps ownership of the exit; the pointer must not be deleted.
room_direction_data *exit_of(int room, int dir) {
    if (!valid_room(room) || dir < 0 || dir >= NUM_OF_DIRS) return nullptr;
    return world[room].dir_option[dir].get();
}

// A mobile is neither a mortal nor an immortal player, whatever its level, so a rule written with
// either helper has to consider mobiles separately.
bool is_mortal_player(const char_data *ch) {
    return !IS_NPC(ch) && GET_LEVEL(ch) <= LVL_MAX_MORTAL;
}
bool is_immortal_player(const char_data *ch) {
    return !IS_NPC(ch) && GET_LEVEL(ch) >= LVL_IMMORT;
}

// Looks at the top level of the inventory: a boat that is worn or lies inside a container does not
// count.
bool carries_boat(const char_data *ch) {
    for (const obj_data *o = ch->carrying; o; o = o->next_content)
        if (o->obj_flags.type_flag == ITEM_BOAT) return true;
    return false;
}

// The exit on the far side that leads back here, or nullptr for a one-way door.
room_direction_data *paired_exit(int room, int dir, int *beyond) {
    room_direction_data *ex = exit_of(room, dir);
    if (!ex || !valid_room(ex->to_room)) return nullptr;
    // A return exit must lead to this very room. One that leads elsewhere belongs to another door
    // and must not change with this one. The output room is written just on success, which is why
    // callers test the result first.
    room_direction_data *back = exit_of(ex->to_room, rev_dir[dir]);
    if (!back || back->to_room != room) return nullptr;
    *beyond = ex->to_room;
    return back;
}

// Carries an opening over to the far side and tells the people there. With a one-way door nothing
// happens. The near side is the caller's job, and the far side's lock bit is left as it is.
void open_pair(int room, int dir) {
    int beyond = NOWHERE;
    room_direction_data *back = paired_exit(room, dir, &beyond);
    if (!back) return;
    REMOVE_BIT(back->exit_info, EX_CLOSED);
    if (back->keyword.empty())
        send_to_room("The door is opened from the other side.\n\r", beyond);
    else
        send_to_room(
            sformat("The %s is opened from the other side.\n\r", fname(back->keyword.c_str())),
            beyond);
}

// Counterpart of open_pair, called by do_close after the near side has been closed.
void close_pair(int room, int dir) {
    int beyond = NOWHERE;
    room_direction_data *back = paired_exit(room, dir, &beyond);
    if (!back) return;
    SET_BIT(back->exit_info, EX_CLOSED);
    if (back->keyword.empty())
        send_to_room("The door closes quietly.\n\r", beyond);
    else
        send_to_room(sformat("The %s closes quietly.\n\r", fname(back->keyword.c_str())), beyond);
}

// Keeps both halves of a door in the same lock state, since each exit has its own bits and a door
// locked from one room would otherwise stay unlocked from the other. Nobody in the far room is
// told.
void set_pair_lock(int room, int dir, bool locked) {
    int beyond = NOWHERE;
    room_direction_data *back = paired_exit(room, dir, &beyond);
    if (!back) return;
    if (locked)
        SET_BIT(back->exit_info, EX_LOCKED);
    else
        REMOVE_BIT(back->exit_info, EX_LOCKED);
}

// The room line about a door: the bare form, or the one naming the door by $F.
void door_act(char_data *ch, const room_direction_data *ex, const char *bare, const char *named,
              int hide_bare) {
    if (ex->keyword.empty())
        act(bare, hide_bare, ch, nullptr, nullptr, TO_ROOM);
    else
        act(named, FALSE, ch, nullptr, ex->keyword.c_str(), TO_ROOM);
}

// What open, close, lock, unlock and pick aim at: an object in the inventory or
// on the floor first, a door only when no object has that name.
struct lock_target {
    // When set, this decides the target and the commands do not look at the door.
    obj_data *obj = nullptr;
    // A direction from 0 up, or -1 when no door was found.
    int door = -1;
};

// On false the player has already been told why, by the prompt in what or by find_door, so callers
// just return. On true either t.obj is set or t.door is a direction that has an exit.
bool find_lock_target(char_data *ch, const char *argument, const char *what, lock_target &t) {
    std::string type, dir;
    argument_interpreter(argument, type, dir);
    if (type.empty()) {
        send_to_char(what, ch);
        return false;
    }
    char_data *victim = nullptr;
    // The object search comes first, so a carried or lying object called "gate" hides a gate in
    // the wall from these commands.
    if (generic_find(type.c_str(), SEEK_OBJ_INV | SEEK_OBJ_ROOM, ch, &victim, &t.obj) && t.obj)
        return true;
    // Cleared because the search may have failed with the pointer set, and callers choose the
    // object branch by this pointer.
    t.obj = nullptr;
    t.door = find_door(ch, type.c_str(), dir.c_str());
    return t.door >= 0;
}

// Tells the player about a wrong type itself, so a caller returns at once on false.
bool is_container(char_data *ch, const obj_data *obj) {
    if (obj->obj_flags.type_flag == ITEM_CONTAINER) return true;
    send_to_char("That's not a container.\n\r", ch);
    return false;
}

// The position of a word is the direction number used for the room's exits: "up" is 4 and "ne" is
// 6. The order must therefore match the exit numbering, and the last entry marks the end of the
// list for search_block.
const char *const door_dirs[] = {"north", "east", "south", "west", "up", "down",
                                 "ne",    "se",   "sw",    "nw",   "\n"};

// Hostile terrain: what protects against it and what the victim and room are told.
struct hazard {
    // The sector type in which this row applies.
    int sector;
    // The affect bit that spares its bearer completely.
    int32_t protection;
    const char *to_char;
    const char *to_room;
};
// One row per sector: perform_checkstat stops at the first row that matches, so a second row for
// the same sector would have no effect.
const hazard hazards[] = {
    {SECT_UNDERWATER, AFF_WATERBR, "You can't seem to get your breath...you start to drown!",
     "$n starts to turn blue and choke from lack of oxygen!"},
    {SECT_FIRE, AFF_RESIST_HEAT, "You writhe in pain as the fires surround you!",
     "$n starts to burn as the fires surround them!"},
    {SECT_COLD, AFF_RESIST_COLD, "You feel the chill of the area seep into your bones!",
     "$n shivers violently at the temperature of the area!"},
    {SECT_VACUUM, AFF_RESIST_PRESSURE, "Your body begins to swell from the lack of pressure!",
     "$n starts to expand in the vacuum!"},
    {SECT_ACID, AFF_ANTACID, "You begin to dissolve in the acidic surroundings!",
     "$n starts to dissolve before your very eyes!"},
};

// The room must be valid, since it is used as an index here. A sector number outside the loss
// table costs nothing instead of reading past its end.
int sector_cost(int room) {
    const int s = world[room].sector_type;
    return (s >= 0 && s < NUM_SECTORS) ? movement_loss[s] : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Movement

int do_simple_move(char_data *ch, int dir, int following) {
    // Returns 1 after a completed move, 0 when the move did not take place and -1 when the
    // destination was a death room. A special procedure gets the first say and can take over the
    // command; it is given the command number, which is the direction plus 1, the reverse of the
    // step in do_move.
    if (special(ch, dir + 1, "")) return 0;

    // Read after the special procedure has run, so the move starts from the room the character is
    // in now.
    const int was_in = ch->in_room;
    room_direction_data *ex = exit_of(was_in, dir);
    // Callers check the exit; a step to nowhere would corrupt the room lists.
    if (!ex || !valid_room(ex->to_room)) return 0;
    const int to = ex->to_room;

    // The price is the average of both rooms, rounded down: losses of 2 and 5 make (2 + 5) / 2 =
    // 3.
    const int need = (sector_cost(was_in) + sector_cost(to)) / 2;

    const int from_sect = world[was_in].sector_type, to_sect = world[to].sector_type;
    // Either end being deep water is enough, so leaving such a room needs the same means as
    // entering it. Mobiles are held to this too; the exemption by level is for players.
    if (from_sect == SECT_WATER_NOSWIM || to_sect == SECT_WATER_NOSWIM) {
        if (!carries_boat(ch) && !IS_AFFECTED(ch, AFF_FLY) && !is_immortal_player(ch)) {
            send_to_char("You need a boat to go there.\n\r", ch);
            return 0;
        }
    }
    if (from_sect == SECT_FLY || to_sect == SECT_FLY) {
        // Unlike the water rule, this one stops just players of mortal level: mobiles and higher
        // levels pass without flying.
        if (!IS_AFFECTED(ch, AFF_FLY) && GET_LEVEL(ch) <= LVL_MAX_MORTAL && !IS_NPC(ch)) {
            send_to_char("Better learn to fly before going there...\n\r", ch);
            return 0;
        }
    }
    // Players of any level need enough points, but the charge below falls on mortals alone.
    // Mobiles are neither checked nor charged.
    if (!IS_NPC(ch) && ch->points.move < need) {
        // do_move passes following as 1 for the leader of a group as well, so the master is tested
        // too: a leader without one gets the plain message.
        if (following && ch->master)
            send_to_char("You are too exhausted to follow.\n\r", ch);
        else
            send_to_char("You are too exhausted.\n\r", ch);
        return 0;
    }
    // Charged after the checks above, so a refused step costs nothing.
    if (is_mortal_player(ch)) ch->points.move = sh_int(ch->points.move - need);

    // The departure is announced before the character is taken out of the room, while the act call
    // still reaches the people left behind.
    if (!IS_AFFECTED(ch, AFF_SNEAK)) {
        act(sformat("$n leaves %s.", dirs[dir]).c_str(), TRUE, ch, nullptr, nullptr, TO_ROOM);
    } else {
        // The mover is $N here because act is called once per watcher, with the watcher as the
        // acting character. A sneaking character is thus noticed by watchers of LVL_AVATAR or more
        // who are not below the mover's own level.
        const std::string msg = sformat("$N sneaks out of the room to the %s.", dirs[dir]);
        for (char_data *t = world[was_in].people; t; t = t->next_in_room)
            if (t != ch && GET_LEVEL(t) >= LVL_AVATAR && GET_LEVEL(t) >= GET_LEVEL(ch))
                act(msg.c_str(), FALSE, t, nullptr, ch, TO_CHAR);
    }

    // The order is fixed: the character must leave the old room's list before joining the new one,
    // because both lists are linked through the same next_in_room field.
    char_from_room(ch);
    char_to_room(ch, to);

    if (!IS_AFFECTED(ch, AFF_SNEAK)) {
        act("$n has arrived.", TRUE, ch, nullptr, nullptr, TO_ROOM);
    } else {
        for (char_data *t = world[to].people; t; t = t->next_in_room)
            if (t != ch && GET_LEVEL(t) >= LVL_DEMIGOD && GET_LEVEL(t) >= GET_LEVEL(ch))
                act("$N has arrived.", FALSE, t, nullptr, ch, TO_CHAR);
    }

    // Command 0 is not CMD_LOOK_FULL, so a player in brief mode keeps the short view when walking.
    do_look(ch, "", 0, 0);

    // Checked after the look, so the victim still sees the room. The test is by level alone and so
    // covers mobiles of mortal level as well.
    if (IS_SET(world[to].room_flags, ROOM_DEATH) && GET_LEVEL(ch) <= LVL_MAX_MORTAL) {
        HandleDeathTrap(ch);
        // Differs from 1 so that do_move does not lead the followers after a character who has
        // just met a death trap.
        return -1;
    }
    return 1;
}

// Movement commands are numbered from 1 and directions from 0, so command 3 is direction 2. Closed
// exits are handled here; terrain, movement points and the step itself belong to do_simple_move,
// which does not look at the closed bit.
void do_move(char_data *ch, const char *argument, int cmd, int) {
    const int dir = cmd - 1;
    if (dir < 0 || dir >= NUM_OF_DIRS) return;
    room_direction_data *ex = exit_of(ch->in_room, dir);
    if (!ex) {
        send_to_char("Alas, you cannot go that way...\n\r", ch);
        return;
    }
    const bool closed = IS_SET(ex->exit_info, EX_CLOSED);
    // A closed exit stops mortal players alone. Mobiles and higher levels go on.
    if (closed && is_mortal_player(ch)) {
        // Same words as for a missing exit, so the answer does not give a secret door away.
        if (IS_SET(ex->exit_info, EX_SECRET))
            send_to_char("Alas, you cannot go that way...\n\r", ch);
        else if (!ex->keyword.empty())
            send_to_char(sformat("The %s seems to be closed.\n\r", fname(ex->keyword.c_str())), ch);
        else
            send_to_char("It seems to be closed.\n\r", ch);
        return;
    }
    if (ex->to_room == NOWHERE) {
        send_to_char("Alas, you cannot go that way...\n\r", ch);
        return;
    }

    // A character with neither followers nor master moves alone and needs none of the group
    // handling below.
    if (!ch->followers && !ch->master) {
        // A mortal player has already been turned back at a closed exit, so the portal is for
        // mobiles and higher levels. A door without a keyword gets no message, as there is no name
        // to put in it.
        if (closed && !ex->keyword.empty()) {
            act("$n conjures a magical portal and bypasses the $F!", TRUE, ch, nullptr,
                ex->keyword.c_str(), TO_ROOM);
            send_to_char(sformat("You conjure a magical portal to bypass the %s!\n\r",
                                 fname(ex->keyword.c_str())),
                         ch);
        }
        do_simple_move(ch, dir, 0);
        return;
    }

    // The charm holds while the master is in the same room; once the master has left, the charmed
    // character may walk, which is how it can follow.
    if (IS_AFFECTED(ch, AFF_CHARM) && ch->master && ch->master->in_room == ch->in_room) {
        send_to_char("The thought of leaving your master makes you weep.\n\r", ch);
        return;
    }
    // Kept because the character's own room has changed by the time the followers are tested
    // against it.
    const int was_in = ch->in_room;
    // Both a refused step (0) and a death room (-1) end here, so followers set out just after a
    // completed move.
    if (do_simple_move(ch, dir, 1) != 1 || !ch->followers) return;

    // The list may change under a follower's own move (death rooms, procedures),
    // so walk a copy and check that each one still follows and still waits here.
    const victim_seen leader = see_victim(ch);
    std::vector<victim_seen> group;
    for (char_data *f : followers_of(ch))
        group.push_back(see_victim(f));
    for (const victim_seen &seen : group) {
        // An earlier follower's move can also have affected the leader, who is used again below,
        // so the check is repeated before each follower.
        if (!still_here(leader)) break;
        char_data *f = seen.ch;
        if (!still_here(seen) || f->master != ch) continue;
        // Those who were in another room or are not standing stay behind, though they keep
        // following.
        if (f->in_room == was_in && GET_POS(f) == POS_STANDING) {
            act("You follow $N.", FALSE, f, nullptr, ch, TO_CHAR);
            // The recursion lets a follower bring followers of its own. It passes the same checks
            // as the leader did, so a follower can be stopped by a closed door, missing points or
            // terrain while the others go on.
            do_move(f, argument, cmd, 0);
        }
    }
}

void do_recall(char_data *ch, const char *, int, int) {
    // The character is both caster and target, and the spell level is the character's own.
    spell_word_of_recall(sbyte(GET_LEVEL(ch)), ch, ch, nullptr);
}

// One round of terrain damage for players of mortal level. It takes at most 25 hit points and
// leaves at least 1, so the terrain alone does not kill.
void perform_checkstat() {
    for (char_data *ch = character_list, *next; ch; ch = next) {
        // Taken before any work on this character, so the walk does not depend on its link
        // afterwards.
        next = ch->next;
        if (ch->extracted || IS_NPC(ch) || GET_LEVEL(ch) > LVL_MAX_MORTAL) continue;
        // Needed because the room number is used as an index on the next line.
        if (!valid_room(ch->in_room)) continue;
        const int sector = world[ch->in_room].sector_type;
        for (const hazard &h : hazards) {
            if (h.sector != sector) continue;
            if (IS_AFFECTED(ch, h.protection)) break;
            // With 100 hit points the loss is 25 and 75 remain; with 10 it is 9 and 1 remains; at
            // 1 or below the result is 0, and the character gets neither damage nor message.
            const int loss = MAX(0, MIN(ch->points.hit - 1, 25));
            if (loss == 0) break;
            ch->points.hit = sh_int(ch->points.hit - loss);
            act(h.to_char, FALSE, ch, nullptr, nullptr, TO_CHAR);
            act(h.to_room, FALSE, ch, nullptr, nullptr, TO_ROOM);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Doors, locks and keys

int find_door(char_data *ch, const char *type, const char *dir) {
    // Without a direction the exits are tried in direction order and the first whose keyword
    // matches wins. With two gates in a room, the player must add a direction to reach the second.
    if (!dir || !*dir) {
        for (int d = 0; d < NUM_OF_DIRS; ++d) {
            room_direction_data *ex = exit_of(ch->in_room, d);
            if (ex && !ex->keyword.empty() && isname(type, ex->keyword.c_str())) return d;
        }
        send_to_char(sformat("I see no %s here.\n\r", type), ch);
        return -1;
    }
    const int d = search_block(dir, door_dirs, FALSE);
    if (d < 0) {
        send_to_char("That's not a direction.\n\r", ch);
        return -1;
    }
    // A returned direction has an exit behind it in both branches, and the commands rely on that:
    // they use the result of exit_of without testing it for null.
    room_direction_data *ex = exit_of(ch->in_room, d);
    if (!ex) {
        send_to_char("I really don't see how you can close anything there.\n\r", ch);
        return -1;
    }
    // With a direction given, an exit without a keyword accepts whatever word was typed; one with
    // a keyword must match it.
    if (!ex->keyword.empty() && !isname(type, ex->keyword.c_str())) {
        send_to_char(sformat("I see no %s there.\n\r", type), ch);
        return -1;
    }
    return d;
}

// The key is given as a virtual number. Callers that lock or unlock reject negative keys first,
// since those mean there is no keyhole.
int has_key(char_data *ch, int key) {
    // A rule value of 0 turns the bypass off; otherwise it is the lowest level that needs no key.
    const int bypass = rules().key_bypass_by_level;
    if (bypass && GET_LEVEL(ch) >= bypass) return 1;
    // Objects store an index into obj_index, not the virtual number, so the index is checked and
    // then translated. The null test is for the held slot, which may be empty.
    auto fits = [key](const obj_data *o) {
        return o && o->item_number >= 0 && o->item_number < int(obj_index.size()) &&
               obj_index[o->item_number].virtual_nr == key;
    };
    // The top level of the inventory counts, then the held item; a key inside a bag does not help.
    for (const obj_data *o = ch->carrying; o; o = o->next_content)
        if (fits(o)) return 1;
    return fits(ch->equipment[HOLD]) ? 1 : 0;
}

void time_key(obj_data *obj) {
    // A timer already running is left alone, so a second call neither restarts the 15 nor shortens
    // another timer.
    if (obj->obj_flags.timer == 0) {
        obj->obj_flags.timer = 15;
        SET_BIT(obj->obj_flags.extra_flags, ITEM_CONJURED);
    }
}

void do_open(char_data *ch, const char *argument, int, int) {
    lock_target t;
    if (!find_lock_target(ch, argument, "Open what?\n\r", t)) return;
    if (obj_data *obj = t.obj) {
        if (!is_container(ch, obj)) return;
        // A reference, so that changing the bits below changes the object itself.
        int32_t &bits = obj->obj_flags.value[1];
        // Each test gives its own answer and the first that fits wins, so a locked container
        // reports its lock only once it is known to be closed and closeable.
        if (!IS_SET(bits, CONT_CLOSED))
            send_to_char("But it's already open!\n\r", ch);
        else if (!IS_SET(bits, CONT_CLOSEABLE))
            send_to_char("You can't do that.\n\r", ch);
        else if (IS_SET(bits, CONT_LOCKED))
            send_to_char("It seems to be locked.\n\r", ch);
        else {
            REMOVE_BIT(bits, CONT_CLOSED);
            send_to_char("Ok.\n\r", ch);
            act("$n opens $p.", FALSE, ch, obj, nullptr, TO_ROOM);
        }
        return;
    }
    room_direction_data *ex = exit_of(ch->in_room, t.door);
    // An exit with EX_ACTION cannot be opened by this command; do_exit_action does that when the
    // right action is given.
    if (!IS_SET(ex->exit_info, EX_ISDOOR) || IS_SET(ex->exit_info, EX_ACTION))
        send_to_char("That's impossible, I'm afraid.\n\r", ch);
    else if (!IS_SET(ex->exit_info, EX_CLOSED))
        send_to_char("It's already open!\n\r", ch);
    else if (IS_SET(ex->exit_info, EX_LOCKED))
        send_to_char("It seems to be locked.\n\r", ch);
    else {
        // The near side is changed first and open_pair then handles the far side, because a door
        // is two exits with separate bits.
        REMOVE_BIT(ex->exit_info, EX_CLOSED);
        door_act(ch, ex, "$n opens the door.", "$n opens the $F.", FALSE);
        send_to_char("Ok.\n\r", ch);
        open_pair(ch->in_room, t.door);
    }
}

void do_close(char_data *ch, const char *argument, int, int) {
    lock_target t;
    if (!find_lock_target(ch, argument, "Close what?\n\r", t)) return;
    if (obj_data *obj = t.obj) {
        if (!is_container(ch, obj)) return;
        int32_t &bits = obj->obj_flags.value[1];
        // An open container may lack CONT_CLOSEABLE for good, so closing needs this bit as well as
        // the open state. The key and lock play no part here.
        if (IS_SET(bits, CONT_CLOSED))
            send_to_char("But it's already closed!\n\r", ch);
        else if (!IS_SET(bits, CONT_CLOSEABLE))
            send_to_char("That's impossible.\n\r", ch);
        else {
            SET_BIT(bits, CONT_CLOSED);
            send_to_char("Ok.\n\r", ch);
            act("$n closes $p.", FALSE, ch, obj, nullptr, TO_ROOM);
        }
        return;
    }
    room_direction_data *ex = exit_of(ch->in_room, t.door);
    // EX_ACTION is not tested, unlike in do_open: such an exit can be closed by hand but then
    // needs its action to open again.
    if (!IS_SET(ex->exit_info, EX_ISDOOR))
        send_to_char("That's absurd.\n\r", ch);
    else if (IS_SET(ex->exit_info, EX_CLOSED))
        send_to_char("It's already closed!\n\r", ch);
    else {
        SET_BIT(ex->exit_info, EX_CLOSED);
        door_act(ch, ex, "$n closes the door.", "$n closes the $F.", FALSE);
        send_to_char("Ok.\n\r", ch);
        close_pair(ch->in_room, t.door);
    }
}

void do_lock(char_data *ch, const char *argument, int, int) {
    lock_target t;
    if (!find_lock_target(ch, argument, "Lock what?\n\r", t)) return;
    if (obj_data *obj = t.obj) {
        if (!is_container(ch, obj)) return;
        int32_t &bits = obj->obj_flags.value[1];
        // Locking requires the closed state first, so this command does not produce a container
        // that is open and locked.
        if (!IS_SET(bits, CONT_CLOSED))
            send_to_char("Maybe you should close it first...\n\r", ch);
        else if (obj->obj_flags.value[2] < 0)
            send_to_char("That thing can't be locked.\n\r", ch);
        else if (!has_key(ch, obj->obj_flags.value[2]))
            send_to_char("You don't seem to have the proper key.\n\r", ch);
        else if (IS_SET(bits, CONT_LOCKED))
            send_to_char("It is locked already.\n\r", ch);
        else {
            SET_BIT(bits, CONT_LOCKED);
            send_to_char("*Cluck*\n\r", ch);
            act("$n locks $p - 'cluck', it says.", FALSE, ch, obj, nullptr, TO_ROOM);
        }
        return;
    }
    room_direction_data *ex = exit_of(ch->in_room, t.door);
    if (!IS_SET(ex->exit_info, EX_ISDOOR))
        send_to_char("That's absurd.\n\r", ch);
    else if (!IS_SET(ex->exit_info, EX_CLOSED))
        send_to_char("You have to close it first, I'm afraid.\n\r", ch);
    else if (ex->key < 0)
        send_to_char("There does not seem to be any keyholes.\n\r", ch);
    else if (!has_key(ch, ex->key))
        send_to_char("You don't have the proper key.\n\r", ch);
    else if (IS_SET(ex->exit_info, EX_LOCKED))
        send_to_char("It's already locked!\n\r", ch);
    else {
        // The own side is locked here, the far side by set_pair_lock below, so the door is locked
        // from both rooms.
        SET_BIT(ex->exit_info, EX_LOCKED);
        door_act(ch, ex, "$n locks the door.", "$n locks the $F.", FALSE);
        send_to_char("*Click*\n\r", ch);
        set_pair_lock(ch->in_room, t.door, true);
    }
}

void do_unlock(char_data *ch, const char *argument, int, int) {
    lock_target t;
    if (!find_lock_target(ch, argument, "Unlock what?\n\r", t)) return;
    if (obj_data *obj = t.obj) {
        if (!is_container(ch, obj)) return;
        int32_t &bits = obj->obj_flags.value[1];
        if (!IS_SET(bits, CONT_CLOSED))
            send_to_char("Silly - it ain't even closed!\n\r", ch);
        else if (obj->obj_flags.value[2] < 0)
            send_to_char("Odd - you can't seem to find a keyhole.\n\r", ch);
        else if (!has_key(ch, obj->obj_flags.value[2]))
            send_to_char("You don't seem to have the proper key.\n\r", ch);
        else if (!IS_SET(bits, CONT_LOCKED))
            send_to_char("Oh.. it wasn't locked, after all.\n\r", ch);
        else {
            // Takes away the lock alone; the container stays closed until do_open is used.
            REMOVE_BIT(bits, CONT_LOCKED);
            send_to_char("*Click*\n\r", ch);
            act("$n unlocks $p.", FALSE, ch, obj, nullptr, TO_ROOM);
        }
        return;
    }
    // Same order as in do_lock: door, closed, keyhole, key and last the lock state, so just a
    // holder of the key is told that it was not locked.
    room_direction_data *ex = exit_of(ch->in_room, t.door);
    if (!IS_SET(ex->exit_info, EX_ISDOOR))
        send_to_char("That's absurd.\n\r", ch);
    else if (!IS_SET(ex->exit_info, EX_CLOSED))
        send_to_char("Heck.. it ain't even closed!\n\r", ch);
    else if (ex->key < 0)
        send_to_char("You can't seem to spot any keyholes.\n\r", ch);
    else if (!has_key(ch, ex->key))
        send_to_char("You do not have the proper key for that.\n\r", ch);
    else if (!IS_SET(ex->exit_info, EX_LOCKED))
        send_to_char("It's already unlocked, it seems.\n\r", ch);
    else {
        REMOVE_BIT(ex->exit_info, EX_LOCKED);
        door_act(ch, ex, "$n unlocks the door.", "$n unlocks the $F.", FALSE);
        send_to_char("*click*\n\r", ch);
        // Without this the far side would keep its lock, and people there would still find the
        // door locked.
        set_pair_lock(ch->in_room, t.door, false);
    }
}

void do_pick(char_data *ch, const char *argument, int, int) {
    // The roll comes first, whatever was typed.
    const int roll = number(1, 101);
    // Without a skill table (a mobile) the skill counts as 80.
    int learned = 80;
    // A table too short to hold the skill counts as 0, which fails because the lowest roll is 1.
    if (!ch->skills.empty())
        learned = ch->skills.size() > size_t(SKILL_PICK) ? ch->skills[SKILL_PICK] : 0;
    // A skill of 80 succeeds on rolls of 80 or less. A failed roll ends the command before the
    // target is looked up, so even a missing or wrong target gives this message and a chance to
    // learn.
    if (roll > learned) {
        send_to_char("You failed to pick the lock.\n\r", ch);
        learn_from_mistake(ch, SKILL_PICK, SPHERE_THIEF);
        return;
    }

    lock_target t;
    if (!find_lock_target(ch, argument, "Pick what?\n\r", t)) return;
    if (obj_data *obj = t.obj) {
        if (!is_container(ch, obj)) return;
        int32_t &bits = obj->obj_flags.value[1];
        if (!IS_SET(bits, CONT_CLOSED))
            send_to_char("Silly - it isn't even closed!\n\r", ch);
        else if (obj->obj_flags.value[2] < 0)
            send_to_char("Odd - you can't seem to find a keyhole.\n\r", ch);
        else if (!IS_SET(bits, CONT_LOCKED))
            send_to_char("Oho! This thing is NOT locked!\n\r", ch);
        else if (IS_SET(bits, CONT_PICKPROOF))
            send_to_char("It resists your attempts at picking it.\n\r", ch);
        else {
            REMOVE_BIT(bits, CONT_LOCKED);
            send_to_char("*Click*\n\r", ch);
            act("$n fiddles with $p.", FALSE, ch, obj, nullptr, TO_ROOM);
        }
        return;
    }
    room_direction_data *ex = exit_of(ch->in_room, t.door);
    if (!IS_SET(ex->exit_info, EX_ISDOOR))
        send_to_char("That's absurd.\n\r", ch);
    else if (!IS_SET(ex->exit_info, EX_CLOSED))
        send_to_char("You realize that the door is already open.\n\r", ch);
    else if (ex->key < 0)
        send_to_char("You can't seem to spot any lock to pick.\n\r", ch);
    else if (!IS_SET(ex->exit_info, EX_LOCKED))
        send_to_char("Oh.. it wasn't locked at all.\n\r", ch);
    else if (IS_SET(ex->exit_info, EX_PICKPROOF))
        send_to_char("You seem to be unable to pick this lock.\n\r", ch);
    else {
        REMOVE_BIT(ex->exit_info, EX_LOCKED);
        // TRUE applies to the form without a keyword; door_act shows the form with a name without
        // hiding it.
        door_act(ch, ex, "$n picks the lock of the door.",
                 "$n skillfully picks the lock of the $F.", TRUE);
        send_to_char("The lock quickly yields to your skills.\n\r", ch);
        // As with a key, both sides lose their lock and the door itself stays closed.
        set_pair_lock(ch->in_room, t.door, false);
    }
}

// Opens exits that respond to an action instead of to open. The subcommand says which action was
// typed, and it must equal the one stored in the exit.
void do_exit_action(char_data *ch, const char *argument, int, int subcmd) {
    std::string type, dir;
    argument_interpreter(argument, type, dir);
    if (type.empty()) {
        send_to_char("Do what?\n\r", ch);
        return;
    }
    const int door = find_door(ch, type.c_str(), dir.c_str());
    if (door < 0) {
        send_to_char("Do what?\n\r", ch);
        return;
    }
    room_direction_data *ex = exit_of(ch->in_room, door);
    // Tested before the door type, so an exit that is already open gives this answer even if it is
    // no action exit.
    if (!IS_SET(ex->exit_info, EX_CLOSED)) {
        send_to_char("That's already been done!\n\r", ch);
        return;
    }
    if (!IS_SET(ex->exit_info, EX_ISDOOR) || !IS_SET(ex->exit_info, EX_ACTION)) {
        send_to_char("That's absurd.\n\r", ch);
        return;
    }
    if (ex->action_cmd != subcmd) return; // the wrong action does nothing at all
    send_to_char(ex->action_desc + "\n\r", ch);
    // The lock bit is not consulted: the right action opens the exit even when it is marked as
    // locked.
    REMOVE_BIT(ex->exit_info, EX_CLOSED);
    // The way back opens too, whether or not the far exit has an action of its own.
    open_pair(ch->in_room, door);
}

// ---------------------------------------------------------------------------
// Positions and following

namespace {

// Getting up or lying down ends meditation and focus; sleep and wake say it
// without the full stop.
void stop_meditating(char_data *ch, bool full_stop) {
    // The two states are tested independently, so a character with both loses both and gets two
    // messages. With neither set the call is silent, which lets callers run it without a test.
    if (IS_AFFECTED(ch, AFF_MEDITATE)) {
        REMOVE_AFFECT(ch, AFF_MEDITATE);
        // The full stop appears when the caller asks for it and the rule allows it; otherwise the
        // shorter text is sent.
        const bool stop = full_stop && rules().meditate_stop_full_stop;
        send_to_char(stop ? "You stop meditating.\n\r" : "You stop meditating\n\r", ch);
    }
    if (IS_AFFECTED(ch, AFF_FOCUS)) {
        REMOVE_AFFECT(ch, AFF_FOCUS);
        send_to_char("You stop focusing.\n\r", ch);
    }
}

// The messages go out before the position changes, because act does not reach a sleeper.
void go_to_sleep(char_data *ch) {
    send_to_char("You go to sleep.\n\r", ch);
    act("$n lies down and falls asleep.", TRUE, ch, nullptr, nullptr, TO_ROOM);
    ch->specials.position = POS_SLEEPING;
}

} // namespace

void do_stand(char_data *ch, const char *, int, int) {
    // Only sitting and resting lead to standing here. A sleeper has to use wake, and a fighter
    // counts as standing already.
    switch (GET_POS(ch)) {
    case POS_STANDING:
        act("You are already standing.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        break;
    case POS_SITTING:
        act("You stand up.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n clambers to $s feet.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        ch->specials.position = POS_STANDING;
        break;
    case POS_RESTING:
        act("You stop resting, and stand up.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n stops resting, and clambers on $s feet.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        ch->specials.position = POS_STANDING;
        break;
    case POS_SLEEPING:
        act("You have to wake up first!", FALSE, ch, nullptr, nullptr, TO_CHAR);
        break;
    case POS_FIGHTING:
        act("Do you not consider fighting as standing?", FALSE, ch, nullptr, nullptr, TO_CHAR);
        break;
    default:
        break;
    }
    // Runs after every case, so typing the command ends meditation and focus even when the
    // position did not change.
    stop_meditating(ch, true);
}

void do_sit(char_data *ch, const char *, int, int) {
    // Standing and resting both lead to sitting; a sleeper or a fighter keeps the position.
    switch (GET_POS(ch)) {
    case POS_STANDING:
        act("You sit down.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n sits down.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        ch->specials.position = POS_SITTING;
        break;
    case POS_SITTING:
        send_to_char("You'r sitting already.\n\r", ch);
        break;
    case POS_RESTING:
        act("You stop resting, and sit up.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n stops resting.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        ch->specials.position = POS_SITTING;
        break;
    case POS_SLEEPING:
        act("You have to wake up first.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        break;
    case POS_FIGHTING:
        act("Sit down while fighting? are you MAD?", FALSE, ch, nullptr, nullptr, TO_CHAR);
        break;
    default:
        break;
    }
    // As in do_stand, this happens whatever the position was, so sitting again while already
    // seated also ends meditation.
    stop_meditating(ch, true);
}

// Unlike the other position commands, this one does not call stop_meditating: resting is where
// meditation begins, and the call would end it at once.
void do_rest(char_data *ch, const char *, int, int) {
    switch (GET_POS(ch)) {
    case POS_STANDING:
        // Going straight from standing to resting does not start meditation; that needs the step
        // from sitting below.
        act("You sit down and rest your tired bones.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n sits down and rests.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        ch->specials.position = POS_RESTING;
        break;
    case POS_SITTING:
        act("You rest your tired bones.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n rests.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        ch->specials.position = POS_RESTING;
        // A mobile has no skill table and always knows how.
        if (rules().rest_meditates && (ch->skills.empty() || ch->skills[SKILL_MEDITATE] != 0)) {
            // Reached from sitting alone, so the way to meditate is to sit and then rest. The
            // affect set here is the one stop_meditating removes.
            send_to_char("You begin meditating.\n\r", ch);
            SET_AFFECT(ch, AFF_MEDITATE);
        }
        break;
    case POS_RESTING:
        act("You are already resting.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        break;
    case POS_SLEEPING:
        act("You have to wake up first.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        break;
    case POS_FIGHTING:
        act("Rest while fighting?  Are you MAD?", FALSE, ch, nullptr, nullptr, TO_CHAR);
        break;
    default:
        break;
    }
}

void do_sleep(char_data *ch, const char *, int, int) {
    switch (GET_POS(ch)) {
    case POS_STANDING:
    case POS_SITTING:
    case POS_RESTING:
        // All three waking positions share this step; from a fight or an unlisted position it is
        // not possible to fall asleep.
        go_to_sleep(ch);
        break;
    case POS_SLEEPING:
        send_to_char("You are already sound asleep.\n\r", ch);
        break;
    case POS_FIGHTING:
        send_to_char("Sleep while fighting?  Are you MAD?\n\r", ch);
        break;
    default:
        break;
    }
    // Called after the position has changed, so the notice about meditation follows the one about
    // falling asleep.
    stop_meditating(ch, false);
}

void do_wake(char_data *ch, const char *argument, int, int) {
    std::string arg;
    one_argument(argument, arg);
    if (!arg.empty()) {
        // The sleeper's own position is checked before the name is looked up, so a sleeper gets
        // this answer whoever was named.
        if (GET_POS(ch) == POS_SLEEPING) {
            // act would not reach a sleeper, and this one typed the command.
            send_to_char("You can't wake people up if you are asleep yourself!\n\r", ch);
        } else {
            char_data *vict = get_char_room_vis(ch, arg.c_str());
            if (!vict) {
                send_to_char("You do not see that person here.\n\r", ch);
            } else if (vict == ch) {
                act("If you want to wake yourself up, just type 'wake'", FALSE, ch, nullptr,
                    nullptr, TO_CHAR);
            } else if (GET_POS(vict) != POS_SLEEPING) {
                act("$N is already awake.", FALSE, ch, nullptr, vict, TO_CHAR);
            } else if (IS_AFFECTED(vict, AFF_SLEEP)) {
                act("You can not wake $M up!", FALSE, ch, nullptr, vict, TO_CHAR);
            } else {
                act("You wake $M up.", FALSE, ch, nullptr, vict, TO_CHAR);
                // Must come before the message to the victim, because act does not reach a
                // sleeper. The victim stands up at once, without sitting first.
                vict->specials.position = POS_STANDING;
                act("You are awakened by $n.", FALSE, ch, nullptr, vict, TO_VICT);
            }
        }
    } else if (IS_AFFECTED(ch, AFF_SLEEP)) {
        // The affect is tested before the position, so a character under it gets this answer
        // without the position being looked at.
        send_to_char("You can't wake up!\n\r", ch);
    } else if (GET_POS(ch) == POS_SLEEPING) {
        send_to_char("You wake, and stand up.\n\r", ch);
        act("$n awakens.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        ch->specials.position = POS_STANDING;
    } else {
        send_to_char("You are already awake...\n\r", ch);
    }
    // Applies to the character who typed the command, on every path: waking someone else also ends
    // one's own meditation.
    stop_meditating(ch, false);
}

void do_follow(char_data *ch, const char *argument, int, int) {
    std::string name;
    one_argument(argument, name);
    // No name, or the word "self", leaves the character as its own leader, which below means to
    // stop following.
    char_data *leader = ch;
    // The comparison gives 0 for equal words, so the lookup runs for names other than "self".
    if (!name.empty() && str_cmp(name.c_str(), "self")) {
        leader = get_char_room_vis(ch, name.c_str());
        if (!leader) {
            send_to_char("I see no person by that name here!\n\r", ch);
            return;
        }
    }

    // Comes before the test for following oneself; otherwise a charmed character could break away
    // from its master by typing "self".
    if (IS_AFFECTED(ch, AFF_CHARM) && ch->master) {
        act("But you only feel like following $N!", FALSE, ch, nullptr, ch->master, TO_CHAR);
        return;
    }
    if (leader == ch) {
        if (!ch->master)
            send_to_char("You are already following yourself.\n\r", ch);
        else
            stop_follower(ch);
        return;
    }
    // Tested while the old master is still in place, so a refused request changes nothing. Loops
    // must be kept out because do_move passes a step on from leader to follower by calling itself.
    if (circle_follow(ch, leader)) {
        act("Sorry, but following in loops is not allowed.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    // The old tie has to go before the new one is made, since a character has a single master
    // field.
    if (ch->master) stop_follower(ch);
    // Group membership does not carry over to the new leader: the character starts as a plain
    // follower.
    REMOVE_AFFECT(ch, AFF_GROUP);
    add_follower(ch, leader);
}
