// WOBMidi before any file was played: this program must never load one.
#include "MacWOB/WOBMidi.h"
#include "MacWOB/midi/WOBMidiGlobals.h"

#include <gtest/gtest.h>

namespace {

// Captures what a call writes to standard error, so that WOBMidi's messages can be compared whole
// while the global musicPlayer is still null.
std::string StderrOf(void (*call)()) {
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}

TEST(WOBMidiBeforeAnyFile, ResumeAndStopSayThereIsNothingToPlay) {
    // Each message is a whole line; each failure is there to ask for.
    const std::string noPlayer = "Asked to resume playback without existing music player.\n";
    EXPECT_EQ(StderrOf([] { PlayMIDIFile(""); }), noPlayer);
    EXPECT_EQ(LastMIDIError(), wobseq::kErrInvalidHandle);
    EXPECT_EQ(StderrOf([] { PlayMIDIFileContinuously(""); }), noPlayer);
    EXPECT_EQ(StderrOf([] { playMidi(nullptr, false); }), noPlayer);
    EXPECT_EQ(LastMIDIError(), wobseq::kErrInvalidHandle);

    const std::string stop = "Warning: attempt to stop music returned error #" +
                             std::to_string(wobseq::kErrInvalidHandle) +
                             ". There is no such player, sequence or track (it is null or was "
                             "disposed of).\n";
    EXPECT_EQ(StderrOf(StopMIDIFile), stop);
    EXPECT_EQ(LastMIDIError(), wobseq::kErrInvalidHandle);
    EXPECT_EQ(StderrOf(PauseMIDIFile), stop);
    EXPECT_EQ(musicPlayer, nullptr);
    EXPECT_EQ(singularSequence, nullptr);
}

} // namespace
