// The sequencer layer played into buffers: when the messages reach the
// synthesizer (frames from ticks and tempo), how tracks loop, stop and
// resume, and what the synthesizer makes of a note.
#include "platform/sequencer/sequencer.h"
#include "tests/midi/smf_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

using namespace smftest;
using namespace wobseq;

namespace {

// One beat is half a second, 22050 frames.
constexpr double kFramesPerBeat = kSampleRate / 2.0; // at the default 120 beats a minute

// Plays into memory: Load attaches a file, Render pulls frames by hand, and the messages gather in
// log while the sound gathers in samples. The frames in log count from the first one rendered, not
// from the start of a file, so tests take samples.size() / 2 as the origin of what they render
// next.
class SequencerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before NewPlayer: RenderPlayer refuses a player made for the device.
        SetDefaultOutput(Output::Buffer);
        ASSERT_EQ(NewPlayer(&player), kNoError);
        ASSERT_EQ(NewSequence(&sequence), kNoError);
        // The player writes into log from here on, so log has to outlive it; TearDown disposes of
        // the player while the members still exist.
        ASSERT_EQ(SetPlayerEventLog(player, &log), kNoError);
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/wobmidi-seq-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        EXPECT_EQ(DisposePlayer(player), kNoError);
        EXPECT_EQ(DisposeSequence(sequence), kNoError);
        // rmdir takes only an empty directory, so the file goes first. In a test that loaded
        // nothing this fails, and the result is ignored.
        unlink((dir + "/file.mid").c_str());
        rmdir(dir.c_str());
    }

    // Every call writes over the same file and loads it into the same sequence, which makes Track
    // pointers fetched earlier invalid. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void Load(const Bytes& file) {
        const std::string path = dir + "/file.mid";
        Write(path, file);
        ASSERT_EQ(LoadAndAttach(path, sequence, player), kNoError);
    }
    // Call it after Load, since a load replaces the tracks. A count of 0 loops without end, and 1
    // plays a single pass.
    void LoopAll(double length, int loops) {
        std::uint32_t count = 0;
        ASSERT_EQ(GetTrackCount(sequence, &count), kNoError);
        for (std::uint32_t i = 0; i < count; ++i) {
            Track* t;
            ASSERT_EQ(GetIndTrack(sequence, i, &t), kNoError);
            ASSERT_EQ(SetTrackLoopInfo(t, LoopInfo{length, loops}), kNoError);
        }
    }
    // Renders in blocks of an odd size, so that events fall inside blocks.
    void Render(std::int64_t frames) {
        std::vector<float> block(2 * 1000);
        for (; frames > 0; frames -= 1000) {
            // The last block may be shorter: one beat is 22 blocks of 1000 frames and one of 50.
            // Only the 2 * n samples rendered are kept, so samples.size() / 2 stays the exact
            // frame count.
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(frames, 1000));
            ASSERT_EQ(RenderPlayer(player, n, block.data()), kNoError);
            samples.insert(samples.end(), block.begin(), block.begin() + static_cast<long>(2 * n));
        }
    }
    // Counts beats at the default tempo, whatever tempo the file sets.
    void RenderBeats(double beats) { Render(std::llround(beats * kFramesPerBeat)); }
    double Time() {
        double t = -1;
        EXPECT_EQ(GetPlayerTime(player, &t), kNoError);
        return t;
    }
    // Frames of the note-ons of `key` (every key when -1).
    std::vector<std::int64_t> NoteOns(int key = -1) const {
        std::vector<std::int64_t> frames;
        // The mask drops the channel from the status byte. A note-on of velocity 0 means a release
        // in MIDI, so it is left out.
        for (const PlayedEvent& e : log)
            if ((e.status & 0xF0) == 0x90 && e.data2 > 0 && (key < 0 || e.data1 == key))
                frames.push_back(e.frame);
        return frames;
    }

    Player* player = nullptr;
    Sequence* sequence = nullptr;
    std::vector<PlayedEvent> log;
    std::vector<float> samples; // interleaved stereo
    std::string dir;
};

// Holds for one constant tempo from beat 0; beat 12, for instance, gives frame 264600.
std::vector<std::int64_t> AtBeats(std::initializer_list<double> beats,
                                  double framesPerBeat = kFramesPerBeat) {
    std::vector<std::int64_t> frames;
    for (double b : beats)
        frames.push_back(std::llround(b * framesPerBeat));
    return frames;
}

