// The login state machine: a fresh connection at the name prompt fed lines through the line
// pass (which hands them to nanny while the connection is not playing).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/comm.h"
#include "core/password.h"
#include "harness.h"
#include "world/handler.h"
#include "world/playerfile.h"

static const char *const saved[] = {"plrobjs/o-p/oldie", "plrobjs/i-j/implor"};

static std::string pristine(const char *f) {
    return fuzz::temp_root() + "/pristine/" + std::filesystem::path(f).filename().string();
}

// Saved players to log in as (password "secret1"): a mortal and an implementor.
static void save_player(const char *name, int level) {
    descriptor_data *d = fuzz::new_connection(CON_PLAYING);
    char_data *ch = fuzz::new_player(d, name, level);
    if (!crypt_password("secret1", name, d->pwd)) abort();
    SaveCharV4(ch, 3, 0, -1);
    fuzz::drop_connection(d);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::boot_world();
    save_player("Oldie", 5);
    save_player("Implor", 36);
    // Kept aside: an input may delete them or change their passwords.
    std::filesystem::create_directories(fuzz::temp_root() + "/pristine");
    for (const char *f : saved)
        std::filesystem::copy_file(f, pristine(f),
                                   std::filesystem::copy_options::overwrite_existing);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> lines = fuzz::split_lines(data, size, 40, 256);
    for (const char *f : saved) {
        // libFuzzer's timeout alarm interrupts system calls, and the library copy gives up
        // on an interrupted one: try again then.
        std::error_code ec;
        for (int attempt = 0; attempt < 5; ++attempt) {
            ec.clear();
            std::filesystem::copy_file(pristine(f), f,
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec != std::errc::interrupted) break;
        }
        if (ec) {
            std::error_code ec2;
            const auto fds = std::distance(std::filesystem::directory_iterator("/proc/self/fd", ec2),
                                           std::filesystem::directory_iterator());
            fprintf(fuzz::log_stream(), "copy of %s: %s (cwd %s, %ld descriptors open)\n", f,
                    ec.message().c_str(), std::filesystem::current_path().c_str(), long(fds));
            abort();
        }
    }
    descriptor_data *d = fuzz::new_connection(CON_NME);
    for (const std::string &line : lines) {
        write_to_q(line, d->input);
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
        release_extracted();
        if (d->connected == CON_CLOSE) break;
    }
    if (d) fuzz::drop_connection(d);
    return 0;
}
