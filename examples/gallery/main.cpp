// The WOB gallery: every family of drawing calls in a grid of labelled
// panels. Run it from anywhere; the sample files are found next to its
// sources, or in the directory given as its only argument. Escape or q quits.
#include "panels.h"

#include <GL/glut.h>
#include <cstdlib>

namespace {

void paint() {
    gallery::drawGallery();
}

void keyPressed(char key) {
    if (key == 27 || key == 'q')
        std::exit(0);
}

} // namespace

int main(int argc, char** argv) {
    InitGraphics(argc, argv);
    glutReshapeWindow(gallery::galleryWidth(), gallery::galleryHeight());
    gallery::loadSamples(argc > 1 ? argv[1] : GALLERY_DATA_DIR);
    SetPaintFunction(paint);
    SetKeyPressFunction(keyPressed);
    RunGraphics();
}
