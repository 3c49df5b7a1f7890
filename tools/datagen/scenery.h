// Space scenery painted on a canvas, shared by the background pictures and
// the title screen. Sizes and positions are pixels of the canvas (y down);
// light directions are in view space (x right, y up, z towards the viewer).

#ifndef TOOLS_DATAGEN_SCENERY_H
#define TOOLS_DATAGEN_SCENERY_H

#include "tools/datagen/noise.h"
#include "tools/datagen/raster.h"

#include <cstdint>

namespace gen {

struct V3 {
    double x, y, z;
};
double dot(V3 a, V3 b);
V3 unit(V3 a);
double smoothstep(double a, double b, double x);
Rgb rgb(int r, int g, int b);

enum class Surface { Rocky, Banded, Ocean, Ice, Lava };

struct Planet {
    double cx, cy, radius;
    Surface surface;
    Rgb palette[3]; // dark, middle and light surface colours (ocean: deep, shallow, land)
    Rgb atmosphere;
    uint32_t seed;
    int craters = 0;
    bool clouds = false;
    V3 light = unit({-0.6, 0.45, 0.65});
    double glow = 0.08; // halo width, in radii
};

struct Ring {
    double inner, outer; // in planet radii
    double squash;       // minor / major axis of the ellipse seen
    double turn;         // radians
    Rgb colour;
};

void stars(Image& img, Rng& rng, int count, double brightness);
void drawPlanet(Image& img, const Planet& p);
// The half of the ring behind the planet (front = false) or before it.
void drawRing(Image& img, const Planet& p, const Ring& r, bool front);
void nebula(Image& img, uint32_t seed, Rgb a, Rgb b, Rgb knots, double scale);
void galaxy(Image& img, uint32_t seed, double squash, double turn, int arms, double twist);
void asteroidField(Image& img, uint32_t seed, int count, Rgb base);
void star(Image& img, uint32_t seed, Rgb core, Rgb corona);

} // namespace gen

#endif
