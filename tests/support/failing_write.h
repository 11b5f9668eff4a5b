// Writes that fail whoever runs the test: permissions do not stop root, so the failures
// here come from a size limit, a folder where a file should be, or a peer that is gone.
#pragma once

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vrell_test {

// While it lives, no file of this process grows past `bytes`: a write beyond the limit
// returns EFBIG (SIGXFSZ is ignored, or it would end the process). In-process only: a
// server started meanwhile would inherit the limit. GoogleTest's captured output is a file
// too: what is written to a captured stream meanwhile may be lost.
class write_limit {
  public:
    explicit write_limit(off_t bytes) {
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        lim.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~write_limit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }
    write_limit(const write_limit &) = delete;
    write_limit &operator=(const write_limit &) = delete;

  private:
    rlimit old_{};
    void (*old_signal_)(int) = SIG_DFL;
};

// While it lives, a folder stands at `path`: opening the path for writing, renaming over it
// and removing it as a file all fail. A file that was there is set aside and comes back.
// Works in a server's data directory as well as in-process.
class folder_in_place {
  public:
    explicit folder_in_place(std::string path) : path_(std::move(path)) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (fs::is_regular_file(path_, ec)) {
            fs::rename(path_, aside(), ec);
            had_file_ = !ec;
        }
        fs::create_directories(path_, ec);
    }
    ~folder_in_place() {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::remove_all(path_, ec);
        if (had_file_) fs::rename(aside(), path_, ec);
    }
    folder_in_place(const folder_in_place &) = delete;
    folder_in_place &operator=(const folder_in_place &) = delete;

  private:
    std::string aside() const { return path_ + ".set-aside"; }
    std::string path_;
    bool had_file_ = false;
};

// One end of a connected stream pair whose other end is closed: a write to `fd` fails with
// EPIPE (SIGPIPE is ignored while the object lives, as the server's handler lets it be).
// The caller that hands fd to a connection record lets that record close it (release()).
class peer_gone_socket {
  public:
    peer_gone_socket() {
        old_signal_ = std::signal(SIGPIPE, SIG_IGN);
        int sv[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) == 0) {
            fd_ = sv[0];
            ::close(sv[1]);
        }
    }
    ~peer_gone_socket() {
        if (fd_ >= 0) ::close(fd_);
        std::signal(SIGPIPE, old_signal_);
    }
    peer_gone_socket(const peer_gone_socket &) = delete;
    peer_gone_socket &operator=(const peer_gone_socket &) = delete;
    int fd() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
    void (*old_signal_)(int) = SIG_DFL;
};

} // namespace vrell_test
