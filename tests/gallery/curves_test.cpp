// Circles, arcs, ellipses, rays, arrows, ticks and the grid as GL receives
// them (feedback capture, mapped back to user coordinates), plus the
// messages and the degenerate cases.
#include "tests/gallery/capture.h"
#include "tests/support/gl_harness.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using gallerytest::Capture;
using gallerytest::capture;
using gallerytest::hasSegment;

class Curves : public wobtest::GLFixture {
  protected:
    void SetUp() override {
        wobtest::GLFixture::SetUp();
        // Set after the base fixture's SetUp. Tests that need other limits define them again
        // before they capture.
        DefineUserCoordinates(-20, -20, 20, 20);
    }
};

// The points of a captured outline in drawing order (segment starts, then
// the last end).
std::vector<TypePoint> outline(const Capture& c) {
    // A run of n segments gives n + 1 points, and no segments give none. It takes each segment to
    // start where the one before ended, so it suits only a single unbroken outline.
    std::vector<TypePoint> pts;
    for (const auto& s : c.lines)
        pts.push_back(s.a);
    if (!c.lines.empty())
        pts.push_back(c.lines.back().b);
    return pts;
}

// A NaN coordinate makes the comparison false, so an invalid point is never near anything.
bool near(const TypePoint& p, const TypePoint& q, double tol = 1e-3) {
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol;
}

struct SliceCase {
    const char* what;
    std::function<void()> draw;
    // The exact number of line segments expected; polygons from a fill are not counted.
    size_t segments;
};

TEST_F(Curves, SliceCounts) {
    const TypePoint c(0, 0);
    // The default count is arc length times 0.5, rounded, but at least one piece per 30 degrees.
    // Radius 10 gives 62.8 * 0.5 = 31.4, so 31; radius 1 gives 3.1, raised to 360 / 30 = 12. The
    // quarter arcs follow the same rule: 7.85 becomes 8, and 0.79 is raised to 3.
    const SliceCase cases[] = {
        {"circle of radius 10, default count: 10 pi rounded", [&] { DrawCircle(c, 10, 0); }, 31},
        {"circle, negative count means default", [&] { DrawCircle(c, 10, -3); }, 31},
        {"circle of 8 segments", [&] { DrawCircle(c, 10, 8); }, 8},
        {"small circle: at least one piece per 30 degrees", [&] { DrawCircle(c, 1, 0); }, 12},
        {"circle by centre, radius 10", [&] { DrawCircleByCentre(c, TypePoint(6, 8)); }, 31},
        {"circle by diameter, radius 10",
         [&] { DrawCircleByDiameter(TypePoint(-10, 0), TypePoint(10, 0)); }, 31},
        {"quarter arc of radius 10: 10 x pi/2 x 0.5 rounded",
         [&] { DrawCircularArc(c, TypePoint(10, 0), TypePoint(0, 5), 0); }, 8},
        {"quarter arc of radius 1: one piece per 30 degrees",
         [&] { DrawCircularArc(c, TypePoint(1, 0), TypePoint(0, 5), 0); }, 3},
        {"arc of 5 given segments",
         [&] { DrawCircularArc(TypePointTriple(c, TypePoint(1, 0), TypePoint(0, 5)), 5); }, 5},
        {"ellipse 20 x 10: 10 pi rounded",
         [&] { DrawEllipse(TypePoint(-10, -5), TypePoint(10, 5)); }, 31},
        {"fill with the outline colour: no outline",
         [&] {
             // FillColor keeps its value for the cases that follow, so each fill case sets its
             // own.
             FillColor = CircleColor;
             FillCircle(c, 10, 0);
         },
         0},
        {"fill and outline of 8 segments: default outline",
         [&] {
             // The 8 applies to the filled disk alone; the outline goes back to the default 31.
             FillColor = YELLOW;
             FillCircle(c, 10, 8);
         },
         31},
        {"filled ellipse outlined in its own count",
         [&] {
             FillColor = YELLOW;
             FillEllipse(TypePoint(-10, -5), TypePoint(10, 5));
         },
         31},
    };
    for (const SliceCase& k : cases) {
        Capture got = capture(k.draw);
        EXPECT_EQ(got.lines.size(), k.segments) << k.what << ": " << got;
    }
}

