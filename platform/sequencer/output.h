// Audio outputs of a player that renders by itself: a thread pulls frames
// from the player and sends them to the device, or paces them by the clock
// and drops them when no device opens.
#ifndef PLATFORM_SEQUENCER_OUTPUT_H
#define PLATFORM_SEQUENCER_OUTPUT_H

#include <cstddef>
#include <functional>
#include <memory>

namespace wobseq {

// Fills `frames` frames of interleaved stereo into `out`. Called on the
// output's thread.
typedef std::function<void(float* out, std::size_t frames)> PullFrames;

// Frames pulled at a time by every output.
constexpr std::size_t kOutputBlockFrames = 1024;

class OutputStream {
  public:
    virtual ~OutputStream() = default;
};

// Null when no OpenAL device or source is available, or no thread to feed it.
std::unique_ptr<OutputStream> OpenOpenALOutput(PullFrames pull);
// Never fails. Should no thread be had, it says so on standard error and the
// player's time stands still.
std::unique_ptr<OutputStream> OpenSilentOutput(PullFrames pull);

} // namespace wobseq

#endif
