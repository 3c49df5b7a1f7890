// DrawPixelLayerAt: many smoothed pixels, each of its own colour, laid into
// one layer in memory and laid over the frame as textured quads (over the
// tiles of the layer that hold a point).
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
// Depends on OpenGL 1.1 (a few texture objects owned here, each made at its
// first use) and on the current matrices and viewport, read at each call.
// Limits: the destination alpha the layer leaves is that of the layer laid
// over it, not of points blended one at a time; only the viewport's pixels
// are drawn. Single-threaded, like all drawing.
#include "MacWOB/core/internal.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A texture the layer is laid from. The renderer may still be reading the
// last one uploaded when the next layer of the frame comes: each call takes
// the next of a few, so that an upload never waits for the drawing queued
// before it.
struct LayerTexture {
    GLuint name = 0;
    int width = 0, height = 0;
};
const int textureCount = 4;

struct Layer {
    LayerTexture textures[textureCount];
    int next = 0;
    std::vector<uint8_t> rgba; // premultiplied, rows from the bottom
    std::vector<uint8_t> span; // one stretch of it, packed for its upload
    std::vector<float> windowXY;
    // Which tiles of tileSize x tileSize pixels of the box hold a point: only
    // those are laid over the frame, since the renderer pays for every pixel
    // of the quad, and most of a layer of scattered points is empty.
    std::vector<uint8_t> touched;
    int tilesAcross = 0;
};

const int tileSize = 16;

Layer layer;

// Window coordinates of a user point, or false when the point lies outside
// the clip volume (OpenGL drops such a point whole).
struct Projection {
    double m[16]; // projection x modelview, column-major
    GLint viewport[4];

    Projection() {
        double modelview[16], projection[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += projection[k * 4 + r] * modelview[c * 4 + k];
                m[c * 4 + r] = sum;
            }
    }

    bool toWindow(const TypePoint& p, float& wx, float& wy) const {
        const double x = m[0] * p.x + m[4] * p.y + m[12];
        const double y = m[1] * p.x + m[5] * p.y + m[13];
        const double z = m[2] * p.x + m[6] * p.y + m[14];
        const double w = m[3] * p.x + m[7] * p.y + m[15];
        if (!(w > 0) || !(std::fabs(x) <= w) || !(std::fabs(y) <= w) || !(std::fabs(z) <= w))
            return false;
        wx = static_cast<float>(viewport[0] + (x / w + 1) * 0.5 * viewport[2]);
        wy = static_cast<float>(viewport[1] + (y / w + 1) * 0.5 * viewport[3]);
        return true;
    }
};

