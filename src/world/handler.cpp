// Placing, moving and extracting characters and objects.
//
// Lifetimes. extract_char and extract_obj take a record out of every world list
// at once and set its `extracted` mark; they never free it. The records wait in
// the lists below until release_extracted(), which the game loop calls at the
// end of each pass, when no caller can still hold one. Until then an unlinked
// record keeps its `next` link, so a walk over character_list or object_list
// that took the next element before a call can still step over it (it skips
// marked members). References from other characters (fighting, hunting,
// protecting, consent, master and followers) are cleared at extraction.
#include "world/handler.h"
#include "builds/rules.h"
#include "world/clans.h"
#include "mobiles/mobact.h"
#include "combat/fight.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "commands/act.movement.h"
#include "core/comm.h"
#include "core/nanny.h"
#include "mobiles/castle.h"
#include "mobiles/mobact.h"
#include "mobiles/nymph.h"
#include "world/mail.h"
#include "core/utils.h"
#include "immortal/act.wizard2.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/objsave.h"
#include "world/playerfile.h"

// The sum is formed in 64 bits and then held to the 32-bit limits, so it cannot wrap to the other
// sign: 2147483000 plus 1000 gives 2147483647. Callers remove a weight by passing it negated.
int32_t add_weights(int32_t total, int64_t weight) {
    return int32_t(std::clamp<int64_t>(int64_t(total) + weight, INT32_MIN, INT32_MAX));
}

namespace {

constexpr int MORTAL_START_VNUM = 1000;
constexpr int PULSES_PER_CYCLE = 2400;
constexpr int CON_MENU = 8;

// A record enters these lists at most once, because extract_char and extract_obj return early on a
// marked record. A second entry would be freed twice.
std::vector<char_data *> pending_chars;
std::vector<obj_data *> pending_objs;

std::vector<follow_type *> pending_follows;

// Any value but zero burns. A negative one never runs down, since update_char_objects only counts
// down positive values. An empty slot gives false.
bool burning(const obj_data *l) {
    return l && l->obj_flags.type_flag == ITEM_LIGHT && l->obj_flags.value[2] != 0;
}

bool burning_light(const char_data *ch) {
    return burning(ch->equipment[WEAR_LIGHT]);
}

bool valid_room(int room) {
    return room >= 0 && room < int(world.size());
}

// The count stops at 0, and a room outside the world is ignored.
void change_light(int room, int by) {
    if (!valid_room(room)) return;
    int32_t &light = world[room].light;
    light = MAX(0, light + by);
}

// A record read from a file may name its load room without standing there.
bool stands_in_room(const char_data *ch) {
    if (!valid_room(ch->in_room)) return false;
    for (const char_data *i = world[ch->in_room].people; i; i = i->next_in_room)
        if (i == ch) return true;
    return false;
}

void set_crash(char_data *ch) {
    SET_BIT(ch->specials2.act, PLR_CRASH);
}

[[noreturn]] void fatal(const char *msg) {
    log(msg);
    abort();
}

// The weight of obj flows into every enclosing container and the outermost one's carrier.
void add_weight_upwards(obj_data *container, int64_t weight) {
    // container must not be null, as outer is read after the loop. Only the outermost container's
    // carrier is charged, because nested objects may name the same carrier and would count twice.
    // A sword of 5 put in a pouch inside a carried chest adds 5 to the pouch, 5 to the chest and 5
    // to the carrier.
    obj_data *outer = container;
    for (obj_data *t = container; t; t = t->in_obj) {
        t->obj_flags.weight = add_weights(t->obj_flags.weight, weight);
        outer = t;
    }
    if (outer->carried_by)
        outer->carried_by->specials.carry_weight =
            add_weights(outer->carried_by->specials.carry_weight, weight);
}

// Searches every slot of every listed character and empties the first one that holds obj. It does
// nothing when nobody wears it.
void unequip_wearer(obj_data *obj) {
    for (char_data *ch = character_list; ch; ch = ch->next)
        for (int i = 0; i < MAX_WEAR; ++i)
            if (ch->equipment[i] == obj) {
                unequip_char(ch, i);
                return;
            }
}

} // namespace

// obj is passed in rather than read from the slot, so the same call serves both directions. A
// character who is not linked in its room has added no light there, so nothing is changed for it.
void light_slot_changed(char_data *ch, int pos, const obj_data *obj, bool worn) {
    if (pos == WEAR_LIGHT && burning(obj) && stands_in_room(ch))
        change_light(ch->in_room, worn ? 1 : -1);
}

