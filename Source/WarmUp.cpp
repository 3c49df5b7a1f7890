// The drawing warm-up of the desktop build (the browser's: web/warm_up.cpp).
#include "Source/GameInternal.h"

// The software renderer compiles code of its own for each new way of
// drawing the first time it meets one: 50-90 ms on the first frames of a
// game, each a late tick. Drawn here once before the clock starts (and
// painted over before it shows), everything play draws has been met; the
// frame of the state painted over it is shown too, for what the first
// showing of a window costs (a measurement's heads-up display of the
// renderer compiles its own then). That frame is the title, shown already:
// the warm-up comes after it.
void warmUpDrawing() {
    const double textSize = MyTextSize;
    const long textColour = TextColor, fillColour = FillColor, rectangleColour = RectangleColor;
    for (TypeBMPPointer picture : freeBackgrounds)
        if (picture) {
            ShowBMPAt(picture, TypePoint(0, 300));
            break;
        }
    const TypePoint at[2] = {TypePoint(100, 100), TypePoint(140, 100)};
    const double angles[2] = {0, 1};
    const long colours[2] = {static_cast<long>(0xFF8000FF), static_cast<long>(0x80FF8060)};
    DrawPixelLayerAt(at, colours, 2);
    // A picture of every kind of poly the pictures of play may hold.
    TypePolyList kinds;
    for (int kind = 0; kind < 4; kind++) {
        TypePoly poly;
        for (int k = 0; k < 4; k++)
            poly.AppendVertex(TypePoint(200 + 10 * kind + 5 * (k % 2), 200 + 5 * (k / 2)));
        poly.Closed = kind != 3;
        poly.Fill = kind < 2;
        poly.Smooth = kind == 1 || kind == 2;
        poly.FillColour = 0x8080FFC0;
        kinds.AppendPoly(poly);
    }
    kinds.DisplayCopies(at, angles, 2);
    kinds.DisplayStampedCopies(at, 2);
    kinds.Display();
    MyTextSize = 12;
    TextColor = GREEN;
    DrawTextLineAt(TypePoint(5, 700), "Score: 0", 0);
    DrawTextAt(TypePoint(5, 650), "0", 0);
    DrawMarkerAt(TypePoint(300, 300));
    FillColor = RectangleColor = GREEN;
    FillRectangle(400, 400, 500, 410);
    DrawRectangle(400, 400, 500, 410);
    MyTextSize = textSize;
    TextColor = textColour;
    FillColor = fillColour;
    RectangleColor = rectangleColour;
    paint();
    ShowGraphics();
}
