// Tick numbers of the axes, judged by where their ink lands in the 512 x 512
// window: under each x tick and left of each y tick, none where the axes
// cross, sized in pixels on any user rectangle, in any number format, and
// nothing but one warning for a format that is not one.
#include "tests/support/gl_harness.h"

#include <GL/glut.h>

#include <string>
#include <vector>

namespace {

class AxesLabels : public wobtest::GLFixture {
  protected:
    void SetUp() override {
        GLFixture::SetUp();
        TextColor = WHITE;
        AxesTickLabelSize = 10;
    }
};

// The white ink of the window's box [x0, x1] x [y0, y1] (pixels from the top
// left).
wobtest::InkBox inkIn(int x0, int y0, int x1, int y1) {
    wobtest::InkBox b = {1 << 30, -1, 1 << 30, -1, 0};
    std::vector<unsigned char> p(512 * 512 * 4);
    glReadPixels(0, 0, 512, 512, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    for (int y = std::max(y0, 0); y <= std::min(y1, 511); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, 511); ++x) {
            if (p[4 * ((511 - y) * 512 + x) + 1] > 40) { // white text; the axes are red
                b.xmin = std::min(b.xmin, x), b.xmax = std::max(b.xmax, x);
                b.ymin = std::min(b.ymin, y), b.ymax = std::max(b.ymax, y);
                ++b.count;
            }
        }
    }
    return b;
}

// Ink width in pixels of a label drawn at size 10 on the window's pixels.
int inkWidthOf(const std::string& label) {
    double x0 = xMin(), y0 = yMin(), x1 = xMax(), y1 = yMax();
    DefineUserCoordinates(0, 0, HCxMax(), HCyMax());
    MyTextSize = 10;
    EraseGraphics(BLACK);
    DrawTextAt(TypePoint(100, 100), label, 0);
    wobtest::InkBox b = inkIn(0, 0, 511, 511);
    MyTextSize = 14;
    EraseGraphics(BLACK);
    DefineUserCoordinates(x0, y0, x1, y1);
    return b.xmax - b.xmin;
}

std::string printed(const char* format, double v) {
    char text[64];
    snprintf(text, sizeof text, format, v);
    return text;
}

TEST_F(AxesLabels, NumbersUnderTheXTicksAndLeftOfTheYTicks) {
    struct {
        double scale; // user units per unit of the plot
        const char* format;
    } cases[] = {{1, "%g"}, {1, "%.1f"}, {1, "x=%g%%"}, {100, "%g"}, {0.01, "%g"}, {1, "%.0e"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " at scale " << c.scale);
        // 13 x 2.5 plot units over 512 pixels, the axes crossing at (0, 0):
        // the y axis at pixel x 59.1, the x axis at pixel y 256.
        DefineUserCoordinates(-1.5 * c.scale, -1.25 * c.scale, 11.5 * c.scale, 1.25 * c.scale);
        AxesXTickSeparation = c.scale, AxesYTickSeparation = 0.5 * c.scale;
        AxesTickLabelFormat = c.format;
        std::vector<int> widths;
        for (int k = -1; k <= 11; ++k) {
            widths.push_back(inkWidthOf(printed(c.format, k * c.scale)));
        }
        double size = MyTextSize;
        EraseGraphics(BLACK);
        DrawXTickLabels(TypePoint(0, 0));
        DrawYTickLabels(TypePoint(0, 0));
        EXPECT_EQ(MyTextSize, size); // text attributes put back
        EXPECT_FALSE(TextSizeInPixels);

        auto hx = [](double k) { return (k + 1.5) * 512 / 13; };
        for (int k = -1; k <= 11; ++k) {
            SCOPED_TRACE(k);
            wobtest::InkBox b = inkIn(Round(hx(k) - 18), 257, Round(hx(k) + 18), 275);
            if (k == 0) {
                EXPECT_EQ(b.count, 0); // where the axes cross
                continue;
            }
            ASSERT_GT(b.count, 5);
            EXPECT_NEAR((b.xmin + b.xmax) / 2.0, hx(k), 2);
            EXPECT_NEAR(b.xmax - b.xmin, widths[k + 1], 1);
            EXPECT_GE(b.ymin, 259);        // 4 pixels under the axis
            EXPECT_NEAR(b.ymax, 267, 1.5); // baseline: 4 + a 7-pixel capital
        }
        auto hy = [](double v) { return (1.25 - v) * 512 / 2.5; };
        for (double v : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
            SCOPED_TRACE(v);
            // Not below the x axis: the x numbers are there.
            wobtest::InkBox b = inkIn(0, Round(hy(v) - 8), 58, v == 0 ? 258 : Round(hy(v) + 8));
            if (v == 0) {
                EXPECT_EQ(b.count, 0);
                continue;
            }
            ASSERT_GT(b.count, 5);
            EXPECT_LE(b.xmax, 59.1 - 4); // the advance ends 4 pixels left of the axis
            EXPECT_GE(b.xmax, 59.1 - 4 - 4);
            EXPECT_NEAR((b.ymin + b.ymax) / 2.0, hy(v), 2);
        }
    }
}