TEST_F(Curves, OctagonStartsAtTheTopAndCloses) {
    // Eight segments give nine points, the last repeating the first. The centre is off the origin,
    // so a circle drawn without its offset would fail.
    std::vector<TypePoint> pts = outline(capture([] { DrawCircle(TypePoint(2, 3), 10, 8); }));
    ASSERT_EQ(pts.size(), 9u);
    for (int i = 0; i <= 8; ++i) {
        // Sine goes with x and cosine with y, so i = 0 is the top (2, 13) and i = 2 the rightmost
        // point (12, 3).
        double a = i * PI / 4; // clockwise from the top
        EXPECT_TRUE(near(pts[i], TypePoint(2 + 10 * std::sin(a), 3 + 10 * std::cos(a))))
            << i << ": " << pts[i];
    }
}

TEST_F(Curves, FilledDiskIsAFan) {
    FillColor = YELLOW;
    Capture got = capture([] { FillCircle(TypePoint(0, 0), 10, 8); });
    // One triangle for each of the 8 slices. Only polygons are counted, so an outline drawn as
    // well makes no difference.
    EXPECT_EQ(got.polygons.size(), 8u) << got;
}

// GLU may emit an arc from either end, so arcs are checked as point sets.
struct ArcCase {
    const char* what;
    // The arc begins at start, while endLine only gives the direction of its end: (0, 5) ends an
    // arc of radius 1 at (0, 1).
    TypePoint start, endLine;
    // The two end points, matched in either order by endsAt().
    TypePoint ends[2];
    std::vector<TypePoint> through; // on the unit circle
    // A point on the other part of the circle, which the arc would reach if it ran clockwise.
    TypePoint notThrough;
};

bool endsAt(const std::vector<TypePoint>& pts, const TypePoint& a, const TypePoint& b) {
    // The size check comes first because front() and back() need a point to refer to.
    return pts.size() >= 2 && ((near(pts.front(), a) && near(pts.back(), b)) ||
                               (near(pts.front(), b) && near(pts.back(), a)));
}

// Compares with the vertices only, not with the segments between them, so a point on the curve but
// between two vertices may be missed when tol is small.
bool passes(const std::vector<TypePoint>& pts, const TypePoint& p, double tol = 1e-3) {
    for (const TypePoint& q : pts) {
        if (near(p, q, tol))
            return true;
    }
    return false;
}

TEST_F(Curves, CircularArcsRunCounterClockwise) {
    const ArcCase cases[] = {
        {"quarter from (1, 0) to (0, 1)",
         {1, 0},
         {0, 5},
         {{1, 0}, {0, 1}},
         {{0.7071, 0.7071}},
         {-1, 0}},
        {"three quarters from the top to the right",
         {0, 1},
         {1, 0},
         {{0, 1}, {1, 0}},
         {{-1, 0}, {0, -1}},
         {0.7071, 0.7071}},
    };
    for (const ArcCase& k : cases) {
        // With 12 slices the points in `through` fall on vertices: a quarter arc steps by 7.5
        // degrees and reaches 45 at the sixth, and three quarters step by 22.5 and reach 180 and
        // 270 degrees at the fourth and eighth.
        std::vector<TypePoint> pts =
            outline(capture([&] { DrawCircularArc(TypePoint(0, 0), k.start, k.endLine, 12); }));
        EXPECT_TRUE(endsAt(pts, k.ends[0], k.ends[1])) << k.what;
        for (const TypePoint& p : k.through)
            EXPECT_TRUE(passes(pts, p, 0.05)) << k.what << " misses " << p;
        EXPECT_FALSE(passes(pts, k.notThrough, 0.05)) << k.what << " passes " << k.notThrough;
        // The centre is the origin, so the norm of each vertex is its radius.
        for (const TypePoint& p : pts)
            EXPECT_NEAR(Norm(p), 1.0, 1e-3) << k.what;
    }
}

