// Painting space scenery on a canvas: star dust, shaded planets with
// atmospheres, craters, clouds and rings, nebulae, galaxies, asteroid fields
// and a star with its corona (see scenery.h).

#include "tools/datagen/scenery.h"

#include <algorithm>
#include <cmath>

namespace gen {

// Each painter walks the canvas pixel by pixel, turns the position into coordinates relative to a
// centre and radius, and derives a colour there from fbm3 noise and smooth falloffs. Nebulae,
// galaxies and the star only add light to what is already on the canvas, while planets, rings and
// asteroids blend over it by coverage, so the order of calls decides what hides what. Scattered
// things such as stars, craters and rocks draw from an Rng in a fixed sequence, so an extra draw
// changes whatever is drawn after it.
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The vector must not be zero, because the division by its length would then give NaN components.
V3 unit(V3 a) {
    double l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}
// The edges may be given in falling order to fade out instead of in: smoothstep(1, 0.9, t) is 1 up
// to t = 0.9, 0.5 at t = 0.95 and 0 from t = 1. The two edges must differ.
double smoothstep(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
Rgb rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

namespace {

// Three-colour ramp over t in [0, 1].
Rgb ramp(const Rgb (&c)[3], double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t < 0.5 ? lerp(c[0], c[1], t * 2) : lerp(c[1], c[2], t * 2 - 1);
}

} // namespace

void stars(Image& img, Rng& rng, int count, double brightness) {
    for (int i = 0; i < count; ++i) {
        int x = rng.below(img.width), y = rng.below(img.height);
        // Multiplying two draws makes bright stars rare: two draws of 0.5 give 0.3 + 0.7 * 0.25 =
        // 0.475 of the brightness.
        double b = brightness * (0.3 + 0.7 * rng.uniform() * rng.uniform());
        Rgb tint = lerp(rgb(255, 220, 190), rgb(190, 210, 255), rng.uniform());
        img.add(x, y, tint * b);
    }
}

namespace {

struct Crater {
    V3 centre;
    double size; // angular radius, radians
};

Rgb surfaceColour(const Planet& p, V3 n, const std::vector<Crater>& craters) {
    const double f = 2.2;
    double v;
    switch (p.surface) {
    case Surface::Banded: {
        double warp = fbm3(n.x * 3, n.y * 3, n.z * 3, 4, p.seed);
        // The sine of the height gives about four and a half light and dark cycles from pole to
        // pole, and the noise bends their edges.
        v = 0.5 + 0.5 * std::sin(n.y * 14 + warp * 3.5);
        break;
    }
    case Surface::Lava:
        // The absolute value folds the noise at zero, which leaves thin dark lines where it
        // changes sign. drawPlanet repeats this noise call to light those lines, so both must keep
        // the same frequency, octaves and seed.
        v = std::pow(std::fabs(fbm3(n.x * 4, n.y * 4, n.z * 4, 5, p.seed)), 0.6);
        break;
    default:
        v = 0.5 + 0.6 * fbm3(n.x * f, n.y * f, n.z * f, 6, p.seed);
    }
    Rgb c;
    // Both branches give palette[1] at v = 0.52, so shallow water meets the land without a jump; v
    // = 0.76 is halfway to the land colour.
    if (p.surface == Surface::Ocean)
        c = v < 0.52 ? lerp(p.palette[0], p.palette[1], v / 0.52)
                     : lerp(p.palette[1], p.palette[2], (v - 0.52) / 0.48);
    else
        c = ramp(p.palette, v);
    for (const Crater& k : craters) {
        // Distance from the crater's centre in crater radii: below 0.85 is the dark floor, from
        // there to 1.08 the bright rim. Rounding can push the dot product of two unit vectors just
        // past 1, where acos would return NaN, hence the clamp.
        double a = std::acos(std::clamp(dot(n, k.centre), -1.0, 1.0)) / k.size;
        if (a < 0.85)
            c = c * 0.72;
        else if (a < 1.08)
            c = c * 1.18;
    }
    // Clouds come after the craters so that they cover them. The higher frequency in y flattens
    // them into horizontal streaks.
    if (p.clouds) {
        double cl = fbm3(n.x * 3 + 9, n.y * 5, n.z * 3, 5, p.seed + 7);
        c = lerp(c, rgb(240, 245, 250), smoothstep(0.05, 0.45, cl) * 0.85);
    }
    return c;
}

// Ring colour and opacity at pixel offset (dx, dy) in planet radii.
bool ringAt(const Ring& r, double dx, double dy, bool wantFront, Rgb& c, double& alpha) {
    // Turns the offset back by the ring's angle, so that u runs along the long axis and v along
    // the short one.
    double u = dx * std::cos(-r.turn) - dy * std::sin(-r.turn);
    double v = dx * std::sin(-r.turn) + dy * std::cos(-r.turn);
    // A pixel with v = 0 counts as behind, so each pixel belongs to exactly one half and the two
    // passes never blend it twice.
    if ((v > 0) != wantFront)
        return false;
    // Dividing by the squash undoes the foreshortening: with a squash of 0.25, a pixel at v = 0.5
    // lies 2 radii out in the ring's plane.
    double d = std::sqrt(u * u + (v / r.squash) * (v / r.squash));
    if (d < r.inner || d > r.outer)
        return false;
    double t = (d - r.inner) / (r.outer - r.inner);
    double bands = 0.55 + 0.45 * std::sin(t * 47) * std::sin(t * 13 + 1);
    double gap = (t > 0.62 && t < 0.68) ? 0.15 : 1.0;
    alpha =
        std::clamp(bands * gap * smoothstep(0, 0.05, t) * smoothstep(1, 0.9, t), 0.0, 1.0) * 0.8;
    c = r.colour * (0.75 + 0.35 * bands);
    return true;
}

} // namespace

// To wrap the ring around the planet, call this with front = false, then drawPlanet, then this
// again with front = true; the opaque disc hides the far half in between.
void drawRing(Image& img, const Planet& p, const Ring& r, bool front) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Rgb c;
            double a;
            if (ringAt(r, (x + 0.5 - p.cx) / p.radius, (y + 0.5 - p.cy) / p.radius, front, c, a))
                img.blend(x, y, c, a);
        }
}

