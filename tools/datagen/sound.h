// Sound output for the generator: MP3 files at a constant bitrate through
// libsndfile (its MPEG layer III writer), and note lists rendered to samples
// through FluidSynth with a General MIDI soundfont, without any audio device.

#ifndef TOOLS_DATAGEN_SOUND_H
#define TOOLS_DATAGEN_SOUND_H

#include <string>
#include <vector>

namespace gen {

constexpr int sampleRate = 44100;

// The encoder's quality setting is a compression level from 0 (best) to 1;
// with a constant bitrate at 44.1 kHz these give 128 and 96 kbps.
constexpr double musicQuality = 0.65, effectQuality = 0.75;

// Interleaved samples in [-1, 1], written at a constant bitrate.
bool writeMp3(const std::string& path, const std::vector<float>& samples, int channels,
              double compression);

// Both libraries fill global tables the first time they are used, without
// a lock; two threads doing so at once can render different samples. Call
// this once before starting threads, so that the output is always the same.
void initialiseSoundLibraries();

// Scales the samples so that the loudest one is `peak`.
void normalise(std::vector<float>& samples, float peak);

struct Note {
    double beat;   // start, in beats from the beginning
    double length; // in beats
    int channel;   // 0..15; 9 is the percussion channel
    int key;       // MIDI key number
    int velocity;  // 1..127
};

struct Score {
    double tempo = 120;    // beats per minute
    double beats = 0;      // length of the piece (of one loop)
    int programs[16] = {}; // General MIDI program (0-based) of each channel
    int volumes[16] = {};  // channel volume, 0 for the default
    std::vector<Note> notes;
};

// Renders the score to interleaved stereo. With `loop` the piece is meant to
// repeat: the echo and release that ring on past its end are mixed back into
// its beginning, and the result is exactly one loop long. Without it the
// result runs `tail` seconds past the end.
bool renderScore(const std::string& soundFont, const Score& score, bool loop, double tail,
                 std::vector<float>& stereo);

} // namespace gen

#endif
