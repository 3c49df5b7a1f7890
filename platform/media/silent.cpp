// The silent back end: no output, the same timing. A playing movie advances
// by the monotonic clock at its sample rate, so it is done when its duration
// has elapsed, exactly as on a device.
#include "platform/media/backend.h"

#include <algorithm>
#include <chrono>

namespace wobmedia {

typedef std::chrono::steady_clock Clock;

struct Voice {
    Clock::time_point started;
    int64_t startPosition = 0;
};

namespace {

MediaError prePreroll(MovieType& movie) {
    movie.voice = new Voice;
    return kNoError;
}

MediaError preroll(MovieType&, int64_t) { return kNoError; }

void start(MovieType& movie) {
    movie.voice->started = Clock::now();
    movie.voice->startPosition = movie.position;
}

int64_t position(MovieType& movie) {
    std::chrono::duration<double> elapsed = Clock::now() - movie.voice->started;
    double frames = elapsed.count() * movie.decoder.sampleRate();
    return std::min(movie.frames, movie.voice->startPosition + static_cast<int64_t>(frames));
}

void stop(MovieType& movie) { movie.position = position(movie); }

void setGain(MovieType&, float) {}
void service(MovieType&) {}
bool needsService(MovieType&) { return false; }

void release(MovieType& movie) {
    delete movie.voice;
    movie.voice = nullptr;
}

} // namespace

const BackEndOps silentBackEnd = {BackEnd::Silent, prePreroll, preroll, start, stop, position,
                                  setGain, service, needsService, release};

} // namespace wobmedia
