// The window backdrop and TypeSprite, two conveniences over WOBBitmaps.
//
// The backdrop reaches EraseGraphics through the core's drawBackdrop hook,
// which is set exactly while a backdrop is set.
#include "MacWOB/WOBBitmaps.h"
#include "MacWOB/core/internal.h"

#include <cstdio>

namespace {

bool useBackgroundImage = false;
TypeBMPPointer backgroundImage = 0;

void drawBackgroundImage(const TypePoint& UpperLeft, const TypePoint& LowerRight) {
    ShowBMPStretchedAt(backgroundImage, UpperLeft, LowerRight);
}

} // namespace

void ShowBackdrop(const std::string& BMPFileName) {
    ClearBackdrop();
    // Set even when the load fails: handle 0 then erases to the quad's black.
    backgroundImage = LoadBMPImage(BMPFileName);
    useBackgroundImage = true;
    drawBackdrop = drawBackgroundImage;
}

void ClearBackdrop() {
    if (useBackgroundImage)
        CloseBMPImage(backgroundImage);
    useBackgroundImage = false;
    drawBackdrop = nullptr;
}

void ShowBackdropFromSubImage(TypeBMPPointer*, const TRect&) {}

TypeSprite::TypeSprite() : TypeSprite(WHITE) {}

TypeSprite::TypeSprite(long NewTransparencyColour)
    : pBitmap(0), TransparentColour(NewTransparencyColour), visible(false), Position() {}

TypeSprite::TypeSprite(const std::string& FileName) : TypeSprite() {
    LoadFrom(FileName);
}

TypeSprite::TypeSprite(const std::string& FileName, long NewTransparencyColour)
    : TypeSprite(NewTransparencyColour) {
    LoadFrom(FileName);
}

TypeSprite::~TypeSprite() {
    CloseBMPImage(pBitmap);
}

void TypeSprite::LoadFrom(const std::string& FileName) {
    if (pBitmap != 0)
        CloseBMPImage(pBitmap);
    pBitmap = LoadBMPImage(FileName);
    if (pBitmap == 0) {
        std::fprintf(stderr, "TypeSprite::LoadFrom() - Unable to load bitmap.\n");
        return;
    }
    visible = false;
    Position = CentrePoint();
}

void TypeSprite::ShowAt(const TypePoint& P) {
    ShowBMPAt(pBitmap, P);
    Position = P;
    visible = true;
}

void TypeSprite::Hide() {
    visible = false;
}

void TypeSprite::MoveBy(double DeltaX, double DeltaY) {
    ShowAt(TypePoint(Position.x + DeltaX, Position.y + DeltaY));
}
