// Drawing attributes and basic primitives, as a table of cases: the calls,
// then the pixels expected at chosen places. The fixture is in pixel mode,
// so a user point (x + 0.5, y + 0.5) is the centre of pixel column x, row y
// counted from the bottom.
#include "tests/support/gl_harness.h"

#include "MacWOB/core/internal.h"

#include <GL/gl.h>

#include <functional>
#include <vector>

namespace {

// Draws primitives into a 512 by 512 OpenGL window and reads pixels back to judge them. A table
// row pairs a drawing closure with sample pixels; the parameterised test runs the closure first
// and checks the samples afterwards. Further tests count a colour over the whole window, or read
// globals directly. Drawing attributes are globals, so a case sets the ones it needs and relies on
// the fixture for the others. In the table, black samples mark places that must stay undrawn.
struct Expect {
    double x, y;
    long colour;
};

// The closure is only stored when the table is built and runs later inside the test, once the
// fixture has set up the window and the attributes. Samples are read after the whole closure, so
// its shapes should not cover each other's samples.
struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<Expect> pixels;
};

const long TRANSLUCENT_RED = 0xFF000080;

// Rectangle fill and outline both from (100, 100) to (200, 200).
std::function<void()> fillRect(double x1, double y1, double x2, double y2) {
    // Captures the corners by value, because the parameters are gone by the time the closure runs.
    return [=] {
        FillColor = YELLOW;
        RectangleColor = RED;
        FillRectangle(x1, y1, x2, y2);
    };
}
// The samples two pixels outside the left and right edges catch an outline that is too thick. This
// must stay above the table, which copies it: globals in one file are initialised in order of
// definition.
const std::vector<Expect> filledAndOutlined = {
    {150.5, 150.5, YELLOW}, {100.5, 150.5, RED},  {200.5, 150.5, RED},  {150.5, 100.5, RED},
    {150.5, 200.5, RED},    {98.5, 150.5, BLACK}, {202.5, 150.5, BLACK}};

