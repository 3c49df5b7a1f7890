// Writes the sound example's files, so that it needs none of its own: a
// short tone and a one-second chord that loops without a seam (WAV), and a
// tune of eight notes (a standard MIDI file). False when one cannot be
// written.
#ifndef WOB_EXAMPLES_SOUND_FILES_H
#define WOB_EXAMPLES_SOUND_FILES_H

#include <string>

bool writeTone(const std::string& path);  // 0.25 s at 880 Hz
bool writeChord(const std::string& path); // 1 s of A minor, whole cycles only
bool writeTune(const std::string& path);  // C D E F G F E D, 120 beats a minute

#endif
