// The main menu's network game, driven by keys in the real game's window on
// the test run's virtual display: its pages reached by their keys, a host's
// address typed in, and the game that the choice starts playing with a
// partner (a headless game steered by the automatic player) to its end. The
// host's page waits on the default port, so that side runs in a network
// namespace of its own (root only; skipped otherwise).

#include "tests/support/commands.h"
#include "tests/support/program_run.h"
#include "tests/support/window_dump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The menus' green ink (over the dimmed title picture).
int greenInk(unsigned long window) {
    wobtest::WindowDump dump;
    if (!dump.parse(
            wobtest::commandOutput("xwd -silent -id " + std::to_string(window) + " 2>/dev/null")))
        return -1;
    int n = 0;
    for (int y = 0; y < dump.height; y++)
        for (int x = 0; x < dump.width; x++) {
            const wobtest::RGB c = dump.at(x, y);
            n += c.g > 90 && c.g > c.r + 60 && c.g > c.b + 60;
        }
    return n;
}

// A key typed into the window, whatever xdotool says: the key that starts
// the game ends this process's window, often before xdotool has sent its
// release, which then fails.
void type(unsigned long window, const std::string& key) {
    (void)system(
        ("xdotool key --window " + std::to_string(window) + " " + key + " 2>/dev/null").c_str());
}

// A key typed, and the window seen to show another page: the menus' ink
// changes, or the window goes. A key that the window did not take (one
// typed before the game reads keys) is typed again.
bool keyTurnsThePage(unsigned long window, const std::string& key) {
    const int before = greenInk(window);
    for (int attempt = 0; attempt < 3; attempt++) {
        type(window, key);
        if (wobtest::eventually([&] { return greenInk(window) != before; }, 3000))
            return true;
    }
    return false;
}

struct MenuCase {
    const char* name;
    bool hosts;       // the menu's game hosts; else it joins
    const char* keys; // from the main menu to the game's start; '@' types the partner's port
};

std::ostream& operator<<(std::ostream& out, const MenuCase& c) {
    return out << c.name;
}

class NetworkMenu : public ::testing::TestWithParam<MenuCase> {
  protected:
    void SetUp() override {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        if (GetParam().hosts) {
            if (geteuid() != 0)
                GTEST_SKIP() << "needs root to make a network namespace; CI runs as root";
            ns = "zvM" + std::to_string(getpid());
            if (system(("ip netns add " + ns + " && ip -n " + ns + " link set lo up").c_str()) != 0)
                GTEST_SKIP() << "network namespaces cannot be made here";
        }
    }
    void TearDown() override {
        if (!ns.empty())
            (void)system(("ip netns del " + ns).c_str());
    }

    // The program in the namespace when there is one.
    void start(wobtest::ProgramRun& run, const std::vector<std::string>& args) {
        std::vector<std::string> all;
        if (!ns.empty())
            all = {"ip", "netns", "exec", ns};
        all.push_back(ZELVANE_BINARY);
        all.insert(all.end(), args.begin(), args.end());
        run.start("/usr/bin/env", all, "",
                  {"HOME=" + run.folder(), "LIBGL_ALWAYS_SOFTWARE=1", "ALSOFT_DRIVERS=null"});
    }

    std::string ns;
};

