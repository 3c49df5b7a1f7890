// A small WOB program for the end-to-end input test: a 512 x 512 window over
// user coordinates 0..1024 by 0..768 that reports every key and button on
// standard output, one line each, and quits on Escape.
#include "MacWOB/WOB.h"

#include "tests/support/driver_pin.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

#include <cstdarg>

static void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
}

static bool ready = false;

static void paint() {
    EraseGraphics(BLACK);
    if (!ready && HCxMax() == 512 && HCyMax() == 512) {
        ready = true;
        say("ready\n");
    }
}

// Under a loaded display the size can settle after the last repaint the
// window system asks for: keep repainting until the probe has said "ready".
// The window is raised each time too: other test programs open theirs at the
// same place, and a window covered whole is never repainted.
// (A one-shot chain, not the regular timer, whose warnings would go to the
// pipe the test reads.)
static void repaintUntilReady(int) {
    if (!ready) {
        glutPopWindow();
        glutPostRedisplay();
        SetOnceOffTimerFunction(repaintUntilReady, 0.1, 0);
    }
}

static void keyDown(char c) {
    say("key %d\n", c);
    if (c == 27) {
        exit(0);
    }
}

static void keyUp(char c) {
    say("release %d\n", c);
}

static void buttonDown(int button, double x, double y) {
    say("down %d %.1f %.1f\n", button, x, y);
}

int main(int argc, char** argv) {
    InitGraphics(argc, argv);
    wobtest::pinGLDriver();
    DefineUserCoordinates(0, 0, 1024, 768);
    glutReshapeWindow(512, 512);
    // A title of its own, by which the test finds this window among others.
    char title[64];
    snprintf(title, sizeof title, "input probe %d", static_cast<int>(getpid()));
    glutSetWindowTitle(title);
    SetPaintFunction(paint);
    SetKeyPressFunction(keyDown);
    SetKeyReleaseFunction(keyUp);
    SetButtonDownFunction(buttonDown);
    SetOnceOffTimerFunction(repaintUntilReady, 0.1, 0);
    RunGraphics();
}
