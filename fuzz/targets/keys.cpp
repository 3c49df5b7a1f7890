// Fuzz target: the player's keys and volumes file, read as the game reads
// it at start-up, over the default bindings.
#include "Source/GameInternal.h"
#include "fuzz/support.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = wobfuzz::InputFile(data, size, "keys");
    resetGameState();
    setupDefaultKeyTranslations();
    std::ifstream input(path);
    readSettings(input, path.c_str());
    return 0;
}
