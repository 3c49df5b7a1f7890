// FluidSynth as the synthesizer of the sequencer: only its synthesis engine
// is used (no player, no audio driver), the sequencer feeds it the events.
#include "platform/sequencer/synth.h"

#include "platform/sequencer/sequencer.h"

#include <cstdio>
#include <fluidsynth.h>
#include <mutex>
#include <omp.h>
#include <unistd.h>

namespace wobseq {
namespace {

// The General MIDI soundfonts a Debian system may have, best first.
const char* const kSoundfonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

std::once_flag quietLog;
std::once_flag noSoundfontSaid;

// FluidSynth opens an OpenMP parallel region for every block it renders and
// for loading a soundfont, with as many threads as the machine has cores:
// waking a whole team per 64-frame block costs more than the synthesis of
// one player gains, and keeps idle threads spinning on a shared machine.
// FluidSynth is run with one thread, on whatever thread calls it, and the
// caller's own OpenMP setting is put back afterwards.
class OneOpenMPThread {
  public:
    OneOpenMPThread() : saved_(omp_get_max_threads()) { omp_set_num_threads(1); }
    ~OneOpenMPThread() { omp_set_num_threads(saved_); }

  private:
    int saved_;
};

} // namespace

struct Synth::Engine {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Engine() {
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

std::unique_ptr<Synth> Synth::Create() {
    // FluidSynth's warnings and notes (about thread priorities, default
    // settings and the like) are noise to a program that only plays music;
    // its errors still reach standard error.
    std::call_once(quietLog, [] {
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });

    OneOpenMPThread oneThread;
    std::unique_ptr<Synth> s(new Synth);
    s->engine_.reset(new Engine);
    Engine& e = *s->engine_;
    e.settings = new_fluid_settings();
    if (!e.settings)
        return nullptr;
    fluid_settings_setnum(e.settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setnum(e.settings, "synth.gain", 0.5);
    // What it costs: synthesis time grows with the voices sounding, and the
    // long releases of the soundfont let dense music pile up hundreds. 64
    // voices (stealing the oldest) and linear interpolation keep a 16-track
    // file more than 50 times faster than real time; the chorus unit, which
    // General MIDI music seldom sends to, would cost a fifth of that alone.
    fluid_settings_setint(e.settings, "synth.polyphony", 64);
    fluid_settings_setint(e.settings, "synth.chorus.active", 0);
    // The sequencer serialises every call; FluidSynth's own lock is not needed.
    fluid_settings_setint(e.settings, "synth.threadsafe-api", 0);
    e.synth = new_fluid_synth(e.settings);
    if (!e.synth)
        return nullptr;

    bool loaded = false;
    for (const char* path : kSoundfonts) {
        if (access(path, R_OK) == 0 && fluid_synth_sfload(e.synth, path, 1) != FLUID_FAILED) {
            loaded = true;
            break;
        }
    }
    s->Reset();
    if (!loaded)
        std::call_once(noSoundfontSaid, [] {
            std::fprintf(stderr,
                         "No General MIDI soundfont could be loaded; MIDI music plays silently.\n");
        });
    return s;
}

Synth::~Synth() = default;

void Synth::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(engine_->synth, channel, data1);
        break;
    case 0x90:
        fluid_synth_noteon(engine_->synth, channel, data1, data2); // velocity 0 releases
        break;
    case 0xA0:
        fluid_synth_key_pressure(engine_->synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(engine_->synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(engine_->synth, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(engine_->synth, channel, data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(engine_->synth, channel, data1 | (data2 << 7));
        break;
    default:
        break;
    }
}

void Synth::AllNotesOff() {
    fluid_synth_all_notes_off(engine_->synth, -1);
}

void Synth::Reset() {
    fluid_synth_system_reset(engine_->synth);
    // Set again after every reset, which may put the channels back to the
    // default (costlier) interpolation.
    fluid_synth_set_interp_method(engine_->synth, -1, FLUID_INTERP_LINEAR);
}

void Synth::Render(float* out, std::size_t frames) {
    OneOpenMPThread oneThread;
    // FluidSynth takes an int count; split very long requests.
    while (frames > 0) {
        const int n = frames > 65536 ? 65536 : static_cast<int>(frames);
        fluid_synth_write_float(engine_->synth, n, out, 0, 2, out, 1, 2);
        out += 2 * n;
        frames -= static_cast<std::size_t>(n);
    }
}

} // namespace wobseq
