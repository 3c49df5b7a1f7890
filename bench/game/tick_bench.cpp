// One Running tick at peak load: 2 players, a 6 x 11 grid, 300 enemy shots,
// 100 player shots and 20,000 particles, with nothing colliding, so every
// pairwise test is made. Each iteration starts from the same world; the
// phases are also timed on their own. Target: a whole tick in at most 1 ms.

#include "Source/GameInternal.h"
#include "bench/game/peak_world.h"

#include <benchmark/benchmark.h>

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
    UserCoordXMin = UserCoordYMin = 0;
    UserCoordXMax = 1024;
    UserCoordYMax = 768;
    buildPeakWorld(GAME_FIXTURES);
    GameState = Running;
    for (int i = 0; i < 2; i++)
        players[i].invulnerabilityTime = 1 << 30;

    // Kept aside, so that every iteration starts from the same world.
    world = new PeakWorld;
    world->gridCorner = gridTopLeft;
    world->enemyShots.swap(alienShots);
    for (int i = 0; i < 2; i++)
        world->playerShots[i].swap(players[i].shots);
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
