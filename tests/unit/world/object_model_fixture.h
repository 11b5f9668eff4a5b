// A small hand-built world for the object-model tests: rooms, prototypes and
// helpers that make characters and objects, and a teardown that leaves no
// record behind (the sanitizer build checks for leaks).
#pragma once

#include <gtest/gtest.h>

#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/weather.h"

class ObjectModel : public ::testing::Test {
  protected:
    void SetUp() override {
        set_random_seed(7);
        world.clear();
        world.resize(6);
        for (int i = 0; i < 6; ++i) {
            world[i].number = sh_int(1000 + i);
            world[i].zone = sh_int(i < 3 ? 0 : 1);
            world[i].sector_type = SECT_INSIDE_;
        }
        top_of_world = 5;
        r_mortal_start_room = 0;
        r_immort_start_room = 1;
        character_list = nullptr;
        object_list = nullptr;
        descriptor_list = nullptr;
        obj_proto.clear();
        obj_index.clear();
        mob_proto.clear();
        mob_index.clear();
        weather_info.sunlight = SUN_LIGHT;
        pulse = 0;
    }

    void TearDown() override {
        for (char_data *ch = character_list, *next; ch; ch = next) {
            next = ch->next;
            ch->desc = nullptr;
            if (ch->in_room != NOWHERE) {
                ch->specials.position = POS_STANDING;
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

    static constexpr int SECT_INSIDE_ = 0;

    char_data *add_char(char_data *ch, int room) {
        ch->next = character_list;
        character_list = ch;
        if (room != NOWHERE) char_to_room(ch, room);
        return ch;
    }
    char_data *player(const char *name, int level, int room = 0) {
        auto *ch = new char_data;
        ch->player.name = name;
        ch->player.level = sbyte(level);
        ch->specials.position = POS_STANDING;
        return add_char(ch, room);
    }
    char_data *mobile(const char *keywords, const char *short_descr, int room = 0) {
        auto *ch = new char_data;
        ch->nr = -1;
        ch->player.name = keywords;
        ch->player.short_descr = short_descr;
        ch->player.level = 10;
        ch->specials2.act = MOB_ISNPC;
        ch->specials.position = POS_STANDING;
        return add_char(ch, room);
    }
    obj_data *object(const char *name, int type = ITEM_OTHER, int weight = 1) {
        auto *o = new obj_data;
        o->name = name;
        o->short_description = std::string("a ") + name;
        o->obj_flags.type_flag = type;
        o->obj_flags.weight = weight;
        o->damage = 100;
        o->next = object_list;
        object_list = o;
        return o;
    }
    // An object prototype (rnum returned) for read_object.
    int proto(int vnum, const char *name, int type = ITEM_OTHER) {
        obj_data o;
        o.name = name;
        o.short_description = std::string("a ") + name;
        o.obj_flags.type_flag = type;
        o.damage = 100;
        o.item_number = sh_int(obj_proto.size());
        obj_proto.push_back(o);
        index_data ix;
        ix.virtual_nr = vnum;
        obj_index.push_back(ix);
        top_of_objt = int(obj_proto.size()) - 1;
        return int(obj_proto.size()) - 1;
    }
    int mob_prototype(int vnum, const char *keywords) {
        char_data m;
        m.nr = sh_int(mob_proto.size());
        m.player.name = keywords;
        m.player.short_descr = keywords;
        m.player.level = 5;
        m.specials2.act = MOB_ISNPC;
        m.specials.position = POS_STANDING;
        mob_proto.push_back(m);
        index_data ix;
        ix.virtual_nr = vnum;
        mob_index.push_back(ix);
        top_of_mobt = int(mob_proto.size()) - 1;
        return int(mob_proto.size()) - 1;
    }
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
