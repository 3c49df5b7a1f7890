// Fuzz target: an animation file, read by name.
#include "MacWOB/WOB.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TypePolyAnimation animation;
    animation.LoadFrom(wobfuzz::InputFile(data, size, "animation.pla"));
    return 0;
}
