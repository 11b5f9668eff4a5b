// Signal handlers with standard error gone: the operator's log pipe can close while
// the server runs, and the handlers must neither spin on SIGPIPE nor hang.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

using namespace vrell_test;

namespace {

long cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

TEST(SignalsScenario, BrokenLogPipeNeitherSpinsNorHangs) {
    DataDir data;
    int port = free_port();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::string bin = bin_dir() + "/vrellmud";
        execl(bin.c_str(), "vrellmud", "-d", data.lib().c_str(), std::to_string(port).c_str(),
              (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    // Read until the loop runs, then close our end: every later log write meets EPIPE.
    std::string seen;
    char buf[4096];
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    for (int i = 0; i < 400 && seen.find("Entering game loop.") == std::string::npos; ++i) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) seen.append(buf, size_t(n));
        else usleep(50000);
    }
    ASSERT_NE(seen.find("Entering game loop."), std::string::npos) << seen;
    close(fds[0]);

    kill(pid, SIGTERM); // logged and ignored
    usleep(300000);
    long before = cpu_ticks(pid);
    usleep(1000000);
    long used = cpu_ticks(pid) - before;
    EXPECT_LT(used, 30) << "ticks of processor time in one idle second";

    kill(pid, SIGHUP);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 100 && done == 0; ++i) {
        done = waitpid(pid, &status, WNOHANG);
        if (!done) usleep(50000);
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the server did not end on SIGHUP";
    }
    EXPECT_TRUE(WIFEXITED(status));
}

} // namespace