void ExpectFrames(const std::vector<std::int64_t>& got, const std::vector<std::int64_t>& want) {
    // Stops here when the counts differ, so that want[i] exists for every i below. The one frame
    // of slack is for rounding ticks to frames.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(static_cast<double>(got[i]), static_cast<double>(want[i]), 1.0) << "note " << i;
}

TEST_F(SequencerTest, NotesReachTheSynthesizerAtTheFramesOfTheirTicksAndTempo) {
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::int64_t> frames;
    };
    TrackBuilder plain, slow, change, conductor, notes;
    plain.Note(0, 100, 60).Note(480, 100, 62).Note(720, 100, 64);
    // Tempo is in microseconds a beat: 1000000 makes a beat one second, so tick 96 of 96 to the
    // beat falls on frame 44100.
    slow.Tempo(0, 1000000).Note(96, 10, 60).Note(192, 10, 62);
    // Two beats at 120, then 240 beats a minute.
    change.Note(480, 10, 60).Tempo(960, 250000).Note(1440, 10, 62).Note(1920, 10, 64);
    // The same tempo change, but in a track without notes; it has to govern the other track too.
    // Beat 2 is frame 44100, and each later beat takes 11025 frames, which puts tick 1440 at 55125
    // and tick 1920 at 66150.
    conductor.Tempo(960, 250000).End(1920);
    notes.Note(480, 10, 60).Note(1440, 10, 62).Note(1920, 10, 64);
    const Case cases[] = {
        {"default tempo", File(0, 480, {plain}), {0, 22050, 33075}},
        {"60 beats a minute", File(0, 96, {slow}), {44100, 88200}},
        {"tempo change", File(0, 480, {change}), {22050, 55125, 66150}},
        {"tempo change in another track", File(1, 480, {conductor, notes}), {22050, 55125, 66150}},
    };
    // The cases share one player that is never stopped between them, so each clears the log, goes
    // back to beat 0 and subtracts the frames rendered before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Load(c.file);
        ASSERT_EQ(SetPlayerTime(player, 0), kNoError);
        ASSERT_EQ(StartPlayer(player), kNoError);
        const auto origin = static_cast<std::int64_t>(samples.size() / 2);
        Render(4 * kSampleRate);
        std::vector<std::int64_t> got = NoteOns();
        for (std::int64_t& f : got)
            f -= origin;
        ExpectFrames(got, c.frames);
    }
}

TEST_F(SequencerTest, TheSynthesizerSoundsFromTheNoteOn) {
    TrackBuilder t;
    t.Note(480, 480, 72).End(960 * 2);
    Load(File(0, 480, {t}));
    ASSERT_EQ(StartPlayer(player), kNoError);
    Render(std::llround(1.5 * kSampleRate));
    // Stays at the sample count if all is silent, which is far beyond the upper bound below.
    std::size_t first = samples.size();
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > 1e-3f) {
            // Two samples make a frame, so the index is halved.
            first = i / 2;
            break;
        }
    EXPECT_GE(first, 22050u);
    EXPECT_LE(first, 22050u + 1024u) << "more than a render block late";
    float peak = 0;
    for (std::size_t i = 2 * 22050; i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(peak, 1.0f);
}