// c x a / 255 rounded, for 8-bit c and a.
inline unsigned scale(unsigned c, unsigned a) {
    const unsigned t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

// The point's colour over the layer pixel p, premultiplied: what blending
// with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) gives for the colour and
// (ONE, ONE_MINUS_SRC_ALPHA) for the alpha.
inline void blendInto(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a) {
    const unsigned keep = 255 - a;
    p[0] = static_cast<uint8_t>(scale(r, a) + scale(p[0], keep));
    p[1] = static_cast<uint8_t>(scale(g, a) + scale(p[1], keep));
    p[2] = static_cast<uint8_t>(scale(b, a) + scale(p[2], keep));
    p[3] = static_cast<uint8_t>(a + scale(p[3], keep));
}

// Binds the next texture, at least width x height, and returns it.
const LayerTexture& ensureTexture(int width, int height) {
    LayerTexture& texture = layer.textures[layer.next];
    layer.next = (layer.next + 1) % textureCount;
    if (texture.name == 0)
        glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    if (width <= texture.width && height <= texture.height)
        return texture;
    texture.width = std::max(width, texture.width);
    texture.height = std::max(height, texture.height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width, texture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

// The first and last touched tile of row ty of tiles (first > last when
// none is).
void touchedSpan(int ty, int& first, int& last) {
    const uint8_t* row = &layer.touched[size_t(ty) * size_t(layer.tilesAcross)];
    first = 0, last = layer.tilesAcross - 1;
    while (first <= last && !row[first])
        ++first;
    while (last >= first && !row[last])
        --last;
}

// Uploads, row of tiles by row of tiles, the stretch from the first touched
// tile to the last (the untouched ones are never laid, and most of a layer
// of scattered points is empty), then clears it again in memory: between
// calls the whole of layer.rgba is transparent, so a call clears only what
// its points touched instead of the whole box. Each stretch goes up from a
// packed copy, in the default unpack layout (which is all some GLs have).
void uploadTouchedSpans(int w, int h) {
    const int tilesUp = int(layer.touched.size()) / layer.tilesAcross;
    for (int ty = 0; ty < tilesUp; ++ty) {
        int first, last;
        touchedSpan(ty, first, last);
        if (first > last)
            continue;
        const int xa = first * tileSize, xb = std::min(w, (last + 1) * tileSize);
        const int ya = ty * tileSize, yb = std::min(h, ya + tileSize);
        const size_t rowBytes = size_t(xb - xa) * 4;
        layer.span.resize(rowBytes * size_t(yb - ya));
        for (int y = ya; y < yb; ++y) {
            uint8_t* row = &layer.rgba[(size_t(y) * size_t(w) + size_t(xa)) * 4];
            std::memcpy(&layer.span[rowBytes * size_t(y - ya)], row, rowBytes);
            std::memset(row, 0, rowBytes);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, xa, ya, xb - xa, yb - ya, GL_RGBA, GL_UNSIGNED_BYTE,
                        layer.span.data());
    }
}

// Lays the box's pixels (window coordinates x0..x1, y0..y1, exclusive
// ends) over the frame, one texel per pixel, leaving every state it
// changes as it was.
void compose(int x0, int y0, int x1, int y1) {
    const int w = x1 - x0, h = y1 - y0;
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT |
                 GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    const LayerTexture& texture = ensureTexture(w, h);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    uploadTouchedSpans(w, h);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // One quad per run of touched tiles in a row of tiles.
    const float s = 1.0f / texture.width, t = 1.0f / texture.height;
    const int tilesUp = int(layer.touched.size()) / layer.tilesAcross;
    glBegin(GL_QUADS);
    for (int ty = 0; ty < tilesUp; ++ty) {
        const uint8_t* row = &layer.touched[size_t(ty) * size_t(layer.tilesAcross)];
        const int ya = ty * tileSize, yb = std::min(h, ya + tileSize);
        for (int tx = 0; tx < layer.tilesAcross;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int xa = tx * tileSize;
            while (tx < layer.tilesAcross && row[tx])
                ++tx;
            const int xb = std::min(w, tx * tileSize);
            glTexCoord2f(xa * s, ya * t);
            glVertex2i(x0 + xa, y0 + ya);
            glTexCoord2f(xb * s, ya * t);
            glVertex2i(x0 + xb, y0 + ya);
            glTexCoord2f(xb * s, yb * t);
            glVertex2i(x0 + xb, y0 + yb);
            glTexCoord2f(xa * s, yb * t);
            glVertex2i(x0 + xa, y0 + yb);
        }
    }
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

} // namespace

void DrawPixelLayerAt(const TypePoint* P, const long* Colors, unsigned int number) {
    if (number == 0)
        return;
    const Projection projection;
    const GLint* vp = projection.viewport;
    const float radius = std::max(1.0f, static_cast<float>(PixelThickness) / 2);
    const float radius2 = radius * radius;

    // Window positions, and the box of the pixels they can reach.
    std::vector<float>& xy = layer.windowXY;
    xy.resize(2 * size_t(number));
    float xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
    for (unsigned int i = 0; i < number; ++i) {
        float& wx = xy[2 * i];
        float& wy = xy[2 * i + 1];
        if (!projection.toWindow(P[i], wx, wy)) {
            wx = NAN;
            continue;
        }
        xmin = std::min(xmin, wx), xmax = std::max(xmax, wx);
        ymin = std::min(ymin, wy), ymax = std::max(ymax, wy);
    }
    if (!(xmin <= xmax))
        return;
    const int x0 = std::max(vp[0], int(std::floor(xmin - radius)));
    const int y0 = std::max(vp[1], int(std::floor(ymin - radius)));
    const int x1 = std::min(vp[0] + vp[2], int(std::ceil(xmax + radius)) + 1);
    const int y1 = std::min(vp[1] + vp[3], int(std::ceil(ymax + radius)) + 1);
    if (x0 >= x1 || y0 >= y1)
        return;
    const int w = x1 - x0;
    // Transparent already (see uploadTouchedSpans); only its size may grow.
    const size_t bytes = size_t(w) * size_t(y1 - y0) * 4;
    if (layer.rgba.size() < bytes)
        layer.rgba.resize(bytes, 0);
    layer.tilesAcross = (w + tileSize - 1) / tileSize;
    layer.touched.assign(size_t(layer.tilesAcross) * size_t((y1 - y0 + tileSize - 1) / tileSize),
                         0);

    for (unsigned int i = 0; i < number; ++i) {
        const float wx = xy[2 * i], wy = xy[2 * i + 1];
        if (std::isnan(wx))
            continue;
        const unsigned long c = static_cast<unsigned long>(Colors[i]) & 0xFFFFFFFFul;
        const unsigned a = c & 0xFF;
        if (a == 0)
            continue;
        const unsigned r = (c >> 24) & 0xFF, g = (c >> 16) & 0xFF, b = (c >> 8) & 0xFF;
        // Pixel centres (x + 0.5, y + 0.5) within the radius.
        const int px0 = std::max(x0, int(std::ceil(wx - radius - 0.5f)));
        const int px1 = std::min(x1 - 1, int(std::floor(wx + radius - 0.5f)));
        const int py0 = std::max(y0, int(std::ceil(wy - radius - 0.5f)));
        const int py1 = std::min(y1 - 1, int(std::floor(wy + radius - 0.5f)));
        for (int y = py0; y <= py1; ++y) {
            const float dy = y + 0.5f - wy;
            uint8_t* row = layer.rgba.data() + size_t(y - y0) * size_t(w) * 4;
            uint8_t* tiles =
                &layer.touched[size_t((y - y0) / tileSize) * size_t(layer.tilesAcross)];
            for (int x = px0; x <= px1; ++x) {
                const float dx = x + 0.5f - wx;
                const float d2 = dx * dx + dy * dy;
                // On the rim, as the renderer has it, only the pixels left
                // of or below the point.
                if (d2 < radius2 || (d2 == radius2 && (dx < 0 || dy < 0))) {
                    blendInto(row + 4 * (x - x0), r, g, b, a);
                    tiles[(x - x0) / tileSize] = 1;
                }
            }
        }
    }
    compose(x0, y0, x1, y1);
}
