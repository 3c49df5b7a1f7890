// The game's stock pictures: players, enemies and shots as animated polygon
// lists, built in code and written in the animation text format the game
// reads (frame count; per frame its duration and a poly list record).
//
// Only filled polys are used: the game never sets the library's outline
// colour, so outlines would be drawn black on black. Every filled poly must be
// convex (the library fills with the convex polygon primitive); writeAnimation
// refuses pictures that break this.
//
// The game centres each frame on its object by the mean of all the frame's
// vertices. When the moving parts of a picture shift that mean from frame to
// frame, the body would jitter; balanceFrames adds a small hidden "ballast"
// poly under each frame so that the mean stays on the same body point.

#ifndef TOOLS_DATAGEN_ART_H
#define TOOLS_DATAGEN_ART_H

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace art {

struct Pt {
    double x = 0, y = 0;
};

// 0xRRGGBBAA, as the game packs colours.
constexpr uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
    return (r & 255u) << 24 | (g & 255u) << 16 | (b & 255u) << 8 | (a & 255u);
}
uint32_t shade(uint32_t colour, double factor); // scales r, g, b; keeps alpha
uint32_t mix(uint32_t a, uint32_t b, double t); // all four channels, t = 0 gives a

struct Poly {
    std::vector<Pt> v;
    uint32_t colour = 0;
    bool smooth = false; // drawn with rounded corners (still filled)
};

struct Frame {
    int duration = 1; // ticks
    std::vector<Poly> polys;
};

using Animation = std::vector<Frame>;

struct Picture {
    std::string file; // name below the graphics directory, e.g. "Player.pla"
    Animation animation;
};

// An animation of `count` frames of `duration` ticks each; draw(f, k) fills
// frame k (and may change its duration).
template <typename Draw> Animation animation(int count, int duration, Draw draw) {
    Animation a(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        a[size_t(k)].duration = duration;
        draw(a[size_t(k)], k);
    }
    return a;
}

// --- shape helpers (all convex) ---
Poly polygon(std::initializer_list<Pt> points, uint32_t colour);
Poly ellipse(Pt centre, double rx, double ry, uint32_t colour, int sides = 16, double turn = 0);
Poly rect(double left, double bottom, double right, double top, uint32_t colour);
Poly mirrored(const Poly& p); // reflected in the y axis
Poly moved(Poly p, double dx, double dy);
Poly scaled(Poly p, Pt about, double sx, double sy);
Poly rotated(Poly p, Pt about, double radians);
Poly smoothed(Poly p);
// p and its mirror image, appended to `to` (left then right).
void addMirrored(std::vector<Poly>& to, const Poly& p);

// --- checks and output ---
bool isConvex(const Poly& p);
Pt frameMean(const Frame& f);
void boundingBox(const Frame& f, Pt& lowerLeft, Pt& upperRight);
// Adds the ballast poly (a small octagon of `colour`, drawn first, so hidden
// under the body) to every frame so that all frames have their vertex mean
// on the same point: the average of their own means.
void balanceFrames(Animation& a, uint32_t colour, double radius = 2.0);
// Writes the animation file; false (and a message naming `name`) when a
// poly is not convex or the animation is empty.
bool writeAnimation(std::ostream& out, const Animation& a, const std::string& name);

// --- the catalogue ---
std::vector<Picture> playerAndShotPictures();
std::vector<Picture> enemyPictures();
std::vector<Picture> pickUpPictures();
std::vector<Picture> bossPictures();

} // namespace art

#endif
