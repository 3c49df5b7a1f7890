// The music between the levels, heard through OpenAL Soft's wave-file
// writer: the title track sounds in the menus, fades when a level's music
// starts, and the level's music fades to silence when the game is over. The
// fades run on the audio thread in real time, so the tick is driven at its
// real rate. The writer is chosen through the environment before the first
// OpenAL call and closed to complete its file, which is why that case is a
// program of its own; the same source builds the cases of the pause's quit
// and the demo's end, on the null device.

#include "tests/game/game_fixture.h"

#include "MacWOB/core/internal.h"

#include "platform/media/al_device.h"
#include "tests/audio/sound_files.h"

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class MusicFlow : public GameTest {
  protected:
    std::string dir;
    // When the wave file starts: the device opens at the first sound loaded,
    // that of shot type 0 at start-up. Its times are those of this clock, less
    // a moment.
    std::chrono::steady_clock::time_point start;

    void SetUp() override {
        dir = soundfiles::MakeTempDir();
        ASSERT_FALSE(dir.empty());
#ifdef MUSIC_THROUGH_WAVE_WRITER
        std::ofstream(dir + "/alsoft.conf")
            << "[general]\noutput-limiter = false\ndither = false\nhrtf = false\n"
            << "[wave]\nfile = " << dir << "/out.wav\n";
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
#endif
        start = std::chrono::steady_clock::now();
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        soundfiles::RemoveTree(dir);
    }

    // Ticks at the game's rate for `seconds` of real time.
    static void play(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            update();
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }

    // A tree with the title track where the game looks for it, and a
    // level track; the players come from the fixture tree first.
    void prepare(int playersWanted) {
        makePlayers(playersWanted);
        makeLevel(1, 1, "tank");
        ASSERT_EQ(0, mkdir((dir + "/Data").c_str(), 0755));
        ASSERT_EQ(0, mkdir((dir + "/Data/Music").c_str(), 0755));
        ASSERT_TRUE(soundfiles::Write(dir + "/Data/Music/Title.mp3",
                                      {soundfiles::Kind::Tone, 2.0, 44100, 1, 0.2}));
        ASSERT_TRUE(
            soundfiles::Write(dir + "/level.mp3", {soundfiles::Kind::Tone, 2.0, 44100, 1, 0.5}));
        ASSERT_EQ(0, chdir(dir.c_str()));
        initDirectoryServices();
        loadMenuMusic();
        ASSERT_NE(nullptr, menuMusicSound());
        currentLevel.backgroundMusic = loadSoundFile(dir + "/level.mp3");
        ASSERT_NE(nullptr, currentLevel.backgroundMusic);
    }
};

#ifdef MUSIC_THROUGH_WAVE_WRITER
// The amplitudes of the two tracks prepare writes.
const double menuAmplitude = 0.2, levelAmplitude = 0.5;

// The level of the first channel (RMS) between two times of the file.
double levelBetween(const std::vector<float>& samples, int channels, int rate, double from,
                    double to) {
    size_t first = static_cast<size_t>(from * rate), last = static_cast<size_t>(to * rate);
    double energy = 0;
    size_t count = 0;
    for (size_t i = first; i < last && i * channels < samples.size(); ++i, ++count)
        energy += double(samples[i * channels]) * samples[i * channels];
    return count ? std::sqrt(energy / count) : -1;
}

TEST_F(MusicFlow, MenusSoundAndGameOverPlaysTheTitleTrack) {
    std::string output = dir + "/out.wav";
    auto since = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    prepare(1);
    GameState = MenuMain;
    double menusStart = since();
    play(1.5);
    double levelStarts = since();
    GameState = StartLevel;
    proceedToNextState = true;
    play(4.5); // the title track fades out under the level's music
    ASSERT_EQ(Running, GameState);
    double gameEnds = since();
    players[0].lives = 0;
    play(4.0);
    ASSERT_EQ(GameOver, GameState);
    double recordingEnds = since();
    resetGameState(); // closes the title track and the level's
    cleanUpMovies();
    wobplatform::ReleaseSharedALContext(); // completes the wave file

    SF_INFO info = {};
    SNDFILE* file = sf_open(output.c_str(), SFM_READ, &info);
    ASSERT_NE(nullptr, file);
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    auto level = [&](double from, double to) {
        return levelBetween(samples, info.channels, info.samplerate, from, to);
    };
    double menus = level(menusStart + 0.3, levelStarts - 0.2);
    double levelAlone = level(levelStarts + 3.5, gameEnds - 0.2);
    double afterFade = level(gameEnds + 3.5, recordingEnds - 0.3);
    EXPECT_GT(menus, 0.05) << "the menus are not silent";
    EXPECT_NEAR(levelAmplitude / menuAmplitude, levelAlone / menus, 0.3)
        << "the level's music alone once the title track has faded";
    EXPECT_NEAR(1, afterFade / menus, 0.3)
        << "game over plays the title track once the level's music has faded";
}

