// Each example program run as a user runs it: started in a directory of its
// own, driven with keys and clicks, its window read back, its files and exit
// status checked.
#include "tests/examples/example_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using wobtest::ExampleRun;
using wobtest::RGB;
using wobtest::Shot;

namespace {

// A fresh directory for one run, removed afterwards.
class Example : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test starts Xvfb)";
        char name[] = "/tmp/wob-example-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

bool red(const RGB& c) {
    return c.r > 200 && c.g < 40 && c.b < 40;
}
bool green(const RGB& c) {
    return c.g > 200 && c.r < 40 && c.b < 40;
}
bool yellow(const RGB& c) {
    return c.r > 60 && c.g > 60 && c.b < 20 && std::abs(c.r - c.g) < 12;
}

// Whether the pixel (x, y) is the colour, within blending's rounding.
bool at(const Shot& s, int x, int y, int r, int g, int b) {
    return wobtest::near(s.at(x, y), r, g, b, 2);
}

// The bounding box of the pixels that pass, and their count.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};
Box boxOf(const Shot& s, bool (*test)(const RGB&)) {
    Box b;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (test(s.at(x, y))) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                ++b.count;
            }
        }
    }
    return b;
}

TEST_F(Example, TimerBallsFollowKeysAndClicks) {
    ExampleRun run(WOB_EXAMPLE_TIMER, {}, dir);
    ASSERT_TRUE(run.findWindow("WOB example: timer", 480, 360));
    // One red ball of radius 3 units (14.4 pixels), moving.
    ASSERT_TRUE(run.shows([](const Shot& s) { return boxOf(s, red).count > 400; }));
    Box before = boxOf(run.shot(), red);
    EXPECT_TRUE(run.shows([&](const Shot& s) { return boxOf(s, red).x0 != before.x0; }));

    run.key("space"); // paused: the caption turns yellow and the ball stays
    ASSERT_TRUE(run.shows([](const Shot& s) { return s.count(0, 0, 479, 40, yellow) > 20; }));
    Box paused = boxOf(run.shot(), red);
    run.moveMouse(400, 40); // a repaint while paused
    EXPECT_EQ(boxOf(run.shot(), red).x0, paused.x0);

    // A click at pixel (96, 288), user (20, 15), adds the second ball, green,
    // centred there, drawn at once although the timer paints nothing.
    run.click(96, 288);
    ASSERT_TRUE(run.shows([](const Shot& s) { return boxOf(s, green).count > 400; }));
    Box ball = boxOf(run.shot(), green);
    EXPECT_NEAR((ball.x0 + ball.x1) / 2.0, 96, 2);
    EXPECT_NEAR((ball.y0 + ball.y1) / 2.0, 288, 2);

    run.key("q"); // leaves the event loop; main reports and returns
    EXPECT_EQ(run.exitStatus(), 0) << run.output();
    EXPECT_NE(run.output().find("2 balls after "), std::string::npos) << run.output();
}

std::vector<std::string> wordsOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

