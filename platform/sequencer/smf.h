// Reader of standard MIDI files (formats 0 and 1, metrical time division).
//
// Turns the bytes of a file into tracks of channel events with absolute tick
// times, plus the tempo changes and the end-of-track position of each track.
// System-exclusive messages and meta events other than tempo and end of track
// carry nothing the synthesizer needs and are dropped. Running status goes on
// across meta and system-exclusive events, as many writers expect, though
// the format says they cancel it: no other reading of such a file exists.
//
// Limits: files larger than kMaxFileBytes are refused, so a hostile file cannot
// make the reader allocate without bound (every kept event costs at least two
// bytes of input). SMPTE time division and format 2 are refused with a code.
#ifndef PLATFORM_SEQUENCER_SMF_H
#define PLATFORM_SEQUENCER_SMF_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wobseq {

constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

// Tempos faster than 6000 beats a minute are read as that: no music needs
// them, and a looping player would spend its time wrapping instead of
// rendering.
constexpr std::uint32_t kMinMicrosPerBeat = 10000;

// One event of a track. For a tempo change `status` is 0xFF and `tempo` holds
// the microseconds per quarter note; otherwise `status` is a channel status
// byte (0x80..0xEF) and `data1`/`data2` its data bytes (0 when unused).
struct SmfEvent {
    std::uint64_t tick;
    std::uint32_t tempo;
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
};

constexpr std::uint8_t kTempoStatus = 0xFF;

struct SmfTrack {
    std::vector<SmfEvent> events; // in file order, ticks non-decreasing
    std::uint64_t endTick = 0;    // end of track, never before the last event
};

struct SmfFile {
    int format = 0;
    unsigned ticksPerBeat = 0;
    std::vector<SmfTrack> tracks;
};

// Parses `size` bytes. Returns 0 and fills `out`, or one of the negative
// load-error codes of sequencer.h; `out` is only written on success.
int ParseSmf(const std::uint8_t* data, std::size_t size, SmfFile* out);

// Reads a whole file (at most kMaxFileBytes) and parses it.
int ReadSmfFile(const std::string& path, SmfFile* out);

} // namespace wobseq

#endif
