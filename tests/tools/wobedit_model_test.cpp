// wobedit's editing model in-process: opening good, broken and missing
// files; the keys and the mouse as the window hands them over, each case
// ending in a save whose text is compared with the file it must give; undo
// and redo; the questions before losing an edit or saving a concave fill.

#include "examples/wobedit/editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using wobedit::Editor;

namespace {

// Binary mode keeps every byte as saved, so the comparisons are exact. A file that cannot be
// opened gives an empty string rather than an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Prints a colour as the signed 32-bit number the saved text uses: the value is cut to its low 32
// bits, then read as signed. 0xFFFFFFFF therefore becomes "-1", the colour in the square's own
// record.
std::string colour(long c) {
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(c)));
}

// The fixture's expected text, also used to show that a file was left alone. It reads as one
// frame, lasting 4 ticks, with one poly: 4 vertices, filled, colour -1, then the vertices in
// order.
const std::string square = "1\n\n4\n1\n\n4 F -1\n0 0\n10 0\n10 10\n0 10\n\n";

class EditorTest : public ::testing::Test {
  protected:
    fs::path dir, file;
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal. Each test then works on its own copy and its saves never reach the
        // shared fixture.
        char pattern[] = "/tmp/wobedit-model-XXXXXX";
        dir = mkdtemp(pattern);
        file = dir / "square.pla";
        fs::copy_file(fs::path(WOBEDIT_FIXTURES) / "square.pla", file);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Types the keys, with the pointer where it is given.
    static void type(Editor& e, const std::string& keys, TypePoint pointer = TypePoint(0, 0)) {
        // Only for keys that must not end the session: a key answered with Quit fails here, so the
        // quitting test calls key() itself where it expects that answer.
        for (char c : keys)
            EXPECT_EQ(e.key(c, pointer), Editor::Action::None) << "key " << c;
    }
};

TEST_F(EditorTest, OpensTheFixture) {
    Editor e(file.string());
    EXPECT_EQ(e.animation().NrFrames(), 1);
    EXPECT_EQ(e.animation().NrPolys(), 1);
    EXPECT_EQ(e.frame(), 1);
    EXPECT_EQ(e.poly(), 1);
    EXPECT_FALSE(e.dirty());
    EXPECT_EQ(e.status(), file.string() + ": 1 frames");
}

TEST_F(EditorTest, AMissingFileIsANewAnimationOfOneEmptyFrame) {
    Editor e((dir / "new.pla").string());
    EXPECT_EQ(e.animation().NrFrames(), 1);
    EXPECT_EQ(e.animation().NrPolys(), 0);
    EXPECT_NE(e.status().find("a new file"), std::string::npos);
    type(e, "n");
    // The pointer travels with each key, so three presses of the same key place three different
    // vertices. The points are already whole numbers, so snapping leaves them as they are.
    e.key('a', TypePoint(0, 0));
    e.key('a', TypePoint(4, 0));
    e.key('a', TypePoint(0, 4));
    ASSERT_TRUE(e.save(false));
    EXPECT_EQ(readFile(dir / "new.pla"),
              "1\n\n5\n1\n\n3 F " + colour(e.colour()) + "\n0 0\n4 0\n0 4\n\n");
    EXPECT_FALSE(fs::exists(dir / "new.pla~")); // there was nothing to keep
}

TEST_F(EditorTest, ABrokenFileOpensWhatCouldBeReadWithTheLibrarysMessage) {
    const fs::path cut = dir / "cut.pla";
    fs::copy_file(fs::path(WOBEDIT_FIXTURES) / "cut.pla", cut);
    ::testing::internal::CaptureStderr();
    // The capture has to be running before the constructor, because that is where the file is read
    // and the message written.
    Editor e(cut.string());
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(message,
              "TypePolyAnimation::LoadFrom(\"" + cut.string() + "\") - Unable to complete read.\n");
    EXPECT_EQ(e.animation().NrFrames(), 1);
    EXPECT_EQ(e.animation().GetPolyNrVertices(1), 3);
    EXPECT_NE(e.status().find("read in part"), std::string::npos);
}

// Keys from the fixture, then a save: the saved text.
struct KeyCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    const char* keys;
    std::string saved;
};

