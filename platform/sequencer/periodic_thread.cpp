// The thread that drives an output: a step, then a wait that a stop request
// cuts short.
#include "platform/sequencer/output.h"

namespace wobseq {

PeriodicThread::PeriodicThread(std::function<void()> step, std::chrono::milliseconds period) {
    thread_ = std::thread([this, step = std::move(step), period] {
        std::unique_lock<std::mutex> guard(lock_);
        while (!stop_) {
            guard.unlock();
            step();
            guard.lock();
            wake_.wait_for(guard, period, [this] { return stop_; });
        }
    });
}

PeriodicThread::~PeriodicThread() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

} // namespace wobseq
