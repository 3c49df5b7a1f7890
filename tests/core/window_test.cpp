// The event loop's handlers fed exactly as GLUT would feed them: keys,
// mouse, menus, the repaint without a paint function, and full screen and
// back. The regular timer has timer_test.cpp.
#include "tests/support/gl_harness.h"

#include "MacWOB/core/internal.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// --- keys and mouse -----------------------------------------------------------

std::vector<std::string> events;
void keyDown(char c) {
    events.push_back("down " + std::to_string(static_cast<int>(c)));
}
void keyUp(char c) {
    events.push_back("up " + std::to_string(static_cast<int>(c)));
}
void buttonDown(int b, double x, double y) {
    events.push_back("press " + std::to_string(b) + " " + std::to_string(x) + " " +
                     std::to_string(y));
}
void buttonUp(int b, double x, double y) {
    events.push_back("release " + std::to_string(b) + " " + std::to_string(x) + " " +
                     std::to_string(y));
}
void moved(double x, double y) {
    events.push_back("move " + std::to_string(x) + " " + std::to_string(y));
}
void dragged(double x, double y) {
    events.push_back("drag " + std::to_string(x) + " " + std::to_string(y));
}

class Input : public wobtest::GLFixture {
  protected:
    void SetUp() override {
        GLFixture::SetUp();
        events.clear();
        DefineUserCoordinates(0, 0, 1024, 768);
    }
    void TearDown() override {
        SetKeyPressFunction(nullptr);
        SetKeyReleaseFunction(nullptr);
        SetButtonDownFunction(nullptr);
        SetButtonUpFunction(nullptr);
        SetMouseMovedFunction(nullptr);
        SetMouseDraggedFunction(nullptr);
    }
};

TEST_F(Input, SpecialKeysArriveAsTheirLowByte) {
    SetKeyPressFunction(keyDown);
    SetKeyReleaseFunction(keyUp);
    keyPressed('d', 5, 5);
    specialEvent(GLUT_KEY_LEFT, 5, 5);
    keyReleased('d', 5, 5);
    specialEventUp(GLUT_KEY_LEFT, 5, 5);
    specialEvent(GLUT_KEY_F1, 0, 0);
    specialEvent(GLUT_KEY_UP, 0, 0);
    keyPressed(27, 0, 0);
    keyPressed(0xE9, 0, 0); // a byte above 127 becomes a negative char
    std::vector<std::string> want = {"down 100", "down 100", "up 100",  "up 100",
                                     "down 1",   "down 101", "down 27", "down -23"};
    EXPECT_EQ(events, want);

    SetKeyPressFunction(nullptr);
    SetKeyReleaseFunction(nullptr);
    events.clear();
    keyPressed('a', 0, 0);
    specialEventUp(GLUT_KEY_DOWN, 0, 0);
    EXPECT_TRUE(events.empty());
}

// Apart, every special key has a code of its own that no typed character
// has; the letters and Latin-1 characters arrive as before.
TEST_F(Input, SpecialKeysApartHaveCodesOfTheirOwn) {
    SetKeyPressFunction(keyDown);
    SetKeyReleaseFunction(keyUp);
    SetSpecialKeyCodes(true);
    const struct {
        int glut;
        char wob;
    } keys[] = {{GLUT_KEY_LEFT, WOBKeyLeft},
                {GLUT_KEY_UP, WOBKeyUp},
                {GLUT_KEY_RIGHT, WOBKeyRight},
                {GLUT_KEY_DOWN, WOBKeyDown},
                {GLUT_KEY_PAGE_UP, WOBKeyPageUp},
                {GLUT_KEY_PAGE_DOWN, WOBKeyPageDown},
                {GLUT_KEY_HOME, WOBKeyHome},
                {GLUT_KEY_END, WOBKeyEnd},
                {GLUT_KEY_INSERT, WOBKeyInsert},
                {GLUT_KEY_BEGIN, WOBKeyBegin},
                {GLUT_KEY_DELETE, WOBKeyDelete},
                {GLUT_KEY_F1, WOBKeyF1},
                {GLUT_KEY_F3, static_cast<char>(WOBKeyF1 + 2)},
                {GLUT_KEY_F12, WOBKeyF12}};
    for (const auto& key : keys) {
        events.clear();
        specialEvent(key.glut, 0, 0);
        specialEventUp(key.glut, 0, 0);
        std::vector<std::string> want = {"down " + std::to_string(key.wob),
                                         "up " + std::to_string(key.wob)};
        EXPECT_EQ(events, want) << "GLUT key " << key.glut;
        // No character a key types: not ASCII, not a Latin-1 letter or sign.
        const unsigned char code = static_cast<unsigned char>(key.wob);
        EXPECT_TRUE(code >= 0x80 && code <= 0x9F) << "GLUT key " << key.glut;
    }
    events.clear();
    keyPressed('d', 0, 0);
    keyPressed(0xE9, 0, 0);
    specialEvent(GLUT_KEY_SHIFT_L, 0, 0); // modifiers alone stay silent
    specialEvent(0x200, 0, 0);            // a code the window system may add later
    std::vector<std::string> want = {"down 100", "down -23"};
    EXPECT_EQ(events, want);

    SetSpecialKeyCodes(false);
    events.clear();
    specialEvent(GLUT_KEY_LEFT, 0, 0);
    want = {"down 100"};
    EXPECT_EQ(events, want);
}

