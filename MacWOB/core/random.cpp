// Random numbers from POSIX random(): uniform values, integers, points and
// yes/no events. One random() value per Random call, x before y, so a seed
// given to srandom reproduces a whole sequence.
#include "MacWOB/WOB.h"

#include <cstdlib>
#include <ctime>

void SetRandomSeed() {
    srandom(static_cast<unsigned int>(time(nullptr)));
}

double RandomVariate() {
    return random() / 2147483647.0;
}

double Random(double min, double max) {
    return (max - min) * RandomVariate() + min;
}

double Random(double max) {
    return Random(0.0, max);
}

// The span is computed in 64 bits, so bounds whose span does not fit an int
// (which the modulo could not serve) still give a value between them.
int RandomIntegerBetween(int LowNr, int HiNr) {
    long lo = Min(LowNr, HiNr), hi = Max(LowNr, HiNr);
    return static_cast<int>(lo + random() % (hi - lo + 1));
}

bool Event(double prob) {
    return Random(1.0) < prob;
}

bool Poisson(double freq, double frameTime) {
    return Random(1.0) < frameTime * freq;
}

TypePoint RandomPoint() {
    double x = Random(UserCoordXMin, UserCoordXMax);
    double y = Random(UserCoordYMin, UserCoordYMax);
    return TypePoint(x, y);
}

TypePoint RandomPointInBox(double x1, double y1, double x2, double y2) {
    double x = Random(x1, x2);
    double y = Random(y1, y2);
    return TypePoint(x, y);
}

TypePoint RandomPointInBox(TypePointPair Box) {
    return RandomPointInBox(Box.P1.x, Box.P1.y, Box.P2.x, Box.P2.y);
}
