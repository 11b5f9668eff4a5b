// The readers of the community and operator files: a board file, a mail file, clan.dat, the
// vote issue, a clan locker, the vote results, the site bans, the refused names, misc/rights
// and misc/save_levels. Byte 0 picks the reader; the rest is the file. What a reader that
// has a writer accepts is written again, read back and written a third time: the last two
// writes must be the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/act.other.h"
#include "core/ban.h"
#include "harness.h"
#include "immortal/act.wizard.h"
#include "world/boards.h"
#include "world/clans.h"
#include "world/db.h"
#include "world/filefmt.h"
#include "world/handler.h"
#include "world/mail.h"
#include "world/objsave.h"
#include "world/vote.h"

namespace {
// FUZZ_MAKE_SEED=<path>: saves a clan locker holding a few sample objects there, as a seed
// for the corpus, and ends.
void make_seed(const char *path) {
    auto *c = new clan;
    c->id = 7;
    pclan_list = c;
    for (int i = 0; i < 4 && i < int(obj_proto.size()); ++i)
        obj_to_locker(read_object(i, REAL), c);
    std::string data;
    std::exit(read_whole_file(clan_locker_path(7), data) && write_file_atomic(path, data) ? 0 : 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::boot_world();
    if (const char *seed = getenv("FUZZ_MAKE_SEED")) make_seed(seed);
    return 0;
}

namespace {
void check(bool ok) {
    if (!ok) abort();
}

void board(const std::string &in) {
    if (!boards_ready()) init_boards();
    if (!board_read_bytes(0, in)) return;
    const std::string once = board_file_bytes(0);
    check(board_read_bytes(0, once));
    check(board_file_bytes(0) == once);
    board_read_bytes(0, std::string()); // empties the board and its slots again
}

void mail(const std::string &in) {
    check(write_file_atomic("plrobjs/e-f/fuzzer.mail", in));
    while (auto m = mail_read("Fuzzer"))
        check(mail_read_to_string(m.get()) != nullptr);
    std::remove("plrobjs/e-f/fuzzer.mail");
    std::remove("plrobjs/e-f/fuzzer.mail.bad");
}

void clans(const std::string &in) {
    clear_clans();
    check(write_file_atomic("clan.dat", in));
    LoadClans();
    SaveClans();
    std::string once, twice;
    read_whole_file("clan.dat", once);
    // Each load reverses the order of the file: two rounds give the first write back.
    for (int round = 0; round < 2; ++round) {
        clear_clans();
        LoadClans();
        SaveClans();
    }
    read_whole_file("clan.dat", twice);
    check(once == twice);
    clear_clans();
    std::remove("clan.dat.bad");
}

void issue(const std::string &in) {
    vote_dat v;
    if (!vote_issue_read(in, v)) return;
    const std::string once = vote_issue_bytes(v);
    vote_dat back;
    check(vote_issue_read(once, back));
    check(vote_issue_bytes(back) == once);
}
void put(const char *path, const std::string &in) {
    check(write_file_atomic(path, in));
}

std::string bytes_of(const char *path) {
    std::string out;
    read_whole_file(path, out);
    return out;
}

clan *locker_clan() {
    clear_clans();
    auto *c = new clan;
    c->id = 7;
    c->name = "fuzzers";
    pclan_list = c;
    return c;
}

// Each load reverses the order of the locker, as for clan.dat: the first write and the third
// are compared.
void locker(const std::string &in) {
    clan *c = locker_clan();
    const std::string path = clan_locker_path(7);
    put(path.c_str(), in);
    LoadClanLocker(c);
    if (c->plocker) {
        SaveClanLocker(c);
        const std::string once = bytes_of(path.c_str());
        for (int round = 0; round < 2; ++round) {
            c = locker_clan();
            LoadClanLocker(c);
            SaveClanLocker(c);
        }
        check(bytes_of(path.c_str()) == once);
    }
    clear_clans();
    std::remove(path.c_str());
    std::remove((path + ".bad").c_str());
    release_extracted();
}

void results(const std::string &in) {
    clear_votes();
    put(VOTE_RESULTS_FILE, in);
    init_vote();
    const std::string once = bytes_of(VOTE_RESULTS_FILE);
    clear_vote_data();
    vote_results.clear();
    init_vote();
    check(bytes_of(VOTE_RESULTS_FILE) == once);
    clear_votes();
    clear_vote_data();
    std::remove("misc/vote_results.bad");
}

void bans(const std::string &in) {
    put("misc/badsites", in);
    load_banned();
    write_ban_list();
    const std::string once = bytes_of("misc/badsites");
    load_banned();
    write_ban_list();
    check(bytes_of("misc/badsites") == once);
    char host[] = "Some.Host.example";
    isbanned(host);
    free_ban_list();
}

void names(const std::string &in) {
    put("misc/xnames", in);
    Read_Invalid_List();
    Valid_Name("Fuzzer");
    Valid_Name("");
}

void rights(const std::string &in) {
    put("misc/rights", in);
    operator_setting("idnum_lock");
    operator_setting("");
    idnum_lock();
    std::remove("misc/rights");
}

void save_levels(const std::string &in) {
    put("misc/save_levels", in);
    save_level_for("Fuzzer");
    save_level_for("");
    std::remove("misc/save_levels");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string in(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 10) {
    case 0: board(in); break;
    case 1: mail(in); break;
    case 2: clans(in); break;
    case 3: issue(in); break;
    case 4: locker(in); break;
    case 5: results(in); break;
    case 6: bans(in); break;
    case 7: names(in); break;
    case 8: rights(in); break;
    default: save_levels(in); break;
    }
    return 0;
}
