/*
 * Synthesizes short test sounds through libsndfile, points OpenAL Soft at a wave file in place of
 * a sound device, and measures how many seconds that file holds. A run starts with MakeTempDir,
 * whose directory takes the sounds and the generated configuration, and ends with RemoveTree.
 * Failures come back as false, zero or an empty string, so callers must check the results.
 */
#include "tests/audio/sound_files.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace soundfiles {

// The ending of the path picks the encoding, case-sensitively, and any other name gets 16-bit WAV.
// On failure a partly written file may remain.
bool Write(const std::string& path, const Sound& sound) {
    auto endsWith = [&path](const char* ending) {
        size_t n = std::strlen(ending);
        return path.size() > n && path.compare(path.size() - n, n, ending) == 0;
    };
    bool mp3 = endsWith(".mp3");
    SF_INFO info = {};
    info.samplerate = sound.sampleRate;
    info.channels = sound.channels;
    if (mp3)
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    else if (endsWith(".flac"))
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    else if (endsWith(".ogg"))
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    if (mp3) {
        int mode = SF_BITRATE_MODE_CONSTANT;
        sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    }
    const long frames = std::lround(sound.seconds * sound.sampleRate);
    const long block = 4096;
    std::vector<float> samples(static_cast<size_t>(block * sound.channels));
    double phase = 0;
    for (long done = 0; done < frames; done += block) {
        long n = std::min(block, frames - done);
        for (long i = 0; i < n; ++i) {
            double t = double(done + i) / sound.sampleRate;
            double hz = sound.kind == Kind::Sweep ? 200 + 1800 * t / sound.seconds : 440;
            // The phase is summed sample by sample because the sweep's pitch changes: each step
            // adds only the current frequency's share, so the wave has no jumps, even across
            // blocks.
            phase += 2 * M_PI * hz / sound.sampleRate;
            float value =
                sound.kind == Kind::Silence ? 0.0f : float(sound.amplitude * std::sin(phase));
            for (int c = 0; c < sound.channels; ++c)
                samples[static_cast<size_t>(i * sound.channels + c)] = value;
        }
        if (sf_writef_float(file, samples.data(), n) != n) {
            sf_close(file);
            return false;
        }
    }
    // Encoders may still write their last data on closing, so a failure here also fails the whole
    // write.
    return sf_close(file) == 0;
}

// Call this before OpenAL Soft reads its settings. Both variables replace values already set.
void UseWaveWriter(const std::string& dir, const std::string& wavePath) {
    const std::string config = dir + "/alsoft.conf";
    std::ofstream(config) << "[general]\noutput-limiter = false\ndither = false\nhrtf = false\n"
                          << "[wave]\nfile = " << wavePath << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", config.c_str(), 1);
}

// Takes the sample bytes from the file's size, not from the data chunk's own length field. With a
// 16-byte format chunk, the byte rate is at 28 and samples start at 44: 352844 bytes at 176400 a
// second give 2.0. Returns 0 if either chunk is not found in the first 256 bytes.
double SecondsWritten(const std::string& wavePath) {
    std::ifstream in(wavePath, std::ios::binary);
    unsigned char header[256] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const std::streamsize length = in.gcount();
    auto word = [&](std::streamsize at) {
        return header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
               uint32_t(header[at + 3]) << 24;
    };
    // The chunks after "RIFF", its size and "WAVE": the format's byte rate,
    // then where the samples begin.
    uint32_t byteRate = 0;
    for (std::streamsize at = 12; at + 8 <= length; at += 8 + word(at + 4)) {
        if (std::memcmp(header + at, "fmt ", 4) == 0 && at + 20 <= length)
            byteRate = word(at + 16);
        if (std::memcmp(header + at, "data", 4) == 0) {
            struct stat info;
            if (byteRate == 0 || stat(wavePath.c_str(), &info) != 0)
                return 0;
            return double(info.st_size - (at + 8)) / byteRate;
        }
    }
    return 0;
}

std::string MakeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/wobaudio-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

void RemoveTree(const std::string& dir) {
    // Taking an error code keeps a failed removal from throwing during teardown.
    std::error_code ignored;
    if (!dir.empty())
        std::filesystem::remove_all(dir, ignored);
}

} // namespace soundfiles

#if defined(__SANITIZE_THREAD__)
// OpenAL Soft hands each source update to its mixer thread through atomics
// inside its own uninstrumented code: ThreadSanitizer sees the update being
// allocated on our side and copied on the mixer's, but not the hand-over
// between them. Every audio test program links this file.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libopenal.so\n";
}
#endif
