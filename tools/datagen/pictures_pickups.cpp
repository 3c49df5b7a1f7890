// The pick-ups that shot-down enemies drop: a capsule of one colour each,
// pulsing over two frames, with an emblem that says what it gives (two
// chevrons: faster fire; three prongs: the spread shot; a ring: the
// shield; a cross: an extra life; a diamond: points). About 24 units
// across, the size the game catches them by.

#include "tools/datagen/art.h"

#include <cmath>

namespace art {

namespace {

// The capsule: a dim halo, the shell and a darker face for the emblem.
void capsule(Frame& f, uint32_t colour, double pulse) {
    f.polys.push_back(ellipse({0, 0}, 12 * pulse, 12 * pulse, (colour & 0xFFFFFF00u) | 90, 16));
    f.polys.push_back(ellipse({0, 0}, 10, 10, colour, 16));
    f.polys.push_back(ellipse({0, 0}, 7.5, 7.5, shade(colour, 0.35), 16));
}

const uint32_t emblem = rgba(255, 255, 240);

Picture pickUp(const char* file, uint32_t colour, void (*draw)(Frame&)) {
    Animation a = animation(2, 6, [&](Frame& f, int k) {
        capsule(f, colour, k ? 1.12 : 1.0);
        draw(f);
    });
    return {file, a};
}

void chevrons(Frame& f) {
    for (double y : {-3.0, 2.0}) {
        f.polys.push_back(polygon({{0, y + 3}, {-4.5, y - 1}, {-3, y - 2}, {0, y + 0.6}}, emblem));
        f.polys.push_back(polygon({{0, y + 3}, {0, y + 0.6}, {3, y - 2}, {4.5, y - 1}}, emblem));
    }
}

void prongs(Frame& f) {
    for (double turn : {-0.45, 0.0, 0.45})
        f.polys.push_back(rotated(rect(-0.9, -4, 0.9, 5, emblem), {0, -4}, turn));
}

void ring(Frame& f) {
    const int sides = 12;
    for (int i = 0; i < sides; ++i) {
        double a0 = 2 * M_PI * i / sides, a1 = 2 * M_PI * (i + 1) / sides;
        f.polys.push_back(polygon({{5.5 * std::cos(a0), 5.5 * std::sin(a0)},
                                   {5.5 * std::cos(a1), 5.5 * std::sin(a1)},
                                   {3.8 * std::cos(a1), 3.8 * std::sin(a1)},
                                   {3.8 * std::cos(a0), 3.8 * std::sin(a0)}},
                                  emblem));
    }
}

void cross(Frame& f) {
    f.polys.push_back(rect(-1.3, -5, 1.3, 5, emblem));
    f.polys.push_back(rect(-5, -1.3, 5, 1.3, emblem));
}

void diamond(Frame& f) {
    f.polys.push_back(polygon({{0, 5.5}, {-4, 0}, {0, -5.5}, {4, 0}}, emblem));
}

} // namespace

std::vector<Picture> pickUpPictures() {
    return {pickUp("Fast Fire.pla", rgba(255, 140, 30), chevrons),
            pickUp("Spread Shot.pla", rgba(40, 210, 255), prongs),
            pickUp("Shield.pla", rgba(90, 110, 255), ring),
            pickUp("Extra Life.pla", rgba(60, 220, 90), cross),
            pickUp("Points.pla", rgba(240, 200, 40), diamond)};
}

} // namespace art
