// Fuzz target: a replay journal, read as --replay reads it before playing.
#include "Source/Journal.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    Journal journal;
    std::string error;
    readJournal(input, journal, error);
    return 0;
}
