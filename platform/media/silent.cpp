// The silent back end: no output, the same timing. A playing movie advances
// by the monotonic clock at its sample rate, so it is done when its duration
// has elapsed, exactly as on a device.
#include "platform/media/backend.h"

#include <algorithm>
#include <chrono>

namespace wobmedia {

typedef std::chrono::steady_clock Clock;

namespace {

struct SilentVoice : Voice {
    Clock::time_point started;
    int64_t startPosition = 0;
};

SilentVoice& voiceOf(MovieType& movie) {
    return *static_cast<SilentVoice*>(movie.voice);
}

MediaError prePreroll(MovieType& movie) {
    movie.voice = new SilentVoice;
    return kNoError;
}

MediaError preroll(MovieType&, int64_t) {
    return kNoError;
}

void start(MovieType& movie) {
    voiceOf(movie).started = Clock::now();
    voiceOf(movie).startPosition = movie.position;
}

int64_t position(MovieType& movie) {
    SilentVoice& voice = voiceOf(movie);
    std::chrono::duration<double> elapsed = Clock::now() - voice.started;
    int64_t frames =
        voice.startPosition + static_cast<int64_t>(elapsed.count() * movie.decoder.sampleRate());
    if (movie.looping && movie.frames > 0)
        return frames % movie.frames;
    return std::min(movie.frames, frames);
}

void stop(MovieType& movie) {
    movie.position = position(movie);
}

void setGain(MovieType&, float) {}

// Counts on from where the movie is now under its old way of ending.
void setLooping(MovieType& movie, bool) {
    if (movie.playing) {
        voiceOf(movie).startPosition = position(movie);
        voiceOf(movie).started = Clock::now();
    }
}
void service(MovieType&) {}
bool needsService(MovieType&) {
    return false;
}

void release(MovieType& movie) {
    delete &voiceOf(movie);
    movie.voice = nullptr;
}

} // namespace

const BackEndOps silentBackEnd = {BackEnd::Silent, prePreroll, preroll,    start,   stop,
                                  position,        setGain,    setLooping, service, needsService,
                                  release};

} // namespace wobmedia
