// TIFF back end of the image-file reader, over libtiff.
//
// Reads the samples itself, strip by strip (or scanline by scanline) or tile
// by tile, from strip and tiled files with contiguous or separate planes, so
// that alpha stays as stored and rows stay top first (libtiff's RGBA helper
// premultiplies and flips). The directories are walked in order; the first one holding RGB,
// grey or palette pictures of 8-bit samples is the bitmap. RGB gives 3 samples
// and grey 1, each with one more when the file carries an extra (alpha)
// sample; further extra samples are dropped. Palette pictures are expanded to
// RGB. libtiff's own warnings and errors go to standard error through its
// default handlers.
#include "platform/imagefile/backends.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace wobplatform {

namespace {

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Tiles are usually 256 x 256 pixels or less.
constexpr uint64_t maxTilePixels = 2048 * 2048;

// What a directory holds, as far as decoding it needs.
struct Layout {
    uint32_t wide = 0, high = 0;
    uint16_t storedSamples = 1; // samples per pixel in the file
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    bool separatePlanes = false;
    int outSamples = 0; // samples per pixel handed over
    uint16_t* palette[3] = {nullptr, nullptr, nullptr};
};

// False when the directory holds nothing this back end gives as a bitmap.
bool describe(TIFF* tif, Layout& l) {
    uint16_t bitsPerSample = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.wide);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.high);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.storedSamples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
        l.photometric = l.storedSamples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    l.separatePlanes = planar == PLANARCONFIG_SEPARATE && l.storedSamples > 1;
    if (bitsPerSample != 8 || l.storedSamples < 1)
        return false;
    switch (l.photometric) {
    case PHOTOMETRIC_RGB:
        if (l.storedSamples < 3)
            return false;
        l.outSamples = l.storedSamples > 3 ? 4 : 3;
        return true;
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        l.outSamples = l.storedSamples > 1 ? 2 : 1;
        return true;
    case PHOTOMETRIC_PALETTE:
        l.outSamples = 3;
        return l.storedSamples == 1 &&
               TIFFGetField(tif, TIFFTAG_COLORMAP, &l.palette[0], &l.palette[1], &l.palette[2]);
    default:
        return false;
    }
}

// Writes sample `sample` (or all samples when `sample` < 0, contiguous data)
// of `count` pixels from `in` into the interleaved output row `out`.
void putPixels(const Layout& l, const unsigned char* in, int sample, uint32_t count,
               unsigned char* out) {
    const int inStep = sample < 0 ? l.storedSamples : 1;
    const int first = sample < 0 ? 0 : sample, last = sample < 0 ? l.outSamples - 1 : sample;
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        for (uint32_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                out[i * 3 + c] = static_cast<unsigned char>(l.palette[c][in[i]] >> 8);
        return;
    }
    const bool invert = l.photometric == PHOTOMETRIC_MINISWHITE;
    if (sample < 0 && !invert && l.outSamples == l.storedSamples) {
        std::memcpy(out, in, std::size_t(count) * l.outSamples);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        for (int s = first; s <= last; ++s) {
            unsigned char v = in[i * inStep + (s - first)];
            out[i * l.outSamples + s] = invert && s == 0 ? 255 - v : v;
        }
    }
}

// Contiguous strips of no more rows than a tile holds pixels are decoded a
// strip at a time: libtiff then inflates each strip whole, with libdeflate
// where it was built with it, at about twice the speed of zlib a scanline at
// a time. The strip's buffer is bounded as the tiles' is.
bool readWholeStrips(TIFF* tif, const Layout& l, std::size_t lineBytes,
                     std::vector<unsigned char>& pixels) {
    uint32_t perStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &perStrip);
    perStrip = std::max<uint32_t>(1, std::min(perStrip, l.high));
    std::vector<unsigned char> strip(lineBytes * perStrip);
    const std::size_t rowBytes = std::size_t(l.wide) * l.outSamples;
    for (uint32_t row = 0; row < l.high; row += perStrip) {
        const uint32_t rows = std::min(perStrip, l.high - row);
        const tmsize_t wanted = tmsize_t(lineBytes * rows);
        if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, row, 0), strip.data(), wanted) !=
            wanted)
            return false;
        pixels.resize((row + rows) * rowBytes);
        for (uint32_t r = 0; r < rows; ++r)
            putPixels(l, strip.data() + r * lineBytes, -1, l.wide,
                      pixels.data() + (row + r) * rowBytes);
    }
    return true;
}

