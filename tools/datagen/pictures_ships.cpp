// The player's craft and the shot pictures. Everything points up (+y): the
// game turns a shot's picture along its velocity when it draws it.

#include "tools/datagen/art.h"

namespace art {

namespace {

// The colours that tell the two players' craft apart.
struct Livery {
    uint32_t hull, wing, spine, canopy;
};

Picture player(const char* file, const Livery& livery) {
    const uint32_t hull = livery.hull, wing = livery.wing;
    const double flame[] = {9, 13, 10, 15};
    Animation a = animation(4, 2, [&](Frame& f, int k) {
        double l = flame[k];
        f.polys.push_back(polygon({{-5, -13}, {5, -13}, {0, -13 - l}}, rgba(255, 140, 30, 220)));
        f.polys.push_back(
            polygon({{-2.5, -13}, {2.5, -13}, {0, -13 - l * 0.6}}, rgba(255, 240, 170, 240)));
        addMirrored(f.polys, polygon({{-5, 6}, {-22, -8}, {-22, -14}, {-6, -9}}, wing));
        addMirrored(f.polys, rect(-23, -16, -19, 2, rgba(150, 155, 165)));
        f.polys.push_back(
            polygon({{0, 22}, {-6, 8}, {-7, -10}, {-4, -14}, {4, -14}, {7, -10}, {6, 8}}, hull));
        f.polys.push_back(polygon({{0, 17}, {-2.5, 8}, {-3, -9}, {3, -9}, {2.5, 8}}, livery.spine));
        f.polys.push_back(ellipse({0, 5}, 3, 6, livery.canopy));
        f.polys.push_back(ellipse({-1, 7}, 1, 2, rgba(255, 255, 255, 200), 8));
        bool lit = k < 2;
        f.polys.push_back(
            ellipse({-21, 3.5}, 1.6, 1.6, lit ? rgba(255, 60, 60) : rgba(110, 30, 30), 8));
        f.polys.push_back(
            ellipse({21, 3.5}, 1.6, 1.6, lit ? rgba(60, 255, 90) : rgba(30, 100, 40), 8));
    });
    balanceFrames(a, hull);
    return {file, a};
}

// Player one flies silver and blue, player two gold and crimson.
const Livery playerOne = {rgba(190, 200, 215), rgba(70, 110, 170), rgba(60, 90, 150),
                          rgba(80, 220, 255)};
const Livery playerTwo = {rgba(235, 200, 110), rgba(180, 50, 50), rgba(150, 70, 30),
                          rgba(255, 235, 120)};

// A bolt: a glowing six-sided hull with a white core; `w` and `h` are the
// hull's half width and half length.
Frame bolt(double w, double h, uint32_t glow, uint32_t core, int duration) {
    Frame f;
    f.duration = duration;
    f.polys.push_back(polygon(
        {{0, h}, {-w, h * 0.5}, {-w, -h * 0.65}, {0, -h}, {w, -h * 0.65}, {w, h * 0.5}}, glow));
    double cw = w * 0.45, ch = h * 0.75;
    f.polys.push_back(polygon(
        {{0, ch}, {-cw, ch * 0.55}, {-cw, -ch * 0.65}, {0, -ch}, {cw, -ch * 0.65}, {cw, ch * 0.55}},
        core));
    return f;
}

Picture pulseLaser() {
    return {"Pulse Laser.pla",
            {bolt(3, 12, rgba(60, 220, 255, 170), rgba(255, 255, 255), 2),
             bolt(3.4, 12, rgba(120, 240, 255, 190), rgba(220, 250, 255), 2)}};
}

// A round shot with a fading tail behind it (towards -y).
Frame drop(double r, uint32_t outer, uint32_t inner, double pulse, int duration) {
    Frame f;
    f.duration = duration;
    f.polys.push_back(polygon({{-r * 0.75, -r * 0.2}, {r * 0.75, -r * 0.2}, {0, -r * 2.2}},
                              (shade(outer, 0.8) & 0xFFFFFF00u) | 110));
    f.polys.push_back(ellipse({0, 0}, r * pulse, r * pulse, outer, 12));
    f.polys.push_back(ellipse({0, r * 0.15}, r * 0.55 * pulse, r * 0.55 * pulse, inner, 10));
    return f;
}

// Enemy shots are big and bright, in colours the star field never shows
// (its stars are dim red, purple, blue and grey), so they stand out among
// the stars and the backgrounds: lime, yellow, spring green and white.
Picture plasmaDrop() {
    const uint32_t o = rgba(150, 255, 40, 235), i = rgba(250, 255, 210);
    return {"Plasma Drop.pla", {drop(7, o, i, 1.0, 3), drop(7, o, i, 1.15, 3)}};
}

Picture heavySlug() {
    Animation a = animation(2, 3, [&](Frame& f, int k) {
        double flare = k ? 19 : 15;
        f.polys.push_back(polygon({{-4.5, -7}, {4.5, -7}, {0, -flare}}, rgba(200, 255, 80, 170)));
        f.polys.push_back(ellipse({0, 0}, 7.5, 10, rgba(120, 230, 40), 14));
        f.polys.push_back(
            ellipse({0, 4}, 5.5, 5.5, k ? rgba(255, 255, 220) : rgba(230, 255, 150), 12));
        f.polys.push_back(rect(-7.5, -3, 7.5, -0.8, rgba(60, 140, 20)));
    });
    balanceFrames(a, rgba(120, 230, 40));
    return {"Heavy Slug.pla", a};
}

Picture needle() {
    Animation a = animation(2, 2, [&](Frame& f, int k) {
        f.polys.push_back(polygon({{0, 4.5}, {-4.5, -3}, {0, k ? -22.0 : -18.0}, {4.5, -3}},
                                  rgba(255, 255, 80, 130)));
        f.polys.push_back(polygon({{0, 13}, {-2.8, 0}, {0, -12}, {2.8, 0}}, rgba(255, 255, 60)));
        f.polys.push_back(polygon({{0, 9}, {-1.1, 0}, {0, -6}, {1.1, 0}}, rgba(255, 255, 240)));
    });
    balanceFrames(a, rgba(255, 255, 60), 0.9);
    return {"Needle.pla", a};
}

// Arrowhead of two triangles (the notch makes the whole head concave).
void arrowhead(Frame& f, double w, double h, double notch, uint32_t c) {
    addMirrored(f.polys, polygon({{0, h}, {-w, -h * 0.6}, {0, -notch}}, c));
}

Picture seeker(const char* file, uint32_t body, uint32_t tail, double size, int frames) {
    Animation a = animation(frames, 2, [&](Frame& f, int k) {
        double t = 1.0 + 0.25 * k;
        f.polys.push_back(ellipse({0, -size * 0.8}, size * 0.35 * t, size * 0.5 * t, tail, 10));
        arrowhead(f, size * 0.6, size, size * 0.15, body);
        f.polys.push_back(
            ellipse({0, size * 0.1}, size * 0.18, size * 0.3, rgba(255, 255, 255, 230), 8));
    });
    balanceFrames(a, body, size * 0.12);
    return {file, a};
}

Picture aimedBolt() {
    const uint32_t c[2] = {rgba(0, 255, 160), rgba(140, 255, 210)};
    Animation a = animation(2, 3, [&](Frame& f, int k) {
        f.polys.push_back(
            polygon({{0, 15}, {-6.5, 0}, {0, -13}, {6.5, 0}}, rgba(0, 240, 150, 130)));
        f.polys.push_back(polygon({{0, 12.5}, {-5, 0}, {0, -10}, {5, 0}}, c[k]));
        f.polys.push_back(polygon({{0, 7}, {-2.2, 0}, {0, -5}, {2.2, 0}}, rgba(255, 255, 255)));
    });
    return {"Aimed Bolt.pla", a};
}

Picture lance() {
    Animation a = animation(2, 2, [&](Frame& f, int k) {
        double g = k ? 5.4 : 4.5;
        f.polys.push_back(
            polygon({{0, 19.5}, {-g, 0}, {0, -19.5}, {g, 0}}, rgba(255, 255, 90, 120)));
        f.polys.push_back(
            polygon({{0, 17.5}, {-2.4, 0}, {0, -17.5}, {2.4, 0}}, rgba(255, 250, 110)));
        f.polys.push_back(polygon({{0, 12}, {-0.9, 0}, {0, -12}, {0.9, 0}}, rgba(255, 255, 245)));
    });
    return {"Lance.pla", a};
}

} // namespace

std::vector<Picture> playerAndShotPictures() {
    return {player("Player.pla", playerOne),
            player("Player2.pla", playerTwo),
            pulseLaser(),
            plasmaDrop(),
            needle(),
            seeker("Seeker.pla", rgba(90, 255, 110), rgba(190, 255, 150, 140), 10, 2),
            aimedBolt(),
            heavySlug(),
            seeker("Hunter.pla", rgba(230, 255, 60), rgba(255, 255, 210, 160), 11, 3),
            lance()};
}

} // namespace art
