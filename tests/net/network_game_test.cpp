// Two real game processes over a real network: two network namespaces made
// here, joined by a veth pair (0 ms) or through two vde_switch hubs on tap
// devices with wirefilter between them (delay, jitter, loss), each game
// headless and steered by the automatic player. Each must end with the
// digests equal every second and a journal that verifies, the same on both
// sides; a partner killed mid-game ends the other's game with its message.
// The figures (rollbacks a second, the longest rollback, the longest stall)
// are printed and recorded. Needs root for the namespaces: skipped, with
// the reason, otherwise.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The sanitizer's options of a windowed game: the GL driver's own leaks at
// exit are not the game's (the headless games keep the leak check).
std::string windowedSanitizer() {
    const char* options = getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0";
}

// A command of this test's own, quiet; its exit status.
int run(const std::string& command) {
    return system(("{ " + command + "; } >/dev/null 2>&1").c_str());
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A process started here, in its own process group, ended by its id.
pid_t start(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status; the processor time it used (and its children) in cpu.
int waitFor(pid_t pid, double* cpu = nullptr) {
    int status = 0;
    rusage used = {};
    wait4(pid, &status, 0, &used);
    if (cpu)
        *cpu = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
               double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void endGroup(pid_t pid) {
    if (pid > 0) {
        kill(-pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

struct Line {
    const char* name;
    int delay, jitter;   // ms each way
    int loss;            // per cent
    int inputDelay = -1; // ticks, -1 for the game's default
};

class NetworkGame : public ::testing::TestWithParam<Line> {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to make network namespaces (ip netns); CI runs as root";
        const std::string id = std::to_string(getpid());
        a = "zvA" + id;
        b = "zvB" + id;
        char folder[] = "/tmp/zelvane-net-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        dir = folder;
        if (run("ip netns add " + a) != 0 || run("ip netns add " + b) != 0)
            GTEST_SKIP() << "network namespaces cannot be made here";
        made = true;
        ASSERT_EQ(0, run("ip -n " + a + " link set lo up"));
        ASSERT_EQ(0, run("ip -n " + b + " link set lo up"));
        const Line& line = GetParam();
        if (line.delay == 0 && line.loss == 0) {
            ASSERT_EQ(0, run("ip link add zva" + id + " type veth peer name zvb" + id));
            ASSERT_EQ(0, run("ip link set zva" + id + " netns " + a));
            ASSERT_EQ(0, run("ip link set zvb" + id + " netns " + b));
            address(a, "zva" + id, "10.77.0.1");
            address(b, "zvb" + id, "10.77.0.2");
            return;
        }
        if (run("command -v vde_switch && command -v wirefilter && command -v dpipe") != 0)
            GTEST_SKIP() << "vde2 (vde_switch, wirefilter, dpipe) is not installed";
        // A hub on a tap device in each namespace, the two joined through
        // wirefilter.
        for (const std::string& ns : {a, b}) {
            const std::string pidFile = dir + "/" + ns + ".hub.pid";
            ASSERT_EQ(0, run("ip netns exec " + ns + " vde_switch -hub -tap zvt" + ns + " -sock " +
                             dir + "/" + ns + ".sock -daemon -pidfile " + pidFile));
            for (int i = 0; i < 50 && fileText(pidFile).empty(); i++)
                usleep(100000); // the daemon writes it once it runs
            pid_t hub = atoi(fileText(pidFile).c_str());
            ASSERT_GT(hub, 0);
            daemons.push_back(hub);
        }
        std::string filter = "-d " + std::to_string(line.delay) + "+" + std::to_string(line.jitter);
        if (line.loss)
            filter += " -l " + std::to_string(line.loss);
        pid_t wire = start({"sh", "-c",
                            "exec dpipe vde_plug " + dir + "/" + a + ".sock = wirefilter " +
                                filter + " = vde_plug " + dir + "/" + b + ".sock"},
                           dir + "/wire.out", dir + "/wire.err");
        processes.push_back(wire);
        for (int i = 0; i < 50 && run("ip -n " + a + " link show zvt" + a) != 0; i++)
            usleep(100000);
        address(a, "zvt" + a, "10.77.0.1");
        address(b, "zvt" + b, "10.77.0.2");
    }

    void address(const std::string& ns, const std::string& device, const std::string& ip) {
        ASSERT_EQ(0, run("ip -n " + ns + " addr add " + ip + "/24 dev " + device));
        ASSERT_EQ(0, run("ip -n " + ns + " link set " + device + " up"));
    }

    void TearDown() override {
        for (pid_t pid : processes)
            endGroup(pid);
        for (pid_t pid : daemons)
            kill(pid, SIGKILL); // a hub reading its console takes no SIGTERM
        if (made) {
            run("ip netns del " + a);
            run("ip netns del " + b);
        }
        if (!dir.empty())
            run("rm -rf " + dir);
    }

    // A game in a namespace: host or join, with its seed; headless, or in a
    // window of the test run's display.
    pid_t game(const std::string& ns, const std::string& side, const std::string& seed, long ticks,
               bool headless = true) {
        std::vector<std::string> args = {
            "ip", "netns", "exec", ns, "env", "HOME=" + dir, "LIBGL_ALWAYS_SOFTWARE=1"};
        if (!headless)
            args.push_back(windowedSanitizer());
        args.insert(args.end(), {ZELVANE_BINARY, "--data", SOURCE_ROOT});
        if (side == "host")
            args.insert(args.end(), {"--host", "7447", "--difficulty", "2"});
        else
            args.insert(args.end(), {"--join", "10.77.0.1"});
        if (headless)
            args.push_back("--headless");
        args.insert(args.end(), {"--automatic-player", seed, "--ticks", std::to_string(ticks),
                                 "--record", dir + "/" + side + ".journal"});
        if (GetParam().inputDelay >= 0)
            args.insert(args.end(), {"--input-delay", std::to_string(GetParam().inputDelay)});
        return start(args, dir + "/" + side + ".out", dir + "/" + side + ".err");
    }

    std::string a, b, dir;
    bool made = false;
    std::vector<pid_t> processes; // in groups of their own
    std::vector<pid_t> daemons;   // the hubs, which left their group
};

std::string lastDigest(const std::string& journal) {
    std::istringstream lines(journal);
    std::string line, last;
    while (std::getline(lines, line))
        if (line.rfind("d ", 0) == 0)
            last = line;
    return last;
}

TEST_P(NetworkGame, EndsWithEqualDigestsOnBothSides) {
    const long ticks = 500; // 20 seconds of play
    pid_t host = game(a, "host", "11", ticks);
    usleep(300000); // the host waits before the partner joins
    pid_t join = game(b, "join", "12", ticks);
    int hostStatus = waitFor(host), joinStatus = waitFor(join);
    const std::string hostOut = fileText(dir + "/host.out"), joinOut = fileText(dir + "/join.out");
    printf("%s, host: %s%s, join: %s", GetParam().name, hostOut.c_str(), "", joinOut.c_str());
    EXPECT_EQ(0, hostStatus) << fileText(dir + "/host.err");
    EXPECT_EQ(0, joinStatus) << fileText(dir + "/join.err");
    EXPECT_NE(std::string::npos, hostOut.find("all equal")) << hostOut;
    EXPECT_NE(std::string::npos, joinOut.find("all equal")) << joinOut;
    EXPECT_NE(std::string::npos, hostOut.find(std::to_string(ticks) + " ticks")) << hostOut;
    const std::string hostJournal = fileText(dir + "/host.journal");
    const std::string joinJournal = fileText(dir + "/join.journal");
    EXPECT_EQ(lastDigest(hostJournal), lastDigest(joinJournal));
    EXPECT_NE("", lastDigest(hostJournal));
    for (const char* side : {"host", "join"}) {
        std::string verify = std::string(ZELVANE_BINARY) + " --data " + SOURCE_ROOT + " --replay " +
                             dir + "/" + side + ".journal --verify";
        EXPECT_EQ(0, run(verify)) << side << "'s journal does not verify";
    }
    RecordProperty("host", hostOut);
    RecordProperty("join", joinOut);
}

// The slow lines at each input delay: the figures that chose the default.
INSTANTIATE_TEST_SUITE_P(
    Lines, NetworkGame,
    ::testing::Values(Line{"0 ms", 0, 0, 0}, Line{"50 ms +- 10 ms, delay 0", 25, 5, 0, 0},
                      Line{"50 ms +- 10 ms, delay 1", 25, 5, 0, 1},
                      Line{"50 ms +- 10 ms, delay 2", 25, 5, 0, 2},
                      Line{"150 ms +- 30 ms, 5 % loss, delay 0", 75, 15, 5, 0},
                      Line{"150 ms +- 30 ms, 5 % loss, delay 1", 75, 15, 5, 1},
                      Line{"150 ms +- 30 ms, 5 % loss, delay 2", 75, 15, 5, 2}),
    [](const ::testing::TestParamInfo<Line>& param) {
        const Line& line = param.param;
        return std::string(line.delay == 0 ? "Direct"
                           : line.loss     ? "SlowAndLossy"
                                           : "Delayed") +
               (line.inputDelay >= 0 ? "InputDelay" + std::to_string(line.inputDelay) : "");
    });

// The processor time of a frame of a network game beside that of a local
// game of two players, in one run, both in a window of the test run's
// display: the host's game over the 50 ms line, then the same ticks played
// locally (its journal replayed in a window, at the same pace). Figures
// only, printed and recorded: their targets are the benchmarks' business.
class Cost : public NetworkGame {};

TEST_P(Cost, OfAFrameBesideALocalGame) {
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    const long ticks = 500;
    pid_t host = game(a, "host", "41", ticks, false);
    usleep(300000);
    pid_t join = game(b, "join", "42", ticks);
    double networkCpu = 0, localCpu = 0;
    ASSERT_EQ(0, waitFor(join)) << fileText(dir + "/join.err");
    ASSERT_EQ(0, waitFor(host, &networkCpu)) << fileText(dir + "/host.err");
    pid_t local = start({"env", "HOME=" + dir, "LIBGL_ALWAYS_SOFTWARE=1", windowedSanitizer(),
                         ZELVANE_BINARY, "--data", SOURCE_ROOT, "--replay", dir + "/host.journal"},
                        dir + "/local.out", dir + "/local.err");
    ASSERT_EQ(0, waitFor(local, &localCpu)) << fileText(dir + "/local.err");
    const std::string hostOut = fileText(dir + "/host.out");
    char figures[300];
    snprintf(figures, sizeof figures,
             "processor time a frame over %s: %.2f ms in the network game (in its window), %.2f "
             "ms in a local game of two players of the same ticks (its journal in a window): "
             "%.2f times",
             GetParam().name, networkCpu * 1000 / ticks, localCpu * 1000 / ticks,
             networkCpu / localCpu);
    printf("%s; host: %s", figures, hostOut.c_str());
    EXPECT_NE(std::string::npos, hostOut.find("all equal")) << hostOut;
    RecordProperty("cost", figures);
    RecordProperty("host", hostOut);
}

INSTANTIATE_TEST_SUITE_P(Lines, Cost, ::testing::Values(Line{"50 ms +- 10 ms", 25, 5, 0}));

// Faults of a direct line. A partner killed mid-game: the other side's
// network game ends within the silence bound with its message, and it plays
// on alone to its end; its journal of the whole game verifies.
class PartnerKilled : public NetworkGame {};

TEST_P(PartnerKilled, TheOtherPlaysOnAlone) {
    const long ticks = 400; // 16 seconds: 4 together, 5 of silence, the rest alone
    pid_t host = game(a, "host", "21", ticks);
    usleep(300000);
    pid_t join = game(b, "join", "22", ticks);
    sleep(4); // some seconds of play
    kill(-join, SIGKILL);
    waitFor(join);
    int hostStatus = waitFor(host);
    EXPECT_EQ(0, hostStatus);
    const std::string err = fileText(dir + "/host.err"), out = fileText(dir + "/host.out");
    EXPECT_NE(std::string::npos, err.find("The partner has been silent for 5 seconds: the network "
                                          "game ends. You play on alone."))
        << err;
    EXPECT_NE(std::string::npos, out.find(std::to_string(ticks) + " ticks")) << out;
    EXPECT_NE(std::string::npos, out.find("Played alone from tick ")) << out;
    EXPECT_EQ(0, run(std::string(ZELVANE_BINARY) + " --data " + SOURCE_ROOT + " --replay " + dir +
                     "/host.journal --verify"));
}

// A partition of 3 seconds (nftables drops everything that comes into the
// joiner's namespace) that heals: both games wait, then go on with equal
// digests, and both journals verify; the stall is in the figures.
TEST_P(PartnerKilled, APartitionOfThreeSecondsHeals) {
    if (run("command -v nft") != 0)
        GTEST_SKIP() << "nftables (nft) is not installed";
    const long ticks = 375;
    pid_t host = game(a, "host", "31", ticks);
    usleep(300000);
    pid_t join = game(b, "join", "32", ticks);
    sleep(4);
    ASSERT_EQ(0, run("ip netns exec " + b + " nft add table inet zvcut"));
    ASSERT_EQ(0, run("ip netns exec " + b +
                     " nft 'add chain inet zvcut input { type filter hook input priority 0; "
                     "policy drop; }'"));
    sleep(3);
    ASSERT_EQ(0, run("ip netns exec " + b + " nft delete table inet zvcut"));
    EXPECT_EQ(0, waitFor(join)) << fileText(dir + "/join.err");
    EXPECT_EQ(0, waitFor(host)) << fileText(dir + "/host.err");
    const std::string hostOut = fileText(dir + "/host.out"), joinOut = fileText(dir + "/join.out");
    printf("partition of 3 s, host: %sjoin: %s", hostOut.c_str(), joinOut.c_str());
    EXPECT_NE(std::string::npos, hostOut.find("all equal")) << hostOut;
    EXPECT_NE(std::string::npos, joinOut.find("all equal")) << joinOut;
    EXPECT_NE(std::string::npos, joinOut.find(std::to_string(ticks) + " ticks")) << joinOut;
    EXPECT_NE(std::string::npos, hostOut.find(std::to_string(ticks) + " ticks")) << hostOut;
    for (const char* side : {"host", "join"})
        EXPECT_EQ(0, run(std::string(ZELVANE_BINARY) + " --data " + SOURCE_ROOT + " --replay " +
                         dir + "/" + side + ".journal --verify"))
            << side << "'s journal does not verify";
}

INSTANTIATE_TEST_SUITE_P(Lines, PartnerKilled, ::testing::Values(Line{"0 ms", 0, 0, 0}));

} // namespace

namespace {

// The handshake on this machine's loopback (no namespaces, no root): a
// partner with other data is refused on both sides, naming what differs.
TEST(Handshake, RefusesAPartnerWithOtherData) {
    char folder[] = "/tmp/zelvane-hello-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string dir = folder;
    ASSERT_EQ(0, run("mkdir " + dir + "/Data && cp -r " + std::string(SOURCE_ROOT) +
                     "/Data/Shots " + dir + "/Data/ && echo 1 >> " + dir + "/Data/Shots/$(ls " +
                     dir + "/Data/Shots | head -n 1)"));
    const std::string port = std::to_string(20000 + getpid() % 20000);
    pid_t host = start({ZELVANE_BINARY, "--data", SOURCE_ROOT, "--host", port, "--headless",
                        "--automatic-player", "1"},
                       dir + "/host.out", dir + "/host.err");
    usleep(300000);
    pid_t join = start({ZELVANE_BINARY, "--data", dir, "--join", "127.0.0.1:" + port, "--headless",
                        "--automatic-player", "2"},
                       dir + "/join.out", dir + "/join.err");
    EXPECT_EQ(1, waitFor(join));
    EXPECT_EQ(1, waitFor(host));
    for (const char* side : {"host", "join"}) {
        const std::string err = fileText(dir + "/" + side + ".err");
        EXPECT_NE(std::string::npos, err.find("The partner's data (digest) differs: here \""))
            << side << ": " << err;
        EXPECT_NE(std::string::npos, err.find("The network game is refused.")) << side;
    }
    run("rm -rf " + dir);
}

} // namespace

namespace {

// Names and addresses of the host to join, on this machine's loopback: a
// name with an IPv6 and an IPv4 address is reached at the IPv4 one (the
// network library has no IPv6; the name's hosts line is put in place for
// the joiner alone, in a mount namespace: root only), and an IPv6 address
// is refused with the reason.
TEST(Join, ANameWithBothAddressesIsReachedAtItsIPv4One) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a hosts file of its own (unshare -m)";
    char folder[] = "/tmp/zelvane-name-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string dir = folder, port = std::to_string(20000 + (getpid() + 3) % 20000);
    {
        std::ofstream hosts(dir + "/hosts");
        hosts << "::1 both.zelvane.test\n127.0.0.1 both.zelvane.test\n";
    }
    pid_t host = start({ZELVANE_BINARY, "--data", SOURCE_ROOT, "--host", port, "--headless",
                        "--automatic-player", "1", "--ticks", "50"},
                       dir + "/host.out", dir + "/host.err");
    usleep(300000);
    pid_t join = start({"unshare", "-m", "sh", "-c",
                        "mount --bind " + dir + "/hosts /etc/hosts && exec " + ZELVANE_BINARY +
                            " --data " + SOURCE_ROOT + " --join both.zelvane.test:" + port +
                            " --headless --automatic-player 2 --ticks 50"},
                       dir + "/join.out", dir + "/join.err");
    EXPECT_EQ(0, waitFor(join)) << fileText(dir + "/join.err");
    EXPECT_EQ(0, waitFor(host)) << fileText(dir + "/host.err");
    EXPECT_NE(std::string::npos, fileText(dir + "/join.out").find("all equal"));
    run("rm -rf " + dir);
}

TEST(Join, AnIPv6AddressIsRefusedWithTheReason) {
    char folder[] = "/tmp/zelvane-name-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string dir = folder;
    pid_t join = start({ZELVANE_BINARY, "--data", SOURCE_ROOT, "--join", "[::1]:7447", "--headless",
                        "--automatic-player", "2"},
                       dir + "/join.out", dir + "/join.err");
    EXPECT_EQ(2, waitFor(join));
    EXPECT_NE(std::string::npos, fileText(dir + "/join.err").find("speaks IPv4 only"))
        << fileText(dir + "/join.err");
    run("rm -rf " + dir);
}

} // namespace
