/*
 * Runs the real programs as child processes and talks to the game server over loopback TCP, so
 * that tests judge what it logs and sends. A DataDir gives the server a tree of its own,
 * Server::start launches it there and watches its log for the game loop, and a Client then
 * connects to Server::port(). A Client keeps what it receives in one growing buffer, in which
 * positions mark what earlier waits have used up. Waits for text or for a closed connection draw
 * on one time budget per test, held in this file and started by the first of them.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;

namespace vrell_test {

namespace {
using clock_type = std::chrono::steady_clock;

// Never negative: poll takes a negative timeout as "wait forever", so a passed deadline must come
// out as 0. Less than a whole millisecond left also counts as 0.
long ms_left(clock_type::time_point deadline) {
    auto d = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
    return d.count() > 0 ? long(d.count()) : 0;
}

// Follows the shell's convention, so an exit with 3 gives 3 and a death by SIGKILL (9) gives 137.
int decode_status(int st) {
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
    return -1;
}

// Opens the file anew on each call, so a log still being written is read up to its present end. A
// file that cannot be opened gives an empty string.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// All the waits of one test share a deadline well before CTest's 120 s stop: a text that
// never comes, in a loop that tries again, fails the test saying what it waited for
// instead of having it killed without a word.
struct Patience {
    // Compared with the running test to notice that a new one has begun.
    const ::testing::TestInfo *test = nullptr;
    clock_type::time_point deadline;
    long limit_ms = 0;
    bool told = false;
};
Patience patience;

// The time a wait of timeout_ms may take in the current test.
long allowed(long timeout_ms) {
    const ::testing::TestInfo *now = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no deadline to share, so the caller gets the whole of its
    // time.
    if (!now) return timeout_ms;
    if (patience.test != now) {
        // The clock starts at a test's first wait, not at the test's own start. Replacing the
        // whole record also clears `told`, so the new test can report again.
        patience = {now, clock_type::now() + std::chrono::milliseconds(TEST_PATIENCE_MS),
                    TEST_PATIENCE_MS, false};
    }
    // With 3000 ms left, a wait of 5000 gets 3000 and one of 300 gets its 300; past the deadline
    // each gets 0.
    return std::min(timeout_ms, ms_left(patience.deadline));
}

// A wait that ended without its text: when the test's deadline cut it short, say so once.
void gave_up(long allowed_ms, long asked_ms, const std::string &what) {
    // An equal value means the wait had all the time it asked for. That is an ordinary timeout,
    // which the caller's false return reports.
    if (allowed_ms >= asked_ms || patience.told) return;
    patience.told = true;
    ADD_FAILURE() << "gave up waiting for " << what << ": the test's waits reached "
                  << patience.limit_ms / 1000 << " s, short of CTest's 120 s stop";
}
} // namespace

// ---------------------------------------------------------------------------

std::string DataDir::default_lib() {
#ifdef VRELL_LIBDIR
    return VRELL_LIBDIR;
#else
    return "lib";
#endif
}

std::string DataDir::default_sample() {
#ifdef VRELL_SAMPLE
    return VRELL_SAMPLE;
#else
    return "sample";
#endif
}

// The copies use the error_code forms, which return instead of throwing, and the overlay goes
// second so that its files replace those of the same name from `lib`.
DataDir::DataDir(const std::string &lib, const std::string &overlay) {
    std::string tmpl = (fs::temp_directory_path() / "vrell-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place. On failure root_ stays empty, which
    // tells the destructor that there is nothing to remove.
    if (!mkdtemp(tmpl.data())) return;
    root_ = tmpl;
    std::error_code ec;
    fs::create_directories(root_ + "/lib", ec);
    fs::create_directories(root_ + "/log", ec);
    const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    if (!lib.empty() && fs::exists(lib)) fs::copy(lib, root_ + "/lib", opts, ec);
    if (!overlay.empty() && fs::exists(overlay)) fs::copy(overlay, root_ + "/lib", opts, ec);
}

DataDir::~DataDir() {
    if (root_.empty()) return;
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void set_test_patience(long ms) {
    allowed(0); // the current test's deadline, begun now if not yet
    // Must follow the call above: otherwise the next wait would take the test for a new one and
    // put the default deadline back. The time counts from here, whatever the test has used
    // already.
    patience.deadline = clock_type::now() + std::chrono::milliseconds(ms);
    patience.limit_ms = ms;
}

std::string bin_dir() {
#ifdef VRELL_BIN_DIR
    return VRELL_BIN_DIR;
#else
    return ".";
#endif
}

// Lets the kernel choose by binding to port 0 and reads the choice back with getsockname. The
// socket is closed before the return, so the port is not reserved; Server::start copes with losing
// it. Gives -1 when no port could be had.
int free_port() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = 0;
    int port = -1;
    socklen_t len = sizeof sa;
    if (bind(s, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr *>(&sa), &len) == 0)
        port = ntohs(sa.sin_port);
    ::close(s);
    // The server refuses ports up to 1024; the kernel's range is far above.
    return port;
}

// The output goes to temporary files instead of pipes: the parent only polls for the end, and a
// child that filled a pipe nobody reads would block until the timeout. The first argument must be
// a path, since execv does not search PATH. A status of 127 can mean that the directory change or
// the exec failed.
RunResult run_program(const std::vector<std::string> &argv, int timeout_ms,
                      const std::string &cwd) {
    RunResult res;
    char out_t[] = "/tmp/vrell-out-XXXXXX", err_t[] = "/tmp/vrell-err-XXXXXX";
    int out_fd = mkstemp(out_t), err_fd = mkstemp(err_t);
    if (out_fd < 0 || err_fd < 0) return res;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        if (!cwd.empty() && chdir(cwd.c_str()) < 0) _exit(127);
        std::vector<char *> args;
        for (const auto &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    int st = 0;
    for (;;) {
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) break;
        if (ms_left(deadline) == 0) {
            kill(pid, SIGKILL);
            // Collects the killed child so that no zombie stays, and fills `st`, which decodes to
            // 137.
            waitpid(pid, &st, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    res.status = decode_status(st);
    ::close(out_fd);
    ::close(err_fd);
    // Read by path and not through out_fd, which shares its file offset with the child and would
    // stand at the end of the output.
    res.out = read_file(out_t);
    res.err = read_file(err_t);
    unlink(out_t);
    unlink(err_t);
    return res;
}

// ---------------------------------------------------------------------------

Server::Server(const std::string &data_dir, const std::string &program,
               std::vector<std::string> extra_args)
    : data_dir_(data_dir), program_(program), extra_(std::move(extra_args)) {
    // For a data directory <root>/lib this is <root>/server.err, beside the server's files and
    // removed along with a DataDir's root.
    err_path_ = data_dir_ + "/../server.err";
}

Server::~Server() {
    if (pid_ > 0 && running()) stop(SIGKILL, 5000);
}

namespace {
// The environment of a server start: ours, with the pass length the test wants.
std::vector<std::string> server_environment(long pulse_usec) {
    // The "=" belongs to the key, so a variable whose name merely begins with the same letters is
    // kept.
    static const std::string key = "VRELL_TEST_PULSE_USEC=";
    std::vector<std::string> env;
    // The inherited entry is left out first, so that the one added below is the only one.
    for (char **e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, key.size()) != key) env.emplace_back(*e);
    if (pulse_usec == 0) {
        const char *asked = getenv("VRELL_TEST_PULSE_USEC");
        env.push_back(key + (asked ? asked : std::to_string(SHORT_PULSE_USEC)));
    } else if (pulse_usec != REAL_PULSE_USEC) {
        // For REAL_PULSE_USEC nothing is added, and the server starts without the variable.
        env.push_back(key + std::to_string(pulse_usec));
    }
    return env;
}
} // namespace

bool Server::launch(const std::vector<std::string> &env) {
    std::string bin = bin_dir() + "/" + program_;
    std::vector<std::string> argv = {bin};
    argv.insert(argv.end(), extra_.begin(), extra_.end());
    argv.push_back("-d");
    argv.push_back(data_dir_);
    argv.push_back(std::to_string(port_));
    // Built before the fork: the child only calls what is safe there.
    std::vector<char *> args, envp;
    // These pointers lead into the strings of `argv` and `env`, which must stay unchanged until
    // the exec.
    for (auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (auto &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    // Emptied here, not in the child: a restart in the same directory must not find the
    // last run's "Entering game loop." before the new run's output begins.
    int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
        // Both streams share one open file and so one offset; opened separately, they would write
        // over each other.
        dup2(err, 2);
        dup2(err, 1);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    ::close(err);
    // True only says that the fork worked. A program that could not be executed shows up later, as
    // an exit with 127 seen by running().
    return pid_ > 0;
}

void Server::note(const std::string &why) const {
    // Appended, so the server's own output stays above the reason. The stream ends with the
    // statement, which puts the text in the file before anyone calls log().
    std::ofstream(err_path_, std::ios::app) << "[harness] " << why << "\n";
}

// Each try launches on one port and then polls the log. Only an end with a failed bind in the log
// leads to another try; a timeout or any other end gives up at once.
bool Server::start(int timeout_ms) {
    constexpr int TRIES = 5;
    // Built once, so every try runs with the same pass length.
    const std::vector<std::string> env = server_environment(pulse_usec_);
    std::string ports;
    for (int attempt = 1; attempt <= TRIES; ++attempt) {
        if (!ports_first_.empty()) {
            port_ = ports_first_.front();
            // Taken off the list for good: a later start does not try it again.
            ports_first_.erase(ports_first_.begin());
        } else {
            port_ = free_port();
        }
        // Also catches the -1 of free_port.
        if (port_ <= 1024) {
            note("no free loopback port to start on");
            return false;
        }
        ports += (ports.empty() ? "" : ", ") + std::to_string(port_);
        if (!launch(env)) {
            note("could not start " + program_ + ": " + std::strerror(errno));
            return false;
        }
        auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
        // Probing the port during the boot would leave connections queued for the loop;
        // the log tells when the loop runs.
        bool ended = false;
        while (ms_left(deadline) > 0) {
            // Looked at before running(), so a server that reached its loop and ended soon after
            // still counts as started.
            if (log().find("Entering game loop.") != std::string::npos) return true;
            if (!running()) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!ended) {
            stop(SIGKILL, 5000);
            note("no game loop on port " + std::to_string(port_) + " within " +
                 std::to_string(timeout_ms) + " ms");
            return false;
        }
        // Someone else bound the port between our look and the server's bind: another one.
        if (log().find("init_socket: bind(): ") == std::string::npos) {
            note(program_ + " ended with status " + std::to_string(status_) +
                 " before its game loop, on port " + std::to_string(port_));
            return false;
        }
    }
    note("every port tried was taken (" + ports + "); the last start's output is above");
    return false;
}

// Also collects the ended process. waitpid hands out a status only once, so it is kept in status_,
// and pid_ goes back to -1 so that later calls cannot ask about, or signal, a number the system
// may have reused.
bool Server::running() {
    // Needed before waitpid, which takes -1 to mean any child and could swallow the end of another
    // one.
    if (pid_ <= 0) return false;
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        status_ = decode_status(st);
        pid_ = -1;
        return false;
    }
    return r == 0;
}

// Returns at once when nothing runs, with the last recorded status, or -1 if no process has ended
// yet.
int Server::wait_exit(int timeout_ms) {
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    while (running()) {
        if (ms_left(deadline) == 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

int Server::stop(int sig, int timeout_ms) {
    if (!running()) return status_;
    kill(pid_, sig);
    int st = wait_exit(timeout_ms);
    // The signal was not enough within the time, so the process is killed; the result is then
    // normally 137. Asking running() again covers an end just after the deadline and keeps pid_
    // valid for kill.
    if (st == -1 && running()) {
        kill(pid_, SIGKILL);
        st = wait_exit(5000);
    }
    return st;
}

std::string Server::log() const {
    return read_file(err_path_);
}

bool Server::wait_log(const std::string &text, int timeout_ms) const {
    const long allow = allowed(timeout_ms);
    auto deadline = clock_type::now() + std::chrono::milliseconds(allow);
    // The log is read at least once, even when the test's time is used up.
    do {
        if (log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (ms_left(deadline) > 0);
    gave_up(allow, timeout_ms, "\"" + text + "\" in the server's log");
    return false;
}

// ---------------------------------------------------------------------------

Client::~Client() {
    close();
}

void Client::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Starts from a clean state, so one Client can serve several connections in turn. It tries again
// every 50 ms while the port refuses, and this time is not limited by the test's shared deadline.
bool Client::connect(int port, int timeout_ms) {
    close();
    buf_.clear();
    cursor_ = sync_at_ = synced_ = 0;
    closed_ = false;
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    do {
        // A fresh socket for each try, because one whose connect failed cannot be relied on for
        // another.
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons(uint16_t(port));
        if (::connect(fd_, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0) return true;
        close();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (ms_left(deadline) > 0);
    return false;
}

bool Client::send_raw(const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a connection
        // closed by the server an error here instead of a SIGPIPE that would end the test program.
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool Client::send_line(const std::string &line) {
    return send_raw(line + "\r\n");
}

bool Client::read_some(int timeout_ms) {
    if (fd_ < 0 || closed_) return false;
    pollfd p{fd_, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms);
    // A timeout leaves closed_ alone, so the caller may try again.
    if (r <= 0) return false;
    char tmp[4096];
    ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
    // 0 is the server's orderly close and a negative value an error; both end the reading, but the
    // text already in buf_ stays available.
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    buf_.append(tmp, size_t(n));
    return true;
}

bool Client::expect(const std::string &text, int timeout_ms) {
    const long allow = allowed(timeout_ms);
    auto deadline = clock_type::now() + std::chrono::milliseconds(allow);
    for (;;) {
        // The buffer is searched before the clock or closed_ is looked at, so text that came with
        // the close is still found. Each search begins at cursor_ again, which also finds text
        // split between two reads.
        size_t at = buf_.find(text, cursor_);
        if (at != std::string::npos) {
            // With "ab> cd> " received, a first expect of "> " leaves the cursor at 4 and a second
            // at 8. A failed expect does not move it, so unread() shows all that came instead.
            cursor_ = at + text.size();
            return true;
        }
        long left = ms_left(deadline);
        if (closed_) return false;
        if (left == 0) {
            gave_up(allow, timeout_ms, "\"" + text + "\"");
            return false;
        }
        read_some(int(left));
    }
}

// Takes the full time unless the connection closes, however early the text arrives.
void Client::drain(int timeout_ms) {
    auto deadline = clock_type::now() + std::chrono::milliseconds(allowed(timeout_ms));
    while (ms_left(deadline) > 0 && !closed_)
        read_some(int(ms_left(deadline)));
}

bool Client::sync(const std::string &line, const std::string &reply, int timeout_ms) {
    if (!send_line(line)) return false;
    const long allow = allowed(timeout_ms);
    auto deadline = clock_type::now() + std::chrono::milliseconds(allow);
    // After the last sync point's answer: each point waits for an answer of its own.
    const size_t from = std::max(cursor_, synced_);
    // With cursor_ at 120 and the last answer ending at 200, the search begins at 200, so that old
    // answer cannot pass for the new one.
    for (;;) {
        size_t at = buf_.find(reply, from);
        if (at != std::string::npos) {
            // before_sync() cuts the buffer here.
            sync_at_ = at;
            synced_ = at + reply.size();
            return true;
        }
        long left = ms_left(deadline);
        if (closed_) return false;
        if (left == 0) {
            gave_up(allow, timeout_ms, "the answer to \"" + line + "\"");
            return false;
        }
        read_some(int(left));
    }
}

// A close is seen only once the text sent before it has been read, so this goes on reading into
// buf_, where received() finds it.
bool Client::wait_closed(int timeout_ms) {
    const long allow = allowed(timeout_ms);
    auto deadline = clock_type::now() + std::chrono::milliseconds(allow);
    while (!closed_ && ms_left(deadline) > 0)
        read_some(int(ms_left(deadline)));
    if (!closed_) gave_up(allow, timeout_ms, "the server to close the connection");
    return closed_;
}

// ---------------------------------------------------------------------------

bool create_character(Client &c, int port, const NewCharacter &who) {
    if (!c.connect(port)) return false;
    // Each reply is sent only after its prompt has come, so the order must be the server's. A
    // prompt may be just the fixed beginning of a line, and the empty last reply sends a bare line
    // end.
    const std::pair<std::string, std::string> steps[] = {
        {"By what name do you wish to be known? ", who.name},
        {"Did I get that right, ", "y"},
        {"Give me a password for ", who.password},
        {"Please retype password: ", who.password},
        {"What is your sex (M/F)? ", std::string(1, who.sex)},
        {"\n\rRace: ", std::string(1, who.race)},
        {"\n\r\n*** PRESS RETURN: ", ""},
    };
    for (const auto &[prompt, reply] : steps)
        if (!c.expect(prompt, who.timeout_ms) || !c.send_line(reply)) return false;
    if (!c.expect("   Make your choice: ", who.timeout_ms)) return false;
    // With `enter` unset the client stays connected at the menu, ready for a choice of the
    // caller's own.
    return !who.enter || c.send_line("1");
}

// ---------------------------------------------------------------------------

bool create_and_enter(Client &c, int port, const std::string &name, const std::string &password,
                      char sex, char race) {
    // Filled by position, so it depends on the order of the fields in NewCharacter: swapping `sex`
    // and `race` there would still compile. The last value allows 10 s for each prompt instead of
    // 5.
    return create_character(c, port, {name, password, sex, race, true, 10000});
}

} // namespace vrell_test
