// The window and its event loop: initialisation, frame control, full
// screen, callback registration, pop-up menus and the handlers that turn
// GLUT's events into calls of the application's functions. Timers and the
// clock are in timers.cpp, the loop itself in event_loop.cpp. Everything here runs on the
// event-loop thread.
#include "MacWOB/core/internal.h"
#include "MacWOB/render/render_local.h"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

bool WOBClosed = false;
bool leavingEventLoop = false;
bool repaintAsked = false;
unsigned long paintsMade = 0;

static int glutWindow = 0;
static int nextMenuIdentifier = 0; // the last menu item identifier handed out
int windowedX = 0, windowedY = 0;

static void (*paintFunction)() = nullptr;
static void (*keyPressFunction)(char) = nullptr;
static void (*keyReleaseFunction)(char) = nullptr;
static void (*buttonDownFunction)(int, double, double) = nullptr;
static void (*buttonUpFunction)(int, double, double) = nullptr;
static void (*mouseMovedFunction)(double, double) = nullptr;
static void (*mouseDraggedFunction)(double, double) = nullptr;
static void (*menuFunction)(int) = nullptr;
static void (*idleFunction)() = nullptr;

// The size RunWindowed falls back to when it has no saved size.
static const int defaultWindowedWidth = 640, defaultWindowedHeight = 480;

// The window of title at width x height pixels, or the window system's
// default size when either is 0; `expression` names the call in the
// assertion message should creation fail.
static void initGraphics(int argc, char** argv, const char* title, int width, int height,
                         const char* expression) {
    wobrender::beforeRendererStarts();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA);
    if (width > 0 && height > 0) {
        glutInitWindowSize(width, height);
    }
    if ((glutWindow = glutCreateWindow(title)) == 0) {
        fprintf(stderr, "%s:%u: failed assertion `%s'\n", "WOB", static_cast<unsigned>(__LINE__),
                expression);
        abort();
    }
    glutReshapeFunc(windowReshaped);
    glutDisplayFunc(redisplayEvent);
    keepWindowPicture(true);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);

    // Holding a key gives one press and one release. Repeats are ignored for
    // this window only: switching the X server's auto-repeat off would
    // outlast the program for every other one. (The X event loop drops
    // them its own way where the server allows: event_loop.cpp.)
    glutIgnoreKeyRepeat(1);

    setAttributeDefaults();
    WOBClosed = false;
    SetRandomSeed();
}

void InitGraphics(int argc, char** argv) {
    initGraphics(argc, argv, "Window", 0, 0, "glutWindow = glutCreateWindow(\"Window\")");
}

void InitGraphics(const char* title, int width, int height, int argc, char** argv) {
    if (width <= 0 || height <= 0) {
        fprintf(stderr,
                "InitGraphics: window size %d x %d ignored (both must be positive); the window "
                "system's default size is used.\n",
                width, height);
        width = height = 0;
    }
    initGraphics(argc, argv, title ? title : "Window", width, height,
                 "glutWindow = glutCreateWindow(title)");
}

void InitGraphics(long BackColor, int argc, char** argv) {
    InitGraphics(argc, argv);
    setGLClearColor(BackColor);
}

static double lastPaintStart = 0; // ms of the monotonic clock
static double frameSeconds = 0;

double FrameSeconds() {
    return frameSeconds;
}

void askForRepaint() {
    repaintAsked = true;
    glutPostRedisplay();
}

void RequestRepaint() {
    askForRepaint();
}

void ShowGraphics() {
    glFinish();
    glutSwapBuffers();
}

void FlushGraphics() {
    wobrender::flush();
    wobrender::cleared();
}

void CloseGraphics() {
    WOBClosed = true;
}

void ResizeWOB() {}

void restoreKeyRepeatSettings() {
    printf("This is where I *would* be resetting key repeat settings...\n");
}

void RunFullScreen() {
    windowedX = Round(HCxMax());
    windowedY = Round(HCyMax());
    glutFullScreen();
    glutSetCursor(GLUT_CURSOR_NONE);
}

void RunWindowed() {
    int width = windowedX, height = windowedY;
    bool fullScreen = glutGet(GLUT_FULL_SCREEN) != 0;
    if (width <= 0 || height <= 0) {
        // Never full screen through RunFullScreen: keep a window as it is,
        // give one made full screen some other way a usable size.
        width = fullScreen ? defaultWindowedWidth : glutGet(GLUT_WINDOW_WIDTH);
        height = fullScreen ? defaultWindowedHeight : glutGet(GLUT_WINDOW_HEIGHT);
    }
    if (fullScreen) {
        glutLeaveFullScreen();
    }
    glutReshapeWindow(width, height);
    glutSetCursor(GLUT_CURSOR_INHERIT);
}

void SetPaintFunction(void (*func)()) {
    paintFunction = func;
    askForRepaint();
}

void SetKeyPressFunction(void (*func)(char)) {
    keyPressFunction = func;
    glutKeyboardFunc(func ? keyPressed : nullptr);
    glutSpecialFunc(func ? specialEvent : nullptr);
}

void SetKeyReleaseFunction(void (*func)(char)) {
    keyReleaseFunction = func;
    glutKeyboardUpFunc(func ? keyReleased : nullptr);
    glutSpecialUpFunc(func ? specialEventUp : nullptr);
}

static void registerMouseHandler() {
    glutMouseFunc(buttonDownFunction || buttonUpFunction ? mouseEvent : nullptr);
}

void SetButtonDownFunction(void (*func)(int, double, double)) {
    buttonDownFunction = func;
    registerMouseHandler();
}

