// The world-file readers (shops and combat messages too): byte 0 picks the reader, the rest is the file. A reader either
// takes the file or refuses it through boot_abort, which here throws so that the next input
// can follow; every refusal must come that way, never as a sanitizer report. What a reader
// took is then used as the boot would use it (instances made, exits renumbered, help
// entries read).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/act.social.h"
#include "combat/messages.h"
#include "commands/quests.h"
#include "core/help.h"
#include "harness.h"
#include "mobiles/shop.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/zones.h"

namespace {
struct refused {};
[[noreturn]] void throw_refused() { throw refused{}; }

FILE *as_file(const char *path, const std::string &in) {
    FILE *fl = fopen(path, "wb");
    if (!fl) abort();
    if (!in.empty()) fwrite(in.data(), 1, in.size(), fl);
    fclose(fl);
    fl = fopen(path, "r");
    if (!fl) abort();
    return fl;
}

void read_world(int pick, const std::string &in) {
    FILE *fl = as_file("fuzz.in", in);
    try {
        switch (pick) {
        case 0:
            load_rooms(fl, "fuzz.wld");
            renum_world();
            break;
        case 1:
            load_mobiles(fl, "fuzz.mob");
            for (int i = 0; i <= top_of_mobt && i < 64; ++i) read_mobile(i, REAL);
            break;
        case 2:
            load_objects(fl, "fuzz.obj");
            for (int i = 0; i <= top_of_objt && i < 64; ++i) extract_obj(read_object(i, REAL));
            break;
        case 3: load_zones(fl, "fuzz.zon"); break;
        case 4: load_quest(fl, "fuzz.qst"); break;
        case 5: load_vrell(fl, "fuzz.vrl"); break;
        case 8: boot_the_shops(fl, "fuzz.shp"); break;
        case 9:
            // As a fight reads them: every set of every row, each text through the
            // weapon and body-part substitution.
            load_messages_from(fl, "fuzz.msg");
            for (const message_list &row : fight_messages)
                for (int n = 1; n <= row.number_of_attacks; ++n)
                    if (const message_type *m = message_set(row, n))
                        for (const msg_type *t : {&m->die_msg, &m->miss_msg, &m->hit_msg, &m->god_msg})
                            for (const std::string *x : {&t->attacker_msg, &t->victim_msg, &t->room_msg})
                                replace_string(x->c_str(), "slash", "slashes", "head");
            break;
        case 6: {
            int top = -1;
            auto index = build_help_index(fl, top);
            for (const help_index_element &e : index) {
                help_search(index, top, e.keyword.c_str());
                help_read_entry(fl, e.pos);
            }
            break;
        }
        }
    } catch (const refused &) {
    }
    fclose(fl);
}

void read_socials(const std::string &in) {
    fclose(as_file("misc/socials", in));
    try {
        boot_social_messages();
    } catch (const refused &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::boot_world();
    reset_world_db();
    boot_abort_hook = throw_refused;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string in(reinterpret_cast<const char *>(data + 1), size - 1);
    const int pick = data[0] % 10;
    if (pick == 7)
        read_socials(in);
    else
        read_world(pick, in);
    reset_world_db();
    return 0;
}
