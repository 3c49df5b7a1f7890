// The samples that reach the output: OpenAL Soft's wave-file writer records
// the device's mix, and a tone played at volume 1.0 and then at 0.25 must
// come out with levels in that ratio. The writer is chosen through the
// environment before the first OpenAL call, which is why this is a program
// of its own.
#include "WOBAudio.h"
#include "platform/media/al_device.h"
#include "platform/media/media.h"
#include "sound_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

void waitForEnd(SoundPtr sound) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!isPlaying(sound) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// RMS of each run of consecutive 10 ms windows that hold sound.
std::vector<double> burstLevels(const std::string& wavePath) {
    SF_INFO info = {};
    SNDFILE* file = sf_open(wavePath.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    const long window = info.samplerate / 100;
    std::vector<double> levels;
    double sum = 0;
    long count = 0;
    for (long start = 0; start + window <= info.frames; start += window) {
        double energy = 0;
        for (long i = start; i < start + window; ++i) {
            double s = samples[static_cast<size_t>(i * info.channels)];
            energy += s * s;
        }
        double rms = std::sqrt(energy / window);
        if (rms > 0.005) {
            sum += energy;
            count += window;
        } else if (count > 0) {
            levels.push_back(std::sqrt(sum / count));
            sum = 0;
            count = 0;
        }
    }
    if (count > 0)
        levels.push_back(std::sqrt(sum / count));
    return levels;
}

TEST(WaveOutput, VolumeScalesTheWrittenSamples) {
    std::string dir = soundfiles::MakeTempDir();
    ASSERT_FALSE(dir.empty());
    std::string config = dir + "/alsoft.conf", output = dir + "/out.wav";
    std::ofstream(config) << "[general]\noutput-limiter = false\ndither = false\nhrtf = false\n"
                          << "[wave]\nfile = " << output << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", config.c_str(), 1);

    ASSERT_TRUE(soundfiles::Write(dir + "/tone.wav", {soundfiles::Kind::Tone, 0.4, 44100, 1, 0.5}));
    SoundPtr tone = loadSoundFile(dir + "/tone.wav");
    ASSERT_NE(nullptr, tone);
    ASSERT_EQ(wobmedia::BackEnd::OpenAL, wobmedia::CurrentBackEnd());
    for (double volume : {1.0, 0.25}) {
        setSoundVolume(tone, volume);
        ASSERT_TRUE(playSound(tone, false));
        waitForEnd(tone);
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // a gap between the bursts
    }
    closeSoundFile(tone);
    cleanUpMovies();
    wobplatform::ReleaseSharedALContext(); // completes the wave file

    std::vector<double> levels = burstLevels(output);
    ASSERT_EQ(2u, levels.size());
    EXPECT_GT(levels[0], 0.1);
    EXPECT_NEAR(0.25, levels[1] / levels[0], 0.01);
    soundfiles::RemoveTree(dir);
}

} // namespace
