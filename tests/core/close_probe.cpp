// A small WOB program for the window-close test: it says "ready" once its
// window (titled "close probe PID") is open and the event loop runs (a
// timer's first firing: a window covered by another test's never paints
// until it is uncovered), and then what happens when
// the user closes it: whether the close function ran, whether RunGraphics
// returned (exit status 3) and whether the exit handlers ran. With
// "--close-function" it sets one.
#include "MacWOB/WOB.h"

#include "tests/support/driver_pin.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void say(const char* line) {
    printf("%s\n", line);
    fflush(stdout);
}

void paint() {
    EraseGraphics(BLACK);
}

void loopRuns(int) {
    say("ready");
}

void closed() {
    // The window still exists: the program may read it or draw a last time.
    say(HCxMax() > 0 ? "close function, window still there" : "close function, no window");
}

void exitHandler() {
    say("exit handler");
}

} // namespace

int main(int argc, char** argv) {
    const bool withCloseFunction = argc > 1 && strcmp(argv[1], "--close-function") == 0;
    char title[64];
    snprintf(title, sizeof title, "close probe %d", static_cast<int>(getpid()));
    InitGraphics(title, 64, 64, argc, argv);
    wobtest::pinGLDriver();
    atexit(exitHandler);
    SetPaintFunction(paint);
    SetOnceOffTimerFunction(loopRuns, 0.01, 1);
    if (withCloseFunction)
        SetCloseFunction(closed);
    RunGraphics();
    say("RunGraphics returned");
    return 3;
}
