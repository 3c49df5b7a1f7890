// libsndfile behind the media service's Decoder.
#include "platform/media/decoder.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>

namespace wobmedia {

Decoder::~Decoder() {
    // The sound file goes first because it reads through descriptor. SF_FALSE in Open leaves
    // closing descriptor to this destructor, also after a refused file.
    if (file)
        sf_close(file);
    if (descriptor >= 0)
        close(descriptor);
}

MediaError Decoder::Open(int fd) {
    // Our own descriptor, closed by us alone: libsndfile's handling of the
    // one it is given differs between its success and failure paths.
    descriptor = dup(fd);
    if (descriptor < 0)
        return kNotAudio;
    SF_INFO info = {};
    file = sf_open_fd(descriptor, SFM_READ, &info, SF_FALSE);
    if (!file)
        return kNotAudio;
    if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 384000 ||
        info.frames < 0) {
        sf_close(file);
        // Cleared so that the destructor does not close it a second time and Read and Seek see no
        // file.
        file = nullptr;
        return kNotAudio;
    }
    fileChannels = info.channels;
    outChannels = fileChannels <= 2 ? fileChannels : 1;
    rate = info.samplerate;
    nrFrames = info.frames;
    return kNoError;
}

int64_t Decoder::Read(int16_t* out, int64_t count) {
    if (!file || count <= 0)
        return 0;
    if (fileChannels == outChannels) {
        sf_count_t got = sf_readf_short(file, out, count);
        return got > 0 ? got : 0;
    }
    const int64_t step = 4096;
    mixBuffer.resize(static_cast<size_t>(step * fileChannels));
    int64_t done = 0;
    // Works in blocks of at most 4096 frames: a count of 10000 is read as 4096, 4096 and 1808. A
    // short file ends the loop early with the frames mixed so far.
    while (done < count) {
        sf_count_t got = sf_readf_short(file, mixBuffer.data(), std::min(step, count - done));
        if (got <= 0)
            break;
        for (sf_count_t f = 0; f < got; ++f) {
            int sum = 0;
            for (int c = 0; c < fileChannels; ++c)
                sum += mixBuffer[static_cast<size_t>(f * fileChannels + c)];
            // The mean of 16-bit samples fits 16 bits again, so the cast loses nothing but the
            // fraction: 10, 20 and 31 sum to 61 and give 20.
            out[done + f] = static_cast<int16_t>(sum / fileChannels);
        }
        done += got;
    }
    return done;
}

bool Decoder::Seek(int64_t frame) {
    return file && sf_seek(file, frame, SEEK_SET) == frame;
}

} // namespace wobmedia
