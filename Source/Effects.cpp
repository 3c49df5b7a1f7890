// Decoration around the play: the star field, the rising background
// images and the particles of bursts, plus the per-tick step of every
// animated graphic. Stars and backgrounds move in every state; particles
// only while a level is running. Decoration draws its random numbers from
// its own sequence, never from the one play draws from: how many pictures
// loaded, or whether a window is there at all, must not change a game that
// a seed and its inputs fix (journals rely on it).

#include "Source/GameInternal.h"

#include <cmath>
#include <cstdio>
#include <vector>

// The decoration's generator: PCG32 (a 64-bit linear congruential state,
// 32 bits out through a permutation), small to save and a few cycles a
// number, as the bursts draw four numbers a particle and thousands of
// particles a tick.
struct DecorationSequence {
    uint64_t state = 0, increment = 1442695040888963407ull;
    explicit DecorationSequence(uint64_t seed) { this->seed(seed); }
    void seed(uint64_t value) {
        state = 0;
        (*this)();
        state += value;
        (*this)();
    }
    uint32_t operator()() {
        uint64_t old = state;
        state = old * 6364136223846793005ull + increment;
        uint32_t shifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        uint32_t turn = uint32_t(old >> 59u);
        return (shifted >> turn) | (shifted << ((32 - turn) & 31));
    }
};

// The decoration's own random numbers (stars, pictures, particles), never
// play's. A fixed seed until seedDecoration gives another: start-up gives it
// the seed of its options (the program's from the clock, a journal's its
// own), and a reset the fixed one again.
static DecorationSequence decorationSequence{decorationDefaultSeed};
static_assert(std::is_trivially_copyable<DecorationSequence>::value, "it saves as bytes");

void saveDecorationSequence(WorldWriter& w) {
    w.put(decorationSequence);
}

void restoreDecorationSequence(WorldReader& r) {
    r.block(&decorationSequence, sizeof decorationSequence);
}

// Uniform in [min, max], like Random, from the decoration's own sequence.
static double decorationRandom(double min, double max) {
    return min + (max - min) * (decorationSequence() / 4294967295.0);
}

void seedDecoration(unsigned long seed) {
    decorationSequence.seed(uint32_t(seed));
}

double backgroundClear = 0.0;

static const int starCount = 1000;
static const double backgroundRise = 0.05; // world units per tick

void setupStars() {
    for (int i = 0; i < starCount; i++) {
        stars[i].x = decorationRandom(0, xMax());
        stars[i].y = decorationRandom(0, yMax());
    }
    haveSetupStars = true;
}

void starStep(double xmax, double ymax) {
    if (!haveSetupStars) {
        setupStars();
        return;
    }
    // Star i rises (i mod 100 + 1) / 25 units a tick: 100 speeds from 0.04
    // to 4; a star that has left the top re-enters at the bottom with what
    // it overshot.
    for (int i = 0; i < starCount; i++) {
        if (stars[i].y <= ymax) {
            stars[i].y += ((i % 100) + 1) / 25.0;
        } else {
            stars[i].x = decorationRandom(0, xmax);
            stars[i].y -= ymax;
        }
    }
}

void loadBackgrounds() {
    changeToRelativeDirectory(backgroundsDir);
    for (int n = 1; n <= 20; n++) {
        char fileName[20];
        snprintf(fileName, sizeof fileName, backgroundsFormat, n);
        // Stored whatever the result: a picture that did not load draws as
        // nothing, and the rotation of pictures keeps its twenty places.
        freeBackgrounds.push_back(LoadBMPImage(fileName));
    }
}

void backgroundStep(double xmax, double ymax) {
    for (size_t i = 0; i < backgrounds.size();) {
        int width, height;
        getImageSize(backgrounds[i].first, width, height);
        if (backgrounds[i].second.y - height <= ymax) {
            backgrounds[i].second.y += backgroundRise;
            i++;
        } else {
            freeBackgrounds.push_back(backgrounds[i].first);
            backgrounds.erase(backgrounds.begin() + i);
        }
    }

    backgroundClear -= backgroundRise;
    // A new image starts only once the newest one has wholly risen into the
    // field, and then on a one-in-ten chance per tick.
    if (backgroundClear < 0 && !freeBackgrounds.empty() && decorationRandom(0, 1) < 0.1) {
        size_t count = freeBackgrounds.size();
        size_t selection =
            static_cast<size_t>(floor(decorationRandom(0, static_cast<double>(count))));
        if (selection >= count)
            selection = count - 1;
        TypeBMPPointer image = freeBackgrounds[selection];
        int width, height;
        getImageSize(image, width, height);
        backgroundClear = height;
        backgrounds.push_back(std::make_pair(image, TypePoint(decorationRandom(-width, xmax), 0)));
        freeBackgrounds.erase(freeBackgrounds.begin() + selection);
    }
}

