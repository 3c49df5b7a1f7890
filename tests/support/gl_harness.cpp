// main() and pixel helpers of the GL test harness (see gl_harness.h).
#include "tests/support/gl_harness.h"

#include "tests/support/driver_pin.h"

#include "MacWOB/core/internal.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

namespace wobtest {

bool operator==(const RGBA& a, const RGBA& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

std::ostream& operator<<(std::ostream& os, const RGBA& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Masking to 32 bits first keeps c >> 24 within 255 even when a negative long carries sign bits
// above them. 0xFF8000FF gives {255, 128, 0, 255}.
RGBA rgbaOf(long colour) {
    unsigned long c = static_cast<unsigned long>(colour) & 0xFFFFFFFFul;
    return {static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xFF),
            static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

// Alpha is mixed by the same formula as the colours, and adding 0.5 makes the cast round to
// nearest. 0xFF000080 over 0x000000FF gives {128, 0, 0, 191}.
RGBA blendOf(long over, long under) {
    RGBA o = rgbaOf(over), u = rgbaOf(under);
    double a = o.a / 255.0;
    auto mix = [a](int top, int bottom) {
        return static_cast<int>(top * a + bottom * (1 - a) + 0.5);
    };
    return {mix(o.r, u.r), mix(o.g, u.g), mix(o.b, u.b), mix(o.a, u.a)};
}

RGBA pixelAtHC(int x, int y, unsigned int buffer) {
    // OpenGL counts rows from the bottom, hence the flip below: in a window 512 high, y = 0 reads
    // row 511.
    int height = glutGet(GLUT_WINDOW_HEIGHT);
    unsigned char p[4] = {0, 0, 0, 0};
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

RGBA pixelAt(double x, double y, unsigned int buffer) {
    TypePoint P(x, y);
    // floor, unlike a bare cast, keeps points just outside the window outside: -0.5 becomes -1,
    // not pixel 0.
    return pixelAtHC(static_cast<int>(std::floor(P.HCx())), static_cast<int>(std::floor(P.HCy())),
                     buffer);
}

// Alpha in the window's buffer is whatever blending left there; only the
// colour channels are compared.
static ::testing::AssertionResult compare(const RGBA& got, const RGBA& want, int tolerance,
                                          const char* where) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << where << ": got " << got << ", expected " << want
                                         << " (tolerance " << tolerance << ")";
}

::testing::AssertionResult PixelIs(double x, double y, long colour) {
    std::string where = "pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return compare(pixelAt(x, y), rgbaOf(colour), 0, where.c_str());
}

::testing::AssertionResult PixelNear(double x, double y, RGBA expected, int tolerance) {
    std::string where = "pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return compare(pixelAt(x, y), expected, tolerance, where.c_str());
}

::testing::AssertionResult PixelIsHC(int x, int y, long colour) {
    std::string where = "window pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return compare(pixelAtHC(x, y), rgbaOf(colour), 0, where.c_str());
}

// The whole window, rows from the bottom as OpenGL gives them.
static std::vector<unsigned char> readWindow(unsigned int buffer, int& w, int& h) {
    w = glutGet(GLUT_WINDOW_WIDTH), h = glutGet(GLUT_WINDOW_HEIGHT);
    // The cast comes first so that the whole product is computed in size_t rather than int.
    std::vector<unsigned char> p(static_cast<size_t>(w) * h * 4);
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// Leaves alpha out, as compare does, so the alpha byte of the colour passed to countPixels or
// inkBox has no effect.
static bool sameRGB(const unsigned char* p, const RGBA& c) {
    return p[0] == c.r && p[1] == c.g && p[2] == c.b;
}

int countPixels(long colour, unsigned int buffer) {
    int w, h;
    std::vector<unsigned char> p = readWindow(buffer, w, h);
    RGBA want = rgbaOf(colour);
    int n = 0;
    for (size_t i = 0; i < p.size(); i += 4) {
        n += sameRGB(&p[i], want);
    }
    return n;
}

InkBox inkBox(long background, unsigned int buffer) {
    int w, h;
    std::vector<unsigned char> p = readWindow(buffer, w, h);
    RGBA bg = rgbaOf(background);
    // Starts inside out, so the first differing pixel sets all four edges. With no such pixel it
    // stays {w, -1, h, -1, 0}; test count before using the edges.
    InkBox box = {w, -1, h, -1, 0};
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            if (!sameRGB(&p[(static_cast<size_t>(row) * w + x) * 4], bg)) {
                // Rows arrive bottom first, while the box counts y downward: with h = 512, row 0
                // is y = 511.
                int y = h - 1 - row;
                box.xmin = std::min(box.xmin, x), box.xmax = std::max(box.xmax, x);
                box.ymin = std::min(box.ymin, y), box.ymax = std::max(box.ymax, y);
                ++box.count;
            }
        }
    }
    return box;
}

void pumpEvents(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        runEventLoopRound(); // as the event loop: the library's timers too
        Delay(2);
    } while (std::chrono::steady_clock::now() < end);
}

// Mesa's software driver learns a new window size only when it revalidates
// the drawable (at a viewport change or a swap), and under load that can
// come after the window system reports the size: until then drawing and
// reading back use the old, smaller buffer. Clear to a marker colour and
// read the far corner back; swap and retry until the buffer covers the window.
static bool drawableCoversWindow() {
    // Leaves the viewport, the clear colour and the back buffer changed; callers must set again
    // what they depend on.
    int w = glutGet(GLUT_WINDOW_WIDTH), h = glutGet(GLUT_WINDOW_HEIGHT);
    glViewport(0, 0, w, h);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The top right pixel has the largest column and row in OpenGL's terms, so a buffer too small
    // in either direction does not contain it.
    RGBA corner = pixelAtHC(w - 1, 0);
    // The marker's channels times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153. This
    // comparison includes alpha.
    return corner == RGBA{51, 102, 153, 255};
}

// Until the condition holds, each try after `step`; false when 20 s pass
// first.
static bool stepUntil(const std::function<bool()>& condition, void (*step)()) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
        Delay(2);
    }
    return true;
}

