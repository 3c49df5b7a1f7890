// The back ends of the image-file reader, one per format, and the table the
// reader picks from by the file's leading bytes.
#ifndef PLATFORM_IMAGEFILE_BACKENDS_H
#define PLATFORM_IMAGEFILE_BACKENDS_H

#include "platform/imagefile/imagefile.h"

#include <cstddef>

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

// True when a picture of that size may be decoded (see kMaxImageSide).
inline bool AcceptableImageSize(long long wide, long long high) {
    return wide > 0 && high > 0 && wide <= kMaxImageSide && high <= kMaxImageSide;
}

} // namespace wobplatform

#endif
