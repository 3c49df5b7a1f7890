// The window the drawing benchmarks draw into: the game's 1024 x 768 pixels
// from its creation, with a viewport of them all. A window resized after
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
    InitGraphics(title, 1024, 768, argc, argv);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (HCxMax() != 1024 || HCyMax() != 768 || viewport[2] != 1024 || viewport[3] != 768) {
        std::fprintf(
            stderr, "%s: the window is %g x %g pixels with a viewport of %d x %d, not 1024 x 768\n",
            title, HCxMax(), HCyMax(), viewport[2], viewport[3]);
        std::exit(1);
    }
    DefineUserCoordinates(0, 0, 1024, 768);
}

#endif