const std::vector<Case> cases = {
    {"FillRectangle lower-left to upper-right", fillRect(100.5, 100.5, 200.5, 200.5),
     filledAndOutlined},
    {"FillRectangle upper-right to lower-left", fillRect(200.5, 200.5, 100.5, 100.5),
     filledAndOutlined},
    {"FillRectangle upper-left to lower-right", fillRect(100.5, 200.5, 200.5, 100.5),
     filledAndOutlined},
    {"FillRectangle as points and as a pair",
     [] {
         // FillColor is left at the fixture's default, YELLOW, which the inner samples expect.
         RectangleColor = RED;
         FillRectangle(TypePoint(200.5, 100.5), TypePoint(100.5, 200.5));
         FillRectangle(TypePointPair(TypePoint(300.5, 300.5), TypePoint(350.5, 350.5)));
     },
     {{150.5, 150.5, YELLOW}, {100.5, 150.5, RED}, {320.5, 320.5, YELLOW}, {300.5, 320.5, RED}}},
    {"thick outline only when the colours differ",
     [] {
         // An outline 5 pixels thick on the edge at 100.5 would cover 98 to 103, so black at 98.5
         // shows that none was drawn. Around the green rectangle the edge at 300.5 covers 298 to
         // 303, so 298.5 is red.
         RectangleThickness = 5;
         RectangleColor = RED;
         FillColor = RED;
         FillRectangle(100.5, 100.5, 200.5, 200.5);
         FillColor = GREEN;
         FillRectangle(300.5, 100.5, 400.5, 200.5);
     },
     {{150.5, 150.5, RED},
      {98.5, 150.5, BLACK},
      {202.5, 150.5, BLACK},
      {350.5, 150.5, GREEN},
      {298.5, 150.5, RED},
      {402.5, 150.5, RED}}},
    {"DrawRectangle corners in either order",
     [] {
         RectangleColor = GREEN;
         DrawRectangle(20.5, 20.5, 10.5, 10.5);
         DrawRectangle(TypePoint(30.5, 30.5), TypePoint(40.5, 40.5));
     },
     {{10.5, 15.5, GREEN},
      {20.5, 15.5, GREEN},
      {15.5, 10.5, GREEN},
      {15.5, 20.5, GREEN},
      {15.5, 15.5, BLACK},
      {30.5, 35.5, GREEN},
      {40.5, 35.5, GREEN},
      {35.5, 35.5, BLACK}}},
    {"clipped segment crossing the rectangle",
     [] {
         LineColor = RED;
         // Opposite corners may come in either order; the box runs from 100 to 300 both ways. The
         // horizontal segment from 50 to 350 is therefore cut to 100 to 300.
         SetClippingRectangle(300, 300, 100, 100);
         DrawLineSegClipped(50, 200.5, 350, 200.5);
         DrawLineSegClipped(TypePoint(250.5, 20), TypePoint(250.5, 420));
     },
     {{90.5, 200.5, BLACK},
      {100.5, 200.5, RED},
      {150.5, 200.5, RED},
      {299.5, 200.5, RED},
      {310.5, 200.5, BLACK},
      {250.5, 90.5, BLACK},
      {250.5, 150.5, RED},
      {250.5, 299.5, RED},
      {250.5, 310.5, BLACK}}},
    {"clipped diagonal entering from the left and leaving at the top",
     [] {
         LineColor = GREEN;
         SetClippingRectangle(TypePointPair(TypePoint(100, 100), TypePoint(300, 300)));
         // The segment follows y = x + 160, so it enters the box at (100, 260) and leaves at (140,
         // 300). Of the samples, only (120.5, 280.5) lies between those points.
         DrawLineSegClipped(40.5, 200.5, 240.5, 400.5);
     },
     {{60.5, 220.5, BLACK}, {150.5, 310.5, BLACK}, {120.5, 280.5, GREEN}}},
    {"clipped segment wholly inside draws as given",
     [] {
         LineColor = RED;
         SetClippingRectangle(0, 0, 512, 512);
         DrawLineSegClipped(TypePointPair(TypePoint(10, 30.5), TypePoint(60, 30.5)));
     },
     {{10.5, 30.5, RED}, {59.5, 30.5, RED}, {61.5, 30.5, BLACK}}},
    {"markers leave the Line family untouched",
     [] {
         LineColor = GREEN;
         LineThickness = 1;
         LineStyle = 7;
         // The samples describe a plus sign: ink 5 pixels out along both axes, none 8 pixels to
         // the right or above, and none on the diagonal.
         DrawMarkerAt(200.5, 200.5);
         DrawMarkerAt(TypePoint(300.5, 300.5));
         DrawLineSeg(10, 50.5, 100, 50.5); // still GREEN, still 1 pixel
     },
     {{195.5, 200.5, RED},
      {205.5, 200.5, RED},
      {200.5, 195.5, RED},
      {200.5, 205.5, RED},
      {208.5, 200.5, BLACK},
      {200.5, 208.5, BLACK},
      {205.5, 205.5, BLACK},
      {300.5, 305.5, RED},
      {50.5, 50.5, GREEN},
      {50.5, 51.5, BLACK}}},
    {"triangle fill then outline in LineColor",
     [] {
         LineColor = RED;
         FillColor = BLUE;
         // The slanted side follows x + y = 401, so (250.5, 250.5), with a sum of 501, is outside
         // and stays black.
         FillTriangle(TypePoint(100.5, 100.5), TypePoint(300.5, 100.5), TypePoint(100.5, 300.5));
         DrawTriangle(400.5, 400.5, 500.5, 400.5, 400.5, 500.5);
     },
     {{150.5, 150.5, BLUE},
      {150.5, 100.5, RED},
      {100.5, 150.5, RED},
      {250.5, 250.5, BLACK},
      {450.5, 400.5, RED},
      {420.5, 420.5, BLACK}}},
    {"triangle of one colour has no outline",
     [] {
         LineThickness = 5;
         // The outline would reach down to 98 if it were drawn, so black at 98.5 shows that equal
         // colours skip it.
         LineColor = FillColor = GREEN;
         FillTriangle(TypePointTriple(TypePoint(100.5, 100.5), TypePoint(300.5, 100.5),
                                      TypePoint(100.5, 300.5)));
     },
     {{150.5, 150.5, GREEN}, {150.5, 98.5, BLACK}}},
    {"quadrilaterals: outline in LineColor, fill outlined in PolyColor",
     [] {
         LineColor = GREEN;
         // LineColor and PolyColor differ so that the samples reveal which one each call used for
         // its outline.
         PolyColor = RED;
         FillColor = BLUE;
         DrawQuadrilateral(10.5, 10.5, 60.5, 10.5, 60.5, 60.5, 10.5, 60.5);
         FillQuadrilateral(TypePointQuadruple(TypePoint(100.5, 100.5), TypePoint(200.5, 100.5),
                                              TypePoint(200.5, 200.5), TypePoint(100.5, 200.5)));
     },
     {{35.5, 10.5, GREEN},
      {35.5, 35.5, BLACK},
      {150.5, 150.5, BLUE},
      {150.5, 100.5, RED},
      {200.5, 150.5, RED}}},
    {"polygons, and counts of zero draw nothing",
     [] {
         // The third vertex makes a point on the right; (230.5, 150.5) is filled only if that
         // vertex is used.
         TypePoint v[5] = {
             {100.5, 100.5}, {200.5, 100.5}, {250.5, 150.5}, {200.5, 200.5}, {100.5, 200.5}};
         PolyColor = WHITE;
         FillColor = CYAN;
         FillPolygon(5, v);
         FillPolygon(0, v);
         DrawPolygon(-1, v);
         TypePoint w[3] = {{300.5, 300.5}, {400.5, 300.5}, {400.5, 400.5}};
         DrawPolygon(3, w);
     },
     {{150.5, 150.5, CYAN},
      {230.5, 150.5, CYAN},
      {150.5, 100.5, WHITE},
      {350.5, 300.5, WHITE},
      {400.5, 350.5, WHITE},
      {380.5, 320.5, BLACK}}},
    {"pixels, one at a time and as arrays",
     [] {
         PixelColor = GREEN;
         DrawPixelAt(10.5, 10.5);
         DrawPixelAt(TypePoint(20.5, 10.5));
         double xs[3] = {30.5, 40.5, 50.5}, ys[3] = {10.5, 10.5, 10.5};
         DrawPixelsAt(xs, ys, 3);
         TypePoint ps[2] = {{60.5, 10.5}, {70.5, 10.5}};
         // Changing the colour between calls must leave the pixels already drawn green.
         PixelColor = RED;
         DrawPixelsAt(ps, 2);
         DrawPixelsAt(ps, 0);
         // A point 5 pixels wide covers 98 to 103, so its diagonal neighbour at 101.5 is red too.
         PixelThickness = 5;
         DrawPixelAt(100.5, 100.5);
     },
     {{10.5, 10.5, GREEN},
      {20.5, 10.5, GREEN},
      {50.5, 10.5, GREEN},
      {60.5, 10.5, RED},
      {70.5, 10.5, RED},
      {15.5, 10.5, BLACK},
      {100.5, 100.5, RED},
      {101.5, 101.5, RED}}},
    {"negative 32-bit colours are the same colours",
     [] {
         FillColor = -16776961; // RED as a signed 32-bit value
         // RED is 4278190335 as an unsigned value, and taking away 4294967296 gives -16776961.
         // Where long has 64 bits these are different numbers, so the same-colour check has to
         // compare just the low 32 bits, or a thick outline would appear at 98.5.
         RectangleColor = RED;
         RectangleThickness = 5;
         FillRectangle(100.5, 100.5, 200.5, 200.5); // same colour: no outline
     },
     {{150.5, 150.5, RED}, {98.5, 150.5, BLACK}}},
};

} // namespace

