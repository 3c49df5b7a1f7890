// The music between the levels, heard through OpenAL Soft's wave-file
// writer: the title track sounds in the menus, fades when a level's music
// starts, and the level's music fades to silence when the game is over. The
// fades and the music's own times run on the clocks, which stand in here and
// move on by a tick's length at each tick, so the game is driven a tick at a
// time; what reaches the file is measured between the points the file had
// grown to. The writer is chosen through the environment before the first
// OpenAL call and closed to complete its file, which is why that case is a
// program of its own; the same source builds the cases of the pause's quit
// and the demo's end, on the null device.

#include "tests/game/game_fixture.h"

#include "MacWOB/audio/audio_internal.h"
#include "MacWOB/core/internal.h"

#include "platform/media/al_device.h"
#include "tests/audio/sound_files.h"
#include "tests/support/commands.h"

#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both clocks, the time of day's (the fades') and the monotonic one (the
// music's own times, the quit's deadline), stood in by one that moves only
// when a test moves it.
std::atomic<double> clockMilliseconds{0};
double standInClock() {
    return clockMilliseconds.load();
}

class MusicFlow : public GameTest {
  protected:
    std::string dir;

    void SetUp() override {
        dir = soundfiles::MakeTempDir();
        ASSERT_FALSE(dir.empty());
#ifdef MUSIC_THROUGH_WAVE_WRITER
        soundfiles::UseWaveWriter(dir, dir + "/out.wav");
#endif
        clockMilliseconds = 1.0e12;
        SetClockSource(standInClock);
        SetTimerClockSource(standInClock);
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        SetClockSource(nullptr);
        SetTimerClockSource(nullptr);
        soundfiles::RemoveTree(dir);
    }

    // The ticks of `seconds` of play, the clocks moving on with each.
    static void play(double seconds) {
        for (int tick = 0; tick < std::lround(seconds / updatePeriod); tick++) {
            clockMilliseconds = clockMilliseconds + updatePeriod * 1000;
            update();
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
        setLevelMusic(dir + "/level.mp3");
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
    // A second of the mix that follows, from where the file has grown to
    // once what was asked of the audio thread is done; the first fifth is
    // left out, which the writer may have mixed before.
    struct Stretch {
        double from, to;
    };
    auto nextSecond = [&](const std::function<bool()>& done, const char* what) {
        EXPECT_TRUE(wobtest::eventually(done)) << what;
        const double from = soundfiles::SecondsWritten(output);
        EXPECT_TRUE(wobtest::eventually([&] {
            return soundfiles::SecondsWritten(output) >= from + 1;
        })) << "the writer stopped";
        return Stretch{from + 0.2, from + 1};
    };
    prepare(1);
    // The one sound that loops once the fades are over: the title track or
    // the level's music.
    auto oneLoopsAlone = [] {
        const AudioListSizes lists = audioListSizes();
        return lists.looped == 1 && lists.fading == 0;
    };
    enterState(MenuMain);
    play(updatePeriod);
    const Stretch menus = nextSecond(oneLoopsAlone, "the title track plays");
    enterState(StartLevel);
    typeKeys(" ");
    play(4.5); // the title track fades out under the level's music
    ASSERT_EQ(Running, GameState);
    const Stretch levelAlone =
        nextSecond(oneLoopsAlone, "the title track has faded under the level's music");
    players[0].lives = 0;
    play(4.0);
    ASSERT_EQ(GameOver, GameState);
    const Stretch afterFade =
        nextSecond(oneLoopsAlone, "the level's music has faded and the title track plays");
    resetGameState(); // closes the title track and the level's
    cleanUpMovies();
    wobplatform::ReleaseSharedALContext(); // completes the wave file

    SF_INFO info = {};
    SNDFILE* file = sf_open(output.c_str(), SFM_READ, &info);
    ASSERT_NE(nullptr, file);
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    auto level = [&](const Stretch& stretch) {
        return levelBetween(samples, info.channels, info.samplerate, stretch.from, stretch.to);
    };
    EXPECT_GT(level(menus), 0.05) << "the menus are not silent";
    EXPECT_NEAR(levelAmplitude / menuAmplitude, level(levelAlone) / level(menus), 0.3)
        << "the level's music alone once the title track has faded";
    EXPECT_NEAR(1, level(afterFade) / level(menus), 0.3)
        << "game over plays the title track once the level's music has faded";
}

#else
TEST_F(MusicFlow, LeavingTheDemoFadesTheLevelsMusic) {
    prepare(1);
    setDemoMode(true);
    enterState(Running);
    ASSERT_TRUE(playSound(currentLevel.backgroundMusic, true));
    keyDownFunction(27);
    EXPECT_EQ(MenuMain, GameState);
    // A fifth of the way through the three seconds' fade, as soon as the
    // audio thread has read the clock again.
    clockMilliseconds = clockMilliseconds + 600;
    const double expected = std::trunc(0.8 * 256) / 256;
    wobtest::eventually([&] { return getSoundVolume(currentLevel.backgroundMusic) == expected; });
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
    enterState(Paused);
    ASSERT_TRUE(playSound(currentLevel.backgroundMusic, true));
    keyDownFunction('q');
    EXPECT_TRUE(quitPending());
    keyDownFunction(27);
    EXPECT_EQ(Paused, GameState) << "a quit under way is not resumed";
    EXPECT_EXIT(keyDownFunction('Q'), ::testing::ExitedWithCode(0), "") << "asked again: at once";
    EXPECT_EXIT(play(5), ::testing::ExitedWithCode(0), "") << "or when the fade is over";
}

// The deadline is the monotonic clock's: the time of day stepping back an
// hour after the Q neither holds the quit up...
double anHourAgo() {
    return standInClock() - 3600e3;
}

TEST_F(MusicFlow, PauseQuitIsNotHeldUpByAStepOfTheTimeOfDay) {
    QuitChildren children;
    prepare(1);
    enterState(Paused);
    ASSERT_TRUE(playSound(currentLevel.backgroundMusic, true));
    keyDownFunction('q');
    SetClockSource(anHourAgo);
    EXPECT_EXIT(play(5), ::testing::ExitedWithCode(0), "");
}

TEST_F(MusicFlow, PauseQuitWithoutMusicEndsAtOnce) {
    QuitChildren children;
    prepare(1);
    setLevelMusic("");
    enterState(Paused);
    EXPECT_EXIT(keyDownFunction('q'), ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
