// Writes small standard MIDI files for the MIDI tests and benchmarks: tracks
// are described by events at absolute ticks and turned into chunks with delta
// times; raw chunks and headers can be written byte by byte for broken files.
// LoadAndAttach puts a written file into a sequencer player.
#ifndef TESTS_MIDI_SMF_BUILDER_H
#define TESTS_MIDI_SMF_BUILDER_H

#include "platform/sequencer/sequencer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace smftest {

typedef std::vector<std::uint8_t> Bytes;

inline void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

inline Bytes VarLen(std::uint32_t value) {
    Bytes out{static_cast<std::uint8_t>(value & 0x7F)};
    while (value >>= 7)
        out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

inline Bytes Big(std::uint32_t value, int bytes) {
    Bytes out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

inline Bytes Chunk(const char* id, const Bytes& body) {
    Bytes out(id, id + 4);
    Append(out, Big(static_cast<std::uint32_t>(body.size()), 4));
    Append(out, body);
    return out;
}

inline Bytes Header(int format, int tracks, int division) {
    Bytes body = Big(format, 2);
    Append(body, Big(tracks, 2));
    Append(body, Big(division, 2));
    return Chunk("MThd", body);
}

// A track of messages at absolute ticks, ended by an end-of-track event.
class TrackBuilder {
  public:
    TrackBuilder& At(std::uint32_t tick, Bytes message) {
        events_.push_back({tick, std::move(message)});
        return *this;
    }
    TrackBuilder& Note(std::uint32_t tick, std::uint32_t length, int key, int channel = 0,
                       int velocity = 100) {
        At(tick, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
                  static_cast<std::uint8_t>(velocity)});
        return At(tick + length,
                  {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 0});
    }
    TrackBuilder& Tempo(std::uint32_t tick, std::uint32_t microsPerBeat) {
        Bytes m{0xFF, 0x51, 0x03};
        Append(m, Big(microsPerBeat, 3));
        return At(tick, m);
    }
    TrackBuilder& End(std::uint32_t tick) {
        end_ = tick;
        return *this;
    }

    Bytes Body() const {
        std::vector<Event> sorted = events_;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Event& a, const Event& b) { return a.tick < b.tick; });
        Bytes body;
        std::uint32_t now = 0;
        for (const Event& e : sorted) {
            Append(body, VarLen(e.tick - now));
            Append(body, e.message);
            now = e.tick;
        }
        Append(body, VarLen(std::max(end_, now) - now));
        Append(body, {0xFF, 0x2F, 0x00});
        return body;
    }
    Bytes Chunk() const { return smftest::Chunk("MTrk", Body()); }

  private:
    struct Event {
        std::uint32_t tick;
        Bytes message;
    };
    std::vector<Event> events_;
    std::uint32_t end_ = 0;
};

inline Bytes File(int format, int division, const std::vector<TrackBuilder>& tracks) {
    Bytes out = Header(format, static_cast<int>(tracks.size()), division);
    for (const TrackBuilder& t : tracks)
        Append(out, t.Chunk());
    return out;
}

inline void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Loads the file at `path` into `sequence` and gives that to `player`: the
// first failing step's status, or 0.
inline wobseq::Status LoadAndAttach(const std::string& path, wobseq::Sequence* sequence,
                                    wobseq::Player* player) {
    wobseq::FileRef ref;
    wobseq::FileSpec fileSpec;
    if (wobseq::Status s = wobseq::PathToFileRef(path.c_str(), &ref))
        return s;
    if (wobseq::Status s = wobseq::FileRefToSpec(ref, &fileSpec))
        return s;
    if (wobseq::Status s = wobseq::LoadMidiFile(sequence, fileSpec))
        return s;
    return wobseq::SetPlayerSequence(player, sequence);
}

} // namespace smftest

#endif