// Adds only the parameter interface, because GLFixture already brings the test base class and a
// second copy would be ambiguous.
class Primitives : public wobtest::GLFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(Primitives, DrawsExpectedPixels) {
    GetParam().draw();
    for (const Expect& e : GetParam().pixels) {
        EXPECT_TRUE(wobtest::PixelIs(e.x, e.y, e.colour));
    }
}

// Test names may hold only letters, digits and underscores, so "pixels, one" becomes
// "pixels__one". Names must also be unique, so two rows may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, Primitives, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& testCase) {
                             std::string name;
                             for (const char* p = testCase.param.name; *p; ++p) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // char values.
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

class Drawing : public wobtest::GLFixture {};

TEST_F(Drawing, ClippedSegmentsMissingTheRectangleDrawNothing) {
    LineColor = RED;
    SetClippingRectangle(100, 100, 300, 300);
    DrawLineSegClipped(50, 90, 90, 350);    // both left: one shared bit
    // The ends share no side, so their codes alone cannot reject the segment. Cutting it at x =
    // 100 gives y = 310, still above the box, and only then is it known to miss.
    DrawLineSegClipped(50, 260, 250, 460);  // left and above, passing beyond the corner
    DrawLineSegClipped(350, 50, 350, 450);  // right, crossing both y limits
    // Here cutting at x = 300 gives y = 320, again above the box.
    DrawLineSegClipped(260, 360, 360, 260); // above and right: misses the corner
    EXPECT_EQ(wobtest::countPixels(RED), 0);
}