void drawPlanet(Image& img, const Planet& p) {
    Rng rng(p.seed);
    std::vector<Crater> craters;
    // The z range keeps most craters on the side facing the viewer, and the cube makes large ones
    // rare: a draw of 0.5 gives 0.0625 radians, against a limit of 0.22. Braced lists evaluate
    // from left to right, which fixes the order of the draws; plain function arguments would not.
    for (int i = 0; i < p.craters; ++i)
        craters.push_back({unit({rng.range(-1, 1), rng.range(-1, 1), rng.range(-0.2, 1)}),
                           0.04 + 0.18 * std::pow(rng.uniform(), 3)});
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            double dx = (x + 0.5 - p.cx) / p.radius, dy = (y + 0.5 - p.cy) / p.radius;
            double d = std::sqrt(dx * dx + dy * dy);
            // The halo, on the lit side mostly.
            double side = d > 0 ? (dx * p.light.x - dy * p.light.y) / d : 0;
            // The halo starts slightly inside the edge so that the partly covered edge pixels
            // blend over glow and not over dark sky.
            if (d > 1 - 0.02) {
                double t = (d - 1) / p.glow;
                img.add(x, y,
                        p.atmosphere * (std::exp(-std::max(t, 0.0) * 2.2) * 0.55 *
                                        smoothstep(-0.7, 0.8, side)));
            }
            // Beyond half a pixel outside the edge the coverage computed below is zero.
            if (d >= 1 + 0.5 / p.radius)
                continue;
            // Edge pixels can lie just outside the disc, where the root would otherwise be taken
            // of a negative number.
            double dd = std::min(d, 0.9999);
            V3 n{dx, -dy, std::sqrt(1 - dd * dd)};
            double lam = dot(n, p.light);
            double lit =
                0.03 + 0.97 * smoothstep(-0.08, 0.5, lam) * (0.35 + 0.65 * std::max(lam, 0.0));
            Rgb c = surfaceColour(p, n, craters) * lit;
            // The glow is added after the shading, so darkness does not dim it. It is 0.5 where
            // the noise is zero, about 0.03 at 0.175 and nothing from 0.35 on.
            if (p.surface == Surface::Lava) // cracks glow on the night side too
                c = c +
                    rgb(255, 90, 20) *
                        (0.5 * std::pow(std::max(0.0, 0.35 - std::fabs(fbm3(n.x * 4, n.y * 4,
                                                                            n.z * 4, 5, p.seed))) /
                                            0.35,
                                        4));
            c = c + p.atmosphere * (std::pow(1 - n.z, 3) * 0.6 * smoothstep(-0.2, 0.6, lam));
            double coverage = std::clamp((1 - d) * p.radius + 0.5, 0.0, 1.0);
            img.blend(x, y, c, coverage);
        }
}

