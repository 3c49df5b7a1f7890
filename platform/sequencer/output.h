// Audio outputs of a player that renders by itself: a thread pulls frames
// from the player and sends them to the device, or paces them by the clock
// and drops them when no device opens.
#ifndef PLATFORM_SEQUENCER_OUTPUT_H
#define PLATFORM_SEQUENCER_OUTPUT_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace wobseq {

// Fills `frames` frames of interleaved stereo into `out`. Called on the
// output's thread.
typedef std::function<void(float* out, std::size_t frames)> PullFrames;

// Frames pulled at a time by every output.
constexpr std::size_t kOutputBlockFrames = 1024;

// Calls `step` every `period` on a thread of its own until destroyed.
class PeriodicThread {
  public:
    PeriodicThread(std::function<void()> step, std::chrono::milliseconds period);
    ~PeriodicThread(); // returns once the thread has ended
    PeriodicThread(const PeriodicThread&) = delete;
    PeriodicThread& operator=(const PeriodicThread&) = delete;

  private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

class OutputStream {
  public:
    virtual ~OutputStream() = default;
};

// Null when no OpenAL device or source is available.
std::unique_ptr<OutputStream> OpenOpenALOutput(PullFrames pull);
// Never fails.
std::unique_ptr<OutputStream> OpenSilentOutput(PullFrames pull);

} // namespace wobseq

#endif