void mark_for_save(char_data *ch) {
    // On a mobile the bit is STAY-ZONE: only the inventory moves set it there.
    if (ch && !IS_NPC(ch)) set_crash(ch);
}

namespace {
// Raised before use, so the first mark handed out is 1.
uint64_t object_marks = 0;

// Keeps one entry per giver, with the newest mark. If player 12 gives objects marked 5 and 9, the
// entry ends as (12, 9) in whichever order they arrive. Mobiles, objects no player has left, and a
// player's own returning objects add nothing.
void object_reached_player(char_data *ch, obj_data *obj) {
    if (IS_NPC(ch) || obj->left_player == 0 || obj->left_player == ch->specials2.idnum) return;
    for (auto &from : ch->objects_from)
        if (from.first == obj->left_player) {
            from.second = std::max(from.second, obj->left_at);
            return;
        }
    ch->objects_from.emplace_back(obj->left_player, obj->left_at);
}
} // namespace

uint64_t next_object_mark() {
    return ++object_marks;
}

// The stamp survives a stay with a mobile: when player A drops an object, a mobile takes it and
// gives it to player B, B still notes A as the giver.
void object_left_player(char_data *ch, obj_data *obj) {
    mark_for_save(ch);
    if (IS_NPC(ch)) return; // a mobile passes on the mark of the player before it
    obj->left_player = ch->specials2.idnum;
    obj->left_at = next_object_mark();
}

bool refuse_extracted(const char *where, bool extracted) {
    if (extracted) log(sformat("SYSERR: %s: extracted record refused.", where));
    return extracted;
}

// The node keeps its `next` link and its memory until release_extracted, so a walk standing on it
// can go on to the rest of the list.
void release_follow_node(follow_type *k) {
    k->follower = nullptr; // a walk that still holds the node skips it
    pending_follows.push_back(k);
}

// ---------------------------------------------------------------------------
// Still here, and snapshots for walks

victim_seen see_victim(char_data *ch) {
    return {ch, ch->in_room, ch->life};
}

// The life count catches what room and mark miss: kill_pc raises it, so a player who died and was
// put back into the same room no longer matches. The record itself is read here, so a victim_seen
// must not be kept beyond the current pass of the game loop, after which an extracted record is
// freed.
bool still_here(const victim_seen &seen) {
    const char_data *ch = seen.ch;
    return ch && !ch->extracted && ch->life == seen.life && ch->in_room == seen.room &&
           seen.room != NOWHERE && GET_POS(ch) != POS_DEAD;
}

// The pointers stay readable for the rest of the pass, since extraction does not free, but a
// member may have left or been extracted by the time its turn comes. A room outside the world
// gives an empty list.
std::vector<char_data *> people_of(int room) {
    std::vector<char_data *> v;
    if (valid_room(room))
        for (char_data *k = world[room].people; k; k = k->next_in_room)
            v.push_back(k);
    return v;
}

// Takes one level only; what lies inside the containers is not listed.
std::vector<obj_data *> contents_of(obj_data *list) {
    std::vector<obj_data *> v;
    for (obj_data *o = list; o; o = o->next_content)
        v.push_back(o);
    return v;
}

// Nodes already released have a null follower and are left out, so callers never meet a null here.
std::vector<char_data *> followers_of(const char_data *leader) {
    std::vector<char_data *> v;
    for (const follow_type *k = leader->followers; k; k = k->next)
        if (k->follower) v.push_back(k->follower);
    return v;
}

// Does not look at the life count: a player who died and came back to this same room passes. Use
// still_here where that matters.
bool char_still_in(const char_data *ch, int room) {
    return !ch->extracted && room != NOWHERE && ch->in_room == room;
}

bool obj_still_in_room(const obj_data *obj, int room) {
    return !obj->extracted && room != NOWHERE && obj->in_room == room && !obj->carried_by &&
           !obj->in_obj;
}

// ---------------------------------------------------------------------------
// Characters

