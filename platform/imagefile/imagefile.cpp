// Picks the back end of the image-file reader by the file's leading bytes.
#include "platform/imagefile/backends.h"

#include "platform/files/files.h"

#include <cerrno>
#include <cstdio>

namespace wobplatform {

namespace {
const ImageBackEnd* const backEnds[] = {&tiffBackEnd, &pngBackEnd};
}

std::unique_ptr<ImageFile> OpenImageFile(const std::string& path, std::string* whyNot) {
    std::string reason = UnreadableFileReason(path);
    unsigned char head[16] = {};
    std::size_t got = 0;
    // fopen runs only when UnreadableFileReason gave an empty string, so the errno read in the
    // else branch is the one fopen left.
    if (FILE* f = reason.empty() ? std::fopen(path.c_str(), "rb") : nullptr) {
        got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        reason = "it is neither a TIFF nor a PNG file";
        for (const ImageBackEnd* backEnd : backEnds) {
            // A 3-byte file is below both signature lengths (4 and 8), so neither back end sees
            // it. A match returns even if decoding then fails, leaving whyNot untouched.
            if (got >= backEnd->signatureLength && backEnd->recognises(head))
                return std::make_unique<ImageFile>(backEnd->read(path));
        }
    } else if (reason.empty()) {
        reason = SystemReason(errno);
    }
    if (whyNot)
        *whyNot = reason;
    return nullptr;
}

} // namespace wobplatform
