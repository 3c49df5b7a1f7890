// Speed of the MIDI layer: reading a 1 MB standard MIDI file, and rendering
// 60 s of a 16-track file through the sequencer and FluidSynth into a
// buffer. The render must run at least 50 times faster than real time: see
// the realtime_factor counter (audio seconds per second of wall time).
#include "platform/sequencer/sequencer.h"
#include "platform/sequencer/smf.h"
#include "tests/midi/smf_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace smftest;

namespace {

// The dense case: 16 tracks, one a channel (channel 10 is the drum kit),
// each with its own program, all playing eighth notes in chords of `voices`
// at 120 beats a minute. With the long releases of the soundfont this keeps
// the synthesizer at its polyphony limit all the time.
Bytes DenseSixteenTracks(int beats, int voices) {
    std::vector<TrackBuilder> tracks(16);
    for (int t = 0; t < 16; ++t) {
        tracks[t].At(0, {static_cast<std::uint8_t>(0xC0 | t), static_cast<std::uint8_t>(t * 8)});
        for (int eighth = 0; eighth < 2 * beats; ++eighth)
            for (int v = 0; v < voices; ++v)
                tracks[t].Note(eighth * 48, 40, 36 + (t * 3 + eighth * 5 + v * 4) % 60, t, 70 + v);
        tracks[t].End(beats * 96);
    }
    return File(1, 96, tracks);
}

// A band arrangement of 16 tracks at 120 beats a minute, 96 ticks a beat:
// three drum tracks, bass, chords, melodies and accents, each part with the
// note values such a part has.
Bytes BandSixteenTracks(int beats) {
    struct Part {
        int channel, program, step, length, key, spread;
    } parts[] = {
        {9, 0, 96, 24, 36, 1},     {9, 0, 192, 24, 38, 1},
        {9, 0, 48, 12, 42, 1}, // kick, snare, hi-hat
        {0, 33, 48, 40, 33, 12},   {1, 48, 384, 380, 55, 7},
        {2, 89, 384, 380, 60, 5}, // bass, strings, pad
        {3, 0, 192, 180, 64, 7},   {4, 73, 96, 90, 72, 12},
        {5, 40, 192, 180, 67, 9}, // piano, flute, violin
        {6, 46, 48, 44, 60, 24},   {7, 61, 384, 48, 58, 5},
        {8, 25, 96, 60, 52, 7}, // harp, brass, guitar
        {10, 19, 768, 760, 48, 7}, {11, 52, 768, 760, 62, 5},
        {12, 47, 1536, 96, 41, 1}, // organ, choir, timpani
        {13, 80, 96, 80, 76, 10},  // lead
    };
    std::vector<TrackBuilder> tracks;
    for (const Part& p : parts) {
        TrackBuilder t;
        if (p.channel != 9)
            t.At(0, {static_cast<std::uint8_t>(0xC0 | p.channel),
                     static_cast<std::uint8_t>(p.program)});
        for (int tick = 0, i = 0; tick < beats * 96; tick += p.step, ++i)
            t.Note(tick, p.length, p.key + (i * 5) % p.spread, p.channel, 80);
        tracks.push_back(t.End(beats * 96));
    }
    return File(1, 96, tracks);
}

std::string WriteTemp(const Bytes& bytes, const char* name) {
    const std::string path = std::string("/tmp/") + name;
    Write(path, bytes);
    return path;
}

void BM_ReadMidiFile1MB(benchmark::State& state) {
    // About 1 MB: 16 tracks of single notes over 3900 beats.
    const Bytes bytes = DenseSixteenTracks(3900, 1);
    const std::string path = WriteTemp(bytes, "wobmidi-bench-1mb.mid");
    for (auto _ : state) {
        wobseq::SmfFile file;
        if (wobseq::ReadSmfFile(path, &file) != 0)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(file.tracks.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadMidiFile1MB)->Unit(benchmark::kMillisecond);

// Argument 0: the band arrangement; 1 and 3: the dense case with chords of
// that many notes.
void BM_Render60sOf16Tracks(benchmark::State& state) {
    const double seconds = 60;
    const int voices = static_cast<int>(state.range(0));
    const std::string path =
        WriteTemp(voices == 0 ? BandSixteenTracks(120) : DenseSixteenTracks(120, voices),
                  "wobmidi-bench-16.mid");
    wobseq::SetDefaultOutput(wobseq::Output::Buffer);
    wobseq::Player* player;
    wobseq::Sequence* sequence;
    if (wobseq::NewPlayer(&player) || wobseq::NewSequence(&sequence) ||
        LoadAndAttach(path, sequence, player)) {
        state.SkipWithError("the player could not be set up");
        return;
    }
    std::vector<float> block(2 * 1024);
    const auto frames = static_cast<std::int64_t>(seconds * wobseq::kSampleRate);
    for (auto _ : state) {
        wobseq::SetPlayerTime(player, 0);
        wobseq::StartPlayer(player);
        for (std::int64_t done = 0; done < frames; done += 1024)
            wobseq::RenderPlayer(player, 1024, block.data());
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["realtime_factor"] = benchmark::Counter(
        seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    wobseq::DisposePlayer(player);
    wobseq::DisposeSequence(sequence);
    std::remove(path.c_str());
}
BENCHMARK(BM_Render60sOf16Tracks)
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
