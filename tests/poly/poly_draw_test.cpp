// The drawing modes of TypePoly in a real window, read back pixel by pixel,
// and the crossing search with the inside and outside fills over it.
#include "tests/support/gl_harness.h"

#include <GL/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

using wobtest::countPixels;
using wobtest::pixelAtHC;
using wobtest::rgbaOf;

namespace {

TypePoly polyOf(const std::vector<TypePoint>& points, bool closed = false, bool fill = false,
                bool smooth = false) {
    TypePoly p;
    for (const TypePoint& q : points)
        p.AppendVertex(q);
    p.Closed = closed;
    p.Fill = fill;
    p.Smooth = smooth;
    return p;
}

// User coordinates -2..14 on both axes, 32 pixels a unit, shifted by half a
// pixel so that whole coordinates fall on pixel centres: the library draws
// smoothed lines, and a line between two pixel columns would light both at
// half strength.
const double HALF_PIXEL = 1.0 / 64;

// Whether any pixel within one of the point's pixel is lit by a white line:
// green of 64 or more (the red fills have none). Curves come out
// antialiased, so no exact colour is asked for.
bool lit(double x, double y) {
    const TypePoint P(x, y);
    const int hx = static_cast<int>(P.HCx()), hy = static_cast<int>(P.HCy());
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const wobtest::RGBA c = pixelAtHC(hx + dx, hy + dy);
            if (c.g >= 64)
                return true;
        }
    return false;
}

class PolyDraw : public wobtest::GLFixture {
  protected:
    void SetUp() override {
        GLFixture::SetUp();
        DefineUserCoordinates(-2 - HALF_PIXEL, -2 - HALF_PIXEL, 14 - HALF_PIXEL, 14 - HALF_PIXEL);
        PolyColor = WHITE;
    }

    // The green channel of the window: the white outline's own pixels,
    // whether antialiased over black or over the red fill.
    static std::vector<unsigned char> greenChannel() {
        std::vector<unsigned char> p(wobtest::windowSize * wobtest::windowSize * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, wobtest::windowSize, wobtest::windowSize, GL_RGBA, GL_UNSIGNED_BYTE,
                     p.data());
        std::vector<unsigned char> g(p.size() / 4);
        for (size_t i = 0; i < g.size(); ++i)
            g[i] = p[4 * i + 1];
        return g;
    }
};

const std::vector<TypePoint> SQUARE = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};

} // namespace

TEST_F(PolyDraw, DisplayChoosesTheModeByItsFlags) {
    struct Case {
        const char* name;
        bool closed, fill, smooth;
        bool centreFilled;
        bool closingEdge; // (2, 6) on the edge from the last vertex to the first
        bool firstCorner; // (10, 2), cut away by the smooth modes
    } cases[] = {
        {"polyline", false, false, false, false, false, true},
        {"open with Fill: still a polyline", false, true, false, false, false, true},
        {"smooth curve", false, false, true, false, false, false},
        {"outline", true, false, false, false, true, true},
        {"smooth outline", true, false, true, false, true, false},
        {"filled", true, true, false, true, false, false},
        {"smooth filled", true, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EraseGraphics(BLACK);
        TypePoly p = polyOf(SQUARE, c.closed, c.fill, c.smooth);
        p.FillColour = RED;
        p.Display();
        EXPECT_EQ(wobtest::pixelAt(6, 6) == rgbaOf(RED), c.centreFilled);
        EXPECT_EQ(lit(2, 6), c.closingEdge);
        EXPECT_EQ(lit(10, 2), c.firstCorner);
        EXPECT_TRUE(lit(6, 10) || c.centreFilled); // the edge from 3 to 4
    }
}

TEST_F(PolyDraw, FilledSquareIsExactAndHasNoOutline) {
    TypePoly p = polyOf(SQUARE, true, true);
    p.FillColour = RED;
    p.FillAsPolygon();
    EXPECT_EQ(countPixels(RED), 256 * 256);
    EXPECT_EQ(countPixels(WHITE), 0);
    EXPECT_TRUE(wobtest::PixelIs(2.1, 2.1, RED));
    EXPECT_TRUE(wobtest::PixelIs(9.9, 9.9, RED));
    EXPECT_TRUE(wobtest::PixelIs(10.1, 6, BLACK));

    EraseGraphics(BLACK);
    MarkerColor = WHITE;
    p.DrawAsPolymarker();
    EXPECT_TRUE(lit(10, 10));
    EXPECT_TRUE(lit(2 + MarkerSize * 0.9, 2)); // MarkerSize in user units
}

TEST_F(PolyDraw, SmoothShapeAndItsOutlinePassTheSamePoints) {
    const std::vector<TypePoint> shape = {{0, 0}, {12, 1}, {9, 12}, {1, 8}};
    TypePoly p = polyOf(shape, true, false, true);
    p.DrawAsSmoothShape();
    const std::vector<unsigned char> outline = greenChannel();

    EraseGraphics(BLACK);
    p.FillColour = RED;
    const long fillBefore = FillColor, lineBefore = LineColor;
    p.FillAsSmoothShape();
    EXPECT_EQ(FillColor, fillBefore);
    EXPECT_EQ(LineColor, lineBefore);
    EXPECT_TRUE(wobtest::PixelIs(6, 5, RED));
    const std::vector<unsigned char> overFill = greenChannel();
    int differing = 0, drawn = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        differing += std::abs(outline[i] - overFill[i]) > 2;
        drawn += outline[i] >= 64;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 100);

    // Every corner is rounded off; the middles of the edges are on the outline.
    EXPECT_FALSE(lit(12, 1));
    EXPECT_FALSE(lit(0, 0));
    EXPECT_TRUE(lit(6, 0.5));
    EXPECT_TRUE(lit(5, 10));
}