TEST_F(Input, MousePositionsArriveInUserCoordinates) {
    SetButtonDownFunction(buttonDown);
    SetButtonUpFunction(buttonUp);
    SetMouseMovedFunction(moved);
    SetMouseDraggedFunction(dragged);
    mouseEvent(GLUT_LEFT_BUTTON, GLUT_DOWN, 256, 128);
    mouseDragged(0, 512);
    mouseEvent(GLUT_RIGHT_BUTTON, GLUT_UP, 512, 0);
    mouseMoved(128, 256);
    std::vector<std::string> want = {"press 0 512.000000 576.000000", "drag 0.000000 0.000000",
                                     "release 2 1024.000000 768.000000",
                                     "move 256.000000 384.000000"};
    EXPECT_EQ(events, want);

    testing::internal::CaptureStderr();
    mouseEvent(GLUT_LEFT_BUTTON, 7, 1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown mouse state, 7, encountered.\n");
    EXPECT_EQ(events.size(), want.size());
}

TEST_F(Input, ButtonUpStillFlowsWithoutButtonDown) {
    SetButtonUpFunction(buttonUp);
    SetButtonDownFunction(buttonDown);
    SetButtonDownFunction(nullptr);
    mouseEvent(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 0, 0);
    mouseEvent(GLUT_MIDDLE_BUTTON, GLUT_UP, 0, 0);
    std::vector<std::string> want = {"release 1 0.000000 768.000000"};
    EXPECT_EQ(events, want);
}

// The handler that leaves may release what the others use: events still
// queued, due timers and a pending repaint in the same round of the loop
// must not reach the program any more.
int paints = 0;
void countPaint() {
    ++paints;
}
void leaveOnQ(char c) {
    keyDown(c);
    if (c == 'q')
        LeaveGraphics();
}
void onceOff(int id) {
    events.push_back("timer " + std::to_string(id));
}
// One round of the event loop, with a repaint asked for, once a 0 ms timer
// is surely due.
void roundOfTheLoop() {
    Delay(5);
    glutPostRedisplay();
    runEventLoopRound();
}

TEST_F(Input, NothingReachesTheProgramOnceItLeaves) {
    paints = 0;
    SetKeyPressFunction(leaveOnQ);
    SetKeyReleaseFunction(keyUp);
    SetButtonDownFunction(buttonDown);
    SetMouseMovedFunction(moved);
    SetMouseDraggedFunction(dragged);
    SetPaintFunction(countPaint);
    SetOnceOffTimerFunction(onceOff, 0, 7);
    roundOfTheLoop();
    keyPressed('a', 0, 0);
    redisplayEvent();
    std::vector<std::string> want = {"timer 7", "down 97"};
    EXPECT_EQ(events, want);
    const int paintsBefore = paints; // the one asked for, and the loop's own
    EXPECT_GE(paintsBefore, 1);

    SetOnceOffTimerFunction(onceOff, 0, 8);
    keyPressed('q', 0, 0);
    keyPressed('b', 0, 0);
    keyReleased('b', 0, 0);
    specialEvent(GLUT_KEY_LEFT, 0, 0);
    specialEventUp(GLUT_KEY_LEFT, 0, 0);
    mouseEvent(GLUT_LEFT_BUTTON, GLUT_DOWN, 1, 1);
    mouseMoved(2, 2);
    mouseDragged(3, 3);
    redisplayEvent();
    roundOfTheLoop();
    want.push_back("down 113");
    EXPECT_EQ(events, want);
    EXPECT_EQ(paints, paintsBefore);

    leavingEventLoop = false; // as RunGraphics does
    SetPaintFunction(nullptr);
}

// --- menus, repaint, full screen ------------------------------------------------

int chosen = 0;
void menuChoice(int item) {
    chosen = item;
}

TEST(Menus, IdentifiersCountAcrossMenus) {
    EXPECT_EQ(CreateMenu(), 0); // no menu function yet
    EXPECT_EQ(AddMenuItem(1, "nothing"), 0);
    SetMenuActionFunction(menuChoice);
    SetMenuActionFunction(nullptr); // ignored
    int first = CreateMenu();
    ASSERT_NE(first, 0);
    EXPECT_EQ(AddMenuItem(first, "One"), 1);
    EXPECT_EQ(AddMenuItem(first, "Two"), 2);
    int second = CreateMenu();
    EXPECT_NE(second, first);
    EXPECT_EQ(AddMenuItem(second, "Three"), 3);
    AddSubMenu(first, "More", second);
    SetMenuBar(first);
    glutSetMenu(first);
    EXPECT_EQ(glutGet(GLUT_MENU_NUM_ITEMS), 3);
    glutDetachMenu(GLUT_MIDDLE_BUTTON);
}

class Window : public wobtest::GLFixture {};

TEST_F(Window, RepaintWithoutPaintFunctionSaysSo) {
    SetPaintFunction(nullptr);
    EraseGraphics(BLUE);
    redisplayEvent(); // erases to black, writes the notice, swaps
    // Mesa's software driver keeps the back buffer across the swap, while
    // reading its front buffer under Xvfb gives nothing back.
    wobtest::InkBox b = wobtest::inkBox(BLACK);
    ASSERT_GT(b.count, 20);
    EXPECT_NEAR((b.xmin + b.xmax) / 2.0, 256, 2);
    // Baseline 1.4 x 14 pixels from the top; 'p' and 'y' reach below it.
    EXPECT_GE(b.ymax, 19);
    EXPECT_LE(b.ymax, 25);
    EXPECT_LT(b.ymin, 10);
    EXPECT_EQ(wobtest::countPixels(BLUE), 0);
    // Smoothed white strokes: every inked pixel is a grey.
    std::vector<unsigned char> p(512 * 512 * 4);
    glReadPixels(0, 0, 512, 512, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    int greys = 0, brightest = 0;
    for (size_t i = 0; i < p.size(); i += 4) {
        greys += p[i] > 0 && p[i] == p[i + 1] && p[i] == p[i + 2];
        brightest = std::max(brightest, int(p[i]));
    }
    EXPECT_EQ(greys, b.count);
    EXPECT_GT(brightest, 200);
}

int repaints = 0;
void countRepaint() {
    ++repaints;
}

// The window system may repaint on its own (exposures) under load, so only
// the request's own effect is checked: a repaint from the event loop. A
// window that another test program's window covers whole is never repainted,
// asked for or not, so the window is kept raised while it waits.
TEST_F(Window, RepaintRequestsRepaintFromTheEventLoop) {
    SetPaintFunction(countRepaint);
    glutPopWindow();
    wobtest::pumpEvents(100); // the repaints SetPaintFunction and the raise ask for
    repaints = 0;
    RequestRepaint();
    RequestRepaint();
    EXPECT_EQ(repaints, 0); // not from inside the request
    EXPECT_TRUE(wobtest::pumpUntil([] {
        glutPopWindow();
        return repaints >= 1;
    }));
    SetPaintFunction(nullptr);
}

TEST_F(Window, FullScreenAndBack) {
    RunWindowed(); // before any RunFullScreen: the window stays usable as it is
    ASSERT_TRUE(wobtest::waitForWindowSize(512, 512));
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_INHERIT);

    RunFullScreen();
    EXPECT_EQ(windowedX, 512);
    EXPECT_EQ(windowedY, 512);
    EXPECT_TRUE(wobtest::pumpUntil([] { return glutGet(GLUT_WINDOW_WIDTH) > 512; }));
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_NONE);

    RunWindowed();
    EXPECT_TRUE(wobtest::waitForWindowSize(512, 512));
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_INHERIT);
}

