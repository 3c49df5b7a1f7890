// Fuzz target: a generic image sequence read from a stream.
#include "MacWOB/WOB.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    TypeGenericImageSequence sequence(in);
    return 0;
}