#else
// The fades' clock, stood in so that a fade is read at an exact instant.
std::atomic<double> fadeMilliseconds{0};
double fadeClock() {
    return fadeMilliseconds.load();
}
struct StandInFadeClock {
    StandInFadeClock() {
        fadeMilliseconds = 1.0e12;
        SetClockSource(fadeClock);
    }
    ~StandInFadeClock() { SetClockSource(nullptr); }
};

TEST_F(MusicFlow, LeavingTheDemoFadesTheLevelsMusic) {
    prepare(1);
    demoMode = true;
    GameState = Running;
    StandInFadeClock clock;
    ASSERT_TRUE(playSound(currentLevel.backgroundMusic, true));
    keyDownFunction(27);
    EXPECT_EQ(MenuMain, GameState);
    // A fifth of the way through the three seconds' fade, as soon as the
    // audio thread has read the clock again.
    fadeMilliseconds = 1.0e12 + 600;
    const double expected = std::trunc(0.8 * 256) / 256;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (getSoundVolume(currentLevel.backgroundMusic) != expected &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(expected, getSoundVolume(currentLevel.backgroundMusic));
}

// The quit ends the process from inside the tick, with the world alive,
// which a sanitizer build would count as leaks and change the status: the
// children of these tests are fresh runs of this program (rather than forks
// that inherit the audio thread half-way), so they take the sanitizer's
// options from the environment.
class QuitChildren {
  public:
    QuitChildren() {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const char* options = getenv("ASAN_OPTIONS");
        had = options != nullptr;
        saved = had ? options : "";
        setenv("ASAN_OPTIONS", (saved + ":detect_leaks=0").c_str(), 1);
    }
    ~QuitChildren() {
        if (had)
            setenv("ASAN_OPTIONS", saved.c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
    }

  private:
    bool had;
    std::string saved;
};

TEST_F(MusicFlow, PauseQuitEndsTheProgramOnceTheMusicHasFaded) {
    QuitChildren children;
    prepare(1);
    GameState = Paused;
    ASSERT_TRUE(playSound(currentLevel.backgroundMusic, true));
    keyDownFunction('q');
    EXPECT_TRUE(quitPending());
    keyDownFunction(27);
    EXPECT_EQ(Paused, GameState) << "a quit under way is not resumed";
    EXPECT_EXIT(keyDownFunction('Q'), ::testing::ExitedWithCode(0), "") << "asked again: at once";
    EXPECT_EXIT(play(5), ::testing::ExitedWithCode(0), "") << "or when the fade is over";
}

// The deadline is the monotonic clock's: the time of day stepping back an
// hour after the Q (a stand-in for it here) neither holds the quit up...
double anHourAgo() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() -
           3600e3;
}

TEST_F(MusicFlow, PauseQuitIsNotHeldUpByAStepOfTheTimeOfDay) {
    QuitChildren children;
    prepare(1);
    GameState = Paused;
    ASSERT_TRUE(playSound(currentLevel.backgroundMusic, true));
    keyDownFunction('q');
    SetClockSource(anHourAgo);
    EXPECT_EXIT(play(5), ::testing::ExitedWithCode(0), "");
    SetClockSource(nullptr);
}

TEST_F(MusicFlow, PauseQuitWithoutMusicEndsAtOnce) {
    QuitChildren children;
    prepare(1);
    closeSoundFile(currentLevel.backgroundMusic);
    currentLevel.backgroundMusic = nullptr;
    GameState = Paused;
    EXPECT_EXIT(keyDownFunction('q'), ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
