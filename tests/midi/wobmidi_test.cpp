// WOBMidi over the sequencer, its player rendering into buffers: loop
// information, a second file, stop and resume, and the messages of failures.
#include "MacWOB/WOBMidi.h"
#include "MacWOB/midi/WOBMidiGlobals.h"
#include "tests/midi/smf_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

using namespace smftest;
using namespace wobseq;

namespace {

// Files without a tempo event play at the standard MIDI default of 120, so a beat lasts half a
// second; a difference in frames divided by this gives beats.
constexpr double kFramesPerBeat = kSampleRate / 2.0; // 120 beats a minute

// Each test plays files through the global player, which outlives the test, then pulls sound with
// RenderBeats and reads the logged notes with BeatsOf. Take Now() just before rendering, so that
// BeatsOf counts from there and not from an earlier test's frames.
class WOBMidiTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Chosen before any test plays a file, since the tests fetch the frames themselves through
        // RenderPlayer.
        SetDefaultOutput(Output::Buffer);
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/wobmidi-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        TrackBuilder a, b, c;
        // At 96 ticks a beat, this track ends at beat 8 and the next at beat 12, with its note at
        // beat 10. The unequal ends show whether the shorter track loops over its own length or
        // the longest one.
        a.Note(0, 96, 60).End(8 * 96);
        b.Note(10 * 96, 96, 70).End(12 * 96);
        // One key a beat, so the key tells the position: key 83 starts at beat 3.
        for (int beat = 0; beat < 8; ++beat)
            c.Note(beat * 96, 48, 80 + beat);
        Write(dir + "/two.mid", File(1, 96, {a, b}));
        Write(dir + "/scale.mid", File(0, 96, {c}));
    }
    static void TearDownTestSuite() { std::system(("rm -rf " + dir).c_str()); }

    void TearDown() override {
        // The log belongs to the test object, while the player lives on; without this it would
        // keep a pointer to a destroyed vector.
        if (musicPlayer)
            SetPlayerEventLog(musicPlayer, nullptr);
    }

    static std::string Path(const char* name) { return dir + "/" + name; }

    // Calls `play` and returns what it wrote to standard error; afterwards
    // the player's messages go to `log`.
    template <typename F> std::string Quoted(F play) {
        testing::internal::CaptureStderr();
        play();
        std::string said = testing::internal::GetCapturedStderr();
        // The log is attached after the call because the first call is what creates the player. No
        // note is missed, as frames are rendered only in RenderBeats.
        if (musicPlayer)
            SetPlayerEventLog(musicPlayer, &log);
        return said;
    }
    void RenderBeats(double beats) {
        std::vector<float> block(2 * 1024);
        // The total is rounded once and then cut into blocks: 3000 frames become 1024, 1024 and
        // 952. The buffer holds two floats a frame.
        for (auto frames = std::llround(beats * kFramesPerBeat); frames > 0; frames -= 1024) {
            const auto n = static_cast<std::size_t>(std::min<long long>(frames, 1024));
            ASSERT_EQ(RenderPlayer(musicPlayer, n, block.data()), kNoError);
            // Counts frames while the player is stopped too. Rendering that bypasses this function
            // would put Now() out of step with the player's frame numbers.
            rendered += static_cast<std::int64_t>(n);
        }
    }
    // Note-ons of `key` in beats after frame `from`.
    std::vector<double> BeatsOf(int key, std::int64_t from) const {
        // The mask drops the channel, and a note-on of velocity 0 is skipped because in MIDI it
        // means note-off.
        std::vector<double> beats;
        for (const PlayedEvent& e : log)
            if ((e.status & 0xF0) == 0x90 && e.data2 > 0 && e.data1 == key && e.frame >= from)
                beats.push_back(static_cast<double>(e.frame - from) / kFramesPerBeat);
        return beats;
    }
    double Time() const {
        double t = -1;
        EXPECT_EQ(GetPlayerTime(musicPlayer, &t), kNoError);
        return t;
    }
    std::vector<LoopInfo> Loops() const {
        std::vector<LoopInfo> loops;
        std::uint32_t count = 0;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(GetTrackCount(singularSequence, &count), kNoError);
        for (std::uint32_t i = 0; i < count; ++i) {
            Track* t;
            LoopInfo info{};
            EXPECT_EQ(GetIndTrack(singularSequence, i, &t), kNoError);
            EXPECT_EQ(GetTrackLoopInfo(t, &info), kNoError);
            loops.push_back(info);
        }
        return loops;
    }
    // The frame counter of the player, which runs on from test to test.
    std::int64_t Now() const { return rendered; }

    static std::string dir;
    std::vector<PlayedEvent> log;
    static std::int64_t rendered;
};

std::string WOBMidiTest::dir;
std::int64_t WOBMidiTest::rendered = 0;

