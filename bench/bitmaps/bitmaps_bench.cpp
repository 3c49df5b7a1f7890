// The game's start-up load of its 20 background pictures (LZW-compressed RGBA
// TIFFs of 512 x 384) and its per-frame drawing of five of them, in a real
// 1024 x 768 window. Needs an X display (DISPLAY).
//
//     bench/bitmaps/bitmaps_bench --benchmark_repetitions=3
#include "MacWOB/WOBBitmaps.h"
#include "bench/bench_window.h"
#include "platform/imagefile/imagefile.h"
#include "tests/bitmaps/tiff_fixture.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int pictureWide = 512, pictureHigh = 384, pictureCount = 20;
// Filled once by writeBackgrounds before the benchmarks run and only read after that;
// BM_DrawFiveBackgrounds indexes its first five entries, so pictureCount must stay at 5 or more.
std::vector<std::string> files;

// A space scene of smooth colour clouds with a little noise, fading to
// transparent black at its edges, as the game's backgrounds are painted.
std::vector<uint8_t> spaceScene(int n) {
    std::vector<uint8_t> p;
    p.reserve(size_t(pictureWide) * pictureHigh * 4);
    // The seed depends only on n, so each picture has its own grain, yet every run writes the same
    // pixels and timings compare like with like.
    unsigned noise = 12345u + unsigned(n);
    for (int y = 0; y < pictureHigh; ++y)
        for (int x = 0; x < pictureWide; ++x) {
            noise = noise * 1103515245u + 12345u;
            const double dx = (x - pictureWide / 2.0) / (pictureWide / 2.0);
            const double dy = (y - pictureHigh / 2.0) / (pictureHigh / 2.0);
            // 1 at the centre and 0 at the middle of each side: x = 0, y = 192 gives dx = -1, dy =
            // 0. Towards the corners the distance exceeds 1, and fmax keeps the fade from going
            // negative.
            const double fade = std::fmax(0.0, 1.0 - std::sqrt(dx * dx + dy * dy));
            const double cloud = 0.5 + 0.5 * std::sin(x * 0.03 + n) * std::cos(y * 0.02 - n);
            // The top four bits give 0 to 15, so the largest colour value is 200 + 15 = 215 and
            // fits a byte.
            const int grain = int(noise >> 28);
            // Colour is scaled by the same fade as alpha, so the pixels are premultiplied and no
            // channel exceeds its alpha.
            p.push_back(uint8_t(fade * (cloud * 200 + grain)));
            p.push_back(uint8_t(fade * ((1 - cloud) * 120 + grain)));
            p.push_back(uint8_t(fade * (150 + grain)));
            p.push_back(uint8_t(fade * 255));
        }
    return p;
}

void writeBackgrounds(const std::string& dir) {
    fixture::TiffLayout l;
    l.wide = pictureWide, l.high = pictureHigh, l.samples = 4, l.compression = COMPRESSION_LZW;
    for (int n = 1; n <= pictureCount; ++n) {
        files.push_back(dir + "/" + std::to_string(n) + ".tiff");
        if (!fixture::WriteTiff(files.back(), l, spaceScene(n))) {
            std::fprintf(stderr, "cannot write %s\n", files.back().c_str());
            std::exit(1);
        }
    }
}

void BM_ReadBackgrounds(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& file : files)
            benchmark::DoNotOptimize(wobplatform::OpenImageFile(file));
}
BENCHMARK(BM_ReadBackgrounds)->Unit(benchmark::kMillisecond);

void BM_LoadBackgrounds(benchmark::State& state) {
    std::vector<TypeBMPPointer> handles;
    for (auto _ : state) {
        for (const std::string& file : files)
            handles.push_back(LoadBMPImage(file));
        // Waits for the GL work of the loads, so that it counts in the timed part.
        glFinish();
        state.PauseTiming();
        for (TypeBMPPointer h : handles)
            CloseBMPImage(h);
        // The handles are closed above, so they must not stay for the next iteration to close
        // again.
        handles.clear();
        // Finishes any GL work left by the closing before the clock resumes.
        glFinish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadBackgrounds)->Unit(benchmark::kMillisecond);

void BM_DrawFiveBackgrounds(benchmark::State& state) {
    std::vector<TypeBMPPointer> handles;
    // Loaded once outside the timed loop, which then measures drawing alone.
    for (int n = 0; n < 5; ++n)
        handles.push_back(LoadBMPImage(files[size_t(n)]));
    for (auto _ : state) {
        EraseGraphics(BLACK);
        // Steps from (0, 768) to (400, 448).
        for (int n = 0; n < 5; ++n)
            ShowBMPAt(handles[size_t(n)], TypePoint(n * 100.0, 768 - n * 80.0));
        glFinish();
    }
    for (TypeBMPPointer h : handles)
        CloseBMPImage(h);
}
BENCHMARK(BM_DrawFiveBackgrounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Runs first because it removes the --benchmark flags it knows from argv before the window
    // setup sees the rest.
    benchmark::Initialize(&argc, argv);
    if (getenv("DISPLAY") == nullptr || *getenv("DISPLAY") == '\0') {
        std::fprintf(stderr, "This benchmark draws into a window: set DISPLAY.\n");
        return 1;
    }
    openBenchWindow("bitmaps_bench", argc, argv);
    // A writable array, since mkdtemp replaces the X's in place.
    char dir[] = "/tmp/wob-bitmaps-bench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    writeBackgrounds(dir);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    return 0;
}