TEST_F(Curves, EllipticArcUpperHalf) {
    // Box (-10, -5)..(10, 5), from the right end counter-clockwise to the left end.
    std::vector<TypePoint> pts = outline(capture([] {
        // The first two points span the box; the last two only give directions from its centre.
        // They lie 3 units out, yet the arc has to end on the ellipse, at x = 10 and x = -10.
        DrawEllipticArc(TypePointQuadruple(TypePoint(-10, -5), TypePoint(10, 5), TypePoint(3, 0),
                                           TypePoint(-3, 0)));
    }));
    EXPECT_TRUE(endsAt(pts, TypePoint(10, 0), TypePoint(-10, 0)));
    // Starts below any height on the upper half, so an empty outline fails the check after the
    // loop.
    double top = -1;
    for (const TypePoint& p : pts)
        top = std::max(top, p.y);
    EXPECT_GT(top, 4.99) << "reaches the top of the ellipse";
    for (const TypePoint& p : pts) {
        // With the end points alone, a lower half would pass as well; this is what tells the two
        // halves apart.
        EXPECT_GE(p.y, -1e-3) << "below the centre: " << p;
        // The ellipse equation with half axes 10 and 5, hence the squares 100 and 25.
        EXPECT_NEAR(p.x * p.x / 100 + p.y * p.y / 25, 1.0, 1e-3) << "off the ellipse: " << p;
    }
}

TEST_F(Curves, EllipseForms) {
    // Looks at segment starts only, which is enough for a closed outline because each vertex
    // starts one segment. With no segments both results stay at -1e9 and the checks fail.
    auto extent = [](const Capture& c, double& xmax, double& ymax) {
        xmax = ymax = -1e9;
        for (const auto& s : c.lines)
            xmax = std::max(xmax, s.a.x), ymax = std::max(ymax, s.a.y);
    };
    double xmax, ymax;
    Capture byAxes = capture([] { DrawEllipseByAxes(TypePoint(5, 0), TypePoint(0, 3)); });
    extent(byAxes, xmax, ymax);
    EXPECT_NEAR(xmax, 5, 1e-2);
    EXPECT_NEAR(ymax, 3, 1e-3);
    Capture byCentre =
        capture([] { DrawEllipseByCentre(TypePoint(0, 0), TypePoint(2, 0), TypePoint(0, 1)); });
    extent(byCentre, xmax, ymax);
    EXPECT_NEAR(xmax, 2, 1e-2);
    EXPECT_NEAR(ymax, 1, 1e-3);

    // Degenerate input draws nothing and does not fail.
    const std::function<void()> nothing[] = {
        [] { DrawEllipseByCentre(TypePoint(0, 0), TypePoint(1, 1), TypePoint(1, -1)); },
        [] {
            FillEllipseByCentre(
                TypePointTriple(TypePoint(0, 0), TypePoint(1, 1), TypePoint(1, -1)));
        },
        [] { DrawEllipse(TypePoint(0, 0), TypePoint(0, 5)); },
        [] { FillEllipse(TypePoint(0, 5), TypePoint(5, 5)); },
        [] { DrawEllipticArc(TypePoint(0, 0), TypePoint(0, 5), TypePoint(1, 1), TypePoint(2, 2)); },
        [] { DrawCircle(TypePoint(0, 0), 0, 0); },
    };
    for (const auto& draw : nothing) {
        Capture got = capture(draw);
        // Segments of zero length are accepted, since they show nothing, but their ends must be
        // valid points. Polygons are not accepted at all, even flat ones.
        for (const auto& s : got.lines) {
            EXPECT_TRUE(s.a.valid() && s.b.valid());
            EXPECT_TRUE(near(s.a, s.b)) << "a visible line from degenerate input: " << got;
        }
        EXPECT_TRUE(got.polygons.empty());
    }
}