void char_to_room(char_data *ch, int room) {
    // The record waits for release: linked again it would be freed while linked.
    if (refuse_extracted("char_to_room", ch->extracted)) return;
    if (!valid_room(room)) { // never index past the world
        log(sformat("SYSERR: char_to_room: room %d does not exist.", room));
        return;
    }
    room_data &r = world[room];
    // The newcomer goes to the head of the list. ch must have left its former room, because its
    // next_in_room is overwritten here and the old list would be lost behind it.
    ch->next_in_room = r.people;
    r.people = ch;
    ch->in_room = sh_int(room);
    if (burning_light(ch)) change_light(room, 1);
    // A player arms a counting teleporter.
    if (!IS_NPC(ch) && r.tele_cnt > 0 && r.tele_time == 0) {
        // Arms only an idle teleporter, so a second arrival does not restart the count. The time
        // is rounded up to a multiple of 10: pulse 1234 with a count of 50 gives 1284, then 1290.
        // Past the end of the cycle the count alone is used: pulse 2390 with 50 gives 2440, so
        // tele_time becomes 50.
        int t = pulse + r.tele_cnt;
        if (t % 10) t += 10 - t % 10;
        if (t > PULSES_PER_CYCLE) t = r.tele_cnt;
        r.tele_time = t;
    }
}

void char_from_room(char_data *ch) {
    if (ch->in_room == NOWHERE)
        fatal("SYSERR: NOWHERE extracting char from room (handler, char_from_room)");
    room_data &r = world[ch->in_room];
    // Must run while in_room still names the room. It undoes the light that char_to_room added for
    // the same burning light.
    if (burning_light(ch)) change_light(ch->in_room, -1);
    if (r.people == ch) {
        r.people = ch->next_in_room;
    } else {
        for (char_data *i = r.people; i; i = i->next_in_room)
            if (i->next_in_room == ch) {
                i->next_in_room = ch->next_in_room;
                break;
            }
    }
    ch->in_room = NOWHERE;
    ch->next_in_room = nullptr;
}

// ch keeps its `next`, so a walk that already holds ch can step past it.
void char_from_charlist(char_data *ch) {
    if (character_list == ch) {
        character_list = ch->next;
        return;
    }
    for (char_data *i = character_list; i; i = i->next)
        if (i->next == ch) {
            i->next = ch->next;
            return;
        }
    // Reached only when ch was on no link of the list, so the world lists no longer agree and the
    // program stops.
    fatal("SYSERR: Trying to remove ?? from character_list. (handler, char_from_charlist)");
}

// ---------------------------------------------------------------------------
// Objects

void obj_to_char(obj_data *obj, char_data *ch) {
    if (refuse_extracted("obj_to_char", obj->extracted || ch->extracted)) return;
    // obj must already be off its former list, since next_content is overwritten. The newest
    // object comes first in the inventory.
    obj->next_content = ch->carrying;
    ch->carrying = obj;
    obj->carried_by = ch;
    obj->in_room = NOWHERE;
    ch->specials.carry_weight = add_weights(ch->specials.carry_weight, obj->obj_flags.weight);
    ch->specials.carry_items++;
    set_crash(ch);
    object_reached_player(ch, obj);
    // The clock of a key or timed object starts in the hands of a player up to level 31 or of a
    // charmed mobile; other holders do not start it.
    if ((obj->obj_flags.type_flag == ITEM_KEY || IS_SET(obj->obj_flags.extra_flags, ITEM_TIMED)) &&
        ((!IS_NPC(ch) && GET_LEVEL(ch) <= 31) || (IS_NPC(ch) && IS_AFFECTED(ch, AFF_CHARM))))
        time_key(obj);
}

void obj_from_char(obj_data *obj) {
    char_data *ch = obj->carried_by;
    if (!ch) {
        // Not fatal: the links are still cleared below, so obj ends up on its own.
        printf("ERROR - object not being carried by anyone\n");
    } else {
        if (ch->carrying == obj) {
            ch->carrying = obj->next_content;
        } else {
            for (obj_data *t = ch->carrying; t; t = t->next_content)
                if (t->next_content == obj) {
                    t->next_content = obj->next_content;
                    break;
                }
        }
        set_crash(ch);
        object_left_player(ch, obj);
        // Widened before the sign is turned, because the negative of the lowest 32-bit value does
        // not fit in 32 bits.
        ch->specials.carry_weight =
            add_weights(ch->specials.carry_weight, -int64_t(obj->obj_flags.weight));
        ch->specials.carry_items--;
    }
    obj->carried_by = nullptr;
    obj->next_content = nullptr;
}

