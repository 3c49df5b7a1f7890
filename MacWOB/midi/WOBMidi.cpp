// WOBMidi over the sequencer layer (platform/sequencer). The player and the
// sequence are created on first use and never released; every file is loaded
// into the same sequence.
#include "MacWOB/WOBMidi.h"

#include "MacWOB/midi/WOBMidiGlobals.h"
#include "platform/files/files.h"

#include <cstdio>
#include <string>

wobseq::Player* musicPlayer = nullptr;
wobseq::Sequence* singularSequence = nullptr;

namespace {

// Each message of a failed step keeps its code and goes on with what the code
// means: " The player has no sequence to play."
std::string reason(wobseq::Status err) {
    return wobplatform::ReasonSentence(wobseq::StatusReason(err));
}

// For a step on the file: the file, and why. Where the file could not be
// opened, the system's own words about it ("Permission denied") say more
// than the code.
std::string fileAndReason(const char* filename, wobseq::Status err) {
    std::string why;
    if (err == wobseq::kErrFileNotFound || err == wobseq::kErrNotAFile ||
        err == wobseq::kErrUnreadable)
        why = wobplatform::NotReadableReason(filename);
    if (why.empty())
        why = wobseq::StatusReason(err);
    return wobplatform::FileReasonSentence(filename, why);
}

// 0, or the code of the last WOBMidi call's failure; LastMIDIError.
wobseq::Status lastError = wobseq::kNoError;

bool failed(wobseq::Status err) {
    lastError = err;
    return false;
}

// Loads the file into singularSequence and hands it to musicPlayer; false
// when a step failed (said on standard error).
bool loadMidi(const char* filename, bool continuously) {
    using namespace wobseq;
    Status err;
    if (!musicPlayer) {
        if ((err = NewPlayer(&musicPlayer)) != kNoError) {
            musicPlayer = nullptr;
            std::fprintf(stderr, "Unable to initialise musicPlayer, error #%d.%s\n", err,
                         reason(err).c_str());
            return failed(err);
        }
    } else if ((err = SetPlayerTime(musicPlayer, 0.0)) != kNoError) {
        std::fprintf(stderr, "Unable to roll music player back to the start, error #%d.%s\n", err,
                     reason(err).c_str());
        return failed(err);
    }
    if (!singularSequence && (err = NewSequence(&singularSequence)) != kNoError) {
        singularSequence = nullptr;
        std::fprintf(stderr, "Unable to create new sequence, error #%d.%s\n", err,
                     reason(err).c_str());
        return failed(err);
    }

    FileRef ref;
    if ((err = PathToFileRef(filename, &ref)) != kNoError) {
        std::fprintf(stderr, "Unable to find the MIDI file \"%s\", error #%d.%s\n",
                     wobplatform::EscapedText(filename).c_str(), err,
                     fileAndReason(filename, err).c_str());
        return failed(err);
    }
    FileSpec fileSpec;
    if ((err = FileRefToSpec(ref, &fileSpec)) != kNoError) {
        std::fprintf(stderr, "Unable to open the MIDI file \"%s\", error #%d.%s\n",
                     wobplatform::EscapedText(filename).c_str(), err,
                     fileAndReason(filename, err).c_str());
        return failed(err);
    }
    if ((err = LoadMidiFile(singularSequence, fileSpec)) != kNoError) {
        std::fprintf(stderr, "Unable to load audio from MIDI file at \"%s\", error #%d.%s\n",
                     wobplatform::EscapedText(filename).c_str(), err,
                     fileAndReason(filename, err).c_str());
        return failed(err);
    }

    std::uint32_t trackCount;
    if ((err = GetTrackCount(singularSequence, &trackCount)) != kNoError) {
        std::fprintf(stderr, "Unable to get track count for sequence, error #%d.%s\n", err,
                     reason(err).c_str());
        return failed(err);
    }
    // Every track loops over the longest one, so that they keep in step.
    double loopLength = 0.0;
    for (std::uint32_t i = 0; i < trackCount; ++i) {
        Track* track;
        double length;
        if ((err = GetIndTrack(singularSequence, i, &track)) != kNoError)
            std::fprintf(stderr, "Warning: unable to get track #%d, error #%d.%s\n",
                         static_cast<int>(i), err, reason(err).c_str());
        else if ((err = GetTrackLength(track, &length)) != kNoError)
            std::fprintf(stderr,
                         "Warning: unable to retrieve length of track #%d, due to error #%d.  Not "
                         "looping (if desired).%s\n",
                         static_cast<int>(i), err, reason(err).c_str());
        else if (length > loopLength)
            loopLength = length;
    }
    const LoopInfo loop{loopLength, continuously ? 0 : 1};
    for (std::uint32_t i = 0; i < trackCount; ++i) {
        Track* track;
        if ((err = GetIndTrack(singularSequence, i, &track)) != kNoError)
            std::fprintf(stderr, "Warning: unable to get track #%d, error #%d.%s\n",
                         static_cast<int>(i), err, reason(err).c_str());
        else if ((err = SetTrackLoopInfo(track, loop)) != kNoError)
            std::fprintf(stderr,
                         "Warning: unable to set number of times to loop track #%d, error #%d.%s\n",
                         static_cast<int>(i), err, reason(err).c_str());
    }

    if ((err = SetPlayerSequence(musicPlayer, singularSequence)) != kNoError) {
        std::fprintf(stderr, "Unable to associate sequence with player, error #%d.%s\n", err,
                     reason(err).c_str());
        return failed(err);
    }
    return true;
}

} // namespace

void playMidi(const char* filename, bool continuously) {
    lastError = wobseq::kNoError;
    if (filename && *filename && !loadMidi(filename, continuously))
        return;
    if (!musicPlayer) {
        std::fprintf(stderr, "Asked to resume playback without existing music player.\n");
        lastError = wobseq::kErrInvalidHandle;
        return;
    }
    if (!singularSequence) {
        std::fprintf(stderr, "Asked to resume playback without existing sequence.\n");
        lastError = wobseq::kErrNoSequence;
        return;
    }
    const wobseq::Status err = wobseq::StartPlayer(musicPlayer);
    if (err != wobseq::kNoError) {
        std::fprintf(stderr, "Unable to play music, error #%d.%s\n", err, reason(err).c_str());
        lastError = err;
    }
}

void PlayMIDIFile(const AnsiString& filename) {
    playMidi(filename.c_str(), false);
}

void PlayMIDIFileContinuously(const AnsiString& filename) {
    playMidi(filename.c_str(), true);
}

void StopMIDIFile() {
    lastError = wobseq::StopPlayer(musicPlayer);
    if (lastError != wobseq::kNoError)
        std::fprintf(stderr, "Warning: attempt to stop music returned error #%d.%s\n", lastError,
                     reason(lastError).c_str());
}

int LastMIDIError() {
    return lastError;
}

void PauseMIDIFile() {
    StopMIDIFile();
}