TEST_F(Example, PolyFilesAreLoadedEditedAndSaved) {
    ExampleRun run(WOB_EXAMPLE_POLYFILES, {}, dir);
    ASSERT_TRUE(run.findWindow("WOB example: polyfiles", 480, 360));
    // 2.4 pixels a unit: walls, the door added in code, the roof; the
    // spinner's white hub, its blade orange in the edited first frame and
    // blue in the others.
    EXPECT_TRUE(run.shows([](const Shot& s) {
        return at(s, 72, 180, 0xC8, 0xB4, 0x78) && at(s, 120, 228, 0x80, 0x40, 0x20) &&
               at(s, 120, 120, 0xA0, 0x28, 0x28) && at(s, 360, 180, 255, 255, 255);
    }));
    auto blade = [](int r, int g, int b) {
        return [=](const Shot& s) {
            return s.count(240, 0, 479, 359,
                           [&](const RGB& c) { return wobtest::near(c, r, g, b, 2); }) > 200;
        };
    };
    EXPECT_TRUE(run.shows(blade(0xFF, 0x80, 0x00)));
    EXPECT_TRUE(run.shows(blade(0x00, 0xA0, 0xFF)));
    run.key("q");
    EXPECT_EQ(run.exitStatus(), 0) << run.output();

    // The saved picture: three polys, the roof's peak 35 units over the
    // walls' top, the door last.
    std::vector<std::string> house = wordsOf(dir + "/house-edited.pol");
    ASSERT_EQ(house.size(), 32u) << run.output();
    EXPECT_EQ(house[0], "3");
    double wallsTop = std::stod(house[9]), peak = std::stod(house[20]);
    EXPECT_NEAR(peak - wallsTop, 35, 1e-3);
    EXPECT_EQ(house[21], "4");
    EXPECT_EQ(house[23], "-2143280897"); // 0x804020FF
    // The saved animation: four frames, only the first one's blade orange.
    std::vector<std::string> spinner = wordsOf(dir + "/spinner-edited.pla");
    ASSERT_GE(spinner.size(), 6u);
    EXPECT_EQ(spinner[0], "4");
    EXPECT_EQ(spinner[5], "-8388353"); // 0xFF8000FF
    EXPECT_EQ(std::count(spinner.begin(), spinner.end(), "10551295"), 3);
}

TEST_F(Example, SpritesMoveOverTheBackdrop) {
    ExampleRun run(WOB_EXAMPLE_SPRITES, {}, dir);
    ASSERT_TRUE(run.findWindow("WOB example: sprites", 480, 360));
    // The backdrop stretched twofold (its top row of sky, its ground), the
    // coin stretched threefold and its left half, the craft's red cockpit.
    EXPECT_TRUE(run.shows([](const Shot& s) {
        return at(s, 240, 0, 33, 50, 100) && at(s, 100, 340, 0x20, 0x80, 0x20) &&
               at(s, 32, 32, 0xFF, 0xD0, 0x00) && at(s, 72, 16, 0xFF, 0xD0, 0x00) &&
               at(s, 239, 318, 0xFF, 0, 0);
    }));
    for (int i = 0; i < 3; ++i) {
        run.key("Right");
    }
    EXPECT_TRUE(run.shows([](const Shot& s) {
        return at(s, 239 + 24, 318, 0xFF, 0, 0) && at(s, 239, 318, 0x20, 0x80, 0x20);
    }));
    run.key("q");
    EXPECT_EQ(run.exitStatus(), 0) << run.output();
    for (const char* picture : {"backdrop.png", "ship.png", "coin.png"}) {
        EXPECT_TRUE(fs::exists(dir + "/" + picture)) << picture;
    }
}

