// The regular timer fed exactly as GLUT would feed it, under stand-in
// clocks (the time of day and the timer's own monotonic clock) with its
// delays recorded: catch-up and the grid of due times, early firings and the
// rounding of delays, clock jumps and long gaps, and the clock itself.
#include "tests/support/gl_harness.h"

#include "MacWOB/core/internal.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

double clockMs = 0; // the timer's clock
double wallMs = 0;  // the time of day
double standInClock() {
    return clockMs;
}
double standInWallClock() {
    return wallMs;
}

std::vector<unsigned int> scheduled;
void recordSchedule(unsigned int ms, void (*)(int), int) {
    scheduled.push_back(ms);
}

int updateCalls = 0, paints = 0;
bool updateResult = true;
int leaveOnCall = 0; // the call that leaves the event loop; 0 for none
int loadOnCall = 0;  // the call that holds the timer through 200 ms of loading
bool update() {
    ++updateCalls;
    if (updateCalls == leaveOnCall)
        LeaveGraphics();
    if (updateCalls == loadOnCall) {
        HoldRegularTimer();
        HoldRegularTimer(); // nested: the outer release ends it
        clockMs += 100;
        ReleaseRegularTimer();
        clockMs += 100;
        ReleaseRegularTimer();
    }
    return updateResult;
}
void paint() {
    ++paints;
}

const double start = 1000000.0; // ms on both clocks when the timer is set

class RegularTimer : public wobtest::GLFixture {
  protected:
    void SetUp() override {
        GLFixture::SetUp();
        SetTimerClockSource(standInClock);
        SetClockSource(standInWallClock);
        scheduleOneShotTimer = recordSchedule;
        scheduled.clear();
        clockMs = wallMs = start;
        updateCalls = paints = 0;
        updateResult = true;
        leaveOnCall = loadOnCall = 0;
        SetPaintFunction(paint);
        SetRegularTimerFunction(update, 0.04);
    }
    void TearDown() override {
        leavingEventLoop = false; // as RunGraphics does
        SetRegularTimerFunction(nullptr, 0.04);
        SetPaintFunction(nullptr);
        scheduleOneShotTimer = armLoopTimer;
        SetClockSource(nullptr);
        SetTimerClockSource(nullptr);
    }
    // One firing at `ms` of the timer's clock, returning what it printed.
    std::string fireAt(double ms) {
        clockMs = ms;
        testing::internal::CaptureStdout();
        timerEvent(0);
        return testing::internal::GetCapturedStdout();
    }
    // A hold from `fromMs` to `toMs` of the timer's clock, in a handler.
    void holdBetween(double fromMs, double toMs) {
        clockMs = fromMs;
        HoldRegularTimer();
        clockMs = toMs;
        ReleaseRegularTimer();
    }
    // The timer run as freeglut runs it for `ms`: a timer armed for d ms
    // fires when the whole milliseconds elapsed reach the whole millisecond
    // it was armed in plus d (so up to a millisecond before d has passed),
    // and each firing takes `work` ms. Returns everything printed.
    std::string runLikeGlut(double ms, double work) {
        double end = clockMs + ms;
        std::string out;
        while (clockMs < end) {
            double trigger = std::floor(clockMs) + scheduled.back();
            out += fireAt(std::max(trigger, clockMs));
            clockMs += work;
        }
        return out;
    }
};

TEST_F(RegularTimer, FirstFiringIsOnePeriodAway) {
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0], 40u);
    EXPECT_DOUBLE_EQ(nextTimerFire, 1000.04);
    EXPECT_DOUBLE_EQ(timerPeriod, 0.04);
    EXPECT_EQ(updateCalls, 0);
}

TEST_F(RegularTimer, LateFiringCatchesUpAndKeepsTheGrid) {
    std::string out = fireAt(start + 40 + 130); // 0.13 s after the due time
    EXPECT_EQ(updateCalls, 4);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(out, "Warning: 4 updates performed at once, due to GLUT being a slow-ass. The timer "
                   "fired 130.0 ms late, so the function ran once for each period that had "
                   "passed.\n");
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[1], 30u);
    EXPECT_NEAR(nextTimerFire, 1000.04 + 0.16, 1e-9);

    // The next firing, 1 ms early, does nothing, says so and waits 1 ms.
    out = fireAt(start + 40 + 160 - 1);
    EXPECT_EQ(updateCalls, 4);
    EXPECT_EQ(out, "Warning: no updates performed - nextTimerFire = 1000.200000, timeNow = "
                   "1000.199000. The timer fired 1.0 ms before it was due; the next update "
                   "waits for its time.\n");
    EXPECT_EQ(scheduled.back(), 1u);
    EXPECT_EQ(paints, 1);
}

