// Private to WOBAudio: its records and what its tests may look at. Only
// WOBAudio.cpp and the tests include this; applications use WOBAudio.h.
#ifndef MACWOB_AUDIO_INTERNAL_H
#define MACWOB_AUDIO_INTERNAL_H

#include "MacWOB/WOBAudio.h"

#include <cstddef>

// One sound being faded out.
struct FadingMovie {
    Movie movie;
    double startTime;      // seconds since the epoch when the fade began
    double duration;       // seconds
    double originalVolume; // before the fade, on the scale of getSoundVolume
};

// A consistent look at the module's lists and thread, taken under moviesLock.
struct AudioListSizes {
    size_t onceOff;
    size_t looped;
    size_t fading;
    bool threadRunning;
};
AudioListSizes audioListSizes();

// The work of one pass of the player thread (servicing, then the one-off,
// loop and fade sweeps). Call with moviesLock held.
void playMoviesPass();

#endif
