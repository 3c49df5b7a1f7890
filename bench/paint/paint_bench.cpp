// One frame of paint of the campaign's peak world (peak_world.h) in a
// 1024 x 768 window: the 14 x 6 grid of Moths and Sparks, 2 players, 300
// enemy shots, 100 player shots and the HUD over 5 background pictures and
// the star field, with 0, 2,500, 20,000 or 50,000 particles. Each iteration
// restores the world (a frame ages the particles) and ends with glFinish, so
// the time is the whole frame's drawing; the CPU column is the process's,
// the renderer's threads included (as many as the game lets the software
// renderer start). Targets on a software renderer: the peak frame (20,000
// particles) in at most 1.5 ms, with 50,000 in at most 2.5 ms, with 2,500
// (one player's death) in at most 5 ms. The scenery alone, the enemies and shots alone and
// the particles alone are timed too, for the share of each. Needs an X
// display and the generated pictures in Data/.

#include "Source/GameInternal.h"
#include "bench/bench_window.h"
#include "bench/game/peak_world.h"

#include <benchmark/benchmark.h>

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what) {
    fprintf(stderr, "paint_bench: %s\n", what);
    exit(1);
}

// Each frame starts from the restored world with state.range(0) particles.
template <typename Frame>
void timeFrames(benchmark::State& state, GameStateValue gameState, Frame frame) {
    for (auto _ : state) {
        state.PauseTiming();
        restorePeakFrame(size_t(state.range(0)), gameState);
        state.ResumeTiming();
        frame();
        glFinish();
    }
}

void WholePaint(benchmark::State& state) {
    timeFrames(state, Running, paint);
}

// Erase, pictures and stars: what every screen but the title draws.
void Scenery(benchmark::State& state) {
    timeFrames(state, Initialising, paint);
}

// The grid, the shots in flight and the players' craft, without scenery.
void Objects(benchmark::State& state) {
    timeFrames(state, Running, [] {
        EraseGraphics(BLACK);
        points.clear();
        paint();
    });
}

void Particles(benchmark::State& state) {
    timeFrames(state, Running, drawAndAdvanceParticles);
}

BENCHMARK(WholePaint)
    ->Arg(20000)
    ->Arg(2500)
    ->Arg(0)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(Scenery)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Objects)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Particles)
    ->Arg(20000)
    ->Arg(2500)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (getenv("DISPLAY") == nullptr)
        fail("it draws into a window: set DISPLAY");
    openBenchWindow("paint_bench", argc, argv);
    MarkerColor = 0x0000FF5A;
    buildPeakScene(ZELVANE_ROOT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
