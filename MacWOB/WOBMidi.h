// WOBMidi: playing one standard MIDI file at a time, once or looped.
//
// Usage:
//     PlayMIDIFile("Data/Music/theme.mid");              // plays it once
//     PlayMIDIFileContinuously("Data/Music/theme.mid");  // loops it forever
//     StopMIDIFile();                                    // or PauseMIDIFile()
//     PlayMIDIFile("");                                  // resumes where it stopped
//
// Contract:
// - Every call returns at once; the music plays in the background (a thread
//   of the sequencer layer renders it to the audio device, silently with the
//   same timing when no device opens).
// - One player and one sequence serve the whole process; a new file replaces
//   the one before and starts from its beginning. All tracks of a file loop
//   over the length of its longest track, so they stay in step.
// - Failures write one line to standard error with the sequencer's error
//   code and what went wrong, and leave what played before as it is. The
//   calls return nothing: LastMIDIError says how the last one went.
// - Call from one thread at a time. WOBMidi needs nothing else of WOB.
#ifndef MACWOB_WOBMIDI_H
#define MACWOB_WOBMIDI_H

#include <string>

typedef std::string AnsiString; // the library's name for the standard string

// Loads the standard MIDI file and plays it once from its beginning; an
// empty name resumes the current file where it was stopped.
void PlayMIDIFile(const AnsiString& filename);
// As PlayMIDIFile, looping the file for ever.
void PlayMIDIFileContinuously(const AnsiString& filename);
// Stops the music, keeping its position for PlayMIDIFile("").
void StopMIDIFile();
// The same as StopMIDIFile.
void PauseMIDIFile();
// 0 when the last of the calls here succeeded; otherwise the negative code
// its message gave (the sequencer's, platform/sequencer/sequencer.h: -3 no
// such file, -6 not a MIDI file, -1 nothing loaded to resume or stop, ...).
// A warning about one track (its loop) is no failure.
int LastMIDIError();

// The common worker: loads `filename` (when neither null nor empty), looping
// it forever when `continuously`, then starts or resumes playing.
void playMidi(const char* filename, bool continuously);

#endif
