// Shared helpers for the unit and scenario tests: a temporary data directory, the real
// server on a free loopback port, and a line client that waits for expected text.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vrell_test {

// A fresh temporary tree <tmp>/lib (a copy of `lib`, then `overlay` copied over it) with
// <tmp>/log beside it; removed again when the object goes.
class DataDir {
  public:
    explicit DataDir(const std::string &lib = default_lib(),
                     const std::string &overlay = default_sample());
    ~DataDir();
    DataDir(const DataDir &) = delete;
    DataDir &operator=(const DataDir &) = delete;
    const std::string &root() const { return root_; }
    std::string lib() const { return root_ + "/lib"; }
    static std::string default_lib();
    static std::string default_sample();

  private:
    std::string root_;
};

// How long the waits of one test (expect, sync, wait_closed, wait_log) may take in all;
// past it they fail at once, the first of them naming what it waited for.
constexpr long TEST_PATIENCE_MS = 100000;
// A shorter one for the current test only (the harness's own test of it).
void set_test_patience(long ms);

// Where the server programs are (scenario tests only know it).
std::string bin_dir();
// A loopback port that nothing listens on at the moment of asking.
int free_port();

struct RunResult {
    int status = -1; // exit status, or 128 + signal
    std::string out, err;
};
// Runs a program to its end (killed after timeout_ms) and collects its output.
RunResult run_program(const std::vector<std::string> &argv, int timeout_ms = 10000,
                      const std::string &cwd = "");

// Pass lengths for the scenario servers. Waits the game counts in passes (a command's lag,
// the combat round, the tick) come round twelve times as fast at the short one, which the
// harness starts with unless a test asks for the real one (or sets VRELL_TEST_PULSE_USEC).
constexpr long SHORT_PULSE_USEC = 20000;
constexpr long REAL_PULSE_USEC = 250000;

// The real server: started on a free port in a data directory.
class Server {
  public:
    explicit Server(const std::string &data_dir, const std::string &program = "vrellmud",
                    std::vector<std::string> extra_args = {});
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;
    // Starts the process and waits until its port accepts connections. A port that another
    // process took meanwhile is given up for a fresh one, a few times; a failure leaves a
    // "[harness]" line saying why at the end of log().
    bool start(int timeout_ms = 20000);
    // The pass length of the next start, for a test that needs another (REAL_PULSE_USEC
    // for the server's own pass).
    void set_pulse_usec(long usec) { pulse_usec_ = usec; }
    void use_real_passes() { pulse_usec_ = REAL_PULSE_USEC; }
    // Ports the next start tries before free ones of its own choosing (the harness's own test).
    void try_ports_first(std::vector<int> ports) { ports_first_ = std::move(ports); }
    // Sends the signal (SIGHUP ends the server at once) and waits; returns the exit status.
    int stop(int sig = 1, int timeout_ms = 10000);
    // Waits for the process to end by itself; -1 when it is still running at the deadline.
    int wait_exit(int timeout_ms);
    bool running();
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Everything the server wrote to standard error so far.
    std::string log() const;
    // Waits until the server's log holds `text`.
    bool wait_log(const std::string &text, int timeout_ms = 5000) const;

  private:
    std::string data_dir_, program_, err_path_;
    std::vector<std::string> extra_;
    std::vector<int> ports_first_;
    long pulse_usec_ = 0; // 0: the test's VRELL_TEST_PULSE_USEC, else SHORT_PULSE_USEC
    int port_ = 0;
    pid_t pid_ = -1;
    int status_ = -1;
    bool launch(const std::vector<std::string> &env);
    void note(const std::string &why) const;
};

// A client connection speaking plain lines.
class Client {
  public:
    Client() = default;
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;
    bool connect(int port, int timeout_ms = 5000);
    bool send_line(const std::string &line); // appends "\r\n"
    bool send_raw(const std::string &bytes);
    // Reads until `text` appears after what earlier expects consumed; true when found in time.
    bool expect(const std::string &text, int timeout_ms = 5000);
    // Reads whatever arrives within timeout_ms.
    void drain(int timeout_ms = 300);
    // A sync point: sends `line` and reads until its answer `reply` comes. The server serves
    // a connection's lines in order and writes what it queued for the connection before the
    // answer, so all it sent this client before taking the line is here when this returns
    // true. Like drain, it leaves the read position where it was: unread() and received()
    // hold what came, the answer included. The default line works in the game for anyone not
    // silenced.
    bool sync(const std::string &line = SYNC_LINE, const std::string &reply = SYNC_REPLY,
              int timeout_ms = 5000);
    // Everything received before the last sync point's answer.
    std::string before_sync() const { return buf_.substr(0, sync_at_); }
    static constexpr const char *SYNC_LINE = "tell";
    static constexpr const char *SYNC_REPLY = "Who do you wish to tell what??\n\r";
    // True when the server closed the connection within timeout_ms.
    bool wait_closed(int timeout_ms = 5000);
    const std::string &received() const { return buf_; }
    // What arrived after the last match.
    std::string unread() const { return buf_.substr(cursor_); }
    void close();
    int fd() const { return fd_; }

  private:
    bool read_some(int timeout_ms); // false on timeout or close
    int fd_ = -1;
    bool closed_ = false;
    std::string buf_;
    size_t cursor_ = 0;
    size_t sync_at_ = 0, synced_ = 0; // where the last sync point's answer begins and ends
};

// Connects and creates a new character with the exact prompts of the login, up to the
// main menu, then enters the game when `enter` is set (the text after the menu choice is
// left unread). False, with the client as it stands, when a prompt does not come within
// `timeout_ms`.
struct NewCharacter {
    std::string name;
    std::string password = "secret1";
    char sex = 'm';
    char race = 'h';
    bool enter = true;
    int timeout_ms = 5000; // for each prompt
};
bool create_character(Client &c, int port, const NewCharacter &who);

// create_character with a longer wait for each prompt, entering the game; false when a
// prompt does not come. Leaves the client after the menu choice was sent.
bool create_and_enter(Client &c, int port, const std::string &name,
                      const std::string &password = "secret1", char sex = 'm', char race = 'h');

} // namespace vrell_test

// In a GoogleTest scenario: sends a typed command and expects `text` in its reply. A
// "Huh?!?" where the command should work fails the test like any other wrong reply.
#define EXPECT_REPLY(c, line, text)                                                                \
    do {                                                                                           \
        ASSERT_TRUE((c).send_line(line));                                                          \
        if (!(c).expect(text, 3000)) {                                                             \
            if ((c).unread().find("Huh?!?") != std::string::npos)                                  \
                FAIL() << "'" << (line) << "' answered Huh?!?: " << (c).unread();                  \
            ADD_FAILURE() << (line) << " gave: " << (c).unread();                                  \
        }                                                                                          \
    } while (0)
