// Time and timers: the clock every part of the library reads, Delay, the
// regular timer with catch-up, and once-off timers. The regular timer keeps
// its due times on a fixed grid of periods and computes each next delay from
// the clock, because GLUT timers count whole milliseconds and may fire a
// little early or late: re-arming a fixed relative delay would drift.
#include "internal.h"

#include <GL/glut.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

static bool (*regularTimerFunction)() = nullptr;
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

// Atomic because the audio thread reads the clock while a test may swap it.
static std::atomic<ClockSource> clockSource{timeOfDayMilliseconds};

void SetClockSource(ClockSource source) {
    clockSource.store(source ? source : timeOfDayMilliseconds);
}

double ReadMilliseconds() {
    return clockSource.load()();
}

void Delay(int NrMilliseconds) {
    if (NrMilliseconds <= 0) {
        return;
    }
    struct timespec left = {NrMilliseconds / 1000, (NrMilliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

TimerScheduler scheduleOneShotTimer = glutTimerFunc;

// Whole milliseconds, never negative (a negative unsigned delay would be weeks).
static unsigned int timerMilliseconds(double seconds) {
    int ms = Round(seconds * 1000);
    return ms > 0 ? static_cast<unsigned int>(ms) : 0u;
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
    nextTimerFire = ReadMilliseconds() / 1000.0 + periodInSeconds;
    scheduleOneShotTimer(timerMilliseconds(periodInSeconds), timerEvent, 0);
}

void SetOnceOffTimerFunction(void (*func)(int), double periodInSeconds, int uniqueID) {
    glutTimerFunc(timerMilliseconds(periodInSeconds), func, uniqueID);
}

void timerEvent(int) {
    if (!regularTimerFunction) {
        return;
    }
    double timeNow = ReadMilliseconds() / 1000.0;
    int calls = 0;
    bool repaint = false;
    // One call for every period fully elapsed. The function may clear itself
    // (SetRegularTimerFunction(nullptr, ...)): then the catch-up stops there.
    while (timeNow > nextTimerFire && regularTimerFunction) {
        if (regularTimerFunction()) {
            repaint = true;
        }
        nextTimerFire += timerPeriod;
        ++calls;
    }
    if (calls > 1) {
        printf("Warning: %d updates performed at once, due to GLUT being a slow-ass.\n", calls);
    }
    if (calls == 0) {
        printf("Warning: no updates performed - nextTimerFire = %f, timeNow = %f\n", nextTimerFire,
               timeNow);
    }
    if (repaint) {
        redisplayEvent();
    }
    scheduleOneShotTimer(timerMilliseconds(nextTimerFire - timeNow), timerEvent, 0);
}
