// Fuzz target: the high-score file, loaded, given a score and saved again.
#include "Source/Zelvane.h"
#include "fuzz/support.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("HOME", wobfuzz::ScratchDirectory().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = wobfuzz::InputFile(data, size, ".zelvane");
    loadHighScores();
    addHighScore("Fuzz", 2, 1000);
    saveHighScores();
    // The copies of files that did not load completely.
    unlink((path + ".bad").c_str());
    unlink(path.c_str());
    loadHighScores(); // no file: the table is emptied
    return 0;
}
