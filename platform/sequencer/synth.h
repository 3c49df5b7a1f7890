// The synthesizer of a player: FluidSynth with the General MIDI soundfont.
//
// Not thread-safe: the sequencer calls it under its own lock only.
#ifndef PLATFORM_SEQUENCER_SYNTH_H
#define PLATFORM_SEQUENCER_SYNTH_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace wobseq {

class Synth {
  public:
    // Null when FluidSynth cannot be set up. Without a soundfont the synth
    // still works and renders silence (said once on standard error).
    static std::unique_ptr<Synth> Create();
    ~Synth();
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void AllNotesOff(); // every note goes into its release phase
    void Reset();       // silence, and programs and controllers to their defaults
    // Interleaved stereo, 2 * frames floats.
    void Render(float* out, std::size_t frames);

  private:
    // What the back end keeps (synth_fluid.cpp; the web build's silent one
    // keeps nothing).
    struct Engine;
    Synth() = default;
    std::unique_ptr<Engine> engine_;
};

} // namespace wobseq

#endif
