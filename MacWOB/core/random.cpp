// Random numbers from POSIX random(): uniform values, integers, points and
// yes/no events. One random() value per Random call, x before y, so a seed
// given to srandom reproduces a whole sequence.
#include "MacWOB/WOB.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

void SetRandomSeed() {
    srandom(static_cast<unsigned int>(time(nullptr)));
}

// random()'s state in a table of the library's own, so that it can be
// copied out and back. The C library keeps the place in the table apart and
// writes it into the table's first word only when setstate leaves the table:
// the copies are made with the table left, through a second one. The first
// save or restore moves the sequence, where it stands, into the library's
// table (setstate and initstate give the table they leave).
namespace {
char libraryTable[sizeof(TypeRandomState::bytes)];
char asideTable[sizeof(TypeRandomState::bytes)];
bool tableInstalled = false;

void installTables() {
    if (tableInstalled)
        return;
    const char* current = initstate(1, asideTable, sizeof asideTable);
    memcpy(libraryTable, current, sizeof libraryTable);
    setstate(libraryTable);
    tableInstalled = true;
}
} // namespace

void SaveRandomState(TypeRandomState& state) {
    installTables();
    setstate(asideTable);
    memcpy(state.bytes, libraryTable, sizeof state.bytes);
    setstate(libraryTable);
}

void RestoreRandomState(const TypeRandomState& state) {
    installTables();
    setstate(asideTable);
    memcpy(libraryTable, state.bytes, sizeof state.bytes);
    setstate(libraryTable);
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
