// The output used when no audio device opens: the player is pulled at the
// pace of the clock, so its time runs as it would with sound, and the
// samples are dropped.
#include "platform/sequencer/output.h"

#include "platform/sequencer/sequencer.h"

#include <vector>

namespace wobseq {

namespace {

class SilentOutput : public OutputStream {
  public:
    explicit SilentOutput(PullFrames pull)
        : pull_(std::move(pull)), start_(std::chrono::steady_clock::now()),
          scratch_(2 * kOutputBlockFrames),
          thread_([this] { Step(); }, std::chrono::milliseconds(10)) {}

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
    PeriodicThread thread_; // last: it starts once everything above is set
};

} // namespace

std::unique_ptr<OutputStream> OpenSilentOutput(PullFrames pull) {
    return std::make_unique<SilentOutput>(std::move(pull));
}

} // namespace wobseq
