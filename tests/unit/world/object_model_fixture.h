// A small hand-built world for the object-model tests: six rooms in two zones,
// prototypes, characters without connections and objects.
#pragma once

#include <gtest/gtest.h>

#include "world_fixture.h"

// Gives each test the same starting world and short helpers for filling it. Rooms are named by
// their index in world, 0 to 5, and helpers that place a character use room 0 unless told
// otherwise.
class ObjectModel : public vrell_test::WorldTest {
  protected:
    void SetUp() override {
        // A fixed seed makes random results repeat from one test to the next.
        set_random_seed(7);
        vrell_test::make_rooms(6, 1000);
        // Rooms 0 to 2 belong to zone 0 and rooms 3 to 5 to zone 1, so a move from 2 to 3 crosses
        // zones.
        for (int i = 0; i < 6; ++i)
            world[i].zone = sh_int(i < 3 ? 0 : 1);
        r_immort_start_room = 1;
        pulse = 0;
    }

    char_data *add_char(char_data *ch, int room) { return place(ch, room); }
    char_data *player(const char *name, int level, int room = 0) {
        return place(new_char(name, level), room);
    }
    char_data *mobile(const char *keywords, const char *short_descr, int room = 0) {
        return place(new_mobile(keywords, short_descr), room);
    }
    // The object is not put in a room or given to a carrier here; the test does that.
    obj_data *object(const char *name, int type = ITEM_OTHER, int weight = 1) {
        obj_data *o = new_object(name, type);
        o->obj_flags.weight = weight;
        return o;
    }
    // An object prototype (rnum returned) for read_object.
    int proto(int vnum, const char *name, int type = ITEM_OTHER) {
        obj_data o;
        o.name = name;
        o.short_description = std::string("a ") + name;
        o.obj_flags.type_flag = type;
        o.damage = 100;
        return vrell_test::add_prototype(vnum, o);
    }
    int mob_prototype(int vnum, const char *keywords) {
        // Built on the stack and handed to add_prototype, whose result is returned. The keywords
        // serve as the short description too.
        char_data m;
        m.player.name = keywords;
        m.player.short_descr = keywords;
        m.player.level = 5;
        m.specials2.act = MOB_ISNPC;
        m.specials.position = POS_STANDING;
        return vrell_test::add_prototype(vnum, m);
    }
    // Follows next_content from the given head, and a null list counts as 0.
    static int count(obj_data *list) {
        int n = 0;
        for (; list; list = list->next_content)
            ++n;
        return n;
    }
    static int count_people(int room) {
        int n = 0;
        for (char_data *c = world[room].people; c; c = c->next_in_room)
            ++n;
        return n;
    }
};
