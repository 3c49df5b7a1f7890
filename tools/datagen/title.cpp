// The title screen, "Graphics/Title Screen.tiff": the game's name in glowing
// vector letters over a nebula and the rim of a planet, a line of the enemies
// above it, the player's craft firing below it, the controls and the prompt
// to press a key.
// The letters come from a small stroke font of our own on a 4 x 6 grid.

#include "tools/datagen/art.h"
#include "tools/datagen/generators.h"
#include "tools/datagen/scenery.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace gen {

namespace {

using Stroke = std::vector<art::Pt>;

const std::map<char, std::vector<Stroke>>& font() {
    static const std::map<char, std::vector<Stroke>> glyphs = {
        {'A', {{{0, 0}, {0, 4}, {2, 6}, {4, 4}, {4, 0}}, {{0, 3}, {4, 3}}}},
        {'B',
         {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}},
          {{3, 3}, {4, 2}, {4, 1}, {3, 0}, {0, 0}}}},
        {'C', {{{4, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {4, 0}}}},
        {'D', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {0, 0}}}},
        {'E', {{{4, 6}, {0, 6}, {0, 0}, {4, 0}}, {{0, 3}, {3, 3}}}},
        {'F', {{{4, 6}, {0, 6}, {0, 0}}, {{0, 3}, {3, 3}}}},
        {'G', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 3}, {2, 3}}}},
        {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
        {'I', {{{1, 6}, {3, 6}}, {{2, 6}, {2, 0}}, {{1, 0}, {3, 0}}}},
        {'J', {{{4, 6}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}}},
        {'K', {{{0, 0}, {0, 6}}, {{4, 6}, {0, 2}}, {{1.3, 3.3}, {4, 0}}}},
        {'L', {{{0, 6}, {0, 0}, {4, 0}}}},
        {'M', {{{0, 0}, {0, 6}, {2, 3}, {4, 6}, {4, 0}}}},
        {'N', {{{0, 0}, {0, 6}, {4, 0}, {4, 6}}}},
        {'O', {{{1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {1, 0}}}},
        {'P', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}},
        {'R', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{2, 3}, {4, 0}}}},
        {'S',
         {{{4, 5},
           {3, 6},
           {1, 6},
           {0, 5},
           {0, 4},
           {1, 3},
           {3, 3},
           {4, 2},
           {4, 1},
           {3, 0},
           {1, 0},
           {0, 1}}}},
        {'T', {{{0, 6}, {4, 6}}, {{2, 6}, {2, 0}}}},
        {'U', {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}}},
        {'V', {{{0, 6}, {2, 0}, {4, 6}}}},
        {'W', {{{0, 6}, {1, 0}, {2, 3}, {3, 0}, {4, 6}}}},
        {'Y', {{{0, 6}, {2, 3}, {4, 6}}, {{2, 3}, {2, 0}}}},
        {'Z', {{{0, 6}, {4, 6}, {0, 0}, {4, 0}}}},
    };
    return glyphs;
}

struct Segment {
    art::Pt a, b;
};

// Lays `text` out with its baseline centred on (cx, baseline); `height` is
// the cap height in pixels.
std::vector<Segment> layout(const std::string& text, double cx, double baseline, double height,
                            double tracking) {
    const double unit = height / 6, advance = 4 * unit + tracking;
    const double width = text.size() * advance - tracking;
    std::vector<Segment> segs;
    double x0 = cx - width / 2;
    for (char ch : text) {
        auto g = font().find(ch);
        if (g != font().end())
            for (const Stroke& s : g->second)
                for (size_t i = 1; i < s.size(); ++i)
                    segs.push_back({{x0 + s[i - 1].x * unit, baseline - s[i - 1].y * unit},
                                    {x0 + s[i].x * unit, baseline - s[i].y * unit}});
        x0 += advance;
    }
    return segs;
}

