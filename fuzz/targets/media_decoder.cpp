// Fuzz target: the media service's decoder (libsndfile) on a sound file:
// opened, read to its end in chunks, sought back to the start and read again.
#include "fuzz/support.h"
#include "platform/media/decoder.h"

#include <fcntl.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = wobfuzz::InputFile(data, size, "sound");
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    {
        wobmedia::Decoder decoder;
        if (decoder.Open(fd) == wobmedia::kNoError) {
            std::vector<std::int16_t> frames(4096 * 2);
            // At most 4 M frames, as the service decodes a sound whole.
            for (int chunks = 0; chunks < 1024 && decoder.Read(frames.data(), 4096) > 0; chunks++) {
            }
            if (decoder.Seek(0))
                decoder.Read(frames.data(), 4096);
        }
    }
    close(fd);
    return 0;
}
