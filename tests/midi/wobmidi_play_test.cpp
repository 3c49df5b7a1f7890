// wobmidi-play as a user runs it: to the end of a file, on Ctrl-C, and with
// a file that does not play.
#include "tests/midi/smf_builder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct Outcome {
    int status = -1; // exit status, or -1 when it did not exit by itself
    std::string stderrText;
    double seconds = 0;
};

// Runs wobmidi-play with `args`; sends SIGINT after `interruptAfter` seconds
// when that is positive. A run that outlives 30 s is killed.
Outcome Play(std::vector<std::string> args, double interruptAfter = 0) {
    const std::string errPath = testing::TempDir() + "wobmidi-play-stderr.txt";
    args.insert(args.begin(), WOBMIDI_PLAY);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome run;
    bool interrupted = false;
    int status = 0;
    for (;;) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (waitpid(pid, &status, WNOHANG) == pid) {
            run.seconds = elapsed;
            break;
        }
        if (interruptAfter > 0 && !interrupted && elapsed >= interruptAfter) {
            kill(pid, SIGINT);
            interrupted = true;
        }
        if (elapsed > 30) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "wobmidi-play did not end";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    std::stringstream text;
    text << std::ifstream(errPath).rdbuf();
    run.stderrText = text.str();
    unlink(errPath.c_str());
    return run;
}

class WobmidiPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        smftest::TrackBuilder t;
        t.Note(0, 96, 60).Note(96, 96, 64).End(2 * 96); // two beats: one second
        smftest::Write(file, smftest::File(0, 96, {t}));
    }
    void TearDown() override { unlink(file.c_str()); }
    const std::string file = testing::TempDir() + "wobmidi-play-test.mid";
};

TEST_F(WobmidiPlay, EndsAfterAFilePlayedOnce) {
    const Outcome run = Play({file});
    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_GE(run.seconds, 1.0) << "ended before the music";
}

TEST_F(WobmidiPlay, LoopsUntilInterrupted) {
    const Outcome run = Play({file, "--loop"}, 2.5);
    EXPECT_EQ(run.status, 130) << run.stderrText;
    EXPECT_GE(run.seconds, 2.5);
}

TEST_F(WobmidiPlay, SaysWhyAFileDoesNotPlay) {
    const std::string missing = testing::TempDir() + "no-such-file.mid";
    const Outcome run = Play({missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.stderrText.find("Unable to find the MIDI file \"" + missing +
                                  "\", error #-3. \"" + missing +
                                  "\": No such file or directory.\n"),
              std::string::npos)
        << run.stderrText;

    EXPECT_EQ(Play({}).status, 2);
    EXPECT_EQ(Play({file, "other.mid"}).status, 2);
}

} // namespace
