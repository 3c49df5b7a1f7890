// The back ends of the image-file reader, one per format, and the table the
// reader picks from by the file's leading bytes.
#ifndef PLATFORM_IMAGEFILE_BACKENDS_H
#define PLATFORM_IMAGEFILE_BACKENDS_H

#include "platform/imagefile/imagefile.h"

#include <cstddef>
#include <string>

namespace wobplatform {

struct ImageBackEnd {
    // How many leading bytes `recognises` needs.
    std::size_t signatureLength;
    bool (*recognises)(const unsigned char* head);
    // Called only for a file whose head was recognised.
    ImageFile (*read)(const std::string& path);
};

extern const ImageBackEnd tiffBackEnd;
extern const ImageBackEnd pngBackEnd;

// True when a picture of that size may be decoded (see kMaxImageSide and
// kMaxImagePixels).
inline bool AcceptableImageSize(long long wide, long long high) {
    return wide > 0 && high > 0 && wide <= kMaxImageSide && high <= kMaxImageSide &&
           wide * high <= kMaxImagePixels;
}

// Why a picture of that size may not be decoded, naming the size and the
// bound it passes; empty when it may.
inline std::string ImageSizeProblem(long long wide, long long high) {
    if (AcceptableImageSize(wide, high))
        return std::string();
    const std::string claim =
        "it claims " + std::to_string(wide) + " x " + std::to_string(high) + " pixels";
    if (wide <= 0 || high <= 0)
        return claim;
    if (wide > kMaxImageSide || high > kMaxImageSide)
        return claim + "; a side may have " + std::to_string(kMaxImageSide) + " at most";
    return claim + ", more than the " + std::to_string(kMaxImagePixels / (1024 * 1024)) +
           " megapixels (" + std::to_string(kMaxImagePixels) + ") a picture may have";
}

} // namespace wobplatform

#endif
