// The real zelvane binary on the test run's virtual display, driven by
// synthetic keys (xdotool) and read back by screenshots of its window (xwd),
// compared by region. The game runs on the screens fixture tree (a level of
// one target straight above the craft) with a temporary HOME, so the
// high-score file it writes can be read back.
//
// Window pixels are 512 x 512 over the game's 1024 x 768 units, which keep
// their 4:3 shape: 512 x 384 pixels with 64 black rows above and below; a
// unit point (x, y) is pixel (x / 2, 64 + (768 - y) / 2) from the top left.

#include "tests/support/commands.h"
#include "tests/support/program_run.h"
#include "tests/support/window_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using wobtest::RGB;

struct TypePoint {
    double x, y;
};

// A screenshot of the game's window.
class Screen : public wobtest::WindowDump {
  public:
    // Pixels of the box of game units [x0, x1] x [y0, y1] that pass the test.
    int count(double x0, double y0, double x1, double y1,
              const std::function<bool(const RGB&)>& test) const {
        int n = 0;
        for (int y = pixelY(y1); y <= pixelY(y0) && y < height; y++)
            for (int x = pixelX(x0); x <= pixelX(x1) && x < width; x++)
                n += test(at(x, y));
        return n;
    }

    // The centre, in game units, of the pixels below y1 units that pass the
    // test (NaN when none does).
    TypePoint centreOf(const std::function<bool(const RGB&)>& test, double y1) const {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = pixelY(y1); y < height; y++)
            for (int x = 0; x < width; x++)
                if (test(at(x, y))) {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    n++;
                }
        if (n == 0)
            return {NAN, NAN};
        return {sx / n * 2, 768 - (sy / n - 64) * 2};
    }

    static int pixelX(double x) { return static_cast<int>(x / 2); }
    static int pixelY(double y) { return static_cast<int>(64 + (768 - y) / 2); }
};

bool purple(const RGB& c) {
    return std::abs(c.r - 0x80) <= 2 && std::abs(c.g - 0x40) <= 2 && std::abs(c.b - 0xC0) <= 2;
}
// Over black, or over the menus' dimmed title picture.
bool greenInk(const RGB& c) {
    return c.g > 90 && c.g > c.r + 60 && c.g > c.b + 60;
}
// Brighter than the grey stars (100 at alpha 228).
bool whiteInk(const RGB& c) {
    return c.r >= 120 && c.r == c.g && c.g == c.b;
}
bool yellow(const RGB& c) {
    return c.r == 255 && c.g == 255 && c.b == 0;
}
bool orange(const RGB& c) {
    return c.r == 255 && c.g == 128 && c.b == 0;
}
// The campaign's crafts' reds, oranges and yellows.
bool warm(const RGB& c) {
    return c.r > 200 && c.b < 100;
}

using wobtest::eventually;

// "(Press Any Key)" once every player has been asked: the name's line is
// gone and the new text stands where "Enter your name, player 1:" stood.
// That place alone is inked by the prompt too, and a key sent while the
// prompt shows is not "any key": that screen comes with the tick after the
// name's Return.
bool everyPlayerAsked(const Screen& s) {
    return s.count(0, 320, 1024, 336, whiteInk) == 0 && // the name and its cursor are gone
           s.count(400, 350, 624, 368, whiteInk) > 30;  // "(Press Any Key)"
}

using wobtest::fileText;

std::string output(const std::string& command) {
    return wobtest::commandOutput(command);
}

// One running game.
class Game {
  public:
    std::string home, errors, printed; // the files of its standard error and output
    pid_t pid = -1;
    std::string window;
    Screen screen;
    // Added to its environment ("NAME=value"), after the test run's own.
    std::vector<std::string> environment;

