// Fuzz target: one poly in the text form of poly files, read from a stream
// and written back.
#include "MacWOB/WOB.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    TypePoly poly;
    poly.LoadFromStream(in);
    std::ostringstream out;
    poly.SaveToStream(out);
    return 0;
}
