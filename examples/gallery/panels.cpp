// The gallery's panels (see panels.h). Each panel is written the way an
// application would call the library: set the attributes, then draw.
#include "panels.h"

#include <GL/gl.h>
#include <cstdio>
#include <fstream>
#include <memory>

namespace gallery {

namespace {

// Empty until loadSamples fills them. The panels that draw them test for null first, so a sample
// that did not load leaves its panel with only background and title.
std::unique_ptr<TypeGenericImage> sampleImage;
std::unique_ptr<TypeGenericImageSequence> sampleSequence;
std::unique_ptr<MDPGraphics> sampleDrawing;

// Colours and thicknesses are global and stay set until changed, so the order of lines matters:
// the filled circle's outline is still BLUE but already 2 thick. The last circle's diameter runs
// from x = 162 to 218, giving centre (190, 35) and radius 28.
void circles() {
    CircleColor = BLUE;
    CircleThickness = 1.0;
    DrawCircle(TypePoint(60, 110), 50, 8);  // an octagon
    DrawCircle(TypePoint(190, 115), 40, 0); // the default count: 126 pieces
    DrawCircle(TypePoint(190, 115), 10, 0);
    FillColor = YELLOW;
    CircleThickness = 2.0;
    FillCircle(TypePoint(60, 30), 22, 0); // fill, then a BLUE outline
    CircleColor = RED;
    CircleThickness = 1.0;
    DrawCircleByDiameter(TypePoint(162, 35), TypePoint(218, 35), 0);
}

void ellipses() {
    CircleColor = BLUE;
    CircleThickness = 1.0;
    DrawEllipse(TypePoint(10, 100), TypePoint(120, 160));
    FillColor = YELLOW;
    CircleThickness = 2.0;
    // The box is given from its upper right corner to its lower left, the reverse of the
    // DrawEllipse call above.
    FillEllipse(TypePointPair(TypePoint(246, 160), TypePoint(140, 100)));
    CircleThickness = 1.0;
    DrawEllipseByAxes(TypePoint(110, 45), TypePoint(60, 75)); // centre (60, 45), 50 x 30
    CircleColor = RED;
    DrawEllipseByCentre(TypePoint(190, 45), TypePoint(240, 45), TypePoint(190, 75));
}

// The start point sets the radius and the end point only a direction: in the first arc the start
// lies 1 from the centre and the end 5, yet the arc has radius 1.
void arcs() {
    ArcColor = RED;
    ArcThickness = 2.0;
    // A quarter from (1, 0) round to (0, 1), about (-1.5, 0.5).
    DrawCircularArc(TypePoint(-1.5, 0.5), TypePoint(-0.5, 0.5), TypePoint(-1.5, 5.5), 0);
    ArcColor = BLUE;
    // Three quarters from the top, through the left and the bottom, to the right.
    DrawCircularArc(TypePointTriple(TypePoint(1.5, 0.5), TypePoint(1.5, 1.5), TypePoint(2.5, 0.5)),
                    0);
    // The box gives centre (0, -1.3) and half-axes 2 and 0.6. The last two points lie inside the
    // ellipse, so they too serve only as directions.
    ArcColor = BLACK;
    ArcThickness = 1.0;
    // The upper half of the ellipse in the box (-2, -1.9)..(2, -0.7).
    DrawEllipticArc(TypePoint(-2, -1.9), TypePoint(2, -0.7), TypePoint(1, -1.3),
                    TypePoint(-1, -1.3));
}

void raysAndLines() {
    LineThickness = 1.0;
    LineColor = RED;
    DrawRay(TypePoint(30, 30), TypePoint(60, 60));
    LineColor = BLUE;
    DrawInfiniteLine(TypePointPair(TypePoint(0, 140), TypePoint(10, 130)));
    LineColor = GREEN;
    DrawInfiniteLine(TypePoint(100, 10), TypePoint(120, 10));
    LineColor = BLACK;
    DrawRay(TypePoint(220, 100), TypePoint(220, 120));
}

// The panel's user rectangle is 256 x 172, the same as its drawing area in pixels, so a width of
// 20 here is 20 pixels.
void arrows() {
    ArrowThickness = 2.0;
    ArrowWidth = 20.0;
    ArrowColor = RED;
    ArrowStyle = 1; // closed head
    DrawArrow(TypePoint(0, 0), TypePoint(100, 0));
    ArrowColor = BLUE;
    ArrowStyle = 0; // open head
    DrawArrow(TypePointPair(TypePoint(0, -60), TypePoint(100, -60)));
    ArrowColor = BLACK;
    DrawArrow(TypePoint(130, -100), TypePoint(200, 30));
}

void axes() {
    AxesColor = RED;
    AxesThickness = 1.0;
    AxesOrigin = TypePoint(25, 0);
    AxesXTickSeparation = 50.0;
    AxesYTickSeparation = 50.0;
    AxesTickSize = 5.0;
    ShowAxesTicks = true;
    XAxisLabel = "x";
    YAxisLabel = "y";
    AxesTitle = "axes";
    TextColor = BLACK;
    MyTextSize = 7.0;
    DrawAxes();
}

// The 100 x 60 rectangle is stretched over 256 x 172 pixels, so a 20-unit square shows about 51
// pixels wide and 57 high.
void grid() {
    GridColor = 0x64C8C8FF;
    GridThickness = 1.0;
    GridXSpacing = 20.0;
    GridYSpacing = 20.0;
    DrawGrid();
}

void primitives() {
    LineColor = BLACK;
    LineThickness = 1.0;
    RectangleColor = BLACK;
    RectangleThickness = 1.0;
    PolyColor = BLUE;
    PolyThickness = 1.0;
    FillColor = YELLOW;
    FillRectangle(10, 10, 60, 50);
    DrawRectangle(TypePoint(70, 10), TypePoint(120, 50));
    FillTriangle(TypePoint(130, 10), TypePoint(180, 10), TypePoint(155, 50));
    DrawTriangle(190, 10, 240, 10, 215, 50);
    TypePoint pentagon[5] = {TypePoint(40, 70), TypePoint(70, 80), TypePoint(65, 110),
                             TypePoint(25, 110), TypePoint(15, 80)};
    FillColor = GREEN;
    FillPolygon(5, pentagon);
    DrawQuadrilateral(TypePoint(90, 70), TypePoint(130, 75), TypePoint(125, 110),
                      TypePoint(85, 105));
    SetClippingRectangle(150, 70, 240, 110);
    DrawRectangle(150, 70, 240, 110);
    LineColor = RED;
    // The segment crosses x = 150 at y = 77.7 and x = 240 at y = 102.3, both within 70..110, so
    // the box's left and right sides trim it.
    DrawLineSegClipped(140, 75, 250, 105); // trimmed to the box
    MarkerColor = RED;
    MarkerSize = 6.0;
    MarkerThickness = 3.0;
    DrawMarkerAt(40, 145);
    PixelColor = BLACK;
    PixelThickness = 4.0;
    TypePoint dots[3] = {TypePoint(80, 145), TypePoint(95, 145), TypePoint(110, 145)};
    DrawPixelsAt(dots, 3);
    // The clipping rectangle is global too; this widens it to the whole user rectangle again.
    SetClippingRectangle(xMin(), yMin(), xMax(), yMax());
}

void text() {
    TextColor = BLACK;
    MyTextSize = 14.0;
    TextStyleBold = true;
    DrawTextAt(TypePoint(10, 140), "DrawTextAt", 0.0);
    TextStyleBold = false;
    TextColor = BLUE;
    DrawTextLeftOf(TypePoint(246, 110), "LeftOf");
    TextColor = RED;
    DrawTextCentredAt(TypePoint(128, 80), "CentredAt");
    TextColor = BLACK;
    MyTextSize = 10.0;
    DrawTextAt(TypePoint(10, 50), "wrapped into lines of about 120 units", 120.0);
}

void genericImage() {
    if (!sampleImage)
        return;
    sampleImage->drawAt(TypePoint(70, 80), 1.0, 0.0);
    sampleImage->drawAt(TypePoint(190, 80), 0.8, 30.0);
}

// One cycle and a half of the flip-book, frame by frame, left to right.
void imageSequence() {
    if (!sampleSequence)
        return;
    // Centres run from x = 23 to 233, leaving equal margins of 23 in the 256-unit width.
    for (int t = 0; t < 6; ++t)
        sampleSequence->drawAt(TypePoint(23 + 42 * t, 60), t, 1.0, 0.0);
}

void moveDrawPaint() {
    if (!sampleDrawing)
        return;
    LineColor = BLACK;
    LineThickness = 2.0;
    sampleDrawing->ShowRescaled(10);
}

// On failure the sample keeps its previous value. True means that the file opened; it says nothing
// about what T read from it.
template <class T> bool loadFrom(const std::string& path, std::unique_ptr<T>& sample) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "gallery: cannot open %s\n", path.c_str());
        return false;
    }
    sample.reset(new T(in));
    return true;
}

} // namespace