    // Starts zelvane in `directory` with a temporary HOME of its own, or with
    // the HOME of `sharing` (which removes it).
    bool start(const std::string& directory, const std::vector<std::string>& arguments = {},
               const Game* sharing = nullptr) {
        char pattern[] = "/tmp/zelvane-e2e-XXXXXX";
        if (sharing) {
            home = sharing->home;
            ownsHome = false;
        } else if (mkdtemp(pattern)) {
            home = pattern;
        } else {
            return false;
        }
        errors = home + "/stderr.txt";
        printed = home + "/stdout.txt";
        pid = fork();
        if (pid == 0) {
            int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int out = open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            dup2(out, 1);
            setenv("HOME", home.c_str(), 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            // The GL driver's own few leaks would change the exit status
            // of a sanitizer build; the game's leaks are checked in-process.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            for (const std::string& e : environment)
                putenv(strdup(e.c_str()));
            std::vector<char*> argv{const_cast<char*>("zelvane")};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            if (chdir(directory.c_str()) == 0)
                execv(ZELVANE_BINARY, argv.data());
            _exit(127);
        }
        return pid > 0;
    }

    // Without a window manager the window opens at (-1, -1), under the
    // other test programs' windows, which all open there too and are at
    // most 640 x 480: a screenshot of a window shows whatever covers it, so
    // the game's window goes to the far corner of the screen.
    bool findWindow(int windowWidth = 512, int windowHeight = 512) {
        bool found = eventually([&] {
            std::string ids = output("xdotool search --name '^Zelvane$' 2>/dev/null");
            window = ids.substr(0, ids.find('\n'));
            return !window.empty();
        });
        if (!found) {
            ADD_FAILURE() << "no window named Zelvane; the game " << state()
                          << "; its standard error:\n"
                          << fileText(errors);
            return false;
        }
        int width = 0, height = 0;
        std::string geometry = output("xdotool getdisplaygeometry");
        if (sscanf(geometry.c_str(), "%d %d", &width, &height) != 2 || width < 640 + 512 ||
            height < 480 + 512) {
            ADD_FAILURE() << "the screen (" << width << " x " << height
                          << ") has no corner clear of the other tests' windows";
            return false;
        }
        run("xdotool windowmove " + window + " " + std::to_string(width - windowWidth) + " " +
            std::to_string(height - windowHeight));
        return true;
    }

    // Whether the game still runs, or how it ended.
    std::string state() {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid)
            return "still runs";
        pid = -1;
        if (WIFSIGNALED(status))
            return "was ended by signal " + std::to_string(WTERMSIG(status));
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    }

    // Keys go to the window's queue in order and the game takes each when
    // it reads it: what a key must wait for (a screen the tick brings) is
    // waited for by the screen checks, which tell each screen from the one
    // before it.
    void key(const std::string& name) { run("xdotool key --window " + window + " " + name); }
    void press(const std::string& name) { run("xdotool keydown --window " + window + " " + name); }
    void release(const std::string& name) { run("xdotool keyup --window " + window + " " + name); }

    // A key that ends the game on its press: there is no window left to
    // take its release.
    void lastKey(const std::string& name) {
        run("xdotool keydown --window " + window + " " + name);
    }

    // Held until the window shows what `test` passes (the ticks, which
    // read held keys, have seen it), however many ticks that takes: sent
    // to the window, or through XTEST as a keyboard types (to the window
    // under the pointer, with the server's lock state).
    bool holdUntil(const std::string& name, const std::function<bool(const Screen&)>& test,
                   bool throughXTest = false) {
        const std::string to = throughXTest ? " " : " --window " + window + " ";
        run("xdotool keydown" + to + name);
        bool seen = shows(test);
        run("xdotool keyup" + to + name);
        return seen;
    }

    // Moves the pointer over the window's point at game units p.
    void pointAt(const TypePoint& p) {
        run("xdotool mousemove --window " + window + " " + std::to_string(Screen::pixelX(p.x)) +
            " " + std::to_string(Screen::pixelY(p.y)));
    }

    bool showsNow(const std::function<bool(const Screen&)>& test) {
        return screen.parse(output("xwd -silent -id " + window + " 2>/dev/null")) &&
               screen.width == 512 && screen.height == 512 && test(screen);
    }

    // The window as it is now, whatever its size.
    bool dump(Screen& into) {
        return into.parse(output("xwd -silent -id " + window + " 2>/dev/null"));
    }

    bool shows(const std::function<bool(const Screen&)>& test) {
        return eventually([&] { return showsNow(test); });
    }

    // Whether the window comes to show something else than it shows now:
    // a tick was painted.
    bool changes() {
        std::vector<int> first;
        auto pixels = [](const Screen& s) {
            std::vector<int> all;
            for (int y = 0; y < s.height; y++)
                for (int x = 0; x < s.width; x++) {
                    const RGB c = s.at(x, y);
                    all.push_back(c.r << 16 | c.g << 8 | c.b);
                }
            return all;
        };
        return showsNow([&](const Screen& s) {
                   first = pixels(s);
                   return true;
               }) &&
               shows([&](const Screen& s) { return pixels(s) != first; });
    }

    // Types `keys` once the window shows what `test` passes, however busy
    // the machine: the game is stopped while its window is read and the
    // keys typed, so that they wait for it in its queue and reach it before
    // its next tick, in the state that was seen.
    bool typeWhenShown(const std::string& keys, const std::function<bool(const Screen&)>& test) {
        return eventually([&] {
            if (kill(pid, SIGSTOP) != 0)
                return false;
            bool seen = showsNow(test);
            if (seen)
                run("xdotool key --window " + window + " " + keys);
            kill(pid, SIGCONT);
            return seen;
        });
    }

    // The exit status as the shell sees it, or -1 when the game does not end.
    int exitStatus() {
        const int status = wobtest::exitStatusOf(pid);
        pid = -1;
        return status;
    }

