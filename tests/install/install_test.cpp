// The installed tree, as a player and a programmer meet it: the build is
// installed into a temporary folder with --prefix, again with DESTDIR under
// the prefix /usr (which the test then runs from where it was staged, so the
// launcher must find everything relative to itself), and its library
// component alone. Checked: the layout and the complete data tree; --help and
// --version without a display; the launcher started from another directory
// verifies a journal named there, and records one there while it shows the
// title screen (its window read back with xwd and compared with
// the title picture); a program built against the installed WOB, once with
// find_package(WOB) and once with pkg-config, draws a pixel it reads back,
// the source tree added to another project configures only the libraries,
// and the examples folder builds as a project of its own against it; the menu entry, the AppStream
// file and the man pages pass their validators.

#include "platform/imagefile/imagefile.h"
#include "tests/support/window_dump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command; its exit status, with standard output and error in
// `output`.
int run(const std::string& command, std::string* output = nullptr) {
    std::string text;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    int status = pclose(pipe);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool eventually(const std::function<bool()>& condition, int milliseconds = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < end);
    return condition();
}

class Installed : public ::testing::Test {
  protected:
    static fs::path root, prefix, staged;
    static std::string failure; // why the installs failed; empty when they worked

    static void SetUpTestSuite() {
        char pattern[] = "/tmp/wob-install-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        prefix = root / "prefix";
        staged = root / "stage" / "usr";
        std::string out;
        const std::string install = quoted(CMAKE_COMMAND) + " --install " + quoted(WOB_BUILD_DIR);
        if (run(install + " --prefix " + quoted(prefix), &out) != 0)
            failure = "cmake --install --prefix failed:\n" + out;
        else if (run("DESTDIR=" + quoted(root / "stage") + " " + install + " --prefix /usr",
                     &out) != 0)
            failure = "cmake --install with DESTDIR failed:\n" + out;
    }

    static void TearDownTestSuite() { fs::remove_all(root); }

    void SetUp() override { ASSERT_EQ(failure, ""); }

    static fs::path libDir(const fs::path& base) { return base / INSTALL_LIBDIR; }
};

fs::path Installed::root, Installed::prefix, Installed::staged;
std::string Installed::failure;

TEST_F(Installed, HasTheGameTheLibraryAndTheirFiles) {
    const std::vector<fs::path> files = {
        "games/zelvane",
        "lib/games/zelvane/zelvane",
        "share/games/zelvane/Data/Levels/0",
        "share/man/man6/zelvane.6",
        "share/man/man6/zelvane-sheet.6",
        "share/man/man6/zelvane-check.6",
        "share/man/man1/wobmidi-play.1",
        "share/man/man1/wobedit.1",
        "share/man/man3/WOB.3",
        "share/applications/zelvane.desktop",
        "share/metainfo/org.zelvane.Zelvane.metainfo.xml",
        "share/icons/hicolor/scalable/apps/zelvane.svg",
        "games/zelvane-sheet",
        "games/zelvane-check",
        "bin/wobmidi-play",
        "bin/wobedit",
        "include/WOB/WOB.h",
        "include/WOB/WOBBitmaps.h",
        "include/WOB/WOBAudio.h",
        "include/WOB/WOBMidi.h",
        fs::path(INSTALL_LIBDIR) / "libWOB.a",
        fs::path(INSTALL_LIBDIR) / "libWOBBitmaps.a",
        fs::path(INSTALL_LIBDIR) / "libWOBAudio.a",
        fs::path(INSTALL_LIBDIR) / "libWOBMidi.a",
        fs::path(INSTALL_LIBDIR) / "pkgconfig/wob.pc",
        fs::path(INSTALL_LIBDIR) / "pkgconfig/wobbitmaps.pc",
        fs::path(INSTALL_LIBDIR) / "pkgconfig/wobaudio.pc",
        fs::path(INSTALL_LIBDIR) / "pkgconfig/wobmidi.pc",
        fs::path(INSTALL_LIBDIR) / "cmake/WOB/WOBConfig.cmake",
        fs::path(INSTALL_LIBDIR) / "cmake/WOB/WOBConfigVersion.cmake",
    };
    for (const fs::path& f : files)
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    for (const char* program : {"games/zelvane", "lib/games/zelvane/zelvane", "bin/wobmidi-play"})
        EXPECT_EQ(access((prefix / program).c_str(), X_OK), 0) << program;
}