void nebula(Image& img, uint32_t seed, Rgb a, Rgb b, Rgb knots, double scale) {
    const double cx = img.width / 2.0, cy = img.height / 2.0, R = std::min(cx, cy);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            double px = (x - cx) / R, py = (y - cy) / R;
            double w = fbm3(px * scale, py * scale, 0.3, 4, seed);
            // Shifting the sample position by the first noise value pulls the cloud into curled
            // wisps.
            double v = fbm3(px * scale + 1.7 * w, py * scale - 1.3 * w, 1.1, 6, seed + 5);
            double r2 = px * px + py * py;
            double fall = std::max(0.0, 1 - r2) * std::max(0.0, 1 - r2);
            double density = smoothstep(-0.4, 0.45, v) * fall;
            double hue = 0.5 + 0.5 * fbm3(px * 1.3, py * 1.3, 4.2, 3, seed + 9);
            Rgb c = lerp(a, b, hue) * (density * 1.1);
            double k = smoothstep(0.3, 0.7, v) * fall;
            img.add(x, y, c + knots * (k * 0.45));
        }
    Rng rng(seed);
    // The spiked stars below use the same generator, so changing this count moves them too.
    stars(img, rng, img.width * img.height / 400, 0.5);
    for (int i = 0; i < 3; ++i) { // a few bright stars with small spikes
        int sx = int(cx + rng.range(-0.6, 0.6) * R), sy = int(cy + rng.range(-0.6, 0.6) * R);
        for (int k = -4; k <= 4; ++k) {
            double f = 0.5 * std::exp(-std::abs(k) * 0.6);
            img.add(sx + k, sy, rgb(230, 240, 255) * f);
            if (k)
                img.add(sx, sy + k, rgb(230, 240, 255) * f);
        }
    }
}

void galaxy(Image& img, uint32_t seed, double squash, double turn, int arms, double twist) {
    const double cx = img.width / 2.0, cy = img.height / 2.0;
    // A flatter galaxy needs less height and may grow wider: on a 400 x 300 canvas the radius is
    // 142.5 for a squash of 1 and 190 for 0.5.
    const double R = std::min(cx, cy / std::max(squash, 0.25)) * 0.95;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            double dx = (x + 0.5 - cx) / R, dy = (y + 0.5 - cy) / R;
            double u = dx * std::cos(turn) + dy * std::sin(turn);
            double v = (-dx * std::sin(turn) + dy * std::cos(turn)) / squash;
            double r = std::sqrt(u * u + v * v), th = std::atan2(v, u);
            // The phase stays constant along a logarithmic spiral, and the 0.05 keeps the
            // logarithm finite at the centre. As arms is a whole number, the cosine also matches
            // across the jump of atan2 from pi to -pi.
            double phase = th - std::log(r + 0.05) * twist;
            double arm = std::pow(0.5 + 0.5 * std::cos(arms * phase), 3);
            double grain = 0.65 + 0.35 * fbm3(u * 6, v * 6, 0.5, 4, seed);
            double disc = std::exp(-r * 3.2) * (0.2 + 0.95 * arm) * grain * smoothstep(1.0, 0.7, r);
            double dust =
                1 - 0.55 * smoothstep(0.1, 0.5, fbm3(u * 5, v * 5, 2.5, 4, seed + 3)) * arm;
            double bulge = std::exp(-(r / 0.13) * (r / 0.13));
            Rgb c = rgb(170, 190, 255) * (disc * dust * 1.1) + rgb(255, 230, 180) * (bulge * 0.9);
            img.add(x, y, c);
        }
    Rng rng(seed);
    for (int i = 0; i < 260; ++i) { // star clusters along the disc
        // The square root spreads the clusters over the disc's area; a plain draw would crowd them
        // towards the centre.
        double r = 0.15 + 0.8 * std::sqrt(rng.uniform()), th = rng.range(0, 2 * M_PI);
        double u = r * std::cos(th), v = r * std::sin(th) * squash;
        int x = int(cx + (u * std::cos(turn) - v * std::sin(turn)) * R);
        int y = int(cy + (u * std::sin(turn) + v * std::cos(turn)) * R);
        img.add(x, y, rgb(200, 215, 255) * (0.4 * std::exp(-r * 1.5)));
    }
    stars(img, rng, img.width * img.height / 600, 0.4);
}

