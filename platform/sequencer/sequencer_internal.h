// What sequences, tracks and players hold, shared by the sequencer's API
// (sequencer.cpp) and its playback (playback.cpp). Everything here is guarded
// by the one lock of the layer, SequencerLock().
#ifndef PLATFORM_SEQUENCER_SEQUENCER_INTERNAL_H
#define PLATFORM_SEQUENCER_SEQUENCER_INTERNAL_H

#include "platform/sequencer/output.h"
#include "platform/sequencer/sequencer.h"
#include "platform/sequencer/smf.h"
#include "platform/sequencer/synth.h"

#include <bitset>
#include <memory>
#include <mutex>
#include <vector>

namespace wobseq {

struct Sequence;

struct Track {
    Sequence* owner = nullptr;
    SmfTrack data;
    double ticksPerBeat = 1;
    LoopInfo loop{0.0, 1};

    double BeatOf(std::size_t event) const { return data.events[event].tick / ticksPerBeat; }
    double EndBeat() const { return data.endTick / ticksPerBeat; }
};

struct Sequence {
    std::vector<std::unique_ptr<Track>> tracks;
};

// Where a player stands in one track. Every track plays as `loops` passes
// (0: without end) of `period` beats; a pass plays the first `count` events
// and ends with a wrap, where the notes the track still holds are released.
struct TrackCursor {
    double period = 0;
    int loops = 1;
    std::size_t count = 0;
    std::uint64_t pass = 0;
    std::size_t next = 0; // event index in the pass; `count` means the wrap is next
    bool done = false;
    std::bitset<16 * 128> held; // channel * 128 + key
};

struct Player {
    Sequence* sequence = nullptr;
    bool playing = false;
    double beat = 0;
    std::uint32_t microsPerBeat = 500000;
    // Frames handed out so far, and the exact (fractional) frame that `beat`
    // stands at; keeping both stops rounding from drifting over long plays.
    std::int64_t renderedFrames = 0;
    double exactFrame = 0;
    std::vector<TrackCursor> cursors;
    std::unique_ptr<Synth> synth;
    std::vector<PlayedEvent>* log = nullptr;
    // Last: destroying it first stops the thread that renders this player.
    std::unique_ptr<OutputStream> stream;
};

std::mutex& SequencerLock();

// Playback, all under SequencerLock().
// What happens to the sound when a player is placed somewhere else.
enum class Seek {
    Reset,   // the synthesizer starts afresh: a new file or a new time
    Release, // every note is released: a new sequence
    Keep,    // notes go on sounding: the same music with new loop information
};
// Places every cursor at `beat` (events at `beat` still to play) and takes
// the tempo in force there.
void SeekPlayer(Player& p, double beat, Seek how);
// Releases every note the player's tracks hold, in the synthesizer too.
void ReleaseNotes(Player& p);
void RenderFrames(Player& p, float* out, std::size_t frames);

} // namespace wobseq

#endif
