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
// - Failures write one line to standard error (without a line break at its
//   end) with the sequencer's error code, and leave what played before as
//   it is. Nothing is returned.
// - Call from one thread at a time. WOBMidi needs nothing else of WOB.
#ifndef MACWOB_WOBMIDI_H
#define MACWOB_WOBMIDI_H

#include <string>

typedef std::string AnsiString;

void PlayMIDIFile(const AnsiString& filename);
void PlayMIDIFileContinuously(const AnsiString& filename);
void StopMIDIFile();
void PauseMIDIFile();

// The common worker: loads `filename` (when neither null nor empty), looping
// it forever when `continuously`, then starts or resumes playing.
void playMidi(const char* filename, bool continuously);

#endif
