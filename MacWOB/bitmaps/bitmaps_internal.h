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

#endif
