// The samples that reach the output: OpenAL Soft's wave-file writer records
// the device's mix. A tone played at volume 1.0 and then at 0.25 must come
// out with levels in that ratio, and looped (decoded whole, then streamed)
// it must run on across its seams without a gap. The writer is chosen
// through the environment before the first OpenAL call, which is why this is
// a program of its own.
#include "MacWOB/WOBAudio.h"
#include "platform/media/al_device.h"
#include "platform/media/media.h"
#include "tests/audio/sound_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Polls until the condition holds; false after 20 s.
bool waitUntil(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

void waitForEnd(SoundPtr sound) {
    waitUntil([&] { return isPlaying(sound); }); // true once it is done
}

// Waits until `seconds` more of the mix have reached the writer's file,
// whatever the machine's pace.
void waitForOutput(const std::string& wavePath, double seconds) {
    double target = 0;
    ASSERT_TRUE(waitUntil([&] { return (target = soundfiles::SecondsWritten(wavePath)) > 0; }))
        << "no header in " << wavePath;
    target += seconds;
    ASSERT_TRUE(waitUntil([&] { return soundfiles::SecondsWritten(wavePath) >= target; }))
        << "the writer stopped";
}

// Waits until the looped sound has started again `count` times.
void waitForSeams(SoundPtr sound, int count) {
    int64_t previous = wobmedia::GetMovieTime(sound);
    int seams = 0;
    ASSERT_TRUE(waitUntil([&] {
        int64_t now = wobmedia::GetMovieTime(sound);
        seams += now < previous;
        previous = now;
        return seams >= count;
    })) << "the loop did not start again "
        << count << " times";
}

struct Burst {
    double level;      // RMS
    double seconds;    // length
    long longestQuiet; // most consecutive samples near zero between sounding ones
};

// The runs of consecutive 10 ms windows that hold sound, in the first channel.
std::vector<Burst> bursts(const std::string& wavePath) {
    SF_INFO info = {};
    SNDFILE* file = sf_open(wavePath.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    const long window = info.samplerate / 100;
    std::vector<Burst> found;
    double energy = 0;
    long count = 0, quiet = 0, longestQuiet = 0;
    bool sounded = false;
    auto close = [&] {
        if (count > 0)
            found.push_back(
                {std::sqrt(energy / count), double(count) / info.samplerate, longestQuiet});
        energy = 0;
        count = quiet = longestQuiet = 0;
        sounded = false;
    };
    for (long start = 0; start + window <= info.frames; start += window) {
        double windowEnergy = 0;
        for (long i = start; i < start + window; ++i) {
            double s = samples[static_cast<size_t>(i * info.channels)];
            windowEnergy += s * s;
        }
        if (std::sqrt(windowEnergy / window) <= 0.005) {
            close();
            continue;
        }
        for (long i = start; i < start + window; ++i) {
            if (std::fabs(samples[static_cast<size_t>(i * info.channels)]) < 1e-3) {
                ++quiet;
            } else {
                if (sounded)
                    longestQuiet = std::max(longestQuiet, quiet);
                quiet = 0;
                sounded = true;
            }
        }
        energy += windowEnergy;
        count += window;
    }
    close();
    return found;
}

TEST(WaveOutput, VolumeScalesTheWrittenSamples) {
    std::string dir = soundfiles::MakeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string output = dir + "/out.wav";
    soundfiles::UseWaveWriter(dir, output);

    ASSERT_TRUE(soundfiles::Write(dir + "/tone.wav", {soundfiles::Kind::Tone, 0.4, 44100, 1, 0.5}));
    SoundPtr tone = loadSoundFile(dir + "/tone.wav");
    ASSERT_NE(nullptr, tone);
    ASSERT_EQ(wobmedia::BackEnd::OpenAL, wobmedia::CurrentBackEnd());
    // Silence between the bursts: 0.15 s of the mix.
    auto pause = [&] { waitForOutput(output, 0.15); };
    for (double volume : {1.0, 0.25}) {
        setSoundVolume(tone, volume);
        ASSERT_TRUE(playSound(tone, false));
        waitForEnd(tone);
        pause();
    }
    setSoundVolume(tone, 1.0);
    ASSERT_TRUE(playSound(tone, true));
    waitForSeams(tone, 2);
    waitForOutput(output, 0.2); // past the second seam in the file too
    closeSoundFile(tone);
    pause();
    wobmedia::SetWholeDecodeLimit(0);
    SoundPtr streamed = loadSoundFile(dir + "/tone.wav");
    ASSERT_NE(nullptr, streamed);
    ASSERT_TRUE(playSound(streamed, true));
    waitForSeams(streamed, 2);
    waitForOutput(output, 0.2);
    closeSoundFile(streamed);
    cleanUpMovies();
    wobplatform::ReleaseSharedALContext(); // completes the wave file

    std::vector<Burst> found = bursts(output);
    ASSERT_EQ(4u, found.size());
    for (int once : {0, 1})
        EXPECT_NEAR(0.4, found[once].seconds, 0.03) << "played once, the tone sounds its length";
    EXPECT_GT(found[0].level, 0.1);
    EXPECT_NEAR(0.25, found[1].level / found[0].level, 0.01);
    for (int looped : {2, 3}) {
        SCOPED_TRACE(looped);
        // (Levels include the part-silent windows at a burst's edges, a
        // larger share of a short burst.)
        EXPECT_NEAR(found[0].level, found[looped].level, 0.03 * found[0].level);
        EXPECT_GT(found[looped].seconds, 0.9);
        // A 440 Hz tone at this level is near zero for a sample or two at its
        // zero crossings; a gap at a seam would be a run of them.
        EXPECT_LT(found[looped].longestQuiet, 4);
    }
    soundfiles::RemoveTree(dir);
}

} // namespace
