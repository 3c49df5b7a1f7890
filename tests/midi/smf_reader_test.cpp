// The standard-MIDI-file reader: what it keeps of good files, and the error
// codes of broken ones.
#include "platform/sequencer/sequencer.h"
#include "platform/sequencer/smf.h"
#include "tests/midi/smf_builder.h"

#include <gtest/gtest.h>
#include <random>

using namespace smftest;
using wobseq::SmfFile;

namespace {

// Hands byte vectors to ParseSmf in memory and checks the returned code together with the SmfFile
// it fills in. Good files are compared event by event at absolute ticks; broken ones sit in a
// table beside the code each must give; random corruptions are held only to general rules about
// order and end ticks. The files come from the builder, or from bytes written by hand where the
// builder has no means, as with running status. Several tests parse into the same SmfFile twice,
// so a successful parse has to replace what the earlier one left there.
int Parse(const Bytes& bytes, SmfFile* file) {
    return wobseq::ParseSmf(bytes.data(), bytes.size(), file);
}

// Dropped events still move the clock: the text at tick 96 and the sysex at 96 + 16 = 112 leave no
// entry, yet the next note lands at 112 + 8 = 120. Two-byte delta times are covered too: 0x83 0x60
// is 3 * 128 + 96 = 480, which takes tick 240 to 720.
TEST(SmfReader, KeepsChannelAndTempoEventsWithRunningStatus) {
    // One track written by hand: running status across two notes, a text meta
    // event and a system-exclusive message (both dropped), running status
    // again after them, a program change, tempo changes and the end.
    Bytes body = {0x00, 0x90, 60,   100,                    // note on
                  0x60, 64,   90,                           // running status: note on, tick 96
                  0x00, 0xFF, 0x01, 0x02, 'h',  'i',        // text
                  0x10, 0xF0, 0x02, 0x7E, 0xF7,             // sysex, tick 112
                  0x08, 64,   0,                            // running status: note on, tick 120
                  0x78, 0xC1, 0x05,                         // program change, tick 240
                  0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo 500000
                  0x83, 0x60, 0x80, 60,   0,                // note off, tick 720
                  0x00, 0xE2, 0x00, 0x40,                   // pitch bend
                  0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x01, // tempo 1: read as the fastest
                  0x87, 0x40, 0xFF, 0x2F, 0x00};            // end, tick 1680
    Bytes file = Header(0, 1, 480);
    Append(file, Chunk("MTrk", body));
    SmfFile smf;
    ASSERT_EQ(Parse(file, &smf), 0);
    EXPECT_EQ(smf.format, 0);
    EXPECT_EQ(smf.ticksPerBeat, 480u);
    ASSERT_EQ(smf.tracks.size(), 1u);
    const auto& ev = smf.tracks[0].events;
    // A tempo change is kept as status 0xFF with both data bytes 0, while channel events carry
    // tempo 0. The note on with velocity 0 stays a 0x90 and is not rewritten as a note off, and a
    // program change, having one data byte, leaves d2 at 0.
    struct Want {
        std::uint64_t tick;
        int status, d1, d2;
        std::uint32_t tempo;
    } want[] = {{0, 0x90, 60, 100, 0},     {96, 0x90, 64, 90, 0},
                {120, 0x90, 64, 0, 0},     {240, 0xC1, 5, 0, 0},
                {240, 0xFF, 0, 0, 500000}, {720, 0x80, 60, 0, 0},
                {720, 0xE2, 0, 0x40, 0},   {720, 0xFF, 0, 0, wobseq::kMinMicrosPerBeat}};
    // Has to stop the test on a mismatch, because the loop below indexes want by the size of ev.
    ASSERT_EQ(ev.size(), std::size(want));
    for (std::size_t i = 0; i < ev.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ev[i].tick, want[i].tick);
        EXPECT_EQ(ev[i].status, want[i].status);
        EXPECT_EQ(ev[i].data1, want[i].d1);
        EXPECT_EQ(ev[i].data2, want[i].d2);
        EXPECT_EQ(ev[i].tempo, want[i].tempo);
    }
    // The end comes from the end-of-track event, not from the last kept one: 0x87 0x40 is 7 * 128
    // + 64 = 960, and 720 + 960 = 1680.
    EXPECT_EQ(smf.tracks[0].endTick, 1680u);
}