TEST_F(SequencerTest, TracksLoopOverTheGivenLengthInStep) {
    // Tracks of 8 and 12 beats, both looping over 12.
    TrackBuilder a, b;
    // This track ends at beat 8 but loops over 12, so its note must come back at 12 and not at 8;
    // otherwise the two tracks drift apart.
    a.Note(0, 96, 60).End(8 * 96);
    b.Note(10 * 96, 96, 70).End(12 * 96);
    // In the 40 beats rendered an endless loop starts key 60 four times, and key 70 three times,
    // as its fourth would fall on beat 46.
    struct Case {
        int loops;
        std::vector<std::int64_t> a, b;
    } cases[] = {
        {0, AtBeats({0, 12, 24, 36}), AtBeats({10, 22, 34})},
        {2, AtBeats({0, 12}), AtBeats({10, 22})},
        {1, AtBeats({0}), AtBeats({10})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        log.clear();
        Load(File(1, 96, {a, b}));
        LoopAll(12, c.loops);
        const std::int64_t origin = static_cast<std::int64_t>(samples.size() / 2);
        ASSERT_EQ(StartPlayer(player), kNoError);
        RenderBeats(40);
        auto shift = [&](std::vector<std::int64_t> v) {
            for (std::int64_t& f : v)
                f += origin;
            return v;
        };
        ExpectFrames(NoteOns(60), shift(c.a));
        ExpectFrames(NoteOns(70), shift(c.b));
        EXPECT_NEAR(Time(), 40.0, 1e-6) << "the time keeps running over loops and after the end";
    }
}

TEST_F(SequencerTest, AWrapReleasesTheNotesATrackStillHolds) {
    TrackBuilder t;
    t.At(96, {0x91, 64, 90}).End(4 * 96); // never released by the file
    Load(File(0, 96, {t}));
    // A single pass: its end at beat 4 must release the note even though nothing is played again.
    LoopAll(4, 1);
    ASSERT_EQ(StartPlayer(player), kNoError);
    RenderBeats(6);
    // Exactly the note-on and one release, which must carry the note's own channel: 0x81 answers
    // 0x91.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].status, 0x81);
    EXPECT_EQ(log[1].data1, 64);
    EXPECT_NEAR(static_cast<double>(log[1].frame), 4 * kFramesPerBeat, 1.0);
}

TEST_F(SequencerTest, StopKeepsTheBeatAndStartGoesOnFromIt) {
    TrackBuilder t;
    for (int beat = 0; beat < 8; ++beat)
        t.Note(beat * 96, 48, 60 + beat);
    Load(File(0, 96, {t}));
    ASSERT_EQ(StartPlayer(player), kNoError);
    RenderBeats(2.5);
    ASSERT_EQ(StopPlayer(player), kNoError);
    bool playing = true;
    ASSERT_EQ(IsPlayerPlaying(player, &playing), kNoError);
    EXPECT_FALSE(playing);
    EXPECT_NEAR(Time(), 2.5, 1e-9);
    const std::size_t heard = NoteOns().size();
    // Rendering a stopped player still yields frames, so samples grows while the beat stands
    // still. That is why resumedAt is taken only afterwards.
    Render(kSampleRate);
    EXPECT_EQ(NoteOns().size(), heard);
    EXPECT_NEAR(Time(), 2.5, 1e-9);

    const auto resumedAt = static_cast<std::int64_t>(samples.size() / 2);
    ASSERT_EQ(StartPlayer(player), kNoError);
    RenderBeats(1);
    const std::vector<std::int64_t> on63 = NoteOns(63);
    ASSERT_EQ(on63.size(), 1u);
    // From beat 2.5 the note of beat 3 is half a beat away, 11025 frames. Had the player begun
    // again at 0, key 63 would not come within the one beat rendered.
    EXPECT_NEAR(static_cast<double>(on63[0] - resumedAt), 0.5 * kFramesPerBeat, 1.0);
    EXPECT_NEAR(Time(), 3.5, 1e-6);
}

TEST_F(SequencerTest, SettingTheTimeOrLoadingAFileStartsOverAtThatBeat) {
    TrackBuilder first, second;
    first.Tempo(0, 1000000).Note(0, 48, 60).Note(96, 48, 61).Tempo(192, 250000).Note(288, 48, 62);
    second.Note(0, 48, 80).Note(96, 48, 81);
    Load(File(0, 96, {first}));
    ASSERT_EQ(StartPlayer(player), kNoError);
    // These are 1.1 seconds, and so only beat 1.1 of this file at 60 beats a minute: the tempo
    // change at beat 2 has not been played when the time is set past it.
    RenderBeats(2.2);

    // Back to beat 2.5, where the tempo changed to 240 beats a minute: the
    // note at beat 3 comes a half beat of that tempo later.
    ASSERT_EQ(SetPlayerTime(player, 2.5), kNoError);
    auto now = static_cast<std::int64_t>(samples.size() / 2);
    // A quarter second is one beat at 240 a minute, reaching beat 3.5. At the file's first tempo
    // the note would still be a quarter second off.
    Render(kSampleRate / 4);
    ASSERT_EQ(NoteOns(62).size(), 1u);
    EXPECT_NEAR(static_cast<double>(NoteOns(62)[0] - now), kSampleRate / 8.0, 1.0);

    // Loaded while playing and not started again: the player goes on by itself from beat 0. The
    // file sets no tempo, so key 81 a default beat later shows that the old 240 is forgotten.
    Load(File(0, 96, {second}));
    EXPECT_EQ(Time(), 0.0);
    now = static_cast<std::int64_t>(samples.size() / 2);
    Render(kSampleRate);
    ExpectFrames(NoteOns(80), {now});
    ExpectFrames(NoteOns(81), {now + std::llround(kFramesPerBeat)});
}

TEST_F(SequencerTest, RefusesBadHandlesAndValues) {
    Track* track = nullptr;
    double beats;
    bool playing;
    LoopInfo info;
    std::uint32_t count;
    Player* gone;
    ASSERT_EQ(NewPlayer(&gone), kNoError);
    ASSERT_EQ(DisposePlayer(gone), kNoError);
    EXPECT_EQ(StopPlayer(nullptr), kErrInvalidHandle);
    EXPECT_EQ(StartPlayer(gone), kErrInvalidHandle);
    EXPECT_EQ(DisposePlayer(gone), kErrInvalidHandle);
    EXPECT_EQ(GetPlayerTime(nullptr, &beats), kErrInvalidHandle);
    EXPECT_EQ(IsPlayerPlaying(nullptr, &playing), kErrInvalidHandle);
    EXPECT_EQ(GetTrackCount(nullptr, &count), kErrInvalidHandle);
    EXPECT_EQ(GetTrackLength(track, &beats), kErrInvalidHandle);
    // A live handle of the wrong kind is refused like a dead one.
    EXPECT_EQ(SetPlayerSequence(player, reinterpret_cast<Sequence*>(player)), kErrInvalidHandle);
    // Has to stand before the first Load, which gives the player its sequence.
    EXPECT_EQ(StartPlayer(player), kErrNoSequence);

    TrackBuilder t;
    t.Note(0, 96, 60).End(2 * 96);
    Load(File(0, 96, {t}));
    ASSERT_EQ(GetIndTrack(sequence, 0, &track), kNoError);
    // One past the only track. The failed lookup must leave track as it was, because the loop
    // checks below still use it.
    EXPECT_EQ(GetIndTrack(sequence, 1, &track), kErrTrackIndex);
    EXPECT_EQ(SetPlayerTime(player, std::nan("")), kErrBadValue);
    EXPECT_EQ(SetPlayerTime(player, -1), kErrBadValue);
    for (LoopInfo bad :
         {LoopInfo{1e-9, 0}, LoopInfo{INFINITY, 0}, LoopInfo{NAN, 1}, LoopInfo{4, -1}})
        EXPECT_EQ(SetTrackLoopInfo(track, bad), kErrBadValue)
            << bad.loopLength << " " << bad.numberOfLoops;
    // The refused values changed nothing: a fresh track has loop length 0 and plays once.
    ASSERT_EQ(GetTrackLoopInfo(track, &info), kNoError);
    EXPECT_EQ(info.loopLength, 0.0);
    EXPECT_EQ(info.numberOfLoops, 1);
    EXPECT_EQ(RenderPlayer(player, 10, nullptr), kErrBadValue);

    // Tracks of a sequence loaded again are gone.
    Load(File(0, 96, {t}));
    EXPECT_EQ(GetTrackLength(track, &beats), kErrInvalidHandle);
    FileRef ref;
    FileSpec fileSpec;
    EXPECT_EQ(PathToFileRef("/nonexistent/x.mid", &ref), kErrFileNotFound);
    EXPECT_EQ(PathToFileRef("", &ref), kErrFileNotFound);
    // A directory passes here, since the path exists; it is refused only when turned into a file
    // spec.
    ASSERT_EQ(PathToFileRef("/tmp", &ref), kNoError);
    EXPECT_EQ(FileRefToSpec(ref, &fileSpec), kErrNotAFile);
}

// Messages give the words of a code after its number: every code has words
// of its own, and a code from elsewhere is not taken for one of them.
TEST(SequencerStatus, EveryCodeHasAReasonOfItsOwn) {
    std::set<std::string> seen;
    // Codes run downwards from kNoError without gaps, so a new code below the last is covered only
    // once kLowestStatus includes it.
    for (Status code = kNoError; code >= kLowestStatus; --code) {
        const std::string reason = StatusReason(code);
        SCOPED_TRACE(code);
        EXPECT_EQ(reason.find("unknown"), std::string::npos) << reason;
        EXPECT_TRUE(seen.insert(reason).second) << "said of another code too: " << reason;
    }
    // The nearest codes outside the range, one below and one above, must fall through to the
    // unknown text with their number.
    EXPECT_EQ(StatusReason(kLowestStatus - 1),
              "unknown error " + std::to_string(kLowestStatus - 1));
    EXPECT_EQ(StatusReason(1), "unknown error 1");
}

} // namespace
