// WOBAudio through the media service, built three times from this one
// source: on OpenAL Soft's null device, there again with every sound
// streamed (WOB_TEST_STREAMED), and on the silent back end
// (WOB_TEST_SILENT). Every case runs on each and must behave alike; the
// sounds are real files written for the run.
#include "MacWOB/audio/audio_internal.h"
#include "MacWOB/core/internal.h"
#include "platform/media/media.h"
#include "tests/audio/sound_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

using soundfiles::Kind;
using Clock = std::chrono::steady_clock;

namespace {

std::string dir;

std::string path(const std::string& name) {
    return dir + "/" + name;
}

// Polls until the condition holds; false after the timeout.
bool waitUntil(const std::function<bool()>& condition, double seconds = 5.0) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool threadRunning() {
    return audioListSizes().threadRunning;
}

// A stand-in fade clock, so that fades are checked at exact instants.
std::atomic<double> fakeMilliseconds{0};
double fakeClock() {
    return fakeMilliseconds.load();
}

class Playback : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0);
#ifdef WOB_TEST_SILENT
        wobmedia::SelectBackEnd(wobmedia::BackEnd::Silent);
#else
        wobmedia::SelectBackEnd(wobmedia::BackEnd::OpenAL);
#endif
#ifdef WOB_TEST_STREAMED
        wobmedia::SetWholeDecodeLimit(0);
#endif
        dir = soundfiles::MakeTempDir();
        ASSERT_FALSE(dir.empty());
        struct File {
            const char* name;
            soundfiles::Sound sound;
        } files[] = {
            {"tone.mp3", {Kind::Tone, 0.3, 44100, 1, 0.5}},
            {"tone.wav", {Kind::Tone, 0.3, 22050, 2, 0.5}},
            {"silence.wav", {Kind::Silence, 0.2, 44100, 1, 0}},
            {"tone.flac", {Kind::Tone, 0.3, 48000, 2, 0.5}},
            {"tone.ogg", {Kind::Tone, 0.3, 44100, 1, 0.5}},
            {"quad.wav", {Kind::Sweep, 0.3, 44100, 4, 0.5}}, // mixed down to mono
            {"sweep.mp3", {Kind::Sweep, 1.0, 44100, 2, 0.5}},
            {"long.wav", {Kind::Tone, 2.0, 44100, 1, 0.5}},
            // Beyond what is decoded whole: streams.
            {"music.wav", {Kind::Sweep, 50.0, 44100, 2, 0.5}},
        };
        for (const File& f : files)
            ASSERT_TRUE(soundfiles::Write(path(f.name), f.sound)) << f.name;
    }
    static void TearDownTestSuite() {
        soundfiles::RemoveTree(dir);
    }

    void SetUp() override {
        baseMovies = wobmedia::LiveMovieCount();
    }
    void TearDown() override {
        SetClockSource(nullptr);
        cleanUpMovies();
        EXPECT_FALSE(threadRunning());
        EXPECT_EQ(baseMovies, wobmedia::LiveMovieCount()) << "a sound was leaked or lost";
    }

    SoundPtr load(const std::string& name) {
        SoundPtr sound = loadSoundFile(path(name));
        EXPECT_NE(nullptr, sound) << name;
        return sound;
    }

    long baseMovies = 0;
};

TEST_F(Playback, RunsOnTheChosenBackEnd) {
    SoundPtr sound = load("tone.wav");
#ifdef WOB_TEST_SILENT
    EXPECT_EQ(wobmedia::BackEnd::Silent, wobmedia::CurrentBackEnd());
#else
    EXPECT_EQ(wobmedia::BackEnd::OpenAL, wobmedia::CurrentBackEnd());
#endif
    closeSoundFile(sound);
}

