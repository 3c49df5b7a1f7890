// The level's clock and its time limit (TimeLimit.cpp): ticks of play since
// the level was laid out, and what a level with a time limit does when the
// limit is reached. A level without one plays as it always did.

#ifndef ZELVANE_TIMELIMIT_H
#define ZELVANE_TIMELIMIT_H

#include "Source/SavedWorld.h"

// The clock stands at 0 when a level is laid out (resetLevelClock) and
// advances once a tick of play (levelClockStep, first in the tick).
void resetLevelClock();
void levelClockStep();
int levelClock(); // ticks of play in this level

// Ticks left before the level's time limit is reached, 0 once it is; -1
// for a level without one.
int timeLeft();
// When the time is up the grid drops one row at once and from then on moves
// at twice the level's speed, sideways and down.
const double timeUpSpeedFactor = 2.0;
double gridSpeed(); // distance per tick the grid moves now

// The time left, over the field just under the heads-up display's band at
// its right end; nothing for a level without a limit.
void drawTimeLeft(double xmax, double ymax);

// In a saved world, with the grid, where the level has a time limit or a
// bonus modifier: elsewhere the clock changes nothing in play.
void saveLevelClock(WorldWriter& w);
void restoreLevelClock(WorldReader& r);

#endif
