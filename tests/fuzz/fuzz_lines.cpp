// Lines typed by a playing character, through the pulse loop's line pass (alias expansion,
// the pager, the line editor and the command interpreter) in the booted sample world.
// First byte: the character's level; the rest: lines.
#include <cstddef>
#include <cstdint>

#include "core/comm.h"
#include "harness.h"
#include "world/handler.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::boot_world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const int levels[] = {1, 5, 20, 30, 31, 32, 33, 34, 35, 36};
    int level = levels[data[0] % (sizeof levels / sizeof *levels)];
    std::vector<std::string> lines = fuzz::split_lines(data + 1, size - 1);

    // A listener in the same room, so that tell, say, snoop and the like have a target.
    descriptor_data *d = fuzz::new_connection(CON_PLAYING);
    char_data *ch = fuzz::new_player(d, "Fuzzer", level);
    descriptor_data *db = fuzz::new_connection(CON_PLAYING);
    fuzz::new_player(db, "Bob", 1, ch->in_room);

    for (const std::string &line : lines) {
        write_to_q(line, d->input);
        // Aliases queue their expansion on the same input: a few passes take it.
        bool open = true;
        for (int pass = 0; pass < 16 && open && !d->input.empty(); ++pass) {
            d->wait = 0;
            line_pass();
            open = fuzz::still_open(d);
        }
        if (!open) {
            d = nullptr;
            break;
        }
        d->input.clear();
        d->output.clear();
        if (db && !fuzz::still_open(db)) db = nullptr;
        if (db) {
            db->input.clear();
            db->output.clear();
        }
        release_extracted();
        if (d->connected == CON_CLOSE) break;
    }
    if (d) fuzz::drop_connection(d);
    if (db) fuzz::drop_connection(db);
    return 0;
}
