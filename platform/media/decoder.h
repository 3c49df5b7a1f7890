// Decoding of sound files through libsndfile into signed 16-bit frames.
//
// Files of one or two channels are read as they are; files of more channels
// are mixed down to mono. Sample rates outside 1 kHz..384 kHz and files with
// no channels are refused as not audio, so no later size computation can
// overflow or ask for absurd amounts of memory.
#ifndef PLATFORM_MEDIA_DECODER_H
#define PLATFORM_MEDIA_DECODER_H

#include "platform/media/media.h"

#include <cstdint>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace wobmedia {

class Decoder {
  public:
    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder();

    // Reads from its own duplicate of fd; kNotAudio when libsndfile cannot.
    MediaError Open(int fd);

    int channels() const { return outChannels; } // 1 or 2
    int sampleRate() const { return rate; }
    // As the file's header says; a truncated file may end earlier.
    int64_t frames() const { return nrFrames; }

    // Up to `count` frames into `out` (count × channels() samples); the number
    // read, 0 at the end or on a decoding error.
    int64_t Read(int16_t* out, int64_t count);
    bool Seek(int64_t frame);

  private:
    int descriptor = -1;
    SNDFILE* file = nullptr;
    int fileChannels = 0;
    int outChannels = 0;
    int rate = 0;
    int64_t nrFrames = 0;
    std::vector<int16_t> mixBuffer; // wide frames before the mono mix-down
};

} // namespace wobmedia

#endif