void obj_to_room(obj_data *obj, int room) {
    if (refuse_extracted("obj_to_room", obj->extracted)) return;
    // A refused object stays on no floor list; the caller still has to place or extract it.
    if (!valid_room(room)) {
        log(sformat("SYSERR: obj_to_room: room %d does not exist.", room));
        return;
    }
    obj->next_content = world[room].contents;
    world[room].contents = obj;
    obj->in_room = sh_int(room);
    obj->carried_by = nullptr;
}

// An object that lies in no room is accepted, and only its links are cleared. obj_from_obj, in
// contrast, aborts when there is no container.
void obj_from_room(obj_data *obj) {
    if (valid_room(obj->in_room)) {
        room_data &r = world[obj->in_room];
        if (r.contents == obj) {
            r.contents = obj->next_content;
        } else {
            for (obj_data *t = r.contents; t; t = t->next_content)
                if (t->next_content == obj) {
                    t->next_content = obj->next_content;
                    break;
                }
        }
    }
    obj->in_room = NOWHERE;
    obj->next_content = nullptr;
}

// obj_to must not be obj or lie inside it: the in_obj links would form a ring and
// add_weight_upwards would never come to an end. carried_by is left as it was;
// object_list_new_owner is what changes it.
void obj_to_obj(obj_data *obj, obj_data *obj_to) {
    if (refuse_extracted("obj_to_obj", obj->extracted || obj_to->extracted)) return;
    obj->next_content = obj_to->contains;
    obj_to->contains = obj;
    obj->in_obj = obj_to;
    add_weight_upwards(obj_to, obj->obj_flags.weight);
}

void obj_from_obj(obj_data *obj) {
    obj_data *from = obj->in_obj;
    if (!from) {
        // perror adds the text for errno, so it is cleared to keep an earlier, unrelated error out
        // of the message.
        errno = 0;
        perror("SYSERR: Trying to object from object when in no object.");
        abort();
    }
    if (from->contains == obj) {
        from->contains = obj->next_content;
    } else {
        obj_data *t = from->contains;
        while (t && t->next_content != obj)
            t = t->next_content;
        if (!t) {
            perror("SYSERR: Fatal error in object structures.");
            abort();
        }
        t->next_content = obj->next_content;
    }
    // Takes the weight off every enclosing container and the carrier, the mirror of obj_to_obj.
    add_weight_upwards(from, -int64_t(obj->obj_flags.weight));
    obj->in_obj = nullptr;
    obj->next_content = nullptr;
}

// Writes carried_by at every depth and nothing else. Lists and weights are not touched, so the
// nested objects stay on their containers' lists.
void object_list_new_owner(obj_data *list, char_data *ch) {
    for (obj_data *o = list; o; o = o->next_content) {
        o->carried_by = ch;
        object_list_new_owner(o->contains, ch);
    }
}

void extract_obj(obj_data *obj) {
    // A second call does nothing, so the index count is lowered once and the record is queued
    // once.
    if (obj->extracted) return;
    // A container's contents may name the carrier too (object_list_new_owner);
    // they are on the container's list, not the inventory.
    if (obj->in_room != NOWHERE)
        obj_from_room(obj);
    else if (obj->in_obj)
        obj_from_obj(obj);
    else if (obj->carried_by)
        obj_from_char(obj);
    else
        unequip_wearer(obj); // callers should have; a slot must never keep a freed object

    // Each inner call unlinks its object from obj->contains, so taking the head again reaches the
    // end. obj has already left its own place by now, so these weight changes stop at obj.
    while (obj->contains)
        extract_obj(obj->contains);

    // obj->next is left alone for walks that already hold obj.
    if (object_list == obj) {
        object_list = obj->next;
    } else {
        for (obj_data *t = object_list; t; t = t->next)
            if (t->next == obj) {
                t->next = obj->next;
                break;
            }
    }
    // An object without an entry in the index has no count to lower.
    if (obj->item_number >= 0 && obj->item_number < int(obj_index.size()))
        obj_index[obj->item_number].number--;
    obj->extracted = true;
    nymph_forget_obj(obj);
    pending_objs.push_back(obj);
}

void update_object(obj_data *obj, int use) {
    for (; obj; obj = obj->next_content) {
        // The timer may step below zero, as 1 less 2 gives -1, and then stays there because only
        // positive timers are lowered. Conjured objects are passed over here, but their contents
        // are still visited.
        if (!IS_SET(obj->obj_flags.extra_flags, ITEM_CONJURED) && obj->obj_flags.timer > 0)
            obj->obj_flags.timer -= use;
        if (obj->contains) update_object(obj->contains, use);
    }
}

