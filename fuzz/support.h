// Shared by the fuzz targets: a scratch directory of the process, files in it
// holding exactly the bytes of an input, and a copy of the game's fixture
// data tree for the game's loaders to find the files a data file names.
//
// Every target defines LLVMFuzzerTestOneInput (and may define
// LLVMFuzzerInitialize); with libFuzzer it is fuzzed, and the replay driver
// (replay_main.cpp) feeds it every file of the corpora in the normal test run.
#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace wobfuzz {

// Made on first use under the temporary directory, removed at exit.
const std::string& ScratchDirectory();

// The path of the file `name` in the scratch directory, its content now
// exactly `data`.
std::string InputFile(const std::uint8_t* data, std::size_t size, const std::string& name);

// Copies the fixture data tree into the scratch directory, makes the scratch
// directory current and the game's base directory, once. Sounds play on no
// device.
void EnterGameTree();

} // namespace wobfuzz

#endif