double distance(const Segment& s, double x, double y) {
    double vx = s.b.x - s.a.x, vy = s.b.y - s.a.y, wx = x - s.a.x, wy = y - s.a.y;
    double l = vx * vx + vy * vy;
    double t = l > 0 ? std::clamp((wx * vx + wy * vy) / l, 0.0, 1.0) : 0;
    double dx = wx - t * vx, dy = wy - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

// Neon strokes: a solid core of `thickness` pixels and a soft glow around it;
// the glow's colour runs from `left` to `right` across the text.
void neon(Image& img, const std::vector<Segment>& segs, double thickness, double glow, Rgb core,
          Rgb left, Rgb right) {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const Segment& s : segs) {
        minX = std::min({minX, s.a.x, s.b.x});
        maxX = std::max({maxX, s.a.x, s.b.x});
        minY = std::min({minY, s.a.y, s.b.y});
        maxY = std::max({maxY, s.a.y, s.b.y});
    }
    const double reach = thickness + 3 * glow;
    for (int y = std::max(0, int(minY - reach)); y < std::min(img.height, int(maxY + reach)); ++y)
        for (int x = std::max(0, int(minX - reach)); x < std::min(img.width, int(maxX + reach));
             ++x) {
            double d = 1e300;
            for (const Segment& s : segs)
                d = std::min(d, distance(s, x + 0.5, y + 0.5));
            if (d > reach)
                continue;
            Rgb tint =
                lerp(left, right, std::clamp((x - minX) / std::max(1.0, maxX - minX), 0.0, 1.0));
            img.add(x, y, tint * (0.85 * std::exp(-(d * d) / (2 * glow * glow))));
            img.blend(x, y, lerp(core, tint, 0.25), std::clamp(thickness / 2 - d + 0.5, 0.0, 1.0));
        }
}

void paintTitle(Image& img) {
    Rng rng(77);
    nebula(img, 78, rgb(120, 30, 150), rgb(20, 60, 160), rgb(230, 180, 255), 1.2);
    stars(img, rng, 1400, 0.8);
    // The rim of a huge planet along the bottom of the screen.
    Planet world{512,
                 768 + 760,
                 980,
                 Surface::Ocean,
                 {rgb(5, 20, 60), rgb(20, 70, 140), rgb(60, 110, 60)},
                 rgb(110, 170, 255),
                 79};
    world.clouds = true;
    world.light = unit({0.2, 0.9, 0.4});
    world.glow = 0.03;
    drawPlanet(img, world);

    // A line of enemies across the top, the player's craft firing below.
    const auto enemies = art::enemyPictures();
    const char* line[] = {"Stinger.pla", "Crab.pla",   "Eye.pla", "Overlord.pla",
                          "Hive.pla",    "Lancer.pla", "Moth.pla"};
    const int count = sizeof line / sizeof line[0];
    for (int i = 0; i < count; ++i)
        for (const art::Picture& p : enemies)
            if (p.file == line[i])
                drawFrame(img, p.animation[0], {512 + (i - count / 2) * 128.0, 105}, 1.7);
    const auto ships = art::playerAndShotPictures();
    for (const art::Picture& p : ships) {
        if (p.file == "Player.pla")
            drawFrame(img, p.animation[1], {512, 570}, 2.4);
        if (p.file == "Pulse Laser.pla")
            for (double y : {480.0, 430.0})
                drawFrame(img, p.animation[0], {512, y}, 2.0);
    }

    neon(img, layout("ZELVANE", 512, 355, 130, 34), 9, 13, rgb(235, 250, 255), rgb(40, 220, 255),
         rgb(240, 60, 220));
    neon(img, layout("DEFEND THE ZELVANE REACH", 512, 400, 18, 9), 2.2, 3, rgb(220, 235, 255),
         rgb(120, 180, 255), rgb(210, 150, 255));
    // The controls, for a player who has never seen the game.
    const Rgb controlCore = rgb(225, 240, 255), controlGlow = rgb(90, 170, 255);
    const char* controls[] = {"PLAYER ONE   W A S D OR MOUSE   FIRE TAB OR CLICK",
                              "PLAYER TWO   I J K L   FIRE SPACE   ESCAPE PAUSES"};
    for (int i = 0; i < 2; ++i)
        neon(img, layout(controls[i], 512, 670 + 27 * i, 16, 6), 2, 2.5, controlCore, controlGlow,
             controlGlow);
    neon(img, layout("PRESS ANY KEY", 512, 748, 24, 12), 3, 5, rgb(210, 255, 210), rgb(40, 255, 80),
         rgb(40, 255, 80));
}

} // namespace

std::vector<Job> titleJobs() {
    return {{"Graphics/Title Screen.tiff", [](const std::string& file) {
                 Image img(1024, 768);
                 paintTitle(img);
                 return writeTiff(img, file);
             }}};
}

} // namespace gen
