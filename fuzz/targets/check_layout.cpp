// Fuzz target: zelvane-check's second reading of data files for the lines of
// their tokens, of the input taken as each of the four formats it reads.
#include "fuzz/support.h"
#include "tools/check/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = wobfuzz::InputFile(data, size, "layout");
    for (Layout (*read)(const std::string&) :
         {shotLayout, enemyLayout, levelLayout, animationLayout}) {
        const Layout layout = read(file);
        for (const auto& field : layout.fields)
            if (field.second.line < 1 || field.second.line > layout.stop + 1)
                __builtin_trap(); // a line outside the file
    }
    return 0;
}