void ExpectBeats(const std::vector<double>& got, const std::vector<double>& want) {
    // Fatal, so that the loop below never indexes past the shorter vector; it leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4) << "note " << i;
}

TEST_F(WOBMidiTest, EveryTrackLoopsOverTheLongestTrack) {
    EXPECT_EQ(Quoted([] { PlayMIDIFileContinuously(Path("two.mid")); }), "");
    ASSERT_NE(musicPlayer, nullptr);
    for (const LoopInfo& l : Loops()) {
        EXPECT_EQ(l.loopLength, 12.0);
        // A count of 0 means looping without end, while 1 below means a single pass.
        EXPECT_EQ(l.numberOfLoops, 0);
    }
    const std::int64_t from = Now();
    RenderBeats(30);
    // Passes start at beats 0, 12 and 24; key 70 comes 10 beats into each, and its third time,
    // beat 34, lies past the 30 rendered.
    ExpectBeats(BeatsOf(60, from), {0, 12, 24});
    ExpectBeats(BeatsOf(70, from), {10, 22});

    EXPECT_EQ(Quoted([] { PlayMIDIFile(Path("two.mid")); }), "");
    for (const LoopInfo& l : Loops()) {
        EXPECT_EQ(l.loopLength, 12.0);
        EXPECT_EQ(l.numberOfLoops, 1);
    }
    const std::int64_t again = Now();
    RenderBeats(30);
    ExpectBeats(BeatsOf(60, again), {0});
    ExpectBeats(BeatsOf(70, again), {10});
}

TEST_F(WOBMidiTest, ASecondFileStartsFromBeatZeroInTheSameSequence) {
    EXPECT_EQ(Quoted([] { PlayMIDIFileContinuously(Path("two.mid")); }), "");
    Player* player = musicPlayer;
    Sequence* sequence = singularSequence;
    RenderBeats(5);
    EXPECT_NEAR(Time(), 5, 1e-6);

    EXPECT_EQ(Quoted([] { PlayMIDIFile(Path("scale.mid")); }), "");
    EXPECT_EQ(musicPlayer, player);
    EXPECT_EQ(singularSequence, sequence);
    EXPECT_EQ(Time(), 0.0);
    std::uint32_t count = 0;
    ASSERT_EQ(GetTrackCount(singularSequence, &count), kNoError);
    // One track, not three: the new file's track replaces the two of the first file.
    EXPECT_EQ(count, 1u);
    const std::int64_t from = Now();
    RenderBeats(2.5);
    ExpectBeats(BeatsOf(80, from), {0});
    ExpectBeats(BeatsOf(82, from), {2});
}

TEST_F(WOBMidiTest, StopKeepsThePositionAndAnEmptyNameResumes) {
    EXPECT_EQ(Quoted([] { PlayMIDIFile(Path("scale.mid")); }), "");
    RenderBeats(2.5);
    EXPECT_EQ(Quoted(StopMIDIFile), "");
    // If the player still ran, key 83 would sound half a beat into this stretch.
    RenderBeats(3);
    EXPECT_NEAR(Time(), 2.5, 1e-6);
    EXPECT_TRUE(BeatsOf(83, 0).empty());

    EXPECT_EQ(Quoted([] { PlayMIDIFile(""); }), "");
    // Taken after the silent stretch, whose frames count as well. Playback resumes at beat 2.5, so
    // key 83 at beat 3 comes 0.5 beats later; the pause at 3.5 puts key 84 at 0.5 again.
    std::int64_t from = Now();
    RenderBeats(1);
    ExpectBeats(BeatsOf(83, from), {0.5});

    EXPECT_EQ(Quoted(PauseMIDIFile), "");
    RenderBeats(1);
    EXPECT_EQ(Quoted([] { playMidi(nullptr, true); }), "");
    from = Now();
    RenderBeats(1);
    ExpectBeats(BeatsOf(84, from), {0.5});
}