TEST_F(AxesLabels, DrawAxesNumbersItsTicksOnlyWithAFormat) {
    DefineUserCoordinates(-1.5, -1.25, 11.5, 1.25);
    AxesXTickSeparation = 1, AxesYTickSeparation = 0.5;
    XAxisLabel = YAxisLabel = "";
    DrawAxes();
    EXPECT_EQ(inkIn(0, 258, 511, 300).count, 0);
    AxesTickLabelFormat = "%g";
    DrawAxes();
    EXPECT_GT(inkIn(0, 258, 511, 300).count, 100);
    EraseGraphics(BLACK);
    ShowAxesTicks = false; // no ticks, no numbers
    DrawAxes();
    EXPECT_EQ(inkIn(0, 258, 511, 300).count, 0);
}

// The y axis's label sits beside the axis's upper end, whole in the window
// and clear of the axis line and its ticks: right of them, or left where
// the axis stands at the right edge.
TEST_F(AxesLabels, TheYLabelIsNotDrawnThroughByItsAxis) {
    struct Case {
        double originX; // user units over 0..100
        bool leftOfTheAxis;
    } cases[] = {{50, false}, {0, false}, {100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.originX);
        EraseGraphics(BLACK);
        DefineUserCoordinates(0, 0, 100, 100);
        AxesOrigin = TypePoint(c.originX, 50);
        XAxisLabel = "";
        DrawAxes(); // "y-axis"
        const int axis = std::min(Round(AxesOrigin.HCx()), 511);
        wobtest::InkBox b = inkIn(0, 0, 511, 60);
        ASSERT_GT(b.count, 20);
        EXPECT_GE(b.xmin, 0);
        EXPECT_LE(b.xmax, 511);
        if (c.leftOfTheAxis) {
            EXPECT_LT(b.xmax, axis - 2);
        } else {
            EXPECT_GT(b.xmin, axis + 5 * 512 / 100); // beyond the ticks
        }
        EXPECT_LT(std::abs((c.leftOfTheAxis ? b.xmax : b.xmin) - axis), 60);
    }
}

TEST_F(AxesLabels, FormatsThatAreNotOneNumberLabelNothingAndSaySoOnce) {
    DefineUserCoordinates(-1.5, -1.25, 11.5, 1.25);
    AxesXTickSeparation = 1, AxesYTickSeparation = 0.5;
    for (const char* format : {"%s", "%d", "%g and %g", "%", "no number", "%5.2q", "%n", "%*g"}) {
        SCOPED_TRACE(format);
        AxesTickLabelFormat = format;
        testing::internal::CaptureStderr();
        DrawXTickLabels(TypePoint(0, 0));
        DrawXTickLabels(TypePoint(0, 0));
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "Warning: DrawXTickLabels: tick label format \"" + std::string(format) +
                            "\" labels nothing: it needs exactly one %f, %e, %g or %a "
                            "conversion.\n");
        EXPECT_EQ(inkIn(0, 0, 511, 511).count, 0);
    }
}

} // namespace
