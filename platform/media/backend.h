// Private to the media service: the movie record and the table of functions
// each back end fills in (openal.cpp, silent.cpp).
//
// media.cpp owns the records and calls a back end only while it holds the
// service lock, so back ends keep no locks of their own. Position, volume and
// the playing flag live in the record; a back end adds its voice.
#ifndef PLATFORM_MEDIA_BACKEND_H
#define PLATFORM_MEDIA_BACKEND_H

#include "platform/media/decoder.h"
#include "platform/media/media.h"

#include <cstdint>

namespace wobmedia {

// A back end's per-movie state: each back end derives its own in an
// anonymous namespace and is the only one to create, use and delete it.
struct Voice {};

} // namespace wobmedia

struct MovieType {
    MovieType* master = this; // what a Movie handle points at
    wobmedia::Decoder decoder;
    int64_t frames = 0; // duration; lowered when decoding ends early
    int16_t volume = 256;
    bool prerolled = false;
    bool playing = false; // started and not stopped since (it may be at its end)
    int64_t position = 0; // frames from the start, kept while not playing
    bool looping = false; // goes on from the start at its end, never done
    wobmedia::Voice* voice = nullptr;
};

namespace wobmedia {

struct BackEndOps {
    BackEnd kind;
    // Takes the output resources; the voice is released by release().
    MediaError (*prePreroll)(MovieType& movie);
    // Makes the sound ready to start at `time` (the decoder is readable).
    MediaError (*preroll)(MovieType& movie, int64_t time);
    // Only for a movie that is not playing and is before its end.
    void (*start)(MovieType& movie);
    // Only for a playing movie; stores its position in movie.position.
    void (*stop)(MovieType& movie);
    // The position of a playing movie, at most movie.frames.
    int64_t (*position)(MovieType& movie);
    void (*setGain)(MovieType& movie, float gain);
    // Called before movie.looping takes the new value.
    void (*setLooping)(MovieType& movie, bool looping);
    // Keeps a playing movie fed; called by ServiceAllMovies.
    void (*service)(MovieType& movie);
    // True while the movie's sound needs service to reach its end.
    bool (*needsService)(MovieType& movie);
    void (*release)(MovieType& movie);
};

extern const BackEndOps openalBackEnd;
extern const BackEndOps silentBackEnd;

} // namespace wobmedia

#endif
