// The saved world at the campaign's peak (peak_world.h, with the star field
// laid out): a save and a restore, and 8 ticks run again after a restore,
// as a rollback re-runs the ticks it has predicted; at 2,500 particles (one
// player's death) and at the peak's 20,000. And the verification of a
// recorded journal with the whole world hashed every tick, given per minute
// of play. Targets: save and restore in at most 0.2 ms, restore and 8 ticks
// in at most 2 ms, verification at most 60 ms per minute.

#include "Source/GameInternal.h"
#include "Source/SavedWorld.h"
#include "bench/game/peak_world.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unistd.h>

namespace {

SavedWorld peak;

void atPeak(size_t particles) {
    static bool built = false;
    if (!built) {
        buildPeakWorld(ZELVANE_ROOT);
        setupStars();
        built = true;
    }
    restorePeakWorld(particles, false);
    saveWorld(peak);
}

void SaveAndRestore(benchmark::State& state) {
    atPeak(size_t(state.range(0)));
    SavedWorld saved;
    for (auto _ : state) {
        saveWorld(saved);
        if (!restoreWorld(saved))
            state.SkipWithError("the world does not restore");
    }
    state.counters["bytes"] = double(saved.bytes.size());
}

void RestoreAndRun8Ticks(benchmark::State& state) {
    atPeak(size_t(state.range(0)));
    for (auto _ : state) {
        if (!restoreWorld(peak))
            state.SkipWithError("the world does not restore");
        for (int tick = 0; tick < 8; tick++)
            update();
    }
}

// The journal of a two-player game of the campaign, verified as --verify
// does, with every part that play fixes hashed after every tick.
void VerifyPerMinute(benchmark::State& state) {
    if (chdir(ZELVANE_ROOT) != 0) {
        state.SkipWithError("no campaign tree");
        return;
    }
    Journal journal;
    std::string path =
        std::string(ZELVANE_ROOT) + "/tests/fixtures/replay/two-players-format3.journal";
    if (!loadJournal(path.c_str(), dataDigest("Data"), ZELVANE_VERSION, journal)) {
        state.SkipWithError("the journal does not load");
        return;
    }
    // Each iteration's time is given per minute of the journal's play.
    const double minutes = double(journal.endTick) * updatePeriod / 60;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        resetGameState();
        returnToBaseDirectory(); // where the last run's loaders left it
        if (!startUp(StartUpOptions()) || runVerification(journal, "bench") != 0)
            state.SkipWithError("the journal does not verify");
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() / minutes);
    }
    state.counters["minutes"] = minutes;
}

BENCHMARK(SaveAndRestore)->Arg(2500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RestoreAndRun8Ticks)->Arg(2500)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(VerifyPerMinute)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
