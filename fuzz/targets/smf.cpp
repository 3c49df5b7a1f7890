// Fuzz target: the standard-MIDI-file reader, on bytes in memory.
#include "platform/sequencer/smf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wobseq::SmfFile file;
    wobseq::ParseSmf(data, size, &file);
    return 0;
}
