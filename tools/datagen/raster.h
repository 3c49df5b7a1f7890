// A small software canvas for the generated pictures: RGB pixels as floats
// (0 to 1, y down from the top row as image files store them), alpha-blended
// convex fills with antialiasing, and output as a Deflate-compressed 8-bit
// RGB TIFF file.

#ifndef TOOLS_DATAGEN_RASTER_H
#define TOOLS_DATAGEN_RASTER_H

#include "tools/datagen/art.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(Rgb a, double f) {
    return {float(a.r * f), float(a.g * f), float(a.b * f)};
}
inline Rgb lerp(Rgb a, Rgb b, double t) {
    return a + (b + a * -1.0) * t;
}
Rgb fromPacked(uint32_t rgba); // alpha ignored

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels; // row-major, top row first

    Image(int w, int h) : width(w), height(h), pixels(size_t(w) * h) {}
    Rgb& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    // Blends `c` over pixel (x, y) with opacity `alpha`; ignores points outside.
    void blend(int x, int y, Rgb c, double alpha);
    void add(int x, int y, Rgb c); // additive light, for glows and stars
};

// Fills a convex polygon given in picture units, mapped to pixels by
// x' = origin.x + x * scale, y' = origin.y - y * scale (pictures have y up),
// blending its packed colour by its alpha times `opacity`.
void fillConvex(Image& img, const std::vector<art::Pt>& poly, uint32_t colour, art::Pt origin,
                double scale, double opacity = 1.0);
// Draws every poly of an animation frame, as the game would, in order.
void drawFrame(Image& img, const art::Frame& f, art::Pt origin, double scale);

// Multiplies the picture by a window that falls smoothly from 1 to exactly 0
// over `margin` pixels at each edge, so that the border is pure black.
void fadeEdges(Image& img, double margin);

bool writeTiff(const Image& img, const std::string& path);

} // namespace gen

#endif
