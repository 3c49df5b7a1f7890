// A program built against an installed WOB (by the install test, once with
// find_package and once with pkg-config): it opens a window, fills a red
// square, reads the pixel at the window's centre back from the frame it
// drew, prints it and exits 0 when it is red. It refers to one function of
// each further library, so that its link needs all four, and includes the
// headers both as <WOB.h> and as <WOB/WOBMidi.h>.
#include <WOB.h>
#include <WOBAudio.h>
#include <WOBBitmaps.h>
#include <WOB/WOBMidi.h> // both spellings are found

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {

void paint() {
    EraseGraphics(BLACK);
    FillColor = RectangleColor = RED;
    FillRectangle(25, 25, 75, 75);
}

bool check() {
    paint();
    glFinish();
    unsigned char rgb[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(int(HCxMax()) / 2, int(HCyMax()) / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    std::printf("%d %d %d\n", rgb[0], rgb[1], rgb[2]);
    std::exit(rgb[0] == 255 && rgb[1] == 0 && rgb[2] == 0 ? 0 : 1);
}

} // namespace

int main(int argc, char** argv) {
    InitGraphics(argc, argv);
    DefineUserCoordinates(0, 0, 100, 100);
    playSound(nullptr, false); // a null sound plays nothing
    CloseBMPImage(0);          // nor does closing no bitmap do anything
    void (*volatile stopMusic)() = StopMIDIFile;
    (void)stopMusic;
    SetPaintFunction(paint);
    SetRegularTimerFunction(check, 0.2);
    RunGraphics();
}
