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

// The layer holds only the tiles of the frame (tileSize x tileSize pixels,
// counted from the corner of the points' box) that a point touches: each
// run of touched tiles along a row of tiles is packed into an atlas, runs
// side by side in shelves one tile tall, and laid over the frame as one
// quad. A star field scattered over the whole frame touches a small part of
// its tiles, a burst of particles a few long runs; the renderer pays for
// every byte uploaded, every quad and every pixel of a quad.
const int tileShift = 2;
const int tileSize = 1 << tileShift;
const int tileMask = tileSize - 1;

// The textures the layer is laid from. The renderer may still be reading
// the last one uploaded when the next layer of the frame comes: each call
// takes the next of a few, so that an upload never waits for the drawing
// queued before it.
const int textureCount = 4;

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
    // The part in the band of rows bandY0 .. bandY1 - 1.
    Footprint inBand(int bandY0, int bandY1) const {
        Footprint f = *this;
        f.py0 = std::max(py0, bandY0);
        f.py1 = std::min(py1, bandY1 - 1);
        return f;
    }
};

// Points blend into the touched tiles one after another in `blended`, a
// tile's 16 pixels side by side (one cache line), rather than in the atlas,
// where a tile's rows lie a row of the atlas apart: points scattered over the
// frame would touch four lines of memory for each tile, all of them missed
// at the first layer of a frame. A tile's slot there is given when a point
// first touches it, so that points blending in index order mostly go through
// `blended` from start to end, as the processor fetches memory best, rather
// than in the scattered order of the tiles over the frame. The tiles go into
// the atlas as it is filled.
const int tileBytes = tileSize * tileSize * 4;

