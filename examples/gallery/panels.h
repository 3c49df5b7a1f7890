// The gallery's panels: one labelled panel per family of WOB drawing calls,
// shared by the gallery program and its tests, so that the tests check
// exactly what the gallery shows.
//
// A panel draws in its own user rectangle, mapped onto the drawing area of a
// cell (the cell minus a title strip at its top). Each panel sets every
// attribute it uses, so panels can be drawn in any order.
#ifndef EXAMPLES_GALLERY_PANELS_H
#define EXAMPLES_GALLERY_PANELS_H

#include "WOB.h"

#include <string>
#include <vector>

namespace gallery {

// Window pixels, origin at the lower-left corner (as glViewport takes them).
struct PixelRect {
    int x, y, w, h;
};

struct Panel {
    const char* title;
    double xmin, ymin, xmax, ymax; // the user rectangle the panel draws in
    void (*draw)();
};

constexpr int cellWidth = 256;
constexpr int cellHeight = 192;
constexpr int titleHeight = 20;
constexpr int columns = 4;
constexpr long background = 0xF0F0F0FF;

// Every panel, in gallery order (left to right, top to bottom).
const std::vector<Panel>& panels();
// The panel with that title, or null.
const Panel* findPanel(const std::string& title);

// Loads the sample generic image, image sequence and move-draw-paint drawing
// from dir; false (and a line on standard error) for a sample that cannot be
// opened. Panels of missing samples stay empty.
bool loadSamples(const std::string& dir);

// Where a panel draws inside its cell.
PixelRect drawingArea(const PixelRect& cell);
// Draws the panel into the cell: background, drawing and title. Leaves the
// viewport on the drawing area and the panel's user rectangle in force.
void drawPanel(const Panel& panel, const PixelRect& cell);
// The window size the whole gallery needs, and the gallery itself.
int galleryWidth();
int galleryHeight();
void drawGallery();

} // namespace gallery

#endif
