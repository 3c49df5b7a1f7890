// See program_run.h.
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace wobtest {

const char* const faketimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

bool faketimeAvailable() {
    return access(faketimeLibrary, R_OK) == 0;
}

ProgramRun::ProgramRun(Clock clock) : clock_(clock) {
    char name[] = "/tmp/wob-run-XXXXXX";
    // mkdtemp fills in the X's of name in place. If it fails, folder_ stays empty and the
    // destructor removes nothing.
    if (mkdtemp(name))
        folder_ = name;
    std::ofstream(stampFile()) << "+0\n";
}

void ProgramRun::start(const std::string& program, const std::vector<std::string>& args,
                       const std::string& dir, const std::vector<std::string>& environment) {
    const std::string outputFile = folder_ + "/output.txt";
    pid_ = fork();
    // The parent returns at once with the child's pid. All that follows runs in the child, which
    // leaves only through execv or _exit, so it never returns into the test program or runs its
    // exit handlers.
    if (pid_ != 0)
        return;
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        _exit(126);
    std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    // Appended after the inherited options, because the sanitizer lets a later setting override an
    // earlier one.
    asan += ":detect_leaks=0"; // Mesa's leaks at exit are not the program's
    if (clock_ == Faketime) {
        setenv("LD_PRELOAD", faketimeLibrary, 1);
        setenv("FAKETIME_TIMESTAMP_FILE", stampFile().c_str(), 1);
        setenv("FAKETIME_NO_CACHE", "1", 1);
        setenv("DONT_FAKE_MONOTONIC", "1", 1);
        asan += ":verify_asan_link_order=0"; // libfaketime comes before the runtime
    }
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    // putenv keeps the pointer it is given, hence the copy. Coming last, the caller's entries
    // replace any variable of the same name set above, ASAN_OPTIONS included.
    for (const std::string& e : environment)
        putenv(strdup(e.c_str()));
    int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Both descriptors share one file offset, so output and errors follow each other in the file
    // instead of overwriting one another.
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; exitStatus then reports 127.
    _exit(127);
}

ProgramRun::~ProgramRun() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaps the killed child before its folder is removed, so it can no longer write there.
        waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty())
        std::system(("rm -rf '" + folder_ + "'").c_str());
}

int ProgramRun::exitStatus(double seconds) {
    if (pid_ <= 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The pid is free for reuse once reaped; clearing it keeps the destructor from killing
            // a stranger, and a second call returns -1. A child ended by SIGKILL (9) gives 137.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // Tested after the poll, so even 0 seconds checks once. On a timeout pid_ is kept and the
        // caller may ask again.
        if (std::chrono::steady_clock::now() > end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string ProgramRun::output() const {
    std::ifstream in(folder_ + "/output.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ProgramRun::outputHas(const std::string& text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Each round rereads the whole file, so text that arrives in several writes is still found.
    while (output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

unsigned long windowTitled(const std::string& title, double seconds) {
    // xdotool's search gives up at once, empty-handed, when another test's
    // window goes while it reads the names: asked again until the deadline.
    const std::string command = "xdotool search --name '^" + title + "$' 2>/dev/null";
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        unsigned long id = 0;
        if (FILE* p = popen(command.c_str(), "r")) {
            // Takes the first window listed; no output leaves id at 0, which means another round.
            if (fscanf(p, "%lu", &id) != 1)
                id = 0;
            pclose(p);
        }
        if (id != 0 || std::chrono::steady_clock::now() > end)
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace wobtest
