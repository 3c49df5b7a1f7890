// The synthesizer of the web build: silent. FluidSynth cannot be built for
// the browser from what the machine's archive serves, and the game needs no
// synthesizer (its music is recorded at build time): WOBMidi still reads,
// sequences and times its files, and renders silence.
#include "platform/sequencer/synth.h"

#include <algorithm>

namespace wobseq {

struct Synth::Engine {};

std::unique_ptr<Synth> Synth::Create() {
    return std::unique_ptr<Synth>(new Synth());
}

Synth::~Synth() = default;

void Synth::Send(std::uint8_t, std::uint8_t, std::uint8_t) {}

void Synth::AllNotesOff() {}

void Synth::Reset() {}

void Synth::Render(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
}

} // namespace wobseq