void update_char_objects(char_data *ch) {
    obj_data *l = ch->equipment[WEAR_LIGHT];
    if (l && l->obj_flags.type_flag == ITEM_LIGHT && l->obj_flags.value[2] > 0) {
        // At 1 the light goes to 0 and stops counting as burning. The room count has to drop at
        // this moment, because a later unequip finds the light dead and takes nothing off.
        l->obj_flags.value[2]--;
        // The light has burnt out: the room no longer has it.
        if (l->obj_flags.value[2] == 0 && stands_in_room(ch)) change_light(ch->in_room, -1);
    }
    // Worn objects and their contents age by 2 a call, carried ones by 1.
    for (int i = 0; i < MAX_WEAR; ++i)
        if (ch->equipment[i]) update_object(ch->equipment[i], 2);
    if (ch->carrying) update_object(ch->carrying, 1);
}

// ---------------------------------------------------------------------------
// Quest objects

namespace {

void quest_log(char_data *ch, obj_data *obj) {
    mudlog(sformat("%s just had %s extracted (unflagged quest object)", GET_NAME(ch),
                   obj->short_description.c_str()),
           NRM, 32, 1);
}

} // namespace

void delete_all_quest(char_data *ch) {
    for (int i = 0; i < MAX_WEAR; ++i) {
        obj_data *obj = ch->equipment[i];
        if (!obj) continue;
        if (IS_SET(obj->obj_flags.extra_flags, ITEM_QUEST)) {
            act("You see $p fade away before your very eyes!", 1, ch, obj, nullptr, TO_CHAR);
            act("You watch in disbelief as $p disappears off of $n!", 1, ch, obj, nullptr, TO_ROOM);
            quest_log(ch, obj);
            // extract_obj destroys whatever is still inside, so the contents are handed to
            // all_to_inv first.
            if (obj->contains) all_to_inv(ch, obj->contains);
            extract_obj(unequip_char(ch, i));
        } else if (obj->contains) {
            quest_from_obj_list(ch, obj->contains);
        }
    }
    obj_data *next;
    for (obj_data *obj = ch->carrying; obj; obj = next) {
        // Taken before the extraction, because obj_from_char clears next_content.
        next = obj->next_content;
        if (!IS_SET(obj->obj_flags.extra_flags, ITEM_QUEST)) continue;
        act("You feel as if you are missing $p now...", 1, ch, obj, nullptr, TO_CHAR);
        act("$n seems to be carrying a lighter load now.", 1, ch, obj, nullptr, TO_ROOM);
        quest_log(ch, obj);
        obj_from_char(obj);
        extract_obj(obj);
    }
    // The flagged objects at the top of the inventory are gone by now; this pass looks for flagged
    // ones inside the remaining containers.
    quest_from_obj_list(ch, ch->carrying);
}

void quest_from_obj_list(char_data *ch, obj_data *list) {
    obj_data *next;
    for (obj_data *obj = list; obj; obj = next) {
        next = obj->next_content;
        // An object that names a carrier is not extracted by this function, but its contents are
        // still searched.
        if (!obj->carried_by && IS_SET(obj->obj_flags.extra_flags, ITEM_QUEST)) {
            quest_log(ch, obj);
            if (obj->in_obj) obj_from_obj(obj);
            if (obj->contains) all_to_inv(ch, obj->contains);
            extract_obj(obj);
        } else if (obj->contains) {
            quest_from_obj_list(ch, obj->contains);
        }
    }
}

void unflag_all_quest(char_data *ch) {
    for (int i = 0; i < MAX_WEAR; ++i) {
        obj_data *obj = ch->equipment[i];
        if (obj && IS_SET(obj->obj_flags.extra_flags, ITEM_QUEST)) {
            REMOVE_BIT(obj->obj_flags.extra_flags, ITEM_QUEST);
            act("$p flashes briefly.\n\r$p looks a little more stable now...", 1, ch, obj, nullptr,
                TO_ROOM);
        }
    }
    for (obj_data *obj = ch->carrying; obj; obj = obj->next_content) {
        if (IS_SET(obj->obj_flags.extra_flags, ITEM_QUEST)) {
            REMOVE_BIT(obj->obj_flags.extra_flags, ITEM_QUEST);
            act("$p flashes briefly.\n\r$p looks a little more stable now...", 1, ch, obj, nullptr,
                TO_ROOM);
        }
        // Runs for every carried object, flagged or not, since an ordinary bag may hold flagged
        // things. An empty one ends at once.
        questoff_objects(ch, obj->contains);
    }
}

