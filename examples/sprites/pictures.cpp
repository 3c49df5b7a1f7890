// The sprites example's pictures, written as PNG files so that the example
// needs no files of its own: a program of yours loads its artists' files.
// Depends on libpng (which WOBBitmaps reads PNG files with).
#include "pictures.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Writes width x height RGBA pixels, colour(x, y) from the top left.
bool writePNG(const std::string& path, int width, int height,
              const std::function<unsigned long(int, int)>& colour) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(4 * width);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned long c = colour(x, y); // 0xRRGGBBAA
                for (int i = 0; i < 4; ++i) {
                    row[4 * x + i] = static_cast<png_byte>(c >> (24 - 8 * i));
                }
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0 && ok;
}

} // namespace

bool writeExamplePictures(const std::string& dir) {
    // A sky that darkens upward over a green ground, opaque.
    bool backdrop = writePNG(dir + "/backdrop.png", 240, 180, [](int, int y) {
        if (y >= 150) {
            return 0x208020FFul;
        }
        unsigned long blue = 100 + y; // 100 to 249
        return 0x000000FFul | (blue / 3) << 24 | (blue / 2) << 16 | blue << 8;
    });
    // A craft pointing up: a white triangle with a red cockpit, transparent
    // around it (drawn over black by its alpha).
    bool ship = writePNG(dir + "/ship.png", 32, 32, [](int x, int y) {
        bool inside = y >= 2 && std::abs(x - 15.5) <= (y - 2) / 2.0;
        bool cockpit = inside && y >= 16 && y < 22 && std::abs(x - 15.5) < 3;
        return cockpit ? 0xFF0000FFul : inside ? 0xFFFFFFFFul : 0ul;
    });
    // A yellow coin.
    bool coin = writePNG(dir + "/coin.png", 16, 16, [](int x, int y) {
        return std::hypot(x - 7.5, y - 7.5) <= 7.5 ? 0xFFD000FFul : 0ul;
    });
    return backdrop && ship && coin;
}
