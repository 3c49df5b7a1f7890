// Fuzz target: a replay journal, read as --replay reads it, and played as
// --verify plays it (in the fixture data tree, its digest not asked) when it
// reads and is short enough to play quickly. Whatever the journal holds
// (a quit, a full-screen toggle), its verification must come back with a
// status: one that ends the process instead is a fault, and aborts.
#include "Source/DirectoryServices.h"
#include "Source/Journal.h"
#include "fuzz/support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

bool verifying = false;

void verificationMustReturn() {
    if (verifying) {
        std::fprintf(stderr, "The verification ended the process.\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wobfuzz::EnterGameTree();
    std::atexit(verificationMustReturn);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    Journal journal;
    std::string error;
    if (!readJournal(input, journal, error) && !journal.cutShort)
        return 0;
    if (journal.endTick > 5000)
        return 0;
    returnToBaseDirectory();
    verifying = true;
    verifyWithoutWindow(journal, "fuzz.journal");
    verifying = false;
    return 0;
}
