// Reading an X window dump (what `xwd -silent -id WINDOW` writes) for tests
// that look at another program's window: a big-endian header, a colour map,
// then rows of pixels in the byte order the header gives. Only 32-bit pixels
// (the TrueColor visuals of Xvfb) are taken.
#ifndef WOB_TESTS_WINDOW_DUMP_H
#define WOB_TESTS_WINDOW_DUMP_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace wobtest {

struct RGB {
    int r, g, b;
};

class WindowDump {
  public:
    int width = 0, height = 0;

    // False when `dump` is not a whole dump of 32-bit pixels.
    bool parse(const std::string& dump) {
        if (dump.size() < 100)
            return false;
        auto field = [&](int i) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(dump.data()) + 4 * i;
            return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        };
        uint32_t headerSize = field(0), byteOrder = field(7), bitsPerPixel = field(11);
        bytesPerLine = field(12);
        masks[0] = field(13 + 1), masks[1] = field(13 + 2), masks[2] = field(13 + 3);
        width = static_cast<int>(field(4)), height = static_cast<int>(field(5));
        size_t colours = field(19);
        offset = headerSize + colours * 12;
        littleEndian = byteOrder == 0;
        data = dump;
        return bitsPerPixel == 32 && offset + size_t(bytesPerLine) * height <= data.size();
    }

    // Pixel (x, y) from the top left of the window.
    RGB at(int x, int y) const {
        const unsigned char* p =
            reinterpret_cast<const unsigned char*>(data.data()) + offset + y * bytesPerLine + 4 * x;
        uint32_t v =
            littleEndian
                ? (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0])
                : (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        return {channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2])};
    }

  private:
    std::string data;
    size_t offset = 0;
    uint32_t bytesPerLine = 0, masks[3] = {0, 0, 0};
    bool littleEndian = true;

    static int channel(uint32_t v, uint32_t mask) {
        if (!mask)
            return 0;
        int shift = __builtin_ctz(mask);
        return static_cast<int>((v & mask) >> shift);
    }
};

} // namespace wobtest

#endif
