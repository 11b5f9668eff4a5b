// The readers of the community files: a board file, a mail file, clan.dat and the vote
// issue. Byte 0 picks the reader; the rest is the file. What a reader accepts is written
// again, read back and written a third time: the last two writes must be the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "world/boards.h"
#include "world/clans.h"
#include "world/filefmt.h"
#include "world/mail.h"
#include "world/vote.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::boot_world();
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string in(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0: board(in); break;
    case 1: mail(in); break;
    case 2: clans(in); break;
    default: issue(in); break;
    }
    return 0;
}
