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

// A fresh directory under TMPDIR (or /tmp), removed with RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& dir);

} // namespace soundfiles

#endif
