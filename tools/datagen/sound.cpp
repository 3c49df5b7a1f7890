// MP3 writing (libsndfile) and score rendering (FluidSynth) for the generator.

#include "tools/datagen/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fluidsynth.h>
#include <sndfile.h>

namespace gen {

// Turns note lists into samples with FluidSynth and encodes float samples as MP3 with libsndfile.
// A score becomes a list of note events sorted by sample frame, the synth is run from one event to
// the next, and the two channels are interleaved into the layout that the writer takes. Library
// handles live only within one call, but the warm-up also changes FluidSynth's logging for the
// whole process, so it belongs before the other calls.
bool writeMp3(const std::string& path, const std::vector<float>& samples, int channels,
              double compression) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "Unable to create \"%s\": %s.\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // Constant bitrate: seeking in variable-bitrate MP3 is inexact, and the
    // game's sounds are rewound and looped. The setter's result does not say
    // whether it worked, so the mode is read back.
    int mode = SF_BITRATE_MODE_CONSTANT;
    sf_command(f, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    bool ok = sf_command(f, SFC_GET_BITRATE_MODE, nullptr, 0) == SF_BITRATE_MODE_CONSTANT &&
              sf_command(f, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression) == SF_TRUE;
    // A frame holds one sample per channel: 88200 stereo samples are 44100 frames, one second. An
    // incomplete last frame is dropped.
    const sf_count_t frames = sf_count_t(samples.size() / channels);
    ok = ok && sf_writef_float(f, samples.data(), frames) == frames;
    // The message must be fetched before sf_close, since it is read from the open handle.
    if (!ok)
        std::fprintf(stderr, "Unable to write \"%s\": %s.\n", path.c_str(), sf_strerror(f));
    // Closing comes first in the condition so that the file is closed even after a failed write.
    return sf_close(f) == 0 && ok;
}

namespace {

// A write-only in-memory file for the warm-up encoding.
sf_count_t sinkLength(void*) {
    return 0;
}
sf_count_t sinkSeek(sf_count_t, int, void*) {
    return 0;
}
sf_count_t sinkRead(void*, sf_count_t, void*) {
    return 0;
}
// Reporting the full count as written lets the encoder carry on as if the data had been stored.
sf_count_t sinkWrite(const void*, sf_count_t count, void*) {
    return count;
}
sf_count_t sinkTell(void*) {
    return 0;
}

} // namespace

void initialiseSoundLibraries() {
    SF_VIRTUAL_IO sink{sinkLength, sinkSeek, sinkRead, sinkWrite, sinkTell};
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    if (SNDFILE* f = sf_open_virtual(&sink, SFM_WRITE, &info, nullptr)) {
        // An MPEG-1 layer III frame holds 1152 samples, so this is four frames of work for the
        // encoder.
        std::vector<float> silence(4608);
        sf_writef_float(f, silence.data(), sf_count_t(silence.size()));
        sf_close(f);
    }
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) // keep the build's output quiet
        fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    delete_fluid_synth(new_fluid_synth(settings));
    delete_fluid_settings(settings);
}

// One factor scales the whole buffer: with a peak of 0.9, samples 0.3 and -0.6 become 0.45 and
// -0.9. Silence is left alone, which also avoids a division by zero.
void normalise(std::vector<float>& samples, float peak) {
    float m = 0;
    for (float s : samples)
        m = std::max(m, std::fabs(s));
    if (m > 0)
        for (float& s : samples)
            s *= peak / m;
}

namespace {

struct Event {
    long frame;
    bool on; // note off before note on at the same frame
    int channel, key, velocity;
};

} // namespace

bool renderScore(const std::string& soundFont, const Score& score, bool loop, double tail,
                 std::vector<float>& stereo) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_settings_setint(settings, "synth.polyphony", 256);
    fluid_synth_t* synth = new_fluid_synth(settings);
    bool ok = synth && fluid_synth_sfload(synth, soundFont.c_str(), 1) != FLUID_FAILED;
    if (!ok) {
        std::fprintf(stderr, "Unable to load the soundfont \"%s\".\n", soundFont.c_str());
    } else {
        for (int ch = 0; ch < 16; ++ch) {
            // The percussion channel keeps the synth's own drum preset, and programs[9] is
            // ignored.
            if (ch != 9)
                fluid_synth_program_change(synth, ch, score.programs[ch]);
            if (score.volumes[ch])
                fluid_synth_cc(synth, ch, 7, score.volumes[ch]);
        }
        const double framesPerBeat = sampleRate * 60.0 / score.tempo;
        std::vector<Event> events;
        for (const Note& n : score.notes) {
            long start = std::lround(n.beat * framesPerBeat);
            // At 120 beats per minute a beat is 22050 frames, so a half-beat note at beat 1 runs
            // from 22050 to 33075. The one-frame minimum keeps a very short note's release from
            // sorting before its own start, which would leave it sounding.
            long stop = std::max(start + 1, std::lround((n.beat + n.length) * framesPerBeat));
            events.push_back({start, true, n.channel, n.key, n.velocity});
            events.push_back({stop, false, n.channel, n.key, 0});
        }
        // Releasing first matters when a key is repeated without a gap: the other order would let
        // the old note's release cut off the new one.
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
        });
        const long length = std::lround(score.beats * framesPerBeat);
        // A loop gets four extra seconds to catch its ringing, and tail is ignored.
        const long total = length + std::lround((loop ? 4.0 : tail) * sampleRate);
        std::vector<float> left(total), right(total);
        long done = 0;
        size_t next = 0;
        while (done < total) {
            // Everything due by now is sent before more sound is rendered, so the next block stops
            // at the following event, at the end or after 4096 frames, whichever comes first.
            while (next < events.size() && events[next].frame <= done) {
                const Event& e = events[next++];
                if (e.on)
                    fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
                else
                    fluid_synth_noteoff(synth, e.channel, e.key);
            }
            long until = next < events.size() ? std::min(total, events[next].frame) : total;
            until = std::min(until, done + 4096);
            if (until > done) {
                fluid_synth_write_float(synth, int(until - done), left.data(), int(done), 1,
                                        right.data(), int(done), 1);
                done = until;
            }
        }
        const long out = loop ? length : total;
        // The modulo lets the ringing wrap more than once if the loop is shorter than four
        // seconds: with a length of 100000, frame 250000 lands on 50000. The loop's length must be
        // above zero.
        if (loop) // what rings past the end belongs to the start of the next pass
            for (long i = length; i < total; ++i) {
                left[i % length] += left[i];
                right[i % length] += right[i];
            }
        stereo.resize(size_t(out) * 2);
        for (long i = 0; i < out; ++i) {
            stereo[size_t(i) * 2] = left[i];
            stereo[size_t(i) * 2 + 1] = right[i];
        }
    }
    // Success and failure both end here, and the synth goes before the settings it was made from.
    // After a failed load stereo is unchanged.
    if (synth)
        delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return ok;
}

} // namespace gen
