// WOBAudio: bookkeeping over the media service (platform/media/media.h).
//
// Three lists say what the player thread must do: one-off sounds to dispose
// of when they end, looped sounds to restart when they end (the service
// loops them itself, without a gap, so that is only a fallback), fading
// sounds to turn down and finally stop. moviesLock guards the lists and movieThread.
// The player thread calls the media service only while it holds the lock;
// the public operations call it partly outside the lock, which is safe
// because the service serialises its own calls. The lock is never held
// while waiting for the thread.
//
// Depends on WOB for ReadMilliseconds (the fade clock).
#include "MacWOB/audio/audio_internal.h"

#include "MacWOB/WOB.h"
#include "platform/files/files.h"
#include "platform/media/media.h"
#include "platform/thread/worker_thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace wobmedia;

pthread_mutex_t moviesLock;

namespace {

std::vector<Movie> onceOffMovies;
std::vector<Movie> loopedMovies;
std::vector<FadingMovie> fadingMovies;
bool moviesInitialised = false;
// Separate from moviesInitialised: a failed entry into the media service is
// tried again on the next call, and the lock must be created only once.
bool moviesLockCreated = false;
// Never destroyed: sounds may still be stopped by exit handlers that run
// after this file's statics are gone. cleanUpMovies stops its thread.
wobplatform::WorkerThread& playerThread = *new wobplatform::WorkerThread;
wobplatform::WorkerThread* movieThread = nullptr; // &playerThread while the thread runs

// The player thread rests this long between passes, outside the lock: the
// media service returns at once, and a pass loop without any rest would take
// a whole processor and keep the lock from the application's thread.
const std::chrono::milliseconds kPassRest(5);
const long kServiceAllowanceMilliseconds = 100;

[[noreturn]] void failedAssertion(const char* expression, unsigned line) {
    const char* file = std::strrchr(__FILE__, '/');
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", file ? file + 1 : __FILE__, line,
                 expression);
    std::abort();
}

#define AUDIO_ASSERT(expression) ((expression) ? (void)0 : failedAssertion(#expression, __LINE__))
#define LOCK_MOVIES() AUDIO_ASSERT(0 == pthread_mutex_lock(&moviesLock))
#define UNLOCK_MOVIES() AUDIO_ASSERT(0 == pthread_mutex_unlock(&moviesLock))

bool contains(const std::vector<Movie>& list, Movie movie) {
    return std::find(list.begin(), list.end(), movie) != list.end();
}

std::vector<FadingMovie>::iterator findFade(Movie movie) {
    return std::find_if(fadingMovies.begin(), fadingMovies.end(),
                        [movie](const FadingMovie& f) { return f.movie == movie; });
}

bool isFading(Movie movie) {
    return findFade(movie) != fadingMovies.end();
}