// The position in this table decides the cell, and the table's size decides the window height. It
// is built on the first call and lives until exit, so pointers from findPanel stay valid.
const std::vector<Panel>& panels() {
    static const std::vector<Panel> all = {
        {"Circles", 0, 0, 256, 172, circles},
        {"Ellipses", 0, 0, 256, 172, ellipses},
        {"Arcs", -3, -2, 3, 2, arcs},
        {"Rays and lines", 0, 0, 256, 172, raysAndLines},
        {"Arrows", -28, -120, 228, 52, arrows},
        {"Axes", 0, -20, 100, 60, axes},
        {"Grid", 0, 0, 100, 60, grid},
        {"Primitives", 0, 0, 256, 172, primitives},
        {"Text", 0, 0, 256, 172, text},
        {"Generic image", 0, 0, 256, 172, genericImage},
        {"Image sequence", 0, 0, 256, 172, imageSequence},
        {"Move-draw-paint", 0, 0, 256, 172, moveDrawPaint},
    };
    return all;
}

const Panel* findPanel(const std::string& title) {
    for (const Panel& p : panels()) {
        if (title == p.title)
            return &p;
    }
    return nullptr;
}

bool loadSamples(const std::string& dir) {
    bool ok = loadFrom(dir + "/face.image", sampleImage);
    // loadFrom stands before && so that this file is tried even when the first one failed.
    ok = loadFrom(dir + "/bounce.sequence", sampleSequence) && ok;
    std::string drawing = dir + "/star.mdp";
    // MDPGraphics takes a path, not a stream, so a temporary stream tests that the file opens and
    // is closed again before the drawing is built.
    if (std::ifstream(drawing)) {
        sampleDrawing.reset(new MDPGraphics(drawing));
    } else {
        std::fprintf(stderr, "gallery: cannot open %s\n", drawing.c_str());
        ok = false;
    }
    return ok;
}

