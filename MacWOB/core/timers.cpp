// Time and timers: the clock every part of the library reads, Delay, the
// regular timer with catch-up, and once-off timers.
//
// The regular timer keeps its due times on a fixed grid of periods of the
// monotonic clock and computes each next delay from that clock, because the
// loop's timers count whole milliseconds and fire late by however long the
// round before took: re-arming a fixed relative delay would drift. The time of day is no
// use for it: a suspend, or the time service stepping the clock, would make
// it burst through the gap or wait it out. Lateness is made up for a few
// periods at a time; beyond that the grid moves on and the time is skipped.
#include "MacWOB/core/internal.h"

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

static bool (*regularTimerFunction)() = nullptr;
static void (*timerWarningFunction)(const char*) = nullptr; // null: standard output
double timerPeriod = 0;
double nextTimerFire = 0;

static double timeOfDayMilliseconds() {
    struct timeval tv;
    if (gettimeofday(&tv, nullptr) != 0) {
        fprintf(stderr, "Unable to obtain time of day, error #%d.\n", errno);
        return 0.0;
    }
    return tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0;
}

double MonotonicClockMilliseconds() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts); // cannot fail for this clock on Linux
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Atomic because the audio thread reads the clock while a test may swap it.
static std::atomic<ClockSource> clockSource{timeOfDayMilliseconds};
// Read on the event-loop thread only.
static ClockSource timerClockSource = MonotonicClockMilliseconds;

void SetClockSource(ClockSource source) {
    clockSource.store(source ? source : timeOfDayMilliseconds);
}

void SetTimerClockSource(ClockSource source) {
    timerClockSource = source ? source : MonotonicClockMilliseconds;
}

double ReadMilliseconds() {
    return clockSource.load()();
}

double ReadMonotonicMilliseconds() {
    return timerClockSource();
}

