// Deterministic randomness for the generator: a seeded generator and smooth
// value noise. Nothing here reads the clock or the system's generator, so the
// same code always makes the same files.

#ifndef TOOLS_DATAGEN_NOISE_H
#define TOOLS_DATAGEN_NOISE_H

#include <cmath>
#include <cstdint>

namespace gen {

class Rng { // splitmix64
  public:
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); } // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int below(int n) { return int(uniform() * n); }

  private:
    uint64_t s;
};

inline double latticeValue(int x, int y, int z, uint32_t seed) {
    uint64_t h = uint64_t(uint32_t(x)) * 0x8DA6B343u ^ uint64_t(uint32_t(y)) * 0xD8163841u ^
                 uint64_t(uint32_t(z)) * 0xCB1AB31Fu ^ uint64_t(seed) * 0x165667B1u;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return (h & 0xFFFFFF) / double(0xFFFFFF) * 2 - 1;
}

// Smooth value noise in [-1, 1].
inline double noise3(double x, double y, double z, uint32_t seed) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y)), zi = int(std::floor(z));
    const double fx = x - xi, fy = y - yi, fz = z - zi;
    auto s = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = s(fx), v = s(fy), w = s(fz);
    auto L = [&](int dx, int dy, int dz) { return latticeValue(xi + dx, yi + dy, zi + dz, seed); };
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    return lerp(lerp(lerp(L(0, 0, 0), L(1, 0, 0), u), lerp(L(0, 1, 0), L(1, 1, 0), u), v),
                lerp(lerp(L(0, 0, 1), L(1, 0, 1), u), lerp(L(0, 1, 1), L(1, 1, 1), u), v), w);
}

// Fractal sum of `octaves` layers, roughly in [-1, 1].
inline double fbm3(double x, double y, double z, int octaves, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise3(x, y, z, seed + 101u * i);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        z *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

} // namespace gen

#endif
