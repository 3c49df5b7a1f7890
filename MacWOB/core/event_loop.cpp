// The event loop: WOB's own one-shot timers on the monotonic clock, the
// window system's events and repaints, and between rounds a wait on the
// window system's connection until its next event or the next timer due.
//
// freeglut's own loop is not used: Debian's freeglut times glutTimerFunc by
// the time of day, so a step of the clock (the time service, a suspend, an
// administrator) would hold every timer for the length of the step or fire
// them all at once. poll counts its timeout on the monotonic clock. Each
// round calls glutMainLoopEvent, which does the rest of what freeglut's loop
// does (events, its own timers, repaints, closed windows). Timers armed with
// glutTimerFunc directly, a repaint asked for inside a paint function and
// the like are served within kLongestWait.
//
// X11 only: the browser build has a loop of its own (platform/web).
#include "MacWOB/core/internal.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <bitset>
#include <cmath>
#include <vector>

// XESetWireToEvent, Xlib's hook for extension writers; its header defines
// min and max.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace {

struct LoopTimer {
    double due;          // ms of the monotonic clock
    unsigned long order; // arming order: timers due together fire as armed
    void (*callback)(int);
    int value;
};
std::vector<LoopTimer> loopTimers;
unsigned long timersArmed = 0;

void (*closeFunction)() = nullptr;
bool windowClosed = false; // the user closed the window while a close function was set

// The longest the loop sleeps without an event or a timer of its own due.
const double kLongestWait = 20; // ms

// Timers due when the round began, in order; none armed during the round,
// so that a 0 ms timer that arms itself again waits for the next round.
void fireDueTimers() {
    const double now = MonotonicClockMilliseconds();
    const unsigned long armedBefore = timersArmed;
    while (!leavingEventLoop) {
        auto next = loopTimers.end();
        for (auto t = loopTimers.begin(); t != loopTimers.end(); ++t) {
            if (t->due <= now && t->order < armedBefore &&
                (next == loopTimers.end() || t->due < next->due ||
                 (t->due == next->due && t->order < next->order)))
                next = t;
        }
        if (next == loopTimers.end())
            return;
        const LoopTimer timer = *next;
        loopTimers.erase(next);
        timer.callback(timer.value);
    }
}

double millisecondsToNextTimer() {
    double wait = kLongestWait;
    const double now = MonotonicClockMilliseconds();
    for (const LoopTimer& t : loopTimers)
        wait = std::min(wait, t.due - now);
    return std::max(wait, 0.0);
}

// Until the connection has something to read or `milliseconds` have passed.
void waitForEvents(double milliseconds) {
    Display* display = glXGetCurrentDisplay();
    if (!display) { // no window's context current: nothing to wait on but time
        poll(nullptr, 0, static_cast<int>(std::ceil(milliseconds)));
        return;
    }
    XFlush(display);
    if (XPending(display) > 0)
        return; // already read from the connection: poll would not see it
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(std::ceil(milliseconds)));
}

// A held key gives one press and one release. freeglut's own way to drop
// the server's repeats takes a release for a repeat when the key is down
// by the time the release is read: a key let go and pressed again before
// the program reads its release (a busy frame, a level loading) lost the
// release and the second press. Instead the server is asked to send a
// held key's repeats as presses alone (detectable auto-repeat), and those
// are dropped as they come off the connection, in order, by key code: a
// press of a key already down. The server's keyboard as the window finds
// it when the pointer or the focus comes back (KeymapNotify) replaces what
// was noted, so that a key let go elsewhere is not taken as down.
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
WireToEvent pressToEvent, releaseToEvent, keymapToEvent;
std::bitset<256> keysDown;

Bool keyPressArrived(Display* display, XEvent* event, xEvent* wire) {
    if (!pressToEvent(display, event, wire))
        return False;
    const unsigned code = event->xkey.keycode & 255;
    if (keysDown[code])
        return False;
    keysDown[code] = true;
    return True;
}