    ~Game() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!home.empty() && ownsHome)
            (void)system(("rm -rf '" + home + "'").c_str());
    }

    bool ownsHome = true;

  private:
    static void run(const std::string& command) {
        EXPECT_EQ(0, system((command + " 2>/dev/null").c_str())) << command;
    }
};

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test starts Xvfb)";
    }

    const std::string fixture = SCREENS_FIXTURES;

    // From the title through the menus to the start of the level.
    void startLevel(Game& game, char difficulty, const std::vector<std::string>& arguments = {},
                    const Game* sharing = nullptr) {
        ASSERT_TRUE(game.start(fixture, arguments, sharing));
        ASSERT_TRUE(game.findWindow());
        ASSERT_TRUE(game.shows([](const Screen& s) {
            return s.count(0, 0, 1024, 768, purple) > 512 * 384 * 9 / 10;
        })) << "the title backdrop fills the field";

        game.key("space");
        ASSERT_TRUE(game.shows([](const Screen& s) {
            return s.count(0, 0, 1024, 768, purple) == 0 &&
                   s.count(380, 712, 644, 745, greenInk) > 50; // the heading
        })) << "main menu";

        game.key("1");
        game.key("1");
        ASSERT_TRUE(game.shows([](const Screen& s) {
            // Only this menu has items at both 528 and 498 (drops of 160
            // and 180, half as large again).
            return s.count(300, 526, 724, 550, greenInk) > 30 && // "3) Psychotic"
                   s.count(300, 496, 724, 520, greenInk) > 30;   // "4) Ace Rimmer"
        })) << "difficulty menu";

        game.key(std::string(1, difficulty));
        ASSERT_TRUE(game.shows([](const Screen& s) {
            return s.count(50, 688, 250, 712, greenInk) > 30 && // the intro text
                   s.count(0, 0, 1024, 768, yellow) == 0;
        })) << "level start";

        game.key("Return");
        ASSERT_TRUE(game.shows([](const Screen& s) {
            return s.count(482, 40, 542, 60, yellow) > 50 &&  // the craft at (512, 50)
                   s.count(482, 666, 542, 706, orange) > 200; // the target, below the HUD
        })) << "play";
    }

    // Fires until the target is down.
    static void clearTheLevel(Game& game) {
        ASSERT_TRUE(game.holdUntil("Tab", [](const Screen& s) {
            return s.count(0, 0, 1024, 768, orange) == 0 &&
                   s.count(50, 712, 300, 735, greenInk) > 30; // "Target down."
        })) << "level end";
    }

    // From the end of the game through the name prompt.
    static void enterName(Game& game, const std::vector<std::string>& letters) {
        game.key("Return");
        ASSERT_TRUE(game.shows([](const Screen& s) {
            return s.count(300, 350, 724, 368, whiteInk) > 30; // "Enter your name, player 1:"
        })) << "name prompt";
        for (const std::string& letter : letters)
            game.key(letter);
        game.key("Return");
        ASSERT_TRUE(game.shows(everyPlayerAsked)) << "every player asked";
    }

    // From "(Press Any Key)" through the high-score table and the main menu
    // to the quit.
    static void quitThroughTheTable(Game& game) {
        game.key("x");
        ASSERT_TRUE(game.shows([](const Screen& s) {
            return s.count(50, 612, 150, 645, greenInk) > 10 && // a name in the first row
                   s.count(900, 612, 974, 645, greenInk) > 5;   // its score, right-aligned
        })) << "high-score table";
        game.key("x");
        ASSERT_TRUE(game.shows([](const Screen& s) {
            return s.count(380, 712, 644, 745, greenInk) > 50 &&
                   s.count(50, 612, 150, 645, greenInk) == 0;
        })) << "main menu";
        game.lastKey("4");
        EXPECT_EQ(0, game.exitStatus());
    }

    static std::string record(const std::string& name, int32_t score, int32_t difficulty) {
        auto big = [](int32_t v) {
            uint32_t u = static_cast<uint32_t>(v);
            return std::string{char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
        };
        return big(static_cast<int32_t>(name.size())) + name + big(score) + big(difficulty);
    }
};

TEST_F(EndToEnd, PlayPauseAndQuitSavesTheTable) {
    Game game;
    startLevel(game, '2');
    game.key("Escape");
    ASSERT_TRUE(game.shows([](const Screen& s) {
        return s.count(440, 374, 584, 400, whiteInk) > 30 && // "PAUSED"
               s.count(0, 0, 1024, 768, yellow) == 0 && s.count(0, 0, 1024, 768, orange) == 0;
    })) << "pause hides the field";
    game.lastKey("q");
    EXPECT_EQ(0, game.exitStatus());
    std::ifstream saved(game.home + "/.zelvane");
    EXPECT_TRUE(saved.good()) << "the empty table is written at exit";
    EXPECT_EQ("", fileText(game.home + "/.zelvane"));
}

