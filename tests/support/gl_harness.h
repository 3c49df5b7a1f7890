// The GL test harness. Linking wob_gl_harness (wob_add_test(... GL)) gives a
// test program a main() that opens one real GLUT window with InitGraphics,
// sizes it to windowSize x windowSize pixels and lets the window system
// settle before any test runs. Without an X display the program fails at
// once with a message, instead of GLUT ending it silently.
//
// Tests draw into the back buffer and read it back before any swap; colours
// of opaque fills, lines and points come back exact, blended ones within 2
// per channel (each blended pass rounds to 8 bits).
//
//     class Lines : public wobtest::GLFixture {};
//     TEST_F(Lines, Red) {
//         LineColor = RED;
//         DrawLineSeg(10, 100.5, 200, 100.5);
//         EXPECT_TRUE(wobtest::PixelIs(100, 100.5, RED));
//     }
#ifndef WOB_TESTS_GL_HARNESS_H
#define WOB_TESTS_GL_HARNESS_H

#include "MacWOB/WOB.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace wobtest {

// Width and height of the harness window in pixels.
constexpr int windowSize = 512;

struct RGBA {
    int r, g, b, a;
};
bool operator==(const RGBA& a, const RGBA& b);
std::ostream& operator<<(std::ostream& os, const RGBA& c);

RGBA rgbaOf(long colour); // channels of a 0xRRGGBBAA colour
// The colour of `over` blended onto an opaque `under` (source alpha).
RGBA blendOf(long over, long under);

// The pixel at window pixel (x, y), y downward from the top, read from the
// back buffer (or GL_FRONT after a swap).
RGBA pixelAtHC(int x, int y, unsigned int buffer = 0x0405 /* GL_BACK */);
// The pixel under a point in user coordinates (the pixel whose square holds
// its hardware coordinates).
RGBA pixelAt(double x, double y, unsigned int buffer = 0x0405);

// Opaque expectations are exact; the Near forms allow `tolerance` per channel.
::testing::AssertionResult PixelIs(double x, double y, long colour);
::testing::AssertionResult PixelNear(double x, double y, RGBA expected, int tolerance = 2);
::testing::AssertionResult PixelIsHC(int x, int y, long colour);

// Number of pixels of the whole window that are exactly `colour`.
int countPixels(long colour, unsigned int buffer = 0x0405);

// The smallest box of window pixels (y downward) holding every pixel whose
// colour differs from `background`; count 0 (and an empty box) when none does.
struct InkBox {
    int xmin, xmax, ymin, ymax, count;
};
InkBox inkBox(long background = 0x000000FF, unsigned int buffer = 0x0405);

// Runs rounds of the event loop (the window system's pending events and the
// library's timers due) for about `milliseconds`.
void pumpEvents(int milliseconds);
// Runs rounds of the event loop until the condition holds, however busy the
// machine; false when 20 s pass first.
bool pumpUntil(const std::function<bool()>& condition);
// Pumps events until the window is width x height and its drawable covers
// it (false when 20 s pass first).
bool waitForWindowSize(int width, int height);

// Each test starts from InitGraphics' attribute defaults, pixel-mode user
// coordinates over the whole window, identity matrices, model-view current,
// clipping rectangle over the window and a black back buffer.
class GLFixture : public ::testing::Test {
  protected:
    void SetUp() override;
};

} // namespace wobtest

#endif
