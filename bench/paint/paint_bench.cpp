// One frame of paint at peak load in a 1024 x 768 window: the peak tick's
// world (2 players, a 6 x 11 grid, 300 enemy shots, 100 player shots, 20,000
// particles) over 5 background pictures and the star field. Each iteration
// restores the particles (a frame ages them) and ends with glFinish, so the
// time is the whole frame's drawing. Target: a frame in at most 10 ms, so
// that a tick and a frame stay under a quarter of the 40 ms period. Frames
// with fewer particles, the scenery alone and the particles alone are
// timed too, for the share of each. Needs an X display.

#include "Source/GameInternal.h"
#include "bench/game/peak_world.h"

#include <benchmark/benchmark.h>

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unistd.h>

namespace {

std::list<FadingPoint> peakParticles;

void fail(const char* what) {
    fprintf(stderr, "paint_bench: %s\n", what);
    exit(1);
}

void buildScene() {
    buildPeakWorld(GAME_FIXTURES);
    for (int i = 0; i < 2; i++)
        players[i].destination = TypePoint(320 + 400 * i, 60); // the markers show
    peakParticles = points;

    setupStars();
    if (chdir(BACKGROUNDS) != 0)
        fail("no background pictures: build the data first");
    const TypePoint corners[5] = {TypePoint(0, 700), TypePoint(300, 500), TypePoint(600, 650),
                                  TypePoint(100, 300), TypePoint(650, 250)};
    for (int n = 1; n <= 5; n++) {
        char name[20];
        snprintf(name, sizeof name, backgroundsFormat, n);
        TypeBMPPointer picture = LoadBMPImage(name);
        if (!picture)
            fail("a background picture does not load");
        backgrounds.push_back(std::make_pair(picture, corners[n - 1]));
    }
}

// Each frame starts from the first `particleCount` particles of the peak
// world, since drawing them also ages them.
template <typename Frame>
void timeFrames(benchmark::State& state, GameStateValue gameState, Frame frame) {
    auto end = peakParticles.begin();
    std::advance(end, state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        points.assign(peakParticles.begin(), end);
        GameState = gameState;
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

void Particles(benchmark::State& state) {
    timeFrames(state, Running, drawAndAdvanceParticles);
}

// 20,000 particles at the peak, 2,500 after one player's death, none.
BENCHMARK(WholePaint)->Arg(20000)->Arg(2500)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Scenery)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Particles)->Arg(20000)->Arg(2500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (getenv("DISPLAY") == nullptr)
        fail("it draws into a window: set DISPLAY");
    InitGraphics(argc, argv);
    glutReshapeWindow(1024, 768);
    for (int i = 0;
         i < 200 && (glutGet(GLUT_WINDOW_WIDTH) != 1024 || glutGet(GLUT_WINDOW_HEIGHT) != 768);
         i++) {
        glutMainLoopEvent();
        Delay(5);
    }
    DefineUserCoordinates(0, 0, 1024, 768);
    MarkerColor = 0x0000FF5A;
    buildScene();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
