// Bosses: an enemy type with a "Boss" line in its enemy file stands once in
// its row, in the middle column (the row's other cells stay empty), and
// flies on its own from the level's start: side to side at its row's height
// across the field, in the pattern and at the speed of its present phase,
// firing at its rates times the phase's factor. Its phase follows its hit
// points: phase k of n once it has lost k / n of them; a new phase bursts
// from it with its die sound. In a phase of the diving pattern it dives at a
// player as its "Dives" line says (Dives.cpp), and climbs back to where its
// sweep has got to, whatever end the line names.
// While one lives, a bar under the heads-up display shows what it has left.

#include "Source/GameInternal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Boss {
    int32_t cell = 0;
    int32_t phase = 0;    // 0 .. phases - 1
    int32_t tick = 0;     // ticks into the level
    double direction = 1; // of the sweep: 1 right, -1 left
    TypePoint home;       // where the sweep has it
    double height = 0;    // of its row at the start
};

std::vector<Boss> bosses;

const long bossBarColour = static_cast<long>(0xFF5046DC);
const long bossBarFrameColour = static_cast<long>(0xFFDCC8FF);

const Enemy& typeOf(const Boss& boss) {
    return currentLevel.types[boss.cell / currentLevel.columnCount];
}

int phaseFor(const Enemy& type, int hitPoints) {
    int n = int(type.bossPhases.size());
    long lost = long(type.hitPoints) - std::max(hitPoints, 0);
    return int(std::min<long>(n - 1, lost * n / type.hitPoints));
}

// Half the width of the boss's present frame, for keeping its sweep on the field.
double halfWidth(const Enemy& type) {
    TypePoint UL, LR;
    type.graphic.boundingBoxAtPoint(TypePoint(0, 0), UL, LR);
    return UL.valid() && LR.valid() ? (LR.x - UL.x) / 2 : 0;
}

void sweep(Boss& boss, const BossPhase& phase, const FieldBounds& field) {
    const double margin = halfWidth(typeOf(boss)) + 8;
    boss.home.x += boss.direction * phase.speed;
    if (boss.home.x > field.xmax - margin) {
        boss.home.x = field.xmax - margin;
        boss.direction = -1;
    } else if (boss.home.x < field.xmin + margin) {
        boss.home.x = field.xmin + margin;
        boss.direction = 1;
    }
    // A weave rises and falls 70 units below its row every 6 seconds.
    boss.home.y = phase.pattern == BossWeaves
                      ? boss.height - 35 * (1 - std::cos(boss.tick * 2 * PI / 150))
                      : boss.height;
}

} // namespace

void resetBosses() {
    bosses.clear();
}

void layoutBosses() {
    bosses.clear();
    int rows = currentLevel.rowCount, columns = currentLevel.columnCount;
    for (int r = 0; r < rows; r++) {
        if (!currentLevel.types[r].isBoss())
            continue;
        for (int c = 0; c < columns; c++)
            enemies[c + r * columns].hitPoints = 0;
        Boss boss;
        boss.cell = columns / 2 + r * columns;
        EnemyInstance& enemy = enemies[boss.cell];
        enemy.hitPoints = currentLevel.types[r].hitPoints;
        enemy.inGrid = false;
        boss.height = enemy.position.y;
        boss.home = TypePoint((xMin() + xMax()) / 2, boss.height);
        enemy.position = boss.home;
        bosses.push_back(boss);
    }
}

double bossFireFactor(int cell) {
    for (const Boss& boss : bosses)
        if (boss.cell == cell)
            return typeOf(boss).bossPhases[size_t(boss.phase)].fireFactor;
    return 1.0;
}

