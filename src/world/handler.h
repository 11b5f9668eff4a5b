// The object model: placing, moving, equipping and extracting characters and
// objects, affects and followers.
//
// Lifetimes: extract_char and extract_obj unlink a record from every world list
// at once and set its `extracted` mark; the memory is released by
// release_extracted(), which the game loop calls at the end of each pass, and so
// are follower nodes. An extracted record is never linked anywhere again: the
// placing functions (char_to_room, obj_to_*, equip_char, add_follower) refuse it
// with a SYSERR line. Walks over character_list, object_list and descriptor_list
// take `next` first and skip marked members.
//
// The "still here" test. A dead player is not extracted (kill_pc moves it to its
// start room, possibly the very room it died in), so the mark alone cannot tell
// a caller that its victim died. Before a step that may kill or move a victim
// (damage, a death trap, a purge, a procedure, a nested command) take a look at
// it, and ask still_here before touching it again:
//
//     victim_seen seen = see_victim(vict);
//     damage(ch, vict, dam, type, 1);
//     if (!still_here(seen)) return;
//
// still_here is false once the victim was extracted, has left the room it stood
// in, is dead, or has died (or been extracted) and come back since.
//
// Walks over a room's people, a floor's or inventory's contents or a follower
// list whose steps may extract or move members walk a snapshot and check each
// member before use:
//
//     for (char_data *k : people_of(room))
//         if (char_still_in(k, room)) ...
//     for (obj_data *o : contents_of(world[room].contents))
//         if (obj_still_in_room(o, room)) ...
//     for (char_data *f : followers_of(leader))
//         if (!f->extracted && f->master == leader) ...
#pragma once

#include <string>
#include <vector>

#include "world/structs.h"

struct victim_seen {
    char_data *ch = nullptr;
    int room = -1;
    uint32_t life = 0;
};
victim_seen see_victim(char_data *ch);
bool still_here(const victim_seen &seen);

std::vector<char_data *> people_of(int room);
std::vector<obj_data *> contents_of(obj_data *list);
std::vector<char_data *> followers_of(const char_data *leader);
bool char_still_in(const char_data *ch, int room);
bool obj_still_in_room(const obj_data *obj, int room);

// Weights add up held to the 32-bit range: a saved or built object can weigh anything.
int32_t add_weights(int32_t total, int64_t weight);

// A player whose objects or credits changed is written by the next automatic save
// (the crash flag); obj_to_char and obj_from_char set it themselves.
void mark_for_save(char_data *ch);
// Objects passing between players. Every object that leaves a player is stamped with
// that player and a mark of a counter that also stamps each write of a player's objects;
// a player receiving it notes the giver, so that writing the receiver's objects also
// writes a giver whose file still lists it (see SaveCharV4).
uint64_t next_object_mark();
void object_left_player(char_data *ch, obj_data *obj);

// Logs a SYSERR line naming `where` and returns true when the record is extracted.
bool refuse_extracted(const char *where, bool extracted);
// The room light follows a burning light put into or taken out of the light slot.
void light_slot_changed(char_data *ch, int pos, const obj_data *obj, bool worn);
// A follower node leaves its list at once and is freed with the extracted records.
void release_follow_node(follow_type *k);

// Characters.
void char_to_room(char_data *ch, int room);
void char_from_room(char_data *ch);
void char_from_charlist(char_data *ch);

// Objects.
void obj_to_char(obj_data *obj, char_data *ch);
void obj_from_char(obj_data *obj);
void obj_to_room(obj_data *obj, int room);
void obj_from_room(obj_data *obj);
void obj_to_obj(obj_data *obj, obj_data *obj_to);
void obj_from_obj(obj_data *obj);
void object_list_new_owner(obj_data *list, char_data *ch);
void extract_obj(obj_data *obj);
void update_object(obj_data *obj, int use);
void update_char_objects(char_data *ch);

// Quest objects.
void delete_all_quest(char_data *ch);
void quest_from_obj_list(char_data *ch, obj_data *list);
void unflag_all_quest(char_data *ch);
void questoff_objects(char_data *ch, obj_data *list);

// Leaving a place in the world.
void kill_pc(char_data *ch);
void extract_char(char_data *ch);
void HandleDeathTrap(char_data *ch);
// False, with nothing deleted, when the clan step of the deletion cannot be written.
bool DeleteChar(char_data *ch);
// The save file and letters of a name; DeleteChar without the clan steps, for a
// caller whose record may be gone by then.
void delete_player_files(const std::string &name);

// Frees every record extracted since the last call. Called by the game loop at
// the end of each pass, when no caller can still hold one.
void release_extracted();
// Every reference another character holds to ch (fighting, hunting, protecting,
// consent), ch's own, and its follower links go when ch leaves the world.
void drop_references_to(char_data *ch);
// A snoop is two links, the watcher's connection naming the watched body and the
// watched connection naming the watcher; they go together. end_snoop_of ends what
// `watcher` watches and returns that body. snoop_unlink ends both snoops through d
// (what it watches, and whoever watches it, who is told): every path that gives a
// connection another body, or frees one, calls it first.
char_data *end_snoop_of(descriptor_data *watcher);
void snoop_unlink(descriptor_data *d);
// Records waiting for release_extracted (for tests and diagnostics).
int extracted_pending();

// Affects and equipment.
void affect_modify(char_data *ch, int location, int modifier, int32_t bitvector, bool add,
                   int percent);
void affect_total(char_data *ch);
void affect_to_char(char_data *ch, const affected_type *af);
void affect_remove(char_data *ch, affected_type *af);
void affect_remove_all(char_data *ch);
void affect_from_char(char_data *ch, int type);
int affected_by_spell(const char_data *ch, int type);
void affect_join(char_data *ch, affected_type *af, bool avg_dur, bool avg_mod);
int apply_imm(const char_data *ch, int location, int damage);
int apply_ac(const char_data *ch, int eq_pos);
void equip_char(char_data *ch, obj_data *obj, int pos);
obj_data *unequip_char(char_data *ch, int pos);

// Followers.
int circle_follow(char_data *ch, char_data *victim);
void add_follower(char_data *ch, char_data *leader);
void stop_follower(char_data *ch);
void die_follower(char_data *ch);
