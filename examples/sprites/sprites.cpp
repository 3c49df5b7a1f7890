// Bitmaps, a sprite and the window backdrop: a craft steered over a backdrop
// while coins fall, drawn whole, stretched and in part. The arrow keys steer,
// q or Escape quits.
//
//     build/examples/sprites/sprites
//
// The pictures are PNG files the example writes into the current directory
// first (pictures.cpp); TIFF files load the same way. Bitmaps are drawn over
// an opaque black quad, so their transparent parts show black.
#include "WOB.h"
#include "WOBBitmaps.h"

#include "pictures.h"

#include <cstdio>

namespace {

TypeSprite* ship = nullptr; // a sprite owns its bitmap
TypeBMPPointer coin = 0;
TypePoint shipAt(224, 60); // its upper-left corner
double fall = 0;           // how far the coins have fallen, units

bool update() {
    fall = fall >= 360 ? 0 : fall + 2;
    return true;
}

void paint() {
    EraseGraphics(BLACK); // draws the backdrop, stretched over the window
    for (int i = 0; i < 4; ++i) {
        ShowBMPAt(coin, TypePoint(60 + 100 * i, 360 - fall + 40 * i)); // whole, unscaled
    }
    // Stretched threefold in the top left corner, and its left half beside.
    ShowBMPStretchedAt(coin, TypePoint(8, 352), TypePoint(56, 304));
    ShowBMPSubImageAt(coin, TRect{0, 0, 8, 16}, TypePoint(64, 352));
    ship->ShowAt(shipAt);
}

void keyDown(char key) {
    switch (key) {
    case 100: // Left arrow (the same char as 'd')
        shipAt.x -= 8;
        break;
    case 102: // Right arrow
        shipAt.x += 8;
        break;
    case 'q':
    case 27:
        // Textures go while the window, and so the GL context, still exists.
        delete ship;
        ship = nullptr;
        CloseBMPImage(coin);
        ClearBackdrop();
        LeaveGraphics();
        return;
    }
    RequestRepaint();
}

} // namespace

int main(int argc, char** argv) {
    InitGraphics("WOB example: sprites", 480, 360, argc, argv);
    DefineUserCoordinates(0, 0, 480, 360); // one unit a pixel: bitmaps unscaled
    if (!writeExamplePictures(".")) {
        fprintf(stderr, "sprites: cannot write the example's pictures here.\n");
        return 1;
    }
    ShowBackdrop("backdrop.png");
    ship = new TypeSprite("ship.png");
    coin = LoadBMPImage("coin.png");
    if (!ship->pBitmap || !coin) {
        return 1; // WOBBitmaps said why on standard error
    }
    SetPaintFunction(paint);
    SetKeyPressFunction(keyDown);
    SetRegularTimerFunction(update, 0.04);
    RunGraphics();
    return 0;
}
