// The window's size from the command line. GLUT's own "-geometry WxH[+X+Y]"
// is honoured (GLUT also reads it, for the window's place), and "--window
// WxH" is the game's own spelling, taken out of the arguments before GLUT
// sees them. Without either the window is 512 x 512 pixels, whatever the
// field's 4:3 shape; a size that does not read is reported and ignored.

#include "Source/GameInternal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int largestSide = 16384; // pixels; beyond any screen

// "WxH" at the start of text (GLUT also allows a leading '='); false when
// text gives no size, as "+10+20" gives only a place.
bool readSize(const char* text, int& width, int& height, bool& malformed) {
    if (*text == '=')
        text++;
    malformed = false;
    if (*text == '+' || *text == '-')
        return false;
    int w = 0, h = 0, used = 0;
    if (sscanf(text, "%dx%d%n", &w, &h, &used) != 2 || w < 1 || h < 1 || w > largestSide ||
        h > largestSide || (text[used] != 0 && text[used] != '+' && text[used] != '-')) {
        malformed = true;
        return false;
    }
    width = w;
    height = h;
    return true;
}

} // namespace

void windowSizeFromCommandLine(int& argc, char** argv, int& width, int& height) {
    width = height = 512;
    for (int i = 1; i < argc; i++) {
        bool ours = strcmp(argv[i], "--window") == 0;
        if (!ours && strcmp(argv[i], "-geometry") != 0)
            continue;
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        bool malformed = false;
        readSize(value, width, height, malformed);
        if (malformed)
            fprintf(stderr,
                    "Unable to read the window size \"%s\" of %s: expected WxH, as 800x600.\n",
                    value, argv[i]);
        if (!ours) {
            i++;
            continue;
        }
        // GLUT does not know this option: it and its value leave the list.
        int taken = i + 1 < argc ? 2 : 1;
        for (int k = i; k + taken <= argc; k++)
            argv[k] = argv[k + taken];
        argc -= taken;
        i--;
    }
}