TEST(ClippingCodes, SidesAddUp) {
    // Corners are stored as upper left, then lower right, whatever order they came in. The codes
    // are 1 above, 2 below, 4 right and 8 left, so (-1, 11) gives 8 + 1 = 9. Points on an edge
    // count as inside.
    SetClippingRectangle(10, 0, 0, 10);
    EXPECT_TRUE(SamePoint(ClipBox.P1, TypePoint(0, 10)));
    EXPECT_TRUE(SamePoint(ClipBox.P2, TypePoint(10, 0)));
    struct {
        double x, y;
        int code;
    } cases[] = {{5, 5, 0},   {0, 10, 0}, {10, 0, 0}, {-1, 11, 9}, {11, -1, 6}, {-1, -1, 10},
                 {11, 11, 5}, {5, 11, 1}, {5, -1, 2}, {-1, 5, 8},  {11, 5, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClippingCode(c.x, c.y), c.code) << c.x << ", " << c.y;
    }
}

TEST_F(Drawing, TranslucentColoursBlend) {
    EraseGraphics(BLUE);
    FillColor = RectangleColor = TRANSLUCENT_RED;
    FillRectangle(100, 100, 200, 200);
    EXPECT_TRUE(wobtest::PixelNear(150.5, 150.5, wobtest::blendOf(TRANSLUCENT_RED, BLUE)));
    EXPECT_TRUE(wobtest::PixelIs(250.5, 150.5, BLUE));
    LineColor = 0x00FF0040; // a quarter green over the blend
    LineThickness = 3;
    DrawLineSeg(120, 150.5, 180, 150.5);
    wobtest::RGBA under = wobtest::blendOf(TRANSLUCENT_RED, BLUE);
    // Packs the first blend as an opaque colour to serve as background for the second. The
    // channels are widened before shifting, since 128 shifted by 24 bits no longer fits a 32-bit
    // int.
    long underColour = (long(under.r) << 24) | (long(under.g) << 16) | (long(under.b) << 8) | 0xFF;
    EXPECT_TRUE(wobtest::PixelNear(150.5, 150.5, wobtest::blendOf(0x00FF0040, underColour)));
}

// One primitive, a colour for each point: each lands blended in its own
// colour, later points over earlier ones (the last over the first), and
// PixelColor stays as it was.
TEST_F(Drawing, PixelsInAColourEach) {
    const long translucentBlue = 0x0000FF80;
    // The first and last rows share a place and so expect the same result, blue over red. In the
    // opposite order the opaque red would hide the blue.
    struct {
        TypePoint at;
        long colour;
        wobtest::RGBA expected; // the pixel once every point is drawn
    } points[] = {
        {{100.5, 100.5}, RED, wobtest::blendOf(translucentBlue, RED)},
        {{200.5, 100.5}, 0x00FF0080, wobtest::blendOf(0x00FF0080, BLACK)},
        {{300.5, 200.5}, -16711872, wobtest::blendOf(0xFF00FF40, BLACK)}, // 0xFF00FF40, signed
        {{100.5, 100.5}, translucentBlue, wobtest::blendOf(translucentBlue, RED)},
    };
    const unsigned int count = sizeof points / sizeof points[0];
    TypePoint at[count];
    long colours[count];
    for (unsigned int i = 0; i < count; ++i) {
        at[i] = points[i].at;
        colours[i] = points[i].colour;
    }
    DrawPixelsAt(at, colours, 0);
    EXPECT_EQ(wobtest::countPixels(BLACK), 512 * 512);

    DrawPixelsAt(at, colours, count);
    for (unsigned int i = 0; i < count; ++i) {
        EXPECT_TRUE(wobtest::PixelNear(points[i].at.x, points[i].at.y, points[i].expected)) << i;
    }
    EXPECT_EQ(PixelColor, WHITE);
}

TEST_F(Drawing, EraseKeepsItsClearColour) {
    FillColor = RectangleColor = RED;
    FillRectangle(0, 0, 512, 512);
    EraseGraphics(BLUE);
    EXPECT_EQ(wobtest::countPixels(BLUE), 512 * 512);
    // Covers the blue again, so that the count below can come only from the second erase, which
    // takes no colour and reuses the last one given.
    FillRectangle(0, 0, 512, 512);
    EraseGraphics();
    EXPECT_EQ(wobtest::countPixels(BLUE), 512 * 512);
}

