// A small demonstration of the WOB core: a star field of pixels, a polygon
// turning under a matrix, a bouncing filled rectangle, segments clipped to a
// frame, markers following the mouse, and text, all moved by the regular
// timer at 25 ticks a second. Escape quits.
#include "WOB.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const double TICK = 0.04; // seconds
const int STARS = 300;

TypePoint stars[STARS];
double starSpeed[STARS]; // user units per tick
double turn = 0;         // radians
TypePoint box(100, 100), boxVelocity(6, 4);
TypePoint mouse;
long ticks = 0;

bool update() {
    ++ticks;
    for (int i = 0; i < STARS; ++i) {
        stars[i].y -= starSpeed[i];
        if (stars[i].y < 0) {
            stars[i] = TypePoint(Random(0, 1024), 768);
        }
    }
    turn += 0.03;
    box += boxVelocity;
    if (box.x < 0 || box.x > 1024 - 120) {
        boxVelocity.x = -boxVelocity.x;
    }
    if (box.y < 0 || box.y > 768 - 80) {
        boxVelocity.y = -boxVelocity.y;
    }
    return true;
}

void paint() {
    EraseGraphics(BLACK);

    PixelColor = WHITE;
    PixelThickness = 2;
    DrawPixelsAt(stars, STARS);

    FillColor = 0x3050C0A0; // translucent blue
    RectangleColor = CYAN;
    RectangleThickness = 2;
    FillRectangle(box, box + TypePoint(120, 80));

    TypePoint centre(512, 384);
    TypeMatrix spin = RotationMatrixAbout(centre, turn);
    TypePoint hexagon[6];
    for (int i = 0; i < 6; ++i) {
        hexagon[i] = spin * RadialPointInDegrees(centre, 120, 60 * i);
    }
    FillColor = YELLOW;
    PolyColor = RED;
    PolyThickness = 3;
    FillPolygon(6, hexagon);

    // A fan of segments through the centre, clipped to a frame.
    TypePointPair frame(TypePoint(700, 80), TypePoint(980, 300));
    RectangleColor = GREEN;
    RectangleThickness = 1;
    DrawRectangle(frame);
    SetClippingRectangle(frame);
    LineColor = MAGENTA;
    LineThickness = 1;
    for (int i = 0; i < 12; ++i) {
        TypePoint from = RadialPointInRadians(TypePoint(840, 190), 400, turn + i * PI / 12);
        TypePoint to = RadialPointInRadians(TypePoint(840, 190), 400, turn + i * PI / 12 + PI);
        DrawLineSegClipped(from, to);
    }

    if (mouse.valid()) {
        DrawMarkerAt(mouse);
    }

    TextColor = WHITE;
    MyTextSize = 28;
    DrawTextAtCentreTop("WOB demonstration");
    MyTextSize = 14;
    TextColor = PINK;
    DrawTextCentredAt(TypePoint(512, 40), "Move the mouse over the window. Escape quits.");
    TextColor = GREEN;
    DrawTextLeftOf(TypePoint(1014, 740), "tick " + std::to_string(ticks));
    DrawTextAt(TypePoint(20, 700),
               "Stroke-font text wraps at white space when it is given a width to keep to.", 260.0);
}

void keyDown(char c) {
    if (c == 27) {
        exit(0);
    }
}

void mouseAt(double x, double y) {
    mouse = TypePoint(x, y);
}

} // namespace

int main(int argc, char** argv) {
    InitGraphics(argc, argv);
    DefineUserCoordinates(0, 0, 1024, 768);
    glutReshapeWindow(800, 600);
    glutSetWindowTitle("WOB demonstration");
    for (int i = 0; i < STARS; ++i) {
        stars[i] = RandomPoint();
        starSpeed[i] = Random(1, 6);
    }
    SetPaintFunction(paint);
    SetKeyPressFunction(keyDown);
    SetMouseMovedFunction(mouseAt);
    SetMouseDraggedFunction(mouseAt);
    SetRegularTimerFunction(update, TICK);
    RunGraphics();
}
