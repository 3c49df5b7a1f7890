// Fuzz target: a shot file of the game, in the fixture data tree beside the
// pictures and sounds it may name.
#include "Source/Zelvane.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wobfuzz::EnterGameTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wobfuzz::InputFile(data, size, "Data/Shots/9");
    Shot shot;
    if (loadShot(9, shot))
        unloadShot(shot);
    return 0;
}