struct Layer {
    int next = 0;
    int atlasWidth = 0;           // pixels a row of the atlas (0 until the first call)
    int atlasHeight = 0;          // the most rows one texture may have
    std::vector<uint8_t> atlas;   // rows from the bottom; only the runs' texels are drawn
    std::vector<uint8_t> blended; // premultiplied, tile by tile in the order
                                  // first touched; transparent between calls
    std::vector<uint8_t> touched; // each tile of the box: does a point touch it
    std::vector<int> slot;        // each touched tile's place in `blended`
    std::vector<Run> runs;
    int tilesAcross = 0;
    std::vector<float> windowXY;
    std::vector<Footprint> footprints;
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
    void blendInto(uint8_t* p, bool inside) const {
        uint32_t before;
        std::memcpy(&before, p, 4);
        const uint32_t kept = scalePair(before & 0x00FF00FFu, keep) |
                              scalePair((before >> 8) & 0x00FF00FFu, keep) << 8;
        const uint32_t after = inside ? own + kept : before;
        std::memcpy(p, &after, 4);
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

// Blends one point (window position wx, wy) into its tiles in `blended` over
// the pixels of its footprint, whose tiles have their slots; (x0, y0) is the
// corner of the box's tiles.
void blendPoint(float wx, float wy, long colour, float radius, const Footprint& f, int x0, int y0,
                bool bgra) {
    const float radius2 = radius * radius;
    const unsigned long c = static_cast<unsigned long>(colour) & 0xFFFFFFFFul;
    const unsigned red = (c >> 24) & 0xFF, g = (c >> 16) & 0xFF, blue = (c >> 8) & 0xFF;
    const unsigned a = c & 0xFF;
    // The texture's first byte and third.
    const PointColour over(bgra ? blue : red, g, bgra ? red : blue, a);
    for (int y = f.py0; y <= f.py1; ++y) {
        const float dy = y + 0.5f - wy;
        const int ly = y - y0;
        const size_t tileRow = size_t(ly >> tileShift) * size_t(layer.tilesAcross);
        for (int x = f.px0; x <= f.px1; ++x) {
            const float dx = x + 0.5f - wx;
            const float d2 = dx * dx + dy * dy;
            // On the rim, as the renderer has it, only the pixels left of or
            // below the point. A pixel outside is stored as it was: no branch
            // the processor would mispredict.
            const bool inside = (d2 < radius2) | ((d2 == radius2) & ((dx < 0) | (dy < 0)));
            const int lx = x - x0;
            const size_t texel = size_t(layer.slot[tileRow + size_t(lx >> tileShift)]) *
                                     size_t(tileSize * tileSize) +
                                 size_t((ly & tileMask) * tileSize + (lx & tileMask));
            over.blendInto(&layer.blended[texel * 4], inside);
        }
    }
}

// The first tile of point i's footprint, when the point is drawn in the
// band of rows bandY0 .. bandY1 - 1, else -1.
long firstTileOf(unsigned int i, int bandY0, int bandY1, int x0, int y0) {
    const Footprint f = layer.footprints[i].inBand(bandY0, bandY1);
    if (f.empty())
        return -1;
    return long((f.py0 - y0) >> tileShift) * layer.tilesAcross + ((f.px0 - x0) >> tileShift);
}

// A hint to fetch the line at p. GCC 12 at -O2 drops the builtin's
// prefetches here as dead code, hence the instruction itself on x86.
inline void prefetch(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// The tiles points touch are scattered over memory that the rest of a frame
// has pushed out of the cache, and a point's pixels are found only through
// its tile's slot: each point would wait for two misses in turn. The slot of
// a point some way ahead, and the tile of a nearer one, are fetched while
// the points before them blend.
const size_t prefetchFrom = 256 * 1024; // bytes of touched tiles

void prefetchAhead(unsigned int i, unsigned int number, int bandY0, int bandY1, int x0, int y0) {
    const unsigned int slotAhead = 16, tileAhead = 8;
    if (i + slotAhead < number) {
        const long tile = firstTileOf(i + slotAhead, bandY0, bandY1, x0, y0);
        if (tile >= 0)
            prefetch(&layer.slot[size_t(tile)]);
    }
    if (i + tileAhead < number) {
        const long tile = firstTileOf(i + tileAhead, bandY0, bandY1, x0, y0);
        if (tile >= 0)
            prefetch(&layer.blended[size_t(layer.slot[size_t(tile)]) * tileBytes]);
    }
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
            int end = tx;
            while (end < layer.tilesAcross && row[end])
                ++end;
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

// Copies the blended tiles to their runs' places in the atlas, clearing
// them again.
void fillAtlas() {
    const size_t rowBytes = size_t(tileSize) * 4, atlasRowBytes = size_t(layer.atlasWidth) * 4;
    for (const Run& run : layer.runs)
        for (int k = 0; k < run.length; ++k) {
            uint8_t* tile =
                &layer.blended[size_t(layer.slot[size_t(run.ty) * size_t(layer.tilesAcross) +
                                                 size_t(run.tx + k)]) *
                               tileBytes];
            uint8_t* to = &layer.atlas[(size_t(run.ay) * size_t(layer.atlasWidth) +
                                        size_t(run.ax + k * tileSize)) *
                                       4];
            for (int row = 0; row < tileSize; ++row, to += atlasRowBytes)
                std::memcpy(to, tile + size_t(row) * rowBytes, rowBytes);
            std::memset(tile, 0, tileBytes);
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
    glBegin(GL_QUADS);
    for (const Run& run : layer.runs) {
        const int xa = run.tx * tileSize, ya = run.ty * tileSize;
        const int xb = std::min(w, xa + run.length * tileSize), yb = std::min(h, ya + tileSize);
        covered += double(xb - xa) * double(yb - ya);
        const float sa = float(run.ax) * sUnit, sb = float(run.ax + xb - xa) * sUnit;
        const float ta = float(run.ay) * tUnit, tb = float(run.ay + yb - ya) * tUnit;
        glTexCoord2f(sa, ta);
        glVertex2i(x0 + xa, y0 + ya);
        glTexCoord2f(sb, ta);
        glVertex2i(x0 + xb, y0 + ya);
        glTexCoord2f(sb, tb);
        glVertex2i(x0 + xb, y0 + yb);
        glTexCoord2f(sa, tb);
        glVertex2i(x0 + xa, y0 + yb);
    }
    glEnd();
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
    for (unsigned int i = 0; i < number; ++i) {
        float& wx = xy[2 * i];
        float& wy = xy[2 * i + 1];
        double x, y;
        if (!transform.clipped(P[i].x, P[i].y, x, y) || (Colors[i] & 0xFF) == 0) {
            wx = NAN; // not drawn: outside, or wholly transparent
            continue;
        }
        wx = static_cast<float>(x), wy = static_cast<float>(y);
        xmin = std::min(xmin, wx), xmax = std::max(xmax, wx);
        ymin = std::min(ymin, wy), ymax = std::max(ymax, wy);
    }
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
    const size_t tiles = size_t(layer.tilesAcross) * size_t(tilesUp);
    layer.touched.assign(tiles, 0);
    if (layer.slot.size() < tiles)
        layer.slot.resize(tiles);

    // Which tiles the points' pixels fall in (a point's pixels lie in the
    // tiles of its footprint's corners and between them).
    std::vector<Footprint>& footprints = layer.footprints;
    int touchedTiles = 0;
    footprints.resize(number);
    for (unsigned int i = 0; i < number; ++i) {
        const float wx = xy[2 * i], wy = xy[2 * i + 1];
        Footprint& f = footprints[i];
        f = std::isnan(wx) ? Footprint() : Footprint(wx, wy, radius, cx0, cy0, x1, y1);
        if (f.empty())
            continue;
        for (int ty = (f.py0 - y0) >> tileShift; ty <= (f.py1 - y0) >> tileShift; ++ty)
            for (int tx = (f.px0 - x0) >> tileShift; tx <= (f.px1 - x0) >> tileShift; ++tx) {
                const size_t t = size_t(ty) * size_t(layer.tilesAcross) + size_t(tx);
                if (!layer.touched[t]) {
                    layer.touched[t] = 1;
                    layer.slot[t] = touchedTiles++;
                }
            }
    }
    if (layer.blended.size() < size_t(touchedTiles) * tileBytes)
        layer.blended.resize(size_t(touchedTiles) * tileBytes, 0);
    // Tiles that fit in the processor's nearer caches (a burst of particles
    // over a few thousand tiles) stay there once touched: fetching ahead
    // only costs time.
    const bool scattered = size_t(touchedTiles) * tileBytes > prefetchFrom;

    // Batches of rows of tiles, as many as the atlas holds (all of them but
    // on a renderer of small textures): laying the layer in goes gives the
    // colours of laying it whole, up to a rounding.
    for (int firstRow = 0; firstRow < tilesUp;) {
        int rows = 0;
        const int endRow = placeRuns(firstRow, tilesUp, rows);
        if (endRow == firstRow)
            return; // not one row of tiles fits: nothing can be drawn
        const size_t bytes = size_t(rows) * size_t(layer.atlasWidth) * 4;
        if (layer.atlas.size() < bytes)
            layer.atlas.resize(bytes);
        const int bandY0 = std::max(cy0, y0 + firstRow * tileSize);
        const int bandY1 = std::min(y1, y0 + endRow * tileSize);
        const bool bgra = wobrender::capabilities().textureOrder != GL_RGBA;
        for (unsigned int i = 0; i < number; ++i) {
            if (scattered)
                prefetchAhead(i, number, bandY0, bandY1, x0, y0);
            const Footprint f = footprints[i].inBand(bandY0, bandY1);
            if (!f.empty())
                blendPoint(xy[2 * i], xy[2 * i + 1], Colors[i], radius, f, x0, y0, bgra);
        }
        compose(x0, y0, w, h, rows);
        firstRow = endRow;
    }
}
