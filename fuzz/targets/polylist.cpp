// Fuzz target: a picture (poly list) file, read by name and written back.
#include "MacWOB/WOB.h"
#include "fuzz/support.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TypePolyList list;
    list.LoadFrom(wobfuzz::InputFile(data, size, "picture.pol"));
    std::ostringstream out;
    list.SaveToStream(out);
    return 0;
}
