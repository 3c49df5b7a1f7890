// The output used when no audio device opens: the player is pulled at the
// pace of the clock, so its time runs as it would with sound, and the
// samples are dropped.
#include "platform/sequencer/output.h"

#include "platform/sequencer/sequencer.h"
#include "platform/thread/worker_thread.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace wobseq {

namespace {

class SilentOutput : public OutputStream {
  public:
    explicit SilentOutput(PullFrames pull)
        : pull_(std::move(pull)), start_(std::chrono::steady_clock::now()),
          scratch_(2 * kOutputBlockFrames) {
        int error = thread_.Start(
            [this] {
                Step();
                return true;
            },
            std::chrono::milliseconds(10));
        if (error != 0)
            std::fprintf(stderr, "Unable to start the silent MIDI output's thread, error #%d.\n",
                         error);
    }

  private:
    void Step() {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const auto due = static_cast<std::uint64_t>(elapsed * kSampleRate);
        while (pulled_ + kOutputBlockFrames <= due) {
            pull_(scratch_.data(), kOutputBlockFrames);
            pulled_ += kOutputBlockFrames;
        }
    }

    PullFrames pull_;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t pulled_ = 0;
    std::vector<float> scratch_;
    wobplatform::WorkerThread thread_; // last: stopped before everything above goes
};

} // namespace

std::unique_ptr<OutputStream> OpenSilentOutput(PullFrames pull) {
    return std::make_unique<SilentOutput>(std::move(pull));
}

} // namespace wobseq
