// Fuzz target: the image-file reader (TIFF and PNG), by name.
#include "fuzz/support.h"
#include "platform/imagefile/imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wobplatform::OpenImageFile(wobfuzz::InputFile(data, size, "picture"));
    return 0;
}
