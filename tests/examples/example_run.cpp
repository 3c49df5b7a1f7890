// See example_run.h.
#include "tests/examples/example_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace wobtest {

namespace {

// Here i counts 32-bit words, not bytes: i = 4 reads bytes 16 to 19. Nothing is bounds-checked, so
// the caller must know that the string is long enough.
uint32_t bigEndian(const std::string& s, size_t i) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data()) + 4 * i;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Shifts by the mask's trailing zeros: v 0x123456 with mask 0xff00 gives 0x3400 >> 8 = 0x34. A
// zero mask is handled apart because __builtin_ctz(0) is undefined.
int channel(uint32_t v, uint32_t mask) {
    return mask ? static_cast<int>((v & mask) >> __builtin_ctz(mask)) : 0;
}

void run(const std::string& command) {
    commandOutput(command + " >/dev/null 2>&1");
}

// The test runs before the deadline is looked at, so it gets at least one try even with zero
// seconds. A slow test can overrun the limit, as it is never interrupted.
bool eventually(const std::function<bool()>& test, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (test()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

// Appends by byte count, so the zero bytes in a binary window dump survive. The command's exit
// status is dropped; a failed popen gives an empty string.
std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            text.append(buffer, n);
        }
        pclose(pipe);
    }
    return text;
}

// The size stays 0 by 0 until every check has passed, so after a failure count() visits no pixel.
// The 100-byte minimum covers words 0 to 24, and the highest one read here is 19.
bool Shot::parse(const std::string& dump) {
    width = height = 0;
    if (dump.size() < 100) {
        return false;
    }
    uint32_t headerSize = bigEndian(dump, 0), bitsPerPixel = bigEndian(dump, 11);
    littleEndian = bigEndian(dump, 7) == 0;
    bytesPerLine = bigEndian(dump, 12);
    for (int i = 0; i < 3; ++i) {
        masks[i] = bigEndian(dump, 14 + i);
    }
    // Pixels follow the header and a colour table of 12 bytes an entry: a 104-byte header with 256
    // entries puts them at 104 + 3072 = 3176.
    offset = headerSize + size_t(bigEndian(dump, 19)) * 12;
    int w = static_cast<int>(bigEndian(dump, 4)), h = static_cast<int>(bigEndian(dump, 5));
    if (bitsPerPixel != 32 || offset + size_t(bytesPerLine) * h > dump.size()) {
        return false;
    }
    data = dump;
    width = w, height = h;
    return true;
}

// The caller keeps x and y inside the image. Building the value by shifts makes it independent of
// the host's byte order: bytes 56 34 12 00 in a little-endian dump become 0x00123456, which the
// masks then split.
RGB Shot::at(int x, int y) const {
    const unsigned char* p =
        reinterpret_cast<const unsigned char*>(data.data()) + offset + y * bytesPerLine + 4 * x;
    uint32_t v = littleEndian
                     ? (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0])
                     : (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    return {channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2])};
}

// Both corners are inclusive, so x0 = 0, x1 = 9 covers ten columns. Parts outside the image are
// clipped, which keeps at() in range.
int Shot::count(int x0, int y0, int x1, int y1, const std::function<bool(const RGB&)>& test) const {
    int n = 0;
    for (int y = std::max(y0, 0); y <= y1 && y < height; ++y) {
        for (int x = std::max(x0, 0); x <= x1 && x < width; ++x) {
            n += test(at(x, y));
        }
    }
    return n;
}

bool near(const RGB& c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

ExampleRun::ExampleRun(const std::string& program, const std::vector<std::string>& args,
                       const std::string& dir) {
    outputFile = dir + "/output.txt";
    pid = fork();
    // The child leaves only through execv or _exit, so it never returns into the test or runs the
    // parent's exit handlers.
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        // As for the game's end-to-end test: Mesa's driver leaks, unnamed
        // once it is unloaded at exit, are not the example's.
        const char* asan = getenv("ASAN_OPTIONS");
        // Appended last so that it overrides an earlier detect_leaks setting while the other
        // options are kept.
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

ExampleRun::~ExampleRun() {
    // After a failed fork or a collected exit pid is -1, and kill(-1) would signal every process
    // it may reach.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool ExampleRun::findWindow(const std::string& title, int w, int h) {
    bool found = eventually(
        [&] {
            std::string ids = commandOutput("xdotool search --name '^" + title + "$' 2>/dev/null");
            // Keeps the first id if several windows match; no match leaves it empty, and the
            // search is retried.
            window = ids.substr(0, ids.find('\n'));
            return !window.empty();
        },
        30);
    if (!found) {
        ADD_FAILURE() << "no window titled \"" << title << "\"; the program wrote:\n" << output();
        return false;
    }
    int screenWidth = 0, screenHeight = 0;
    std::string geometry = commandOutput("xdotool getdisplaygeometry");
    if (sscanf(geometry.c_str(), "%d %d", &screenWidth, &screenHeight) != 2 ||
        screenWidth < 640 + w) {
        ADD_FAILURE() << "the screen (" << geometry << ") has no corner clear of other windows";
        return false;
    }
    // Stored for shows(), which accepts only captures of this size.
    width = w, height = h;
    run("xdotool windowmove " + window + " " + std::to_string(screenWidth - w) + " 0");
    return true;
}

void ExampleRun::key(const std::string& name) {
    run("xdotool key --window " + window + " " + name);
}

void ExampleRun::moveMouse(int x, int y) {
    run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

// Move and click go in one xdotool call, so the click follows the move.
void ExampleRun::click(int x, int y) {
    run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
        " click --window " + window + " 1");
}

// A failed capture comes back as a 0 by 0 Shot.
Shot ExampleRun::shot() {
    Shot s;
    s.parse(commandOutput("xwd -silent -id " + window + " 2>/dev/null"));
    return s;
}

bool ExampleRun::shows(const std::function<bool(const Shot&)>& test, double seconds) {
    return eventually(
        [&] {
            Shot s = shot();
            // The size is compared first, so the test is not run on a failed or wrongly sized
            // capture.
            return s.width == width && s.height == height && test(s);
        },
        seconds);
}

// On a timeout returns -1 and keeps pid, so the destructor still kills the program. Death by a
// signal gives 128 plus its number, such as 139 for signal 11.
int ExampleRun::exitStatus(double seconds) {
    int status = 0;
    bool ended = eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (!ended) {
        return -1;
    }
    // The process is reaped and its id may be reused, so the destructor must not signal it.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Reads the file afresh on each call, so it also works while the program is still writing.
std::string ExampleRun::output() const {
    std::ifstream in(outputFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace wobtest
