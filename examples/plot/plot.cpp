// A function plot: y = sin x on a rectangle of 14 x 3 units, with a grid,
// axes whose ticks carry numbers, axis labels and a title, all text sized in
// pixels so that it keeps its shape on so flat a rectangle. A click marks
// the point under the pointer and prints its coordinates; q or Escape quits.
//
//     build/examples/plot/plot
#include "WOB.h"

#include <cmath>
#include <cstdio>

namespace {

TypePoint marked; // invalid until a click

void paint() {
    EraseGraphics(BLACK);
    GridXSpacing = 1, GridYSpacing = 0.5; // from the rectangle's corner (-1, -1.5)
    DrawGrid();

    AxesOrigin = TypePoint(0, 0);
    AxesXTickSeparation = 1, AxesYTickSeparation = 0.5;
    AxesTickSize = 0.05;        // user units, up from the x axis
    AxesTickLabelFormat = "%g"; // numbers at the ticks...
    AxesTickLabelSize = 10;     // ... 10 pixels high
    XAxisLabel = "x", YAxisLabel = "sin x", AxesTitle = "y = sin x";
    TextColor = WHITE;
    DrawAxes();

    LineColor = YELLOW, LineThickness = 2;
    for (int i = 0; i < 400; ++i) {
        double x0 = 4 * PI * i / 400, x1 = 4 * PI * (i + 1) / 400;
        DrawLineSeg(x0, std::sin(x0), x1, std::sin(x1));
    }
    if (marked.valid()) {
        // A square of 9 pixels: sizes in pixels go through window coordinates.
        FillColor = RectangleColor = CYAN;
        FillRectangle(HCToTypePoint(marked.HCx() - 4.5, marked.HCy() - 4.5),
                      HCToTypePoint(marked.HCx() + 4.5, marked.HCy() + 4.5));
        char text[64];
        snprintf(text, sizeof text, "(%.2f, %.2f)", marked.x, marked.y);
        TextColor = CYAN;
        DrawTextAt(HCToTypePoint(marked.HCx() + 8, marked.HCy() - 4), text, 0);
    }
}

void keyDown(char key) {
    if (key == 'q' || key == 27) {
        LeaveGraphics();
    }
}

void buttonDown(int, double x, double y) {
    marked = TypePoint(x, y);
    printf("%.2f, %.2f\n", x, y);
    fflush(stdout);
    RequestRepaint();
}

} // namespace

int main(int argc, char** argv) {
    InitGraphics("WOB example: plot", 480, 360, argc, argv);
    DefineUserCoordinates(-1, -1.5, 13, 1.5);
    TextSizeInPixels = true; // every text in pixels; tick numbers are anyway
    MyTextSize = 12;
    SetPaintFunction(paint);
    SetKeyPressFunction(keyDown);
    SetButtonDownFunction(buttonDown);
    RunGraphics();
    return 0;
}