bool removeFirst(std::vector<Movie>& list, Movie movie) {
    auto found = std::find(list.begin(), list.end(), movie);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

void removeFirstFade(Movie movie) {
    auto found = findFade(movie);
    if (found != fadingMovies.end())
        fadingMovies.erase(found);
}

// A sound started again while it fades out plays at its volume from before
// the fade; left in the list, the old fade would go on lowering and then stop
// the new playing.
void cancelFade(Movie movie) {
    auto found = findFade(movie);
    if (found == fadingMovies.end())
        return;
    setSoundVolume(movie, found->originalVolume);
    fadingMovies.erase(found);
}

void oneOffSweep() {
    for (size_t i = 0; i < onceOffMovies.size();) {
        if (IsMovieDone(onceOffMovies[i])) {
            DisposeMovie(onceOffMovies[i]);
            onceOffMovies.erase(onceOffMovies.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void loopSweep() {
    for (Movie movie : loopedMovies) {
        if (IsMovieDone(movie)) {
            GoToBeginningOfMovie(movie);
            StartMovie(movie);
        }
    }
}

void fadeSweep() {
    double now = ReadMilliseconds() / 1000.0;
    for (size_t i = 0; i < fadingMovies.size();) {
        const FadingMovie& f = fadingMovies[i];
        if (now > f.startTime + f.duration) {
            StopMovie(f.movie);
            setSoundVolume(f.movie, f.originalVolume);
            fadingMovies.erase(fadingMovies.begin() + static_cast<long>(i));
        } else {
            setSoundVolume(f.movie, (1.0 - (now - f.startTime) / f.duration) * f.originalVolume);
            ++i;
        }
    }
}

} // namespace

void playMoviesPass() {
    ServiceAllMovies(kServiceAllowanceMilliseconds);
    oneOffSweep();
    loopSweep();
    fadeSweep();
}

namespace {

// One pass of the player thread; false, with movieThread cleared in the same
// hold of the lock, once there is nothing left to do.
bool playMovies() {
    LOCK_MOVIES();
    if (onceOffMovies.empty() && loopedMovies.empty() && fadingMovies.empty()) {
        movieThread = nullptr;
        UNLOCK_MOVIES();
        return false;
    }
    playMoviesPass();
    UNLOCK_MOVIES();
    return true;
}

// Call with moviesLock held. The thread ends itself when there is nothing to
// do; the next one started, or cleanUpMovies, joins it.
bool startPlayerThreadIfNeeded() {
    if (movieThread)
        return true;
    int error = playerThread.Start(playMovies, kPassRest);
    if (error != 0) {
        std::fprintf(stderr, "Unable to spawn playMovies() thread, error #%d.\n", error);
        return false;
    }
    movieThread = &playerThread;
    return true;
}

} // namespace

AudioListSizes audioListSizes() {
    LOCK_MOVIES();
    AudioListSizes sizes = {onceOffMovies.size(), loopedMovies.size(), fadingMovies.size(),
                            movieThread != nullptr};
    UNLOCK_MOVIES();
    return sizes;
}

namespace {

// The file and the reason of a failed step, as a sentence to follow the
// step's message: ` "/abs/path": No such file or directory.`
std::string fileAndReason(const char* filename, MediaError error) {
    const std::string path = wobplatform::AbsolutePath(filename);
    std::string reason;
    switch (error) {
    case kNotEntered:
        reason = "the media service is not running";
        break;
    case kNotAudio:
        reason = "it is not a sound file the decoder reads";
        break;
    case kNoSamples:
        reason = "its samples did not decode";
        break;
    case kNoVoice:
        reason = "the sound output has no voice left for it";
        break;
    default:
        // What a directory or a device is, rather than "Invalid argument".
        reason = wobplatform::NotRegularFileReason(path);
        if (reason.empty() && error < 0 && error > -4096)
            reason = wobplatform::SystemReason(-error);
    }
    return wobplatform::FileReasonSentence(path, reason);
}

} // namespace

SoundPtr GetMovie(const char* filename) {
    if (!moviesInitialised) {
        if (!moviesLockCreated) {
            int error = pthread_mutex_init(&moviesLock, nullptr);
            if (error != 0) {
                std::fprintf(stderr, "Unable to create mutex for movie control, error #%d.\n",
                             error);
                std::exit(-182);
            }
            moviesLockCreated = true;
        }
        MediaError error = EnterMediaService();
        if (error == kNoError) {
            moviesInitialised = true;
            AUDIO_ASSERT(0 == atexit(cleanUpMovies));
        } else {
            std::fprintf(stderr, "Unable to EnterMovies... Quicktime not available?  Error #%d.\n",
                         error);
        }
    }

    FileRef ref;
    MediaError error = PathToFileRef(filename, &ref);
    if (error != kNoError) {
        std::fprintf(stderr, "Unable to obtain FSRef from path \"%s\", error #%d.%s\n",
                     filename ? wobplatform::EscapedText(filename).c_str() : "(null)", error,
                     filename ? fileAndReason(filename, error).c_str() : " No file was named.");
        return nullptr;
    }
    FileSpec fileSpec;
    error = FileRefToFileSpec(ref, &fileSpec);
    if (error != kNoError) {
        std::fprintf(stderr,
                     "Unable to obtain FSSpec from FSRef using FSGetCatalogInfo, error #%d.%s\n",
                     error, fileAndReason(filename, error).c_str());
        return nullptr;
    }
    MovieFile file = -1;
    error = OpenMovieFileForReading(fileSpec, &file);
    if (error != kNoError) {
        std::fprintf(stderr, "Unable to open movie file, error #%d.%s\n", error,
                     fileAndReason(filename, error).c_str());
        return nullptr;
    }
    Movie movie = nullptr;
    error = CreateMovieFromFile(file, &movie);
    if (error != kNoError)
        std::fprintf(stderr, "Unable to obtain movie from file, error #%d.%s\n", error,
                     fileAndReason(filename, error).c_str());
    CloseMovieFile(file);
    return movie;
}

SoundPtr loadSoundFile(const AnsiString& filename) {
    Movie movie = GetMovie(filename.c_str());
    if (!movie)
        return nullptr;
    int64_t time = GetMovieTime(movie);
    double rate = GetMoviePreferredRate(movie);
    if (PrePrerollMovie(movie, time, rate) != kNoError) {
        std::fprintf(stderr, "Unable to pre-preroll audio in \"%s\".\n",
                     wobplatform::EscapedText(filename).c_str());
        DisposeMovie(movie);
        return nullptr;
    }
    if (PrerollMovie(movie, time, rate) != kNoError) {
        std::fprintf(stderr, "Unable to preroll audio in \"%s\".\n",
                     wobplatform::EscapedText(filename).c_str());
        DisposeMovie(movie);
        return nullptr;
    }
    return movie;
}

bool playSound(SoundPtr sound, bool continuously) {
    if (!sound)
        return false;
    LOCK_MOVIES();
    bool alreadyPlaying = contains(onceOffMovies, sound) || contains(loopedMovies, sound);
    if (!alreadyPlaying)
        cancelFade(sound);
    if (!alreadyPlaying && continuously) {
        loopedMovies.push_back(sound);
        // The service loops it without a gap; the loop sweep restarts it
        // should it still come to an end.
        SetMovieLooping(sound, true);
    }
    UNLOCK_MOVIES();
    if (alreadyPlaying)
        return true;

    for (long index = 1;; ++index) {
        Track track = GetIndexedVisualTrack(sound, index);
        if (!track)
            break;
        SetTrackEnabled(track, false);
    }
    GoToBeginningOfMovie(sound);
    StartMovie(sound);

    LOCK_MOVIES();
    bool started = startPlayerThreadIfNeeded();
    UNLOCK_MOVIES();
    return started;
}

void PlayWAVFile(const AnsiString& WAVFileName, bool continuously) {
    SoundPtr sound = loadSoundFile(WAVFileName);
    if (!sound) {
        std::fprintf(stderr, "Unable to load audio from file \"%s\".\n",
                     wobplatform::EscapedText(WAVFileName).c_str());
        return;
    }
    playSound(sound, continuously);
    if (!continuously) {
        // In one hold, so the thread cannot end between the start of the
        // sound and its entry in the list.
        LOCK_MOVIES();
        onceOffMovies.push_back(sound);
        startPlayerThreadIfNeeded();
        UNLOCK_MOVIES();
    }
}

void PlayWAVFileContinuously(const AnsiString& WAVFileName) {
    PlayWAVFile(WAVFileName, true);
}

void StopWAVFile() {
    std::fprintf(stderr, "Warning: StopWAVFile does nothing - don't know which one to stop!\n");
}

void stopPlaying(SoundPtr sound, double fadeTime) {
    if (!sound)
        return;
    // NaN counts as no fade time: the sound stops rather than playing on.
    bool fade = fadeTime > 0;
    LOCK_MOVIES();
    if (removeFirst(loopedMovies, sound))
        SetMovieLooping(sound, false);
    if (fade && !isFading(sound)) {
        fadingMovies.push_back(
            {sound, ReadMilliseconds() / 1000.0, fadeTime, getSoundVolume(sound)});
        // The fade is the player thread's work: a sound played once stands in
        // no list, so no thread may be running to carry the fade out.
        startPlayerThreadIfNeeded();
    }
    UNLOCK_MOVIES();
    if (!fade)
        StopMovie(sound);
}

void closeSoundFile(SoundPtr sound) {
    if (!sound)
        return;
    LOCK_MOVIES();
    removeFirst(onceOffMovies, sound);
    removeFirst(loopedMovies, sound);
    removeFirstFade(sound);
    UNLOCK_MOVIES();
    stopPlaying(sound, 0);
    DisposeMovie(sound);
}

bool setSoundVolume(SoundPtr sound, double volume) {
    if (!sound)
        return false;
    // NaN would make the fixed-point conversion undefined: it counts as silence.
    volume = std::isnan(volume) ? 0.0 : std::clamp(volume, -1.0, 1.0);
    SetMovieVolume(sound, static_cast<int16_t>(std::trunc(volume * 256)));
    return true;
}

double getSoundVolume(SoundPtr sound) {
    if (!sound)
        return 0.0;
    return GetMovieVolume(sound) * 0.00390625;
}

bool isPlaying(SoundPtr sound) {
    if (!sound)
        return false;
    return IsMovieDone(sound);
}

void cleanUpMovies() {
    if (!moviesLockCreated)
        return;
    LOCK_MOVIES();
    std::vector<Movie> distinct;
    auto collect = [&distinct](Movie movie) {
        if (!contains(distinct, movie))
            distinct.push_back(movie);
    };
    for (Movie movie : onceOffMovies)
        collect(movie);
    for (Movie movie : loopedMovies)
        collect(movie);
    for (const FadingMovie& f : fadingMovies)
        collect(f.movie);
    for (Movie movie : distinct) {
        StopMovie(movie);
        DisposeMovie(movie);
    }
    onceOffMovies.clear();
    loopedMovies.clear();
    fadingMovies.clear();
    UNLOCK_MOVIES();

    // Woken from its rest rather than waited for: a rest is a timed wait,
    // which a clock that misbehaves (stepped, stopped, faked) can stretch
    // without end. Its pass, if one is under way, is short.
    playerThread.Stop();
    LOCK_MOVIES();
    movieThread = nullptr;
    UNLOCK_MOVIES();
}
