// The core's costs that a frame of the game repeats: DrawPixelsAt of 20,000
// points in one colour (the star field) and in a colour each (the particles),
// 200 short texts (HUD, menus, scores) and 1,000 line segments. Each
// iteration ends with glFinish, so the figures include the software
// rasteriser's work, not only the calls. Needs an X display.
#include "MacWOB/WOB.h"
#include "bench/bench_window.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<TypePoint> randomPoints(unsigned int n) {
    std::vector<TypePoint> points(n);
    srandom(1);
    for (TypePoint& p : points) {
        p = RandomPoint();
    }
    return points;
}

void BM_DrawPixelsAt(benchmark::State& state) {
    const unsigned int n = static_cast<unsigned int>(state.range(0));
    std::vector<TypePoint> stars = randomPoints(n);
    for (auto _ : state) {
        DrawPixelsAt(stars.data(), n);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawPixelsAt)->Arg(20000);

// The same points each in its own translucent colour (the game's particles):
// against BM_DrawPixelsAt, the price of a colour per point.
void BM_DrawPixelsAtColoured(benchmark::State& state) {
    const unsigned int n = static_cast<unsigned int>(state.range(0));
    std::vector<TypePoint> particles = randomPoints(n);
    std::vector<long> colours(n);
    for (unsigned int i = 0; i < n; ++i) {
        colours[i] = 0x80808000 | (i % 255 + 1);
    }
    for (auto _ : state) {
        DrawPixelsAt(particles.data(), colours.data(), n);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawPixelsAtColoured)->Arg(20000);

void BM_DrawTexts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
        texts.push_back("Score " + std::to_string(i * 125));
    }
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            DrawTextAt(TypePoint(20 + (i % 8) * 120, 20 + (i / 8) * 28), texts[i], 0.0);
        }
        glMatrixMode(GL_MODELVIEW);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawTexts)->Arg(200);

void BM_DrawLineSegs(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TypePointPair> segments(n);
    srandom(2);
    for (TypePointPair& s : segments) {
        s.P1 = RandomPoint();
        s.P2 = s.P1 + TypePoint(Random(-20, 20), Random(-20, 20));
    }
    for (auto _ : state) {
        for (const TypePointPair& s : segments) {
            DrawLineSeg(s);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawLineSegs)->Arg(1000);

} // namespace

int main(int argc, char** argv) {
    if (getenv("DISPLAY") == nullptr) {
        fprintf(stderr, "core_bench draws into a window: set DISPLAY.\n");
        return 1;
    }
    openBenchWindow("core_bench", argc, argv);
    EraseGraphics(BLACK);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
