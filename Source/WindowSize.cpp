// The window's size from the command line. GLUT's own "-geometry WxH[+X+Y]"
// is honoured (GLUT also reads it, for the window's place), and "--window
// WxH" is the game's own spelling, taken out of the arguments before GLUT
// sees them. Without either the window is 512 x 512 pixels, whatever the
// field's 4:3 shape. A size that does not read, or is not from 1 x 1 to
// 16384 x 16384, is reported and ignored; such a -geometry is taken out as
// well, since GLUT would hand it to the window system as it is (a zero side
// is an X error, a side of 99999 pixels crashed the software renderer).

#include "Source/GameInternal.h"
#include "platform/files/files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int largestSide = 16384; // pixels; beyond any screen

enum class SizeText { Size, PlaceOnly, Malformed };

// "WxH" at the start of text (GLUT also allows a leading '='), then nothing
// or a place; PlaceOnly when text gives only a place, as "+10+20" does.
SizeText readSize(const char* text, int& width, int& height) {
    if (*text == '=')
        text++;
    if (*text == '+' || *text == '-')
        return SizeText::PlaceOnly;
    int w = 0, h = 0, used = 0;
    if (sscanf(text, "%dx%d%n", &w, &h, &used) != 2 || w < 1 || h < 1 || w > largestSide ||
        h > largestSide || (text[used] != 0 && text[used] != '+' && text[used] != '-'))
        return SizeText::Malformed;
    width = w;
    height = h;
    return SizeText::Size;
}

// Takes `count` arguments from `at` out of the list.
void takeArguments(int& argc, char** argv, int at, int count) {
    for (int k = at; k + count <= argc; k++)
        argv[k] = argv[k + count];
    argc -= count;
}

} // namespace

void windowSizeFromCommandLine(int& argc, char** argv, int& width, int& height) {
    width = height = 512;
    for (int i = 1; i < argc; i++) {
        bool ours = strcmp(argv[i], "--window") == 0;
        if (!ours && strcmp(argv[i], "-geometry") != 0)
            continue;
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        SizeText read = readSize(value, width, height);
        // The game's own option gives a size only.
        bool malformed = read == SizeText::Malformed || (ours && read == SizeText::PlaceOnly);
        if (malformed)
            fprintf(stderr,
                    "Unable to read the window size %s of %s: expected WxH from 1x1 to "
                    "%dx%d, as 800x600; the option is ignored.\n",
                    wobplatform::QuotedText(value, 80).c_str(), argv[i], largestSide, largestSide);
        if (ours || malformed) {
            // GLUT does not know --window, nor may it see a size that fails.
            takeArguments(argc, argv, i, i + 1 < argc ? 2 : 1);
            i--;
        } else {
            i++;
        }
    }
}
