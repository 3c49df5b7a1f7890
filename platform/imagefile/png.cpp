// PNG back end of the image-file reader, over libpng's simplified API.
//
// Every PNG picture is a bitmap: colour pictures give RGB or RGBA and grey
// ones grey or grey-alpha, all with 8-bit samples (16-bit files are reduced,
// palettes and low bit depths expanded). Alpha is handed over as stored, not
// premultiplied. libpng's messages are kept to itself.
//
// The simplified API takes the whole picture's buffer before it decodes a
// row, so the size the header claims is first held against what the file's
// bytes can hold: deflate expands at most 1032 to 1.
#include "platform/imagefile/backends.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace wobplatform {

namespace {

constexpr long long maxDeflateRatio = 1032;

// True when the file's first chunk, in `head` (its first 26 bytes), is its
// header, as a PNG file's must be: libpng reads on past some chunks before
// it, and the bit depth and colour type below are then another chunk's.
bool headerFirst(const unsigned char* head) {
    return std::memcmp(head + 12, "IHDR", 4) == 0;
}

// The bytes of filtered rows a picture of width x height pixels promises: a
// filter byte per row, then the packed samples, of the bit depth and colour
// type of the header in `head`, which libpng has read and checked as the
// header (headerFirst), with the size libpng gives, held to the bounds.
long long filteredBytes(long long width, long long height, const unsigned char* head) {
    static const int channels[7] = {1, 0, 3, 1, 2, 0, 4}; // by colour type
    const int bitDepth = head[24], colourType = head[25] < 7 ? head[25] : 0;
    const long long rowBits = width * channels[colourType] * bitDepth;
    return height * (1 + (rowBits + 7) / 8);
}

ImageFile readPng(const std::string& path) {
    ImageFile image;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return image;
    unsigned char head[26] = {};
    struct stat info;
    const bool headRead = std::fread(head, 1, sizeof head, file) == sizeof head &&
                          fstat(fileno(file), &info) == 0 && std::fseek(file, 0, SEEK_SET) == 0;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!headRead || !png_image_begin_read_from_stdio(&png, file)) {
        std::fclose(file);
        return image;
    }
    if (!headerFirst(head))
        image.whyNot = "its first chunk is not its header";
    else
        image.whyNot = ImageSizeProblem(png.width, png.height);
    if (image.whyNot.empty() &&
        filteredBytes(png.width, png.height, head) > info.st_size * maxDeflateRatio)
        image.whyNot = "it claims " + std::to_string(png.width) + " x " +
                       std::to_string(png.height) + " pixels, more than its " +
                       std::to_string(info.st_size) + " bytes can hold";
    if (!image.whyNot.empty()) {
        png_image_free(&png);
        std::fclose(file);
        return image;
    }
    png.format &= PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA; // 8-bit sRGB samples, R G B A
    BitmapRep rep;
    rep.pixelsWide = int(png.width);
    rep.pixelsHigh = int(png.height);
    rep.samplesPerPixel = int(PNG_IMAGE_SAMPLE_CHANNELS(png.format));
    rep.bitsPerPixel = 8 * rep.samplesPerPixel;
    rep.pixels.resize(PNG_IMAGE_SIZE(png));
    // finish_read frees the png_image's internals whether it succeeds or not.
    const bool decoded = png_image_finish_read(&png, nullptr, rep.pixels.data(), 0, nullptr);
    std::fclose(file);
    if (!decoded)
        return image;
    image.valid = true;
    image.bitmap = std::move(rep);
    return image;
}

bool recognisesPng(const unsigned char* head) {
    return png_sig_cmp(head, 0, 8) == 0;
}

} // namespace

const ImageBackEnd pngBackEnd = {8, recognisesPng, readPng};

} // namespace wobplatform
