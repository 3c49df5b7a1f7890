// PNG back end of the image-file reader, over libpng's simplified API.
//
// Every PNG picture is a bitmap: colour pictures give RGB or RGBA and grey
// ones grey or grey-alpha, all with 8-bit samples (16-bit files are reduced,
// palettes and low bit depths expanded). Alpha is handed over as stored, not
// premultiplied. libpng's messages are kept to itself.
#include "platform/imagefile/backends.h"

#include <png.h>

#include <cstring>

namespace wobplatform {

namespace {

ImageFile readPng(const std::string& path) {
    ImageFile image;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    if (!AcceptableImageSize(png.width, png.height)) {
        png_image_free(&png);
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
    if (!png_image_finish_read(&png, nullptr, rep.pixels.data(), 0, nullptr))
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
