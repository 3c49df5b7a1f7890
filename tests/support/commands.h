// Small helpers of tests that run other programs: a command's standard
// output and exit status, a file's bytes, polling for a condition (for a
// window to appear) and waiting for a child program to end. Header-only: test programs that
// need no GL harness include it as they are.
#ifndef WOB_TESTS_COMMANDS_H
#define WOB_TESTS_COMMANDS_H

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <signal.h>
#include <sys/wait.h>
#include <thread>

namespace wobtest {

// What the shell command writes on standard output; its exit status (-1
// when it did not exit) in `status`.
inline std::string commandOutput(const std::string& command, int* status = nullptr) {
    std::string text;
    int result = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        const int wait = pclose(pipe);
        result = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    }
    if (status)
        *status = result;
    return text;
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls every 100 ms until the condition holds or the time runs out; the
// condition's last answer.
inline bool eventually(const std::function<bool()>& condition, int milliseconds = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return condition();
}

// Waits for the child to end: its exit status as the shell sees it, or -1
// when it does not end in time (it is then killed) or ends by a signal.
inline int exitStatusOf(pid_t child, int milliseconds = 20000) {
    int status = 0;
    const bool ended =
        eventually([&] { return waitpid(child, &status, WNOHANG) == child; }, milliseconds);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace wobtest

#endif
