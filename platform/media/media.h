// The media service: sound files opened as movies and played by a back end.
//
// WOBAudio is the only client. The service offers exactly what it relies on:
// entering the service, turning a path into a file reference and then into a
// checked FileSpec, opening the file and creating a movie from it, current time
// and preferred rate, pre-preroll and preroll, visual tracks (a sound file
// has none), rewinding, starting, stopping, the done test, servicing every
// movie, volume in signed 8.8 fixed point and disposal.
//
// Decoding is libsndfile's (MP3, WAV, OGG, FLAC and whatever else it reads).
// Short sounds are decoded whole when prerolled; long ones (music) stream in
// chunks refilled by ServiceAllMovies (and by a feeder thread of the service
// while nobody else does), so opening a long file is cheap.
//
// Back ends, chosen once by EnterMediaService: OpenAL Soft through the
// process's shared device, or a silent one with the same timing (a movie is
// done when its duration has elapsed) when no device opens.
//
// Every function is safe to call from any thread: the service serialises its
// calls with one lock of its own, which it never holds while calling out.
// A Movie handle is valid from CreateMovieFromFile until DisposeMovie.
#ifndef PLATFORM_MEDIA_MEDIA_H
#define PLATFORM_MEDIA_MEDIA_H

#include "platform/files/files.h"

#include <cstdint>
#include <string>

struct MovieType;          // a movie record, private to the service
typedef MovieType** Movie; // a movie handle; null is no movie
struct TrackType;
typedef TrackType** Track; // a track of a movie

namespace wobmedia {

// 0 is success; file-system failures are the negated errno; the rest follow.
typedef int MediaError;
enum : MediaError {
    kNoError = 0,
    kNotEntered = -1001, // a movie was asked for before EnterMediaService
    kNotAudio = -1002,   // the file is not in a format the decoder reads
    kNoSamples = -1003,  // the file promised samples that did not decode
    kNoVoice = -1004,    // the output has no voice (source) left for the movie
};

enum class BackEnd { Automatic, OpenAL, Silent };

// Asks for a back end before the service is entered (tests choose one; the
// library leaves it Automatic: OpenAL when a device opens, else Silent).
void SelectBackEnd(BackEnd backEnd);
// The back end in use: Automatic until EnterMediaService succeeds.
BackEnd CurrentBackEnd();

MediaError EnterMediaService();

// The steps from a path to a file are the ones every service shares
// (platform/files/files.h); errors are the negated system error numbers.
using FileRef = wobplatform::FileRef;
using FileSpec = wobplatform::FileSpec;
typedef int MovieFile; // an open file, -1 for none

MediaError PathToFileRef(const char* path, FileRef* ref);
MediaError FileRefToFileSpec(const FileRef& ref, FileSpec* fileSpec);
MediaError OpenMovieFileForReading(const FileSpec& fileSpec, MovieFile* file);
// The file's first (only) movie; never asks the user anything. The movie keeps
// its own access to the file, so the file may be closed at once.
MediaError CreateMovieFromFile(MovieFile file, Movie* movie);
void CloseMovieFile(MovieFile file);

// Time is counted in sample frames of the file (its time scale is its sample
// rate); the preferred rate of a sound is 1.0.
int64_t GetMovieTime(Movie movie);
int64_t GetMovieDuration(Movie movie);
int GetMovieTimeScale(Movie movie);
double GetMoviePreferredRate(Movie movie);

// Pre-preroll takes the output resources (a voice); preroll decodes the sound
// (short ones whole) or queues its first chunks at the given time.
MediaError PrePrerollMovie(Movie movie, int64_t time, double rate);
MediaError PrerollMovie(Movie movie, int64_t time, double rate);

// The index-th (from 1) enabled track with the visual characteristic; null
// when there is none. Sound files have no visual tracks.
Track GetIndexedVisualTrack(Movie movie, long index);
void SetTrackEnabled(Track track, bool enabled);

// Rewinding a playing movie keeps it playing from the start. Starting a movie
// that is at its end leaves it done; stopping keeps its position.
void GoToBeginningOfMovie(Movie movie);
void StartMovie(Movie movie);
void StopMovie(Movie movie);
// True once the movie's position has reached its end.
bool IsMovieDone(Movie movie);

// A looping movie goes on from its beginning when it reaches its end, without
// a gap, and so is never done; switched off, it plays on to its end.
void SetMovieLooping(Movie movie, bool looping);

// Refills the streams of every movie; returns within maxMilliseconds.
void ServiceAllMovies(long maxMilliseconds);

// 256 is full volume; zero and negative volumes are silent. Applies at once.
int16_t GetMovieVolume(Movie movie);
void SetMovieVolume(Movie movie, int16_t volume);

void DisposeMovie(Movie movie);

// Movies created and not yet disposed (for tests of ownership).
long LiveMovieCount();

// Sounds of more samples than this (all channels) stream rather than being
// decoded whole when prerolled; about 12 s of stereo at 44.1 kHz unless a
// test lowers it to stream short files. Decoding whole holds the caller for
// about 1.3 ms a second of compressed stereo, so a level's music (40 s) would
// stall the frame that loads it; a stream decodes on the player thread.
void SetWholeDecodeLimit(int64_t samples);

} // namespace wobmedia

#endif