void questoff_objects(char_data *ch, obj_data *list) {
    for (obj_data *obj = list; obj; obj = obj->next_content) {
        if (!obj->carried_by) REMOVE_BIT(obj->obj_flags.extra_flags, ITEM_QUEST);
        questoff_objects(ch, obj->contains);
    }
}

// ---------------------------------------------------------------------------
// Leaving a place in the world

// The far side is cleared whatever it names: a connection watches one body and is
// watched by one, and a stale name there would outlive the body it names.
char_data *end_snoop_of(descriptor_data *watcher) {
    // The result is null when the watcher was watching nobody, and a watched body that has lost
    // its connection has no far side to clear.
    char_data *target = watcher->snoop.snooping;
    watcher->snoop.snooping = nullptr;
    if (target && target->desc) target->desc->snoop.snoop_by = nullptr;
    return target;
}

void snoop_unlink(descriptor_data *d) {
    end_snoop_of(d);
    if (char_data *by = d->snoop.snoop_by) {
        // The link is cut before the watcher is told; `by` keeps the body for the message. That
        // body may itself have no connection any more.
        d->snoop.snoop_by = nullptr;
        send_to_char("Your victim is no longer among us.\n\r", by);
        if (by->desc) by->desc->snoop.snooping = nullptr;
    }
}

// Every reference another character holds to ch goes when ch leaves.
void drop_references_to(char_data *ch) {
    for (char_data *i = character_list; i; i = i->next) {
        // ch's own fields are cleared after the loop. Its follower links are not handled here:
        // extract_char has already cut them through die_follower.
        if (i == ch || i->extracted) continue;
        if (i->specials.fighting == ch) {
            stop_fighting(i);
            // Cleared outright, so that no pointer to ch remains whatever stop_fighting did.
            i->specials.fighting = nullptr;
        }
        if (i->specials.hunting == ch) i->specials.hunting = nullptr;
        if (i->specials.protecting == ch) i->specials.protecting = nullptr;
        if (i->specials.consent == ch) i->specials.consent = nullptr;
    }
    ch->specials.hunting = nullptr;
    ch->specials.protecting = nullptr;
    ch->specials.consent = nullptr;
    nymph_forget_char(ch);
}

namespace {

// A player with a chosen load room goes there, or to the immortal start when that room does not
// exist. Everyone else is placed by level: 30 goes to the mortal start, 31 to the immortal one.
int death_destination(char_data *ch) {
    if (!IS_NPC(ch) && PLR_FLAGGED(ch, PLR_LOADRM)) {
        int r = real_room(ch->specials2.load_room);
        return r >= 0 ? r : r_immort_start_room;
    }
    return GET_LEVEL(ch) <= 30 ? r_mortal_start_room : r_immort_start_room;
}

} // namespace