TEST_F(WOBMidiTest, FailuresSayWhatWentWrongAndKeepTheSequence) {
    EXPECT_EQ(Quoted([] { PlayMIDIFileContinuously(Path("two.mid")); }), "");
    Bytes chunkPastEnd = Header(0, 1, 96);
    // The length bytes 0, 1, 0, 0 announce 65536 bytes, but only four follow.
    Append(chunkPastEnd, {'M', 'T', 'r', 'k', 0, 1, 0, 0, 0x00, 0xFF, 0x2F, 0x00});
    Bytes cutChunk = File(0, 96, {TrackBuilder().Note(0, 96, 60)});
    // Removes the four bytes of the end of track and the note-off's last byte; the chunk's length
    // still says 12 while 7 remain.
    cutChunk.resize(cutChunk.size() - 5);
    Bytes noStatus = Header(0, 1, 96);
    // After the delta time 0 comes 60, which is below 0x80 and so a data byte, with no earlier
    // status to apply to.
    Append(noStatus, Chunk("MTrk", {0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00}));
    const std::string text = "MIDI? No, just words.\n";
    // Each message keeps its code and goes on with the file and what is wrong.
    const char* notMidi = "it is not a standard MIDI file (no MIDI header at its start)";
    const char* cutShort =
        "the file is cut short: a chunk or an event runs past the end of its data";
    struct Case {
        const char* name;
        Bytes bytes;
        Status code;
        const char* reason;
    } cases[] = {
        {"empty.mid", {}, kErrNotMidiFile, notMidi},
        {"words.mid", Bytes(text.begin(), text.end()), kErrNotMidiFile, notMidi},
        {"wrong-header.mid",
         {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96},
         kErrNotMidiFile,
         notMidi},
        {"chunk-past-end.mid", chunkPastEnd, kErrTruncated, cutShort},
        {"cut-chunk.mid", cutChunk, kErrTruncated, cutShort},
        {"no-status.mid", noStatus, kErrBadEvent,
         "a track holds a broken event (running status with no status before it, an undefined "
         "status byte or an overlong number)"},
    };
    for (const Case& c : cases) {
        const std::string path = Path(c.name);
        Write(path, c.bytes);
        EXPECT_EQ(Quoted([&] { PlayMIDIFile(path); }),
                  "Unable to load audio from MIDI file at \"" + path + "\", error #" +
                      std::to_string(c.code) + ". \"" + path + "\": " + c.reason + ".\n");
        EXPECT_EQ(LastMIDIError(), c.code) << c.name;
    }
    const std::string missing = Path("missing.mid");
    EXPECT_EQ(Quoted([&] { PlayMIDIFile(missing); }),
              "Unable to find the MIDI file \"" + missing + "\", error #" +
                  std::to_string(kErrFileNotFound) + ". \"" + missing +
                  "\": No such file or directory.\n");
    EXPECT_EQ(LastMIDIError(), kErrFileNotFound);
    // The directory exists, so the message is about opening and not about finding.
    EXPECT_EQ(Quoted([] { PlayMIDIFile(dir); }),
              "Unable to open the MIDI file \"" + dir + "\", error #" +
                  std::to_string(kErrNotAFile) + ". \"" + dir +
                  "\": it is a directory, not a regular file.\n");
    EXPECT_EQ(LastMIDIError(), kErrNotAFile);
    // A call that works says so too.
    EXPECT_EQ(Quoted(StopMIDIFile), "");
    EXPECT_EQ(LastMIDIError(), 0);
    EXPECT_EQ(Quoted([] { PlayMIDIFile(""); }), "");
    EXPECT_EQ(LastMIDIError(), 0);

    // The sequence still holds the two looping tracks and plays them on, from
    // beat 0: every attempt to load set the player back to the start first.
    const std::vector<LoopInfo> loops = Loops();
    ASSERT_EQ(loops.size(), 2u);
    for (const LoopInfo& l : loops) {
        EXPECT_EQ(l.loopLength, 12.0);
        // Still 0 from the first call: the failed PlayMIDIFile calls did not change the loops to a
        // single pass.
        EXPECT_EQ(l.numberOfLoops, 0);
    }
    bool playing = false;
    ASSERT_EQ(IsPlayerPlaying(musicPlayer, &playing), kNoError);
    EXPECT_TRUE(playing);
    const std::int64_t from = Now();
    RenderBeats(13);
    ExpectBeats(BeatsOf(60, from), {0, 12});
}

TEST_F(WOBMidiTest, AFileTooShortToLoopPlaysOnceWithAWarning) {
    // A hostile file: the fastest tempo and a track of a thousandth of a beat.
    TrackBuilder t;
    // One tick of 960 is far below a 256th note, which is 1/64 of a beat or 15 ticks.
    t.Tempo(0, 1).Note(0, 1, 60).End(1);
    const std::string path = Path("tiny.mid");
    Write(path, File(0, 960, {t}));
    EXPECT_EQ(Quoted([&] { PlayMIDIFileContinuously(path); }),
              "Warning: unable to set number of times to loop track #0, error #" +
                  std::to_string(kErrBadValue) +
                  ". A time, a loop length or a loop count is out of range (negative, not a "
                  "number, too far, or a loop shorter than a 256th note).\n");
    EXPECT_EQ(LastMIDIError(), 0) << "a warning is no failure";
    const std::int64_t from = Now();
    // The file sets its own tempo, so this is simply two seconds of sound; a looping track would
    // sound key 60 again within it.
    RenderBeats(4);
    ExpectBeats(BeatsOf(60, from), {0});
}

} // namespace