TEST_F(Curves, RaysAndInfiniteLines) {
    // Width plus height of the rectangle, 100 + 50. The diagonal cases go this far along (3, 4) /
    // 5, so the ray ends at (90, 120); the infinite line also runs back from its second point to
    // (-87, -116). Both stay inside the widened capture, so GL does not clip them.
    const double L = 150; // reaches past the rectangle from anywhere inside it
    struct Case {
        const char* what;
        std::function<void()> draw;
        // Expected ends, in either order. Lines parallel to an axis stop at the rectangle's edge,
        // such as y = 50 for the ray up, while diagonal ones run past it.
        TypePoint a, b;
    } cases[] = {
        {"ray up", [] { DrawRay(TypePoint(10, 10), TypePoint(10, 20)); }, {10, 10}, {10, 50}},
        {"ray down", [] { DrawRay(TypePoint(10, 10), TypePoint(10, 5)); }, {10, 10}, {10, 0}},
        {"ray right",
         [] { DrawRay(TypePointPair(TypePoint(10, 10), TypePoint(20, 10))); },
         {10, 10},
         {100, 10}},
        {"ray left", [] { DrawRay(TypePoint(10, 10), TypePoint(5, 10)); }, {10, 10}, {0, 10}},
        {"ray diagonal",
         [] { DrawRay(TypePoint(0, 0), TypePoint(3, 4)); },
         {0, 0},
         {0.6 * L, 0.8 * L}},
        {"vertical line",
         [] { DrawInfiniteLine(TypePoint(30, 20), TypePoint(30, 21)); },
         {30, 0},
         {30, 50}},
        {"horizontal line",
         [] { DrawInfiniteLine(TypePointPair(TypePoint(30, 20), TypePoint(31, 20))); },
         {0, 20},
         {100, 20}},
        {"diagonal line",
         [] { DrawInfiniteLine(TypePoint(0, 0), TypePoint(3, 4)); },
         {0.6 * L, 0.8 * L},
         {3 - 0.6 * L, 4 - 0.8 * L}},
    };
    // The same rectangle mirrored on both axes: the same lines in user units.
    for (bool mirrored : {false, true}) {
        if (mirrored) {
            // The minimum is now the larger number on each axis, so code that takes "up" to mean
            // towards the maximum would end the upward ray at 0 instead of 50.
            DefineUserCoordinates(100, 50, 0, 0);
        } else {
            DefineUserCoordinates(0, 0, 100, 50);
        }
        for (const auto& k : cases) {
            Capture got = capture(k.draw);
            EXPECT_EQ(got.lines.size(), 1u) << k.what;
            EXPECT_TRUE(hasSegment(got, k.a, k.b, 1e-2))
                << k.what << (mirrored ? " (mirrored)" : "") << ": " << got;
        }
    }
}

TEST_F(Curves, IdenticalPointsAreReported) {
    struct Case {
        std::function<void()> draw;
        // Compared as a whole, with six decimals and the final newline, so any change of wording
        // shows up here.
        const char* message;
    } cases[] = {
        {[] { DrawRay(TypePoint(0, 0), TypePoint(0, 0)); },
         "Warning: Tried to draw a ray given the points {0.000000, 0.000000} & {0.000000, "
         "0.000000}, which are the same!\n"},
        {[] { DrawInfiniteLine(TypePoint(1.5, -2), TypePoint(1.5, -2)); },
         "Warning: Tried to draw an infinite line given the points {1.500000, -2.000000} & "
         "{1.500000, -2.000000}, which are the same!\n"},
    };
    for (const auto& k : cases) {
        // Each capture of stderr must be ended by GetCapturedStderr() before the next pass starts
        // another.
        testing::internal::CaptureStderr();
        Capture got = capture(k.draw);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.message);
        EXPECT_TRUE(got.lines.empty());
    }
}

