// Preloaded into the game by startup_bench: at the first buffer swap of a
// frame that shows something (a pixel of the back buffer's middle row not
// black) in a window of the size WOB_MARK_SIZE names, it writes the
// monotonic clock's nanoseconds to the descriptor WOB_MARK_FD and ends the
// process, which has then shown its first title frame.
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int showsSomething(Display* display, GLXDrawable drawable) {
    int width = 0, height = 0;
    const char* size = getenv("WOB_MARK_SIZE");
    if (!size || sscanf(size, "%dx%d", &width, &height) != 2)
        return 0;
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(display, drawable, &root, &x, &y, &w, &h, &border, &depth) ||
        (int)w != width || (int)h != height)
        return 0;
    static unsigned char row[4 * 8192];
    glReadBuffer(GL_BACK);
    glReadPixels(0, height / 2, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    for (int i = 0; i < width; i++)
        if (row[4 * i] | row[4 * i + 1] | row[4 * i + 2])
            return 1;
    return 0;
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static void (*swap)(Display*, GLXDrawable);
    if (!swap)
        swap = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    const int first = showsSomething(display, drawable);
    swap(display, drawable);
    if (!first)
        return;
    XSync(display, False); // the frame is on the display
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* fd = getenv("WOB_MARK_FD");
    if (fd)
        dprintf(atoi(fd), "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    _exit(0);
}
