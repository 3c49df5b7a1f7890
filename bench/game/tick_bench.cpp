// One Running tick of the campaign's peak world (peak_world.h): 2 players
// that can be hit, the 14 x 6 grid, 300 enemy shots, 100 player shots and
// 0, 2,500, 20,000 or 50,000 particles, with a kill and a pair of shots
// destroying each other in every tick; DeathTick adds a player's death
// (2,500 more particles born in the tick). Each iteration starts from the
// same world; the phases are also timed on their own at the peak's 20,000
// particles. Targets: a whole tick at peak in at most 0.5 ms, and with
// 50,000 particles in at most 1 ms.

#include "Source/GameInternal.h"
#include "bench/game/peak_world.h"

#include <benchmark/benchmark.h>

namespace {

bool built = false;

template <typename Phase>
void timePhase(benchmark::State& state, Phase phase, bool playerDies = false) {
    if (!built) {
        buildPeakWorld(ZELVANE_ROOT);
        built = true;
    }
    const size_t particles = size_t(state.range(0));
    FieldBounds field = currentFieldBounds();
    size_t after = 0;
    int lives = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restorePeakWorld(particles, playerDies);
        state.ResumeTiming();
        phase(field);
        state.PauseTiming();
        after = points.size();
        lives = players[0].lives + players[1].lives;
        state.ResumeTiming();
    }
    // What one iteration did: particles born (bursts less those that died or
    // left) and lives lost.
    state.counters["particlesBorn"] = double(after) - double(particles);
    state.counters["livesLost"] = double(10 - lives);
}

void WholeTick(benchmark::State& state) {
    timePhase(state, [](const FieldBounds& field) { playOneTick(field); });
}

void DeathTick(benchmark::State& state) {
    timePhase(
        state, [](const FieldBounds& field) { playOneTick(field); }, true);
}

void Particles(benchmark::State& state) {
    timePhase(state, [](const FieldBounds& field) { particleTickStep(field); });
}

void EnemyPhase(benchmark::State& state) {
    timePhase(state, [](const FieldBounds&) { enemyPhase(); });
}

void EnemyShotPhase(benchmark::State& state) {
    timePhase(
        state, [](const FieldBounds& field) { enemyShotPhase(field); }, true);
}

void PlayerShotFlight(benchmark::State& state) {
    timePhase(state, [](const FieldBounds& field) {
        for (int i = 0; i < playerCount; i++)
            playerShotFlight(players[i], field);
    });
}

BENCHMARK(WholeTick)->Arg(0)->Arg(2500)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeathTick)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Particles)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnemyPhase)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnemyShotPhase)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlayerShotFlight)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