TEST_F(PolyDraw, SmoothOpenCurveOfThreeVertices) {
    // Straight from (0,0) to (6,0), a turn from (6,0) to (10,4) pulled towards
    // (10,0), straight from (10,4) to (10,10).
    struct Case {
        int steps;
        double x, y;
        bool lit;
    } cases[] = {
        {30, 3, 0, true},      {30, 10, 7, true},  {30, 10, 9.95, true},
        {30, 10, 10.2, false}, {30, 10, 0, false}, {30, 10, 1.5, false},
        {30, 9, 1, true},      {30, 8, 2, false},  {1, 8, 2, true}, // one micro edge: E to X
        {1, 9, 1, false},      {0, 8, 2, false},   {0, 10, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps at (" + std::to_string(c.x) + ", " +
                     std::to_string(c.y) + ")");
        EraseGraphics(BLACK);
        TypePoly p = polyOf({{0, 0}, {10, 0}, {10, 10}}, false, false, true);
        p.mNrSteps = c.steps;
        p.Display();
        EXPECT_EQ(lit(c.x, c.y), c.lit);
        EXPECT_EQ(LineColor, BLACK); // borrowed and given back
    }
}

TEST_F(PolyDraw, DegenerateInputDrawsNothing) {
    TypePoly empty;
    for (bool closed : {false, true})
        for (bool fill : {false, true})
            for (bool smooth : {false, true}) {
                empty.Closed = closed, empty.Fill = fill, empty.Smooth = smooth;
                empty.Display();
            }
    empty.DrawAsPolymarker();
    empty.DrawAsBezier();
    empty.DrawAsBSpline();
    polyOf({{0, 0}, {10, 10}}, false, false, true).Display();
    LineColor = WHITE;
    polyOf({{0, 0}, {5, 10}, {10, 0}}).DrawAsBSpline();
    EXPECT_EQ(countPixels(BLACK), wobtest::windowSize * wobtest::windowSize);
    polyOf({{5, 5}}, true, true, true).Display(); // a point-sized shape: no crash
}

TEST_F(PolyDraw, SplineAndBezierCurves) {
    LineColor = WHITE;
    TypePoly p = polyOf({{0, 0}, {6, 12}, {12, 0}});
    p.DrawAsBezier();
    EXPECT_EQ(p.BezCoefft, nullptr);
    EXPECT_TRUE(lit(6, 6));
    EXPECT_TRUE(lit(0.1, 0.2));
    EXPECT_FALSE(lit(6, 12));

    EraseGraphics(BLACK);
    TypePoly q = polyOf({{0, 0}, {0, 12}, {12, 12}, {12, 0}});
    q.DrawAsBSpline(); // one segment, from (2, 10) to (10, 10) over the top
    EXPECT_TRUE(lit(6, 11.5));
    EXPECT_FALSE(lit(0, 12));
    EXPECT_FALSE(lit(0, 0));
}

namespace {

std::vector<TypePoint> verticesOf(const TypePoly& p) {
    std::vector<TypePoint> v;
    for (int k = 1; k <= p.NrVertices(); ++k)
        v.push_back(p.Vertex(k));
    return v;
}

void expectVertices(const TypePoly& p, const std::vector<TypePoint>& expected) {
    const std::vector<TypePoint> got = verticesOf(p);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_TRUE(got[k] == expected[k])
            << "vertex " << k + 1 << ": (" << got[k].x << ", " << got[k].y << ")";
}

// Two overlapping squares, drawn at 128 pixels a unit.
class Crossings : public wobtest::GLFixture {
  protected:
    void SetUp() override {
        GLFixture::SetUp();
        DefineUserCoordinates(-0.5, -0.5, 3.5, 3.5);
        A = polyOf({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
        B = polyOf({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, true);
    }
    TypePoly A, B;
};

} // namespace

TEST_F(Crossings, JumpNodesAtBothCrossingsAndBackAgain) {
    FindAllPolyToPolyIntersections(A, B);
    expectVertices(A, {{0, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}});
    expectVertices(B, {{1, 1}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}});
    const PointNode* a3 = A.start->next->next;
    const PointNode* a5 = a3->next->next;
    const PointNode* b2 = B.start->next;
    const PointNode* b6 = B.start->prev;
    EXPECT_EQ(a3->jump, b2);
    EXPECT_EQ(b2->jump, a3);
    EXPECT_EQ(a5->jump, b6);
    EXPECT_EQ(b6->jump, a5);
    EXPECT_EQ(A.start->jump, nullptr);
    EXPECT_EQ(MarkerColor, YELLOW);

    A.DeleteAllJumps();
    B.DeleteAllJumps();
    expectVertices(A, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    expectVertices(B, {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
}

TEST_F(Crossings, InsideFillCoversTheOverlap) {
    FindAllPolyToPolyIntersections(A, B);
    ::testing::internal::CaptureStderr();
    A.FillInsidePolygons(GREEN);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("TypePoly::FillInsidePolygons(", 0), 0u) << err;
    EXPECT_NE(err.find(") - Unused jump node found.\n"), std::string::npos);
    EXPECT_EQ(err.find('\n'), err.size() - 1); // one walk covers both jump nodes
    EXPECT_TRUE(wobtest::PixelIs(1.5, 1.5, GREEN));
    EXPECT_TRUE(wobtest::PixelIs(1.1, 1.9, GREEN));
    EXPECT_FALSE(wobtest::PixelIs(0.5, 0.5, GREEN));
    EXPECT_FALSE(wobtest::PixelIs(2.5, 2.5, GREEN));
    EXPECT_EQ(FillColor, YELLOW); // restored
    A.DeleteAllJumps();
    B.DeleteAllJumps();
}

TEST_F(Crossings, OutsideFillWalksRoundBothSquares) {
    FindAllPolyToPolyIntersections(A, B);
    ::testing::internal::CaptureStderr();
    A.FillOutsidePolygons(GREEN);
    const std::string err = ::testing::internal::GetCapturedStderr();
    int lines = 0;
    for (size_t at = 0; (at = err.find(") - Unused node found.\n", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 2) << err; // A without B, then B without A
    EXPECT_TRUE(wobtest::PixelIs(0.5, 0.5, GREEN));
    EXPECT_TRUE(wobtest::PixelIs(2.5, 2.5, GREEN));
    A.DeleteAllJumps();
    B.DeleteAllJumps();
}

TEST_F(Crossings, WalksEndWhenLinksDoNotLeadBack) {
    // A's second vertex leads into B, and nothing in B leads back.
    PointNode* a2 = A.start->next;
    a2->jump = B.start;
    ::testing::internal::CaptureStderr();
    A.FillOutsidePolygons(GREEN);
    A.FillInsidePolygons(GREEN);
    A.FillOneOutsidePolygon(nullptr, GREEN);
    A.FillOneInsidePolygon(nullptr, GREEN);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(countPixels(GREEN), 0);
    a2->jump = nullptr;
}