// Each row of output is added only once its data have decoded, so a lying
// header cannot make the reader allocate more than the file really holds.
bool readStrips(TIFF* tif, const Layout& l, std::vector<unsigned char>& pixels) {
    const std::size_t rowBytes = std::size_t(l.wide) * l.outSamples;
    std::vector<unsigned char> line(TIFFScanlineSize(tif));
    if (line.size() < std::size_t(l.wide) * (l.separatePlanes ? 1 : l.storedSamples))
        return false;
    uint32_t perStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &perStrip);
    if (!l.separatePlanes && uint64_t(std::min(perStrip, l.high)) * l.wide <= maxTilePixels)
        return readWholeStrips(tif, l, line.size(), pixels);
    const int planes = l.separatePlanes ? l.outSamples : 1;
    for (int plane = 0; plane < planes; ++plane) {
        for (uint32_t row = 0; row < l.high; ++row) {
            if (TIFFReadScanline(tif, line.data(), row, uint16_t(plane)) < 0)
                return false;
            if (plane == 0)
                pixels.resize((row + 1) * rowBytes);
            putPixels(l, line.data(), l.separatePlanes ? plane : -1, l.wide,
                      pixels.data() + row * rowBytes);
        }
    }
    return true;
}

bool readTiles(TIFF* tif, const Layout& l, std::vector<unsigned char>& pixels) {
    uint32_t tileWide = 0, tileHigh = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWide);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHigh);
    // The tile buffer is taken before any data decode: keep a lying header
    // from asking for a huge one.
    if (!AcceptableImageSize(tileWide, tileHigh) || uint64_t(tileWide) * tileHigh > maxTilePixels)
        return false;
    const std::size_t rowBytes = std::size_t(l.wide) * l.outSamples;
    const int planes = l.separatePlanes ? l.outSamples : 1;
    const std::size_t tileRowBytes =
        std::size_t(tileWide) * (l.separatePlanes ? 1 : l.storedSamples);
    std::vector<unsigned char> tile(TIFFTileSize(tif));
    if (tile.size() < tileRowBytes * tileHigh)
        return false;
    for (uint32_t y0 = 0; y0 < l.high; y0 += tileHigh) {
        const uint32_t rows = std::min(tileHigh, l.high - y0);
        pixels.resize((y0 + rows) * rowBytes);
        for (uint32_t x0 = 0; x0 < l.wide; x0 += tileWide) {
            const uint32_t cols = std::min(tileWide, l.wide - x0);
            for (int plane = 0; plane < planes; ++plane) {
                if (TIFFReadTile(tif, tile.data(), x0, y0, 0, uint16_t(plane)) < 0)
                    return false;
                for (uint32_t r = 0; r < rows; ++r)
                    putPixels(l, tile.data() + r * tileRowBytes, l.separatePlanes ? plane : -1,
                              cols, pixels.data() + (y0 + r) * rowBytes + x0 * l.outSamples);
            }
        }
    }
    return true;
}

ImageFile readTiff(const std::string& path) {
    ImageFile image;
    TiffHandle tif(TIFFOpen(path.c_str(), "r"));
    if (!tif)
        return image;
    do {
        Layout l;
        if (!describe(tif.get(), l))
            continue;
        image.whyNot = ImageSizeProblem(l.wide, l.high);
        if (!image.whyNot.empty())
            return image;
        BitmapRep rep;
        rep.pixelsWide = int(l.wide);
        rep.pixelsHigh = int(l.high);
        rep.samplesPerPixel = l.outSamples;
        rep.bitsPerPixel = 8 * l.outSamples;
        const bool ok = TIFFIsTiled(tif.get()) ? readTiles(tif.get(), l, rep.pixels)
                                               : readStrips(tif.get(), l, rep.pixels);
        if (!ok)
            return image;
        image.bitmap = std::move(rep);
        break;
    } while (TIFFReadDirectory(tif.get()));
    image.valid = true;
    return image;
}

bool recognisesTiff(const unsigned char* h) {
    return (h[0] == 'I' && h[1] == 'I' && (h[2] == 42 || h[2] == 43) && h[3] == 0) ||
           (h[0] == 'M' && h[1] == 'M' && h[2] == 0 && (h[3] == 42 || h[3] == 43));
}

} // namespace

const ImageBackEnd tiffBackEnd = {4, recognisesTiff, readTiff};

} // namespace wobplatform
