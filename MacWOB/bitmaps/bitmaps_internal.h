// Private state of WOBBitmaps, shared with its tests and the core.
// Applications include WOBBitmaps.h only.
#ifndef MACWOB_BITMAPS_INTERNAL_H
#define MACWOB_BITMAPS_INTERNAL_H

#include "MacWOB/WOBBitmaps.h"
#include "platform/imagefile/imagefile.h"

#include <map>
#include <utility>

// Width and height in pixels of every loaded bitmap (and of every handle
// getImageSize was asked about).
extern std::map<TypeBMPPointer, std::pair<int, int>> imageSizes;

// Uploads the picture into the texture bound now, by its bits and samples
// per pixel; writes the message for a layout it does not take and uploads
// nothing. BMPFileName is only for the message. True when the texture holds
// BGRA bytes of which every pixel is opaque.
bool uploadBitmap(const std::string& BMPFileName, const wobplatform::BitmapRep& rep);

// The blending in force: whether it is on, the source and destination
// functions of the colour and of the alpha, and the two equations.
struct Blending {
    bool enabled;
    int source, destination, sourceAlpha, destinationAlpha;
    int equation, equationAlpha;
};
Blending currentBlending();

// A program that only samples the first texture unit, as the texture's
// replace mode does (0 where the context has no programs or it does not
// build; made at the first call). The software renderer draws its quads,
// unblended or blended premultiplied (ONE, ONE_MINUS_SRC_ALPHA), from
// textures of BGRA bytes (an unsized RGBA texture uploaded from GL_BGRA) on
// its fast path of 8-bit arithmetic, several times faster than the fixed
// function's floating point, wherever a tile of the frame holds nothing but
// such quads (and clears); a picture on a frame of small primitives does not
// gain. Pictures and the core's window layers are drawn through it.
unsigned int plainTextureProgram();

#endif
