// The player file loader: the input is written as a player's save file and loaded (players,
// objects and aliases), with a connection or without; a record that loads is saved again
// and loaded back.
// Byte 0: bit 0 gives a connection, bits 1-3 the load mask.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/alias.h"
#include "core/comm.h"
#include "core/utils.h"
#include "harness.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/objsave.h"
#include "world/playerfile.h"

namespace {
// FUZZ_MAKE_SEED=<path>: saves a player with objects (a container holding one) and aliases
// there, as a seed for the corpus, and ends.
void make_seed(const char *path) {
    descriptor_data *d = fuzz::new_connection(CON_PLAYING);
    char_data *ch = fuzz::new_player(d, "Fuzzer", 10);
    Add_Alias(ch, "x", "look", 1);
    Add_Alias(ch, "y", "say %1", 1);
    for (int i = 0; i < 4 && i < int(obj_proto.size()); ++i)
        obj_to_char(read_object(i, REAL), ch);
    SaveCharV4(ch, 3, 0, -1);
    std::error_code ec;
    std::filesystem::copy_file("plrobjs/e-f/fuzzer", path,
                               std::filesystem::copy_options::overwrite_existing, ec);
    std::exit(ec ? 1 : 0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::boot_world();
    if (const char *seed = getenv("FUZZ_MAKE_SEED")) make_seed(seed);
    return 0;
}

namespace {
void write_file(const char *path, const uint8_t *data, size_t size) {
    FILE *fl = fopen(path, "wb");
    if (!fl) abort();
    if (size) fwrite(data, 1, size, fl);
    fclose(fl);
}

// Loads as the login does: the player section, a reset, then objects and aliases; the record
// is then placed in the game. Returns the player section's result (or 0 when not asked).
int load(char_data *ch, int mask) {
    int r = 0;
    if (mask & LOAD_PLAYER) r = LoadCharV4("fuzzer", ch, LOAD_PLAYER);
    reset_char(ch);
    ch->in_room = NOWHERE;
    ch->extracted = false;
    if (mask & (LOAD_OBJECTS | LOAD_ALIASES))
        LoadCharV4("fuzzer", ch, mask & (LOAD_OBJECTS | LOAD_ALIASES));
    ch->in_room = NOWHERE;
    ch->next = character_list;
    character_list = ch;
    char_to_room(ch, r_mortal_start_room);
    return r;
}

// Objects and the record go; the connection (when any) stays with the caller.
void release(char_data *ch) {
    ch->desc = nullptr;
    extract_char(ch);
    release_extracted();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    bool with_desc = data[0] & 1;
    int mask = (data[0] >> 1) & 7;
    if (!mask) mask = LOAD_PLAYER | LOAD_OBJECTS | LOAD_ALIASES;
    write_file("plrobjs/e-f/fuzzer", data + 1, size - 1);

    descriptor_data *d = with_desc ? fuzz::new_connection(CON_NME) : nullptr;
    auto *ch = new char_data;
    clear_char(ch);
    if (d) {
        ch->desc = d;
        d->character = ch;
    }
    int r = load(ch, mask);
    if (d) {
        ch->desc = nullptr;
        d->character = nullptr;
    }
    if (r >= 0 && (mask & LOAD_PLAYER) && str_cmp(ch->player.name.c_str(), "fuzzer") == 0) {
        SaveCharV4(ch, 3, 0, -1);
        release(ch);
        ch = new char_data;
        clear_char(ch);
        load(ch, LOAD_PLAYER | LOAD_OBJECTS | LOAD_ALIASES);
    }
    release(ch);
    if (d) fuzz::drop_connection(d);
    return 0;
}
