// WOBAudio: sound files played once or in a loop, with volume and timed
// fade-out.
//
// Every sound is a movie of the platform's media service (platform/media/);
// a background player thread keeps the service fed, restarts looping
// sounds when they reach their end, disposes of fire-and-forget sounds when
// they end, and lowers the volume of fading sounds on every pass.
//
// Usage:
//
//     SoundPtr shot = loadSoundFile("Shot.mp3");   // null on failure (a line on stderr)
//     playSound(shot, false);                      // once, from the start
//     SoundPtr music = loadSoundFile("Level1.mp3");
//     playSound(music, true);                      // looped; asking again does not restart it
//     stopPlaying(music, 3.0);                     // fade out over 3 s, then stop
//     closeSoundFile(shot);                        // the handle is invalid afterwards
//     PlayWAVFile("Ace.mp3");                      // once, no handle, disposed of when it ends
//
// Contract:
// - A SoundPtr is owned by whoever loaded it and released with
//   closeSoundFile. A null SoundPtr is "no sound": every operation accepts it
//   and does nothing, returning false or 0.0.
// - Volumes are doubles from -1.0 to 1.0 (1.0 full); the platform keeps them
//   as signed 8.8 fixed point (256 full), so they read back truncated to
//   multiples of 1/256. Zero and negative volumes are silent.
// - Times are seconds. Fades are timed by ReadMilliseconds (WOB).
// - Failures to open or prepare a sound write one line on standard error and
//   return null. Failures of the module's lock abort with an assertion
//   message; a lock that cannot be created ends the process with status -182.
// - Call from the application's (event-loop) thread. The player thread exists
//   only while a sound is looping, fading or waiting to be disposed of;
//   cleanUpMovies (registered with atexit on first use) stops and disposes of
//   every such sound and waits for the thread to end.
// - Files are MP3, WAV, OGG, FLAC or any format the media service decodes;
//   nothing here looks inside them. Without an audio device the service says
//   so once on standard error and everything plays silently with the same
//   timing.
#ifndef MACWOB_WOBAUDIO_H
#define MACWOB_WOBAUDIO_H

#include <pthread.h>

#include <string>

typedef std::string AnsiString; // the library's name for the standard string

struct MovieType;          // a movie of the media service
typedef MovieType** Movie; // the service's movie handle
typedef Movie SoundPtr;    // a sound: null is no sound

// Guards the module's lists of one-off, looped and fading sounds and the
// player thread's handle. Created by the first GetMovie.
extern pthread_mutex_t moviesLock;

// Opens and prepares a sound file; null (and a line on stderr) on failure.
SoundPtr loadSoundFile(const AnsiString& filename);

// Starts the sound from its beginning, looping when `continuously`. A sound
// that is already looping (or a one-off of PlayWAVFile) is not restarted and
// the call returns true. A sound started again while it fades out drops the
// fade and plays at the volume it had before it. False for a null sound or
// when the player thread cannot be started.
bool playSound(SoundPtr sound, bool continuously);

// Stops looping, then stops at once (fadeTime <= 0) or fades linearly to
// silence over fadeTime seconds and stops. A sound already fading keeps its
// first fade. A completed fade restores the volume the sound had before it.
void stopPlaying(SoundPtr sound, double fadeTime);

// Removes the sound from every list, stops and disposes of it.
void closeSoundFile(SoundPtr sound);

// Clamps to -1.0..1.0 and sets trunc(volume x 256) at once. False only for a
// null sound.
bool setSoundVolume(SoundPtr sound, double volume);
// The platform volume / 256; 0.0 for a null sound.
double getSoundVolume(SoundPtr sound);

// Despite its name, the media service's "done" state: true once the sound
// has run to its end; false while it is playing, when it was stopped before
// its end, and for a null sound.
bool isPlaying(SoundPtr sound);

// Loads and plays a file without handing out a handle (a line on stderr when
// it cannot be loaded). A one-off sound is disposed of when it ends; a
// continuous one loops and can never be stopped.
void PlayWAVFile(const AnsiString& WAVFileName, bool continuously = false);
// PlayWAVFile(WAVFileName, true).
void PlayWAVFileContinuously(const AnsiString& WAVFileName);
// Stops nothing (there is no handle to say which); writes a warning to stderr.
void StopWAVFile();

// Opens any file the media service reads as a movie, unprepared; null (and a
// line on stderr) on failure. loadSoundFile is the usual way in.
SoundPtr GetMovie(const char* filename);

// Stops and disposes of every looping, fading and one-off sound (each once)
// and waits until the player thread has ended. Runs at exit; may also be
// called earlier (the module can be used again afterwards).
void cleanUpMovies();

#endif