void kill_pc(char_data *ch) {
    // Raised first, so every victim_seen taken before the death fails still_here, even if ch is
    // put back into the very room it died in.
    ++ch->life;
    if (ch->specials.fighting) stop_fighting(ch);
    ch->specials.fighting = nullptr;
    for (char_data *i = character_list; i; i = i->next) {
        if (i->extracted) continue;
        if (i->specials.fighting == ch) {
            stop_fighting(i);
            i->specials.fighting = nullptr;
        }
        // Mobiles that remember ch drop it from their memory, so they do not carry a grudge past
        // this death.
        if (IS_NPC(i) && i->specials.memory) forget(i, ch);
    }
    // Comes before the saves below, so the file is written after the quest objects are gone.
    delete_all_quest(ch);
    if (ch->master || ch->followers) die_follower(ch);
    // ch must be off this room's list before char_to_room links it into the next one.
    char_from_room(ch);

    if (!IS_NPC(ch) && PLR_FLAGGED(ch, PLR_PERMDEAD) && GET_LEVEL(ch) <= 30) {
        ch->points.hit = 1;
        // POS_DEAD outlasts this call: still_here stays false for ch, and extract_char skips
        // dropping its belongings in step 5.
        ch->specials.position = POS_DEAD;
        SET_BIT(ch->specials2.pref, PRF_NOTELL | PRF_NOGOSS | PRF_DEAF | PRF_NOGRATZ);
        REMOVE_BIT(ch->specials2.pref, PRF_SUMMONABLE);
        mudlog(sformat("PERMANANT DEATH for character: %s [cr: %d]", GET_NAME(ch),
                       int(ch->points.exp)),
               BRF, 31, 1);
        send_to_char("Suddenly you feel as if you have risen above your body!\n\r", ch);
        send_to_char("Looking down you see your body lying on the ground, a peaceful\n\r", ch);
        send_to_char("smile on your face.  You try to enter your \nbody again but a strange\n\r",
                     ch);
        send_to_char("force seems to block you.  You hear a voice say:\n\r", ch);
        send_to_char("Your time is finished.  You have died permanantly this time.\n\r", ch);
        send_to_char("A figure in a long flowing robe leads you off the mortal realm...\n\r", ch);
        send_to_char("...forever.          --The end.\n\r", ch);
        SaveCharLinkless(ch, 3, 0, -1); // the file must not list what lies in the corpse
    } else {
        // Hit points and position are set before the save, which therefore sees a living
        // character.
        ch->points.hit = 1;
        ch->specials.position = POS_RESTING;
        SaveCharLinkless(ch, 3, 0, -1); // the file must not list what lies in the corpse
        send_to_char("You see a light in the horizon...\n\r\n\r", ch);
        send_to_char("...however the light seems to be quickly receding...\n\n\r", ch);
        send_to_char("You have died.  All is dark.  But suddenly...\n\n\r", ch);
        send_to_char("The Gods have taken pity on you.  You are alive again!\n\n\r", ch);
        if (ch->desc) ch->desc->wait = 24;
        send_to_char("You seem to be some place different...\n\n\r", ch);
    }
    // Both outcomes end here: a dead player is moved, not extracted, and stays on character_list.
    char_to_room(ch, death_destination(ch));
}

// The steps keep their order. A caller that has just written ch's objects into
// its save file (rent, quit) destroys them first; otherwise step 5 would leave
// them on the floor as well.
void extract_char(char_data *ch) {
    // Makes a repeated call harmless: the record is not unlinked, counted or queued twice.
    if (ch->extracted) return;

    // 1. A body whose immortal is switched out gets its connection back.
    if (!IS_NPC(ch) && !ch->desc)
        for (descriptor_data *t = descriptor_list; t; t = t->next)
            if (t->original == ch && t->character) do_return(t->character, "", 0, 0);

    // 2.
    if (ch->in_room == NOWHERE) fatal("SYSERR: NOWHERE extracting char. (handler, extract_char)");

    // 3.
    if (ch->followers || ch->master) die_follower(ch);

    // 4. Snooping.
    if (ch->desc) snoop_unlink(ch->desc);

    // 5. Belongings go to the end of the floor list.
    if (GET_POS(ch) != POS_DEAD) {
        // Worn and carried things have to be on the one carrying list, because that list is what
        // is spliced onto the floor below.
        all_to_inventory(ch);
        if (ch->carrying) {
            // tail points at the link to fill, so an empty floor needs no case of its own. The
            // inventory is attached whole and keeps its order.
            obj_data **tail = &world[ch->in_room].contents;
            while (*tail)
                tail = &(*tail)->next_content;
            *tail = ch->carrying;
            for (obj_data *o = ch->carrying; o; o = o->next_content) {
                o->in_room = ch->in_room;
                o->carried_by = nullptr;
            }
            // The objects now belong to the room's list. Left set, the carrying list would share
            // them, and the loops at the end would extract them from the floor.
            ch->carrying = nullptr;
        }
    }

    // 6.
    if (ch->specials.fighting) stop_fighting(ch);
    ch->specials.fighting = nullptr;

    // 7.
    int was_in = ch->in_room;
    char_from_room(ch);

    // 8. A dead player's remaining worn objects go to the floor.
    if (!IS_NPC(ch))
        for (int i = 0; i < MAX_WEAR; ++i)
            if (ch->equipment[i]) obj_to_room(unequip_char(ch, i), was_in);

    // 9.
    char_from_charlist(ch);
    // Marked before the references are dropped and the record is queued, so from here on the
    // placing functions refuse ch and walks skip it.
    ch->extracted = true;
    ++ch->life;
    drop_references_to(ch);
    castle_char_extracted(ch);

    // 10.
    if (ch->desc) {
        if (ch->desc->original) do_return(ch, "", 0, 0);
        SaveCharV4(ch, 3, 0, world[was_in].number);
    }

    if (IS_NPC(ch)) {
        // 11. Whatever a dead mobile still holds leaves the world with it.
        for (int i = 0; i < MAX_WEAR; ++i)
            if (ch->equipment[i]) extract_obj(unequip_char(ch, i));
        // extract_obj takes each object off the inventory, so the head moves on until nothing is
        // left.
        while (ch->carrying)
            extract_obj(ch->carrying);
        // A mobile without an entry in the index has no count to lower.
        if (ch->nr >= 0 && ch->nr < int(mob_index.size())) mob_index[ch->nr].number--;
        clearMemory(ch);
        pending_chars.push_back(ch);
    } else if (ch->desc) {
        // 12. Back to the menu; the record stays for the login.
        ch->desc->connected = CON_MENU;
        write_to_q(MENU, ch->desc->output);
    } else {
        // A player without a connection has nobody to come back to it.
        while (ch->carrying)
            extract_obj(ch->carrying);
        pending_chars.push_back(ch);
    }
}