// The origin is at the lower left, so removing the strip at the top changes only the height: 192 -
// 20 = 172.
PixelRect drawingArea(const PixelRect& cell) {
    return {cell.x, cell.y, cell.w, cell.h - titleHeight};
}

void drawPanel(const Panel& panel, const PixelRect& cell) {
    // OpenGL does not confine a clear to the viewport, only to the scissor box; without it,
    // erasing one cell could wipe the others.
    glEnable(GL_SCISSOR_TEST);
    glScissor(cell.x, cell.y, cell.w, cell.h);
    glViewport(cell.x, cell.y, cell.w, cell.h);
    EraseGraphics(background);

    // The title strip, in pixel-sized units.
    PixelRect strip = {cell.x, cell.y + cell.h - titleHeight, cell.w, titleHeight};
    glViewport(strip.x, strip.y, strip.w, strip.h);
    DefineUserCoordinates(0, 0, strip.w, strip.h);
    TextColor = BLACK;
    MyTextSize = 12.0;
    TextStyleBold = false;
    DrawTextCentredAt(TypePoint(strip.w * 0.5, 6), panel.title);

    PixelRect area = drawingArea(cell);
    glViewport(area.x, area.y, area.w, area.h);
    // The narrower scissor box keeps lines that run past the panel's rectangle off the title.
    glScissor(area.x, area.y, area.w, area.h);
    DefineUserCoordinates(panel.xmin, panel.ymin, panel.xmax, panel.ymax);
    panel.draw();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_SCISSOR_TEST);
}

int galleryWidth() {
    return columns * cellWidth;
}

int galleryHeight() {
    // Rounds up so that a partly filled row counts: 12 panels give 3 rows, 13 would give 4.
    int rows = (static_cast<int>(panels().size()) + columns - 1) / columns;
    return rows * cellHeight;
}

void drawGallery() {
    int n = 0;
    for (const Panel& p : panels()) {
        // Rows count down from the top but pixels count up, hence the subtraction below: panel 5
        // has column 1, row 1 and y = 576 - 2 * 192 = 192.
        int col = n % columns, row = n / columns;
        drawPanel(
            p, {col * cellWidth, galleryHeight() - (row + 1) * cellHeight, cellWidth, cellHeight});
        ++n;
    }
    // Only the viewport goes back to the whole window; the last panel's user rectangle stays in
    // force.
    glViewport(0, 0, static_cast<int>(HCxMax()), static_cast<int>(HCyMax()));
}

} // namespace gallery