TEST_F(Example, SoundAndMusicFollowTheKeys) {
    ExampleRun run(WOB_EXAMPLE_SOUND, {}, dir);
    ASSERT_TRUE(run.findWindow("WOB example: sound", 480, 360));
    // Lamps at x 40 and y 52 (chord looping), 92 (fading), 172 (tune once),
    // 212 (looped), 252 (stopped); the volume bar at y 128 from x 80, 200
    // pixels at full volume.
    auto lit = [](int y, int r, int g, int b) {
        return [=](const Shot& s) { return wobtest::near(s.at(40, y), r, g, b, 2); };
    };
    auto dark = [](int y) {
        return [=](const Shot& s) { return wobtest::near(s.at(40, y), 0x30, 0x30, 0x30, 2); };
    };
    auto bar = [](int x, bool on) {
        return [=](const Shot& s) {
            return wobtest::near(s.at(x, 128), 0, on ? 255 : 0, on ? 255 : 0, 2);
        };
    };
    auto all = [](std::initializer_list<std::function<bool(const Shot&)>> tests) {
        std::vector<std::function<bool(const Shot&)>> v(tests);
        return [v](const Shot& s) {
            return std::all_of(v.begin(), v.end(), [&](const auto& t) { return t(s); });
        };
    };
    EXPECT_TRUE(
        run.shows(all({dark(52), dark(92), dark(172), dark(212), dark(252), bar(270, true)})));
    run.key("1");
    run.key("2");
    EXPECT_TRUE(run.shows(lit(52, 0, 255, 0)));
    run.key("v");
    EXPECT_TRUE(run.shows(all({bar(170, true), bar(190, false)})));
    run.key("f"); // a fade of 1 s, then stopped with its volume (half) back
    EXPECT_TRUE(run.shows(all({lit(92, 255, 255, 0), dark(52)})));
    EXPECT_TRUE(run.shows(all({dark(92), dark(52), bar(170, true), bar(190, false)}), 5));

    run.key("m");
    EXPECT_TRUE(run.shows(lit(172, 0, 0, 255)));
    run.key("l");
    EXPECT_TRUE(run.shows(all({lit(212, 255, 0, 255), dark(172)})));
    run.key("s");
    EXPECT_TRUE(run.shows(all({lit(252, 255, 0, 0), dark(212)})));
    run.key("r");
    EXPECT_TRUE(run.shows(all({lit(212, 255, 0, 255), dark(252)})));
    run.key("q");
    EXPECT_EQ(run.exitStatus(), 0) << run.output();

    // What it said, in order, and nothing else but the timer's catch-up notes.
    std::istringstream lines(run.output());
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Warning: ", 0) != 0 && line.find("XGetInputFocus") == std::string::npos) {
            said.push_back(line);
        }
    }
    std::vector<std::string> want = {"tone once",    "chord looped",    "chord volume 0.50",
                                     "chord fading", "chord faded out", "tune once",
                                     "tune looped",  "tune stopped",    "tune resumed"};
    EXPECT_EQ(said, want) << run.output();
    std::ifstream tune(dir + "/tune.mid", std::ios::binary);
    char header[4] = {};
    tune.read(header, 4);
    EXPECT_EQ(std::string(header, 4), "MThd");
}

TEST_F(Example, PlotHasItsGridNumberedAxesAndCurve) {
    ExampleRun run(WOB_EXAMPLE_PLOT, {}, dir);
    ASSERT_TRUE(run.findWindow("WOB example: plot", 480, 360));
    // User x -1..13 and y -1.5..1.5 over 480 x 360 pixels.
    auto hx = [](double x) { return static_cast<int>((x + 1) * 480 / 14); };
    auto hy = [](double y) { return static_cast<int>((1.5 - y) * 120); };
    auto gridInk = [](const RGB& c) { return c.r > 30 && c.r < 110 && c.g > 90 && c.b > 90; };
    auto curve = [](const RGB& c) { return c.r > 180 && c.g > 180 && c.b < 80; };
    auto white = [](const RGB& c) { return c.r > 90 && c.g > 90 && c.b > 90 && c.r - c.b < 20; };
    EXPECT_TRUE(run.shows([&](const Shot& s) {
        bool numbers = true;
        for (int k = 1; k <= 12; ++k) {
            numbers = numbers && s.count(hx(k) - 8, 184, hx(k) + 8, 196, white) > 3;
        }
        return numbers && s.count(hx(5) - 2, 200, hx(5) + 2, 240, gridInk) > 20 &&
               s.count(hx(M_PI / 2) - 8, hy(1) - 5, hx(M_PI / 2) + 8, hy(1) + 6, curve) > 10 &&
               s.count(180, 0, 300, 25, white) > 20; // the title
    }));
    EXPECT_EQ(run.shot().count(hx(0) - 6, 184, hx(0) + 6, 196, white), 0); // not at the crossing

    run.click(240, 120); // user (6, 0.5)
    EXPECT_TRUE(run.shows([](const Shot& s) {
        return s.count(236, 116, 244, 124,
                       [](const RGB& c) { return wobtest::near(c, 0, 255, 255, 2); }) > 40;
    }));
    run.key("q");
    EXPECT_EQ(run.exitStatus(), 0) << run.output();
    EXPECT_NE(run.output().find("6.00, 0.50\n"), std::string::npos) << run.output();
}

} // namespace