void HandleDeathTrap(char_data *ch) {
    // The victim is moved and not extracted, so the life count is what tells a caller holding a
    // victim_seen that it died.
    ++ch->life;
    log_death_trap(ch);
    death_cry(ch);
    send_to_char("AHHHHHHHH, You hit a Death Trap.  Your equipment fades and\nyou are transported "
                 "back to the vrelldeck.\n\r",
                 ch);
    send_to_char("Of all the days to forget your 'Get out of deathtrap free' card.\n\r", ch);
    if (ch->specials.fighting) stop_fighting(ch);
    for (int i = 0; i < MAX_WEAR; ++i) {
        obj_data *obj = ch->equipment[i];
        if (!obj) continue;
        // Logged first, while the object is still in place and its name can be read.
        mudlog(sformat("[DEATH] %s just lost [%d] %s in tele-deathtrap\n", GET_NAME(ch),
                       int(obj->item_number), obj->short_description.c_str()),
               CMP, 32, 1);
        extract_obj(unequip_char(ch, i));
    }
    // obj_from_char advances the head of the inventory, so the loop ends when it is empty.
    while (obj_data *obj = ch->carrying) {
        mudlog(sformat("[DEATH] %s just lost [%d] %s in deathtrap\n", GET_NAME(ch),
                       int(obj->item_number), obj->short_description.c_str()),
               CMP, 32, 1);
        obj_from_char(obj);
        extract_obj(obj);
    }
    // Saved after the objects are destroyed, so the file cannot bring them back.
    SaveCharV4(ch, 3, 0, MORTAL_START_VNUM);
    char_from_room(ch);
    char_to_room(ch, r_mortal_start_room);
}

void delete_player_files(const std::string &name) {
    std::string path;
    // Without a usable path nothing is removed, the letters included.
    if (!GetFilename(name.c_str(), path) || path.empty()) return;
    // A file that is already absent counts as deleted; other errors are reported, and the letters
    // are removed all the same.
    if (unlink(path.c_str()) < 0 && errno != ENOENT) {
        std::string msg = sformat("SYSERR: deleting player file %s (2)", path.c_str());
        perror(msg.c_str());
    }
    // A new character of the same name must not find the old letters.
    delete_mail_file(name.c_str());
}

bool DeleteChar(char_data *ch) {
    // Copied, so the name does not depend on the record during the steps that follow.
    const std::string name = GET_NAME(ch);
    // The roster must never name a player whose file is gone.
    if (rules().delete_leaves_clan && !leave_clan_for_deletion(ch)) return false;
    delete_player_files(name);
    return true;
}

void release_extracted() {
    std::vector<char_data *> chars;
    // The waiting lists are swapped into locals, so a record queued while these are being freed
    // waits for the next call and does not disturb the loop.
    chars.swap(pending_chars);
    std::vector<obj_data *> objs;
    objs.swap(pending_objs);
    for (char_data *ch : chars) {
        free_char(ch);
    }
    for (obj_data *obj : objs)
        free_obj(obj);
    std::vector<follow_type *> follows;
    follows.swap(pending_follows);
    for (follow_type *k : follows)
        delete k;
}

// Follower nodes waiting in pending_follows are not counted.
int extracted_pending() {
    return int(pending_chars.size() + pending_objs.size());
}
