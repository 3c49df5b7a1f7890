// End to end: a separate WOB program with a real window (the input probe),
// driven by synthetic key presses and clicks from xdotool, reporting what
// reached its handlers. The probe is stopped by its pid if Escape fails.
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class Probe {
  public:
    Probe() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl(INPUT_PROBE_PATH, INPUT_PROBE_PATH, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Probe() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) {
            close(out_);
        }
    }
    pid_t pid() const { return pid_; }

    // The next line the probe writes, or "" after `seconds` without one.
    std::string nextLine(double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            struct pollfd p = {out_, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                return "";
            }
            char chunk[256];
            ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) {
                return "";
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // The exit status, or -1 when the probe has not ended within `seconds`.
    int waitForExit(double seconds) {
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

std::string run(const std::string& command) {
    std::string result;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        return result;
    }
    char chunk[256];
    while (fgets(chunk, sizeof chunk, p)) {
        result += chunk;
    }
    pclose(p);
    while (!result.empty() && (result.back() == '\n' || result.back() == ' ')) {
        result.pop_back();
    }
    return result;
}

TEST(InputEndToEnd, KeysAndClicksReachTheHandlers) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test starts Xvfb)";
    Probe probe;
    ASSERT_GT(probe.pid(), 0);
    ASSERT_EQ(probe.nextLine(30), "ready");

    // Other test programs open windows on the same display at the same
    // place, so every event is sent to the probe's own window, found by its title.
    const unsigned long id = wobtest::windowTitled("input probe " + std::to_string(probe.pid()));
    ASSERT_NE(id, 0u) << "no window of the probe found";
    const std::string window = std::to_string(id);

    run("xdotool key --window " + window + " d");
    EXPECT_EQ(probe.nextLine(), "key 100");
    EXPECT_EQ(probe.nextLine(), "release 100");
    run("xdotool key --window " + window + " Left");
    EXPECT_EQ(probe.nextLine(), "key 100"); // the Left arrow is the same char as 'd'
    EXPECT_EQ(probe.nextLine(), "release 100");

    // Modifier and lock keys alone reach no handler; the keys they modify
    // arrive as typed. (Each modifier is pressed and released before the
    // next key, so nothing reported in between means nothing was sent.)
    for (const char* modifier : {"Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R",
                                 "Super_L", "Super_R", "Num_Lock"}) {
        SCOPED_TRACE(modifier);
        run("xdotool key --window " + window + " " + modifier + " d");
        EXPECT_EQ(probe.nextLine(), "key 100");
        EXPECT_EQ(probe.nextLine(), "release 100");
    }
    run("xdotool key --window " + window + " shift+d");
    EXPECT_EQ(probe.nextLine(), "key 68");
    // xdotool lets go of Shift in the release event, which then reads 'd'.
    std::string release = probe.nextLine();
    EXPECT_TRUE(release == "release 68" || release == "release 100") << release;
    run("xdotool key --window " + window + " Num_Lock"); // and back off again

    run("xdotool mousemove --window " + window + " 256 128 click --window " + window + " 1");
    EXPECT_EQ(probe.nextLine(), "down 0 512.0 576.0");

    run("xdotool key --window " + window + " Escape");
    EXPECT_EQ(probe.nextLine(), "key 27");
    EXPECT_EQ(probe.waitForExit(10), 0);
}

// Keys through XTEST, as a keyboard types them, with the server's own
// repeats of a held key: the probe's window is moved clear of the other
// tests' windows (which open at the top left) and the pointer put over it,
// where the keys go.
class TypedKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test starts Xvfb)";
        ASSERT_GT(probe.pid(), 0);
        ASSERT_EQ(probe.nextLine(30), "ready");
        id = wobtest::windowTitled("input probe " + std::to_string(probe.pid()));
        ASSERT_NE(id, 0u) << "no window of the probe found";
        window = std::to_string(id);
        int width = 0, height = 0;
        ASSERT_EQ(2, sscanf(run("xdotool getdisplaygeometry").c_str(), "%d %d", &width, &height));
        run("xdotool windowmove --sync " + window + " " + std::to_string(width - 512) + " " +
            std::to_string(height - 512) + " mousemove --window " + window + " 256 256");
    }

    // Escape ends the probe: nothing else reached it in between.
    void TearDown() override {
        run("xdotool key Escape");
        EXPECT_EQ(probe.nextLine(), "key 27");
        EXPECT_EQ(probe.waitForExit(10), 0);
    }

    Probe probe;
    unsigned long id = 0;
    std::string window;
};

// A key let go and pressed again before the program reads the release (it
// is busy: here it is stopped) is two presses. The release was taken for
// one of the server's repeats, since the key was down again by the time it
// was read, and it and the second press were lost.
TEST_F(TypedKeys, APressAfterAReleaseNotYetReadIsAPressOfItsOwn) {
    ASSERT_EQ(0, kill(probe.pid(), SIGSTOP));
    run("xdotool keydown d keyup d keydown d");
    ASSERT_EQ(0, kill(probe.pid(), SIGCONT));
    EXPECT_EQ(probe.nextLine(), "key 100");
    EXPECT_EQ(probe.nextLine(), "release 100");
    EXPECT_EQ(probe.nextLine(), "key 100");
    run("xdotool keyup d");
    EXPECT_EQ(probe.nextLine(), "release 100");
}

// A key held while the server repeats it is one press and one release. The
// test's own connection sees the repeats (the server's auto-repeat is on
// unless someone turned it off: xset r on).
TEST_F(TypedKeys, AKeyHeldWhileTheServerRepeatsItIsOnePress) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSelectInput(display, id, KeyPressMask);
    XSync(display, False);
    const KeyCode d = XKeysymToKeycode(display, 'd');
    run("xdotool keydown d");
    int presses = 0;
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    while (presses < 3 && (XPending(display) > 0 || poll(&connection, 1, 10000) > 0)) {
        XEvent event;
        XNextEvent(display, &event);
        presses += event.type == KeyPress && event.xkey.keycode == d;
    }
    run("xdotool keyup d");
    XCloseDisplay(display);
    EXPECT_EQ(presses, 3) << "the server repeated the held key fewer times";
    EXPECT_EQ(probe.nextLine(), "key 100");
    EXPECT_EQ(probe.nextLine(), "release 100");
}

} // namespace