Bool keyReleaseArrived(Display* display, XEvent* event, xEvent* wire) {
    if (!releaseToEvent(display, event, wire))
        return False;
    keysDown[event->xkey.keycode & 255] = false;
    return True;
}

Bool keymapArrived(Display* display, XEvent* event, xEvent* wire) {
    if (keymapToEvent(display, event, wire)) {
        for (unsigned code = 8; code < 256; code++)
            keysDown[code] = (event->xkeymap.key_vector[code / 8] >> (code % 8)) & 1;
    }
    return False; // freeglut has no use for it
}

// Once for each window the loop serves; where the server cannot send
// repeats as presses alone, freeglut's own dropping stays.
void dropKeyRepeats() {
    static Display* watchedDisplay = nullptr;
    static GLXDrawable watchedWindow = 0;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (!display || (display == watchedDisplay && window == watchedWindow))
        return;
    watchedDisplay = display;
    watchedWindow = window;
    Bool detectable = False;
    if (!XkbSetDetectableAutoRepeat(display, True, &detectable) || !detectable)
        return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return;
    // The same display again (a window made after another): its hooks are
    // this file's already.
    WireToEvent previous = XESetWireToEvent(display, KeyPress, keyPressArrived);
    if (previous != keyPressArrived) {
        pressToEvent = previous;
        releaseToEvent = XESetWireToEvent(display, KeyRelease, keyReleaseArrived);
        keymapToEvent = XESetWireToEvent(display, KeymapNotify, keymapArrived);
    }
    keysDown.reset();
    XSelectInput(display, window, attributes.your_event_mask | KeymapStateMask);
    glutIgnoreKeyRepeat(0);
}

// freeglut calls this while it destroys the window, with its context still
// current: the user closed it, or the loop ended and released it.
void closeEvent() {
    if (leavingEventLoop)
        return;
    windowClosed = true;
    if (closeFunction)
        closeFunction();
    leavingEventLoop = true; // the window is gone: nothing more reaches the program
}

} // namespace

void armLoopTimer(unsigned int milliseconds, void (*callback)(int), int value) {
    loopTimers.push_back(
        {MonotonicClockMilliseconds() + milliseconds, timersArmed++, callback, value});
}

bool runEventLoopRound() {
    fireDueTimers();
    if (leavingEventLoop)
        return false;
    const unsigned long paintsBefore = paintsMade;
    dropKeyRepeats();
    glutMainLoopEvent();
    if (leavingEventLoop || windowClosed)
        return false;
    if (callIdleFunction())
        return false;
    // A paint that asked for the next one: freeglut holds that repaint for
    // its next round, and no event would come to wake the wait for it.
    return !(repaintAsked && paintsMade != paintsBefore);
}

void RunGraphics() {
    leavingEventLoop = false;
    windowClosed = false;
    // The loop repaints what is uncovered: the server need keep nothing.
    keepWindowPicture(false);
    while (!leavingEventLoop && !windowClosed) {
        if (runEventLoopRound())
            waitForEvents(millisecondsToNextTimer());
    }
    // The window and the window system's state go; with them every timer.
    leavingEventLoop = true;
    loopTimers.clear();
    glutExit();
}

void LeaveGraphics() {
    leavingEventLoop = true;
}

void SetCloseFunction(void (*func)()) {
    closeFunction = func;
    glutCloseFunc(func ? closeEvent : nullptr);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE,
                  func ? GLUT_ACTION_CONTINUE_EXECUTION : GLUT_ACTION_EXIT);
}

void keepWindowPicture(bool keep) {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (!display || !window)
        return;
    XSetWindowAttributes attributes = {};
    attributes.backing_store = keep ? Always : NotUseful;
    XChangeWindowAttributes(display, window, CWBackingStore, &attributes);
}

// freeglut on X types Backspace and Delete as the characters 8 and 127.
char typedSpecialKey(int) {
    return 0;
}
