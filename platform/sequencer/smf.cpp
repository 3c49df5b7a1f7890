// Standard MIDI file reader. Every length read from the file is checked
// against the bytes that remain before it is used, so a broken file ends in
// an error code and never in a read past the end or a huge allocation.
#include "platform/sequencer/smf.h"

#include "platform/sequencer/sequencer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wobseq {
namespace {

// A cursor over a bounded range of bytes.
class Reader {
  public:
    Reader(const std::uint8_t* begin, std::size_t size) : pos_(begin), end_(begin + size) {}

    std::size_t Remaining() const { return static_cast<std::size_t>(end_ - pos_); }
    bool AtEnd() const { return pos_ == end_; }
    const std::uint8_t* Position() const { return pos_; }

    bool Byte(std::uint8_t* value) {
        if (pos_ == end_)
            return false;
        *value = *pos_++;
        return true;
    }
    bool Big(unsigned bytes, std::uint32_t* value) {
        if (Remaining() < bytes)
            return false;
        std::uint32_t v = 0;
        for (unsigned i = 0; i < bytes; ++i)
            v = (v << 8) | *pos_++;
        *value = v;
        return true;
    }
    bool Skip(std::size_t bytes) {
        if (Remaining() < bytes)
            return false;
        pos_ += bytes;
        return true;
    }

  private:
    const std::uint8_t* pos_;
    const std::uint8_t* end_;
};

// A variable-length quantity: at most four bytes, seven bits each.
Status ReadVarLen(Reader& in, std::uint32_t* value) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t b;
        if (!in.Byte(&b))
            return kErrTruncated;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            *value = v;
            return kNoError;
        }
    }
    return kErrBadEvent;
}

// Data bytes that follow each channel status (high nibble 0x8..0xE).
unsigned ChannelDataBytes(std::uint8_t status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

Status ParseTrack(Reader in, SmfTrack* track) {
    std::uint64_t tick = 0;
    std::uint8_t running = 0; // 0: no running status yet
    bool ended = false;
    while (!in.AtEnd() && !ended) {
        std::uint32_t delta;
        if (Status s = ReadVarLen(in, &delta))
            return s;
        tick += delta;
        std::uint8_t first;
        if (!in.Byte(&first))
            return kErrTruncated;

        if (first < 0xF0) {
            // A channel message, with its own status or the running one.
            std::uint8_t status = first;
            std::uint8_t data[2] = {0, 0};
            unsigned have = 0;
            if (first < 0x80) {
                if (!running)
                    return kErrBadEvent;
                status = running;
                data[have++] = first;
            }
            running = status;
            for (; have < ChannelDataBytes(status); ++have) {
                if (!in.Byte(&data[have]))
                    return kErrTruncated;
                if (data[have] & 0x80)
                    return kErrBadEvent;
            }
            track->events.push_back(SmfEvent{tick, 0, status, data[0], data[1]});
        } else if (first == 0xFF) {
            std::uint8_t type;
            std::uint32_t length;
            if (!in.Byte(&type))
                return kErrTruncated;
            if (Status s = ReadVarLen(in, &length))
                return s;
            if (in.Remaining() < length)
                return kErrTruncated;
            if (type == 0x51 && length == 3) {
                std::uint32_t tempo = 0;
                in.Big(3, &tempo);
                track->events.push_back(
                    SmfEvent{tick, std::max(tempo, kMinMicrosPerBeat), kTempoStatus, 0, 0});
            } else {
                in.Skip(length);
                ended = type == 0x2F;
            }
        } else if (first == 0xF0 || first == 0xF7) {
            std::uint32_t length;
            if (Status s = ReadVarLen(in, &length))
                return s;
            if (!in.Skip(length))
                return kErrTruncated;
        } else {
            return kErrBadEvent; // 0xF1..0xFE other than 0xF7 and 0xFF have no place in a file
        }
    }
    track->endTick = tick;
    return kNoError;
}

} // namespace

int ParseSmf(const std::uint8_t* data, std::size_t size, SmfFile* out) {
    if (size > kMaxFileBytes)
        return kErrFileTooLarge;
    Reader in(data, size);
    std::uint32_t id, length, format, tracks, division;
    if (!in.Big(4, &id) || id != 0x4D546864 /* MThd */ || !in.Big(4, &length) || length < 6)
        return kErrNotMidiFile;
    if (!in.Big(2, &format) || !in.Big(2, &tracks) || !in.Big(2, &division) || !in.Skip(length - 6))
        return kErrTruncated;
    if (format > 1)
        return kErrUnsupportedFormat;
    if (division & 0x8000)
        return kErrSmpteTiming;
    if (division == 0)
        return kErrNotMidiFile;

    SmfFile file;
    file.format = static_cast<int>(format);
    file.ticksPerBeat = division;
    while (file.tracks.size() < tracks) {
        std::uint32_t chunkId, chunkLength;
        if (!in.Big(4, &chunkId) || !in.Big(4, &chunkLength) || in.Remaining() < chunkLength)
            return kErrTruncated;
        Reader chunk(in.Position(), chunkLength);
        in.Skip(chunkLength);
        if (chunkId != 0x4D54726B /* MTrk */)
            continue; // chunks of unknown kinds are skipped, as the format asks
        SmfTrack track;
        if (Status s = ParseTrack(chunk, &track))
            return s;
        file.tracks.push_back(std::move(track));
    }
    *out = std::move(file);
    return kNoError;
}

int ReadSmfFile(const std::string& path, SmfFile* out) {
    // Without blocking: a FIFO is refused below rather than waited on.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        return error == ENOENT ? kErrFileNotFound : kErrUnreadable;
    }
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return kErrNotAFile;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        std::fclose(f);
        return kErrFileTooLarge;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || got != bytes.size())
        return kErrUnreadable;
    return ParseSmf(bytes.data(), bytes.size(), out);
}

} // namespace wobseq