void Delay(int NrMilliseconds) {
    if (NrMilliseconds <= 0) {
        return;
    }
    struct timespec left = {NrMilliseconds / 1000, (NrMilliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

TimerScheduler scheduleOneShotTimer = armLoopTimer;

void SetTimerWarningFunction(void (*func)(const char* line)) {
    timerWarningFunction = func;
}

// One warning of the regular timer, a whole line, to where the program
// routes them.
static void timerWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void timerWarning(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (timerWarningFunction)
        timerWarningFunction(line);
    else
        fputs(line, stdout);
}

// GLUT counts its timers in whole milliseconds and may fire one up to that
// much early: an early firing within it is the window system's rounding, not
// news worth a line.
static const double timerResolution = 0.001; // seconds
// Allowed for the rounding of clock readings and sums of periods in doubles.
static const double roundingAllowance = 1e-6; // seconds

// Whole milliseconds, never negative (a negative unsigned delay would be weeks).
static unsigned int timerMilliseconds(double seconds) {
    int ms = Round(seconds * 1000);
    return ms > 0 ? static_cast<unsigned int>(ms) : 0u;
}

// Whole milliseconds, a remaining fraction rounded up: rounding down would
// arm a timer that fires before the due time, and with under half a
// millisecond left, 0 ms again and again until it is due.
static unsigned int delayUntilDue(double seconds) {
    double ms = std::ceil((seconds - roundingAllowance) * 1000);
    return ms > 0 ? static_cast<unsigned int>(ms) : 0u;
}

static double timerSeconds() {
    return timerClockSource() / 1000.0;
}

void SetRegularTimerFunction(bool (*func)(), double periodInSeconds) {
    if (func && !(periodInSeconds > 0)) {
        // A period of zero or less would make the catch-up loop never end.
        fprintf(stderr, "Regular timer period of %f seconds ignored: it must be positive.\n",
                periodInSeconds);
        return;
    }
    regularTimerFunction = func;
    timerPeriod = periodInSeconds;
    nextTimerFire = timerSeconds() + periodInSeconds;
    scheduleOneShotTimer(delayUntilDue(periodInSeconds), timerEvent, 0);
}

// Holds in force, the time of the timer's clock when the first began, and
// the time held during the firing under way (its reading of the clock is
// that much behind).
static int holdDepth = 0;
static double heldSince = 0;
static double heldInFiring = 0;
// The firing armed before a hold moved the grid comes early, as expected.
static bool gridMovedByHold = false;

void HoldRegularTimer() {
    if (holdDepth++ == 0)
        heldSince = timerSeconds();
}

// The grid moves on by the time held: the calls due before the hold are
// still made, none for the time it lasted.
void ReleaseRegularTimer() {
    if (holdDepth == 0 || --holdDepth > 0)
        return;
    const double held = timerSeconds() - heldSince;
    if (regularTimerFunction && held > 0) {
        nextTimerFire += held;
        heldInFiring += held;
        gridMovedByHold = true;
    }
}

// Once-off timers waiting to fire; the loop hands back only an int, the
// index of the slot, so that a firing after LeaveGraphics can be dropped.
struct OnceOffTimer {
    void (*func)(int);
    int uniqueID;
};
static std::vector<OnceOffTimer> onceOffTimers; // func null: a free slot

static void onceOffTimerEvent(int slot) {
    OnceOffTimer timer = onceOffTimers[static_cast<size_t>(slot)];
    onceOffTimers[static_cast<size_t>(slot)].func = nullptr;
    if (!leavingEventLoop) {
        timer.func(timer.uniqueID);
    }
}

void SetOnceOffTimerFunction(void (*func)(int), double periodInSeconds, int uniqueID) {
    if (!func) {
        return;
    }
    size_t slot = 0;
    while (slot < onceOffTimers.size() && onceOffTimers[slot].func) {
        ++slot;
    }
    if (slot == onceOffTimers.size()) {
        onceOffTimers.push_back({});
    }
    onceOffTimers[slot] = {func, uniqueID};
    armLoopTimer(timerMilliseconds(periodInSeconds), onceOffTimerEvent, static_cast<int>(slot));
}

// Periods made up for in one firing: a few, and never fewer than a quarter
// second's worth, so that a short period still rides out one slow frame.
// More than that behind, the program was held up (stopped, suspended, a
// long load) and bursting through the backlog would only freeze it longer.
static int catchUpLimit() {
    return std::max(8, Round(0.25 / timerPeriod));
}

// After the limit: the grid moves on to the first due time not yet passed.
static void skipTo(double timeNow, int calls, double firstDue) {
    double skipped = std::floor((timeNow - nextTimerFire) / timerPeriod) + 1;
    nextTimerFire += skipped * timerPeriod;
    while (timeNow > nextTimerFire) { // rounding of a huge gap
        nextTimerFire += timerPeriod;
        ++skipped;
    }
    timerWarning("Warning: the regular timer fell %.3f s behind (the program was held up or "
                 "suspended, or the clock jumped): %d updates performed, %.3f s skipped.\n",
                 timeNow - firstDue, calls, skipped * timerPeriod);
}

void timerEvent(int) {
    if (!regularTimerFunction || leavingEventLoop) {
        return;
    }
    double timeNow = timerSeconds();
    double firstDue = nextTimerFire;
    if (firstDue - timeNow > timerPeriod + timerResolution) {
        // Only a clock that steps back gets here: waiting for the old due
        // time would freeze the program for the whole step.
        timerWarning("Warning: the regular timer's clock went back (its next due time was %.3f s "
                     "away); the next update comes one period from now.\n",
                     firstDue - timeNow);
        nextTimerFire = timeNow + timerPeriod;
        scheduleOneShotTimer(delayUntilDue(timerPeriod), timerEvent, 0);
        return;
    }
    heldInFiring = 0;
    int limit = catchUpLimit();
    int calls = 0;
    bool repaint = false;
    // One call for every period fully elapsed. The function may clear itself
    // (SetRegularTimerFunction(nullptr, ...)): then the catch-up stops there.
    // A hold within a call moves the grid on: the clock read above moves on
    // with it.
    while (timeNow + heldInFiring > nextTimerFire && regularTimerFunction && calls < limit &&
           !leavingEventLoop) {
        if (regularTimerFunction()) {
            repaint = true;
        }
        nextTimerFire += timerPeriod;
        ++calls;
    }
    timeNow += heldInFiring;
    firstDue += heldInFiring;
    if (calls == limit && timeNow > nextTimerFire) {
        skipTo(timeNow, calls, firstDue);
    } else if (calls > 1) {
        timerWarning(
            "Warning: %d updates performed at once, due to GLUT being a slow-ass. The timer "
            "fired %.1f ms late, so the function ran once for each period that had passed.\n",
            calls, (timeNow - firstDue) * 1000);
    } else if (calls == 0 && !gridMovedByHold &&
               firstDue - timeNow >= timerResolution - roundingAllowance) {
        timerWarning("Warning: no updates performed - nextTimerFire = %f, timeNow = %f. The timer "
                     "fired %.1f ms before it was due; the next update waits for its time.\n",
                     firstDue, timeNow, (firstDue - timeNow) * 1000);
    }
    gridMovedByHold = false;
    if (repaint) {
        redisplayEvent();
    }
    scheduleOneShotTimer(delayUntilDue(nextTimerFire - timeNow), timerEvent, 0);
}
