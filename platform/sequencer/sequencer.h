// The music sequencer: players and sequences of standard MIDI files.
//
// A sequence holds the tracks of one loaded file; a player plays one sequence
// through its own synthesizer (FluidSynth with the General MIDI soundfont)
// into an output chosen when the player is created. Time is counted in beats
// (quarter notes); the tempo changes of the file decide how long a beat lasts.
//
// Every operation returns a Status: 0 on success, one of the negative codes
// below otherwise. Calls are thread-safe and return at once: a device output
// renders on a thread of its own. Handles stay valid until disposed.
//
// Looping: each track has a LoopInfo. With loopLength > 0 the events of the
// track before loopLength play numberOfLoops times (0 = forever), one after
// the other, every loopLength beats; notes the track still holds at a wrap
// are released there. With loopLength <= 0 the track plays once, whole.
// The player's time keeps growing across loops and after the end.
//
// Moving the player's time (SetPlayerTime), or loading a new file into the
// sequence it plays (which moves it back to beat 0), resets the synthesizer:
// programs and controllers then come from the events played from there on.
#ifndef PLATFORM_SEQUENCER_SEQUENCER_H
#define PLATFORM_SEQUENCER_SEQUENCER_H

#include "platform/files/files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wobseq {

typedef int Status;

enum : Status {
    kNoError = 0,
    kErrInvalidHandle = -1, // a null or disposed player, sequence or track
    kErrBadValue = -2,      // a time or loop count that is not a number or negative
    kErrFileNotFound = -3,  // no file at the path
    kErrNotAFile = -4,      // the path names a directory or a device
    kErrUnreadable = -5,    // the file exists but cannot be read
    kErrNotMidiFile = -6,   // no valid header chunk at the start
    kErrTruncated = -7,     // a chunk or event runs past the end of its data
    kErrBadEvent =
        -8, // running status with no status before it, an undefined status byte, an overlong number
    kErrUnsupportedFormat = -9, // format 2 or higher
    kErrSmpteTiming = -10,      // SMPTE time division
    kErrFileTooLarge = -11,     // larger than the reader's limit
    kErrTrackIndex = -12,       // no track of that index
    kErrNoSequence = -13,       // the player has no sequence to play
    kErrSynthesizer = -14,      // the synthesizer could not be created
    kErrWrongOutput = -15,      // RenderPlayer on a player that renders by itself
};
// The last code above: a new one goes below it, and this moves with it.
constexpr Status kLowestStatus = kErrWrongOutput;

// What a code means, in words for a message ("the player has no sequence to
// play"); for a code not listed above, "unknown error" and its number.
std::string StatusReason(Status status);

struct Player;
struct Sequence;
struct Track;

// How a track repeats; numberOfLoops 0 means forever, 1 means once.
struct LoopInfo {
    double loopLength;
    int numberOfLoops;
};

// The steps from a path to a file are the ones every service shares
// (platform/files/files.h); a FileSpec made here is also readable.
using FileRef = wobplatform::FileRef;
using FileSpec = wobplatform::FileSpec;

// ---- players ----------------------------------------------------------------

// Where the sound of players created from now on goes. Device: the process's
// shared OpenAL device, streamed by a thread of the player (silent, with the
// same timing, when no device opens). Buffer: nowhere until RenderPlayer is
// called; for tests and tools that want the samples.
enum class Output { Device, Buffer };
void SetDefaultOutput(Output output);

constexpr int kSampleRate = 44100; // frames per second; every output is stereo

Status NewPlayer(Player** player);
Status DisposePlayer(Player* player);
Status SetPlayerSequence(Player* player, Sequence* sequence);
Status SetPlayerTime(Player* player, double beats);
Status GetPlayerTime(Player* player, double* beats);
Status StartPlayer(Player* player);
Status StopPlayer(Player* player); // keeps the position
Status IsPlayerPlaying(Player* player, bool* playing);

// Buffer output only: advances the player by `frames` frames and writes them,
// interleaved stereo, to `out` (2 * frames floats).
Status RenderPlayer(Player* player, std::size_t frames, float* out);

// A channel message as the player handed it to its synthesizer; `frame`
// counts frames rendered by the player since it was created.
struct PlayedEvent {
    std::int64_t frame;
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
};
// Appends every message played from now on to `log` (null stops it). The log
// must outlive the player or be detached first.
Status SetPlayerEventLog(Player* player, std::vector<PlayedEvent>* log);

// ---- sequences and tracks ---------------------------------------------------

Status NewSequence(Sequence** sequence);
Status DisposeSequence(Sequence* sequence); // also detaches it from its players

Status PathToFileRef(const char* path, FileRef* ref);
Status FileRefToSpec(const FileRef& ref, FileSpec* fileSpec);

// Replaces the tracks of `sequence` by those of the file. On failure the
// sequence keeps what it held.
Status LoadMidiFile(Sequence* sequence, const FileSpec& fileSpec);

Status GetTrackCount(Sequence* sequence, std::uint32_t* count);
// The track handle stays valid until the sequence is loaded again or disposed.
Status GetIndTrack(Sequence* sequence, std::uint32_t index, Track** track);
// The length of the whole sequence: that of its longest track (0 when empty).
Status GetSequenceLength(Sequence* sequence, double* beats);

Status GetTrackLength(Track* track, double* beats); // to its end-of-track event
Status SetTrackLoopInfo(Track* track, const LoopInfo& info);
Status GetTrackLoopInfo(Track* track, LoopInfo* info);

} // namespace wobseq

#endif