// The resize function hears each new size once the user rectangle is
// mapped onto it: a point's pixels already follow the new size.
std::vector<std::string> sizes;
void resized(int width, int height) {
    TypePoint corner = HCToTypePoint(width, 0);
    sizes.push_back(std::to_string(width) + "x" + std::to_string(height) + " " +
                    std::to_string(Round(corner.x)) + "," + std::to_string(Round(corner.y)));
}

TEST_F(Window, TheResizeFunctionHearsEveryNewSize) {
    DefineUserCoordinates(0, 0, 1024, 768);
    sizes.clear();
    SetResizeFunction(resized);
    glutReshapeWindow(300, 200);
    ASSERT_TRUE(wobtest::waitForWindowSize(300, 200));
    glutReshapeWindow(512, 512);
    ASSERT_TRUE(wobtest::waitForWindowSize(512, 512));
    SetResizeFunction(nullptr);
    glutReshapeWindow(400, 400);
    ASSERT_TRUE(wobtest::waitForWindowSize(400, 400));
    glutReshapeWindow(512, 512);
    ASSERT_TRUE(wobtest::waitForWindowSize(512, 512));
    std::vector<std::string> want = {"300x200 1024,768", "512x512 1024,768"};
    EXPECT_EQ(sizes, want);
}

TEST(Frame, SmallCallsDoWhatTheySay) {
    WOBClosed = false;
    CloseGraphics();
    EXPECT_TRUE(WOBClosed);
    ResizeWOB();
    testing::internal::CaptureStdout();
    restoreKeyRepeatSettings();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "This is where I *would* be resetting key repeat settings...\n");
}

} // namespace
