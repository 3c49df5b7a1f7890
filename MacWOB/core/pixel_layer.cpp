// DrawPixelLayerAt: many smoothed pixels, each of its own colour, laid into
// a layer in memory and laid over the frame as textured quads, one for each
// run of the frame's small tiles that hold a point.
//
// A software renderer spends far longer on each smoothed point primitive
// than on the few pixels it covers, so thousands of them (a burst of
// particles) cost more than the rest of a frame. Here each point is
// rasterised as the software renderer rasterises a smoothed point: every
// pixel whose centre lies within the point's radius (half its thickness, at
// least one pixel) is wholly covered, nothing else; of the pixels whose
// centres lie on the rim, those left of or below the point. Points blend into the
// layer in index order with the library's blend function, premultiplied;
// the layer then goes over the frame with (ONE, ONE_MINUS_SRC_ALPHA), which
// gives the colours blending them one by one gives, up to one rounding.
//
// Depends on OpenGL 1.1 (a few textures of the renderer seam's cache) and on
// the current matrices and viewport, read at each call.
// Limits: the destination alpha the layer leaves is that of the layer laid
// over it, not of points blended one at a time; only the viewport's pixels
// are drawn. Single-threaded, like all drawing.
#include "MacWOB/core/internal.h"
#include "MacWOB/render/render_local.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Only the tiles of the frame (tileSize x tileSize pixels, counted from the
// corner of the points' box) that a point touches go over the frame: each
// run of touched tiles along a row of tiles (with the short gaps between
// them) is packed into an atlas, runs side by side in shelves one tile
// tall, and laid over the frame as one quad. A star field scattered over
// the whole frame touches a small part of its tiles, a burst of particles a
// few long runs; the renderer pays for every byte uploaded, every quad and
// every pixel of a quad.
const int tileShift = 2;
const int tileSize = 1 << tileShift;
const int tileMask = tileSize - 1;

// The textures the layer is laid from. The renderer may still be reading
// the last one uploaded when the next layer of the frame comes: each call
// takes the next of a few, so that an upload never waits for the drawing
// queued before it.
const int textureCount = 4;

// A run of touched tiles goes on over up to this many untouched ones to the
// next touched tile: the renderer spends about as long on a quad as on laying
// a few hundred pixels, and the points of a burst leave many short gaps.
const int runGap = 8;

// Tiles tx .. tx + length - 1 of row ty of tiles, at (ax, ay) in the atlas.
struct Run {
    int tx, ty, length;
    int ax, ay;
};

// floor and ceil of a window coordinate (well inside the range of int): the
// library calls they would be on a processor without rounding instructions
// cost more than the rest of a point's footprint.
inline int floorOf(float v) {
    const int i = int(v);
    return i - (float(i) > v);
}
inline int ceilOf(float v) {
    const int i = int(v);
    return i + (float(i) < v);
}

// The pixels of a point: centres (x + 0.5, y + 0.5) within the radius,
// inclusive bounds clipped to the box x0 .. x1 - 1, y0 .. y1 - 1.
// Empty (px0 > px1) for a point not drawn.
struct Footprint {
    int px0, px1, py0, py1;
    Footprint() : px0(1), px1(0), py0(1), py1(0) {}
    Footprint(float wx, float wy, float radius, int x0, int y0, int x1, int y1)
        : px0(std::max(x0, ceilOf(wx - radius - 0.5f))),
          px1(std::min(x1 - 1, floorOf(wx + radius - 0.5f))),
          py0(std::max(y0, ceilOf(wy - radius - 0.5f))),
          py1(std::min(y1 - 1, floorOf(wy + radius - 0.5f))) {}
    bool empty() const { return px0 > px1 || py0 > py1; }
};

// Points blend into `pixels`, the layer of the box's whole tiles in rows,
// premultiplied and transparent between calls: a point's pixels lie a row
// apart, and the points of a burst, drawn one after another, stay in the
// processor's nearer caches. Only the touched tiles go into the atlas, and
// each is made transparent again as it goes.
struct Layer {
    int next = 0;
    int atlasWidth = 0;           // pixels a row of the atlas (0 until the first call)
    int atlasHeight = 0;          // the most rows one texture may have
    std::vector<uint32_t> atlas;  // rows from the bottom; only the runs' texels are drawn
    std::vector<uint32_t> pixels; // the box, rows of `stride` pixels from the bottom
    std::vector<uint8_t> touched; // each tile of the box: does a point touch it
    std::vector<Run> runs;
    int tilesAcross = 0, stride = 0;
    std::vector<float> windowXY;
    wobrender::TexturedQuads quads;
};