std::string routed;
void routeWarning(const char* line) {
    routed += line;
}

TEST_F(RegularTimer, WarningsGoWhereTheProgramRoutesThem) {
    SetTimerWarningFunction(routeWarning);
    routed.clear();
    std::string out = fireAt(start + 40 + 130);
    SetTimerWarningFunction(nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(routed, "Warning: 4 updates performed at once, due to GLUT being a slow-ass. The "
                      "timer fired 130.0 ms late, so the function ran once for each period "
                      "that had passed.\n");
    // Back to standard output.
    out = fireAt(start + 40 + 160 - 1);
    EXPECT_NE(out.find("Warning: no updates performed"), std::string::npos);
    EXPECT_EQ(routed.find("no updates"), std::string::npos);
}

// 200 ms of loading held in a handler, 10 ms after a due time: the firing
// that was due calls once and quietly, and the grid moves on by the hold.
// Then 10 ms held before a due time.
TEST_F(RegularTimer, AHeldLoadInAHandlerMakesNothingUp) {
    holdBetween(start + 50, start + 250);
    EXPECT_EQ(fireAt(start + 251), "");
    EXPECT_EQ(updateCalls, 1);
    EXPECT_EQ(paints, 1);
    EXPECT_NEAR(nextTimerFire, 1000.28, 1e-9);
    EXPECT_EQ(scheduled.back(), 29u);

    // Held before the due time, the firing armed for it comes early for the
    // moved grid, and says nothing of it; later early firings still do.
    holdBetween(start + 260, start + 270);
    EXPECT_EQ(fireAt(start + 280), "");
    EXPECT_EQ(updateCalls, 1);
    EXPECT_EQ(scheduled.back(), 10u);
    EXPECT_NE(fireAt(start + 288), "");
    EXPECT_EQ(updateCalls, 1);
}

// The same load within the function, in a firing already two periods late:
// both late calls are made, none for the load, and the next comes on the
// grid moved by the load.
TEST_F(RegularTimer, AHeldLoadInTheFunctionKeepsEarlierLateness) {
    loadOnCall = 1;
    std::string out = fireAt(start + 40 + 50);
    EXPECT_EQ(updateCalls, 2);
    EXPECT_EQ(out, "Warning: 2 updates performed at once, due to GLUT being a slow-ass. The timer "
                   "fired 50.0 ms late, so the function ran once for each period that had "
                   "passed.\n");
    EXPECT_NEAR(nextTimerFire, 1000.32, 1e-9);
    EXPECT_EQ(scheduled.back(), 30u); // from the end of the load, not from the firing
    EXPECT_EQ(fireAt(start + 321), "");
    EXPECT_EQ(updateCalls, 3);
}

// Left from within the function: the rest of the catch-up, its repaint and
// every later firing are dropped.
TEST_F(RegularTimer, LeavingEndsTheCatchUpAndTheRepaint) {
    leaveOnCall = 2;
    fireAt(start + 40 + 130); // four periods due
    EXPECT_EQ(updateCalls, 2);
    EXPECT_EQ(paints, 0);
    fireAt(start + 40 + 250);
    EXPECT_EQ(updateCalls, 2);
}

TEST_F(RegularTimer, SlightlyLateFiringCallsOnceQuietly) {
    std::string out = fireAt(start + 41);
    EXPECT_EQ(updateCalls, 1);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(scheduled.back(), 39u); // back on the grid, not 40 from now
}

// A firing on time, or early by less than the window system's whole
// millisecond, calls nothing and says nothing; the delay left is rounded up
// so that the next firing is not early again.
TEST_F(RegularTimer, EarlyFiringsWarnOnlyBeyondTheWindowSystemsRounding) {
    struct Case {
        double earlyMs;
        unsigned int delay;
        bool warns;
    };
    for (Case c :
         {Case{0, 0, false}, Case{0.3, 1, false}, Case{0.5, 1, false}, Case{0.99, 1, false},
          Case{1.0, 1, true}, Case{2.5, 3, true}, Case{39.6, 40, true}}) {
        SCOPED_TRACE(c.earlyMs);
        std::string out = fireAt(start + 40 - c.earlyMs);
        EXPECT_EQ(updateCalls, 0);
        EXPECT_EQ(scheduled.back(), c.delay);
        EXPECT_EQ(out.rfind("Warning: no updates performed - ", 0) == 0, c.warns) << out;
    }
}

TEST_F(RegularTimer, RemainingFractionsRoundUp) {
    struct Case {
        double lateMs;
        unsigned int delay;
    };
    double due = start + 40;
    for (Case c : {Case{0.2, 40}, Case{0.5, 40}, Case{0.7, 40}, Case{1.0, 39}, Case{1.4, 39}}) {
        SCOPED_TRACE(c.lateMs);
        EXPECT_EQ(fireAt(due + c.lateMs), "");
        EXPECT_EQ(scheduled.back(), c.delay);
        due += 40;
    }
    EXPECT_EQ(updateCalls, 5);
}

// A function that never asks for a repaint takes no time, so every firing
// comes the moment its delay has run out; none may come before its due time
// again and again and flood standard output.
TEST_F(RegularTimer, FalseResultsOnTimeStayQuiet) {
    updateResult = false;
    clockMs = wallMs = start + 0.37; // the fraction GLUT's whole milliseconds lose
    SetRegularTimerFunction(update, 0.04);
    std::string out = runLikeGlut(5000, 0.01);
    EXPECT_EQ(out, "");
    EXPECT_GE(updateCalls, 124);
    EXPECT_LE(updateCalls, 125);
    EXPECT_EQ(paints, 0);
    EXPECT_LE(scheduled.size(), 2u * 125 + 2); // at most one early firing per call
}

TEST_F(RegularTimer, FalseResultsNeverRepaint) {
    updateResult = false;
    fireAt(start + 40 + 130);
    fireAt(start + 40 + 170);
    EXPECT_EQ(updateCalls, 5);
    EXPECT_EQ(paints, 0);
}

// Up to a few periods late the function is called for each of them, as
// always; further behind it is called that many times, the rest of the time
// is skipped with one line saying so, and the grid goes on from there.
TEST_F(RegularTimer, LatenessIsMadeUpForAFewPeriodsOnly) {
    struct Case {
        double period, lateSeconds;
        int calls;
        bool skips;
    };
    for (Case c :
         {Case{0.04, 0.13, 4, false}, Case{0.04, 0.29, 8, false}, Case{0.04, 0.33, 8, true},
          Case{0.04, 90.005, 8, true}, Case{0.04, 3600.01, 8, true}, Case{0.01, 0.195, 20, false},
          Case{0.01, 0.305, 25, true}}) {
        SCOPED_TRACE(testing::Message() << c.period << " s period, " << c.lateSeconds << " s late");
        clockMs = start;
        SetRegularTimerFunction(update, c.period);
        double firstDue = nextTimerFire;
        updateCalls = paints = 0;
        std::string out = fireAt(start + (c.period + c.lateSeconds) * 1000);
        EXPECT_EQ(updateCalls, c.calls);
        EXPECT_EQ(paints, 1);
        const char* line = c.skips ? "Warning: the regular timer fell " : "Warning: ";
        EXPECT_EQ(out.rfind(line, 0), 0u) << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << out; // one line
        double ahead = nextTimerFire - clockMs / 1000;
        EXPECT_GT(ahead, 0);
        EXPECT_LE(ahead, c.period);
        double periods = (nextTimerFire - firstDue) / c.period;
        EXPECT_NEAR(periods, std::round(periods), 1e-6); // still on the grid
        EXPECT_LE(scheduled.back(), Round(c.period * 1000));

        // The next firing is an ordinary one.
        updateCalls = 0;
        EXPECT_EQ(fireAt(nextTimerFire * 1000 + 0.5), "");
        EXPECT_EQ(updateCalls, 1);
    }
}

TEST_F(RegularTimer, SkipSaysHowMuchTimeWasSkipped) {
    // An hour and 10 ms late: 8 calls for the due times up to 0.28 s after
    // the first, the rest up to the due time 3600.04 s after it skipped.
    std::string out = fireAt(start + 40 + 3600010);
    EXPECT_EQ(out, "Warning: the regular timer fell 3600.010 s behind (the program was held up "
                   "or suspended, or the clock jumped): 8 updates performed, 3599.720 s "
                   "skipped.\n");
    EXPECT_NEAR(nextTimerFire, 1000.04 + 3600.04, 1e-6);
    EXPECT_EQ(scheduled.back(), 30u);
}

TEST_F(RegularTimer, ClockGoingBackNeverFreezesIt) {
    fireAt(start + 40.5);
    ASSERT_EQ(updateCalls, 1);
    std::string out = fireAt(start + 70 - 3600000); // an hour back from 10 ms before it
    EXPECT_EQ(updateCalls, 1);
    EXPECT_EQ(out, "Warning: the regular timer's clock went back (its next due time was "
                   "3600.010 s away); the next update comes one period from now.\n");
    EXPECT_EQ(scheduled.back(), 40u); // not the hour and 40 ms to the old due time
    EXPECT_EQ(fireAt(clockMs + 40.5), "");
    EXPECT_EQ(updateCalls, 2);
    EXPECT_EQ(scheduled.back(), 40u);
}

// The time of day may jump either way (the time service, a user): the timer
// keeps to its own clock and goes on one call per period.
TEST_F(RegularTimer, TimeOfDayJumpsLeaveItAlone) {
    for (double jumpMs : {3600000.0, -3600000.0}) {
        SCOPED_TRACE(jumpMs);
        updateCalls = 0;
        wallMs += jumpMs;
        double due = nextTimerFire * 1000;
        std::string out;
        for (int i = 0; i < 5; ++i) {
            out += fireAt(due + 0.5);
            due += 40;
            wallMs += 40;
        }
        EXPECT_EQ(out, "");
        EXPECT_EQ(updateCalls, 5);
        EXPECT_EQ(scheduled.back(), 40u);
    }
}

TEST_F(RegularTimer, NullFunctionStopsTheChain) {
    SetRegularTimerFunction(nullptr, 0.04);
    size_t armed = scheduled.size();
    fireAt(start + 500);
    EXPECT_EQ(updateCalls, 0);
    EXPECT_EQ(scheduled.size(), armed); // not re-armed
}

TEST_F(RegularTimer, NonPositivePeriodIsRefused) {
    testing::internal::CaptureStderr();
    SetRegularTimerFunction(update, 0.0);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_DOUBLE_EQ(timerPeriod, 0.04);
    fireAt(start + 90);
    EXPECT_EQ(updateCalls, 2);
}

// FrameSeconds is the time between the starts of the last two paints, on
// the timer's clock, whichever way the paints came.
TEST_F(RegularTimer, FrameSecondsIsTheTimeBetweenTheLastTwoPaints) {
    redisplayEvent();
    clockMs += 16.5;
    redisplayEvent();
    EXPECT_NEAR(FrameSeconds(), 0.0165, 1e-9);
    fireAt(start + 40 + 90); // late: three calls, one paint
    EXPECT_NEAR(FrameSeconds(), (40 + 90 - 16.5) / 1000.0, 1e-9);
}

// Between two readings of the time of day, whatever the machine's pace.
TEST(Clock, ReadMillisecondsIsTheTimeOfDay) {
    auto timeOfDay = [] {
        return std::chrono::duration<double, std::milli>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const double before = timeOfDay(), read = ReadMilliseconds(), after = timeOfDay();
    EXPECT_GE(read, before - 1);
    EXPECT_LE(read, after + 1);
    EXPECT_GT(read, 1.6e12); // milliseconds since the epoch, after 2020
}

TEST(Clock, TheTimerRunsOnTheMonotonicClock) {
    SetTimerClockSource(nullptr);
    scheduleOneShotTimer = recordSchedule;
    SetRegularTimerFunction(update, 0.04);
    double due = nextTimerFire;
    SetRegularTimerFunction(nullptr, 0.04);
    scheduleOneShotTimer = armLoopTimer;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    EXPECT_NEAR(due, now.tv_sec + now.tv_nsec / 1e9 + 0.04, 0.5);
}

} // namespace
