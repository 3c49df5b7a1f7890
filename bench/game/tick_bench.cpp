// One Running tick at peak load: 2 players, a 6 x 11 grid, 300 enemy shots,
// 100 player shots and 20,000 particles, with nothing colliding, so every
// pairwise test is made. Each iteration starts from the same world; the
// phases are also timed on their own. Target: a whole tick in at most 1 ms.

#include "GameInternal.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

struct PeakWorld {
    std::list<FadingPoint> particles;
    std::vector<FlyingShot> enemyShots;
    std::vector<FlyingShot> playerShots[2];
    TypePoint gridCorner;
};

PeakWorld* world;

void buildWorld() {
    if (world)
        return;
    if (chdir(GAME_FIXTURES) != 0)
        abort();
    initDirectoryServices();
    UserCoordXMin = UserCoordYMin = 0;
    UserCoordXMax = 1024;
    UserCoordYMax = 768;
    srandom(1);

    for (int type : {0, 1, 2}) {
        Shot* shot = new Shot;
        if (!loadShot(type, *shot))
            abort();
        shots[type] = shot;
    }
    currentLevel.rowCount = 6;
    currentLevel.columnCount = 11;
    currentLevel.horizontalSpacing = 60;
    currentLevel.verticalSpacing = 40;
    currentLevel.speed = 2;
    currentLevel.types = new Enemy[6];
    for (int r = 0; r < 6; r++)
        if (!loadEnemy("gunner", currentLevel.types[r]))
            abort();
    layoutGrid();
    GameState = Running;

    playerCount = 2;
    players = new Player[2];
    for (int i = 0; i < 2; i++) {
        setupPlayer(players[i], 0);
        players[i].position = players[i].destination = TypePoint(300 + 400 * i, 40);
        players[i].invulnerabilityTime = 1 << 30;
    }

    world = new PeakWorld;
    world->gridCorner = gridTopLeft;
    // Enemy shots fall through the middle of the field, player shots rise
    // below them: no pair meets in one tick.
    for (int i = 0; i < 300; i++)
        world->enemyShots.push_back(FlyingShot(
            std::make_pair(TypePoint(10 + i * 3.3, 300 + (i % 10) * 12), TypePoint(0, -5)),
            1 + i % 2));
    for (int i = 0; i < 100; i++)
        world->playerShots[i % 2].push_back(FlyingShot(
            std::make_pair(TypePoint(10 + i * 10, 120 + (i % 5) * 15), TypePoint(0, 10)), 0));
    spawnPoints(20000, TypePoint(512, 384), 0, 3, 0x808080FF, 50, 60);
    world->particles.swap(points);
}

void restoreWorld() {
    points = world->particles;
    alienShots = world->enemyShots;
    for (int i = 0; i < 2; i++) {
        players[i].shots = world->playerShots[i];
        players[i].position = players[i].destination = TypePoint(300 + 400 * i, 40);
    }
    for (int n = 0; n < 66; n++)
        enemies[n].hitPoints = 2;
    gridTopLeft = world->gridCorner;
    gridMovingRight = true;
    gridMovingDown = false;
}

template <typename Phase> void timePhase(benchmark::State& state, Phase phase) {
    buildWorld();
    FieldBounds field = currentFieldBounds();
    for (auto _ : state) {
        state.PauseTiming();
        restoreWorld();
        state.ResumeTiming();
        phase(field);
    }
    state.counters["particles"] = double(points.size());
    state.counters["enemyShots"] = double(alienShots.size());
}

void WholeTick(benchmark::State& state) {
    timePhase(state, [](const FieldBounds& field) { playOneTick(field); });
}

void Particles(benchmark::State& state) {
    timePhase(state, [](const FieldBounds& field) { particleTickStep(field); });
}

void EnemyPhase(benchmark::State& state) {
    timePhase(state, [](const FieldBounds&) { enemyPhase(); });
}

void EnemyShotPhase(benchmark::State& state) {
    timePhase(state, [](const FieldBounds& field) { enemyShotPhase(field); });
}

void PlayerShotFlight(benchmark::State& state) {
    timePhase(state, [](const FieldBounds& field) {
        for (int i = 0; i < playerCount; i++)
            playerShotFlight(players[i], field);
    });
}

BENCHMARK(WholeTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(Particles)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnemyPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnemyShotPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlayerShotFlight)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
