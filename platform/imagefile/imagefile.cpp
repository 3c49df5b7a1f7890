// Picks the back end of the image-file reader by the file's leading bytes.
#include "platform/imagefile/backends.h"

#include <cstdio>

namespace wobplatform {

namespace {
const ImageBackEnd* const backEnds[] = {&tiffBackEnd, &pngBackEnd};
}

std::unique_ptr<ImageFile> OpenImageFile(const std::string& path) {
    unsigned char head[16] = {};
    std::size_t got = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
    } else {
        return nullptr;
    }
    for (const ImageBackEnd* backEnd : backEnds) {
        if (got >= backEnd->signatureLength && backEnd->recognises(head))
            return std::make_unique<ImageFile>(backEnd->read(path));
    }
    return nullptr;
}

} // namespace wobplatform