void SetButtonUpFunction(void (*func)(int, double, double)) {
    buttonUpFunction = func;
    registerMouseHandler();
}

void SetMouseMovedFunction(void (*func)(double, double)) {
    mouseMovedFunction = func;
    glutPassiveMotionFunc(func ? mouseMoved : nullptr);
}

void SetMouseDraggedFunction(void (*func)(double, double)) {
    mouseDraggedFunction = func;
    glutMotionFunc(func ? mouseDragged : nullptr);
}

static void idleEvent() {
    if (idleFunction && !leavingEventLoop) {
        idleFunction();
    }
}

bool callIdleFunction() {
    idleEvent();
    return idleFunction != nullptr;
}

void SetIdleFunction(void (*func)()) {
    idleFunction = func;
    glutIdleFunc(func ? idleEvent : nullptr);
}

void SetMenuActionFunction(void (*func)(int)) {
    if (func) {
        menuFunction = func;
    }
}

int CreateMenu() {
    if (!menuFunction) {
        return 0;
    }
    return glutCreateMenu(menuFunction);
}

int AddMenuItem(int menu, const char* title) {
    if (!menuFunction) {
        return 0;
    }
    glutSetMenu(menu);
    glutAddMenuEntry(title, ++nextMenuIdentifier);
    return nextMenuIdentifier;
}

void AddSubMenu(int menu, const char* title, int submenu) {
    glutSetMenu(menu);
    glutAddSubMenu(title, submenu);
}

void SetMenuBar(int menu) {
    glutSetMenu(menu);
    glutAttachMenu(GLUT_MIDDLE_BUTTON);
}

// The rest of the loop's round after LeaveGraphics (the events already
// queued, due timers, a pending repaint) reaches none of the program's
// functions: a program tidies up in the handler that leaves, and a repaint
// after that would draw with what it has just released.
void redisplayEvent() {
    if (leavingEventLoop) {
        return;
    }
    repaintAsked = false; // one asked for from here on is for the next paint
    ++paintsMade;
    const double paintStart = ReadMonotonicMilliseconds();
    frameSeconds = paintsMade > 1 ? (paintStart - lastPaintStart) / 1000.0 : 0.0;
    lastPaintStart = paintStart;
    if (paintFunction) {
        paintFunction();
    } else {
        EraseGraphics(BLACK);
        TextColor = WHITE;
        DrawTextAtCentreTop("No display function.");
    }
    ShowGraphics();
}

void keyPressed(unsigned char key, int, int) {
    if (!leavingEventLoop && keyPressFunction) {
        keyPressFunction(static_cast<char>(key));
    }
}

void keyReleased(unsigned char key, int, int) {
    if (!leavingEventLoop && keyReleaseFunction) {
        keyReleaseFunction(static_cast<char>(key));
    }
}

// Modifier and lock keys alone are no keys of their own: freeglut reports
// them as special keys whose low bytes are letters (Shift_L 0x70 would be
// 'p', Super_L 0x76 'v', Num_Lock 0x6D 'm'), so they are dropped here. The
// keys they modify still arrive as typed (Shift with 'd' is 'D').
static bool isModifierKey(int key) {
    return key == GLUT_KEY_NUM_LOCK || (key >= GLUT_KEY_SHIFT_L && key <= GLUT_KEY_SUPER_R);
}

static bool specialKeysApart = false;

void SetSpecialKeyCodes(bool apart) {
    specialKeysApart = apart;
}

// The char a special key reaches the application as, 0 for none. By
// default the low byte of its code, so that it shares a char with an
// ordinary key (Left is 'd'); apart, F1 to F12 become 0x81 to 0x8C and
// Left to Delete (100 to 111) 0x90 to 0x9B.
static char specialKeyChar(int key) {
    if (isModifierKey(key)) {
        return 0;
    }
    if (char typed = typedSpecialKey(key)) {
        return typed;
    }
    if (!specialKeysApart) {
        return static_cast<char>(key & 0xFF);
    }
    if (key >= GLUT_KEY_F1 && key <= GLUT_KEY_F12) {
        return static_cast<char>(0x80 + key);
    }
    if (key >= GLUT_KEY_LEFT && key <= GLUT_KEY_DELETE) {
        return static_cast<char>(0x90 + key - GLUT_KEY_LEFT);
    }
    return 0;
}

void specialEvent(int key, int, int) {
    char c = specialKeyChar(key);
    if (!leavingEventLoop && keyPressFunction && c != 0) {
        keyPressFunction(c);
    }
}

void specialEventUp(int key, int, int) {
    char c = specialKeyChar(key);
    if (!leavingEventLoop && keyReleaseFunction && c != 0) {
        keyReleaseFunction(c);
    }
}

void mouseEvent(int button, int state, int x, int y) {
    if (leavingEventLoop) {
        return;
    }
    TypePoint P = HCToTypePoint(x, y);
    if (state == GLUT_DOWN) {
        if (buttonDownFunction) {
            buttonDownFunction(button, P.x, P.y);
        }
    } else if (state == GLUT_UP) {
        if (buttonUpFunction) {
            buttonUpFunction(button, P.x, P.y);
        }
    } else {
        fprintf(stderr, "Unknown mouse state, %d, encountered.\n", state);
    }
}

void mouseMoved(int x, int y) {
    if (mouseMovedFunction && !leavingEventLoop) {
        TypePoint P = HCToTypePoint(x, y);
        mouseMovedFunction(P.x, P.y);
    }
}

void mouseDragged(int x, int y) {
    if (mouseDraggedFunction && !leavingEventLoop) {
        TypePoint P = HCToTypePoint(x, y);
        mouseDraggedFunction(P.x, P.y);
    }
}
