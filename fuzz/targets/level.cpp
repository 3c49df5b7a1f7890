// Fuzz target: a level file of the game, in the fixture data tree beside
// the enemy files it may name.
#include "Source/Zelvane.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wobfuzz::EnterGameTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wobfuzz::InputFile(data, size, "Data/Levels/9");
    Level level;
    if (loadLevel(9, level))
        unloadLevel(level);
    return 0;
}