TEST_P(NetworkMenu, ItsKeysStartAGameWithThePartner) {
    const MenuCase& c = GetParam();
    const std::string port = std::to_string(20000 + getpid() % 20000);
    wobtest::ProgramRun menu, partner;
    start(menu, {"--data", SOURCE_ROOT});
    if (!c.hosts)
        start(partner, {"--data", SOURCE_ROOT, "--host", port, "--difficulty", "3", "--headless",
                        "--automatic-player", "5", "--ticks", "150"});
    const unsigned long window = wobtest::windowTitled("Zelvane", 20);
    ASSERT_NE(0u, window) << menu.output();
    // Out of the other tests' windows' way, which open at the top left.
    (void)system(("xdotool windowmove " + std::to_string(window) + " 700 450").c_str());
    ASSERT_TRUE(keyTurnsThePage(window, "space")) << "the title took no key";
    std::string keys;
    for (const char* k = c.keys; *k; k++)
        keys += *k == '@' ? port : std::string(1, *k);
    for (char key : keys) {
        const std::string name = key == ':' ? "colon" : key == '.' ? "period" : std::string(1, key);
        ASSERT_TRUE(keyTurnsThePage(window, name)) << "the key " << key;
    }
    if (c.hosts) {
        ASSERT_TRUE(menu.outputHas("Waiting for a partner on UDP port 7447", 20)) << menu.output();
        start(partner, {"--data", SOURCE_ROOT, "--join", "127.0.0.1", "--headless",
                        "--automatic-player", "6", "--ticks", "150"});
    } else {
        type(window, "Return");
    }
    EXPECT_EQ(0, partner.exitStatus(60)) << partner.output();
    EXPECT_EQ(0, menu.exitStatus(30)) << menu.output();
    const std::string steers = c.hosts ? "the partner who joined: difficulty 3, this side steers "
                                         "player 1."
                                       : "the host: difficulty 3, this side steers player 2.";
    EXPECT_NE(std::string::npos, menu.output().find("Network game with " + steers))
        << menu.output();
    EXPECT_NE(std::string::npos, partner.output().find("all equal")) << partner.output();
}

INSTANTIATE_TEST_SUITE_P(Pages, NetworkMenu,
                         ::testing::Values(MenuCase{"Hosts", true, "513"},
                                           MenuCase{"Joins", false, "52127.0.0.1:@"}),
                         [](const ::testing::TestParamInfo<MenuCase>& param) {
                             return std::string(param.param.name);
                         });

// The mouse over the network: moved over the window of the side that
// joins, it aims player 2, and the host's journal of the session (its
// partner's inputs as they came) holds the aims, and verifies.
TEST(NetworkMouse, AimsThePartnersPlayerOnTheHost) {
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    const std::string port = std::to_string(20000 + (getpid() + 7) % 20000);
    wobtest::ProgramRun host, join;
    const std::string journal = host.folder() + "/host.journal";
    host.start(ZELVANE_BINARY, {"--data", SOURCE_ROOT, "--host", port, "--headless",
                                "--automatic-player", "7", "--ticks", "250", "--record", journal});
    join.start(ZELVANE_BINARY, {"--data", SOURCE_ROOT, "--join", "127.0.0.1:" + port}, "",
               {"HOME=" + join.folder(), "LIBGL_ALWAYS_SOFTWARE=1", "ALSOFT_DRIVERS=null"});
    ASSERT_TRUE(join.outputHas("Network game with the host", 20)) << join.output();
    const unsigned long window = wobtest::windowTitled("Zelvane", 20);
    ASSERT_NE(0u, window);
    const std::string id = std::to_string(window);
    (void)system(("xdotool windowmove " + id + " 700 450 2>/dev/null").c_str());
    for (int i = 0; i < 20 && host.exitStatus(0.2) < 0; i++)
        (void)system(("xdotool mousemove --window " + id + " " + std::to_string(100 + 15 * i) +
                      " " + std::to_string(300 - 5 * i) + " 2>/dev/null")
                         .c_str());
    EXPECT_EQ(0, host.exitStatus(30)) << host.output();
    EXPECT_EQ(0, join.exitStatus(30)) << join.output();
    const std::string text = wobtest::fileText(journal);
    // "a TICK PLAYER X Y": the host steers player 1 (0), the mouse player 2 (1).
    std::istringstream lines(text);
    std::string line;
    int partnersAims = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind;
        long tick = 0;
        int player = -1;
        if (fields >> kind >> tick >> player && kind == "a" && player == 1)
            partnersAims++;
    }
    EXPECT_GT(partnersAims, 0) << "no aim of player 2 in the host's journal";
    int status = -1;
    wobtest::commandOutput(std::string(ZELVANE_BINARY) + " --data " + SOURCE_ROOT + " --replay " +
                               journal + " --verify >/dev/null 2>&1",
                           &status);
    EXPECT_EQ(0, status);
}

} // namespace
