// wobmidi-play as a user runs it: to the end of a file, on Ctrl-C, and with
// a file that does not play. Its sound goes to OpenAL Soft's wave-file
// writer, which keeps the device's pace: what it played, and when it is
// interrupted, are read in the samples written.
#include "tests/audio/sound_files.h"
#include "tests/midi/smf_builder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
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
};

// Runs wobmidi-play with `args`; sends SIGINT once `interruptAfter` seconds
// of its sound are in `wavePath`, when that is positive. A run that
// outlives 30 s is killed.
Outcome Play(std::vector<std::string> args, const std::string& wavePath = "",
             double interruptAfter = 0) {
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
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (interruptAfter > 0 && !interrupted &&
            soundfiles::SecondsWritten(wavePath) >= interruptAfter) {
            kill(pid, SIGINT);
            interrupted = true;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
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

// The level (RMS) of the first channel between two times of a wave file; -1
// where the file ends before.
double levelBetween(const std::string& wavePath, double from, double to) {
    SF_INFO info = {};
    SNDFILE* file = sf_open(wavePath.c_str(), SFM_READ, &info);
    if (!file)
        return -1;
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    const auto first = static_cast<sf_count_t>(from * info.samplerate);
    const auto last = static_cast<sf_count_t>(to * info.samplerate);
    if (last > info.frames)
        return -1;
    double energy = 0;
    for (sf_count_t i = first; i < last; ++i)
        energy += std::pow(samples[static_cast<size_t>(i * info.channels)], 2);
    return std::sqrt(energy / double(last - first));
}

class WobmidiPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        smftest::TrackBuilder t;
        t.Note(0, 96, 60).Note(96, 96, 64).Note(192, 96, 67).Note(288, 96, 72).End(4 * 96);
        // four beats: two seconds
        smftest::Write(file, smftest::File(0, 96, {t}));
        ASSERT_FALSE(dir.empty());
        soundfiles::UseWaveWriter(dir, wave);
    }
    void TearDown() override {
        unlink(file.c_str());
        soundfiles::RemoveTree(dir);
        unsetenv("ALSOFT_DRIVERS");
        unsetenv("ALSOFT_CONF");
    }
    const std::string file = testing::TempDir() + "wobmidi-play-test.mid";
    const std::string dir = soundfiles::MakeTempDir(), wave = dir + "/out.wav";
};

// The file's last note sounds from 1.5 s to 2 s, and again from 3.5 s when
// looped (measured from 0.15 s later, past the output's latency), at a
// level of about 0.02; silence is below 0.001. The last note: the tool lets
// the notes ring on for a second, so a run that ended a second early would
// still have written the first ones.
const double quiet = 0.005;

TEST_F(WobmidiPlay, EndsAfterAFilePlayedOnce) {
    const Outcome run = Play({file});
    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_GT(levelBetween(wave, 1.65, 1.95), quiet) << "ended before the music";
}

TEST_F(WobmidiPlay, LoopsUntilInterrupted) {
    const Outcome run = Play({file, "--loop"}, wave, 4.5);
    EXPECT_EQ(run.status, 130) << run.stderrText;
    EXPECT_GT(levelBetween(wave, 3.65, 3.95), quiet) << "the second pass";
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