std::vector<KeyCase> keyCases() {
    const std::string body = "0 0\n10 0\n10 10\n0 10\n\n";
    const std::string frame = "4\n1\n\n4 F -1\n" + body;
    return {
        {"FillOff", "f", "1\n\n4\n1\n\n4 P\n" + body},
        {"FillOffAndOnAgain", "ff", square},
        {"OpenKeepsNoFlag", "c", "1\n\n4\n1\n\n4\n" + body},
        {"Smoothing", "s", "1\n\n4\n1\n\n4 S -1\n" + body},
        {"PaletteColour", "2", "1\n\n4\n1\n\n4 F " + colour(wobedit::palette[1]) + "\n" + body},
        {"Alpha", "3t",
         "1\n\n4\n1\n\n4 F " + colour((wobedit::palette[2] & ~0xFFL) | 191) + "\n" + body},
        {"Longer", "++", "1\n\n6\n1\n\n4 F -1\n" + body},
        {"ShorterButNotBelowOne", "-----", "1\n\n1\n1\n\n4 F -1\n" + body},
        {"AddFrame", "F", "2\n\n" + frame + "5\n0\n\n"},
        {"DuplicateFrame", "D", "2\n\n" + frame + frame},
        {"DeleteTheOnlyFrameEmptiesIt", "X", "1\n\n4\n0\n\n"},
        {"AddThenDeleteFrame", "FX", "1\n\n" + frame},
        {"DuplicateThenEditTheCopy", "Df", "2\n\n" + frame + "4\n1\n\n4 P\n" + body},
        {"EditTheFirstOfTwoFrames", "D<f", "2\n\n4\n1\n\n4 P\n" + body + frame},
        {"Undo", "fz", square},
        {"UndoThenRedo", "fzy", "1\n\n4\n1\n\n4 P\n" + body},
        {"UndoPastTheStartStops", "fzzz", square},
        {"NewPolyWithAVertexAtThePointer", "na",
         "1\n\n4\n2\n\n4 F -1\n" + body + "1 F " + colour(wobedit::palette[4]) + "\n3 4\n\n"},
        // A colour key colours the current poly and the polys started after
        // it: n first, then the colour, gives the new poly its colour ...
        {"ColourAfterNewPoly", "na3",
         "1\n\n4\n2\n\n4 F -1\n" + body + "1 F " + colour(wobedit::palette[2]) + "\n3 4\n\n"},
        // ... and a colour before n colours both.
        {"ColourBeforeNewPoly", "3na",
         "1\n\n4\n2\n\n4 F " + colour(wobedit::palette[2]) + "\n" + body + "1 F " +
             colour(wobedit::palette[2]) + "\n3 4\n\n"},
        {"NextAndPreviousPoly", "na,f",
         "1\n\n4\n2\n\n4 P\n" + body + "1 F " + colour(wobedit::palette[4]) + "\n3 4\n\n"},
    };
}

class Keys : public EditorTest, public ::testing::WithParamInterface<KeyCase> {};

// The status line says which poly a colour key recoloured.
TEST_F(EditorTest, AColourKeySaysWhichPolyItRecoloured) {
    Editor e(file.string());
    type(e, "3");
    EXPECT_EQ(e.status(), "colour 3 for poly 1 and new polys");
    type(e, "t");
    EXPECT_EQ(e.status(), "alpha 191 for poly 1 and new polys");
}

TEST_P(Keys, GiveTheSavedFile) {
    Editor e(file.string());
    // The pointer goes with every key, but only the cases that add a vertex show it in their text.
    type(e, GetParam().keys, TypePoint(3.2, 3.9)); // snapped to (3, 4)
    // With no quit waiting for an answer, w only saves and gives None; the quitting test shows it
    // giving Quit.
    EXPECT_EQ(e.key('w', TypePoint(0, 0)), Editor::Action::None);
    EXPECT_EQ(readFile(file), GetParam().saved) << e.status();
    // The save keeps the previous contents under the name with "~", even when the edits cancel out
    // and both texts are equal.
    EXPECT_EQ(readFile(file.string() + "~"), square);
    EXPECT_FALSE(e.dirty());
}

