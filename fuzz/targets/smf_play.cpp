// Fuzz target: a MIDI file loaded into a sequence by name, its tracks and
// lengths asked for, and its first 4096 frames played into a buffer through
// the synthesizer (one player for the whole run: making one loads the
// soundfont).
#include "fuzz/support.h"
#include "platform/sequencer/sequencer.h"

#include <vector>

using namespace wobseq;

static Player* player = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetDefaultOutput(Output::Buffer);
    NewPlayer(&player);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = wobfuzz::InputFile(data, size, "music.mid");
    Sequence* sequence = nullptr;
    FileRef ref;
    FileSpec file;
    if (NewSequence(&sequence) != kNoError)
        return 0;
    if (PathToFileRef(path.c_str(), &ref) == kNoError && FileRefToSpec(ref, &file) == kNoError &&
        LoadMidiFile(sequence, file) == kNoError) {
        std::uint32_t tracks = 0;
        double beats = 0;
        GetTrackCount(sequence, &tracks);
        GetSequenceLength(sequence, &beats);
        for (std::uint32_t i = 0; i < tracks; i++) {
            Track* track = nullptr;
            if (GetIndTrack(sequence, i, &track) == kNoError)
                GetTrackLength(track, &beats);
        }
        if (player && SetPlayerSequence(player, sequence) == kNoError) {
            std::vector<float> frames(2 * 4096);
            SetPlayerTime(player, 0);
            StartPlayer(player);
            RenderPlayer(player, 4096, frames.data());
            StopPlayer(player);
        }
    }
    DisposeSequence(sequence);
    return 0;
}
