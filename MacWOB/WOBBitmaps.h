// WOBBitmaps: image files turned into OpenGL textures once, then drawn as
// textured rectangles in user coordinates.
//
// Usage:
//     TypeBMPPointer title = LoadBMPImage("Data/Graphics/title.tiff");
//     ...
//     ShowBMPAt(title, TypePoint(0, 768));          // one pixel per user unit
//     ShowBMPStretchedAt(title, TypePoint(0, 768), TypePoint(1024, 0));
//     ...
//     CloseBMPImage(title);
//
// Contract:
// - A handle is the texture name; 0 means nothing was loaded. It is valid
//   from LoadBMPImage until CloseBMPImage, in the OpenGL context that was
//   current when it was loaded (the WOB window must exist: InitGraphics).
// - TIFF and PNG files are read. Pictures with 8-bit RGB or RGBA samples are
//   uploaded; others (grey, for instance) are reported on standard error and
//   still get a handle, of a texture without an image, whose quad draws
//   opaque black. A picture of more than 16384 pixels a side or 64
//   megapixels in all is refused by the size its file claims, before any
//   allocation.
// - Every failure is one line on standard error; LoadBMPImage then returns 0
//   (or, for a pixel format it does not take, the imageless handle). Nothing
//   ends the program.
// - Pictures are drawn with the decal mode over an opaque black quad: RGB
//   replaces the quad, RGBA is blended over black by its alpha. A picture
//   whose every pixel is opaque is drawn, where the context has shader
//   programs and the caller has none bound, through a program that only
//   samples it: the same pixels, which a software renderer draws several
//   times faster on its 8-bit path (see FlushGraphics in WOB.h). Pictures
//   of 8-bit samples are held as RGBA textures of BGRA bytes.
// - Corners are user coordinates; y grows upward, so the upper-left corner
//   has the larger y.
#ifndef MACWOB_WOBBITMAPS_H
#define MACWOB_WOBBITMAPS_H

#include "WOB.h"

#include <string>

// Loads the file into a new texture and records its size; 0 on failure.
TypeBMPPointer LoadBMPImage(const std::string& BMPFileName);

// Reads the file as LoadBMPImage does, writing the same messages, but makes
// no texture, so it needs no window or OpenGL context (checkers of data
// trees use it). True when LoadBMPImage would upload the picture; width and
// height are its size in pixels (0 when it could not be read).
bool CheckBMPImage(const std::string& BMPFileName, int& width, int& height);

// The whole picture unscaled, its upper-left corner at ULCorner: pixel column
// i and row j (from the left and the top) cover user x ULCorner.x + i to + i
// + 1 and user y ULCorner.y - j - 1 to ULCorner.y - j.
void ShowBMPAt(TypeBMPPointer pBMPImage, const TypePoint& ULCorner);

// The whole picture stretched upright over the rectangle between the corners.
void ShowBMPStretchedAt(TypeBMPPointer pBMPImage, const TypePoint& ULCorner,
                        const TypePoint& LRCorner);

// The part of the picture that subRect selects (pixels; Left from the left
// edge, Top from the bottom edge), stretched over the area the whole picture
// would take with its upper-left corner at ULCorner.
void ShowBMPSubImageAt(TypeBMPPointer pBMPImage, const TRect& subRect, const TypePoint& ULCorner);

// The recorded width and height in pixels; a handle never loaded gets (and
// keeps) the size 0 x 0.
void getImageSize(TypeBMPPointer pBMPImage, int& x, int& y);

// Deletes the texture and its recorded size. Closing 0, or a handle already
// closed, has no effect.
void CloseBMPImage(TypeBMPPointer image);

// "GL_INVALID_ENUM" and the like for an OpenGL error code; "Unknown" for a
// code that is none.
const char* openGLErrorName(int errorCode);

#endif