TEST(SmfReader, ReadsTracksOfFormatOneAndSkipsUnknownChunks) {
    TrackBuilder a, b;
    // The last note ends at tick 480 but the track at 768, so an end tick taken from the last
    // event would show.
    a.Note(0, 480, 60).End(8 * 96);
    b.Note(960, 96, 67, 9).End(12 * 96);
    Bytes file = Header(1, 2, 96);
    Append(file, a.Chunk());
    // Stands between the two tracks, so the reader must step over it by its length and must not
    // count it towards the two tracks of the header.
    Append(file, Chunk("XFIH", {1, 2, 3}));
    Append(file, b.Chunk());
    // Four bytes cannot even hold a chunk's id and length; reading on after the second track would
    // end in an error.
    Append(file, {'j', 'u', 'n', 'k'}); // after the last track: ignored
    SmfFile smf;
    ASSERT_EQ(Parse(file, &smf), 0);
    ASSERT_EQ(smf.tracks.size(), 2u);
    EXPECT_EQ(smf.tracks[0].endTick, 8u * 96);
    EXPECT_EQ(smf.tracks[1].endTick, 12u * 96);
    ASSERT_EQ(smf.tracks[1].events.size(), 2u);
    EXPECT_EQ(smf.tracks[1].events[0].status, 0x99);
    // The note off of track b: 960 + 96 = 1056.
    EXPECT_EQ(smf.tracks[1].events[1].tick, 1056u);

    // A track that stops without an end-of-track event ends at its last event.
    Bytes open = Header(0, 1, 96);
    // The second delta, 0x40, puts the note off at tick 64, which then serves as the end of the
    // track.
    Append(open, Chunk("MTrk", {0x00, 0x90, 60, 100, 0x40, 0x80, 60, 0}));
    ASSERT_EQ(Parse(open, &smf), 0);
    EXPECT_EQ(smf.tracks[0].endTick, 64u);
}

// Writes the given track count into the header but always adds just one MTrk chunk, so a count of
// 3 makes a file that holds fewer tracks than it announces.
Bytes WithTrack(const Bytes& body, int format = 0, int tracks = 1, int division = 96) {
    Bytes file = Header(format, tracks, division);
    Append(file, Chunk("MTrk", body));
    return file;
}

TEST(SmfReader, RefusesBrokenFilesWithTheirCode) {
    const std::string text = "This is not a MIDI file at all, only some text.\n";
    Bytes chunkPastEnd = Header(0, 1, 96);
    // The chunk claims 0x1000 = 4096 bytes and only four follow.
    Append(chunkPastEnd, {'M', 'T', 'r', 'k', 0, 0, 0x10, 0, 0x00, 0xFF, 0x2F, 0x00});
    // A length of 0xFFFFFFFF would wrap around if it were added to a 32-bit offset, and then seem
    // to fit.
    Bytes hugeHeader = {'M', 'T', 'h', 'd', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 96};
    // Neighbouring cases separate codes that are easily mixed up. The sysex length 0x8F 0xFF 0xFF
    // 0x7F is a valid four-byte number, 33554431, so it is truncation, while a fifth byte in a
    // delta time is a bad event. Division 0xE728 has its top bit set, which marks SMPTE timing.
    struct Case {
        const char* name;
        Bytes bytes;
        int code;
    } cases[] = {
        {"empty file", {}, wobseq::kErrNotMidiFile},
        {"text file", Bytes(text.begin(), text.end()), wobseq::kErrNotMidiFile},
        {"wrong header id",
         {'M', 'T', 'h', 'x', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96},
         wobseq::kErrNotMidiFile},
        {"header too short", {'M', 'T', 'h', 'd', 0, 0, 0, 4, 0, 0, 0, 1}, wobseq::kErrNotMidiFile},
        {"header cut off", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0}, wobseq::kErrTruncated},
        {"header length past the end", hugeHeader, wobseq::kErrTruncated},
        {"chunk length past the end", chunkPastEnd, wobseq::kErrTruncated},
        {"fewer tracks than announced", WithTrack({0x00, 0xFF, 0x2F, 0x00}, 1, 3),
         wobseq::kErrTruncated},
        {"running status first", WithTrack({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00}),
         wobseq::kErrBadEvent},
        {"running status after meta only", WithTrack({0x00, 0xFF, 0x01, 0x00, 0x00, 62, 100}),
         wobseq::kErrBadEvent},
        {"message cut off", WithTrack({0x00, 0x90, 60}), wobseq::kErrTruncated},
        {"delta time cut off", WithTrack({0x00, 0x90, 60, 100, 0x81}), wobseq::kErrTruncated},
        {"delta time of five bytes", WithTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}),
         wobseq::kErrBadEvent},
        {"meta length past the chunk", WithTrack({0x00, 0xFF, 0x01, 0x7F, 'a'}),
         wobseq::kErrTruncated},
        {"sysex length past the chunk", WithTrack({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F}),
         wobseq::kErrTruncated},
        {"status byte as data", WithTrack({0x00, 0x90, 60, 0x90}), wobseq::kErrBadEvent},
        {"undefined status", WithTrack({0x00, 0xF4, 0x00, 0xFF, 0x2F, 0x00}), wobseq::kErrBadEvent},
        {"format 2", WithTrack({0x00, 0xFF, 0x2F, 0x00}, 2), wobseq::kErrUnsupportedFormat},
        {"SMPTE division", WithTrack({0x00, 0xFF, 0x2F, 0x00}, 0, 1, 0xE728),
         wobseq::kErrSmpteTiming},
        {"division of zero", WithTrack({0x00, 0xFF, 0x2F, 0x00}, 0, 1, 0), wobseq::kErrNotMidiFile},
    };
    for (const Case& c : cases) {
        SmfFile smf;
        // A format that the parser would not produce by itself: finding it again afterwards shows
        // that a failed parse did not write it.
        smf.format = 42;
        EXPECT_EQ(Parse(c.bytes, &smf), c.code) << c.name;
        EXPECT_EQ(smf.format, 42) << c.name << ": written on failure";
    }
    // One byte over the limit and all zeros. Without the size check coming before the header
    // check, this would be reported as not being a MIDI file.
    Bytes tooLarge(wobseq::kMaxFileBytes + 1);
    SmfFile smf;
    EXPECT_EQ(Parse(tooLarge, &smf), wobseq::kErrFileTooLarge);
}

