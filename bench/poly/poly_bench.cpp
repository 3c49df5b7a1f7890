// What the game asks of polygons many times a tick: loading an animation
// file (at level set-up), drawing a smooth filled poly, and the box of a
// picture placed at a point (every collision test). Needs an X display
// (DISPLAY) for the drawing cases.
//
// "allocs" counts the heap allocations of one iteration: the geometry and
// the drawing should make none once warmed up.
#include "MacWOB/WOB.h"
#include "bench/bench_window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>

static long allocations = 0;

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations - before),
                                                  benchmark::Counter::kAvgIterations);
}

// A picture of `polys` polys of `vertices` vertices each, on a circle.
void addPicture(TypePolyList& list, int polys, int vertices) {
    for (int i = 0; i < polys; ++i) {
        list.AppendNewPoly(true, i % 2 == 0, 0x3366CCFF, i % 3 == 0);
        for (int k = 0; k < vertices; ++k) {
            const double a = 2 * PI * k / vertices;
            list.AppendVertex(TypePoint(100 + i + 30 * std::cos(a), 200 + 30 * std::sin(a)));
        }
    }
}

std::string benchDir;

std::string animationFile() {
    static std::string name;
    if (name.empty()) {
        char dir[] = "/tmp/poly_benchXXXXXX";
        benchDir = mkdtemp(dir);
        name = benchDir + "/eight.pla";
        std::ofstream out(name);
        out << "8\n\n";
        for (int f = 0; f < 8; ++f) {
            TypePolyList frame;
            addPicture(frame, 20, 12);
            out << 2 << '\n';
            frame.SaveToStream(out);
        }
    }
    return name;
}

void BM_LoadAnimation8x20x12(benchmark::State& state) {
    const std::string name = animationFile();
    for (auto _ : state) {
        TypePolyAnimation a;
        if (!a.LoadFrom(name))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(a.currentPoly());
    }
}
BENCHMARK(BM_LoadAnimation8x20x12)->Unit(benchmark::kMicrosecond);

void BM_BoundingBoxAtPoint20Polys(benchmark::State& state) {
    TypePolyList list;
    addPicture(list, 20, 12);
    TypePoint UL, LR;
    list.boundingBoxAtPoint(TypePoint(0, 0), UL, LR);
    const long before = allocations;
    for (auto _ : state) {
        list.boundingBoxAtPoint(TypePoint(500, 300), UL, LR);
        benchmark::DoNotOptimize(UL);
        benchmark::DoNotOptimize(LR);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_BoundingBoxAtPoint20Polys);

// As the game does for a moving object: centre the frame, then ask its box.
void BM_CentreOnThenBox20Polys(benchmark::State& state) {
    TypePolyList list;
    addPicture(list, 20, 12);
    TypePoint UL, LR;
    double x = 0;
    const long before = allocations;
    for (auto _ : state) {
        list.CentreOn(TypePoint(x, 300));
        list.boundingBoxAtPoint(TypePoint(x, 300), UL, LR);
        x = x > 1000 ? 0 : x + 1;
        benchmark::DoNotOptimize(LR);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_CentreOnThenBox20Polys);

// One poly of 8 vertices drawn and finished; arg 0 plain fill, 1 smooth fill.
void BM_DisplayFilledPoly8(benchmark::State& state) {
    TypePoly p;
    for (int k = 0; k < 8; ++k) {
        const double a = 2 * PI * k / 8;
        p.AppendVertex(TypePoint(512 + 200 * std::cos(a), 384 + 200 * std::sin(a)));
    }
    p.Closed = p.Fill = true;
    p.Smooth = state.range(0) == 1;
    p.FillColour = 0x3366CCFF;
    p.Display();
    glFinish();
    const long before = allocations;
    for (auto _ : state) {
        p.Display();
        glFinish();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_DisplayFilledPoly8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "poly_bench needs an X display: set DISPLAY.\n");
        return 1;
    }
    openBenchWindow("poly_bench", argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!benchDir.empty()) {
        std::remove(animationFile().c_str());
        rmdir(benchDir.c_str());
    }
    return 0;
}
