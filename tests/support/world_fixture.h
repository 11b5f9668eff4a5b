// A small world built by hand in the global tables, for the unit tests of commands and
// handlers: rooms, characters (players with a connection whose output is read back),
// objects, and a teardown that extracts every record again (the sanitizer build checks
// for leaks).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "combat/fight.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/weather.h"

namespace vrell_test {

// Empties the world, the prototype tables and the global lists, then makes `count` inside
// rooms numbered from `first_vnum`, in daylight; both start rooms are the first.
inline void make_rooms(int count, int first_vnum) {
    world.clear();
    world.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        world[i].number = sh_int(first_vnum + i);
        world[i].sector_type = SECT_INSIDE;
    }
    top_of_world = count - 1;
    r_mortal_start_room = r_immort_start_room = 0;
    character_list = nullptr;
    object_list = nullptr;
    descriptor_list = nullptr;
    obj_proto.clear();
    obj_index.clear();
    mob_proto.clear();
    mob_index.clear();
    weather_info.sunlight = SUN_LIGHT;
}

// Registers `m` as the mobile prototype of `vnum`; returns its real number.
inline int add_prototype(int vnum, char_data m) {
    m.nr = sh_int(mob_proto.size());
    mob_proto.push_back(m);
    index_data ix;
    ix.virtual_nr = vnum;
    mob_index.push_back(ix);
    top_of_mobt = int(mob_proto.size()) - 1;
    return top_of_mobt;
}

// Registers `o` as the object prototype of `vnum`; returns its real number.
inline int add_prototype(int vnum, obj_data o) {
    o.item_number = sh_int(obj_proto.size());
    obj_proto.push_back(o);
    index_data ix;
    ix.virtual_nr = vnum;
    obj_index.push_back(ix);
    top_of_objt = int(obj_proto.size()) - 1;
    return top_of_objt;
}

// Extracts every character and object on the global lists and empties the world again.
inline void clear_world() {
    // Fights end first, whether set through the combat list or by hand.
    for (char_data *ch = character_list; ch; ch = ch->next) {
        ch->specials.fighting = nullptr;
        ch->next_fighting = nullptr;
    }
    combat_list = combat_next_dude = nullptr;
    for (char_data *ch = character_list, *next; ch; ch = next) {
        next = ch->next;
        ch->desc = nullptr;
        ch->specials.position = POS_STANDING;
        if (ch->in_room != NOWHERE) {
            extract_char(ch);
        } else {
            char_from_charlist(ch);
            free_char(ch);
        }
    }
    for (obj_data *o = object_list, *next; o; o = next) {
        next = o->next;
        if (!o->extracted) extract_obj(o);
    }
    release_extracted();
    descriptor_list = nullptr;
    world.clear();
}

// Everything queued on a connection since the last call.
inline std::string take_output(descriptor_data *d) {
    std::string s;
    for (const std::string &t : d->output)
        s += t;
    d->output.clear();
    return s;
}
// The same for a character; nothing for one without a connection.
inline std::string take_output(char_data *ch) {
    return ch->desc ? take_output(ch->desc) : std::string();
}

// A fixture whose records live on the global lists and are extracted at the end; the
// connections are the fixture's own.
class WorldTest : public ::testing::Test {
  protected:
    void TearDown() override { clear_world(); }

    // Puts ch at the head of the character list, and in `room` unless that is NOWHERE.
    static char_data *place(char_data *ch, int room) {
        ch->next = character_list;
        character_list = ch;
        if (room != NOWHERE) char_to_room(ch, room);
        return ch;
    }
    // A standing character, not yet placed.
    static char_data *new_char(const char *name, int level) {
        auto *ch = new char_data;
        ch->player.name = name;
        ch->player.level = sbyte(level);
        ch->specials.position = POS_STANDING;
        return ch;
    }
    // A standing mobile of no prototype, not yet placed.
    static char_data *new_mobile(const char *keywords, const char *short_descr) {
        char_data *ch = new_char(keywords, 10);
        ch->nr = -1;
        ch->player.short_descr = short_descr;
        ch->specials2.act = MOB_ISNPC;
        return ch;
    }
    // A connection of the fixture's, on no list.
    descriptor_data *new_connection() { return &connections.emplace_back(); }
    // Gives ch a connection, so that it receives output.
    descriptor_data *connect(char_data *ch) {
        descriptor_data *d = new_connection();
        ch->desc = d;
        d->character = ch;
        return d;
    }
    // Gives ch a connection in the game, at the head of the connection list.
    descriptor_data *log_in(char_data *ch) {
        descriptor_data *d = connect(ch);
        d->connected = CON_PLAYING;
        d->next = descriptor_list;
        descriptor_list = d;
        return d;
    }
    // A placed player with a connection.
    char_data *player(const char *name, int level, int room = 0) {
        char_data *ch = new_char(name, level);
        connect(ch);
        return place(ch, room);
    }
    // An object "a <name>" in perfect condition on the object list, nowhere yet.
    static obj_data *new_object(const char *name, int type = ITEM_OTHER) {
        auto *o = new obj_data;
        o->name = name;
        o->short_description = std::string("a ") + name;
        o->obj_flags.type_flag = type;
        o->damage = 100;
        o->next = object_list;
        object_list = o;
        return o;
    }
    // A one-way exit.
    static room_direction_data &exit(int from, int dir, int to) {
        world[from].dir_option[dir] = std::make_unique<room_direction_data>();
        world[from].dir_option[dir]->to_room = sh_int(to);
        return *world[from].dir_option[dir];
    }
    static std::string out(char_data *ch) { return take_output(ch); }

    std::deque<descriptor_data> connections;
};

} // namespace vrell_test
