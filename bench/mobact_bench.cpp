// Mobile activity over 2,000 mobiles on a generated world of 10,000 rooms (100 zones
// of 10x10 rooms, joined in a line), with players about, objects to scavenge and some
// hunters; reports the processor time of one activity pass (the smart-mobile turn
// included) and of one hunting pass, and of a path search from one corner of the world
// to the other; then the activity passes with and without 500 healing mobiles
// crowded into two rooms.
// usage: mobact_bench [PASSES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "core/utils.h"
#include "mobiles/graph.h"
#include "mobiles/mobact.h"
#include "mobiles/smartmob.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/weather.h"

namespace {

constexpr int ZONES = 100, SIDE = 10, ROOMS = ZONES * SIDE * SIDE, MOBS = 2000, PLAYERS = 50,
              HEALERS = 500;

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void link(int from, int dir, int to) {
    world[from].dir_option[dir] = std::make_unique<room_direction_data>();
    world[from].dir_option[dir]->to_room = sh_int(to);
}

void build_world() {
    world.resize(ROOMS);
    for (int r = 0; r < ROOMS; ++r) {
        const int z = r / (SIDE * SIDE), x = r % SIDE, y = (r / SIDE) % SIDE;
        world[r].number = sh_int(r);
        world[r].zone = sh_int(z);
        world[r].sector_type = SECT_INSIDE;
        if (x + 1 < SIDE) link(r, 1, r + 1);
        if (x > 0) link(r, 3, r - 1);
        if (y + 1 < SIDE) link(r, 2, r + SIDE);
        if (y > 0) link(r, 0, r - SIDE);
    }
    // Zone z's last room leads down to zone z+1's first.
    for (int z = 0; z + 1 < ZONES; ++z) {
        const int last = z * SIDE * SIDE + SIDE * SIDE - 1, first = (z + 1) * SIDE * SIDE;
        link(last, 5, first);
        link(first, 4, last);
    }
    top_of_world = ROOMS - 1;
    weather_info.sunlight = SUN_LIGHT;
    mob_index.assign(1, {});
    mob_proto.assign(1, {});
}

// A standing mobile of prototype 0, not yet in the world.
char_data *new_mobile(const char *name, int level, int32_t act) {
    auto *m = new char_data;
    m->nr = 0;
    m->player.name = m->player.short_descr = name;
    m->player.level = sbyte(level);
    m->specials.position = POS_STANDING;
    m->specials.last_direction = -1;
    m->specials2.idnum = -1;
    m->specials2.act = MOB_ISNPC | act;
    return m;
}

char_data *place(char_data *ch, int room) {
    ch->next = character_list;
    character_list = ch;
    char_to_room(ch, room);
    return ch;
}

// CPU per pass of the mobile activity with the smart-mobile turn, over `passes` passes.
double passes_ms(int passes) {
    const double t0 = cpu_ms();
    for (int i = 0; i < passes; ++i) {
        mobile_activity();
        mobile_smartmob();
    }
    return (cpu_ms() - t0) / passes;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    const int passes = argc > 1 ? atoi(argv[1]) : 200;
    set_random_seed(1);
    build_world();
    std::vector<char_data *> players;
    for (int i = 0; i < PLAYERS; ++i) {
        auto *p = new char_data;
        p->player.name = "Walker";
        p->player.level = 10;
        p->specials.position = POS_STANDING;
        p->specials2.idnum = 1000 + i;
        p->specials2.pref = PRF_NOHASSLE; // seen and chosen, but not fought
        players.push_back(place(p, number(0, ROOMS - 1)));
    }
    for (int i = 0; i < 2000; ++i) {
        auto *o = new obj_data;
        o->name = "trinket";
        o->short_description = "a trinket";
        o->obj_flags.wear_flags = ITEM_WEAR_TAKE;
        o->obj_flags.cost = number(0, 100);
        o->next = object_list;
        object_list = o;
        obj_to_room(o, number(0, ROOMS - 1));
    }
    const int32_t kinds[] = {MOB_STAY_ZONE, MOB_SCAVENGER | MOB_STAY_ZONE, MOB_AGGR | MOB_SENTINEL,
                             MOB_MEMORY | MOB_STAY_ZONE, 0};
    std::vector<char_data *> mobs;
    for (int i = 0; i < MOBS; ++i) {
        char_data *m = new_mobile("a beast", 10, kinds[i % 5]);
        m->tmpabilities.dex = 10;
        m->tmpabilities.str = 16;
        const int32_t spheres[] = {0, SPHERE_HEALING, SPHERE_WARRIOR, SPHERE_THIEF};
        m->specials.sphere = spheres[i % 4];
        m->points.hit = m->points.max_hit = 100;
        m->points.mana = m->points.max_mana = 200;
        if (i % 5 == 3) m->specials.memory = new memory_rec_struct{1000 + i % PLAYERS, nullptr};
        mobs.push_back(place(m, number(0, ROOMS - 1)));
    }

    double t0 = cpu_ms();
    for (int i = 0; i < passes; ++i) {
        mobile_activity();
        mobile_smartmob();
    }
    const double activity = (cpu_ms() - t0) / passes;

    // Twenty hunters, each after a player somewhere in the world.
    for (int i = 0; i < 20; ++i)
        mobs[size_t(i * 7)]->specials.hunting = players[size_t(i)];
    t0 = cpu_ms();
    const int hunt_passes = passes / 10 > 0 ? passes / 10 : 1;
    for (int i = 0; i < hunt_passes; ++i)
        mobile_hunt();
    const double hunting = (cpu_ms() - t0) / hunt_passes;

    // Healers crowded together: 500 healing smart mobiles, 250 to a room, each of whom
    // looks after every other mobile of its room on its turn. Measured in rounds, by
    // turns: the world without them (parked nowhere, where no job looks), with them,
    // and with the same crowd without the healing sphere; the medians are reported.
    std::vector<char_data *> crowd;
    for (int i = 0; i < HEALERS; ++i) {
        char_data *m = new_mobile("a healer", 20, MOB_SENTINEL);
        m->points.hit = m->points.max_hit = 100;
        m->points.mana = m->points.max_mana = 200;
        crowd.push_back(place(m, i % 2 ? ROOMS / 2 : ROOMS / 3));
    }
    auto crowd_to = [&](bool here, int32_t sphere) {
        for (size_t i = 0; i < crowd.size(); ++i) {
            char_data *m = crowd[i];
            m->specials.sphere = sphere;
            if (m->in_room != NOWHERE) char_from_room(m);
            if (here) char_to_room(m, i % 2 ? ROOMS / 2 : ROOMS / 3);
        }
    };
    std::vector<double> without, healers, plain;
    for (int round = 0; round < 5; ++round) {
        crowd_to(false, 0);
        without.push_back(passes_ms(passes / 5 + 1));
        crowd_to(true, SPHERE_HEALING);
        healers.push_back(passes_ms(passes / 5 + 1));
        crowd_to(true, 0);
        plain.push_back(passes_ms(passes / 5 + 1));
    }
    crowd_to(false, 0);
    const double w = median(without), h = median(healers), p = median(plain);

    t0 = cpu_ms();
    int dir = 0;
    for (int i = 0; i < 20; ++i)
        dir = find_first_step(0, ROOMS - 1);
    const double search = (cpu_ms() - t0) / 20;

    printf("mobile activity: %d mobiles, %d rooms, %d passes\n", MOBS, ROOMS, passes);
    printf("cpu per activity pass: %.3f ms\n", activity);
    printf("cpu per hunting pass (20 hunters): %.3f ms\n", hunting);
    printf("path search across the world: %.3f ms (first step %d)\n", search, dir);
    printf("healers: %d healing mobiles, %d to a room, medians of 5 rounds\n", HEALERS,
           HEALERS / 2);
    printf("cpu per activity pass without them: %.3f ms, with them: %.3f ms (%.2fx), with the "
           "crowd not healing: %.3f ms (%.2fx)\n",
           w, h, h / w, p, p / w);
    return 0;
}
