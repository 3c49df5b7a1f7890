// The enemy pictures. Enemies face down (-y), towards the players. Sizes are
// chosen to leave a margin in the smallest grid cell each type is used in
// (the data check in the test suite verifies the fit for every level).

#include "tools/datagen/art.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace art {

namespace {

// Builds the twelve enemy pictures from coloured polygons, one function to a picture. Each
// function hands a frame count and a lambda to animation, and the lambda fills frame k with shapes
// whose size, position or colour depends on k. Polygons are drawn in the order they are pushed, so
// the rear parts come first and the details last. Several functions pass the result through
// balanceFrames before returning it, and enemyPictures gathers them all.
Picture drone() {
    Animation a = animation(2, 6, [&](Frame& f, int k) {
        f.polys.push_back(ellipse({0, -7}, 6, 2.2, rgba(90, 230, 255, 150), 10));
        f.polys.push_back(ellipse({0, -2}, 16, 6, rgba(110, 120, 140), 18));
        f.polys.push_back(ellipse({0, -1}, 17, 2.6, rgba(70, 80, 100), 18));
        f.polys.push_back(ellipse({0, 3}, 8, 7, rgba(90, 200, 230, 220)));
        f.polys.push_back(ellipse({-3, 6}, 2, 2, rgba(255, 255, 255, 160), 8));
        for (int i = 0; i < 3; ++i) {
            // Neighbouring lamps alternate: frame 0 lights the two outer ones, frame 1 the middle
            // one.
            bool lit = (i + k) % 2 == 0;
            f.polys.push_back(ellipse({-10.0 + 10 * i, -3}, 1.8, 1.4,
                                      lit ? rgba(255, 230, 80) : rgba(120, 100, 40), 8));
        }
    });
    return {"Drone.pla", a};
}

Picture stinger() {
    const double tilt[] = {0.5, 0.15, -0.2};
    // The frame count comes from the table, so k stays a valid index when entries are added or
    // removed.
    Animation a = animation(int(std::size(tilt)), 3, [&](Frame& f, int k) {
        double t = tilt[k];
        // The wings go in before the body, which then covers their inner ends.
        addMirrored(f.polys, ellipse({-9, 6}, 10, 4, rgba(210, 230, 255, 130), 12, -t));
        f.polys.push_back(ellipse({0, 5}, 5.5, 9, rgba(240, 170, 30)));
        f.polys.push_back(ellipse({0, 3}, 5.2, 1.3, rgba(60, 40, 10), 10));
        f.polys.push_back(ellipse({0, 8}, 4.4, 1.2, rgba(60, 40, 10), 10));
        addMirrored(f.polys, polygon({{-1, -11}, {-4, -12}, {-1.5, -16}}, rgba(120, 70, 10)));
        f.polys.push_back(ellipse({0, -8}, 5, 4.5, rgba(200, 120, 20)));
        addMirrored(f.polys, ellipse({-2.5, -9}, 1.6, 1.6, rgba(255, 40, 30), 8));
    });
    balanceFrames(a, rgba(240, 170, 30));
    return {"Stinger.pla", a};
}

Picture crab() {
    const uint32_t shell = rgba(200, 60, 50), dark = rgba(130, 35, 30);
    Animation a = animation(2, 8, [&](Frame& f, int k) {
        // Opens the claws in the second frame. The outer tip moves from x = -13 to -15.2 and the
        // inner one from -9 to -6.8, so the gap between them grows from 4 to 8.4.
        double o = k ? 2.2 : 0;
        addMirrored(f.polys, polygon({{-10, 2}, {-19, 6}, {-20, 4}, {-10, -1}}, dark));
        addMirrored(f.polys, polygon({{-10, -2}, {-19, -4}, {-19, -6}, {-10, -5}}, dark));
        addMirrored(f.polys, polygon({{-7, -6}, {-9, -13}, {-12, -13}, {-10, -8}}, shell));
        addMirrored(f.polys, polygon({{-15, -13}, {-10, -13}, {-13 - o, -21}}, shell));
        addMirrored(f.polys, polygon({{-10, -13}, {-7, -13}, {-9 + o, -20}}, shell));
        f.polys.push_back(ellipse({0, 1}, 13, 9, shell));
        f.polys.push_back(ellipse({0, 3.5}, 10, 5, rgba(230, 95, 75)));
        addMirrored(f.polys, ellipse({-4, -6}, 2, 2, rgba(250, 250, 240), 8));
        addMirrored(f.polys, ellipse({-4, -6.5}, 0.9, 0.9, rgba(10, 10, 10), 6));
    });
    return {"Crab.pla", a};
}

Picture spark() {
    Animation a = animation(2, 3, [&](Frame& f, int k) {
        f.polys.push_back(ellipse({0, 0}, 8, 8, rgba(80, 140, 255, 120), 12));
        for (int i = 0; i < 4; ++i) {
            // Four rays a quarter turn apart. The second frame adds an eighth of a turn, which
            // puts its rays exactly in the gaps of the first.
            double ang = M_PI / 2 * i + (k ? M_PI / 4 : 0);
            // Turns a radius and an angle offset from this ray into a point, so one triangle
            // description serves all four rays.
            auto at = [&](double r, double da) {
                return Pt{r * std::cos(ang + da), r * std::sin(ang + da)};
            };
            f.polys.push_back(polygon({at(3, -0.5), at(11, 0), at(3, 0.5)}, rgba(150, 200, 255)));
        }
        // The core turns by the same eighth as the rays, so the two stay aligned.
        f.polys.push_back(rotated(polygon({{0, 4}, {-4, 0}, {0, -4}, {4, 0}}, rgba(230, 240, 255)),
                                  {0, 0}, k ? M_PI / 4 : 0));
    });
    return {"Spark.pla", a};
}

Picture jelly() {
    // The last value leads back to the first through the same step it was reached by, so the loop
    // has no jump.
    const double pulse[] = {1.0, 0.92, 0.85, 0.92};
    Animation a = animation(4, 4, [&](Frame& f, int k) {
        double p = pulse[k];
        for (int i = 0; i < 5; ++i) {
            // The tentacles stand at x = -8 to 8, and s moves only their tips, by at most 2.5.
            // Four frames of a quarter period make one full sine wave, so the motion closes on
            // itself; adding i puts each tentacle one radian ahead of its neighbour, which reads
            // as a ripple.
            double x = -8 + 4 * i, s = 2.5 * std::sin(k * M_PI / 2 + i);
            f.polys.push_back(
                polygon({{x - 1.2, -2}, {x + s - 0.8, -13}, {x + s + 0.8, -13}, {x + 1.2, -2}},
                        rgba(230, 120, 255, 170)));
        }
        // The two factors work against each other: at p = 0.85 the second is 1.09, so the bell
        // stretches one way as it shrinks the other. The fixed point lies on its lower edge, where
        // the tentacles begin.
        f.polys.push_back(smoothed(scaled(
            polygon({{-14, -2}, {14, -2}, {12, 8}, {0, 14}, {-12, 8}}, rgba(180, 70, 230, 215)),
            {0, -2}, p, 1 + (1 - p) * 0.6)));
        f.polys.push_back(ellipse({0, 4}, 6 * p, 4, rgba(255, 180, 255, 200), 12));
    });
    balanceFrames(a, rgba(180, 70, 230));
    return {"Jelly.pla", a};
}

Picture warden() {
    const uint32_t steel = rgba(140, 145, 160);
    Animation a = animation(2, 10, [&](Frame& f, int k) {
        // The side plates reach in to x = -14, inside the hull's edge at -15, so the hull drawn
        // later hides the joint.
        addMirrored(f.polys,
                    polygon({{-14, 10}, {-23, 6}, {-23, -8}, {-14, -12}}, rgba(90, 95, 105)));
        f.polys.push_back(rect(-4, 13, 4, 17, rgba(100, 105, 120)));
        f.polys.push_back(polygon(
            {{-8, 14}, {-15, 8}, {-15, -9}, {-9, -15}, {9, -15}, {15, -9}, {15, 8}, {8, 14}},
            steel));
        f.polys.push_back(rect(-15, -3, 15, 3, rgba(100, 105, 120)));
        f.polys.push_back(rect(-9, -10, 9, -6, k ? rgba(150, 20, 20) : rgba(255, 50, 30)));
        for (double x : {-11.0, 11.0})
            for (double y : {9.0, -11.5})
                f.polys.push_back(ellipse({x, y}, 1.3, 1.3, rgba(200, 205, 215), 6));
    });
    return {"Warden.pla", a};
}

Picture moth() {
    const double lift[] = {5, 0, -4};
    Animation a = animation(int(std::size(lift)), 3, [&](Frame& f, int k) {
        // The wing pairs beat in opposition. As u goes from 5 to -4, the upper wing's outer corner
        // falls from y = 15 to 6, while the lower wing's rises from -8.5 to -4.
        double u = lift[k];
        addMirrored(f.polys,
                    polygon({{-3, 2}, {-22, 10 + u}, {-23, 2 + u}, {-4, -3}}, rgba(150, 110, 200)));
        addMirrored(f.polys,
                    polygon({{-3, -2}, {-17, -6 - u * 0.5}, {-12, -12 - u * 0.3}, {-2, -7}},
                            rgba(110, 80, 160)));
        // The spot lies inward of the wing tip, so it follows only 0.7 of the lift.
        addMirrored(f.polys, ellipse({-15, 5 + u * 0.7}, 2.6, 2.6, rgba(255, 220, 90), 10));
        f.polys.push_back(ellipse({0, -1}, 3.5, 10, rgba(110, 80, 60), 12));
        f.polys.push_back(ellipse({0, -11}, 3, 3, rgba(140, 100, 70), 10));
    });
    balanceFrames(a, rgba(110, 80, 60), 1.0);
    return {"Moth.pla", a};
}

// The part of an ellipse above y = cut (below it when `below`), convex.
Poly ellipseCap(double rx, double ry, double cut, bool below, uint32_t c) {
    Poly p;
    p.colour = c;
    // The angle at which the ellipse crosses y = cut. Clamping keeps asin defined when cut lies
    // beyond ry; at cut >= ry all points fall together at the top and the cap has no area.
    double a0 = std::asin(std::clamp(cut / ry, -1.0, 1.0));
    const int n = 12;
    for (int i = 0; i <= n; ++i) {
        // Sweeps from the right crossing over the top to the left one, giving 13 points; the
        // polygon's closing edge is the straight cut.
        double a = a0 + (M_PI - 2 * a0) * i / n;
        p.v.push_back({rx * std::cos(a), ry * std::sin(a)});
    }
    // Flipping the finished cap turns its cut to y = -cut, so a lower lid is given the negated
    // height.
    if (below)
        for (Pt& q : p.v)
            q.y = -q.y;
    return p;
}

Picture eye() {
    const uint32_t flesh = rgba(120, 40, 60), lid = rgba(150, 55, 75);
    // How far each lid reaches: down to y = up[k], up to y = -down[k]; 99 is open.
    const double up[] = {99, 3, -0.5, 3}, down[] = {99, 6, -0.5, 6};
    const int duration[] = {24, 2, 3, 2};
    Animation a = animation(4, 1, [&](Frame& f, int k) {
        // The open eye is held for 24 and the three blink frames for 7 together, so the blink is
        // brief.
        f.duration = duration[k];
        f.polys.push_back(ellipse({0, 0}, 17, 15, flesh, 20));
        f.polys.push_back(ellipse({0, 0}, 14, 11, rgba(235, 225, 210), 20));
        f.polys.push_back(ellipse({0, -2}, 7, 7, rgba(40, 200, 120)));
        f.polys.push_back(ellipse({0, -2.5}, k ? 2.4 : 3.4, k ? 2.4 : 3.4, rgba(5, 5, 5), 12));
        f.polys.push_back(ellipse({-2, 0.5}, 1.4, 1.4, rgba(255, 255, 255, 200), 8));
        // The open frame gets no lids, as 99 would only yield caps without area. In frame 2 both
        // values are -0.5, so the lids overlap between y = -0.5 and 0.5 and leave no slit.
        if (up[k] < 50) {
            // The lids are half a unit larger than the eyeball each way, to cover its rim, yet
            // stay within the flesh around it.
            f.polys.push_back(ellipseCap(14.5, 11.5, up[k], false, lid));
            f.polys.push_back(ellipseCap(14.5, 11.5, down[k], true, lid));
        }
    });
    balanceFrames(a, flesh);
    return {"Eye.pla", a};
}

Picture lancer() {
    Animation a = animation(2, 2, [&](Frame& f, int k) {
        // Flame length: the tips reach y = 14.5 and 17 in turn.
        double g = k ? 6 : 3.5;
        addMirrored(f.polys, polygon({{-7, 11}, {-3, 11}, {-5, 11 + g}}, rgba(120, 255, 200, 200)));
        addMirrored(f.polys, polygon({{-4, 8}, {-19, 4}, {-19, 0}, {-5, -10}}, rgba(30, 140, 120)));
        addMirrored(f.polys, rect(-20, -6, -18, 4, rgba(200, 210, 200)));
        f.polys.push_back(polygon({{0, -16}, {5, -6}, {7, 8}, {4, 12}, {-4, 12}, {-7, 8}, {-5, -6}},
                                  rgba(80, 200, 170)));
        f.polys.push_back(ellipse({0, -3}, 2.5, 5, rgba(20, 50, 60), 12));
    });
    balanceFrames(a, rgba(80, 200, 170));
    return {"Lancer.pla", a};
}

Picture hive() {
    Animation a = animation(3, 4, [&](Frame& f, int k) {
        f.polys.push_back(ellipse({0, 0}, 19, 19, rgba(200, 140, 40), 6));
        f.polys.push_back(ellipse({0, 0}, 14, 14, rgba(150, 90, 20), 6));
        for (int i = 0; i < 6; ++i) {
            double ang = M_PI / 3 * i + M_PI / 6;
            // Lights two opposite cells at a time, i = k and i = k + 3, so the pair moves round by
            // one cell each frame.
            bool lit = i % 3 == k;
            f.polys.push_back(ellipse({9 * std::cos(ang), 9 * std::sin(ang)}, 3.5, 3.5,
                                      lit ? rgba(255, 240, 150) : rgba(230, 180, 60), 6));
        }
        // The core grows from 4 to 6 while its colour runs from orange to pale yellow; dividing k
        // by 2.0 gives 0, 0.5 and 1, and an integer division would lose the middle step.
        double r = 4 + k;
        f.polys.push_back(
            ellipse({0, 0}, r, r, mix(rgba(255, 120, 20), rgba(255, 250, 180), k / 2.0), 12));
    });
    return {"Hive.pla", a};
}

Picture dreadnought() {
    const double flare[] = {6, 9, 7};
    const uint32_t hull = rgba(150, 55, 60);
    Animation a = animation(3, 4, [&](Frame& f, int k) {
        // The exhaust points up because the ship faces down; its tips reach y = 22, 25 and 23.
        addMirrored(f.polys,
                    polygon({{-16, 16}, {-8, 16}, {-12, 16 + flare[k]}}, rgba(255, 160, 80, 210)));
        addMirrored(f.polys, polygon({{-14, 16}, {-28, 8}, {-28, -6}, {-20, -14}, {-12, -14}},
                                     rgba(110, 40, 45)));
        f.polys.push_back(polygon(
            {{-12, 16}, {-16, 6}, {-14, -14}, {0, -21}, {14, -14}, {16, 6}, {12, 16}}, hull));
        f.polys.push_back(
            polygon({{-8, 12}, {-10, 2}, {0, -12}, {10, 2}, {8, 12}}, rgba(90, 90, 100)));
        f.polys.push_back(ellipse({0, 6}, 5, 4, rgba(60, 60, 70), 12));
        f.polys.push_back(rect(-3, 6, 3, 7.5, rgba(255, 230, 120)));
        addMirrored(f.polys, rect(-22, -10, -20, 2, rgba(170, 170, 180)));
        addMirrored(f.polys, ellipse({-21, 2}, 4, 4, rgba(70, 70, 80), 10));
        bool lit = k != 1;
        addMirrored(f.polys,
                    ellipse({-25, -2}, 1.5, 1.5, lit ? rgba(255, 255, 120) : rgba(90, 90, 40), 6));
    });
    balanceFrames(a, hull);
    return {"Dreadnought.pla", a};
}

Picture overlord() {
    const double core[] = {5, 6.5, 8, 6.5};
    const uint32_t skin = rgba(150, 40, 190);
    Animation a = animation(4, 3, [&](Frame& f, int k) {
        for (int i = -2; i <= 2; ++i) {
            // Five spikes 12 apart, tallest in the middle and falling to 22 at the sides.
            double x = 12 * i, h = i == 0 ? 29 : (std::abs(i) == 1 ? 25 : 22);
            f.polys.push_back(polygon({{x - 4, 14}, {x + 4, 14}, {x, h}}, rgba(120, 20, 160)));
        }
        addMirrored(f.polys, ellipse({-27, 0}, 8, 12, rgba(90, 20, 120), 16));
        uint32_t pod = mix(rgba(255, 60, 60), rgba(255, 230, 90), (k % 2) ? 1.0 : 0.0);
        addMirrored(f.polys, ellipse({-27, 0}, 3, 3, pod, 8));
        addMirrored(f.polys,
                    polygon({{-10, -12}, {-13, -20}, {-8, -24}, {-4, -14}}, rgba(200, 190, 170)));
        f.polys.push_back(ellipse({0, 2}, 24, 18, skin, 20));
        f.polys.push_back(polygon({{-14, 8}, {14, 8}, {10, 13}, {-10, 13}}, rgba(180, 70, 220)));
        f.polys.push_back(ellipse({0, 0}, 11, 9, rgba(20, 0, 30), 16));
        // The table drives both size and colour: 5, 6.5 and 8 give mix factors 0, 0.5 and 1.
        // Values outside 5 to 8 would leave that range, and above 9 the core would overrun its
        // dark socket.
        f.polys.push_back(ellipse({0, 0}, core[k], core[k],
                                  mix(rgba(255, 40, 30), rgba(255, 240, 120), (core[k] - 5) / 3),
                                  14));
    });
    balanceFrames(a, skin);
    return {"Overlord.pla", a};
}

} // namespace

std::vector<Picture> enemyPictures() {
    return {drone(), stinger(), crab(),   spark(), jelly(),       warden(),
            moth(),  eye(),     lancer(), hive(),  dreadnought(), overlord()};
}

} // namespace art
