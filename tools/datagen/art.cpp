// Shape helpers, the convexity check, frame balancing and the animation file
// writer for the stock pictures (see art.h).

#include "tools/datagen/art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

namespace {

unsigned channel(uint32_t c, int shift) {
    return (c >> shift) & 255u;
}

// Clamping before rounding matters because rgba keeps only the low eight bits: a brightened
// channel of 256 would otherwise wrap to 0 instead of staying at 255.
unsigned clampByte(double v) {
    return unsigned(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Twice the signed area of the triangle o, a, b: positive when the path turns counterclockwise (y
// up), negative when clockwise, zero when the three are in line.
double cross(Pt o, Pt a, Pt b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Colours are written as signed 32-bit decimals, so that a file reads back
// the same whatever the width of `long` on the reading machine.
long long signedColour(uint32_t c) {
    // For example, opaque red 0xFF0000FF is written as -16776961.
    return static_cast<int32_t>(c);
}

} // namespace

uint32_t shade(uint32_t c, double f) {
    return rgba(clampByte(channel(c, 24) * f), clampByte(channel(c, 16) * f),
                clampByte(channel(c, 8) * f), channel(c, 0));
}

uint32_t mix(uint32_t a, uint32_t b, double t) {
    auto m = [&](int s) {
        // The cast to double keeps the difference from wrapping as unsigned when b's channel is
        // the smaller: from 200 to 100 at t = 0.25 gives 175.
        return clampByte(channel(a, s) + (double(channel(b, s)) - channel(a, s)) * t);
    };
    return rgba(m(24), m(16), m(8), m(0));
}

Poly polygon(std::initializer_list<Pt> points, uint32_t colour) {
    Poly p;
    p.v.assign(points.begin(), points.end());
    p.colour = colour;
    return p;
}

Poly ellipse(Pt c, double rx, double ry, uint32_t colour, int sides, double turn) {
    Poly p;
    p.colour = colour;
    for (int i = 0; i < sides; ++i) {
        // The last corner stops one step short of the full circle, so the first is not repeated;
        // the closing edge is implied.
        double a = 2 * M_PI * i / sides;
        double x = rx * std::cos(a), y = ry * std::sin(a);
        p.v.push_back({c.x + x * std::cos(turn) - y * std::sin(turn),
                       c.y + x * std::sin(turn) + y * std::cos(turn)});
    }
    return p;
}

Poly rect(double l, double b, double r, double t, uint32_t colour) {
    return polygon({{l, b}, {r, b}, {r, t}, {l, t}}, colour);
}

Poly mirrored(const Poly& p) {
    Poly m = p;
    for (Pt& q : m.v)
        q.x = -q.x;
    std::reverse(m.v.begin(), m.v.end()); // keep the turning direction
    return m;
}

Poly moved(Poly p, double dx, double dy) {
    for (Pt& q : p.v) {
        q.x += dx;
        q.y += dy;
    }
    return p;
}

Poly scaled(Poly p, Pt about, double sx, double sy) {
    for (Pt& q : p.v) {
        q.x = about.x + (q.x - about.x) * sx;
        q.y = about.y + (q.y - about.y) * sy;
    }
    // A negative factor on one axis mirrors the poly and flips its turning direction; on both axes
    // it is a half turn, which keeps it.
    if (sx * sy < 0)
        std::reverse(p.v.begin(), p.v.end());
    return p;
}

Poly rotated(Poly p, Pt about, double a) {
    for (Pt& q : p.v) {
        // Both offsets are taken before q.x is overwritten, since the new y still depends on the
        // old x.
        double x = q.x - about.x, y = q.y - about.y;
        q.x = about.x + x * std::cos(a) - y * std::sin(a);
        q.y = about.y + x * std::sin(a) + y * std::cos(a);
    }
    return p;
}

Poly smoothed(Poly p) {
    p.smooth = true;
    return p;
}

void addMirrored(std::vector<Poly>& to, const Poly& p) {
    to.push_back(p);
    to.push_back(mirrored(p));
}

bool isConvex(const Poly& p) {
    const size_t n = p.v.size();
    if (n < 3)
        return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        // The indices wrap round, so the corners at the closing edge are tested too.
        double c = cross(p.v[i], p.v[(i + 1) % n], p.v[(i + 2) % n]);
        if (std::fabs(c) < 1e-9)
            continue; // collinear corners are harmless
        int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
    }
    // The sign is still 0 when all corners lie in line, so a poly without area is refused.
    return sign != 0;
}

namespace {

// Sum of all the frame's vertices; returns their number.
size_t vertexSum(const Frame& f, Pt& sum) {
    sum = {};
    size_t n = 0;
    for (const Poly& p : f.polys)
        for (const Pt& q : p.v) {
            sum.x += q.x;
            sum.y += q.y;
            ++n;
        }
    return n;
}

} // namespace

Pt frameMean(const Frame& f) {
    Pt sum;
    size_t n = vertexSum(f, sum);
    // A frame without vertices gives the origin rather than a division by zero.
    return n ? Pt{sum.x / n, sum.y / n} : Pt{};
}

void boundingBox(const Frame& f, Pt& ll, Pt& ur) {
    // The first vertex replaces both extremes; a frame without vertices keeps this inverted box,
    // with ll above ur.
    ll = {1e300, 1e300};
    ur = {-1e300, -1e300};
    for (const Poly& p : f.polys)
        for (const Pt& q : p.v) {
            ll = {std::min(ll.x, q.x), std::min(ll.y, q.y)};
            ur = {std::max(ur.x, q.x), std::max(ur.y, q.y)};
        }
}

void balanceFrames(Animation& a, uint32_t colour, double radius) {
    const int sides = 8;
    Pt anchor;
    for (const Frame& f : a) {
        Pt m = frameMean(f);
        // Each frame's mean counts equally, however many vertices it has.
        anchor.x += m.x / a.size();
        anchor.y += m.y / a.size();
    }
    for (Frame& f : a) {
        Pt sum;
        size_t n = vertexSum(f, sum);
        // The octagon's vertices average to its centre b:
        // (sum + sides * b) / (n + sides) = anchor.
        Pt b{(anchor.x * (n + sides) - sum.x) / sides, (anchor.y * (n + sides) - sum.y) / sides};
        // With n = 4, sum.x = 8 and anchor.x = 1, b.x is (12 - 8) / 8 = 0.5, and the new mean is
        // (8 + 4) / 12 = 1. The octagon's distance from the anchor grows with n, so a frame of
        // many vertices pushes it further out.
        f.polys.insert(f.polys.begin(), ellipse(b, radius, radius, colour, sides));
    }
}

bool writeAnimation(std::ostream& out, const Animation& a, const std::string& name) {
    if (a.empty()) {
        std::fprintf(stderr, "%s: no frames.\n", name.c_str());
        return false;
    }
    // Every poly is checked before the first write, so a refused animation leaves the stream
    // untouched.
    for (size_t k = 0; k < a.size(); ++k)
        for (size_t i = 0; i < a[k].polys.size(); ++i)
            if (!isConvex(a[k].polys[i])) {
                // The message counts polys from 1 but frames from 0.
                std::fprintf(stderr, "%s: poly %zu of frame %zu is not convex.\n", name.c_str(),
                             i + 1, k);
                return false;
            }
    out << a.size() << "\n\n";
    for (const Frame& f : a) {
        // A duration of zero or less is written as one tick.
        out << std::max(1, f.duration) << '\n' << f.polys.size() << "\n\n";
        for (const Poly& p : f.polys) {
            out << p.v.size() << (p.smooth ? " S " : " F ") << signedColour(p.colour) << '\n';
            // Coordinates take the stream's current precision, so balanced means hold only up to
            // that rounding.
            for (const Pt& q : p.v)
                out << q.x << ' ' << q.y << '\n';
            out << '\n';
        }
    }
    // Stream errors persist, so this one test covers all the writes above, though not data still
    // buffered.
    return bool(out);
}

} // namespace art
