// TypePolyAnimation: frame timing, the animation file and its failures, and
// the forwarding of list operations to the current frame only.
#include "MacWOB/WOB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Writes small animation files, loads them, and tells the current frame by its poly count or
// centroid. The frame follows from currentTime measured against the durations of the frames, and
// asking for the frame also brings a time past the end back into the cycle. Tests on timing
// therefore set or step the time first, query the animation next, and only then read the time. The
// other tests cover saving, failed loads, copying, and an animation that has no frames.
std::string tempName(const char* leaf) {
    return ::testing::TempDir() + "anim_" + leaf;
}

void writeFile(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load opens the file.
    std::ofstream(name) << text;
}

std::string fileText(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Frames told apart by their poly counts: frame k holds k + 1 polys.
const char* const TWO_FRAMES = "2\n\n"
                               "3\n1\n\n4 F -16776961\n0 0\n2 0\n2 2\n0 2\n\n"
                               "2\n2\n\n3 P\n10 10\n12 10\n11 12\n\n1\n20 20\n\n";

// The file gives frame 0 a duration of 3 and one poly, frame 1 a duration of 2 and two polys: a
// cycle of 5 ticks. It is written again for each test.
class AnimationFile : public ::testing::Test {
  protected:
    void SetUp() override { writeFile(name, TWO_FRAMES); }
    void TearDown() override { std::remove(name.c_str()); }
    const std::string name = tempName("two.pla");
};

// A stand-in that can set currentTime directly.
class TimedAnimation : public TypePolyAnimation {
  public:
    void setTime(int t) { currentTime = t; }
    int time() const { return currentTime; }
};

} // namespace

TEST_F(AnimationFile, TimingFollowsTheDurations) {
    TimedAnimation a;
    ASSERT_TRUE(a.LoadFrom(name));
    // Times 0 to 2 show frame 0, and 3 and 4 show frame 1. Later times lose whole cycles: 12 - 10
    // = 2 gives frame 0, 8 - 5 = 3 gives frame 1. A negative time shows frame 0 and is left as it
    // is.
    struct Case {
        int time, frame, timeAfter;
    } cases[] = {{0, 0, 0}, {1, 0, 1},  {2, 0, 2}, {3, 1, 3},  {4, 1, 4},
                 {5, 0, 0}, {12, 0, 2}, {8, 1, 3}, {-4, 0, -4}};
    for (const Case& c : cases) {
        a.setTime(c.time);
        // Has to come before the time is read, since this query is what wraps currentTime.
        EXPECT_EQ(a.NrPolys(), c.frame + 1) << "currentTime " << c.time;
        EXPECT_EQ(a.time(), c.timeAfter) << "currentTime " << c.time;
    }
    a.setTime(0);
    for (int k = 0; k < 3; ++k)
        a.step();
    EXPECT_EQ(a.NrPolys(), 2);
}

TEST(AnimationTiming, OneFrameOfOneTickAndHandBuiltFrames) {
    TimedAnimation a;
    // Without frames there is no current list, and the query has to cope with that.
    EXPECT_EQ(a.currentPoly(), nullptr);
    const std::string name = tempName("one.pla");
    writeFile(name, "1\n\n1\n1\n\n1\n0 0\n\n");
    ASSERT_TRUE(a.LoadFrom(name));
    for (int k = 0; k < 3; ++k) {
        a.step();
        ASSERT_NE(a.currentPoly(), nullptr);
        // With a single tick in the cycle, each step reaches the end and wraps straight back to 0.
        EXPECT_EQ(a.time(), 0);
    }
    std::remove(name.c_str());
}

TEST(AnimationTiming, DurationsAddingUpToNothingStillEnd) {
    // Frames with durations of 0 can only be built by hand.
    class HandBuilt : public TimedAnimation {
      public:
        void addFrame(int duration) { polyLists.emplace_back(new TypePolyList, duration); }
    } a;
    a.addFrame(0);
    a.addFrame(0);
    // The durations add up to 0, so taking off whole cycles would never bring 7 into range; the
    // lookup must still end and settle on one frame.
    a.setTime(7);
    EXPECT_EQ(a.currentPoly(), a.currentPoly());
    EXPECT_NE(a.currentPoly(), nullptr);
    // Now the sum is negative, and subtracting it would push the time further up.
    a.addFrame(-3);
    a.setTime(100);
    EXPECT_NE(a.currentPoly(), nullptr);
}