// The library component alone: what a programmer needs, nothing of the game.
TEST_F(Installed, LibraryComponentHoldsOnlyTheLibrary) {
    const fs::path library = root / "library";
    std::string out;
    ASSERT_EQ(run(quoted(CMAKE_COMMAND) + " --install " + quoted(WOB_BUILD_DIR) +
                      " --component library --prefix " + quoted(library),
                  &out),
              0)
        << out;
    const fs::path lib = INSTALL_LIBDIR;
    for (const fs::path& f :
         {fs::path("include/WOB/WOB.h"), fs::path("bin/wobmidi-play"), fs::path("bin/wobedit"),
          lib / "libWOBMidi.a", lib / "pkgconfig/wobaudio.pc", lib / "cmake/WOB/WOBConfig.cmake"})
        EXPECT_TRUE(fs::is_regular_file(library / f)) << f;
    for (const char* f : {"games", "lib/games", "share/games", "share/applications"})
        EXPECT_FALSE(fs::exists(library / f)) << f;
}

TEST_F(Installed, IconsHaveTheirSizes) {
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const std::string png =
            readFile(prefix / "share/icons/hicolor" / size / "apps/zelvane.png");
        ASSERT_GE(png.size(), 24u) << size;
        EXPECT_EQ(png.substr(1, 3), "PNG") << size;
        auto field = [&](size_t at) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(png.data()) + at;
            return int(p[0]) << 24 | int(p[1]) << 16 | int(p[2]) << 8 | int(p[3]);
        };
        EXPECT_EQ(field(16), side) << size;
        EXPECT_EQ(field(20), side) << size;
        EXPECT_EQ(png[25], 6) << size << ": RGBA, so that the background shows through";
    }
}

// Every file of the source tree's Data/, generated ones included, with the
// same size.
TEST_F(Installed, DataTreeIsComplete) {
    const fs::path source = fs::path(WOB_SOURCE_DIR) / "Data";
    const fs::path installed = prefix / "share/games/zelvane/Data";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.rfind(".tmp-", 0) == 0)
            continue;
        const fs::path copy = installed / fs::relative(entry.path(), source);
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
        EXPECT_EQ(fs::file_size(copy), entry.file_size()) << copy;
        files++;
    }
    std::ifstream generated(DATAGEN_LIST);
    for (std::string line; std::getline(generated, line);) {
        if (!line.empty() && line[0] != '#') {
            EXPECT_TRUE(fs::is_regular_file(installed / line)) << line;
        }
    }
    EXPECT_GT(files, 100);
}

// The level designers' checker finds nothing wrong with the installed data,
// from anywhere and without a display.
TEST_F(Installed, CheckerPassesTheInstalledData) {
    std::string out;
    EXPECT_EQ(run("cd / && env -u DISPLAY " + quoted(prefix / "games/zelvane-check") + " " +
                      quoted(prefix / "share/games/zelvane"),
                  &out),
              0)
        << out;
    EXPECT_EQ(out, "");
}

TEST_F(Installed, HelpAndVersionNeedNoDisplay) {
    const std::string launcher = "cd / && env -u DISPLAY " + quoted(prefix / "games/zelvane");
    std::string out;
    EXPECT_EQ(run(launcher + " --version", &out), 0);
    EXPECT_EQ(out, std::string("zelvane ") + WOB_VERSION + "\n");
    EXPECT_EQ(run(launcher + " --help", &out), 0);
    EXPECT_EQ(out.rfind("Usage: zelvane", 0), 0u) << out;
    EXPECT_NE(out.find("zelvane(6)"), std::string::npos) << out;
    EXPECT_NE(out.find("Data/ folder below DIR of --data DIR"), std::string::npos) << out;
}