TEST_F(Curves, ClosedArrowOfWidth20) {
    ArrowStyle = 1;
    ArrowWidth = 20;
    // Distinctive line attributes, so that the checks after the drawing can tell whether DrawArrow
    // put them back.
    LineColor = GREEN;
    LineThickness = 3;
    LineStyle = 7;
    DefineUserCoordinates(-50, -100, 150, 100);
    Capture got = capture([] { DrawArrow(TypePoint(0, 0), TypePoint(100, 0)); });
    // Style 1 closes the head: two sides and a base make three lines, and the shaft is the fourth.
    // Width 20 puts the base at x = 100 - 20 = 80 and its corners 10 to either side, and the shaft
    // stops at the base.
    EXPECT_EQ(got.lines.size(), 4u) << got;
    EXPECT_TRUE(hasSegment(got, {0, 0}, {80, 0}));
    EXPECT_TRUE(hasSegment(got, {100, 0}, {80, -10}));
    EXPECT_TRUE(hasSegment(got, {100, 0}, {80, 10}));
    EXPECT_TRUE(hasSegment(got, {80, -10}, {80, 10}));
    EXPECT_EQ(LineColor, GREEN);
    EXPECT_EQ(LineThickness, 3);
    EXPECT_EQ(LineStyle, 7);

    // Style 0 leaves the head open: there is no base line, and the shaft runs on to the tip at x =
    // 100.
    ArrowStyle = 0;
    got = capture([] { DrawArrow(TypePointPair(TypePoint(0, 0), TypePoint(100, 0))); });
    EXPECT_EQ(got.lines.size(), 3u) << got;
    EXPECT_TRUE(hasSegment(got, {0, 0}, {100, 0}));
    EXPECT_TRUE(hasSegment(got, {100, 0}, {80, -10}));
    EXPECT_TRUE(hasSegment(got, {100, 0}, {80, 10}));
}

TEST_F(Curves, TicksFromTheOriginPastTheMinimum) {
    AxesXTickSeparation = 50;
    AxesYTickSeparation = 40;
    AxesTickSize = 5;
    // A rectangle mirrored on both axes gets the same ticks.
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "upright");
        if (mirrored) {
            DefineUserCoordinates(100, 100, 0, 0);
        } else {
            DefineUserCoordinates(0, 0, 100, 100);
        }
        // Ticks are counted from the given origin in both directions: 25 and 75 lie inside, 125 is
        // beyond the maximum and left out, but -25, one step past the minimum, is drawn.
        Capture x = capture([] { DrawXTicks(TypePoint(25, 0)); });
        EXPECT_EQ(x.lines.size(), 3u) << x;
        for (double t : {-25.0, 25.0, 75.0})
            EXPECT_TRUE(hasSegment(x, {t, 5}, {t, 0})) << t << ": " << x;

        // The same rule on y: 30 - 40 = -10 is drawn and 110 is not. These ticks reach from the
        // axis at x = 10 to the right by AxesTickSize.
        Capture y = capture([] { DrawYTicks(TypePoint(10, 30)); });
        EXPECT_EQ(y.lines.size(), 3u) << y;
        for (double t : {-10.0, 30.0, 70.0})
            EXPECT_TRUE(hasSegment(y, {10, t}, {15, t})) << t << ": " << y;
    }
}

TEST_F(Curves, GridAtTheMinimumEdgesOnly) {
    GridXSpacing = 20;
    GridYSpacing = -20; // the sign does not matter
    struct Case {
        // The second rectangle is the first one mirrored, so its lines start from 100 and 60 and
        // count down.
        double xmin, ymin, xmax, ymax;
    } rects[] = {{0, 0, 100, 60}, {100, 60, 0, 0}};
    for (const Case& r : rects) {
        DefineUserCoordinates(r.xmin, r.ymin, r.xmax, r.ymax);
        Capture got = capture(DrawGrid);
        // Five lines across x (0 to 80) and three across y (0 to 40) make 8; the maximum edges, x
        // = 100 and y = 60, get none. Mirrored, it is the edges at 0 that get none.
        EXPECT_EQ(got.lines.size(), 8u) << got;
        // The step runs from the minimum towards the maximum whatever the sign of the spacing, so
        // it is negative on a mirrored axis.
        double sy = r.ymin < r.ymax ? 20 : -20, sx = r.xmin < r.xmax ? 20 : -20;
        for (int i = 0; i < 3; ++i) {
            double y = r.ymin + i * sy;
            EXPECT_TRUE(hasSegment(got, {r.xmin, y}, {r.xmax, y})) << "y = " << y << ": " << got;
        }
        for (int i = 0; i < 5; ++i) {
            double x = r.xmin + i * sx;
            EXPECT_TRUE(hasSegment(got, {x, r.ymin}, {x, r.ymax})) << "x = " << x << ": " << got;
        }
    }
}

