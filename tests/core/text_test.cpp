// Stroke-font text: widths, placement, wrapping, sizes and boldness, judged
// by where ink lands in the window. The fixture is in pixel mode, so user
// units are pixels; boxes below are in user coordinates.
#include "tests/support/gl_harness.h"

#include <GL/glut.h>

#include <utility>
#include <vector>

namespace {

struct Box {
    double left, right, bottom, top;
    int ink;
};

// The ink of the back buffer, as pixel centres in user coordinates.
Box ink() {
    wobtest::InkBox b = wobtest::inkBox();
    double h = HCyMax();
    return {b.xmin + 0.5, b.xmax + 0.5, h - b.ymax - 0.5, h - b.ymin - 0.5, b.count};
}

// Sums of each colour channel over the window: how much ink, and of what colour.
struct Channels {
    long r, g, b;
};
Channels channelSums() {
    std::vector<unsigned char> p(512 * 512 * 4);
    glReadPixels(0, 0, 512, 512, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    Channels c = {0, 0, 0};
    for (size_t i = 0; i < p.size(); i += 4) {
        c.r += p[i], c.g += p[i + 1], c.b += p[i + 2];
    }
    return c;
}

Box drawn(void (*draw)()) {
    EraseGraphics(BLACK);
    draw();
    return ink();
}

const AnsiString sample = "AHA";

class Text : public wobtest::GLFixture {};

} // namespace

TEST(TextWidth, SumsTheFontsAdvances) {
    MyTextSize = 14;
    struct {
        const char* text;
        double width;
    } cases[] = {{"", 0.0}, {"A", 8.0}, {" ", 10.5}, {"AA A", 34.5}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(widthOfText(GLUT_STROKE_ROMAN, c.text), c.width) << '"' << c.text << '"';
    }
    EXPECT_DOUBLE_EQ(widthOfText(GLUT_STROKE_ROMAN, nullptr), 0.0);
    // Tabs and newlines count with their own advance, unexpanded.
    EXPECT_DOUBLE_EQ(widthOfText(GLUT_STROKE_ROMAN, "A\tA"),
                     16.0 + glutStrokeWidth(GLUT_STROKE_ROMAN, '\t') * 0.1);
    EXPECT_DOUBLE_EQ(widthOfText(GLUT_STROKE_ROMAN, "A\nA"),
                     16.0 + glutStrokeWidth(GLUT_STROKE_ROMAN, '\n') * 0.1);
    MyTextSize = 28;
    EXPECT_DOUBLE_EQ(widthOfText(GLUT_STROKE_ROMAN, "AA A"), 69.0);
    MyTextSize = 14;
}

// heightOfText holds the ink DrawTextAt lays, from the descenders of the
// last line to the tallest glyphs of the first, at any size and wrapping.
TEST_F(Text, HeightOfTextHoldsWhatDrawTextAtDraws) {
    struct {
        const char* text;
        double size, wrap;
        double height; // 152.38 x s, and 180 x s for each further line
    } cases[] = {
        {"", 14, 0, 0.0},
        {"Mgy|", 14, 0, 15.238},
        {"Mgy|", 28, 0, 30.476},
        {"Mgy| Mgy| Mgy|", 14, 50, 15.238 + 2 * 18},
        {"Mgy|\nMgy|", 14, 0, 15.238}, // one line without wrapping
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MyTextSize = c.size;
        const double height = heightOfText(c.text, c.wrap);
        EXPECT_NEAR(height, c.height, 1e-9);
        EraseGraphics(BLACK);
        DrawTextAt(TypePoint(100, 400), c.text, c.wrap);
        if (!*c.text)
            continue;
        Box b = ink();
        const double lastBaseline = 400 - (height - 15.238 * c.size / 14);
        EXPECT_GE(b.bottom, lastBaseline - 3.333 * c.size / 14 - 1);
        EXPECT_LE(b.top, 400 + 11.905 * c.size / 14 + 1);
        EXPECT_GT(b.top - b.bottom, 0.8 * height) << "the height is the ink's, not much more";
    }
    MyTextSize = 14;
    EXPECT_DOUBLE_EQ(heightOfText(nullptr), 0.0);
}

TEST_F(Text, SitsOnItsBaselineFromThePoint) {
    TextColor = GREEN;
    DrawTextAt(TypePoint(100, 200), sample, 0.0);
    Box b = ink();
    EXPECT_NEAR(b.bottom, 200, 1.5);
    EXPECT_NEAR(b.top, 210, 2); // capitals are about 100 font units high
    EXPECT_GE(b.left, 99.5);
    EXPECT_LE(b.left, 102);
    EXPECT_LE(b.right, 100 + widthOfText(GLUT_STROKE_ROMAN, sample.c_str()) + 1);
    Channels c = channelSums(); // smoothed strokes: shades of green only
    EXPECT_GT(c.g, 255 * 20);
    EXPECT_EQ(c.r + c.b, 0);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
}

TEST_F(Text, LeftOfAndCentredPlaceByTheWidth) {
    double w = widthOfText(GLUT_STROKE_ROMAN, sample.c_str());
    Box at = drawn([] { DrawTextAt(TypePoint(100, 200), sample, 0.0); });
    Box leftOf = drawn([] { DrawTextLeftOf(TypePoint(400, 300), sample); });
    Box centred = drawn([] { DrawTextCentredAt(TypePoint(256, 100), sample); });
    EXPECT_NEAR(leftOf.left - at.left, 300 - w, 1);
    EXPECT_NEAR(leftOf.right - at.right, 300 - w, 1);
    EXPECT_NEAR(leftOf.bottom - at.bottom, 100, 1);
    EXPECT_NEAR(centred.left - at.left, 156 - w / 2, 1);
    EXPECT_NEAR(centred.bottom - at.bottom, -100, 1);

    MyTextSize = 20;
    Box top = drawn([] { DrawTextAtCentreTop("H"); });
    EXPECT_NEAR(top.bottom, 512 - 28, 1.5);
    EXPECT_NEAR((top.left + top.right) / 2, 256, 1.5);
}

TEST_F(Text, Wrapping) {
    struct {
        const char* text;
        double size, wrap;
        int lines; // lines with ink, baselines 18 x size / 14 apart
        double bottomLineBaseline;
    } cases[] = {
        {"AAA AAA", 14, 30, 2, 282},    {"AAA AAA", 14, 0, 1, 300}, // no wrapping
        {"AA\nAA", 14, 0, 1, 300},                                  // a newline stays on the line
        {"AA\nAA", 14, 100, 2, 282},    // ... or starts a new one when wrapping
        {"A\n\nA", 14, 100, 2, 264},    // an empty line between
        {"AAAAAAAAAA", 14, 20, 4, 246}, // a word wider than the wrap is split
        {"A\nA", 28, 100, 2, 264},      // the pitch grows with the size
        {"AAA AAA", 14, 1000, 1, 300},  // fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.wrap);
        MyTextSize = c.size;
        EraseGraphics(BLACK);
        DrawTextAt(TypePoint(50, 300), c.text, c.wrap);
        Box b = ink();
        EXPECT_NEAR(b.bottom, c.bottomLineBaseline, 1.5);
        EXPECT_NEAR(b.top, 300 + 10 * c.size / 14, 2);
        if (c.lines == 1) {
            EXPECT_GT(b.right - b.left, widthOfText(GLUT_STROKE_ROMAN, c.text) * 0.75);
        }
    }
    MyTextSize = 14;
    // "AAA AAA" wrapped at 30: both lines are three A's wide.
    EraseGraphics(BLACK);
    DrawTextAt(TypePoint(50, 300), "AAA AAA", 30);
    EXPECT_LT(ink().right, 50 + 24 + 1);

    EraseGraphics(BLACK);
    DrawTextAt(TypePoint(50, 300), "\n", 100);
    DrawTextAt(TypePoint(50, 300), "", 100);
    DrawTextAt(TypePoint(50, 300), "", 0);
    EXPECT_EQ(ink().ink, 0);
}

TEST_F(Text, TabsDrawAsEightSpaces) {
    Box plain = drawn([] { DrawTextAt(TypePoint(100, 200), "A", 0.0); });
    Box tabbed = drawn([] { DrawTextAt(TypePoint(100, 200), "\tA", 0.0); });
    Box wrapped = drawn([] { DrawTextAt(TypePoint(100, 200), "\tA", 500); });
    EXPECT_NEAR(tabbed.left - plain.left, 84, 1);
    EXPECT_NEAR(wrapped.left - plain.left, 84, 1);
}

TEST_F(Text, BoldThickensStrokesOnly) {
    Box thin = drawn([] { DrawTextAt(TypePoint(100, 200), sample, 0.0); });
    long thinInk = channelSums().g;
    TextStyleBold = true;
    Box bold = drawn([] { DrawTextAt(TypePoint(100, 200), sample, 0.0); });
    long boldInk = channelSums().g;
    EXPECT_NEAR(bold.left, thin.left, 1);
    EXPECT_NEAR(bold.right, thin.right, 1);
    EXPECT_NEAR(bold.bottom, thin.bottom, 1);
    EXPECT_GT(boldInk, thinInk * 3 / 2);
}

TEST_F(Text, ScalesWithUserCoordinates) {
    DefineUserCoordinates(0, 0, 1024, 1024); // two user units per pixel
    DrawTextAt(TypePoint(200, 400), sample, 0.0);
    wobtest::InkBox b = wobtest::inkBox();
    double w = widthOfText(GLUT_STROKE_ROMAN, sample.c_str()) / 2; // in pixels
    EXPECT_NEAR(b.xmin, 100, 2);
    EXPECT_LE(b.xmax, 100 + w + 1);
    EXPECT_NEAR(b.ymax, 512 - 200, 1.5);
}

// Sized in pixels, text lands on the same window pixels whatever the user
// rectangle: the same box as in pixel mode, upright on mirrored rectangles,
// measured, placed and wrapped in user units that match.
TEST_F(Text, SizedInPixelsKeepsItsShapeOnAnyRectangle) {
    struct Drawn {
        wobtest::InkBox at, leftOf, top, wrapped;
        double width;
    };
    // Draws at the window pixels (100, 312), left of (400, 212), at the top,
    // and wrapped at 30 pixels from (50, 212), under the current rectangle.
    auto draw = [] {
        Drawn d;
        double unitsAcross = (xMax() - xMin()) / HCxMax();
        EraseGraphics(BLACK);
        DrawTextAt(HCToTypePoint(100, 312), sample, 0.0);
        d.at = wobtest::inkBox();
        EraseGraphics(BLACK);
        DrawTextLeftOf(HCToTypePoint(400, 212), sample);
        d.leftOf = wobtest::inkBox();
        EraseGraphics(BLACK);
        DrawTextAtCentreTop(sample);
        d.top = wobtest::inkBox();
        EraseGraphics(BLACK);
        DrawTextAt(HCToTypePoint(50, 212), "AAA AAA", 30 * Abs(unitsAcross));
        d.wrapped = wobtest::inkBox();
        d.width = widthOfText(GLUT_STROKE_ROMAN, sample.c_str()) / unitsAcross;
        return d;
    };
    MyTextSize = 20;
    Drawn want = draw(); // pixel mode: user units are pixels
    ASSERT_GT(want.at.count, 50);
    ASSERT_GT(want.wrapped.ymax - want.wrapped.ymin, 30); // two lines

    struct {
        double xmin, ymin, xmax, ymax;
    } rectangles[] = {{0, 0, 12, 2.4}, {-3, -1, 3, 1}, {0, 0, 1024, 1024}, {0, 0, 512, 512},
                      {12, 0, 0, 2.4}, {0, 2.4, 12, 0}}; // mirrored across, then up
    TextSizeInPixels = true;
    for (const auto& r : rectangles) {
        SCOPED_TRACE(testing::Message()
                     << r.xmin << " " << r.ymin << " " << r.xmax << " " << r.ymax);
        DefineUserCoordinates(r.xmin, r.ymin, r.xmax, r.ymax);
        Drawn got = draw();
        EXPECT_NEAR(got.width, want.width, 1e-9);
        for (auto [g, w] : {std::pair{got.at, want.at}, std::pair{got.leftOf, want.leftOf},
                            std::pair{got.top, want.top}, std::pair{got.wrapped, want.wrapped}}) {
            EXPECT_NEAR(g.xmin, w.xmin, 1);
            EXPECT_NEAR(g.xmax, w.xmax, 1);
            EXPECT_NEAR(g.ymin, w.ymin, 1);
            EXPECT_NEAR(g.ymax, w.ymax, 1);
        }
    }
}
