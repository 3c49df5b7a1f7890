// The player's craft and the shot pictures. Everything points up (+y): the
// game turns a shot's picture along its velocity when it draws it.

#include "art.h"

namespace art {

namespace {

Picture player() {
    const uint32_t hull = rgba(190, 200, 215), wing = rgba(70, 110, 170);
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
        f.polys.push_back(
            polygon({{0, 17}, {-2.5, 8}, {-3, -9}, {3, -9}, {2.5, 8}}, rgba(60, 90, 150)));
        f.polys.push_back(ellipse({0, 5}, 3, 6, rgba(80, 220, 255)));
        f.polys.push_back(ellipse({-1, 7}, 1, 2, rgba(255, 255, 255, 200), 8));
        bool lit = k < 2;
        f.polys.push_back(
            ellipse({-21, 3.5}, 1.6, 1.6, lit ? rgba(255, 60, 60) : rgba(110, 30, 30), 8));
        f.polys.push_back(
            ellipse({21, 3.5}, 1.6, 1.6, lit ? rgba(60, 255, 90) : rgba(30, 100, 40), 8));
    });
    balanceFrames(a, hull);
    return {"Player.pla", a};
}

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

Picture plasmaDrop() {
    const uint32_t o = rgba(255, 110, 30, 220), i = rgba(255, 240, 120);
    return {"Plasma Drop.pla", {drop(4.5, o, i, 1.0, 3), drop(4.5, o, i, 1.15, 3)}};
}

Picture heavySlug() {
    Animation a = animation(2, 3, [&](Frame& f, int k) {
        double flare = k ? 13 : 10;
        f.polys.push_back(polygon({{-3, -5}, {3, -5}, {0, -flare}}, rgba(255, 170, 60, 160)));
        f.polys.push_back(ellipse({0, 0}, 5, 7, rgba(150, 60, 40), 14));
        f.polys.push_back(ellipse({0, 3}, 4, 4, k ? rgba(255, 200, 90) : rgba(255, 150, 60), 12));
        f.polys.push_back(rect(-5, -2, 5, -0.5, rgba(90, 40, 30)));
    });
    balanceFrames(a, rgba(150, 60, 40));
    return {"Heavy Slug.pla", a};
}

Picture needle() {
    Animation a = animation(2, 2, [&](Frame& f, int k) {
        f.polys.push_back(
            polygon({{0, 3}, {-3, -2}, {0, k ? -15.0 : -12.0}, {3, -2}}, rgba(255, 200, 40, 110)));
        f.polys.push_back(polygon({{0, 9}, {-1.8, 0}, {0, -8}, {1.8, 0}}, rgba(255, 240, 60)));
        f.polys.push_back(polygon({{0, 6}, {-0.7, 0}, {0, -4}, {0.7, 0}}, rgba(255, 255, 230)));
    });
    balanceFrames(a, rgba(255, 240, 60), 0.6);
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
    const uint32_t c[2] = {rgba(240, 60, 230), rgba(255, 130, 255)};
    Animation a = animation(2, 3, [&](Frame& f, int k) {
        f.polys.push_back(
            polygon({{0, 11}, {-4.5, 0}, {0, -9}, {4.5, 0}}, rgba(200, 40, 220, 110)));
        f.polys.push_back(polygon({{0, 9}, {-3.5, 0}, {0, -7}, {3.5, 0}}, c[k]));
        f.polys.push_back(polygon({{0, 5}, {-1.5, 0}, {0, -3.5}, {1.5, 0}}, rgba(255, 255, 255)));
    });
    return {"Aimed Bolt.pla", a};
}

Picture lance() {
    Animation a = animation(2, 2, [&](Frame& f, int k) {
        double g = k ? 3.6 : 3.0;
        f.polys.push_back(polygon({{0, 16}, {-g, 0}, {0, -16}, {g, 0}}, rgba(255, 40, 40, 100)));
        f.polys.push_back(polygon({{0, 14}, {-1.6, 0}, {0, -14}, {1.6, 0}}, rgba(255, 70, 60)));
        f.polys.push_back(polygon({{0, 10}, {-0.6, 0}, {0, -10}, {0.6, 0}}, rgba(255, 220, 200)));
    });
    return {"Lance.pla", a};
}

} // namespace

std::vector<Picture> playerAndShotPictures() {
    return {player(),
            pulseLaser(),
            plasmaDrop(),
            needle(),
            seeker("Seeker.pla", rgba(60, 230, 90), rgba(150, 255, 120, 120), 7, 2),
            aimedBolt(),
            heavySlug(),
            seeker("Hunter.pla", rgba(210, 255, 60), rgba(255, 255, 200, 140), 8, 3),
            lance()};
}

} // namespace art
