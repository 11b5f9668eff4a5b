// Save and load of player files: 1,000 players with 50 objects each (worn, carried and
// inside carried bags), each written by a full save and read back with every section.
// Reports the time per save and per load, and the time of one automatic save pass
// over 256 playing players with 40 objects each. usage: persist_bench [PLAYERS] [OBJECTS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/alias.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/playerfile.h"

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

namespace {

constexpr int BAG = 100, FIRST_THING = 101, THINGS = 20;

void add_proto(int vnum, int type, const std::string &shortd, int32_t wear) {
    obj_data o;
    o.item_number = sh_int(obj_proto.size());
    o.obj_flags.type_flag = type;
    o.obj_flags.wear_flags = wear;
    o.obj_flags.weight = o.obj_flags.init_weight = 1;
    if (type == ITEM_CONTAINER) o.obj_flags.value[0] = 1000;
    o.name = shortd;
    o.short_description = shortd;
    obj_proto.push_back(o);
    index_data ix;
    ix.virtual_nr = vnum;
    obj_index.push_back(ix);
    top_of_objt = int(obj_proto.size()) - 1;
}

// The player's name from its number, letters only as the file names require.
std::string name_of(int n) {
    std::string s = "Bench";
    for (int i = 0; i < 4; ++i) {
        s += char('a' + n % 26);
        n /= 26;
    }
    return s;
}

obj_data *make(int vnum) {
    return read_object(real_object(vnum), REAL);
}

// Ten worn objects, four bags with five objects each and twenty loose ones (50 for the
// default count), plus two aliases.
char_data *make_player(int n, int objects, descriptor_data *d) {
    char_data *ch = new char_data;
    clear_char(ch);
    ch->player.name = name_of(n);
    ch->player.title = "the Human Cadet";
    ch->player.level = 10;
    ch->player.race = RACE_HUMAN;
    ch->skills.assign(MAX_SKILLS, 0);
    ch->desc = d;
    d->character = ch;
    int left = objects;
    for (int slot = 0; slot < 10 && left > 0; ++slot, --left)
        equip_char(ch, make(FIRST_THING + slot), slot);
    for (int b = 0; b < 4 && left > 0; ++b) {
        obj_data *bag = make(BAG);
        obj_to_char(bag, ch);
        --left;
        for (int i = 0; i < 5 && left > 1; ++i, --left)
            obj_to_obj(make(FIRST_THING + (b * 5 + i) % THINGS), bag);
    }
    for (int i = 0; left > 0; ++i, --left)
        obj_to_char(make(FIRST_THING + i % THINGS), ch);
    Add_Alias(ch, "zqa", "say hello &1", 1);
    Add_Alias(ch, "zqb", "north*east", 1);
    return ch;
}

void drop_player(char_data *ch) {
    for (int i = 0; i < MAX_WEAR; ++i)
        if (ch->equipment[i]) extract_obj(unequip_char(ch, i));
    while (ch->carrying)
        extract_obj(ch->carrying);
    ch->desc = nullptr;
    free_char(ch);
    release_extracted();
}

double micros(clock_type::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// One automatic save pass over `players` playing connections, every player flagged;
// the files exist already (the usual case), so each save replaces one. Returns the
// wall time of the longest pass in milliseconds, or -1 when a player was left unsaved.
double autosave_pass(int players, int objects, double &one_by_one_ms) {
    std::vector<descriptor_data> conns(static_cast<size_t>(players));
    std::vector<char_data *> chars;
    for (int n = 0; n < players; ++n) {
        descriptor_data &d = conns[size_t(n)];
        std::strcpy(d.host, "localhost");
        std::strcpy(d.pwd, "ab12cd34ef");
        d.connected = CON_PLAYING;
        chars.push_back(make_player(100000 + n, objects, &d));
        d.next = n ? &conns[size_t(n - 1)] : nullptr;
    }
    descriptor_list = &conns.back();
    double ms = 0;
    bool ok = true;
    for (int pass = 0; pass < 2; ++pass) { // the first pass creates the files
        for (char_data *ch : chars)
            SET_BIT(ch->specials2.act, PLR_CRASH);
        // A round is spread over passes: the figure is its longest pass.
        AutoSaveStart();
        ms = 0;
        for (bool more = true; more;) {
            auto t0 = clock_type::now();
            more = AutoSaveStep(AUTOSAVE_SLICE);
            ms = std::max(ms, micros(clock_type::now() - t0) / 1000);
        }
        for (char_data *ch : chars)
            ok = ok && !PLR_FLAGGED(ch, PLR_CRASH);
    }
    descriptor_list = nullptr;
    // For comparison: the same files saved one by one, each with its own sync.
    auto t0 = clock_type::now();
    for (char_data *ch : chars)
        ok = ok && SaveCharV4(ch, 3, 0, -1) == 1;
    one_by_one_ms = micros(clock_type::now() - t0) / 1000;
    for (char_data *ch : chars)
        drop_player(ch);
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char **argv) {
    int players = argc > 1 ? std::atoi(argv[1]) : 1000;
    int objects = argc > 2 ? std::atoi(argv[2]) : 50;
    if (players < 1 || objects < 0) {
        std::fprintf(stderr, "usage: %s [PLAYERS] [OBJECTS]\n", argv[0]);
        return 2;
    }

    char tmpl[] = "/tmp/vrell_persist_benchXXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = tmpl, old = fs::current_path();
    fs::current_path(dir);
    for (const char *g : {"a-b", "c-d", "e-f", "g-h", "i-j", "k-l", "m-n", "o-p", "q-r", "s-t",
                          "u-v", "w-x", "y-z", "OTHERS"})
        fs::create_directories(fs::path("plrobjs") / g);
    fs::create_directories("../log");

    add_proto(BAG, ITEM_CONTAINER, "a canvas bag", ITEM_WEAR_TAKE);
    for (int i = 0; i < THINGS; ++i)
        add_proto(FIRST_THING + i, ITEM_TREASURE, "a thing number " + std::to_string(i),
                  ITEM_WEAR_TAKE);

    descriptor_data d;
    std::strcpy(d.host, "localhost");
    std::strcpy(d.pwd, "ab12cd34ef");
    d.connected = CON_PLAYING;

    clock_type::duration save_time{}, load_time{};
    uintmax_t bytes = 0;
    int failures = 0;
    for (int n = 0; n < players; ++n) {
        char_data *ch = make_player(n, objects, &d);
        auto t0 = clock_type::now();
        if (SaveCharV4(ch, 3, 0, -1) != 1) ++failures;
        save_time += clock_type::now() - t0;
        drop_player(ch);
    }
    for (int n = 0; n < players; ++n) {
        std::string path;
        GetFilename(name_of(n).c_str(), path);
        bytes += fs::file_size(path);
    }
    int loaded_objects = 0;
    for (int n = 0; n < players; ++n) {
        char_data *ch = new char_data;
        clear_char(ch);
        ch->desc = &d;
        d.character = ch;
        auto t0 = clock_type::now();
        if (LoadCharV4(name_of(n).c_str(), ch, LOAD_PLAYER | LOAD_OBJECTS | LOAD_ALIASES) != 0)
            ++failures;
        load_time += clock_type::now() - t0;
        for (obj_data *o = object_list; o; o = o->next)
            ++loaded_objects;
        drop_player(ch);
    }

    const int auto_players = 256, auto_objects = 40;
    double one_by_one_ms = 0;
    double auto_ms = autosave_pass(auto_players, auto_objects, one_by_one_ms);

    fs::current_path(old);
    fs::remove_all(dir);

    std::printf("player files: %d with %d objects each (%.1f KiB each)\n", players, objects,
                double(bytes) / players / 1024);
    std::printf("save per file: %.1f us\n", micros(save_time) / players);
    std::printf("load per file: %.1f us\n", micros(load_time) / players);
    std::printf("automatic save of %d players with %d objects each: longest pass %.1f ms "
                "(%d players a pass)\n",
                auto_players, auto_objects, auto_ms, AUTOSAVE_SLICE);
    std::printf("the same %d saved one by one: %.1f ms\n", auto_players, one_by_one_ms);
    if (auto_ms < 0) {
        std::printf("FAILED: the automatic save left players unsaved\n");
        return 1;
    }
    if (failures || loaded_objects != players * objects) {
        std::printf("FAILED: %d saves or loads failed, %d of %d objects came back\n", failures,
                    loaded_objects, players * objects);
        return 1;
    }
    return 0;
}