void spawnPoints(int numberOfPoints, const TypePoint& point, double minSpeed, double maxSpeed,
                 long colour, double minLife, double maxLife) {
    for (int n = 0; n < numberOfPoints; n++) {
        // Slow particles are commoner than fast ones: the density of the
        // speed falls linearly from minSpeed to maxSpeed.
        double u = decorationRandom(0, 1);
        double speed = minSpeed + (1 - sqrt(u)) * (maxSpeed - minSpeed);
        double vx = 2 * decorationRandom(0, speed) - speed;
        double square = speed * speed - vx * vx;
        double vy = square > 0 ? sqrt(square) : 0.0;
        if (decorationRandom(0, 1) < 0.5)
            vy = -vy;
        double life = decorationRandom(minLife, maxLife);
        points.push_back(FadingPoint{point, TypePoint(vx, vy), life, life, colour});
    }
}

void spawnPointsForPolyList(const TypePolyList& poly, int numberOfPoints, double minSpeed,
                            double maxSpeed, double minLife, double maxLife) {
    int polyCount = poly.NrPolys();
    if (polyCount <= 0)
        return;
    TypePoint point = poly.Centroid();
    // A picture without vertices has no place to burst from.
    if (!point.valid())
        return;
    int share = static_cast<int>(lround(static_cast<double>(numberOfPoints) / polyCount));
    for (int i = 1; i <= polyCount; i++)
        spawnPoints(share, point, minSpeed, maxSpeed, poly.GetPolyFillColor(i), minLife, maxLife);
}

// Ages a particle by one step and, while it lives, moves it and lets it
// accelerate upward by rise. False when its life has ended. Written out by
// coordinate so that the pass over tens of thousands of particles stays
// inline.
static inline bool ageAndMove(FadingPoint& particle, double rise) {
    particle.life -= updatePeriod;
    if (particle.life <= 0)
        return false;
    particle.position.x += particle.velocity.x;
    particle.position.y += particle.velocity.y;
    particle.velocity.y += rise;
    return true;
}

// Moves a living particle down to the end of those kept so far; in place
// until the first death, as most steps have none.
static inline void keep(FadingPoint& particle, std::vector<FadingPoint>::iterator& kept) {
    if (&*kept != &particle)
        *kept = particle;
    ++kept;
}

// Particles live in one array in the order they were born (the order they
// are drawn in): each pass moves the living ones down over the dead, so
// tens of thousands of them cost a walk through memory and no allocation.
void particleTickStep(const FieldBounds& field) {
    auto kept = points.begin();
    for (FadingPoint& particle : points) {
        const TypePoint& p = particle.position;
        if (ageAndMove(particle, 0.08) &&
            !(p.x < field.xmin || p.x > field.xmax || p.y < field.ymin || p.y > field.ymax))
            keep(particle, kept);
    }
    points.erase(kept, points.end());
}

// lround, without its library call, for the share of life left: the whole
// part and the rest are exact for any double below 2^52, so the rest decides
// the rounding as lround does; halves go up.
static inline long roundedShare(double v) {
    if (!(v >= 0 && v < 4503599627370496.0))
        return lround(v);
    const long whole = static_cast<long>(v);
    return whole + (v - static_cast<double>(whole) >= 0.5);
}

long particleColour(const FadingPoint& particle) {
    long alpha = roundedShare(255 * particle.life / particle.initialLife) & 0xFF;
    return (particle.baseColour & ~0xFFL) | alpha;
}

// Where and in what colour each particle is drawn this frame, taken before it
// moves, so that all of them go out as one layer after the pass (the look of
// smoothed points, at the cost of a few textured quads on a software renderer).
// The arrays keep their capacity from frame to frame: a frame allocates only
// when there are more particles than ever before.
static std::vector<TypePoint> particlePositions;
static std::vector<long> particleColours;

void drawAndAdvanceParticles() {
    particlePositions.clear();
    particleColours.clear();
    auto kept = points.begin();
    for (FadingPoint& particle : points) {
        particlePositions.push_back(particle.position);
        particleColours.push_back(particleColour(particle));
        // Only the tick step removes particles that leave the field.
        if (ageAndMove(particle, 0.04))
            keep(particle, kept);
    }
    points.erase(kept, points.end());
    DrawPixelLayerAt(particlePositions.data(), particleColours.data(),
                     static_cast<unsigned int>(particlePositions.size()));
}

void updateAnimations() {
    if (currentLevel.types)
        for (int r = 0; r < currentLevel.rowCount; r++)
            currentLevel.types[r].graphic.step();
    for (int i = 0; i < playerCount; i++)
        players[i].graphic.step();
    for (auto& entry : shots)
        if (entry.second)
            entry.second->graphic.step();
}
