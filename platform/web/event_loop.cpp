// The event loop of the browser build: the page's own (emscripten's GLUT
// runs it from the browser's animation frames and timeouts, which keep to
// the browser's monotonic clock), in place of MacWOB/core/event_loop.cpp,
// which waits on an X connection. A page has no window to close: the close
// function is kept and never called.
#include "MacWOB/core/internal.h"

#include <GL/freeglut.h>

void armLoopTimer(unsigned int milliseconds, void (*callback)(int), int value) {
    glutTimerFunc(milliseconds, callback, value);
}

void RunGraphics() {
    leavingEventLoop = false;
    glutMainLoop();
}

void LeaveGraphics() {
    leavingEventLoop = true;
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutLeaveMainLoop();
}

void SetCloseFunction(void (*)()) {}

// Emscripten's GLUT sends Backspace as the special key 120 and Delete as
// Delete's special key.
char typedSpecialKey(int key) {
    if (key == 120)
        return '\b';
    if (key == GLUT_KEY_DELETE)
        return '\x7f';
    return 0;
}

// The page keeps the canvas's picture.
void keepWindowPicture(bool) {}
