// Streams a player to the process's shared OpenAL device: a few short
// buffers queued on one source of our own, refilled as the device plays
// them. Latency is about kBuffers * kOutputBlockFrames frames (93 ms).
#include "platform/sequencer/output.h"

#include "platform/media/al_device.h"
#include "platform/sequencer/sequencer.h"
#include "platform/thread/worker_thread.h"

#include <AL/al.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace wobseq {
namespace {

constexpr int kBuffers = 4;

class OpenALOutput : public OutputStream {
  public:
    // Takes ownership of the source and buffers, which the destructor deletes. All buffers are
    // filled and queued here, before the feeder thread exists, so the first pulls run on the
    // opening thread and playback starts with a full queue.
    OpenALOutput(PullFrames pull, ALuint source, const ALuint* buffers)
        : pull_(std::move(pull)), source_(source), floats_(2 * kOutputBlockFrames),
          samples_(2 * kOutputBlockFrames) {
        std::copy(buffers, buffers + kBuffers, buffers_);
        for (ALuint b : buffers_)
            Fill(b);
        alSourceQueueBuffers(source_, kBuffers, buffers_);
        alSourcePlay(source_);
    }

    ~OpenALOutput() override {
        // The feeder goes first because Step uses the source and buffers deleted below.
        thread_.Stop();
        alSourceStop(source_);
        // Detaches the queue, since OpenAL refuses to delete a buffer still attached to a source.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        alDeleteBuffers(kBuffers, buffers_);
    }

    // 0, or the system's error number when no thread can be had.
    int StartFeeding() {
        // The 5 ms wait is well below the roughly 23 ms one buffer lasts, so a played buffer is
        // refilled while others are still queued.
        return thread_.Start(
            [this] {
                Step();
                return true;
            },
            std::chrono::milliseconds(5));
    }

  private:
    void Fill(ALuint buffer) {
        pull_(floats_.data(), kOutputBlockFrames);
        for (std::size_t i = 0; i < floats_.size(); ++i) {
            // Without the clamp a loud mix would not fit 16 bits: 1.5 would scale to about 49150,
            // but is held to 1.0 and becomes 32767.
            const float v = std::clamp(floats_[i], -1.0f, 1.0f);
            samples_[i] = static_cast<ALshort>(std::lrint(v * 32767.0f));
        }
        alBufferData(buffer, AL_FORMAT_STEREO16, samples_.data(),
                     static_cast<ALsizei>(samples_.size() * sizeof(ALshort)), kSampleRate);
    }

    void Step() {
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        // Unqueuing yields the oldest played buffer; refilled, it joins the tail, so blocks play
        // in the order they were pulled.
        while (processed-- > 0) {
            ALuint buffer;
            alSourceUnqueueBuffers(source_, 1, &buffer);
            Fill(buffer);
            alSourceQueueBuffers(source_, 1, &buffer);
        }
        // After an underrun the source stops by itself; start it again.
        ALint state = AL_PLAYING;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            alSourcePlay(source_);
    }

    PullFrames pull_;
    ALuint source_;
    ALuint buffers_[kBuffers];
    // Scratch for one stereo block, 2048 values, reused by each Fill.
    std::vector<float> floats_;
    std::vector<ALshort> samples_;
    wobplatform::WorkerThread thread_;
};

} // namespace

std::unique_ptr<OutputStream> OpenOpenALOutput(PullFrames pull) {
    if (!wobplatform::AcquireSharedALContext())
        return nullptr;
    // Clears any earlier error, so the check below reports only alGenSources.
    alGetError();
    ALuint source = 0;
    ALuint buffers[kBuffers] = {};
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return nullptr;
    alGenBuffers(kBuffers, buffers);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        return nullptr;
    }
    auto output = std::make_unique<OpenALOutput>(std::move(pull), source, buffers);
    // On failure the output's destructor releases the source and buffers.
    if (output->StartFeeding() != 0)
        return nullptr;
    return output;
}

} // namespace wobseq