TEST_F(AnimationFile, SavesWhatItLoaded) {
    TypePolyAnimation a;
    ASSERT_TRUE(a.LoadFrom(name));
    const std::string copy = tempName("copy.pla");
    ASSERT_TRUE(a.SaveTo(copy));
    // Compared character by character, so spacing and blank lines are part of what saving must
    // reproduce.
    EXPECT_EQ(fileText(copy), TWO_FRAMES);
    TypePolyAnimation b;
    ASSERT_TRUE(b.LoadFrom(copy));
    ASSERT_TRUE(b.LoadFrom(copy)); // appends: four frames
    const std::string again = tempName("again.pla");
    ASSERT_TRUE(b.SaveTo(again));
    EXPECT_EQ(fileText(again).substr(0, 3), "4\n\n");
    EXPECT_FALSE(b.SaveTo(tempName("no-such-dir/x.pla")));
    std::remove(copy.c_str());
    std::remove(again.c_str());
}

TEST(AnimationFileFailures, MessagesAndWhatStaysLoaded) {
    // Frames read before the failure stay loaded. The number in the duration message counts from
    // 0, so #1 is the second frame. A last number with nothing after it counts as incomplete, and
    // a file announcing no frames loads successfully without a message.
    struct Case {
        const char* name;
        const char* text;    // null: no file at all
        const char* message; // after TypePolyAnimation::LoadFrom("<name>") -
        bool result;
        int frames; // loaded, counted by stepping through them
    } cases[] = {
        {"second duration 0", "2\n\n3\n1\n\n1\n0 0\n\n0\n1\n\n1\n1 1\n\n",
         "Invalid duration for TypePolyList #1, 0.", false, 1},
        {"one frame of two", "2\n\n3\n1\n\n1\n0 0\n\n", "Unable to complete read.", false, 1},
        {"missing", nullptr, "Unable to open file. No such file or directory.", false, 0},
        {"empty", "", "Unable to complete read.", false, 0},
        {"ends after its count", "1\n", "Unable to complete read.", false, 0},
        {"letters for a duration", "1\n\nthree\n1\n\n1\n0 0\n\n", "Unable to complete read.", false,
         0},
        {"last number ends the file", "1\n\n3\n1\n\n1\n0 0", "Unable to complete read.", false, 0},
        {"huge frame count", "2000000000\n\n3\n1\n\n1\n0 0\n\n", "Unable to complete read.", false,
         1},
        {"no frames", "0\n", nullptr, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = tempName("failure.pla");
        // All cases share one file name, so the case without a file needs any leftover removed.
        std::remove(file.c_str());
        if (c.text)
            writeFile(file, c.text);
        TypePolyAnimation a;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(a.LoadFrom(file), c.result);
        const std::string expected =
            c.message ? "TypePolyAnimation::LoadFrom(\"" + file + "\") - " + c.message + "\n" : "";
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
        EXPECT_EQ(a.currentPoly() != nullptr, c.frames > 0);
        const std::string saved = tempName("saved.pla");
        ASSERT_TRUE(a.SaveTo(saved));
        // The first number of a saved copy is its frame count, which gives the number of loaded
        // frames without stepping through them.
        EXPECT_EQ(std::stoi(fileText(saved)), c.frames);
        std::remove(saved.c_str());
        std::remove(file.c_str());
    }
}

TEST_F(AnimationFile, OperationsActOnTheCurrentFrameOnly) {
    TypePolyAnimation a;
    ASSERT_TRUE(a.LoadFrom(name));
    // Moves frame 0 only; three steps later, at time 3, frame 1 is current and unchanged.
    a.CentreOn(TypePoint(100, 100));
    EXPECT_NEAR(a.Centroid().x, 100, 1e-9);
    for (int k = 0; k < 3; ++k)
        a.step();
    // The second frame is where the file put it.
    EXPECT_NEAR(a.Centroid().x, (10 + 12 + 11 + 20) / 4.0, 1e-9);
    TypePoint UL, LR;
    a.boundingBoxAtPoint(TypePoint(0, 0), UL, LR);
    // The box is placed as if the centroid lay on the given point. The centroid's x is 53 / 4 =
    // 13.25 and the rightmost vertex is at 20, so the edge falls at 6.75.
    EXPECT_NEAR(LR.x, 20 - 53 / 4.0, 1e-9);

    a.DeleteAll();
    EXPECT_EQ(a.NrPolys(), 0);
    // From time 3, two steps reach 5, which wraps to 0 and frame 0. The three steps further down
    // lead back to time 3 and the emptied frame.
    a.step();
    a.step();
    EXPECT_EQ(a.NrPolys(), 1); // first frame: still there
    EXPECT_NEAR(a.Centroid().x, 100, 1e-9);
    a.step();
    a.step();
    a.step();
    EXPECT_EQ(a.NrPolys(), 0); // the emptied frame stays a frame

    // The emptied frame takes a new vertex by starting a poly, numbered from 1. Turning the fill
    // on also closes that poly.
    a.AppendVertex(TypePoint(1, 2));
    EXPECT_EQ(a.GetPolyNrVertices(1), 1);
    EXPECT_EQ(a.GetVertex(1).y, 2);
    EXPECT_TRUE(a.ToggleFill());
    EXPECT_TRUE(a.GetPolyClosedFlag(1));
    a.SetFillColor(GREEN);
    EXPECT_EQ(a.GetPolyFillColor(1), GREEN);
}

TEST_F(AnimationFile, CopiesAreDeep) {
    TypePolyAnimation a;
    ASSERT_TRUE(a.LoadFrom(name));
    TypePolyAnimation b(a);
    b.CentreOn(TypePoint(50, 50));
    // Still the mean x of the square's corners, (0 + 2 + 2 + 0) / 4 = 1, so moving b did not reach
    // into a.
    EXPECT_NEAR(a.Centroid().x, 1, 1e-9);
    TypePolyAnimation c;
    c = b;
    // Self-assignment must not free the frames it is about to copy.
    c = c;
    EXPECT_NEAR(c.Centroid().x, 50, 1e-9);
    TypePolyAnimation d(std::move(c));
    EXPECT_NEAR(d.Centroid().x, 50, 1e-9);
    // Moving takes the frames away, so the source behaves like an animation without any.
    EXPECT_EQ(c.currentPoly(), nullptr);
    a = std::move(d);
    EXPECT_NEAR(a.Centroid().x, 50, 1e-9);
}

TEST(AnimationWithoutFrames, GivesTheEmptyValues) {
    TypePolyAnimation a;
    EXPECT_FALSE(a.GetVertex(1).valid());
    EXPECT_FALSE(a.GetSelectedVertex().valid());
    EXPECT_FALSE(a.Centroid().valid());
    EXPECT_EQ(a.GetPolyFillColor(1), 0);
    EXPECT_EQ(a.NrPolys(), 0);
    EXPECT_FALSE(a.ToggleClosed());
    EXPECT_EQ(a.SelectNearestVertex(TypePoint(0, 0)), 0);
    // Both points start out valid, so the check below passes only if the call overwrites them with
    // invalid ones.
    TypePoint UL(1, 1), LR(1, 1);
    a.boundingBoxAtPoint(TypePoint(0, 0), UL, LR);
    EXPECT_FALSE(UL.valid() || LR.valid());
    // None of these may create a frame or follow the null list; there is still no current frame at
    // the end.
    a.AppendVertex(TypePoint(1, 1));
    a.CentreOn(TypePoint(1, 1));
    a.TransformByMatrix(IdentityMatrix());
    a.DeleteAll();
    EXPECT_EQ(a.currentPoly(), nullptr);
}
