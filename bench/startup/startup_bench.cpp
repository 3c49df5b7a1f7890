// Start-up of the game to its first title frame: from before the program is
// started to the buffer swap that shows the title in its 1024 x 768 window,
// as the player waits for it (the dynamic loader, the data, the window). The
// swap is noticed by a preloaded library (first_frame_mark.c), which ends
// the game there. ZELVANE_BASELINE=PATH adds the same figure for another
// build's program, for a comparison in one run: with repetitions and
// --benchmark_enable_random_interleaving=true the two alternate. Run it idle
// and under load (say stress-ng -c 12 beside it). Needs an X display and the
// generated data in Data/.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long monotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// One start of program: milliseconds to its first title frame, or a
// negative number when none came within ten seconds.
double startToTitle(const char* program, const std::string& home) {
    int marks[2];
    if (pipe(marks) != 0)
        return -1;
    const long long started = monotonicNanoseconds();
    const pid_t pid = fork();
    if (pid == 0) {
        close(marks[0]);
        setenv("LD_PRELOAD", FIRST_FRAME_MARK, 1);
        setenv("WOB_MARK_FD", std::to_string(marks[1]).c_str(), 1);
        setenv("WOB_MARK_SIZE", "1024x768", 1);
        setenv("HOME", home.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (chdir(ZELVANE_ROOT) == 0)
            execl(program, program, "--window", "1024x768", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(marks[1]);
    double milliseconds = -1;
    pollfd ready{marks[0], POLLIN, 0};
    char line[64] = {};
    if (pid > 0 && poll(&ready, 1, 10000) == 1 && read(marks[0], line, sizeof line - 1) > 0)
        milliseconds = (std::atoll(line) - started) / 1e6;
    close(marks[0]);
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return milliseconds;
}

void StartUpToTitle(benchmark::State& state, const char* program) {
    char home[] = "/tmp/zelvane-startup-XXXXXX";
    if (!mkdtemp(home)) {
        state.SkipWithError("no home folder for the game");
        return;
    }
    // One start to make the files a first run makes, and to warm the caches.
    startToTitle(program, home);
    for (auto _ : state) {
        const double milliseconds = startToTitle(program, home);
        if (milliseconds < 0) {
            state.SkipWithError("no title frame within 10 s");
            break;
        }
        state.SetIterationTime(milliseconds / 1000);
    }
    std::string remove = std::string("rm -rf '") + home + "'";
    if (std::system(remove.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", home);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("StartUpToTitle/this", StartUpToTitle, ZELVANE_PROGRAM)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    if (const char* baseline = std::getenv("ZELVANE_BASELINE"))
        benchmark::RegisterBenchmark("StartUpToTitle/baseline", StartUpToTitle, baseline)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