// The launcher leaves the player in the directory it was started in: a
// journal named there is found there, while the data come from the
// installed folder; a --data of the player's own wins over the launcher's.
TEST_F(Installed, LauncherFindsTheJournalWhereItIsStarted) {
    const fs::path home = root / "journal-home";
    fs::create_directories(home);
    fs::copy_file(fs::path(WOB_SOURCE_DIR) / "tests/fixtures/replay/demo.journal",
                  home / "q.journal", fs::copy_options::overwrite_existing);
    const std::string launcher = "cd " + quoted(home) + " && env -u DISPLAY HOME=" + quoted(home) +
                                 " " + quoted(prefix / "games/zelvane");
    std::string out;
    EXPECT_EQ(run(launcher + " --replay q.journal --verify", &out), 0) << out;
    EXPECT_NE(out.find("\nq.journal: all "), std::string::npos) << out;
    EXPECT_EQ(run(launcher + " --data " + quoted(home) + " --replay q.journal --verify", &out), 2)
        << out;
    EXPECT_NE(out.find("recorded with other data"), std::string::npos) << out;
    EXPECT_EQ(run(launcher + " --data nowhere --replay q.journal --verify", &out), 2) << out;
    EXPECT_NE(out.find("The data folder \"nowhere\" named with --data cannot be used: No such "
                       "file or directory."),
              std::string::npos)
        << out;
}

// The menu entry, the AppStream file and the man pages as their tools see them.
TEST_F(Installed, PassesTheValidators) {
    const fs::path share = prefix / "share";
    const struct {
        std::string command;
        fs::path file;
    } checks[] = {
        {"desktop-file-validate", share / "applications/zelvane.desktop"},
        {"appstreamcli validate --no-net", share / "metainfo/org.zelvane.Zelvane.metainfo.xml"},
    };
    for (const auto& c : checks) {
        std::string out;
        EXPECT_EQ(run(c.command + " " + quoted(c.file), &out), 0) << c.command << ":\n" << out;
    }
    for (const char* page : {"man6/zelvane.6", "man6/zelvane-sheet.6", "man6/zelvane-check.6",
                             "man1/wobmidi-play.1", "man1/wobedit.1", "man3/WOB.3"}) {
        const std::string man = "MANWIDTH=80 man --warnings -l " + quoted(share / "man" / page);
        std::string warnings, text;
        // Braced, so that run's own 2>&1 does not send the warnings away too.
        EXPECT_EQ(run("{ " + man + " 2>&1 >/dev/null; }", &warnings), 0) << page;
        EXPECT_EQ(warnings, "") << page;
        EXPECT_EQ(run(man + " 2>/dev/null", &text), 0) << page;
        EXPECT_NE(text.find("EXIT STATUS"), std::string::npos) << page << ":\n" << text;
    }
}

class Consumer : public Installed {
  protected:
    // Runs the program built against the installed library on the test
    // run's display: it prints the pixel it read back.
    static void drawsRed(const fs::path& program) {
        ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test starts Xvfb)";
        std::string out;
        EXPECT_EQ(run(quoted(program), &out), 0) << out;
        EXPECT_NE(out.find("255 0 0"), std::string::npos) << out;
    }
};

TEST_F(Consumer, BuiltWithFindPackageDrawsAPixel) {
    const fs::path build = root / "consumer-cmake";
    std::string out;
    ASSERT_EQ(run(quoted(CMAKE_COMMAND) + " -S " + quoted(CONSUMER_SOURCE) + " -B " +
                      quoted(build) + " -DCMAKE_PREFIX_PATH=" + quoted(prefix) +
                      " -DCMAKE_CXX_COMPILER=" + quoted(CXX_COMPILER),
                  &out),
              0)
        << out;
    ASSERT_EQ(run(quoted(CMAKE_COMMAND) + " --build " + quoted(build), &out), 0) << out;
    drawsRed(build / "consumer");
}

