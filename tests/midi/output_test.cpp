// The outputs that render by themselves: the OpenAL stream (on OpenAL Soft's
// null device in test runs) and the silent output paced by the clock.
#include "platform/media/al_device.h"
#include "platform/sequencer/output.h"
#include "platform/sequencer/sequencer.h"
#include "tests/midi/smf_builder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace std::chrono_literals;
using namespace wobseq;

namespace {

// Polls `time` until it passes `beats`; false after five seconds.
bool WaitForBeat(Player* player, double beats) {
    // Each try sleeps 10 ms, so 500 tries make up the limit; a failed GetPlayerTime counts as not
    // there yet and is tried again.
    for (int i = 0; i < 500; ++i) {
        double t = 0;
        if (GetPlayerTime(player, &t) == kNoError && t > beats)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(DeviceOutput, PlaysOnItsOwnThreadAndStopsInPlace) {
    const std::string path = testing::TempDir() + "wobmidi-device.mid";
    smftest::TrackBuilder t;
    for (int beat = 0; beat < 16; ++beat)
        t.Note(beat * 96, 48, 60 + beat);
    smftest::Write(path, smftest::File(0, 96, {t}));

    // Device is the default only while NewPlayer runs and Buffer is back before anything plays, so
    // the player has to keep the output it was made with.
    SetDefaultOutput(Output::Device);
    Player* player;
    Sequence* sequence;
    ASSERT_EQ(NewPlayer(&player), kNoError);
    SetDefaultOutput(Output::Buffer);
    ASSERT_EQ(NewSequence(&sequence), kNoError);
    ASSERT_EQ(smftest::LoadAndAttach(path, sequence, player), kNoError);

    float frames[2 * 16];
    // A player on the device pulls its own frames, so asking it for some by hand is refused.
    EXPECT_EQ(RenderPlayer(player, 16, frames), kErrWrongOutput);
    ASSERT_EQ(StartPlayer(player), kNoError);
    EXPECT_TRUE(WaitForBeat(player, 0.5)) << "the player's time does not run";

    ASSERT_EQ(StopPlayer(player), kNoError);
    double stopped = 0, later = 0;
    ASSERT_EQ(GetPlayerTime(player, &stopped), kNoError);
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(GetPlayerTime(player, &later), kNoError);
    // Compared exactly: at 120 beats a minute a clock still running would have moved 0.4 beats in
    // the 200 ms.
    EXPECT_EQ(later, stopped);

    ASSERT_EQ(StartPlayer(player), kNoError);
    EXPECT_TRUE(WaitForBeat(player, stopped + 0.25));
    // Disposed of while still playing, and before both its sequence and the shared OpenAL context
    // go.
    EXPECT_EQ(DisposePlayer(player), kNoError);
    EXPECT_EQ(DisposeSequence(sequence), kNoError);
    wobplatform::ReleaseSharedALContext();
    std::remove(path.c_str());
}

TEST(SilentOutput, PullsAtThePaceOfTheClockAndStopsWhenDestroyed) {
    std::atomic<std::uint64_t> pulled{0};
    const auto start = std::chrono::steady_clock::now();
    auto output = OpenSilentOutput([&](float*, std::size_t frames) { pulled += frames; });
    while (pulled < 8 * kOutputBlockFrames && std::chrono::steady_clock::now() - start < 5s)
        std::this_thread::sleep_for(5ms);
    // The count is read before the clock. The other way round, blocks pulled between the two
    // readings would look like running ahead. One block of lead is allowed below.
    const std::uint64_t seen = pulled;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seen, 8 * kOutputBlockFrames);
    EXPECT_LE(static_cast<double>(seen), elapsed * kSampleRate + kOutputBlockFrames)
        << "ahead of the clock";

    // After the reset returns no callback may run any more, so the count read next must still hold
    // 50 ms later.
    output.reset();
    const std::uint64_t atEnd = pulled;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(pulled, atEnd);
}

} // namespace
