// The editing calls on animations and polys: frames by number (select,
// insert a copy, delete, durations) and the convexity of a ring.
#include "MacWOB/WOB.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A list of one open poly whose vertex count tells frames apart.
TypePolyList listOf(int vertices) {
    TypePolyList list;
    list.AppendNewPoly();
    for (int k = 0; k < vertices; ++k)
        list.AppendVertex(TypePoint(k, 0));
    return list;
}

// The vertex counts of the frames' first polys, in order.
std::vector<int> frames(TypePolyAnimation& a) {
    std::vector<int> counts;
    // Reading the counts goes through SelectFrame, so the last frame is current afterwards; tests
    // that look at the current frame later select one again first.
    for (int k = 1; k <= a.NrFrames(); ++k) {
        a.SelectFrame(k);
        counts.push_back(a.GetPolyNrVertices(1));
    }
    return counts;
}

TEST(AnimationFrames, InsertCopiesTheListAndMakesItCurrent) {
    TypePolyAnimation a;
    EXPECT_EQ(a.NrFrames(), 0);
    EXPECT_EQ(a.CurrentFrame(), 0);
    TypePolyList one = listOf(1), two = listOf(2), three = listOf(3);
    // The vertex counts go from {2} to {1, 2} to {1, 2, 3}: position 0 puts a frame in front,
    // position NrFrames() puts it at the end.
    a.InsertFrameAfter(0, two, 4);
    a.InsertFrameAfter(0, one, 3); // before the first
    a.InsertFrameAfter(2, three, 5);
    EXPECT_EQ(a.CurrentFrame(), 3);
    EXPECT_EQ(frames(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.GetFrameDuration(1), 3);
    EXPECT_EQ(a.GetFrameDuration(2), 4);
    EXPECT_EQ(a.GetFrameDuration(3), 5);
    // The frame is a copy: the source list stays the caller's.
    one.AppendVertex(TypePoint(9, 9));
    a.SelectFrame(1);
    EXPECT_EQ(a.GetPolyNrVertices(1), 1);
    // Out of range and durations below 1 change nothing.
    a.InsertFrameAfter(4, one, 1);
    // -1 lies below the lowest position, 0; the next call has a valid position, so only its
    // duration of 0 can refuse it.
    a.InsertFrameAfter(-1, one, 1);
    a.InsertFrameAfter(1, one, 0);
    EXPECT_EQ(a.NrFrames(), 3);
}

TEST(AnimationFrames, SelectFrameSetsTheTimeToTheFramesFirstTick) {
    TypePolyAnimation a;
    TypePolyList one = listOf(1), two = listOf(2);
    a.InsertFrameAfter(0, one, 3);
    a.InsertFrameAfter(1, two, 2);
    // The loop lasts 3 + 2 = 5 ticks. From the first tick of frame 2, one step stays inside it and
    // the second wraps round to frame 1.
    a.SelectFrame(2);
    EXPECT_EQ(a.CurrentFrame(), 2);
    a.step();
    EXPECT_EQ(a.CurrentFrame(), 2); // tick 4 of 5
    a.step();
    EXPECT_EQ(a.CurrentFrame(), 1); // looped
    a.SelectFrame(3);               // no such frame
    EXPECT_EQ(a.CurrentFrame(), 1);
}

TEST(AnimationFrames, DeleteMakesTheFollowingFrameCurrent) {
    TypePolyAnimation a;
    for (int k = 1; k <= 3; ++k) {
        TypePolyList l = listOf(k);
        a.InsertFrameAfter(k - 1, l, k);
    }
    // Frame k was given k vertices, so the counts left over show which frame went.
    a.DeleteFrame(2);
    EXPECT_EQ(frames(a), (std::vector<int>{1, 3}));
    a.SelectFrame(1);
    // The deleted frame is the current one; its follower takes over number 1, recognisable by its
    // three vertices.
    a.DeleteFrame(1);
    EXPECT_EQ(a.CurrentFrame(), 1);
    EXPECT_EQ(a.GetPolyNrVertices(1), 3);
    a.DeleteFrame(2); // out of range
    EXPECT_EQ(a.NrFrames(), 1);
    a.DeleteFrame(1);
    EXPECT_EQ(a.NrFrames(), 0);
    EXPECT_EQ(a.currentPoly(), nullptr);
}

TEST(AnimationFrames, DurationsBelowOneAreRefused) {
    TypePolyAnimation a;
    TypePolyList l = listOf(1);
    a.InsertFrameAfter(0, l, 2);
    a.SetFrameDuration(1, 7);
    EXPECT_EQ(a.GetFrameDuration(1), 7);
    a.SetFrameDuration(1, 0);
    a.SetFrameDuration(2, 5);
    EXPECT_EQ(a.GetFrameDuration(1), 7);
    // A frame number that doesn't exist reads as 0, which the setter refuses as a duration.
    EXPECT_EQ(a.GetFrameDuration(0), 0);
    EXPECT_EQ(a.GetFrameDuration(2), 0);
}

TEST(AnimationFrames, SavedFramesReadBackInTheirNewOrder) {
    TypePolyAnimation a;
    TypePolyList one = listOf(1), two = listOf(2);
    // The frames go in back to front, so a file written in order of insertion would read back as
    // {2, 1}.
    a.InsertFrameAfter(0, two, 2);
    a.InsertFrameAfter(0, one, 6);
    const std::string name = ::testing::TempDir() + "frames_saved.pla";
    ASSERT_TRUE(a.SaveTo(name));
    TypePolyAnimation b;
    ASSERT_TRUE(b.LoadFrom(name));
    EXPECT_EQ(frames(b), (std::vector<int>{1, 2}));
    EXPECT_EQ(b.GetFrameDuration(1), 6);
    std::remove(name.c_str());
}

struct Ring {
    const char* name;
    std::vector<TypePoint> points;
    bool convex;
};

// Either direction counts as convex, and repeated or collinear points do no harm. The Pentagram
// turns left at all five corners, so the signs of the turns alone would pass it. Flat and
// DoublingBack both reverse on themselves, but only the latter encloses an area.
const Ring rings[] = {
    {"Square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
    {"SquareClockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
    {"PointOnAnEdge", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
    {"RepeatedVertex", {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, true},
    {"Dart", {{0, 0}, {10, 0}, {2, 2}, {0, 10}}, false},
    {"Pentagram", {{0, 0}, {6, 4}, {-2, 4}, {4, 0}, {2, 6}}, false}, // turns one way, twice round
    {"Bowtie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
    {"Flat", {{0, 0}, {10, 0}, {5, 0}}, true}, // encloses nothing
    {"TwoVertices", {{0, 0}, {10, 0}}, true},
    {"SixDigitHexagon",
     {{6, 0}, {3, 5.19615}, {-3, 5.19615}, {-6, 0}, {-3, -5.19615}, {3, -5.19615}},
     true},
    {"DoublingBack", {{0, 0}, {10, 0}, {10, 10}, {10, 5}, {0, 10}}, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Ring;
// without it a failure would print the raw bytes of the parameter.
void PrintTo(const Ring& ring, std::ostream* out) {
    *out << ring.name;
}

class Convexity : public ::testing::TestWithParam<Ring> {};

TEST_P(Convexity, OfTheRingTakenAsClosed) {
    // Closed is left at its default, false: IsConvex joins the last vertex to the first whatever
    // the flag says.
    TypePoly p;
    for (const TypePoint& v : GetParam().points)
        p.AppendVertex(v);
    EXPECT_EQ(p.IsConvex(), GetParam().convex);
}

INSTANTIATE_TEST_SUITE_P(Rings, Convexity, ::testing::ValuesIn(rings),
                         [](const ::testing::TestParamInfo<Ring>& test) {
                             // The name becomes the end of the test's name, so it must be unique
                             // in the table and hold only letters, digits and underscores.
                             return std::string(test.param.name);
                         });

} // namespace
