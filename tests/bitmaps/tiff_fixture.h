// Writes the TIFF files the bitmap tests and benchmarks read, with libtiff,
// so that no binary fixture needs to be kept. Header only: the benchmarks
// include it too.
#ifndef TESTS_BITMAPS_TIFF_FIXTURE_H
#define TESTS_BITMAPS_TIFF_FIXTURE_H

#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fixture {

struct TiffLayout {
    int wide = 1, high = 1;
    int samples = 3; // stored samples per pixel
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t bitsPerSample = 8;
    bool tiled = false;
    bool separatePlanes = false;
    int rowsPerStrip = 0; // 0: libtiff's default
    bool alphaIsAssociated = false;
};

// `pixels` holds wide * high * samples bytes (bitsPerSample 8) or 16-bit
// words (bitsPerSample 16), interleaved, rows from the top. `colormap`, for
// palette files, holds 3 * 256 16-bit entries (all red, all green, all blue).
// Returns false when libtiff fails.
template <typename Sample>
bool WriteTiffDirectory(TIFF* tif, const TiffLayout& l, const std::vector<Sample>& pixels,
                        const std::vector<uint16_t>& colormap = {}) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(l.wide));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(l.high));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(l.samples));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                 l.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    const int colourSamples = l.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    if (l.samples > colourSamples && l.photometric != PHOTOMETRIC_SEPARATED) {
        std::vector<uint16_t> extra(l.samples - colourSamples, EXTRASAMPLE_UNSPECIFIED);
        extra[0] = l.alphaIsAssociated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(extra.size()), extra.data());
    }
    if (l.photometric == PHOTOMETRIC_PALETTE)
        TIFFSetField(tif, TIFFTAG_COLORMAP, colormap.data(), colormap.data() + 256,
                     colormap.data() + 512);
    const int planes = l.separatePlanes ? l.samples : 1;
    const int perPixel = l.separatePlanes ? 1 : l.samples;
    auto sampleAt = [&](int x, int y, int s) {
        return pixels[(size_t(y) * l.wide + x) * l.samples + s];
    };
    if (l.tiled) {
        const int side = 16;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(side));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(side));
        std::vector<Sample> tile(size_t(side) * side * perPixel);
        for (int plane = 0; plane < planes; ++plane)
            for (int y0 = 0; y0 < l.high; y0 += side)
                for (int x0 = 0; x0 < l.wide; x0 += side) {
                    for (int y = 0; y < side; ++y)
                        for (int x = 0; x < side; ++x)
                            for (int s = 0; s < perPixel; ++s) {
                                const bool inside = x0 + x < l.wide && y0 + y < l.high;
                                tile[(size_t(y) * side + x) * perPixel + s] =
                                    inside ? sampleAt(x0 + x, y0 + y, l.separatePlanes ? plane : s)
                                           : 0;
                            }
                    if (TIFFWriteTile(tif, tile.data(), x0, y0, 0, uint16_t(plane)) < 0)
                        return false;
                }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                     l.rowsPerStrip ? uint32_t(l.rowsPerStrip) : TIFFDefaultStripSize(tif, 0));
        std::vector<Sample> line(size_t(l.wide) * perPixel);
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < l.high; ++y) {
                for (int x = 0; x < l.wide; ++x)
                    for (int s = 0; s < perPixel; ++s)
                        line[size_t(x) * perPixel + s] =
                            sampleAt(x, y, l.separatePlanes ? plane : s);
                if (TIFFWriteScanline(tif, line.data(), uint32_t(y), uint16_t(plane)) < 0)
                    return false;
            }
    }
    return TIFFWriteDirectory(tif) != 0;
}

template <typename Sample>
bool WriteTiff(const std::string& path, const TiffLayout& l, const std::vector<Sample>& pixels,
               const std::vector<uint16_t>& colormap = {}) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    const bool ok = WriteTiffDirectory(tif, l, pixels, colormap);
    TIFFClose(tif);
    return ok;
}

// A picture whose every sample differs from its neighbours', so that a
// swapped row, column or sample shows.
inline std::vector<uint8_t> PatternPixels(int wide, int high, int samples) {
    std::vector<uint8_t> p(size_t(wide) * high * samples);
    for (int y = 0; y < high; ++y)
        for (int x = 0; x < wide; ++x)
            for (int s = 0; s < samples; ++s)
                p[(size_t(y) * wide + x) * samples + s] = uint8_t(x * 7 + y * 31 + s * 85 + 1);
    return p;
}

// An uncompressed little-endian RGB TIFF built by hand, with its one
// directory before the pixel data, for headers libtiff would not write:
// `dataBytes` bytes of pixel data follow, whatever the size claims.
inline std::string HandMadeTiff(uint32_t wide, uint32_t high, uint32_t dataBytes) {
    std::string out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](unsigned v) { out += char(v & 255), out += char(v >> 8); };
    auto put32 = [&](uint32_t v) { put16(v & 0xffff), put16(v >> 16); };
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    const uint32_t dataAt = 8 + 2 + 10 * 12 + 4;
    const Entry entries[] = {{256, 4, wide}, {257, 4, high}, {258, 3, 8},
                             {259, 3, 1},    {262, 3, 2},    {273, 4, dataAt},
                             {277, 3, 3},    {278, 4, high}, {279, 4, wide * high * 3},
                             {284, 3, 1}};
    put16(10);
    for (const Entry& e : entries) {
        put16(e.tag), put16(e.type), put32(1);
        e.type == 3 ? (put16(e.value), put16(0)) : put32(e.value);
    }
    put32(0); // no further directory
    out.append(dataBytes, '\x7f');
    return out;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace fixture

#endif