namespace {
// Keeps the corners passed to the callback for the test to read once EraseGraphics returns.
TypePoint backdropUpperLeft, backdropLowerRight;
void recordBackdrop(const TypePoint& UpperLeft, const TypePoint& LowerRight) {
    backdropUpperLeft = UpperLeft;
    backdropLowerRight = LowerRight;
    FillColor = RectangleColor = GREEN;
    FillRectangle(UpperLeft, LowerRight);
}
} // namespace

TEST_F(Drawing, EraseDrawsTheBackdropOverTheUserRectangle) {
    DefineUserCoordinates(-100, 50, 924, 818);
    drawBackdrop = recordBackdrop;
    EraseGraphics(BLUE);
    // Cleared at once, so that the erase further down and later tests do not call the callback.
    drawBackdrop = nullptr;
    EXPECT_TRUE(SamePoint(backdropUpperLeft, TypePoint(-100, 818)));
    EXPECT_TRUE(SamePoint(backdropLowerRight, TypePoint(924, 50)));
    EXPECT_EQ(wobtest::countPixels(GREEN), 512 * 512); // after the clear, over the window
    EraseGraphics();
    EXPECT_EQ(wobtest::countPixels(GREEN), 0);
}

TEST_F(Drawing, UnimplementedCallsSaySoAndDrawNothing) {
    TypePoint v[3] = {{10, 10}, {100, 100}, {200, 10}};
    // Red would stand out against the black window if either call drew anything.
    LineColor = PolyColor = RED;
    testing::internal::CaptureStderr();
    DrawSmoothCurve(3, v);
    PaintFrom(v[0]);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Attempted to DrawSmoothCurve - function not implemented yet.\n"
              "Attempted to PaintFrom - function not implemented yet.\n");
    EXPECT_EQ(wobtest::countPixels(BLACK), 512 * 512);
}

// The defaults InitGraphics sets (the fixture sets them the same way).
TEST_F(Drawing, AttributeDefaults) {
    struct {
        const char* name;
        long value, expected;
    } colours[] = {{"LineColor", LineColor, BLACK},
                   {"PixelColor", PixelColor, WHITE},
                   {"RectangleColor", RectangleColor, BLACK},
                   {"PolyColor", PolyColor, BLACK},
                   {"FillColor", FillColor, YELLOW},
                   {"MarkerColor", MarkerColor, RED},
                   {"CircleColor", CircleColor, BLACK},
                   {"EllipseColor", EllipseColor, BLACK},
                   {"ArcColor", ArcColor, BLACK},
                   {"ArrowColor", ArrowColor, BLACK},
                   {"AxesColor", AxesColor, RED},
                   {"GridColor", GridColor, 0x64C8C8FF},
                   {"TextColor", TextColor, WHITE}};
    for (const auto& c : colours) {
        EXPECT_EQ(c.value, c.expected) << c.name;
    }
    struct {
        const char* name;
        double value, expected;
    } sizes[] = {{"LineThickness", LineThickness, 1},
                 {"PixelThickness", PixelThickness, 1},
                 {"MarkerThickness", MarkerThickness, 3},
                 {"MarkerSize", MarkerSize, 6},
                 {"ArrowThickness", ArrowThickness, 2},
                 {"ArrowWidth", ArrowWidth, 20},
                 {"AxesXTickSeparation", AxesXTickSeparation, 50},
                 {"AxesTickSize", AxesTickSize, 5},
                 {"GridXSpacing", GridXSpacing, 20},
                 {"GridYSpacing", GridYSpacing, 20},
                 {"MyTextSize", MyTextSize, 14}};
    // Exact comparison works here because small whole numbers have exact double values.
    for (const auto& s : sizes) {
        EXPECT_EQ(s.value, s.expected) << s.name;
    }
    EXPECT_EQ(LineStyle + MarkerStyle + GridStyle + ArcStyle + ArrowStyle + MarkerType, 3);
    EXPECT_TRUE(ShowAxesTicks);
    EXPECT_TRUE(SamePoint(AxesOrigin, TypePoint(0, 0)));
    EXPECT_EQ(XAxisLabel + "|" + YAxisLabel + "|" + AxesTitle, "x-axis|y-axis|");
    EXPECT_EQ(MyTextFont, "MS Sans Serif");
    EXPECT_FALSE(TextStyleBold || TextStyleItalic || TextStyleUnderline || TextStyleStrikeThrough);
    EXPECT_EQ(PURPLE, MAGENTA);
    EXPECT_EQ(PINK, 0xFF80FFFF);
}