void bossStep(const FieldBounds& field) {
    for (Boss& boss : bosses) {
        EnemyInstance& enemy = enemies[boss.cell];
        if (enemy.hitPoints <= 0)
            continue;
        Enemy& type = currentLevel.types[boss.cell / currentLevel.columnCount];
        int phase = phaseFor(type, enemy.hitPoints);
        if (phase > boss.phase) {
            boss.phase = phase;
            playEffect(type.dieSound);
            type.graphic.CentreOn(enemy.position);
            if (const TypePolyList* frame = type.graphic.currentPoly())
                spawnPointsForPolyList(*frame, 600, 0.0, 4.0, 0.5, 2.5);
        }
        const BossPhase& now = type.bossPhases[size_t(boss.phase)];
        boss.tick += 1;
        sweep(boss, now, field);
        if (isFlying(boss.cell)) {
            flyOn(boss.cell, boss.home, field);
            continue;
        }
        if (now.pattern == BossDives && Random(0.0, 1.0) < type.dive.rate * updatePeriod &&
            startDive(boss.cell, enemy.position, type.dive.speed, false, field)) {
            playEffect(type.dive.sound);
            continue;
        }
        enemy.position = boss.home;
    }
}

bool bossAim(const TypePoint& from, double shotSpeed, const FieldBounds& field, TypePoint& aim) {
    for (const Boss& boss : bosses) {
        const EnemyInstance& enemy = enemies[boss.cell];
        if (enemy.hitPoints <= 0)
            continue;
        aim = enemy.position;
        if (isFlying(boss.cell) || !(shotSpeed > 0))
            return true;
        // Where its sweep takes it while the shot climbs, turned back at the
        // sweep's ends as the sweep turns.
        const Enemy& type = typeOf(boss);
        const double ticks = std::max(0.0, (enemy.position.y - from.y) / shotSpeed);
        const double margin = halfWidth(type) + 8;
        const double lo = field.xmin + margin, hi = field.xmax - margin;
        double x = boss.home.x + boss.direction * type.bossPhases[size_t(boss.phase)].speed * ticks;
        if (x > hi)
            x = std::max(lo, 2 * hi - x);
        else if (x < lo)
            x = std::min(hi, 2 * lo - x);
        aim.x = x;
        return true;
    }
    return false;
}

void drawBossBars(double xmax, double ymax) {
    double top = ymax - hudBandHeight() - 6;
    for (const Boss& boss : bosses) {
        const EnemyInstance& enemy = enemies[boss.cell];
        if (enemy.hitPoints <= 0)
            continue;
        const Enemy& type = typeOf(boss);
        const double left = xmax / 2 - 200, right = xmax / 2 + 200;
        const double share = double(enemy.hitPoints) / type.hitPoints;
        FillColor = RectangleColor = bossBarColour;
        FillRectangle(left, top, left + (right - left) * share, top - 10);
        // The phases' bounds, as notches in the frame.
        LineColor = bossBarFrameColour;
        int n = int(type.bossPhases.size());
        for (int k = 1; k < n; k++) {
            double x = right - (right - left) * k / n;
            DrawLineSeg(TypePoint(x, top), TypePoint(x, top - 10));
        }
        RectangleColor = bossBarFrameColour;
        DrawRectangle(left, top, right, top - 10);
        top -= 16;
    }
}

void saveBosses(WorldWriter& w) {
    w.number(long(bosses.size()));
    for (const Boss& boss : bosses) {
        w.put(boss.cell);
        w.put(boss.phase);
        w.put(boss.tick);
        w.put(boss.direction);
        w.put(boss.home);
        w.put(boss.height);
    }
}

void restoreBosses(WorldReader& r) {
    bosses.resize(r.count(3 * 4 + 2 * 8 + sizeof(TypePoint)));
    for (Boss& boss : bosses) {
        boss.cell = r.get<int32_t>();
        boss.phase = r.get<int32_t>();
        boss.tick = r.get<int32_t>();
        boss.direction = r.get<double>();
        boss.home = r.get<TypePoint>();
        boss.height = r.get<double>();
        if (boss.cell < 0 || boss.cell >= gridCellCount() || boss.phase < 0 ||
            size_t(boss.phase) >= typeOf(boss).bossPhases.size())
            r.ok = false;
    }
}
