// wobedit, the program, on the test run's display: a copy of the square
// fixture is opened, a vertex dragged, one inserted and another deleted,
// the fill turned off and a frame added, all with xdotool; then it is saved
// and the editor quit, and the saved file and its backup are compared with
// what they must hold.
//
// The window is found by its title, which names the copy's unique path, and
// moved clear of the other test windows (those open at the top left, at
// most 640 x 480; the game's goes to the bottom right corner, 512 x 512).

#include "tests/support/commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using wobtest::eventually;

std::string output(const std::string& command) {
    return wobtest::commandOutput(command);
}

std::string readFile(const fs::path& path) {
    return wobtest::fileText(path.string());
}

// The window is resized to this square at (640, 0).
const int side = 480, windowX = 640;

// The square fixture (0, 0)..(10, 10) is shown in the user square of side
// 10 x 1.5 + 8 = 23 around its centre: left and bottom -6.5.
int pixelX(double x) {
    return int((x + 6.5) / 23 * side + 0.5);
}
int pixelY(double y) {
    return int((1 - (y + 6.5) / 23) * side + 0.5);
}

class WobeditEndToEnd : public ::testing::Test {
  protected:
    fs::path dir, file;
    pid_t pid = -1;
    std::string window;

    void SetUp() override {
        ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test starts Xvfb)";
        char pattern[] = "/tmp/wobedit-e2e-XXXXXX";
        dir = mkdtemp(pattern);
        file = dir / "square.pla";
        fs::copy_file(fs::path(WOBEDIT_FIXTURES) / "square.pla", file);
    }

    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(dir);
    }

    void start() {
        pid = fork();
        if (pid == 0) {
            int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1); // the GL driver's own leaks
            execl(WOBEDIT_BINARY, "wobedit", file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        const std::string title = "^wobedit " + file.string() + "$";
        ASSERT_TRUE(eventually([&] {
            std::string ids = output("xdotool search --name '" + title + "' 2>/dev/null");
            window = ids.substr(0, ids.find('\n'));
            return !window.empty();
        })) << "no window named wobedit "
            << file.string() << "; standard error:\n"
            << readFile(dir / "stderr.txt");
        run("xdotool windowsize " + window + " " + std::to_string(side) + " " +
            std::to_string(side));
        run("xdotool windowmove " + window + " " + std::to_string(windowX) + " 0");
        // Placed when the window reports the size and place asked for.
        ASSERT_TRUE(eventually([&] {
            const std::string g = output("xdotool getwindowgeometry " + window);
            return g.find("Position: " + std::to_string(windowX) + ",0") != std::string::npos &&
                   g.find("Geometry: " + std::to_string(side) + "x" + std::to_string(side)) !=
                       std::string::npos;
        })) << output("xdotool getwindowgeometry " + window);
    }

    // The editor takes the events in the order the X server queued them:
    // the next one needs no wait.
    void pointAt(double x, double y) {
        run("xdotool mousemove --window " + window + " " + std::to_string(pixelX(x)) + " " +
            std::to_string(pixelY(y)));
    }
    void key(const std::string& name) { run("xdotool key --window " + window + " " + name); }
    // A key that ends the editor on its press: no window is left for its release.
    void lastKey(const std::string& name) {
        run("xdotool keydown --window " + window + " " + name);
    }
    void button(const char* action) { run(std::string("xdotool ") + action + " 1"); }

    int exitStatus() {
        const int status = wobtest::exitStatusOf(pid);
        pid = -1;
        return status;
    }

  private:
    static void run(const std::string& command) {
        EXPECT_EQ(0, system((command + " >/dev/null 2>&1").c_str())) << command;
    }
};

TEST_F(WobeditEndToEnd, EditsAndSavesAnAnimation) {
    const std::string original = readFile(file);
    start();
    // Vertex 2 (10, 0) dragged to (12, -2), passing through on the way.
    pointAt(10, 0);
    button("mousedown");
    pointAt(11, -1);
    pointAt(12.1, -1.9);
    button("mouseup");
    key("i");          // after vertex 2, halfway to (10, 10): (11, 4)
    pointAt(0.2, 0.3); // pick vertex 1 ...
    button("click");
    key("x");       // ... and delete it
    key("f");       // an outline now
    key("shift+f"); // a new, empty frame after it
    key("w");
    lastKey("q"); // saved, so it quits without asking
    EXPECT_EQ(exitStatus(), 0) << readFile(dir / "stderr.txt");
    EXPECT_EQ(readFile(file), "2\n\n4\n1\n\n4 P\n12 -2\n11 4\n10 10\n0 10\n\n5\n0\n\n");
    EXPECT_EQ(readFile(file.string() + "~"), original);
}

TEST_F(WobeditEndToEnd, QuittingWithUnsavedChangesAsksAndKeepsTheFile) {
    const std::string original = readFile(file);
    start();
    key("f");
    key("q"); // asks
    key("c"); // goes back
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the editor ended without asking";
    key("q");
    lastKey("q"); // quits without saving
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(readFile(file), original);
    EXPECT_FALSE(fs::exists(file.string() + "~"));
}

} // namespace