TEST_F(Playback, PlaysOnceToTheEndAndAgain) {
    for (const char* name :
         {"tone.mp3", "tone.wav", "silence.wav", "tone.flac", "tone.ogg", "quad.wav"}) {
        SCOPED_TRACE(name);
        SoundPtr sound = load(name);
        ASSERT_NE(nullptr, sound);
        EXPECT_FALSE(isPlaying(sound)); // loaded, not yet at its end
        auto start = Clock::now();
        ASSERT_TRUE(playSound(sound, false));
        EXPECT_FALSE(isPlaying(sound));
        EXPECT_EQ(0u, audioListSizes().looped);
        ASSERT_TRUE(waitUntil([&] { return isPlaying(sound); }));
        // Never done before its length has passed; how much later is the
        // machine's load (the length it sounds is counted in samples by the
        // wave writer's test).
        double took = secondsSince(start);
        double duration =
            wobmedia::GetMovieDuration(sound) / double(wobmedia::GetMovieTimeScale(sound));
        EXPECT_GT(took, duration - 0.05);
        // Played again it starts from the beginning.
        ASSERT_TRUE(playSound(sound, false));
        EXPECT_FALSE(isPlaying(sound));
        closeSoundFile(sound);
    }
}

TEST_F(Playback, LoopsWithoutRestartingWhenAskedAgain) {
    SoundPtr sound = load("tone.wav");
    ASSERT_TRUE(playSound(sound, true));
    ASSERT_TRUE(waitUntil([&] { return wobmedia::GetMovieTime(sound) > 2000; }));
    int64_t before = wobmedia::GetMovieTime(sound);
    EXPECT_TRUE(playSound(sound, true));
    EXPECT_GE(wobmedia::GetMovieTime(sound), before) << "the second call restarted the sound";
    EXPECT_EQ(1u, audioListSizes().looped);

    // Past three ends of a 0.3 s sound it is still going, from near its start.
    int64_t duration = wobmedia::GetMovieDuration(sound);
    int64_t previous = 0;
    int restarts = 0;
    auto start = Clock::now();
    while (secondsSince(start) < 1.0) {
        int64_t now = wobmedia::GetMovieTime(sound);
        if (now < previous)
            ++restarts;
        previous = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(restarts, 2);
    EXPECT_LE(previous, duration);
    EXPECT_TRUE(threadRunning());
    closeSoundFile(sound);
    EXPECT_EQ(0u, audioListSizes().looped);
    EXPECT_TRUE(waitUntil([] { return !threadRunning(); }));
}

TEST_F(Playback, FadesLinearlyByTheClockThenStopsAndRestoresTheVolume) {
    fakeMilliseconds = 1.0e12;
    SetClockSource(fakeClock);
    SoundPtr music = load("sweep.mp3");
    ASSERT_TRUE(setSoundVolume(music, 0.8)); // 204 / 256
    double original = getSoundVolume(music);
    ASSERT_TRUE(playSound(music, true));
    stopPlaying(music, 2.0);
    stopPlaying(music, 10.0); // already fading: keeps its first fade
    AudioListSizes sizes = audioListSizes();
    EXPECT_EQ(0u, sizes.looped);
    EXPECT_EQ(1u, sizes.fading);

    for (double t : {0.5, 1.0, 1.5, 1.9}) {
        SCOPED_TRACE(t);
        fakeMilliseconds = 1.0e12 + t * 1000;
        double expected = std::trunc((1 - t / 2.0) * original * 256) / 256;
        EXPECT_TRUE(waitUntil([&] { return getSoundVolume(music) == expected; }, 2.0))
            << getSoundVolume(music) << " instead of " << expected;
        EXPECT_FALSE(isPlaying(music));
    }
    fakeMilliseconds = 1.0e12 + 2001;
    ASSERT_TRUE(waitUntil([] { return audioListSizes().fading == 0; }));
    EXPECT_EQ(original, getSoundVolume(music));
    int64_t stoppedAt = wobmedia::GetMovieTime(music);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(stoppedAt, wobmedia::GetMovieTime(music)) << "still playing after the fade";
    EXPECT_FALSE(isPlaying(music)) << "stopped before its end is not done";
    EXPECT_TRUE(waitUntil([] { return !threadRunning(); }));
    closeSoundFile(music);
}

// Started again halfway through its fade, a sound plays on at its volume
// from before the fade: the old fade neither lowers nor stops it.
TEST_F(Playback, PlayedAgainWhileFadingPlaysOnAtItsOldVolume) {
    fakeMilliseconds = 1.0e12;
    SetClockSource(fakeClock);
    SoundPtr music = load("sweep.mp3");
    ASSERT_TRUE(setSoundVolume(music, 0.8));
    double original = getSoundVolume(music);
    ASSERT_TRUE(playSound(music, true));
    stopPlaying(music, 2.0);
    fakeMilliseconds = 1.0e12 + 1000;
    ASSERT_TRUE(waitUntil([&] { return getSoundVolume(music) < original; }, 2.0));

    ASSERT_TRUE(playSound(music, true));
    AudioListSizes sizes = audioListSizes();
    EXPECT_EQ(1u, sizes.looped);
    EXPECT_EQ(0u, sizes.fading);
    EXPECT_EQ(original, getSoundVolume(music));

    fakeMilliseconds = 1.0e12 + 2500; // past where the old fade would have ended
    int64_t before = wobmedia::GetMovieTime(music);
    EXPECT_TRUE(waitUntil([&] { return wobmedia::GetMovieTime(music) != before; }, 2.0))
        << "stopped by the old fade";
    EXPECT_EQ(original, getSoundVolume(music));
    closeSoundFile(music);
}

TEST_F(Playback, StopsLoopingWhenItsFadeBegins) {
    SoundPtr sound = load("tone.wav");
    ASSERT_TRUE(playSound(sound, true));
    ASSERT_TRUE(waitUntil([&] { return wobmedia::GetMovieTime(sound) > 4000; }));
    stopPlaying(sound, 30.0);
    // It plays on to the end of this round, fading (done is what isPlaying
    // answers), and the player's passes after that do not start it again:
    // two of them, run here under the lock.
    ASSERT_TRUE(waitUntil([&] { return isPlaying(sound); }, 20.0));
    ASSERT_EQ(0, pthread_mutex_lock(&moviesLock));
    playMoviesPass();
    playMoviesPass();
    ASSERT_EQ(0, pthread_mutex_unlock(&moviesLock));
    EXPECT_TRUE(isPlaying(sound));
    EXPECT_EQ(wobmedia::GetMovieDuration(sound), wobmedia::GetMovieTime(sound));
    EXPECT_EQ(1u, audioListSizes().fading);
    closeSoundFile(sound);
}

TEST_F(Playback, FadesOverHalfASecondInRealTime) {
    SoundPtr sound = load("long.wav");
    ASSERT_TRUE(playSound(sound, false));
    auto start = Clock::now();
    stopPlaying(sound, 0.5); // starts the thread for a sound in no list
    // The player thread sets the volume from the clock as it read it at its
    // last sweep, so on a loaded machine it may lag behind the clock, but it
    // never runs ahead of it: the volume is never below what the time read
    // after it calls for, and the fade never ends early.
    double lastVolume = 1.0;
    bool faded = false;
    while (audioListSizes().fading > 0 && secondsSince(start) < 20) {
        double volume = getSoundVolume(sound);
        double t = secondsSince(start);
        EXPECT_LE(volume, lastVolume);
        EXPECT_GE(volume, 1 - t / 0.5 - 1.0 / 256) << "at " << t << " s";
        faded = faded || (volume < 1 && volume > 0);
        lastVolume = volume;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    double took = secondsSince(start);
    EXPECT_TRUE(faded) << "the volume never went below full during the fade";
    EXPECT_GE(took, 0.49); // never early; how late is the machine's load
    EXPECT_EQ(0u, audioListSizes().fading) << "the fade did not end";
    EXPECT_EQ(1.0, getSoundVolume(sound));
    int64_t stoppedAt = wobmedia::GetMovieTime(sound);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(stoppedAt, wobmedia::GetMovieTime(sound));
    closeSoundFile(sound);
}

TEST_F(Playback, StopsAtOnceWithoutAFade) {
    for (double fadeTime : {0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(fadeTime);
        SoundPtr sound = load("long.wav");
        ASSERT_TRUE(playSound(sound, true));
        ASSERT_TRUE(waitUntil([&] { return wobmedia::GetMovieTime(sound) > 0; }));
        stopPlaying(sound, fadeTime);
        AudioListSizes sizes = audioListSizes();
        EXPECT_EQ(0u, sizes.looped);
        EXPECT_EQ(0u, sizes.fading);
        int64_t stoppedAt = wobmedia::GetMovieTime(sound);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(stoppedAt, wobmedia::GetMovieTime(sound));
        EXPECT_FALSE(isPlaying(sound));
        closeSoundFile(sound);
    }
}

TEST_F(Playback, ClosesWhilePlayingAndFading) {
    SoundPtr looped = load("long.wav");
    SoundPtr fading = load("sweep.mp3");
    ASSERT_TRUE(playSound(looped, true));
    ASSERT_TRUE(playSound(fading, true));
    stopPlaying(fading, 5.0);
    closeSoundFile(looped);
    closeSoundFile(fading);
    AudioListSizes sizes = audioListSizes();
    EXPECT_EQ(0u, sizes.looped);
    EXPECT_EQ(0u, sizes.fading);
    EXPECT_TRUE(waitUntil([] { return !threadRunning(); }));
    EXPECT_EQ(baseMovies, wobmedia::LiveMovieCount());
}

TEST_F(Playback, OneOffsEndingInTheSamePassAreDisposedOfOnce) {
    PlayWAVFile(path("long.wav"), false);
    PlayWAVFile(path("tone.wav"), false);
    PlayWAVFile(path("tone.wav"), false);
    // Hold the player thread off until both short sounds have ended, so that
    // one pass finds them done together.
    ASSERT_EQ(0, pthread_mutex_lock(&moviesLock));
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    ASSERT_EQ(0, pthread_mutex_unlock(&moviesLock));
    EXPECT_TRUE(waitUntil([] { return audioListSizes().onceOff == 1; }));
    EXPECT_EQ(baseMovies + 1, wobmedia::LiveMovieCount());
    // The long one is disposed of when it ends, and the thread ends with it.
    EXPECT_TRUE(waitUntil([] { return !threadRunning(); }));
    EXPECT_EQ(0u, audioListSizes().onceOff);
    EXPECT_EQ(baseMovies, wobmedia::LiveMovieCount());
}

TEST_F(Playback, CleanUpStopsEverySoundOnceAndWaitsForTheThread) {
    SoundPtr looped = load("sweep.mp3"), fading = load("tone.mp3");
    ASSERT_TRUE(playSound(looped, true));
    ASSERT_TRUE(playSound(fading, true));
    stopPlaying(fading, 5.0);
    PlayWAVFile(path("long.wav"), false);
    AudioListSizes sizes = audioListSizes();
    EXPECT_EQ(1u, sizes.looped);
    EXPECT_EQ(1u, sizes.fading);
    EXPECT_EQ(1u, sizes.onceOff);
    cleanUpMovies(); // disposes of each exactly once
    EXPECT_FALSE(threadRunning());
    EXPECT_EQ(baseMovies, wobmedia::LiveMovieCount());
}

// At exit the handler registered by the first load stops and releases every
// listed sound, waits for the player thread and closes the device, all
// without a word on standard error.
TEST_F(Playback, ExitsQuietlyWithSoundsPlaying) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SoundPtr music = loadSoundFile(path("music.wav"));
            playSound(music, true);
            PlayWAVFile(path("long.wav"), false);
            SoundPtr fading = loadSoundFile(path("sweep.mp3"));
            playSound(fading, false);
            stopPlaying(fading, 5.0);
            soundfiles::RemoveTree(dir); // this child's own files, open already
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(Playback, SetsVolumeInFixedPoint) {
    SoundPtr sound = load("tone.wav");
    EXPECT_EQ(1.0, getSoundVolume(sound)); // a new sound is at full volume
    struct {
        double set;
        int16_t platform;
    } cases[] = {{3.0, 256},   {0.5, 128}, {0.3, 76},        {-0.5, -128},
                 {-7.0, -256}, {0.0, 0},   {std::nan(""), 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_TRUE(setSoundVolume(sound, c.set));
        EXPECT_EQ(c.platform, wobmedia::GetMovieVolume(sound));
        EXPECT_EQ(c.platform / 256.0, getSoundVolume(sound));
    }
    closeSoundFile(sound);
}

TEST_F(Playback, NullSoundsDoNothing) {
    EXPECT_FALSE(playSound(nullptr, false));
    EXPECT_FALSE(playSound(nullptr, true));
    EXPECT_FALSE(setSoundVolume(nullptr, 0.5));
    EXPECT_EQ(0.0, getSoundVolume(nullptr));
    EXPECT_FALSE(isPlaying(nullptr));
    stopPlaying(nullptr, 1.0);
    stopPlaying(nullptr, 0);
    closeSoundFile(nullptr);
    AudioListSizes sizes = audioListSizes();
    EXPECT_EQ(0u, sizes.looped + sizes.fading + sizes.onceOff);
    EXPECT_FALSE(sizes.threadRunning);
}

TEST_F(Playback, RefusesBadFilesWithTheirMessages) {
    std::ofstream(path("empty.mp3")).flush();
    std::ofstream(path("text.mp3")) << "These are not the sounds you are looking for.\n";
    {
        // The first frames of an MP3 and nothing after them.
        std::ifstream whole(path("sweep.mp3"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), {});
        std::ofstream(path("cut.mp3"), std::ios::binary) << bytes.substr(0, 40);
    }
    struct {
        std::string file;
        const char* message;
    } cases[] = {
        // The step's own text, then the file and the reason in words.
        {path("missing.mp3"), "Unable to obtain FSRef from path \"%1$s\", error #-2. \"%1$s\": No "
                              "such file or directory.\n"},
        {dir, "Unable to obtain FSSpec from FSRef using FSGetCatalogInfo, error #-21. \"%1$s\": it "
              "is a directory, not a regular file.\n"},
        {"/dev/null", "Unable to obtain FSSpec from FSRef using FSGetCatalogInfo, error #-22. "
                      "\"%1$s\": it is a device, not a regular file.\n"},
        {path("empty.mp3"), "Unable to obtain movie from file, error #-1002. \"%1$s\": it is not a "
                            "sound file the decoder reads.\n"},
        {path("text.mp3"), "Unable to obtain movie from file, error #-1002. \"%1$s\": it is not a "
                           "sound file the decoder reads.\n"},
        {path("cut.mp3"), "Unable to obtain movie from file, error #-1002. \"%1$s\": it is not a "
                          "sound file the decoder reads.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        char expected[512];
        std::snprintf(expected, sizeof expected, c.message, c.file.c_str());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, loadSoundFile(c.file));
        // The MP3 decoder may warn about a broken stream on lines of its own
        // first; ours is the last line.
        std::string written = ::testing::internal::GetCapturedStderr();
        std::string ours(expected);
        EXPECT_TRUE(written.size() >= ours.size() &&
                    written.compare(written.size() - ours.size(), ours.size(), ours) == 0)
            << written;
        EXPECT_EQ(baseMovies, wobmedia::LiveMovieCount());
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, GetMovie(nullptr));
    EXPECT_EQ("Unable to obtain FSRef from path \"(null)\", error #-22. No file was named.\n",
              ::testing::internal::GetCapturedStderr());
}

TEST_F(Playback, PlaysATruncatedMp3ToWhereItEnds) {
    std::ifstream whole(path("sweep.mp3"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    std::ofstream(path("half.mp3"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    SoundPtr sound = loadSoundFile(path("half.mp3"));
    if (!sound)
        GTEST_SKIP() << "refused whole, which is also sound";
    ASSERT_TRUE(playSound(sound, false));
    // Done (what isPlaying answers) where it ends: past what its bytes hold
    // (about half of the sweep's second) and no later than the length its
    // header gives (the silent back end's end), however long that took.
    EXPECT_TRUE(waitUntil([&] { return isPlaying(sound); }, 20.0));
    const double scale = wobmedia::GetMovieTimeScale(sound);
    EXPECT_GT(wobmedia::GetMovieTime(sound) / scale, 0.3);
    EXPECT_LE(wobmedia::GetMovieTime(sound) / scale, 1.0);
    closeSoundFile(sound);
}

TEST_F(Playback, MissingFileForPlayWAVFileGivesBothMessages) {
    std::string missing = path("nowhere.mp3");
    ::testing::internal::CaptureStderr();
    PlayWAVFile(missing, false);
    PlayWAVFileContinuously(missing);
    StopWAVFile();
    std::string line1 = "Unable to obtain FSRef from path \"" + missing + "\", error #-2. \"" +
                        missing + "\": No such file or directory.\n";
    std::string line2 = "Unable to load audio from file \"" + missing + "\".\n";
    EXPECT_EQ(line1 + line2 + line1 + line2 +
                  "Warning: StopWAVFile does nothing - don't know which one to stop!\n",
              ::testing::internal::GetCapturedStderr());
    EXPECT_FALSE(threadRunning());
}

TEST_F(Playback, StreamsLongMusicEvenWhenNoListHoldsIt) {
    SoundPtr music = load("music.wav");
    ASSERT_TRUE(playSound(music, false));
    EXPECT_TRUE(waitUntil([] { return !threadRunning(); }));
    // Well past what is queued at the start (under a second).
    EXPECT_TRUE(waitUntil([&] { return wobmedia::GetMovieTime(music) > 44100 * 1.1; }, 20.0));
    EXPECT_FALSE(isPlaying(music));
    // Looped from a rewind it starts again near the beginning.
    stopPlaying(music, 0);
    ASSERT_TRUE(playSound(music, true));
    EXPECT_LT(wobmedia::GetMovieTime(music), 44100 * 0.2);
    closeSoundFile(music);
}

// Both threads busy at once: the event-loop side plays, loops, fades, sets
// volumes and closes while the player thread services, restarts and fades.
// Run under ThreadSanitizer this shows the locking is complete.
TEST_F(Playback, BothThreadsBusy) {
    const char* names[] = {"tone.mp3", "tone.wav", "silence.wav", "sweep.mp3"};
    // A fixed number of rounds, not a time box: under load a second may hold
    // only one round, and the rounds are what give the threads their chances.
    for (int round = 0; round < 4; ++round) {
        SoundPtr sounds[4];
        for (int i = 0; i < 4; ++i) {
            sounds[i] = load(names[i]);
            ASSERT_NE(nullptr, sounds[i]);
            playSound(sounds[i], i % 2 == 0);
        }
        PlayWAVFile(path("silence.wav"), false);
        for (int step = 0; step < 10; ++step) {
            for (int i = 0; i < 4; ++i) {
                setSoundVolume(sounds[i], (step + i) % 5 / 4.0);
                if ((step + round) % 3 == i)
                    stopPlaying(sounds[i], 0.01 * step);
                if (step == 5)
                    playSound(sounds[i], true);
                isPlaying(sounds[i]);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        for (SoundPtr sound : sounds)
            closeSoundFile(sound);
    }
}

} // namespace
