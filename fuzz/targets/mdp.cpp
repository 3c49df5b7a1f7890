// Fuzz target: a move-draw-paint file, read by name.
#include "MacWOB/WOB.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MDPGraphics graphics;
    graphics.LoadFrom(wobfuzz::InputFile(data, size, "pen.mdp"));
    return 0;
}