namespace {

// A lumpy shaded rock.
void asteroid(Image& img, Rng& rng, double cx, double cy, double r, Rgb base, V3 light) {
    const uint32_t seed = uint32_t(rng.next());
    const double spin = rng.range(0, 2 * M_PI);
    for (int y = int(cy - r * 1.4); y <= int(cy + r * 1.4); ++y)
        for (int x = int(cx - r * 1.4); x <= int(cx + r * 1.4); ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
            double a = std::atan2(dy, dx) + spin;
            // Sampling the noise along a circle makes the outline close on itself without a seam.
            double edge = r * (1 + 0.28 * fbm3(std::cos(a) * 1.5, std::sin(a) * 1.5, 0, 4, seed));
            if (d >= edge + 0.5)
                continue;
            double q = std::min(d / edge, 0.999);
            V3 n{dx / edge, -dy / edge, std::sqrt(1 - q * q)};
            // The noise tilts the normal only in x and y. As z stays above 0.04, unit never
            // receives a zero vector.
            n = unit({n.x + 0.35 * fbm3(dx * 0.3, dy * 0.3, 0, 3, seed + 1),
                      n.y + 0.35 * fbm3(dx * 0.3, dy * 0.3, 5, 3, seed + 2), n.z});
            double lam = std::max(0.0, dot(n, light));
            double tex = 0.75 + 0.35 * fbm3(dx * 0.15, dy * 0.15, 1, 4, seed + 4);
            Rgb c = base * ((0.05 + 0.95 * lam) * tex);
            img.blend(x, y, c, std::clamp(edge + 0.5 - d, 0.0, 1.0));
        }
}

} // namespace

void asteroidField(Image& img, uint32_t seed, int count, Rgb base) {
    Rng rng(seed);
    stars(img, rng, img.width * img.height / 500, 0.45);
    const V3 light = unit({-0.7, 0.3, 0.6});
    for (int i = 0; i < count; ++i) { // far (small, dim) first, near last
        double depth = double(i) / count;
        // Size grows with the square of depth: the first rock has radius 4, one at depth 0.5
        // between 7.75 and 11.5.
        double r = 4 + 30 * depth * depth * rng.range(0.5, 1.0);
        double cx = rng.range(0.12, 0.88) * img.width, cy = rng.range(0.15, 0.85) * img.height;
        asteroid(img, rng, cx, cy, r, base * (0.45 + 0.55 * depth), light);
    }
}

void star(Image& img, uint32_t seed, Rgb core, Rgb corona) {
    const double cx = img.width / 2.0, cy = img.height / 2.0, R = std::min(cx, cy) * 0.32;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            double dx = (x + 0.5 - cx) / R, dy = (y + 0.5 - cy) / R,
                   d = std::sqrt(dx * dx + dy * dy);
            double a = std::atan2(dy, dx);
            double streak = 0.6 + 0.4 * fbm3(std::cos(a) * 4, std::sin(a) * 4, d * 0.8, 4, seed);
            Rgb glow = corona * (std::exp(-std::max(d - 1, 0.0) * 1.6) * 0.6 * streak);
            Rgb c = glow;
            if (d < 1 + 0.5 / R) {
                double q = std::min(d, 1.0);
                double limb = 0.55 + 0.45 * std::sqrt(1 - q * q);
                double gran = 0.85 + 0.15 * fbm3(dx * 6, dy * 6, 0, 4, seed + 1);
                // The edge is mixed here because the result is added to the canvas; adding disc
                // and corona separately would brighten the disc by the glow.
                c = lerp(glow, core * (limb * gran), std::clamp((1 - d) * R + 0.5, 0.0, 1.0));
            }
            img.add(x, y, c);
        }
}

} // namespace gen
