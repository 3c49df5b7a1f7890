// Short sound files for the audio tests and benchmarks, written with
// libsndfile: tones, silence and sweeps as MP3 (constant bitrate), FLAC, Ogg
// Vorbis or WAV.
#ifndef TESTS_AUDIO_SOUND_FILES_H
#define TESTS_AUDIO_SOUND_FILES_H

#include <string>

namespace soundfiles {

enum class Kind { Tone, Silence, Sweep };

struct Sound {
    Kind kind;
    double seconds;
    int sampleRate;
    int channels;
    double amplitude; // of full scale
};

// Writes the sound to path, choosing the format by its extension (.mp3,
// .flac, .ogg, else WAV); false when libsndfile refuses.
bool Write(const std::string& path, const Sound& sound);

// OpenAL Soft's wave-file writer as the output of this process and of the
// programs it starts: its configuration (no limiter, dither or HRTF, the
// mix into `wavePath`) written into `dir` and chosen through the
// environment, which must come before the process's first OpenAL call.
void UseWaveWriter(const std::string& dir, const std::string& wavePath);
// How far the writer's file has grown, in seconds of the mix after its
// header (0 while there is no header). The writer keeps the device's pace,
// so a test waits for the mix by this rather than by the wall clock.
double SecondsWritten(const std::string& wavePath);

// A fresh directory under TMPDIR (or /tmp), removed with RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& dir);

} // namespace soundfiles

#endif