// The tree as a subdirectory of another project gives the same four targets
// and only the libraries; asked for, the examples and tools come too, under
// names of their own beside the project's targets gallery, wobedit and the
// like; <WOB/WOB.h> and <WOB.h> both resolve (a file that includes the
// headers is compiled; the libraries are only configured: building them
// again would double the test's time).
TEST_F(Consumer, TreeAsSubdirectoryGivesOnlyTheLibraries) {
    struct Case {
        const char* options;
        std::vector<const char*> wanted, unwanted;
    } cases[] = {
        {"",
         {"... consumer", "... WOB", "... WOBMidi", "... gallery", "... wobedit"},
         {"... zelvane", "... zelvane-datagen", "... install_test", "... wob_wobmidi_play",
          "... wob_wobedit", "... wob_example_gallery", "... wob_example_timer"}},
        {"-DWOB_EXAMPLES=ON -DWOB_TOOLS=ON",
         {"... wob_wobmidi_play", "... wob_wobedit", "... wob_example_gallery",
          "... wob_example_timer", "... wob_demo", "... gallery", "... wobedit"},
         {"... zelvane"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const fs::path build = root / ("consumer-subdirectory-" + std::to_string(++n));
        std::string out, targets;
        ASSERT_EQ(run(quoted(CMAKE_COMMAND) + " -S " + quoted(CONSUMER_SOURCE) + " -B " +
                          quoted(build) + " -DWOB_TREE=" + quoted(WOB_SOURCE_DIR) +
                          " -DCMAKE_CXX_COMPILER=" + quoted(CXX_COMPILER) + " " + c.options,
                      &out),
                  0)
            << out;
        ASSERT_EQ(
            run(quoted(CMAKE_COMMAND) + " --build " + quoted(build) + " --target help", &targets),
            0);
        for (const char* wanted : c.wanted)
            EXPECT_NE(targets.find(std::string(wanted) + "\n"), std::string::npos) << wanted;
        for (const char* unwanted : c.unwanted)
            EXPECT_EQ(targets.find(std::string(unwanted) + "\n"), std::string::npos) << unwanted;
    }
    std::string out;
    EXPECT_EQ(run(quoted(CMAKE_COMMAND) + " --build " + quoted(root / "consumer-subdirectory-1") +
                      " --target consumer_headers",
                  &out),
              0)
        << out;
}

// The examples folder, as libwob-dev ships it, is a project of its own that
// builds against the installed library.
TEST_F(Consumer, ExamplesBuildAgainstTheInstalledLibrary) {
    const fs::path build = root / "examples";
    std::string out;
    ASSERT_EQ(run(quoted(CMAKE_COMMAND) + " -S " + quoted(fs::path(WOB_SOURCE_DIR) / "examples") +
                      " -B " + quoted(build) + " -DCMAKE_PREFIX_PATH=" + quoted(prefix) +
                      " -DCMAKE_CXX_COMPILER=" + quoted(CXX_COMPILER),
                  &out),
              0)
        << out;
    ASSERT_EQ(run(quoted(CMAKE_COMMAND) + " --build " + quoted(build) + " -j4", &out), 0) << out;
    for (const char* program : {"timer/timer", "plot/plot", "sound/sound", "sprites/sprites",
                                "polyfiles/polyfiles", "gallery/gallery", "demo/wob_demo"})
        EXPECT_EQ(access((build / program).c_str(), X_OK), 0) << program;
}

// From the tree staged for /usr, used where it was staged: the .pc files
// find the prefix from their own place.
TEST_F(Consumer, BuiltWithPkgConfigDrawsAPixel) {
    const fs::path program = root / "consumer-pkg-config";
    const std::string flags = "PKG_CONFIG_PATH=" + quoted(libDir(staged) / "pkgconfig") +
                              " pkg-config --cflags --libs wob wobbitmaps wobaudio wobmidi";
    std::string out;
    ASSERT_EQ(run(flags, &out), 0) << out;
    ASSERT_EQ(run(quoted(CXX_COMPILER) + " -o " + quoted(program) + " " +
                      quoted(fs::path(CONSUMER_SOURCE) / "consumer.cpp") + " $(" + flags + ")",
                  &out),
              0)
        << out;
    drawsRed(program);
}

// The title picture, and how much of it a screenshot of the game's window
// shows: the picture covers the 4:3 field, 512 x 384 window pixels from row
// 64 down, so each block of 16 x 16 window pixels is compared with its
// 32 x 32 pixels of the picture by mean colour. Only blocks of the picture that are not dark are
// counted (a black window matches the dark ones); stars and the rising
// background pictures drawn over the title may spoil a few.
struct TitleMatch {
    int bright = 0, matching = 0;
};

TitleMatch compareWithTitle(const wobtest::WindowDump& shot, const wobplatform::BitmapRep& title) {
    TitleMatch m;
    const int block = 16;
    const int top = 64; // the field's first row in the window
    for (int by = top; by < top + 384; by += block)
        for (int bx = 0; bx < 512; bx += block) {
            double window[3] = {0, 0, 0}, picture[3] = {0, 0, 0};
            for (int y = by; y < by + block; y++)
                for (int x = bx; x < bx + block; x++) {
                    const wobtest::RGB c = shot.at(x, y);
                    window[0] += c.r, window[1] += c.g, window[2] += c.b;
                }
            int n = 0;
            for (int y = (by - top) * 2; y < (by - top + block) * 2; y++)
                for (int x = bx * 2; x < (bx + block) * 2; x++, n++)
                    for (int k = 0; k < 3; k++)
                        picture[k] += title.pixels[(size_t(y) * title.pixelsWide + x) * 3 + k];
            bool close = true;
            double light = 0;
            for (int k = 0; k < 3; k++) {
                window[k] /= block * block, picture[k] /= n;
                close = close && std::abs(window[k] - picture[k]) <= 32;
                light += picture[k] / 3;
            }
            if (light >= 60) {
                m.bright++;
                m.matching += close;
            }
        }
    return m;
}

TEST_F(Installed, LauncherFromAnotherDirectoryShowsTheTitleScreen) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test starts Xvfb)";
    auto image =
        wobplatform::OpenImageFile(staged / "share/games/zelvane/Data/Graphics/Title Screen.tiff");
    ASSERT_TRUE(image && image->valid && image->bitmap);
    const wobplatform::BitmapRep& title = *image->bitmap;
    ASSERT_EQ(title.pixelsWide, 1024);
    ASSERT_EQ(title.pixelsHigh, 768);
    ASSERT_EQ(title.samplesPerPixel, 3);

    const fs::path elsewhere = root / "elsewhere", errors = root / "game-stderr.txt";
    fs::create_directories(elsewhere);
    const pid_t pid = fork();
    if (pid == 0) {
        int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        dup2(err, 1);
        setenv("HOME", elsewhere.c_str(), 1);
        const std::string launcher = staged / "games/zelvane";
        if (chdir(elsewhere.c_str()) == 0)
            execl(launcher.c_str(), "zelvane", "--record", "run.journal",
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    struct Stop {
        pid_t pid;
        ~Stop() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } stop{pid};

    std::string window;
    ASSERT_TRUE(eventually([&] {
        std::string ids;
        run("xdotool search --name '^Zelvane$' 2>/dev/null", &ids);
        window = ids.substr(0, ids.find('\n'));
        return !window.empty();
    })) << "no window named Zelvane; the game's output:\n"
        << readFile(errors);
    // Clear of the other test programs' windows, which open at the top left
    // and are at most 640 x 480 (xwd shows what covers a window).
    std::string geometry;
    int width = 0, height = 0;
    run("xdotool getdisplaygeometry", &geometry);
    ASSERT_EQ(sscanf(geometry.c_str(), "%d %d", &width, &height), 2);
    ASSERT_GE(width, 640 + 512);
    ASSERT_GE(height, 480 + 512);
    run("xdotool windowmove " + window + " " + std::to_string(width - 512) + " " +
        std::to_string(height - 512));

    TitleMatch best;
    const bool shown = eventually([&] {
        std::string dump;
        wobtest::WindowDump shot;
        if (run("xwd -silent -id " + window + " 2>/dev/null", &dump) != 0 || !shot.parse(dump) ||
            shot.width != 512 || shot.height != 512)
            return false;
        TitleMatch m = compareWithTitle(shot, title);
        if (m.matching * best.bright >= best.matching * m.bright)
            best = m;
        return m.bright >= 20 && m.matching >= m.bright * 8 / 10;
    });
    EXPECT_TRUE(shown) << "at best " << best.matching << " of the title's " << best.bright
                       << " bright blocks were on the screen; the game's output:\n"
                       << readFile(errors);
    // Opened at start-up, just after the title's first frame (its lines are
    // written as the buffer fills).
    EXPECT_TRUE(eventually([&] { return fs::is_regular_file(elsewhere / "run.journal"); }))
        << "the journal goes where the game was started; the game's output:\n"
        << readFile(errors);
    EXPECT_FALSE(fs::exists(staged / "share/games/zelvane/run.journal"));
}

} // namespace
