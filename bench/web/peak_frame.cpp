// The peak frame of paint_bench (WholePaint/20000) in the browser: the
// campaign's peak world (peak_world.h) with 20,000 particles painted in a
// 1024 x 768 canvas, restored before every frame. The page's driver
// (peak_frame.mjs) reads the figures this program leaves in the page: the
// median time paint takes in the program (the calls into the GL
// emulation included; the browser draws after the frame, on its own
// threads) and the median time from one frame to the next, painting as
// fast as the browser shows frames.
#include "Source/GameInternal.h"
#include "bench/game/peak_world.h"

#include <emscripten.h>

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int warmUpFrames = 30, timedFrames = 200;
const size_t peakParticles = 20000;

std::vector<double> paintTimes, frameStarts;

EM_JS(void, reportPeakFrame, (double paintMs, double intervalMs, int frames), {
    window.peakFrame = {paintMs, intervalMs, frames};
});

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void frame() {
    restorePeakFrame(peakParticles, Running);
    const double start = emscripten_get_now();
    paint();
    paintTimes.push_back(emscripten_get_now() - start);
    frameStarts.push_back(start);
    if (int(paintTimes.size()) < warmUpFrames + timedFrames) {
        RequestRepaint();
        return;
    }
    std::vector<double> paints(paintTimes.begin() + warmUpFrames, paintTimes.end());
    std::vector<double> intervals;
    for (size_t i = warmUpFrames + 1; i < frameStarts.size(); i++)
        intervals.push_back(frameStarts[i] - frameStarts[i - 1]);
    reportPeakFrame(median(paints), median(intervals), timedFrames);
}

} // namespace

int main(int argc, char** argv) {
    InitGraphics("Peak frame", 1024, 768, argc, argv);
    DefineUserCoordinates(0, 0, 1024, 768);
    MarkerColor = 0x0000FF5A;
    buildPeakScene("/");
    SetPaintFunction(frame);
    RunGraphics();
    return 0;
}
