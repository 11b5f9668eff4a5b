// Shared pieces of the fuzz harnesses: a booted sample world in a temporary data directory,
// and a playing character with a real (socketpair) connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/structs.h"

namespace fuzz {

// Copies lib/ and sample/ into a fresh temporary directory, changes into it and boots the
// world once per process; the directory goes at exit. Log output is silenced unless
// FUZZ_VERBOSE is set.
void boot_world();
// The error stream as it was before the server's log was silenced.
FILE *log_stream();
// Only the temporary directory, changed into, without a boot.
const std::string &temp_root();

// A connection over a socketpair on the connection list, in `state`; the far end of the pair
// is kept open by the harness so writes never fail.
descriptor_data *new_connection(int state);
// The far end of the pair of d (for writing raw bytes at it).
int peer_of(descriptor_data *d);
// A playing character of `level` in `room` (the start room of its level when NOWHERE), linked
// both ways with d.
char_data *new_player(descriptor_data *d, const char *name, int level, int room = -1);
// Removes the connection (from the list, its fds closed) and whatever character it holds,
// then releases the extracted records.
void drop_connection(descriptor_data *d);

// False once the server closed d (close_socket freed it); its far end is closed then.
bool still_open(descriptor_data *d);

// Splits the input at line ends, at most `max_lines` lines of at most `max_len` bytes each.
std::vector<std::string> split_lines(const uint8_t *data, size_t size, size_t max_lines = 64,
                                     size_t max_len = 512);

} // namespace fuzz