TEST_F(Curves, SpacingsThatGiveNoLinesEnd) {
    DefineUserCoordinates(0, 0, 100, 100);
    struct Case {
        const char* what;
        double spacing;
        // Whether a warning is expected. Only the far too dense spacing gives one: 1e-6 over 100
        // units would mean a hundred million lines.
        bool message;
        bool grid; // a negative grid spacing only gives the direction
    } cases[] = {
        {"zero", 0.0, false, true},
        {"negative tick separation", -10.0, false, false},
        {"NaN", invalidValue, false, true},
        {"far too dense", 1e-6, true, true},
    };
    for (const auto& k : cases) {
        AxesXTickSeparation = AxesYTickSeparation = k.spacing;
        GridXSpacing = GridYSpacing = k.spacing;
        // Lambdas without captures convert to plain function pointers, so DrawGrid can join them
        // in one vector.
        std::vector<void (*)()> draws = {[] { DrawXTicks(TypePoint(0, 0)); },
                                         [] { DrawYTicks(TypePoint(0, 0)); }};
        if (k.grid)
            draws.push_back(DrawGrid);
        for (auto draw : draws) {
            testing::internal::CaptureStderr();
            Capture got = capture(draw);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(got.lines.empty()) << k.what;
            // Checks both directions: a message that is missing and one that is not wanted both
            // fail.
            EXPECT_EQ(!err.empty(), k.message) << k.what << ": " << err;
        }
    }
    // Far from the origin a step below the resolution of x cannot stall.
    DefineUserCoordinates(1e17, 0, 1e17 + 100, 100);
    // Near 1e17 neighbouring doubles are 16 apart, so adding 1 gives the same x again and a loop
    // that only adds the step would never reach the maximum.
    AxesXTickSeparation = 1;
    Capture got = capture([] { DrawXTicks(TypePoint(1e17, 0)); });
    // The main point is that the call returns at all; the bound leaves room for twice the 100
    // steps of the range.
    EXPECT_LE(got.lines.size(), 200u);
}

TEST_F(Curves, AxesWithTicksAndLabels) {
    DefineUserCoordinates(0, 0, 100, 100);
    // The axes cross away from the edges and from the middle, so mixing up x and y shows. With a
    // separation of 50 the ticks looked for below are at x = 25 + 50 = 75 and y = 40 + 50 = 90.
    AxesOrigin = TypePoint(25, 40);
    AxesXTickSeparation = AxesYTickSeparation = 50;
    AxesTickSize = 5;
    LineColor = BLUE;
    Capture got = capture(DrawAxes);
    EXPECT_TRUE(hasSegment(got, {0, 40}, {100, 40})) << got;
    EXPECT_TRUE(hasSegment(got, {25, 0}, {25, 100}));
    EXPECT_TRUE(hasSegment(got, {75, 45}, {75, 40})) << "x tick";
    EXPECT_TRUE(hasSegment(got, {25, 90}, {30, 90})) << "y tick";
    EXPECT_EQ(LineColor, BLUE);

    ShowAxesTicks = false;
    // The labels are emptied too, so that nothing but the two axes is left to draw.
    XAxisLabel = YAxisLabel = "";
    Capture bare = capture(DrawAxes);
    EXPECT_EQ(bare.lines.size(), 2u) << "only the axes: " << bare;

    // The x label ends left of and above the axis end.
    EraseGraphics(BLACK);
    XAxisLabel = "xxxx";
    TextColor = WHITE;
    // Called outside capture(), because the label is judged by pixels and feedback mode draws
    // none. Ticks are still off, so the one at x = 75, from y = 40 to 45, cannot be taken for
    // label ink.
    DrawAxes();
    bool seen = false;
    // Scans from one unit above the axis at y = 40, in half-unit steps, left of the axis end at x
    // = 100. One pixel close enough to white is enough.
    for (double x = 60; x < 100; x += 0.5)
        for (double y = 41; y < 60; y += 0.5)
            seen = seen || wobtest::PixelNear(x, y, wobtest::rgbaOf(WHITE), 127);
    EXPECT_TRUE(seen);
}

} // namespace
