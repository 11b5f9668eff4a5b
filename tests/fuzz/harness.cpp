/*
 * Runs the game world inside one fuzzing process, without a network. temp_root builds a private
 * data directory and changes into it, and boot_world then boots the world there once.
 * new_connection links a descriptor into the global descriptor_list and keeps the other end of its
 * socketpair in peers, and new_player puts a character behind it. A connection ends in one of two
 * ways: drop_connection tears down one that is still listed, while still_open notices that the
 * server has already freed it and closes only the far end.
 */
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/socket.h>
#include <unistd.h>

#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {
// Empty until temp_root has made the directory, so it also tells whether that work is done.
std::string root;
std::map<descriptor_data *, int> peers;
FILE *real_stderr = nullptr;

// Steps out of the directory before deleting it. Errors go into ec, so nothing is thrown while the
// process exits.
void remove_root() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    if (!root.empty()) fs::remove_all(root, ec);
}
} // namespace

FILE *log_stream() {
    return real_stderr ? real_stderr : stderr;
}

const std::string &temp_root() {
    if (!root.empty()) return root;
    std::string tmpl = (fs::temp_directory_path() / "vrell-fuzz-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, which is why it gets a mutable string.
    if (!mkdtemp(tmpl.data())) abort();
    root = tmpl;
    std::atexit(remove_root);
    std::error_code ec;
    fs::create_directories(root + "/lib", ec);
    fs::create_directories(root + "/log", ec);
    const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(VRELL_LIBDIR, root + "/lib", opts, ec);
    // Copied after VRELL_LIBDIR with overwrite_existing, so a sample file replaces a library file
    // of the same name.
    fs::copy(VRELL_SAMPLE, root + "/lib", opts, ec);
    if (chdir((root + "/lib").c_str()) != 0) abort();
    // libFuzzer keeps its own handle on the error stream; the server's log goes nowhere.
    real_stderr = fdopen(dup(2), "w");
    if (real_stderr) setvbuf(real_stderr, nullptr, _IONBF, 0); // seen even when the harness aborts
    // The zone readers report on standard output: an hour of that was gigabytes of log.
    if (!getenv("FUZZ_VERBOSE")) {
        // Moves only the stdio pointer: anything written straight to descriptor 2 is still seen.
        stderr = fopen("/dev/null", "w");
        if (!freopen("/dev/null", "w", stdout)) abort();
    }
    return root;
}

void boot_world() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    temp_root();
    // A fixed seed, set before the boot draws any numbers, helps an input give the same result on
    // each run.
    set_random_seed(1);
    boot_db();
}

descriptor_data *new_connection(int state) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) abort();
    // With both ends nonblocking, a read that finds nothing returns at once instead of hanging the
    // run.
    nonblock(sv[0]);
    nonblock(sv[1]);
    auto *d = new descriptor_data;
    d->descriptor = sv[0];
    d->connected = state;
    snprintf(d->host, sizeof d->host, "127.0.0.1");
    d->next = descriptor_list;
    descriptor_list = d;
    peers[d] = sv[1];
    return d;
}

// d may already be freed, so it is only compared and used as a key, never dereferenced. Erasing
// the entry keeps a second call from closing the same number again.
bool still_open(descriptor_data *d) {
    for (descriptor_data *k = descriptor_list; k; k = k->next)
        if (k == d) return true;
    if (peers.count(d)) {
        close(peers[d]);
        peers.erase(d);
    }
    return false;
}

int peer_of(descriptor_data *d) {
    return peers.count(d) ? peers[d] : -1;
}

char_data *new_player(descriptor_data *d, const char *name, int level, int room) {
    auto *ch = new char_data;
    clear_char(ch);
    ch->player.name = name;
    ch->player.sex = 1;
    ch->player.level = sbyte(level);
    ch->points.max_hit = 100;
    init_char(ch);
    reset_char(ch);
    ch->desc = d;
    d->character = ch;
    ch->next = character_list;
    character_list = ch;
    // Any negative room picks the start room, by the level as passed in, before its narrowing to
    // sbyte.
    if (room < 0) room = level >= LVL_IMMORT ? r_immort_start_room : r_mortal_start_room;
    char_to_room(ch, room);
    d->connected = CON_PLAYING;
    d->prompt_mode = 1;
    return ch;
}

// d must still be on the list, and it is dangling afterwards. A connection the server closed
// itself goes through still_open instead.
void drop_connection(descriptor_data *d) {
    // Anyone who still snoops or is snooped by this connection lets go first.
    for (descriptor_data *k = descriptor_list; k; k = k->next) {
        if (k->snoop.snooping && k->snoop.snooping->desc == d) k->snoop.snooping = nullptr;
        if (k->snoop.snoop_by && k->snoop.snoop_by->desc == d) k->snoop.snoop_by = nullptr;
    }
    if (d->original) {
        // A switched immortal: the body it left goes with the connection.
        char_data *orig = d->original;
        d->original = nullptr;
        orig->desc = nullptr;
        if (!orig->extracted && orig->in_room != NOWHERE) extract_char(orig);
    }
    // As close_socket does: a playing character stays in the world (here it is extracted
    // at once), one at the login or the menu goes with the connection.
    if (char_data *ch = d->character) {
        ch->desc = nullptr;
        d->character = nullptr;
        bool playing = d->connected == CON_PLAYING || d->connected == CON_VIEWLOG;
        if (playing) {
            // After a switch the character here is the borrowed body; an NPC is only unlinked from
            // d and stays in the world.
            if (!ch->extracted && ch->in_room != NOWHERE && !IS_NPC(ch)) extract_char(ch);
        } else {
            free_char(ch);
        }
    }
    if (d->str) d->str = nullptr;
    // Moves the saved position past d, so a walk over the list does not continue into freed
    // memory.
    if (next_to_process == d) next_to_process = d->next;
    if (d == descriptor_list) {
        descriptor_list = d->next;
    } else {
        for (descriptor_data *t = descriptor_list; t; t = t->next)
            if (t->next == d) {
                t->next = d->next;
                break;
            }
    }
    close(d->descriptor);
    if (peers.count(d)) {
        close(peers[d]);
        peers.erase(d);
    }
    delete d;
    release_extracted();
}

// Empty lines are kept and NUL bytes dropped: "ab\n\ncd" gives "ab", "" and "cd". What exceeds
// max_len is discarded up to the next line end, not wrapped: with max_len 3, "abcdef\ng" gives
// "abc" and "g".
std::vector<std::string> split_lines(const uint8_t *data, size_t size, size_t max_lines,
                                     size_t max_len) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < size && lines.size() < max_lines; ++i) {
        char c = char(data[i]);
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (c != '\0' && cur.size() < max_len) {
            cur += c;
        }
    }
    if (!cur.empty() && lines.size() < max_lines) lines.push_back(cur);
    return lines;
}

} // namespace fuzz