// Every cut and many random corruptions of a good file end in an error code
// or in tracks that hold together; never in a crash (the sanitizer build
// watches the reads).
TEST(SmfReader, SurvivesCutAndCorruptedFiles) {
    TrackBuilder a, b;
    // The sysex is added last but belongs at tick 100, inside the second note; the builder sorts
    // by tick when it makes the chunk.
    a.Tempo(0, 400000)
        .At(0, {0xC0, 3})
        .Note(0, 96, 60)
        .Note(96, 96, 62)
        .At(100, {0xF0, 0x01, 0xF7});
    b.At(0, {0xFF, 0x03, 0x03, 'b', 'a', 's'})
        .Note(48, 200, 40, 1)
        .At(60, {0xE1, 0x00, 0x50})
        .End(400);
    const Bytes good = File(1, 96, {a, b});
    SmfFile smf;
    ASSERT_EQ(Parse(good, &smf), 0);
    // The bound leaves out the whole file, so each prefix here lacks at least the last byte of the
    // final end-of-track event and must fail.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(Parse(Bytes(good.begin(), good.begin() + static_cast<long>(n)), &smf), 0)
            << "cut at " << n;

    // The fixed seed repeats the same corruptions on every run, so a failing round can be
    // reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        Bytes bad = good;
        for (int k = 0; k < 3; ++k)
            bad[random() % bad.size()] = static_cast<std::uint8_t>(random());
        // Either outcome is allowed here. Positions may coincide and a byte may be replaced by its
        // own value, so some rounds still parse, and just those are checked further.
        if (Parse(bad, &smf) != 0)
            continue;
        // What a successful parse promises whatever the bytes were: ticks never go backwards
        // within a track, and no event lies after the track's end.
        for (const auto& t : smf.tracks) {
            for (std::size_t i = 0; i < t.events.size(); ++i) {
                ASSERT_LE(t.events[i].tick, t.endTick);
                if (i > 0) {
                    ASSERT_LE(t.events[i - 1].tick, t.events[i].tick);
                }
            }
        }
    }
}

TEST(SmfReader, ReportsMissingAndUnreadableFiles) {
    SmfFile smf;
    EXPECT_EQ(wobseq::ReadSmfFile("/nonexistent/dir/none.mid", &smf), wobseq::kErrFileNotFound);
    // The root directory exists, so this has to be told apart from a path that is not found.
    EXPECT_EQ(wobseq::ReadSmfFile("/", &smf), wobseq::kErrNotAFile);
}

} // namespace
