// The twenty background pictures: planets, ringed giants, moons, nebulae,
// galaxies, asteroid fields and a star, each a few hundred pixels across and
// fading to pure black at its edges (the game draws them over black and
// lets them rise slowly behind the star field, so they are kept dim).

#include "tools/datagen/generators.h"
#include "tools/datagen/noise.h"
#include "tools/datagen/scenery.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gen {

namespace {

struct Scene {
    int width, height;
    std::function<void(Image&)> paint;
};

std::vector<Scene> scenes() {
    const V3 leftLight = unit({-0.6, 0.45, 0.65}), rightLight = unit({0.7, 0.3, 0.6});
    std::vector<Scene> s;
    auto ringed = [](Planet p, Ring r) {
        return [p, r](Image& img) {
            Rng rng(p.seed + 1);
            stars(img, rng, img.width * img.height / 500, 0.45);
            drawRing(img, p, r, false);
            drawPlanet(img, p);
            drawRing(img, p, r, true);
        };
    };
    auto planets = [](std::vector<Planet> ps) {
        return [ps](Image& img) {
            Rng rng(ps[0].seed + 1);
            stars(img, rng, img.width * img.height / 500, 0.45);
            for (const Planet& p : ps)
                drawPlanet(img, p);
        };
    };
    // 1: a tan ringed giant
    s.push_back({380, 300,
                 ringed({190,
                         150,
                         78,
                         Surface::Banded,
                         {rgb(120, 80, 50), rgb(200, 160, 110), rgb(235, 215, 170)},
                         rgb(255, 210, 150),
                         11},
                        {1.35, 2.3, 0.28, -0.25, rgb(210, 190, 150)})});
    // 2: a rust-red rocky planet
    s.push_back({260, 260,
                 planets({{130,
                           130,
                           92,
                           Surface::Rocky,
                           {rgb(70, 25, 15), rgb(160, 70, 40), rgb(220, 150, 100)},
                           rgb(255, 140, 90),
                           12,
                           18}})});
    // 3: a magenta and blue nebula
    s.push_back({360, 300, [](Image& img) {
                     nebula(img, 13, rgb(200, 40, 160), rgb(40, 80, 220), rgb(255, 200, 240), 1.6);
                 }});
    // 4: a cratered ice moon
    s.push_back({200, 200,
                 planets({{100,
                           100,
                           70,
                           Surface::Ice,
                           {rgb(90, 110, 130), rgb(170, 200, 220), rgb(235, 245, 255)},
                           rgb(170, 220, 255),
                           14,
                           45}})});
    // 5: a spiral galaxy seen at a slant
    s.push_back({340, 260, [](Image& img) { galaxy(img, 15, 0.55, 0.35, 2, 2.2); }});
    // 6: an asteroid field
    s.push_back({400, 240, [](Image& img) { asteroidField(img, 16, 26, rgb(150, 130, 110)); }});
    // 7: an ocean world with clouds
    {
        Planet p{140,
                 140,
                 98,
                 Surface::Ocean,
                 {rgb(10, 30, 90), rgb(30, 90, 170), rgb(70, 140, 60)},
                 rgb(120, 180, 255),
                 17};
        p.clouds = true;
        p.light = rightLight;
        s.push_back({280, 280, planets({p})});
    }
    // 8: a blue-green ringed giant
    {
        Planet p{200,
                 140,
                 70,
                 Surface::Banded,
                 {rgb(20, 70, 90), rgb(60, 150, 160), rgb(170, 230, 220)},
                 rgb(140, 240, 230),
                 18};
        p.light = rightLight;
        s.push_back({400, 280, ringed(p, {1.4, 2.6, 0.2, 0.18, rgb(170, 200, 210)})});
    }
    // 9: a green and teal nebula
    s.push_back({320, 320, [](Image& img) {
                     nebula(img, 19, rgb(40, 170, 90), rgb(30, 120, 170), rgb(220, 255, 220), 1.4);
                 }});
    // 10: twin moons
    s.push_back({300, 220,
                 planets({{105,
                           120,
                           62,
                           Surface::Rocky,
                           {rgb(60, 55, 50), rgb(140, 130, 120), rgb(210, 205, 195)},
                           rgb(180, 180, 200),
                           20,
                           30},
                          {225,
                           75,
                           30,
                           Surface::Ice,
                           {rgb(80, 90, 120), rgb(160, 170, 200), rgb(230, 235, 250)},
                           rgb(170, 190, 255),
                           21,
                           12}})});
    // 11: a lava world
    s.push_back({240, 240,
                 planets({{120,
                           120,
                           84,
                           Surface::Lava,
                           {rgb(20, 10, 8), rgb(70, 30, 20), rgb(120, 60, 30)},
                           rgb(255, 110, 40),
                           22,
                           0}})});
    // 12: an edge-on galaxy
    s.push_back({360, 200, [](Image& img) { galaxy(img, 23, 0.22, -0.15, 2, 1.6); }});
    // 13: a dark, dense cluster of rocks
    s.push_back({300, 300, [](Image& img) { asteroidField(img, 24, 34, rgb(120, 110, 105)); }});
    // 14: a purple banded giant
    s.push_back({320, 320,
                 planets({{160,
                           160,
                           118,
                           Surface::Banded,
                           {rgb(50, 20, 70), rgb(130, 70, 160), rgb(220, 180, 230)},
                           rgb(210, 150, 255),
                           25}})});
    // 15: an orange and red nebula
    s.push_back({380, 280, [](Image& img) {
                     nebula(img, 26, rgb(230, 110, 30), rgb(180, 30, 40), rgb(255, 230, 170), 1.8);
                 }});
    // 16: a grey cratered moon
    s.push_back({220, 220,
                 planets({{110,
                           110,
                           78,
                           Surface::Rocky,
                           {rgb(50, 50, 52), rgb(120, 120, 125), rgb(200, 200, 205)},
                           rgb(160, 160, 170),
                           27,
                           60}})});
    // 17: a small planet with a wide ring
    {
        Planet p{150,
                 110,
                 45,
                 Surface::Rocky,
                 {rgb(80, 60, 90), rgb(160, 120, 150), rgb(230, 200, 210)},
                 rgb(230, 170, 220),
                 28,
                 10};
        p.light = rightLight;
        s.push_back({300, 220, ringed(p, {1.5, 2.9, 0.33, -0.4, rgb(200, 170, 190)})});
    }
    // 18: a face-on galaxy with three arms
    s.push_back({300, 300, [](Image& img) { galaxy(img, 29, 0.9, 1.0, 3, 2.6); }});
    // 19: rocks before a distant planet
    s.push_back({380, 260, [leftLight](Image& img) {
                     Planet p{270,
                              90,
                              50,
                              Surface::Banded,
                              {rgb(90, 60, 40), rgb(170, 130, 90), rgb(220, 200, 160)},
                              rgb(255, 200, 150),
                              30};
                     p.light = leftLight;
                     drawPlanet(img, p);
                     asteroidField(img, 31, 18, rgb(140, 125, 110));
                 }});
    // 20: a red star and its corona
    s.push_back({260, 260, [](Image& img) { star(img, 32, rgb(255, 150, 90), rgb(255, 80, 40)); }});
    return s;
}

} // namespace

std::vector<Job> backgroundJobs() {
    std::vector<Job> jobs;
    std::vector<Scene> all = scenes();
    for (size_t i = 0; i < all.size(); ++i)
        jobs.push_back({"Graphics/Backgrounds/" + std::to_string(i + 1) + ".tiff",
                        [scene = all[i]](const std::string& file) {
                            Image img(scene.width, scene.height);
                            scene.paint(img);
                            for (Rgb& p : img.pixels) // keep them in the background
                                p = p * 0.8;
                            fadeEdges(img, std::min(img.width, img.height) * 0.12);
                            return writeTiff(img, file);
                        }});
    return jobs;
}

} // namespace gen
