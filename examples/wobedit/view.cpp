// wobedit's drawing (see view.h). The picture is drawn in the view square's
// user coordinates; texts in a second set, pixels of the window, so that
// they keep their size whatever the picture's.

#include "view.h"

#include <algorithm>
#include <cmath>

namespace wobedit {

namespace {

// drawTexts shows these from top to bottom, one row of 16 pixels each, and sizes the panel from
// their number.
const char* const helpLines[] = {
    "mouse: pick and drag the nearest vertex",
    "right button, a: add a vertex at the pointer",
    "i  insert after the selected vertex",
    "x  delete the selected vertex",
    "n  new poly     . ,  next / previous poly",
    "c  closed   f  fill   s  smoothing",
    "1-9  fill colour   t  alpha",
    "F  add frame   D  duplicate   X  delete",
    "+ -  duration   > <  next / previous frame",
    "space  play / stop (25 ticks a second)",
    "z  undo   y  redo   g  snap to grid",
    "b  cell box   h  this help",
    "w  save (old file kept as FILE~)   q  quit",
};

// Grid lines at a multiple of the step no closer than 8 pixels.
double gridSpacing(double step, double unitsPerPixel) {
    // The three factors multiply to 10, so the spacing runs through 1, 2, 5, 10, 20, 50 times the
    // step and each line stays on a multiple of it. With a step of 1 and 100 units across 640
    // pixels, a line every unit would be 6.4 pixels apart, so the spacing becomes 2, or 12.8
    // pixels. The limit of 30 rounds ends the loop for a tiny step.
    double spacing = step;
    const double factors[] = {2, 2.5, 2};
    for (int i = 0; spacing / unitsPerPixel < 8 && i < 30; ++i)
        spacing *= factors[i % 3];
    return spacing;
}

void drawGrid(const ViewSquare& v, double step) {
    const double spacing = gridSpacing(step, v.side / windowSide);
    LineThickness = 1;
    for (int axis = 0; axis < 2; ++axis) {
        const double from = axis == 0 ? v.left : v.bottom;
        // Starts at the first multiple of the spacing inside the view, not at its edge, so that
        // the lines keep to round coordinates wherever the square lies.
        for (double t = std::ceil(from / spacing) * spacing; t <= from + v.side; t += spacing) {
            // Repeated adding may leave t slightly off zero, so the line within half a spacing of
            // zero counts as the axis and gets the brighter colour.
            LineColor = std::fabs(t) < spacing / 2 ? 0x707888FF : 0x30343CFF;
            if (axis == 0)
                DrawLineSeg(t, v.bottom, t, v.bottom + v.side);
            else
                DrawLineSeg(v.left, t, v.left + v.side, t);
        }
    }
}

void drawPicture(Editor& e, const ViewSquare& v) {
    TypePolyAnimation& a = e.animation();
    const double pixel = v.side / windowSide;
    TypePoint ul, lr;
    a.boundingBox(ul, lr);
    // Without valid corners there is no box to draw; viewOf skips such frames by the same test.
    if (ul.valid() && lr.valid()) {
        RectangleColor = 0xE0C040FF;
        RectangleThickness = 1;
        DrawRectangle(ul, lr);
    }
    if (e.showingCell() && e.cellWidth > 0 && e.cellHeight > 0) {
        // The game centres a frame on its cell by the mean of its vertices.
        TypePoint c = a.Centroid();
        if (!c.valid())
            c = TypePoint(0, 0);
        RectangleColor = 0x60A0F0FF;
        DrawRectangle(c.x - e.cellWidth / 2, c.y - e.cellHeight / 2, c.x + e.cellWidth / 2,
                      c.y + e.cellHeight / 2);
        // A second, darker box 4 units inside the cell on each side. The margin is in user units,
        // so it scales with the picture.
        RectangleColor = 0x3060A0FF;
        DrawRectangle(c.x - e.cellWidth / 2 + 4, c.y - e.cellHeight / 2 + 4,
                      c.x + e.cellWidth / 2 - 4, c.y + e.cellHeight / 2 - 4);
    }
    PolyColor = 0xC8C8C8FF;
    PolyThickness = 1;
    a.Display();
    // A poly or vertex number of 0 means none is current. The selected vertex is marked after the
    // others, so that its larger red marker lies on top.
    if (e.poly() > 0) {
        MarkerColor = 0x40E0FFFF;
        MarkerThickness = 1;
        // Marker sizes are worked out from the units one pixel covers, so the markers keep their
        // size on the screen whatever the side of the view.
        MarkerSize = 3 * pixel;
        a.DrawMarkersAtCurrentPoly();
        if (e.vertex() > 0) {
            MarkerColor = 0xFF4040FF;
            MarkerThickness = 2;
            MarkerSize = 6 * pixel;
            a.DrawMarkerAtSelectedVertex();
        }
    }
}

void drawTexts(Editor& e) {
    // From here one unit is one pixel, with the origin at the bottom left. paintEditor sets the
    // view square again afterwards.
    DefineUserCoordinates(0, 0, windowSide, windowSide);
    TypePolyAnimation& a = e.animation();
    MyTextSize = 11;
    TextColor = 0xF0F0F0FF;
    FillColor = 0x101218E0;
    // The outline takes the fill's colour, so the two bars show no border.
    RectangleColor = FillColor;
    FillRectangle(0, windowSide - 22, windowSide, windowSide);
    FillRectangle(0, 0, windowSide, 22);
    std::string top = e.path() + (e.dirty() ? " *" : "") + "   frame " + std::to_string(e.frame()) +
                      "/" + std::to_string(a.NrFrames()) + " (" +
                      std::to_string(a.GetFrameDuration(e.frame())) + " ticks)   poly " +
                      std::to_string(e.poly()) + "/" + std::to_string(a.NrPolys());
    if (e.vertex() > 0) {
        const TypePoint p = a.GetSelectedVertex();
        char where[64];
        // The vertex text is cut to the 63 characters that fit the buffer.
        snprintf(where, sizeof where, "   vertex %d (%g, %g)", e.vertex(), p.x, p.y);
        top += where;
    }
    top += e.snapping() ? "   snap" : "";
    DrawTextAt(TypePoint(6, windowSide - 16), top, 0);
    DrawTextAt(TypePoint(6, 7), e.status(), 0);
    // The colour new polys and colour keys give, with its alpha.
    FillColor = e.colour();
    RectangleColor = WHITE;
    FillRectangle(windowSide - 40, 4, windowSide - 6, 18);
    if (e.showingHelp()) {
        // Counted from the table, so a line added to helpLines makes the panel taller by itself.
        // The 13 lines give a panel from y = 392 to 614, with the texts placed from 596 down to
        // 404.
        const int lines = int(sizeof helpLines / sizeof *helpLines);
        FillColor = 0x101218D0;
        RectangleColor = FillColor;
        FillRectangle(windowSide - 300, windowSide - 30 - 16 * lines - 10, windowSide - 4,
                      windowSide - 26);
        for (int i = 0; i < lines; ++i)
            DrawTextAt(TypePoint(windowSide - 294, windowSide - 44 - 16 * i), helpLines[i], 0);
    }
}

} // namespace

ViewSquare viewOf(Editor& e) {
    TypePolyAnimation& a = e.animation();
    double l = 0, r = 0, b = 0, t = 0;
    bool any = false;
    // boundingBox measures the selected frame, so the loop has to change the editor's selection;
    // the frame on show is kept here and selected again after the loop.
    const int shown = e.frame();
    for (int k = 1; k <= a.NrFrames(); ++k) {
        a.SelectFrame(k);
        TypePoint ul, lr;
        a.boundingBox(ul, lr);
        if (!ul.valid() || !lr.valid())
            continue;
        // The first valid box sets the limits outright. Widening from the initial zeros would
        // always pull the origin into the view.
        l = any ? std::min(l, ul.x) : ul.x, r = any ? std::max(r, lr.x) : lr.x;
        b = any ? std::min(b, lr.y) : lr.y, t = any ? std::max(t, ul.y) : ul.y;
        any = true;
    }
    a.SelectFrame(shown);
    if (!any)
        return ViewSquare{-50, -50, 100};
    // A box of 80 by 40 gives a side of 80 * 1.5 + 8 = 128; a cell 120 wide raises it to 144. The
    // 8 units keep the side above zero when all vertices share one point.
    double side = std::max(r - l, t - b) * 1.5 + 8;
    side = std::max(side, std::max(e.cellWidth, e.cellHeight) * 1.2);
    // Half a side back from the centre of the boxes: for a box from (0, 0) to (80, 40) and a side
    // of 128, the corner is (-24, -44).
    return ViewSquare{(l + r) / 2 - side / 2, (b + t) / 2 - side / 2, side};
}

void paintEditor(Editor& e, const ViewSquare& v) {
    EraseGraphics(0x181A20FF);
    DefineUserCoordinates(v.left, v.bottom, v.left + v.side, v.bottom + v.side);
    // Painted from back to front: the grid, the picture over it, then the bars and the help panel
    // over both.
    drawGrid(v, e.gridStep);
    drawPicture(e, v);
    drawTexts(e);
    // drawTexts leaves pixel coordinates behind; without this the next click would reach the
    // editor in pixels rather than picture units.
    DefineUserCoordinates(v.left, v.bottom, v.left + v.side, v.bottom + v.side);
}

} // namespace wobedit
