// The level's clock and its time limit. The clock counts ticks of play
// (Running) from the level's layout; the bonus modifier's kick-in and the
// time limit are measured on it. When the limit is reached the grid lurches
// one row down and sweeps at twice its speed for the rest of the level: the
// level still ends only when its last enemy dies, and time up is a threat,
// not a loss.

#include "Source/TimeLimit.h"

#include "Source/GameInternal.h"

#include <cstdio>

namespace {

int ticksOfPlay = 0; // ticks of play since the layout

bool timeIsUp() {
    return currentLevel.timeLimited && ticksOfPlay >= currentLevel.timeLimit;
}

// The step down of time up: the grid starts one (more) row down from where
// it is, whichever way it sweeps.
void dropOneRow() {
    double vs = currentLevel.verticalSpacing;
    desiredTop = (gridMovingDown ? desiredTop : gridTopLeft.y) - vs;
    gridMovingDown = true;
}

const long timeLeftColour = 0xC8FFC8FF;
const long timeUpColour = 0xFF5050FF;
const long backingColour = 0x000000C8;

} // namespace

void resetLevelClock() {
    ticksOfPlay = 0;
}

void levelClockStep() {
    ticksOfPlay += 1;
    if (currentLevel.timeLimited && ticksOfPlay == currentLevel.timeLimit)
        dropOneRow();
}

int levelClock() {
    return ticksOfPlay;
}

int timeLeft() {
    if (!currentLevel.timeLimited)
        return -1;
    return timeIsUp() ? 0 : currentLevel.timeLimit - ticksOfPlay;
}

double gridSpeed() {
    return timeIsUp() ? currentLevel.speed * timeUpSpeedFactor : currentLevel.speed;
}

void drawTimeLeft(double xmax, double ymax) {
    int left = timeLeft();
    if (left < 0)
        return;
    // Whole seconds, rounded up: "0:00" only once the time is up.
    int seconds = int((left * updatePeriod) + 0.999);
    char text[32];
    if (left > 0)
        snprintf(text, sizeof text, "Time %d:%02d", seconds / 60, seconds % 60);
    else
        snprintf(text, sizeof text, "Time up");
    MyTextSize = 16;
    double width = widthOfText(GLUT_STROKE_ROMAN, text);
    double top = ymax - hudBandHeight();
    FillColor = RectangleColor = backingColour;
    FillRectangle(xmax - width - 15, top, xmax, top - 24);
    // The last ten seconds, and time up, in red.
    TextColor = left <= 250 ? timeUpColour : timeLeftColour;
    DrawTextLineAt(TypePoint(xmax - 5, top - 19), text, 1.0);
}

void saveLevelClock(WorldWriter& w) {
    w.put(int32_t(ticksOfPlay));
}

void restoreLevelClock(WorldReader& r) {
    ticksOfPlay = r.get<int32_t>();
}
