// The media service's front end: file references, opening movies, the
// movie records and the one lock that serialises every call of the service,
// whichever thread makes it. The back end is chosen once, when the service
// is first entered.
//
// Streams must keep playing while nobody services them (a sound played once
// stands in none of the player's lists), so while any started movie still
// needs feeding a small feeder thread of the service calls the same refill
// as ServiceAllMovies every few milliseconds, and ends when none does. At exit
// it is stopped and joined.
#include "platform/media/backend.h"

#include "platform/media/al_device.h"
#include "platform/thread/worker_thread.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <vector>

namespace wobmedia {
namespace {

// Never destroyed: sounds may be disposed of by exit handlers that run after
// this file's statics are gone.
std::mutex& serviceLock = *new std::mutex;
std::vector<MovieType*>& liveMovies = *new std::vector<MovieType*>;
const BackEndOps* ops = nullptr; // set by EnterMediaService
BackEnd requested = BackEnd::Automatic;
wobplatform::WorkerThread& feeder = *new wobplatform::WorkerThread;
bool feederRunning = false; // under serviceLock, like feederStopped
bool feederStopped = false; // at exit: no feeder starts again

// Frames read to check that a file decodes before it is called ready.
const int64_t kProbeFrames = 1024;
const auto kFeederPeriod = std::chrono::milliseconds(20);

MovieType& record(Movie movie) {
    return **movie;
}

void serviceLocked() {
    for (MovieType* movie : liveMovies)
        if (movie->playing)
            ops->service(*movie);
}

bool anyNeedsService() {
    for (MovieType* movie : liveMovies)
        if (movie->playing && ops->needsService(*movie))
            return true;
    return false;
}

// One pass of the feeder; false, with feederRunning cleared in the same hold
// of the lock, once no started movie needs feeding.
bool feed() {
    std::lock_guard<std::mutex> hold(serviceLock);
    if (!anyNeedsService()) {
        feederRunning = false;
        return false;
    }
    serviceLocked();
    return true;
}

void startFeederIfNeeded() {
    if (feederRunning || feederStopped || !anyNeedsService())
        return;
    // Without a feeder (no thread to be had) streams still play as far as
    // ServiceAllMovies feeds them.
    feederRunning = feeder.Start(feed, kFeederPeriod) == 0;
}

// Stops the feeder once every exit handler registered after the service's
// start-up has run (WOBAudio's clean-up among them), and joins it.
struct FeederAtExit {
    ~FeederAtExit() {
        {
            std::lock_guard<std::mutex> hold(serviceLock);
            feederStopped = true;
        }
        feeder.Stop();
    }
} feederAtExit;

int64_t timeLocked(MovieType& movie) {
    return movie.playing ? ops->position(movie) : movie.position;
}

MediaError prePrerollLocked(MovieType& movie) {
    if (movie.voice)
        return kNoError;
    return ops->prePreroll(movie);
}

MediaError prerollLocked(MovieType& movie, int64_t time) {
    MediaError error = prePrerollLocked(movie);
    if (error != kNoError)
        return error;
    time = std::clamp<int64_t>(time, 0, movie.frames);
    if (time < movie.frames) {
        std::vector<int16_t> probe(static_cast<size_t>(kProbeFrames * movie.decoder.channels()));
        if (!movie.decoder.Seek(time) || movie.decoder.Read(probe.data(), kProbeFrames) <= 0)
            return kNoSamples;
    }
    error = ops->preroll(movie, time);
    if (error == kNoError)
        movie.prerolled = true;
    return error;
}

void startLocked(MovieType& movie) {
    if (movie.playing || movie.position >= movie.frames)
        return;
    if (!movie.prerolled && prerollLocked(movie, movie.position) != kNoError)
        return;
    ops->start(movie);
    movie.playing = true;
    startFeederIfNeeded();
}

void stopLocked(MovieType& movie) {
    if (!movie.playing)
        return;
    ops->stop(movie);
    movie.playing = false;
}

} // namespace

void SelectBackEnd(BackEnd backEnd) {
    std::lock_guard<std::mutex> hold(serviceLock);
    if (!ops)
        requested = backEnd;
}

BackEnd CurrentBackEnd() {
    std::lock_guard<std::mutex> hold(serviceLock);
    return ops ? ops->kind : BackEnd::Automatic;
}

MediaError EnterMediaService() {
    std::lock_guard<std::mutex> hold(serviceLock);
    if (ops)
        return kNoError;
    if (requested != BackEnd::Silent && wobplatform::AcquireSharedALContext())
        ops = &openalBackEnd;
    else
        ops = &silentBackEnd;
    return kNoError;
}

MediaError PathToFileRef(const char* path, FileRef* ref) {
    return -wobplatform::MakeFileRef(path, ref);
}

MediaError FileRefToFileSpec(const FileRef& ref, FileSpec* fileSpec) {
    return -wobplatform::MakeFileSpec(ref, fileSpec);
}

MediaError OpenMovieFileForReading(const FileSpec& fileSpec, MovieFile* file) {
    int fd = open(fileSpec.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    *file = fd;
    return kNoError;
}

MediaError CreateMovieFromFile(MovieFile file, Movie* movie) {
    *movie = nullptr;
    {
        std::lock_guard<std::mutex> hold(serviceLock);
        if (!ops)
            return kNotEntered;
    }
    MovieType* created = new MovieType;
    MediaError error = created->decoder.Open(file);
    if (error != kNoError) {
        delete created;
        return error;
    }
    created->frames = created->decoder.frames();
    std::lock_guard<std::mutex> hold(serviceLock);
    liveMovies.push_back(created);
    *movie = &created->master;
    return kNoError;
}

void CloseMovieFile(MovieFile file) {
    if (file >= 0)
        close(file);
}

int64_t GetMovieTime(Movie movie) {
    std::lock_guard<std::mutex> hold(serviceLock);
    return timeLocked(record(movie));
}

int64_t GetMovieDuration(Movie movie) {
    std::lock_guard<std::mutex> hold(serviceLock);
    return record(movie).frames;
}

int GetMovieTimeScale(Movie movie) {
    return record(movie).decoder.sampleRate();
}

double GetMoviePreferredRate(Movie) {
    return 1.0;
}

MediaError PrePrerollMovie(Movie movie, int64_t, double) {
    std::lock_guard<std::mutex> hold(serviceLock);
    return prePrerollLocked(record(movie));
}

MediaError PrerollMovie(Movie movie, int64_t time, double) {
    std::lock_guard<std::mutex> hold(serviceLock);
    return prerollLocked(record(movie), time);
}

Track GetIndexedVisualTrack(Movie, long) {
    return nullptr;
}

void SetTrackEnabled(Track, bool) {}

void GoToBeginningOfMovie(Movie movie) {
    std::lock_guard<std::mutex> hold(serviceLock);
    MovieType& m = record(movie);
    bool wasPlaying = m.playing;
    stopLocked(m);
    m.position = 0;
    if (wasPlaying)
        startLocked(m);
}

void StartMovie(Movie movie) {
    std::lock_guard<std::mutex> hold(serviceLock);
    startLocked(record(movie));
}

void StopMovie(Movie movie) {
    std::lock_guard<std::mutex> hold(serviceLock);
    stopLocked(record(movie));
}

bool IsMovieDone(Movie movie) {
    std::lock_guard<std::mutex> hold(serviceLock);
    MovieType& m = record(movie);
    return timeLocked(m) >= m.frames;
}

void SetMovieLooping(Movie movie, bool looping) {
    std::lock_guard<std::mutex> hold(serviceLock);
    MovieType& m = record(movie);
    if (m.playing && timeLocked(m) >= m.frames)
        stopLocked(m); // it has ended, and stays ended
    if (m.voice)
        ops->setLooping(m, looping);
    m.looping = looping;
}

void ServiceAllMovies(long maxMilliseconds) {
    // Refilling is bounded by the queue size, far below any sensible limit.
    (void)maxMilliseconds;
    std::lock_guard<std::mutex> hold(serviceLock);
    serviceLocked();
}

int16_t GetMovieVolume(Movie movie) {
    std::lock_guard<std::mutex> hold(serviceLock);
    return record(movie).volume;
}

void SetMovieVolume(Movie movie, int16_t volume) {
    std::lock_guard<std::mutex> hold(serviceLock);
    MovieType& m = record(movie);
    m.volume = volume;
    if (m.voice)
        ops->setGain(m, volume > 0 ? volume / 256.0f : 0.0f);
}

void DisposeMovie(Movie movie) {
    if (!movie)
        return;
    std::lock_guard<std::mutex> hold(serviceLock);
    MovieType* m = *movie;
    stopLocked(*m);
    if (m->voice)
        ops->release(*m);
    liveMovies.erase(std::find(liveMovies.begin(), liveMovies.end(), m));
    delete m;
}

long LiveMovieCount() {
    std::lock_guard<std::mutex> hold(serviceLock);
    return static_cast<long>(liveMovies.size());
}

} // namespace wobmedia
