// The bosses' pictures: one for the end of each chapter of the campaign,
// each two to three times the size of the enemies of its chapter, facing
// down. A boss flies alone, so it keeps no cell's margin, only the room to
// sweep across the field.

#include "tools/datagen/art.h"

#include <cmath>

namespace art {

namespace {

// The mother of the sparks: a blue disc of crackling spines round a hatching core.
Picture swarmMother() {
    const uint32_t shell = rgba(60, 90, 200);
    Animation a = animation(3, 3, [&](Frame& f, int k) {
        f.polys.push_back(ellipse({0, 0}, 34, 26, rgba(80, 140, 255, 110), 20));
        for (int i = 0; i < 10; ++i) {
            double ang = 2 * M_PI * i / 10 + (k * M_PI / 15);
            auto at = [&](double r, double da) {
                return Pt{1.25 * r * std::cos(ang + da), r * std::sin(ang + da)};
            };
            f.polys.push_back(polygon({at(17, -0.2), at(29, 0), at(17, 0.2)}, rgba(150, 200, 255)));
        }
        f.polys.push_back(ellipse({0, 0}, 24, 18, shell, 20));
        f.polys.push_back(ellipse({0, 2}, 18, 12, rgba(40, 60, 150), 18));
        for (int i = 0; i < 5; ++i) {
            bool lit = (i + k) % 3 == 0;
            f.polys.push_back(ellipse({-12.0 + 6 * i, -9}, 2.2, 2.2,
                                      lit ? rgba(230, 240, 255) : rgba(100, 140, 220), 8));
        }
        double r = 6 + k;
        f.polys.push_back(
            ellipse({0, 3}, r, r * 0.8, mix(rgba(120, 200, 255), rgba(240, 250, 255), k / 2.0)));
    });
    balanceFrames(a, shell);
    return {"Swarm Mother.pla", a};
}

// The watchers' elder: a great eye in a ring of lesser ones, blinking in turn.
Picture greatEye() {
    const uint32_t flesh = rgba(120, 40, 60);
    const double lid[] = {0, 0.6, 1, 0.6};
    const int duration[] = {30, 2, 3, 2};
    Animation a = animation(4, 1, [&](Frame& f, int k) {
        f.duration = duration[k];
        f.polys.push_back(ellipse({0, 0}, 40, 30, rgba(90, 25, 45), 24));
        for (int i = 0; i < 6; ++i) {
            double ang = M_PI / 6 + M_PI / 3 * i;
            Pt c{31 * std::cos(ang), 22 * std::sin(ang)};
            f.polys.push_back(ellipse(c, 7, 6, flesh, 12));
            f.polys.push_back(ellipse(c, 5, 4, rgba(235, 225, 210), 12));
            bool shut = k == 2 && i % 2 == 0;
            f.polys.push_back(ellipse(c, 2, shut ? 0.4 : 2, rgba(200, 40, 40), 8));
        }
        f.polys.push_back(ellipse({0, 0}, 24, 19, flesh, 22));
        f.polys.push_back(ellipse({0, 0}, 20, 15, rgba(235, 225, 210), 22));
        f.polys.push_back(ellipse({0, -3}, 10, 10, rgba(230, 160, 30), 16));
        f.polys.push_back(ellipse({0, -3.5}, 4, 6, rgba(5, 5, 5), 12));
        f.polys.push_back(ellipse({-4, 2}, 2, 2, rgba(255, 255, 255, 200), 8));
        if (lid[k] > 0) {
            double h = 15 * lid[k];
            f.polys.push_back(polygon({{-20.5, 0}, {20.5, 0}, {14, h}, {-14, h}}, flesh));
            f.polys.push_back(polygon({{-20.5, 0}, {-14, -h}, {14, -h}, {20.5, 0}}, flesh));
        }
    });
    balanceFrames(a, flesh);
    return {"Great Eye.pla", a};
}

// The Rift's flagship: a wide armoured hull, its engines flaring, its
// batteries blinking along the wings.
Picture flagship() {
    const double flare[] = {8, 13, 10};
    const uint32_t hull = rgba(140, 60, 70);
    Animation a = animation(3, 4, [&](Frame& f, int k) {
        addMirrored(f.polys,
                    polygon({{-22, 24}, {-10, 24}, {-16, 24 + flare[k]}}, rgba(255, 170, 90, 210)));
        addMirrored(f.polys, polygon({{-18, 22}, {-50, 10}, {-54, -4}, {-40, -14}, {-16, -16}},
                                     rgba(100, 40, 50)));
        f.polys.push_back(polygon(
            {{-18, 24}, {-24, 6}, {-20, -20}, {0, -30}, {20, -20}, {24, 6}, {18, 24}}, hull));
        f.polys.push_back(
            polygon({{-12, 18}, {-15, 4}, {0, -18}, {15, 4}, {12, 18}}, rgba(95, 95, 110)));
        f.polys.push_back(ellipse({0, 8}, 7, 5, rgba(60, 60, 75), 14));
        f.polys.push_back(rect(-4, 8, 4, 10, rgba(255, 230, 120)));
        for (int i = 0; i < 3; ++i) {
            bool lit = (i + k) % 3 != 0;
            addMirrored(f.polys, rect(-44 + 9 * i, -8, -41 + 9 * i, 4, rgba(170, 170, 185)));
            addMirrored(f.polys, ellipse({-42.5 + 9 * i, -10}, 2, 2,
                                         lit ? rgba(255, 255, 130) : rgba(90, 90, 40), 8));
        }
    });
    balanceFrames(a, hull);
    return {"Flagship.pla", a};
}

// The Overlord at its full size: the crowned mind with its pods and mandibles,
// its core pulsing.
Picture overlordPrime() {
    const double core[] = {8, 10, 12, 10};
    const uint32_t skin = rgba(150, 40, 190);
    Animation a = animation(4, 3, [&](Frame& f, int k) {
        for (int i = -3; i <= 3; ++i) {
            double x = 13 * i, h = i == 0 ? 46 : 46 - 5 * std::abs(i);
            f.polys.push_back(polygon({{x - 5, 24}, {x + 5, 24}, {x, h}}, rgba(120, 20, 160)));
        }
        addMirrored(f.polys, ellipse({-44, 2}, 12, 18, rgba(90, 20, 120), 16));
        uint32_t pod = mix(rgba(255, 60, 60), rgba(255, 230, 90), (k % 2) ? 1.0 : 0.0);
        addMirrored(f.polys, ellipse({-44, 2}, 5, 5, pod, 10));
        addMirrored(f.polys,
                    polygon({{-16, -20}, {-21, -33}, {-13, -39}, {-6, -23}}, rgba(200, 190, 170)));
        f.polys.push_back(ellipse({0, 3}, 38, 28, skin, 24));
        f.polys.push_back(polygon({{-22, 13}, {22, 13}, {16, 21}, {-16, 21}}, rgba(180, 70, 220)));
        f.polys.push_back(ellipse({0, 0}, 18, 14, rgba(20, 0, 30), 18));
        f.polys.push_back(ellipse({0, 0}, core[k], core[k] * 0.8,
                                  mix(rgba(255, 40, 30), rgba(255, 240, 120), (core[k] - 8) / 4),
                                  16));
    });
    balanceFrames(a, skin);
    return {"Overlord Prime.pla", a};
}

} // namespace

std::vector<Picture> bossPictures() {
    return {swarmMother(), greatEye(), flagship(), overlordPrime()};
}

} // namespace art
