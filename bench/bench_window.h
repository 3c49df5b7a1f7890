// The window the drawing benchmarks draw into: the game's 1024 x 768 pixels
// from its creation, with a viewport of them all, the user rectangle the
// game's 1024 x 768 units; WOB_BENCH_WINDOW=WxH (say 1920x1080) asks for
// another size, over which the units are stretched. A window resized after
// its creation keeps the viewport of its first size until the reshape
// event is handled, which a benchmark outside the event loop may never do:
// its scene would then be drawn squeezed into a corner. The program stops
// when the window system gives it another size.
#ifndef WOB_BENCH_BENCH_WINDOW_H
#define WOB_BENCH_BENCH_WINDOW_H

#include "MacWOB/WOB.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

inline void openBenchWindow(const char* title, int argc, char** argv) {
    int width = 1024, height = 768;
    if (const char* size = std::getenv("WOB_BENCH_WINDOW")) {
        if (std::sscanf(size, "%dx%d", &width, &height) != 2 || width < 64 || height < 64 ||
            width > 8192 || height > 8192) {
            std::fprintf(stderr, "%s: WOB_BENCH_WINDOW=%s is not a size such as 1920x1080\n", title,
                         size);
            std::exit(1);
        }
    }
    InitGraphics(title, width, height, argc, argv);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (HCxMax() != width || HCyMax() != height || viewport[2] != width || viewport[3] != height) {
        std::fprintf(stderr,
                     "%s: the window is %g x %g pixels with a viewport of %d x %d, not %d x %d\n",
                     title, HCxMax(), HCyMax(), viewport[2], viewport[3], width, height);
        std::exit(1);
    }
    DefineUserCoordinates(0, 0, 1024, 768);
}

#endif