// The time of day stepping forward two hours and then back one during play
// (libfaketime; the monotonic clock goes on): the game goes on ticking and
// painting, pauses, quits and saves as ever, and its timer says nothing.
TEST_F(EndToEnd, StepsOfTheTimeOfDayChangeNothing) {
    if (!wobtest::faketimeAvailable())
        GTEST_SKIP() << "libfaketime is not installed";
    char folder[] = "/tmp/zelvane-faketime-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string stamp = std::string(folder) + "/stamp";
    std::ofstream(stamp) << "+0\n";
    Game game;
    game.environment = {std::string("LD_PRELOAD=") + wobtest::faketimeLibrary,
                        "FAKETIME_TIMESTAMP_FILE=" + stamp, "FAKETIME_NO_CACHE=1",
                        "DONT_FAKE_MONOTONIC=1",
                        "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
    startLevel(game, '2');
    for (const char* offset : {"+2h", "+1h"}) {
        std::ofstream(stamp) << offset << "\n";
        // Ticks under the new time of day (it is read afresh at every call):
        // the rising stars change the window five times over.
        for (int change = 0; change < 5; change++)
            ASSERT_TRUE(game.changes()) << "no tick painted after the step to " << offset;
    }
    game.key("Escape");
    ASSERT_TRUE(game.shows([](const Screen& s) {
        return s.count(440, 374, 584, 400, whiteInk) > 30; // "PAUSED"
    })) << "the pause is shown after the steps";
    game.lastKey("q");
    EXPECT_EQ(0, game.exitStatus());
    EXPECT_TRUE(std::ifstream(game.home + "/.zelvane").good()) << "the table is written at exit";
    const std::string printed = fileText(game.printed);
    EXPECT_EQ(printed.find("Warning"), std::string::npos) << printed.substr(0, 2000);
    (void)system(("rm -rf '" + std::string(folder) + "'").c_str());
}

// The audio player thread held in its rest, a timed wait, for an hour: the
// whole process's monotonic clock reads an hour ahead (libfaketime), while
// the wait runs by the real one. The title track loops, so the thread is at
// work when the main menu's 4 quits: the exit still ends at once and saves.
TEST_F(EndToEnd, ExitIsNotHeldByTheAudioThreadsWait) {
    if (!wobtest::faketimeAvailable())
        GTEST_SKIP() << "libfaketime is not installed";
    char folder[] = "/tmp/zelvane-held-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string tree = std::string(folder) + "/tree";
    ASSERT_EQ(0, system(("cp -r '" + fixture + "' '" + tree + "' && mkdir '" + tree +
                         "/Data/Music' && cp '" + tree + "/Data/Audio/Ace.mp3' '" + tree +
                         "/Data/Music/Title.mp3'")
                            .c_str()));
    Game game;
    game.environment = {std::string("LD_PRELOAD=") + wobtest::faketimeLibrary, "FAKETIME=+1h",
                        "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
    ASSERT_TRUE(game.start(tree));
    ASSERT_TRUE(game.findWindow());
    ASSERT_TRUE(game.shows([](const Screen& s) {
        return s.count(0, 0, 1024, 768, purple) > 512 * 384 * 9 / 10;
    })) << "the title";
    game.key("space");
    ASSERT_TRUE(game.shows([](const Screen& s) {
        return s.count(380, 712, 644, 745, greenInk) > 50;
    })) << "main menu";
    game.lastKey("4");
    EXPECT_EQ(0, game.exitStatus());
    EXPECT_TRUE(std::ifstream(game.home + "/.zelvane").good()) << "the table is written at exit";
    (void)system(("rm -rf '" + std::string(folder) + "'").c_str());
}

// M in the pause leaves the game for the main menu, where a new game starts.
TEST_F(EndToEnd, PauseLeadsBackToTheMainMenu) {
    Game game;
    startLevel(game, '2');
    game.key("Escape");
    ASSERT_TRUE(game.shows([](const Screen& s) {
        return s.count(440, 374, 584, 400, whiteInk) > 30; // "PAUSED"
    })) << "pause";
    game.key("m");
    ASSERT_TRUE(game.shows([](const Screen& s) {
        return s.count(380, 712, 644, 745, greenInk) > 50 && // the heading
               s.count(0, 0, 1024, 768, yellow) == 0 && s.count(0, 0, 1024, 768, whiteInk) == 0;
    })) << "main menu";
    game.key("1");
    game.key("1");
    ASSERT_TRUE(game.shows([](const Screen& s) {
        return s.count(300, 526, 724, 550, greenInk) > 30; // "3) Psychotic"
    })) << "difficulty menu of a new game";
}

TEST_F(EndToEnd, ClearedLevelEndsAGameThatEntersTheTable) {
    Game game;
    startLevel(game, '4');
    clearTheLevel(game);
    enterName(game, {"A", "C", "E"});
    quitThroughTheTable(game);
    EXPECT_EQ(record("ACE", 10, 4), fileText(game.home + "/.zelvane"));
}

// Two runs at once, each entering a name (and saving it) while the other
// runs: neither loses the other's score, in whichever order they end.
TEST_F(EndToEnd, TwoRunsAtOnceKeepEachOthersScores) {
    Game first, second;
    startLevel(first, '4');
    clearTheLevel(first);
    enterName(first, {"A", "C", "E"});
    // Under another title, so that the second run's window is the one found.
    ASSERT_EQ(0, system(("xdotool set_window --name Parked " + first.window).c_str()));
    startLevel(second, '4', {}, &first);
    clearTheLevel(second);
    enterName(second, {"B", "O", "B"});
    quitThroughTheTable(second);
    quitThroughTheTable(first);
    EXPECT_EQ(record("ACE", 10, 4) + record("BOB", 10, 4), fileText(first.home + "/.zelvane"));
}

// Where the craft stands once it has stopped gliding to its destination.
TypePoint craftAtRest(Game& game) {
    TypePoint now{NAN, NAN};
    bool still = eventually([&] {
        TypePoint before = now;
        if (!game.showsNow([&](const Screen& s) {
                now = s.centreOf(yellow, 450); // the target is far above
                return !std::isnan(now.x);
            }))
            return false;
        return std::abs(now.x - before.x) < 1 && std::abs(now.y - before.y) < 1;
    });
    return still ? now : TypePoint{NAN, NAN};
}

// The keys steer player one the way they should: the arrows the way they
// point, as W A S D do (the letters they once arrived as, Left as "d",
// steered it the wrong way), and the letters alike with Shift held or Caps
// Lock on (once they did nothing). Caps Lock is the X server's own state:
// it takes keys through XTEST, which go to the window under the pointer,
// held over the craft so that it does not steer.
TEST_F(EndToEnd, KeysSteerPlayerOneWhateverTheCase) {
    Game game;
    startLevel(game, '0');
    struct CapsLockOff {
        bool on = false;
        ~CapsLockOff() {
            if (on)
                (void)system("xdotool key Caps_Lock 2>/dev/null");
        }
    } capsLock;
    const struct {
        const char* key;
        double dx, dy; // the direction of the move expected
        bool capsLock;
    } moves[] = {{"Left", -1, 0, false},   {"Right", 1, 0, false},    {"Up", 0, 1, false},
                 {"Down", 0, -1, false},   {"shift+a", -1, 0, false}, {"shift+d", 1, 0, false},
                 {"shift+w", 0, 1, false}, {"shift+s", 0, -1, false}, {"a", -1, 0, true},
                 {"d", 1, 0, true},        {"w", 0, 1, true},         {"s", 0, -1, true}};
    TypePoint craft{512, 50};
    for (const auto& move : moves) {
        if (move.capsLock && !capsLock.on) {
            game.pointAt(craft);
            ASSERT_EQ(0, system("xdotool key Caps_Lock"));
            capsLock.on = true;
        }
        const std::string name = std::string(move.capsLock ? "Caps Lock, " : "") + move.key;
        // Held until the craft is 40 units away, whichever way it goes.
        ASSERT_TRUE(game.holdUntil(
            move.key,
            [&](const Screen& s) {
                TypePoint at = s.centreOf(yellow, 450); // the target is far above
                return std::hypot(at.x - craft.x, at.y - craft.y) > 40;
            },
            move.capsLock))
            << name << " moved the craft no further than 40 units";
        TypePoint now = craftAtRest(game);
        ASSERT_FALSE(std::isnan(now.x)) << move.key;
        const double dx = now.x - craft.x, dy = now.y - craft.y;
        EXPECT_GT(dx * move.dx + dy * move.dy, 40)
            << name << " moved the craft by (" << dx << ", " << dy << ")";
        EXPECT_LT(std::abs(dx * move.dy) + std::abs(dy * move.dx), 8)
            << name << " moved the craft by (" << dx << ", " << dy << ")";
        craft = now;
    }
}

// On the high-score screen Left and Right step through the difficulties.
TEST_F(EndToEnd, ArrowKeysStepThroughTheHighScores) {
    Game game;
    ASSERT_TRUE(game.start(fixture));
    ASSERT_TRUE(game.findWindow());
    game.key("space");
    game.key("3");
    // "Difficulty: N", its ink as a picture of which pixels are lit.
    auto subheading = [&] {
        std::vector<bool> lit;
        game.showsNow([&](const Screen& s) {
            for (int y = Screen::pixelY(695); y <= Screen::pixelY(655); y++)
                for (int x = Screen::pixelX(380); x <= Screen::pixelX(644); x++)
                    lit.push_back(greenInk(s.at(x, y)));
            return true;
        });
        return lit;
    };
    ASSERT_TRUE(game.shows([](const Screen& s) {
        return s.count(380, 712, 644, 745, greenInk) > 50; // "H I G H   S C O R E S"
    }));
    // The screen moves on by itself every five seconds: each step is
    // compared with the screen just before it.
    for (const char* key : {"Right", "Left"}) {
        bool stepped = eventually([&] {
            std::vector<bool> before = subheading();
            game.key(key);
            bool changed = eventually([&] { return subheading() != before; }, 2000);
            game.key(std::string(key) == "Right" ? "Left" : "Right");
            return changed && eventually([&] { return subheading() == before; }, 2000);
        });
        EXPECT_TRUE(stepped) << key << " steps to another difficulty and back";
        EXPECT_TRUE(game.showsNow([](const Screen& s) {
            return s.count(380, 712, 644, 745, greenInk) > 50;
        })) << key
            << " leaves the high scores shown";
    }
    game.lastKey("Escape");
    game.lastKey("4");
    EXPECT_EQ(0, game.exitStatus());
}

// A logout (SIGHUP), a closed terminal or Ctrl-C (SIGINT) and SIGTERM in play
// end the run as quitting does: the table is saved, the recording closed
// whole (it verifies), and the status is 128 + the signal.
class SignalInPlay : public EndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(SignalInPlay, EndsTheRunAsQuittingDoes) {
    const int number = GetParam();
    Game game;
    char journal[] = "/tmp/zelvane-e2e-signal-XXXXXX";
    int fd = mkstemp(journal);
    ASSERT_GE(fd, 0);
    close(fd);
    startLevel(game, '2', {"--record", journal});
    ASSERT_EQ(0, kill(game.pid, number));
    EXPECT_EQ(128 + number, game.exitStatus()) << fileText(game.errors);
    EXPECT_TRUE(std::ifstream(game.home + "/.zelvane").good()) << "the table is saved";
    std::string text = fileText(journal);
    EXPECT_NE(text.rfind("\nend "), std::string::npos) << text;
    int status = -1;
    std::string verified =
        wobtest::commandOutput("cd '" + fixture + "' && env -u DISPLAY ALSOFT_DRIVERS=null '" +
                                   ZELVANE_BINARY + "' --replay '" + journal + "' --verify 2>&1",
                               &status);
    EXPECT_EQ(0, status) << verified;
    unlink(journal);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalInPlay, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return std::string(row.param == SIGTERM  ? "SIGTERM"
                                                : row.param == SIGHUP ? "SIGHUP"
                                                                      : "SIGINT");
                         });

// Keys held from play when the name prompt appears type nothing, not even
// pressed again while still held (as a key's repeats are): the name is only
// what is typed once the prompt is there.
TEST_F(EndToEnd, NamePromptTakesOnlyKeysPressedAfterItAppears) {
    Game game;
    startLevel(game, '4');
    clearTheLevel(game);
    game.press("a");
    game.press("d");
    game.key("Return");
    ASSERT_TRUE(game.shows([](const Screen& s) {
        return s.count(300, 350, 724, 368, whiteInk) > 30; // "Enter your name, player 1:"
    })) << "name prompt";
    game.press("a"); // a repeat of the held keys
    game.press("d");
    game.release("a");
    game.release("d");
    for (const char* key : {"A", "C", "E", "Return"})
        game.key(key);
    ASSERT_TRUE(game.shows(everyPlayerAsked)) << "every player asked";
    quitThroughTheTable(game);
    EXPECT_EQ(record("ACE", 10, 4), fileText(game.home + "/.zelvane"));
}

// A name entered is in the table's file at once: a kill of the game right
// after (or a crash) keeps it.
TEST_F(EndToEnd, NameEnteredIsSavedAtOnce) {
    Game game;
    startLevel(game, '4');
    clearTheLevel(game);
    enterName(game, {"A", "C", "E"});
    ASSERT_EQ(0, kill(game.pid, SIGKILL));
    EXPECT_EQ(-1, game.exitStatus()) << "ended by the signal";
    EXPECT_EQ(record("ACE", 10, 4), fileText(game.home + "/.zelvane"));
}

// Hostile arguments and a hostile keys file at start-up: each is said on
// standard error and the game opens its 512 x 512 window as ever (a size
// of 99999 pixels crashed the software renderer, 0x0 was an X error, a FIFO
// or /dev/zero as the keys file held start-up up for ever).
struct HostileStart {
    const char* name;
    std::vector<std::string> arguments;
    const char* keys; // the keys file: "fifo", "zero" (a link to /dev/zero) or none
    const char* message;
};

const HostileStart hostileStarts[] = {
    {"AHugeGeometry",
     {"-geometry", "99999x99999"},
     "",
     "Unable to read the window size \"99999x99999\" of -geometry: expected WxH from 1x1 to "
     "16384x16384"},
    {"AnEmptyGeometry", {"-geometry", "0x0"}, "", "size \"0x0\" of -geometry"},
    {"ANegativeWindow", {"--window", "-5x-5"}, "", "size \"-5x-5\" of --window"},
    {"AFifoAsTheKeysFile", {}, "fifo", "/keys\". It is a FIFO, not a regular file."},
    {"DevZeroAsTheKeysFile", {}, "zero", "/keys\". It is a device, not a regular file."},
};

void PrintTo(const HostileStart& c, std::ostream* out) {
    *out << c.name;
}

class HostileStartUp : public EndToEnd, public ::testing::WithParamInterface<HostileStart> {};

TEST_P(HostileStartUp, IsSaidAndTheGameStarts) {
    const HostileStart& c = GetParam();
    char pattern[] = "/tmp/zelvane-e2e-config-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string config = pattern, keys = config + "/zelvane/keys";
    ASSERT_EQ(0, mkdir((config + "/zelvane").c_str(), 0755));
    if (std::string(c.keys) == "fifo") {
        ASSERT_EQ(0, mkfifo(keys.c_str(), 0644));
    } else if (std::string(c.keys) == "zero") {
        ASSERT_EQ(0, symlink("/dev/zero", keys.c_str()));
    }
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    Game game;
    const bool started = game.start(fixture, c.arguments);
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(started);
    ASSERT_TRUE(game.findWindow());
    EXPECT_TRUE(game.shows([](const Screen& s) {
        return s.count(0, 0, 1024, 768, purple) > 512 * 384 * 9 / 10;
    })) << "the title backdrop fills the field";
    EXPECT_EQ("still runs", game.state());
    EXPECT_NE(std::string::npos, fileText(game.errors).find(c.message)) << fileText(game.errors);
    (void)system(("rm -rf '" + config + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(Starts, HostileStartUp, ::testing::ValuesIn(hostileStarts),
                         [](const ::testing::TestParamInfo<HostileStart>& row) {
                             return std::string(row.param.name);
                         });

// The box of the window's pixels that pass the test: left, top, right,
// bottom (right < left when none does).
struct Box {
    int left, top, right, bottom;
};
Box boxOf(const Screen& s, const std::function<bool(const RGB&)>& test) {
    Box box{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++)
            if (test(s.at(x, y))) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}
bool notBlack(const RGB& c) {
    return c.r || c.g || c.b;
}

// The 4:3 field keeps its shape in every window: scaled to fit, centred,
// the rest black. The title picture covers the field exactly; its box is
// 4:3 and fills the window across or down. (The field was stretched over
// the whole window: 1000 x 500 flattened it.)
TEST_F(EndToEnd, TheFieldKeepsItsShapeInEveryWindow) {
    for (const char* size : {"512x512", "1000x500", "640x480", "400x700"}) {
        SCOPED_TRACE(size);
        int width = 0, height = 0;
        ASSERT_EQ(2, sscanf(size, "%dx%d", &width, &height));
        Game game;
        ASSERT_TRUE(game.start(fixture, {"--window", size}));
        ASSERT_TRUE(game.findWindow(width, height));
        Screen s;
        Box title{0, 0, -1, -1};
        double w = 0, h = 0;
        // The first frame that fills the window, across or down, up to the
        // edge pixel, which the picture's last texels may blend: a frame
        // painted before the window took its size would stay shown until
        // the next.
        ASSERT_TRUE(eventually([&] {
            if (!game.dump(s) || s.width != width || s.height != height)
                return false;
            title = boxOf(s, purple);
            w = title.right - title.left + 1;
            h = title.bottom - title.top + 1;
            return title.right > title.left && (w >= width - 1 || h >= height - 1);
        })) << "the title picture does not fill the window: window "
            << s.width << " x " << s.height << ", box " << title.left << " " << title.top << " "
            << title.right << " " << title.bottom;
        EXPECT_NEAR(4.0 / 3.0, w / h, 0.02) << w << " x " << h;
        EXPECT_NEAR(width - 1 - title.right, title.left, 1) << "centred across";
        EXPECT_NEAR(height - 1 - title.bottom, title.top, 1) << "centred down";
        Box anything = boxOf(s, notBlack);
        EXPECT_NEAR(title.left, anything.left, 1);
        EXPECT_NEAR(title.top, anything.top, 1);
        EXPECT_NEAR(title.right, anything.right, 1);
        EXPECT_NEAR(title.bottom, anything.bottom, 1) << "black beyond the field";
    }
}

// A journal named with --record is left as it was by a start that fails.
TEST_F(EndToEnd, StartWithoutDataEndsWithStatus228) {
    Game game;
    char pattern[] = "/tmp/zelvane-e2e-empty-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string journal = std::string(pattern) + "/older.journal";
    std::ofstream(journal) << "an older journal\n";
    ASSERT_TRUE(game.start(pattern, {"--record", journal}));
    int status = game.exitStatus();
    EXPECT_EQ("an older journal\n", fileText(journal));
    unlink(journal.c_str());
    std::string errors = fileText(game.errors);
    EXPECT_EQ(228, status) << errors;
    EXPECT_NE(
        std::string::npos,
        errors.find(
            "Unable to find/open shot type 0. No such file or directory.\nUnable to load shot 0.\n"
            "The game's data folder Data/ is missing: it was looked for in \"" +
            std::string(pattern) + "\", the directory the game was started in"))
        << errors;
    rmdir(pattern);
}

// Journals of the campaign replayed in the window, from the source tree
// whose Data/ they were recorded with. The opening of the two-player game
// ends at tick 200 with its closing digest: the replay exits 0 there, even
// though the cheat that gives every player three more lives was typed in
// play (the player's keys are ignored), and 1 naming the tick when the
// digest says otherwise. Escape ends the whole game's replay at once. Held
// at a tick of play (--hold-at), it goes on only after a key.
struct WindowedReplay {
    const char* name;
    const char* journal;
    std::string (*edit)(std::string);
    const char* keys; // typed in play, before its last tick
    int status;
    const char* message; // in standard error
    const char* holds = nullptr;
    const char* printed = ""; // in standard output
};

const WindowedReplay windowedReplays[] = {
    {"PlaysToItsEndWithoutThePlayersKeys", "two-players-opening.journal",
     [](std::string t) { return t; }, "v e x o 2", 0, ""},
    {"ExitsWithOneWhenItsDigestDiffers", "two-players-opening.journal",
     [](std::string t) {
         size_t at = t.find("\nd 200 0 13 70 2 40 2\n");
         return at == std::string::npos ? "" : t.replace(at, 22, "\nd 200 0 13 70 5 40 5\n");
     },
     "", 1, "The replay differs first at tick 200"},
    {"EndsWithEscape", "two-players.journal", [](std::string t) { return t; }, "Escape", 0, ""},
    {"HoldsAtATickUntilAKey", "two-players-opening.journal", [](std::string t) { return t; },
     "space", 0, "", "150", "Held at tick 150; a key plays on."},
};

class ReplayInTheWindow : public EndToEnd, public ::testing::WithParamInterface<WindowedReplay> {};

TEST_P(ReplayInTheWindow, EndsWithItsStatus) {
    const WindowedReplay& replay = GetParam();
    std::string text = replay.edit(fileText(std::string(REPLAY_FIXTURES) + "/" + replay.journal));
    ASSERT_FALSE(text.empty());
    char path[] = "/tmp/zelvane-e2e-journal-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    Game game;
    std::vector<std::string> arguments = {"--replay", path};
    if (replay.holds)
        arguments.insert(arguments.end(), {"--hold-at", replay.holds});
    ASSERT_TRUE(game.start(SOURCE_ROOT, arguments));
    ASSERT_TRUE(game.findWindow());
    // The opening's play runs from tick 85, when the level's introduction
    // gives way to the field, to tick 200.
    if (*replay.keys) {
        ASSERT_TRUE(game.typeWhenShown(replay.keys,
                                       [](const Screen& s) {
                                           return s.count(50, 520, 900, 705, greenInk) ==
                                                      0 && // no introduction
                                                  s.count(0, 0, 1024, 100, warm) >
                                                      5; // the first player's craft
                                       }))
            << "play never showed; the game " << game.state();
    }
    EXPECT_EQ(replay.status, game.exitStatus()) << fileText(game.errors);
    EXPECT_NE(fileText(game.errors).find(replay.message), std::string::npos)
        << fileText(game.errors);
    // One chain of timer firings: a second one fires between the first's
    // due times and finds nothing to do (GLUT's own rounding stays within
    // the millisecond the timer lets pass without a word).
    EXPECT_EQ(fileText(game.printed).find("no updates performed"), std::string::npos)
        << fileText(game.printed);
    EXPECT_NE(fileText(game.printed).find(replay.printed), std::string::npos)
        << fileText(game.printed);
    unlink(path);
}

INSTANTIATE_TEST_SUITE_P(Journals, ReplayInTheWindow, ::testing::ValuesIn(windowedReplays),
                         [](const ::testing::TestParamInfo<WindowedReplay>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
