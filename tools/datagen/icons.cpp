// The game's icons, drawn from the first frame of the player's craft: PNG
// files of 16 to 256 pixels and a scalable SVG, laid out as the hicolor icon
// theme wants them (hicolor/SIZExSIZE/apps/zelvane.png,
// hicolor/scalable/apps/zelvane.svg). The craft is centred on a transparent
// square with a small margin.
//
// The canvas has no alpha channel, so each PNG is drawn twice, over black and
// over white: the difference of the two is how much background shows
// through, which gives the alpha exactly, and the picture over black divided
// by the alpha gives the colour. Smooth polys are drawn with their corners,
// as the canvas draws them; the craft has none.

#include "tools/datagen/art.h"
#include "tools/datagen/generators.h"
#include "tools/datagen/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <png.h>

namespace gen {

namespace {

const double margin = 0.04; // of the icon's side, on each side

art::Frame craft() {
    for (const art::Picture& p : art::playerAndShotPictures())
        if (p.file == "Player.pla")
            return p.animation.front();
    return {};
}

// Picture units to icon pixels: origin and scale for a square of `side`.
void fit(const art::Frame& f, double side, art::Pt& origin, double& scale) {
    art::Pt ll, ur;
    art::boundingBox(f, ll, ur);
    scale = side * (1 - 2 * margin) / std::max(ur.x - ll.x, ur.y - ll.y);
    origin = {side / 2 - (ll.x + ur.x) / 2 * scale, side / 2 + (ll.y + ur.y) / 2 * scale};
}

uint8_t byte(double v) {
    return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

bool writePng(const std::string& path, int side, const std::vector<uint8_t>& rgba) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "Unable to create \"%s\".\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < side; ++y)
            png_write_row(png, rgba.data() + size_t(y) * side * 4);
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "Unable to write \"%s\".\n", path.c_str());
    return ok;
}

bool makePng(const std::string& path, int side) {
    const art::Frame f = craft();
    art::Pt origin;
    double scale;
    fit(f, side, origin, scale);
    Image overBlack(side, side), overWhite(side, side);
    std::fill(overWhite.pixels.begin(), overWhite.pixels.end(), Rgb{1, 1, 1});
    drawFrame(overBlack, f, origin, scale);
    drawFrame(overWhite, f, origin, scale);
    std::vector<uint8_t> rgba(size_t(side) * side * 4);
    for (size_t i = 0; i < overBlack.pixels.size(); ++i) {
        const Rgb &b = overBlack.pixels[i], &w = overWhite.pixels[i];
        const double through = ((w.r - b.r) + (w.g - b.g) + (w.b - b.b)) / 3.0;
        const double alpha = std::clamp(1 - through, 0.0, 1.0);
        const double k = alpha > 0 ? 1 / alpha : 0;
        const uint8_t px[4] = {byte(b.r * k), byte(b.g * k), byte(b.b * k), byte(alpha)};
        std::copy(px, px + 4, rgba.begin() + std::ptrdiff_t(i * 4));
    }
    return writePng(path, side, rgba);
}

bool makeSvg(const std::string& path) {
    const art::Frame f = craft();
    const double side = 256;
    art::Pt origin;
    double scale;
    fit(f, side, origin, scale);
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\""
        << " viewBox=\"0 0 256 256\">\n";
    char colour[8];
    for (const art::Poly& p : f.polys) {
        out << "  <polygon points=\"";
        for (size_t i = 0; i < p.v.size(); ++i)
            out << (i ? " " : "") << origin.x + p.v[i].x * scale << ","
                << origin.y - p.v[i].y * scale;
        std::snprintf(colour, sizeof colour, "#%06x", unsigned(p.colour >> 8));
        out << "\" fill=\"" << colour << "\"";
        if ((p.colour & 255) != 255)
            out << " fill-opacity=\"" << (p.colour & 255) / 255.0 << "\"";
        out << "/>\n";
    }
    out << "</svg>\n";
    out.flush();
    if (!out)
        std::fprintf(stderr, "Unable to write \"%s\".\n", path.c_str());
    return bool(out);
}

} // namespace

std::vector<Job> iconJobs() {
    std::vector<Job> jobs;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        jobs.push_back({"hicolor/" + size + "/apps/zelvane.png",
                        [side](const std::string& file) { return makePng(file, side); }});
    }
    jobs.push_back({"hicolor/scalable/apps/zelvane.svg", makeSvg});
    return jobs;
}

} // namespace gen