bool pumpUntil(const std::function<bool()>& condition) {
    return stepUntil(condition, [] { runEventLoopRound(); });
}

static bool settleDrawable() {
    return stepUntil(drawableCoversWindow, [] {
        glutSwapBuffers();
        glutMainLoopEvent();
    });
}

// The window system's events only, none of the library's timers.
bool waitForWindowSize(int width, int height) {
    if (!stepUntil(
            [&] {
                return glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height;
            },
            glutMainLoopEvent))
        return false;
    pumpEvents(50);
    return settleDrawable();
}

void GLFixture::SetUp() {
    // An earlier test may have left the window at another size.
    if (glutGet(GLUT_WINDOW_WIDTH) != windowSize || glutGet(GLUT_WINDOW_HEIGHT) != windowSize) {
        glutReshapeWindow(windowSize, windowSize);
        waitForWindowSize(windowSize, windowSize);
    }
    // Needed even when the size already matches, and placed first because the probe overwrites the
    // viewport and back buffer that the lines below set up.
    ASSERT_TRUE(settleDrawable()) << "the GL buffer never reached the window's size";
    setAttributeDefaults();
    // glLoadIdentity acts on the current matrix, so the mode is chosen before it.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DefineUserCoordinates(0, 0, HCxMax(), HCyMax());
    glViewport(0, 0, windowSize, windowSize);
    SetClippingRectangle(0, 0, HCxMax(), HCyMax());
    // Comes last to wipe the marker colour that settleDrawable left behind.
    EraseGraphics(BLACK);
}

} // namespace wobtest

// InitGoogleTest runs first because it removes its own flags from argc and argv before
// InitGraphics receives them.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // An empty DISPLAY counts as unset; either way the program ends before InitGraphics is called.
    if (getenv("DISPLAY") == nullptr || *getenv("DISPLAY") == '\0') {
        fprintf(stderr, "GL tests need an X display: set DISPLAY (scripts/test starts Xvfb).\n");
        return 1;
    }
    InitGraphics(argc, argv);
    wobtest::pinGLDriver();
    // Without this option, freeglut's default on closing a window would end the process in the
    // middle of the tests.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutReshapeWindow(wobtest::windowSize, wobtest::windowSize);
    if (!wobtest::waitForWindowSize(wobtest::windowSize, wobtest::windowSize)) {
        fprintf(stderr, "The test window did not reach %d x %d pixels.\n", wobtest::windowSize,
                wobtest::windowSize);
        return 1;
    }
    // Needed because waitForWindowSize leaves the marker as the clear colour.
    glClearColor(0, 0, 0, 0); // as InitGraphics left it
    return RUN_ALL_TESTS();
}
