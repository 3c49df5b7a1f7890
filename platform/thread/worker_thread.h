// The one way the library runs a background thread: the audio player, the
// media service's feeder and the MIDI outputs each own a WorkerThread, which
// repeats a pass, resting between passes, until the pass says there is
// nothing left to do or the owner stops it.
//
// Depends on the C++ standard library only (header only, so that every
// library using it links nothing more). Every thread it starts is joined, and
// never by a caller that would have to wait for it: a thread that ended by
// itself is joined by the next one started, before that one's first pass;
// the last one by Join or Stop, at the latest by the destructor. No lock of
// the worker is held while a pass runs; the owner's own locks are its own.
#ifndef PLATFORM_THREAD_WORKER_THREAD_H
#define PLATFORM_THREAD_WORKER_THREAD_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace wobplatform {

class WorkerThread {
  public:
    // One pass of work; false when there is nothing left to do, which ends
    // the thread.
    using Pass = std::function<bool()>;

    WorkerThread() = default;
    ~WorkerThread() { Stop(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts a thread that runs `pass`, then rests for `rest` (cut short by
    // Stop), until a pass returns false or Stop is called. Call only while no
    // thread of this worker is at work: one whose last pass has returned
    // false may still be ending. 0, or the system's error number when no
    // thread can be made.
    int Start(Pass pass, std::chrono::milliseconds rest) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = false;
        }
        auto previous = std::make_unique<std::thread>(std::move(thread_));
        std::thread* ending = previous.get();
        try {
            thread_ = std::thread([this, pass = std::move(pass), rest, ending] {
                if (ending->joinable())
                    ending->join();
                delete ending;
                run(pass, rest);
            });
        } catch (const std::system_error& e) {
            if (previous->joinable())
                previous->join(); // it has ended its work: this is not a wait
            return e.code().value();
        }
        previous.release(); // the new thread joins and deletes it
        return 0;
    }

    // Waits until the thread has ended by itself (returns at once when none
    // was started).
    void Join() {
        if (thread_.joinable())
            thread_.join();
    }

    // Asks the thread to end once its current pass is over, and waits for it.
    void Stop() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        Join();
    }

  private:
    void run(const Pass& pass, std::chrono::milliseconds rest) {
        std::unique_lock<std::mutex> hold(lock_);
        while (!stop_) {
            hold.unlock();
            if (!pass())
                return;
            hold.lock();
            wake_.wait_for(hold, rest, [this] { return stop_; });
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace wobplatform

#endif