INSTANTIATE_TEST_SUITE_P(FromTheSquare, Keys, ::testing::ValuesIn(keyCases()),
                         [](const ::testing::TestParamInfo<KeyCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(EditorTest, TheMousePicksTheNearestVertexAndDragsItOnTheGrid) {
    Editor e(file.string());
    // The vertices are (0, 0), (10, 0), (10, 10) and (0, 10); (10, 0) is about 1.8 away from the
    // pointer and the nearest, hence vertex 2.
    e.press(TypePoint(9, 1.5));
    EXPECT_EQ(e.vertex(), 2);
    e.drag(TypePoint(11.2, 0.2));
    // The vertex goes to the snapped pointer itself, not by the distance moved since the press:
    // (12.4, -0.6) gives (12, -1), though the press was off the vertex.
    e.drag(TypePoint(12.4, -0.6));
    e.release();
    EXPECT_TRUE(e.dirty());
    e.insertVertex(); // halfway to (10, 10): (11, 4.5), snapped
    EXPECT_EQ(e.vertex(), 3);
    e.press(TypePoint(0.5, 0.5));
    EXPECT_EQ(e.vertex(), 1);
    e.release();
    // Deletes the vertex just picked, (0, 0). One inserted and one deleted leave the count in the
    // record at 4.
    e.deleteVertex();
    ASSERT_TRUE(e.save(false));
    EXPECT_EQ(readFile(file), "1\n\n4\n1\n\n4 F -1\n12 -1\n11 5\n10 10\n0 10\n\n");
    // The whole drag is one step back; the click without a move is none.
    e.undo();
    // The three undos take back the deletion, the insertion and the drag, in that order. The save
    // in between must not have cleared the history.
    e.undo();
    e.undo();
    ASSERT_TRUE(e.save(false));
    EXPECT_EQ(readFile(file), square);
}

TEST_F(EditorTest, WithoutSnappingTheVertexGoesWhereThePointerIs) {
    Editor e(file.string());
    // Snapping is on at the start, so one press of g turns it off.
    e.key('g', TypePoint(0, 0));
    e.press(TypePoint(10, 0));
    e.drag(TypePoint(10.25, 0.5));
    // Saved with the button still down: the drag changes the animation as it goes, not at the
    // release.
    ASSERT_TRUE(e.save(false));
    EXPECT_EQ(readFile(file), "1\n\n4\n1\n\n4 F -1\n0 0\n10.25 0.5\n10 10\n0 10\n\n");
}

TEST_F(EditorTest, QuittingWithUnsavedChangesAsksFirst) {
    Editor e(file.string());
    EXPECT_EQ(e.key('q', TypePoint(0, 0)), Editor::Action::Quit); // nothing to lose
    type(e, "f");
    EXPECT_EQ(e.key('q', TypePoint(0, 0)), Editor::Action::None);
    EXPECT_NE(e.status().find("unsaved changes"), std::string::npos);
    // Without the question pending, c would switch the poly between closed and open; here it only
    // withdraws the question.
    EXPECT_EQ(e.key('c', TypePoint(0, 0)), Editor::Action::None); // goes back, does nothing
    EXPECT_TRUE(e.dirty());
    EXPECT_EQ(readFile(file), square);
    // 27 is Escape, which asks just as q does. The q that follows is thus the answer to the
    // question and not a first request.
    EXPECT_EQ(e.key(27, TypePoint(0, 0)), Editor::Action::None);
    EXPECT_EQ(e.key('q', TypePoint(0, 0)), Editor::Action::Quit); // without saving
    EXPECT_EQ(readFile(file), square);
    EXPECT_EQ(e.key('q', TypePoint(0, 0)), Editor::Action::None); // asks again
    EXPECT_EQ(e.key('w', TypePoint(0, 0)), Editor::Action::Quit); // saves, then quits
    EXPECT_EQ(readFile(file), "1\n\n4\n1\n\n4 P\n0 0\n10 0\n10 10\n0 10\n\n");
}

TEST_F(EditorTest, SavingAConcaveFillAsksFirst) {
    Editor e(file.string());
    e.press(TypePoint(10, 0));
    // The outline now runs (0, 0), (4, 6), (10, 10), (0, 10). It turns one way at (4, 6) and the
    // other way at the remaining corners, so the fill is no longer convex.
    e.drag(TypePoint(4, 6)); // a dart, hollow at (4, 6)
    e.release();
    EXPECT_FALSE(e.save(false));
    EXPECT_NE(e.status().find("poly 1 of frame 1 is a fill that is not convex"), std::string::npos);
    EXPECT_EQ(readFile(file), square);
    type(e, "x"); // any other key than w goes back, and does nothing else
    EXPECT_EQ(e.animation().GetPolyNrVertices(1), 4);
    EXPECT_EQ(readFile(file), square);
    // The x withdrew the first question, so this w starts over; only a w straight after the
    // question confirms the save.
    type(e, "w"); // asks again
    EXPECT_EQ(readFile(file), square);
    type(e, "w"); // saves
    EXPECT_EQ(readFile(file), "1\n\n4\n1\n\n4 F -1\n0 0\n4 6\n10 10\n0 10\n\n");
}

TEST_F(EditorTest, PlayingStepsThroughTheFramesByTheirDurations) {
    Editor e(file.string());
    // F adds a frame of 5 ticks and selects it, and + makes that 6, so a full round with the first
    // frame takes 10 ticks.
    type(e, "F+"); // a second frame of 6 ticks
    type(e, " ");
    EXPECT_TRUE(e.playing());
    int changes = 0;
    // Twenty ticks are two full rounds, so playing ends on the frame where it began. tick() is
    // true when the frame changes, and each true adds 1 to the count.
    for (int t = 0; t < 20; ++t)
        changes += e.tick();
    // From the start of frame 2 (tick 4): 6 ticks to frame 1, 4 back to 2, 6 to 1, 4 to 2.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(e.frame(), 2);
    type(e, " ");
    EXPECT_FALSE(e.tick());
}

} // namespace
