// A small WOB program for the clock-step test: the regular timer and a chain
// of once-off timers run, and after a few calls the probe steps the time of
// day through libfaketime's timestamp file, named first on the command line:
// every further argument is an offset written there after ten more calls
// ("+2h" then "+1h" steps the clock forward two hours, then back one). After
// the last step it waits for enough further calls of both kinds, says how
// many it saw and how far the time of day moved at the last step, and
// leaves. A loop that waits on the time of day freezes for the length of a
// back step (once the time of day it counts from lies behind it) and never
// gets there.
#include "MacWOB/WOB.h"

#include "tests/support/driver_pin.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* stampFile = nullptr;
char** steps = nullptr;
int stepCount = 0;
const int callsBetweenSteps = 10, callsAfter = 25;
int regularCalls = 0, onceOffCalls = 0, stepsMade = 0;
double wallBeforeStep = 0, wallAfterStep = 0; // ms of the time of day

double timeOfDay() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0;
}

void stepTheClock() {
    wallBeforeStep = timeOfDay();
    if (FILE* f = fopen(stampFile, "w")) {
        fprintf(f, "%s\n", steps[stepsMade++]);
        fclose(f);
    }
    wallAfterStep = timeOfDay();
}

void finishWhenDone() {
    const int lastStep = stepCount * callsBetweenSteps;
    if (stepsMade == stepCount && regularCalls >= lastStep + callsAfter &&
        onceOffCalls >= callsAfter) {
        printf("regular %d once-off %d time of day stepped %.0f s\n", regularCalls - lastStep,
               onceOffCalls, (wallAfterStep - wallBeforeStep) / 1000.0);
        fflush(stdout);
        SetRegularTimerFunction(nullptr, 0.02);
        LeaveGraphics();
    }
}

void onceOff(int) {
    ++onceOffCalls;
    finishWhenDone();
    SetOnceOffTimerFunction(onceOff, 0.02, 0);
}

bool update() {
    if (++regularCalls % callsBetweenSteps == 0 && stepsMade < stepCount) {
        stepTheClock();
        if (stepsMade == stepCount) {
            onceOffCalls = 0;
            SetOnceOffTimerFunction(onceOff, 0.02, 0);
        }
    }
    finishWhenDone();
    return false;
}

void paint() {
    EraseGraphics(BLACK);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: clock_step_probe STAMP-FILE OFFSET...\n");
        return 2;
    }
    stampFile = argv[1];
    steps = argv + 2;
    stepCount = argc - 2;
    InitGraphics("clock step probe", 64, 64, argc, argv);
    wobtest::pinGLDriver();
    SetPaintFunction(paint);
    SetRegularTimerFunction(update, 0.02);
    RunGraphics();
    return 0;
}