Layer layer;

// c x a / 255 rounded, for 8-bit c and a.
inline unsigned scale(unsigned c, unsigned a) {
    const unsigned t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

// scale of the two bytes of `pair` in bits 0-7 and 16-23 at once: neither
// the products nor the roundings reach the other's bits.
inline uint32_t scalePair(uint32_t pair, unsigned k) {
    const uint32_t t = pair * k + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// A point's colour over layer pixels, premultiplied: what blending with
// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) gives for the colour and
// (ONE, ONE_MINUS_SRC_ALPHA) for the alpha, byte by byte c x a / 255 plus
// the pixel's byte x (255 - a) / 255, the first part the same at every pixel.
// No byte's sum passes 255, so the four add as one word.
struct PointColour {
    uint32_t own; // the colour's part, as the pixel's bytes lie in memory
    unsigned keep;
    PointColour(unsigned first, unsigned second, unsigned third, unsigned a) : keep(255 - a) {
        const uint8_t bytes[4] = {uint8_t(scale(first, a)), uint8_t(scale(second, a)),
                                  uint8_t(scale(third, a)), uint8_t(a)};
        std::memcpy(&own, bytes, 4);
    }
    // The pixel p after the point, when `inside`; else as it was.
    uint32_t over(uint32_t before, bool inside) const {
        const uint32_t kept = scalePair(before & 0x00FF00FFu, keep) |
                              scalePair((before >> 8) & 0x00FF00FFu, keep) << 8;
        return inside ? own + kept : before;
    }
};

// The atlas is as wide as a texture may be, up to 1024 pixels; a texture is
// as tall as the rows of a call need, rounded up to a power of two (so that
// every texel's coordinate is exact), and at most as tall as any may be.
void sizeAtlasOnce() {
    if (layer.atlasWidth != 0)
        return;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    largest = std::max(largest, 64); // the least any OpenGL has
    layer.atlasWidth = std::min(largest, 1024);
    layer.atlasHeight = largest;
}

int roundUpToPowerOfTwo(int n) {
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Binds the next texture, at least `rows` tall; its height, or 0 when the
// cache has no room for it.
int bindTexture(int rows) {
    wobrender::CacheKey key("pixel layer");
    key.add(layer.next);
    layer.next = (layer.next + 1) % textureCount;
    wobrender::TextureCache& cache = wobrender::textureCache();
    wobrender::CachedTexture* texture = cache.find(key);
    if (!texture)
        texture = cache.add(key);
    if (!cache.allocate(*texture, layer.atlasWidth, roundUpToPowerOfTwo(rows)))
        return 0;
    return texture->height;
}

// Marks the tiles of a footprint's pixels; (x0, y0) is the corner of the
// box's tiles.
inline void touchTiles(const Footprint& f, int x0, int y0) {
    const size_t across = size_t(layer.tilesAcross);
    const int tx0 = (f.px0 - x0) >> tileShift, tx1 = (f.px1 - x0) >> tileShift;
    for (int ty = (f.py0 - y0) >> tileShift; ty <= (f.py1 - y0) >> tileShift; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            layer.touched[size_t(ty) * across + size_t(tx)] = 1;
}

// Whether the pixel at (dx, dy) from a point lies in it: within the radius
// or, on the rim, as the renderer has it, left of or below the point.
inline bool covers(float dx, float dy, float radius2) {
    const float d2 = dx * dx + dy * dy;
    return (d2 < radius2) | ((d2 == radius2) & ((dx < 0) | (dy < 0)));
}

// The point's colour in the texture's byte order.
inline PointColour colourOf(long colour, bool bgra) {
    const unsigned long c = static_cast<unsigned long>(colour) & 0xFFFFFFFFul;
    const unsigned red = (c >> 24) & 0xFF, g = (c >> 16) & 0xFF, blue = (c >> 8) & 0xFF;
    return PointColour(bgra ? blue : red, g, bgra ? red : blue, c & 0xFF);
}

// Blends one point (window position wx, wy) into `pixels` over the pixels
// of its footprint, one at a time; (x0, y0) is the corner of the box's tiles.
void blendPoint(float wx, float wy, const PointColour& colour, float radius, const Footprint& f,
                int x0, int y0) {
    const float radius2 = radius * radius;
    const size_t stride = size_t(layer.stride);
    uint32_t* row = layer.pixels.data() + size_t(f.py0 - y0) * stride;
    for (int y = f.py0; y <= f.py1; ++y, row += stride) {
        const float dy = y + 0.5f - wy;
        // A pixel outside is stored as it was: no branch the processor would
        // mispredict.
        for (int x = f.px0; x <= f.px1; ++x)
            row[x - x0] = colour.over(row[x - x0], covers(x + 0.5f - wx, dy, radius2));
    }
}

// The same for a footprint of at most 2 x 2 pixels (all but a few of the
// points of radius 1), its four pixels at once, whether in the footprint or
// not, so that every point costs the same work and no branch. The
// arithmetic is the scalar one lane by lane: c x k + 128 and its sum with
// its eighth bits stay within 16 bits. The square may reach past the box by
// a pixel right and up, where `pixels` has room that stays transparent.
typedef float Floats __attribute__((vector_size(16)));
typedef int32_t Masks __attribute__((vector_size(16)));
typedef uint8_t Bytes __attribute__((vector_size(16)));
typedef uint16_t Wide __attribute__((vector_size(32)));
typedef uint64_t Pairs __attribute__((vector_size(16)));
const int squareReach = 1;

void blendSquare(float wx, float wy, const PointColour& colour, float radius, const Footprint& f,
                 int x0, int y0) {
    const float radius2 = radius * radius;
    const Floats dx = float(f.px0) + Floats{0.5f, 1.5f, 0.5f, 1.5f} - wx;
    const Floats dy = float(f.py0) + Floats{0.5f, 0.5f, 1.5f, 1.5f} - wy;
    const Floats d2 = dx * dx + dy * dy;
    const Masks inFootprint =
        (Masks{0, 1, 0, 1} <= f.px1 - f.px0) & (Masks{0, 0, 1, 1} <= f.py1 - f.py0);
    const Masks inside = ((d2 < radius2) | ((d2 == radius2) & ((dx < 0) | (dy < 0)))) & inFootprint;
    const size_t stride = size_t(layer.stride);
    uint32_t* below = layer.pixels.data() + size_t(f.py0 - y0) * stride + size_t(f.px0 - x0);
    uint32_t* above = below + stride;
    uint64_t rows[2];
    std::memcpy(&rows[0], below, 8);
    std::memcpy(&rows[1], above, 8);
    const Bytes before = (Bytes)Pairs{rows[0], rows[1]};
    const Wide t = __builtin_convertvector(before, Wide) * uint16_t(colour.keep) + 128;
    const Bytes kept = __builtin_convertvector((t + (t >> 8)) >> 8, Bytes);
    const uint32_t own = colour.own;
    const Bytes mask = (Bytes)inside;
    const Bytes after =
        (((Bytes)(Masks{0, 0, 0, 0} + int32_t(own)) + kept) & mask) | (before & ~mask);
    const Pairs afterRows = (Pairs)after;
    rows[0] = afterRows[0], rows[1] = afterRows[1];
    std::memcpy(below, &rows[0], 8);
    std::memcpy(above, &rows[1], 8);
}

// Places the runs of touched tiles of the rows of tiles from `firstRow` on
// in the atlas, as many rows as fit, and returns the row after the last
// placed; `rows` becomes the atlas rows used.
int placeRuns(int firstRow, int tilesUp, int& rows) {
    layer.runs.clear();
    int ax = 0, ay = 0; // the next free place: shelf ay, from ax on
    int ty = firstRow;
    for (; ty < tilesUp; ++ty) {
        // A run longer than what is left of a shelf goes on in the next.
        const int rowStart = int(layer.runs.size());
        const int startX = ax, startY = ay;
        const uint8_t* row = &layer.touched[size_t(ty) * size_t(layer.tilesAcross)];
        bool fits = true;
        for (int tx = 0; tx < layer.tilesAcross && fits;) {
            // Most of a row is untouched: it is passed over eight tiles at once.
            uint64_t eight;
            if (tx + 8 <= layer.tilesAcross && (std::memcpy(&eight, row + tx, 8), eight == 0)) {
                tx += 8;
                continue;
            }
            if (!row[tx]) {
                ++tx;
                continue;
            }
            int end = tx + 1;
            for (int k = end; k < layer.tilesAcross && k <= end + runGap; ++k)
                if (row[k])
                    end = k + 1;
            while (tx < end) {
                if (ax == layer.atlasWidth) {
                    ax = 0, ay += tileSize;
                }
                if (ay + tileSize > layer.atlasHeight) {
                    fits = false;
                    break;
                }
                const int length = std::min(end - tx, (layer.atlasWidth - ax) / tileSize);
                layer.runs.push_back({tx, ty, length, ax, ay});
                ax += length * tileSize;
                tx += length;
            }
        }
        if (!fits) {
            // This row goes in the next batch, whole.
            layer.runs.resize(size_t(rowStart));
            ax = startX, ay = startY;
            break;
        }
    }
    rows = layer.runs.empty() ? 0 : ay + tileSize;
    return ty;
}

// Copies the touched tiles to their runs' places in the atlas, making them
// transparent again in `pixels`.
void fillAtlas() {
    const size_t stride = size_t(layer.stride);
    for (const Run& run : layer.runs) {
        uint32_t* from =
            &layer.pixels[size_t(run.ty) * tileSize * stride + size_t(run.tx) * tileSize];
        uint32_t* to = &layer.atlas[size_t(run.ay) * size_t(layer.atlasWidth) + size_t(run.ax)];
        const size_t bytes = size_t(run.length) * tileSize * 4;
        for (int row = 0; row < tileSize; ++row, from += stride, to += layer.atlasWidth) {
            std::memcpy(to, from, bytes);
            std::memset(from, 0, bytes);
        }
    }
}

// Uploads the atlas rows in use and lays the runs over the frame (the box's
// origin x0, y0, size w x h), one texel per pixel, leaving every state it
// changes as it was.
void compose(int x0, int y0, int w, int h, int rows) {
    if (layer.runs.empty())
        return;
    fillAtlas();
    wobrender::beginWindowLayer();
    const int textureHeight = bindTexture(rows);
    if (textureHeight == 0) {
        wobrender::endWindowLayer();
        return;
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, layer.atlasWidth, rows,
                    wobrender::capabilities().textureOrder, GL_UNSIGNED_BYTE, layer.atlas.data());
    glPopClientAttrib();
    const float sUnit = 1.0f / float(layer.atlasWidth), tUnit = 1.0f / float(textureHeight);
    double covered = 0;
    for (const Run& run : layer.runs) {
        const int xa = run.tx * tileSize, ya = run.ty * tileSize;
        const int xb = std::min(w, xa + run.length * tileSize), yb = std::min(h, ya + tileSize);
        covered += double(xb - xa) * double(yb - ya);
        layer.quads.add(float(run.ax) * sUnit, float(run.ay) * tUnit,
                        float(run.ax + xb - xa) * sUnit, float(run.ay + yb - ya) * tUnit,
                        float(x0 + xa), float(y0 + ya), float(x0 + xb), float(y0 + yb));
    }
    layer.quads.draw();
    wobrender::endWindowLayer();
    wobrender::fastDrawing(covered);
}

} // namespace

void SetPixelLayerTextureLimit(int rows) {
    layer.atlasWidth = 0; // sized again at the next call
    sizeAtlasOnce();
    if (rows > 0)
        layer.atlasHeight = std::min(layer.atlasHeight, std::max(rows, tileSize));
}

void DrawPixelLayerAt(const TypePoint* P, const long* Colors, unsigned int number) {
    if (number == 0)
        return;
    const wobrender::WindowTransform transform = wobrender::WindowTransform::current();
    const int* vp = transform.viewport;
    const float radius = std::max(1.0f, static_cast<float>(PixelThickness) / 2);

    // Window positions, and the box of the pixels they can reach.
    std::vector<float>& xy = layer.windowXY;
    xy.resize(2 * size_t(number));
    float xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
    auto place = [&](auto clipped) {
        for (unsigned int i = 0; i < number; ++i) {
            float& wx = xy[2 * i];
            float& wy = xy[2 * i + 1];
            double x, y;
            if (!clipped(P[i].x, P[i].y, x, y) || (Colors[i] & 0xFF) == 0) {
                wx = NAN; // not drawn: outside, or wholly transparent
                continue;
            }
            wx = static_cast<float>(x), wy = static_cast<float>(y);
            xmin = std::min(xmin, wx), xmax = std::max(xmax, wx);
            ymin = std::min(ymin, wy), ymax = std::max(ymax, wy);
        }
    };
    if (transform.affine())
        place([&](double x, double y, double& wx, double& wy) {
            return transform.clippedAffine(x, y, wx, wy);
        });
    else
        place([&](double x, double y, double& wx, double& wy) {
            return transform.clipped(x, y, wx, wy);
        });
    if (!(xmin <= xmax))
        return;
    // The pixels drawn lie in cx0 .. x1 - 1, cy0 .. y1 - 1. The tiles are
    // counted from (x0, y0), on the window's own grid of 4 x 4 pixels, the
    // blocks the software renderer shades at once: a tile's quad then covers
    // whole blocks rather than parts of four.
    const int cx0 = std::max(vp[0], int(std::floor(xmin - radius)));
    const int cy0 = std::max(vp[1], int(std::floor(ymin - radius)));
    const int x1 = std::min(vp[0] + vp[2], int(std::ceil(xmax + radius)) + 1);
    const int y1 = std::min(vp[1] + vp[3], int(std::ceil(ymax + radius)) + 1);
    if (cx0 >= x1 || cy0 >= y1)
        return;
    const int x0 = cx0 - (cx0 & tileMask), y0 = cy0 - (cy0 & tileMask);
    const int w = x1 - x0, h = y1 - y0;
    sizeAtlasOnce();
    layer.tilesAcross = (w + tileSize - 1) / tileSize;
    const int tilesUp = (h + tileSize - 1) / tileSize;
    layer.touched.assign(size_t(layer.tilesAcross) * size_t(tilesUp), 0);
    layer.stride = layer.tilesAcross * tileSize + squareReach;
    const size_t pixels = size_t(tilesUp * tileSize + squareReach) * size_t(layer.stride);
    if (layer.pixels.size() < pixels)
        layer.pixels.resize(pixels, 0);

    const bool bgra = wobrender::capabilities().textureOrder != GL_RGBA;
    for (unsigned int i = 0; i < number; ++i) {
        const float wx = xy[2 * i], wy = xy[2 * i + 1];
        if (std::isnan(wx))
            continue;
        const Footprint f(wx, wy, radius, cx0, cy0, x1, y1);
        if (f.empty())
            continue;
        if (f.px1 - f.px0 <= 1 && f.py1 - f.py0 <= 1) {
            // The tiles of its corners, without a loop's branches.
            const size_t across = size_t(layer.tilesAcross);
            const size_t left = size_t(f.px0 - x0) >> tileShift,
                         right = size_t(f.px1 - x0) >> tileShift;
            const size_t low = (size_t(f.py0 - y0) >> tileShift) * across,
                         high = (size_t(f.py1 - y0) >> tileShift) * across;
            uint8_t* touched = layer.touched.data();
            touched[low + left] = touched[low + right] = touched[high + left] =
                touched[high + right] = 1;
            blendSquare(wx, wy, colourOf(Colors[i], bgra), radius, f, x0, y0);
        } else {
            touchTiles(f, x0, y0);
            blendPoint(wx, wy, colourOf(Colors[i], bgra), radius, f, x0, y0);
        }
    }

    // Batches of rows of tiles, as many as the atlas holds (all of them but
    // on a renderer of small textures).
    for (int firstRow = 0; firstRow < tilesUp;) {
        int rows = 0;
        const int endRow = placeRuns(firstRow, tilesUp, rows);
        if (endRow == firstRow) {
            // Not one row of tiles fits: nothing more can be drawn, and the
            // layer is left transparent.
            std::fill(layer.pixels.begin(), layer.pixels.begin() + long(pixels), 0u);
            return;
        }
        const size_t texels = size_t(rows) * size_t(layer.atlasWidth);
        if (layer.atlas.size() < texels)
            layer.atlas.resize(texels);
        compose(x0, y0, w, h, rows);
        firstRow = endRow;
    }
}
