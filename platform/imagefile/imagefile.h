// The image-file reader: the pixel data of the first bitmap representation of
// an image file, for the bitmap module to turn into a texture.
//
// One back end per file format (TIFF through libtiff, PNG through libpng),
// chosen by the file's leading bytes. A back end hands over the samples as
// stored in the file, never premultiplied or flipped.
//
// The three ways a read can go wrong are kept apart because the bitmap module
// words them differently:
//   - no ImageFile at all: the file cannot be opened or is not in a format
//     any back end knows;
//   - ImageFile::valid false: the format is known but the file is truncated,
//     corrupt, zero-sized or too large to decode (whyNot then names the size);
//   - ImageFile::bitmap empty: the file is readable but holds no picture this
//     reader can give as a bitmap (for example CMYK, or samples that are not
//     8 bits deep).
#ifndef PLATFORM_IMAGEFILE_IMAGEFILE_H
#define PLATFORM_IMAGEFILE_IMAGEFILE_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wobplatform {

// Pixels of one picture. Samples are interleaved, rows run from the top of the
// picture and each row is exactly pixelsWide * bitsPerPixel / 8 bytes long.
// With 8 bits per sample the samples are bytes in the order R G B A (or grey,
// grey-alpha). Layouts of 16 and 8 bits per pixel with 3 or 4 samples are
// packed as native-endian words with the first sample in the highest bits
// (the 4-4-4-4, 5-5-5-1 and 3-3-2 layouts of OpenGL's packed pixel types).
struct BitmapRep {
    int bitsPerPixel = 0;
    int samplesPerPixel = 0;
    int pixelsWide = 0;
    int pixelsHigh = 0;
    std::vector<unsigned char> pixels;
};

struct ImageFile {
    bool valid = false;
    std::string whyNot;              // when not valid: why, in words for the user, if known
    std::optional<BitmapRep> bitmap; // the first representation that is a bitmap
};

// Neither side of a picture may exceed this many pixels: no OpenGL
// implementation we run on takes a larger texture. Nor may it have more
// pixels than kMaxImagePixels (64 megapixels, 8192 x 8192: 256 MB as RGBA,
// four times the largest texture the library keeps of a screen's size): a
// picture is refused by the size its header claims, before anything is
// allocated for it, whatever else the file holds.
constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 64ll * 1024 * 1024;

// Reads the file at `path` (bytes of a file-system path). Null when the file
// cannot be opened, is no regular file (a FIFO would block the reader) or its
// format is unknown; then `whyNot`, when given, says which. Back-end
// libraries may write their own warnings to standard error; the reader
// itself writes nothing.
std::unique_ptr<ImageFile> OpenImageFile(const std::string& path, std::string* whyNot = nullptr);

} // namespace wobplatform

#endif
