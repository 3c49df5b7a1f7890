// Canvas, convex fills and TIFF output for the generated pictures.

#include "tools/datagen/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <tiffio.h>

namespace gen {

// Draws polygon pictures on a float canvas and saves it as a TIFF file. drawFrame passes each
// polygon to fillConvex, which maps it to pixels, measures how much of each pixel it covers and
// blends its colour in by that share. Packed colours hold red in the top byte and alpha in the
// lowest, which fromPacked drops and fillConvex reads itself.
Rgb fromPacked(uint32_t c) {
    return {((c >> 24) & 255) / 255.0f, ((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f};
}

void Image::blend(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0)
        return;
    Rgb& p = at(x, y);
    p = lerp(p, c, std::min(alpha, 1.0));
}

void Image::add(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    Rgb& p = at(x, y);
    // Sums may pass 1 here; they are cut back only when writeTiff converts them.
    p = p + c;
}

void fillConvex(Image& img, const std::vector<art::Pt>& poly, uint32_t colour, art::Pt origin,
                double scale, double opacity) {
    if (poly.size() < 3)
        return;
    std::vector<art::Pt> p;
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const art::Pt& q : poly) {
        p.push_back({origin.x + q.x * scale, origin.y - q.y * scale});
        minX = std::min(minX, p.back().x);
        maxX = std::max(maxX, p.back().x);
        minY = std::min(minY, p.back().y);
        maxY = std::max(maxY, p.back().y);
    }
    // Orientation, so that "inside" is the same side of every edge.
    double area = 0;
    // The shoelace sum gives twice the signed area. Its sign makes the edge test below work for
    // either winding, so callers may list points both ways.
    for (size_t i = 0; i < p.size(); ++i) {
        const art::Pt &a = p[i], &b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const double sign = area >= 0 ? 1 : -1;
    const Rgb c = fromPacked(colour);
    const double alpha = (colour & 255) / 255.0 * opacity;
    const int n = 4; // samples per pixel along each axis
    // The bounding box is cut to the canvas, so shapes partly outside cost no extra work.
    for (int y = std::max(0, int(std::floor(minY))); y <= std::min(img.height - 1, int(maxY)); ++y)
        for (int x = std::max(0, int(std::floor(minX))); x <= std::min(img.width - 1, int(maxX));
             ++x) {
            int inside = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    double px = x + (sx + 0.5) / n, py = y + (sy + 0.5) / n;
                    bool in = true;
                    // A sample is inside when it lies on the inner side of every edge, or on one.
                    // This holds for convex shapes only; a concave one would lose area.
                    for (size_t i = 0; in && i < p.size(); ++i) {
                        const art::Pt &a = p[i], &b = p[(i + 1) % p.size()];
                        in = sign * ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) >= 0;
                    }
                    inside += in;
                }
            if (inside)
                img.blend(x, y, c, alpha * inside / (n * n));
        }
}

void drawFrame(Image& img, const art::Frame& f, art::Pt origin, double scale) {
    for (const art::Poly& p : f.polys)
        fillConvex(img, p.v, p.colour, origin, scale);
}

void fadeEdges(Image& img, double margin) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Distance from the outer edge of the border pixels: 0 on the border.
            double d = std::min({x, y, img.width - 1 - x, img.height - 1 - y});
            // The margin must be above zero. With a margin of 8, a pixel 2 from the border gets t
            // = 0.25 and keeps about 0.16 of its light.
            double t = std::clamp(d / margin, 0.0, 1.0);
            img.at(x, y) = img.at(x, y) * (t * t * (3 - 2 * t));
        }
}

bool writeTiff(const Image& img, const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) {
        std::fprintf(stderr, "Unable to create \"%s\".\n", path.c_str());
        return false;
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(img.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(img.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // The default strip size is worked out from the fields set above, so this comes after them.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<uint8_t> row(size_t(img.width) * 3);
    bool ok = true;
    for (int y = 0; ok && y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const Rgb& p = img.pixels[size_t(y) * img.width + x];
            // Clamping first keeps bright sums from wrapping round in 8 bits; 0.5 becomes 128.
            const float ch[3] = {p.r, p.g, p.b};
            for (int k = 0; k < 3; ++k)
                row[size_t(x) * 3 + k] = uint8_t(std::lround(std::clamp(ch[k], 0.0f, 1.0f) * 255));
        }
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    // Reached after a failed row too, so the handle is released either way.
    TIFFClose(tif);
    if (!ok)
        std::fprintf(stderr, "Unable to write \"%s\".\n", path.c_str());
    return ok;
}

} // namespace gen
