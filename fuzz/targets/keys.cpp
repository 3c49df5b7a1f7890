// Fuzz target: the player's keys and volumes file, read as the game reads
// it at start-up (through the file layer), over the default bindings.
#include "Source/GameInternal.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = wobfuzz::InputFile(data, size, "keys");
    resetGameState();
    setupDefaultKeyTranslations();
    loadSettingsFrom(path);
    return 0;
}
