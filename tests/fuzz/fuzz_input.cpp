// Raw socket bytes into process_input: written at the far end of a socketpair in chunks,
// each chunk read and split into lines, the queue drained between chunks.
// Byte 0 picks the chunk size.
#include <cstddef>
#include <cstdint>
#include <unistd.h>

#include "core/comm.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::temp_root();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    size_t chunk = size_t(data[0]) * 64 + 1; // 1 .. 16321 bytes
    data++;
    size--;
    descriptor_data *d = fuzz::new_connection(CON_PLAYING);
    int peer = fuzz::peer_of(d);
    for (size_t off = 0; off < size;) {
        size_t n = std::min(chunk, size - off);
        ssize_t w = write(peer, data + off, n);
        if (w <= 0) break;
        off += size_t(w);
        if (process_input(d) < 0) break;
        d->input.clear();
        d->output.clear();
    }
    fuzz::drop_connection(d);
    return 0;
}
