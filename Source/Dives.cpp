// Enemies that break formation: an enemy whose type dives (the "Dives" line
// of its enemy file) now and then leaves its grid cell along a curve through
// the place where the nearest player was when the dive began, firing more
// often on the way down, and then either curves back to its cell (which the
// grid has carried on meanwhile) or flies off the bottom of the field and
// comes down again from above the top into its cell. A boss's dives
// (Bosses.cpp) are flights of the same kind back to where it sweeps.
//
// Every curve is a cubic Bezier curve fixed when its stage begins, except
// that a stage ending at home follows the home as it moves. A stage lasts
// as many ticks as its curve is long in units of the dive's speed. Whether a
// dive begins is drawn from play's random sequence, in grid order, for
// every enemy in its cell of a diving type, every tick; at most maxDivers
// are out at once. A level with no diving type and no boss draws nothing
// and saves nothing more than before.

#include "Source/GameInternal.h"

#include <cmath>
#include <vector>

namespace {

enum Stage : uint8_t {
    InCell,    // where the grid (or, for a boss, its sweep) has it
    Diving,    // down through the player's place
    Returning, // back up to its home
    Leaving,   // on down and off the bottom of the field
    Entering   // from above the top down to its home
};

struct Flight {
    uint8_t stage = InCell;
    int32_t tick = 0, ticks = 0;            // into the stage, and its length
    double speed = 0;                       // units per tick along the curve
    double swing = 1;                       // the side it loops out to: -1 left, 1 right
    bool leaves = false;                    // after the dive: off the bottom (true) or back (false)
    TypePoint from, control1, control2, to; // the stage's curve; `to` ignored when going home
};

// One for each cell of the grid while the level has manoeuvres, else none.
std::vector<Flight> flights;

const int maxDivers = 3;

TypePoint bezier(const TypePoint& p0, const TypePoint& p1, const TypePoint& p2, const TypePoint& p3,
                 double t) {
    double u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// The ticks a curve takes at speed: its length is at most that of its
// control polygon and at least its chord; the mean of the two is close.
int32_t ticksFor(const Flight& f, const TypePoint& end) {
    double polygon =
        Distance(f.from, f.control1) + Distance(f.control1, f.control2) + Distance(f.control2, end);
    double length = (polygon + Distance(f.from, end)) / 2;
    return int32_t(std::max(1.0, std::ceil(length / f.speed)));
}

void beginStage(Flight& f, Stage stage, const TypePoint& from, const TypePoint& control1,
                const TypePoint& control2, const TypePoint& to) {
    f.stage = stage;
    f.tick = 0;
    f.from = from;
    f.control1 = control1;
    f.control2 = control2;
    f.to = to;
    f.ticks = ticksFor(f, to);
}

int cellCount() {
    return currentLevel.rowCount * currentLevel.columnCount;
}

} // namespace

bool levelHasManoeuvres() {
    if (!currentLevel.types)
        return false;
    for (int r = 0; r < currentLevel.rowCount; r++)
        if (currentLevel.types[r].dives() || currentLevel.types[r].isBoss())
            return true;
    return false;
}

void resetDives() {
    flights.clear();
}

void layoutDives() {
    flights.assign(levelHasManoeuvres() ? size_t(cellCount()) : 0, Flight());
}

bool isFlying(int cell) {
    return size_t(cell) < flights.size() && flights[size_t(cell)].stage != InCell;
}

double diveFireFactor(int cell) {
    if (size_t(cell) >= flights.size() || flights[size_t(cell)].stage != Diving)
        return 1.0;
    return currentLevel.types[cell / currentLevel.columnCount].dive.fireFactor;
}

bool startDive(int cell, const TypePoint& from, double speed, bool leaves,
               const FieldBounds& field) {
    double distance = 0;
    int player = nearestLivingPlayer(from, distance);
    if (size_t(cell) >= flights.size() || player < 0)
        return false;
    const TypePoint target = players[player].position;
    Flight& f = flights[size_t(cell)];
    f.speed = speed;
    f.leaves = leaves;
    // Out towards the nearer side wall first, then down on the player.
    f.swing = from.x < (field.xmin + field.xmax) / 2 ? -1 : 1;
    beginStage(f, Diving, from, from + TypePoint(f.swing * 140, 90),
               TypePoint(target.x - f.swing * 60, target.y + 260), target);
    enemies[cell].inGrid = false;
    enemies[cell].position = from;
    return true;
}

// Moves a flying enemy one tick along its flight; home is where it belongs
// now. True when it is back at home.
bool flyOn(int cell, const TypePoint& home, const FieldBounds& field) {
    Flight& f = flights[size_t(cell)];
    f.tick += 1;
    const bool goingHome = f.stage == Returning || f.stage == Entering;
    const TypePoint end = goingHome ? home : f.to;
    double t = double(f.tick) / f.ticks;
    enemies[cell].position = bezier(f.from, f.control1, f.control2, end, t < 1 ? t : 1);
    if (f.tick < f.ticks)
        return false;
    const TypePoint at = enemies[cell].position;
    // The way on carries the dive's last heading, so that the turn is smooth.
    const TypePoint heading = Normalize(at - f.control2);
    switch (f.stage) {
    case Diving:
        if (f.leaves) {
            TypePoint exit(at.x + f.swing * 160, field.ymin - 80);
            beginStage(f, Leaving, at, at + heading * 120, exit + TypePoint(0, 60), exit);
        } else {
            beginStage(f, Returning, at, at + heading * 160, home + TypePoint(-f.swing * 160, -120),
                       home);
        }
        return false;
    case Leaving: {
        TypePoint above(home.x, field.ymax + 60);
        beginStage(f, Entering, above, above - TypePoint(0, 80), home + TypePoint(0, 80), home);
        return false;
    }
    default:
        f.stage = InCell;
        enemies[cell].position = home;
        return true;
    }
}

void diveStep(const FieldBounds& field) {
    if (flights.empty())
        return;
    int rows = currentLevel.rowCount, columns = currentLevel.columnCount;
    int out = 0;
    for (int cell = 0; cell < cellCount(); cell++)
        if (enemies[cell].hitPoints > 0 && flights[size_t(cell)].stage != InCell &&
            !currentLevel.types[cell / columns].isBoss())
            out++;
    for (int r = 0; r < rows; r++) {
        const Enemy& type = currentLevel.types[r];
        if (type.isBoss())
            continue; // Bosses.cpp flies them
        for (int c = 0; c < columns; c++) {
            int cell = c + r * columns;
            EnemyInstance& enemy = enemies[cell];
            if (enemy.hitPoints <= 0)
                continue;
            TypePoint home = gridPosition(r, c);
            if (flights[size_t(cell)].stage != InCell) {
                if (flyOn(cell, home, field))
                    enemy.inGrid = true;
                continue;
            }
            if (!type.dives() || !(Random(0.0, 1.0) < type.dive.rate * updatePeriod) ||
                out >= maxDivers)
                continue;
            if (startDive(cell, home, type.dive.speed, type.dive.end == DiveLeaves, field)) {
                out++;
                playEffect(type.dive.sound);
            }
        }
    }
}

bool diverHeadingAt(const TypePoint& place, double within, TypePoint& diver) {
    double best = within;
    bool found = false;
    for (size_t cell = 0; cell < flights.size(); cell++) {
        if (flights[cell].stage != Diving || enemies[cell].hitPoints <= 0)
            continue;
        double distance = Distance(enemies[cell].position, place);
        if (distance < best) {
            best = distance;
            diver = enemies[cell].position;
            found = true;
        }
    }
    return found;
}

void saveDives(WorldWriter& w) {
    w.number(long(flights.size()));
    for (const Flight& f : flights) {
        w.put(f.stage);
        w.put(f.tick);
        w.put(f.ticks);
        w.put(f.speed);
        w.put(f.swing);
        w.flag(f.leaves);
        w.put(f.from);
        w.put(f.control1);
        w.put(f.control2);
        w.put(f.to);
    }
}

void restoreDives(WorldReader& r) {
    flights.resize(r.count(1 + 2 * 4 + 2 * 8 + 1 + 4 * sizeof(TypePoint)));
    for (Flight& f : flights) {
        f.stage = r.get<uint8_t>();
        f.tick = r.get<int32_t>();
        f.ticks = r.get<int32_t>();
        f.speed = r.get<double>();
        f.swing = r.get<double>();
        f.leaves = r.flag();
        f.from = r.get<TypePoint>();
        f.control1 = r.get<TypePoint>();
        f.control2 = r.get<TypePoint>();
        f.to = r.get<TypePoint>();
    }
}
