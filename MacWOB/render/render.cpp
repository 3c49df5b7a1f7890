// The renderer seam's parts that only read and set OpenGL 1.1 state, the
// same for every renderer: the blend state, the window transform, laying
// window layers and the texture cache (render_local.h).
#include "MacWOB/render/render_local.h"

#include "MacWOB/WOB.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wobrender {

// --- flush points ----------------------------------------------------------

namespace {
double fastPixels = 0; // covered by fast quads since the last flush or clear
} // namespace

void fastDrawing(double pixels) {
    fastPixels += pixels;
}

void generalDrawing() {
    // With no fast quads pending this returns before the viewport query, so a run of general
    // primitives costs one comparison a call.
    if (fastPixels == 0)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The sum counts overlapping quads twice. In an 800 x 600 viewport the threshold is 240000
    // pixels, reached by one 600 x 400 quad.
    if (fastPixels >= 0.5 * double(viewport[2]) * double(viewport[3]))
        flush();
    fastPixels = 0; // a run of fast quads ends here, flushed or not
}

void cleared() {
    fastPixels = 0;
}

// --- blend state -----------------------------------------------------------

Blending currentBlending() {
    // A query the context rejects leaves its value untouched, so the zeros keep the result
    // defined.
    GLint v[6] = {0, 0, 0, 0, 0, 0};
    const GLenum names[6] = {GL_BLEND_SRC_RGB,   GL_BLEND_DST_RGB,      GL_BLEND_SRC_ALPHA,
                             GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};
    for (int i = 0; i < 6; i++)
        glGetIntegerv(names[i], &v[i]);
    // The queries stand in the order of Blending's fields; reordering one means reordering the
    // other.
    return {glIsEnabled(GL_BLEND) == GL_TRUE, v[0], v[1], v[2], v[3], v[4], v[5]};
}

bool libraryBlending() {
    const Blending b = currentBlending();
    return b.enabled && b.source == GL_SRC_ALPHA && b.destination == GL_ONE_MINUS_SRC_ALPHA &&
           b.sourceAlpha == GL_SRC_ALPHA && b.destinationAlpha == GL_ONE_MINUS_SRC_ALPHA;
}

// --- the user-to-window transform ------------------------------------------

WindowTransform::WindowTransform(const double projection[16], const double modelview[16],
                                 const int vp[4]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // Both matrices are column-major: row r, column c lies at c * 4 + r. The modelview
            // applies first, so it is the right-hand factor.
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + r] * modelview[c * 4 + k];
            m[c * 4 + r] = sum;
        }
    // The size comes from the member array; vp is a pointer, whose own size would be wrong here.
    std::memcpy(viewport, vp, sizeof viewport);
}

WindowTransform WindowTransform::current() {
    double modelview[16], projection[16];
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, vp);
    return WindowTransform(projection, modelview, vp);
}

bool WindowTransform::affine() const {
    // For points with z = 0, clip w is m[3] * x + m[7] * y + m[15]; these values make it 1
    // everywhere, so no division is needed.
    return m[3] == 0 && m[7] == 0 && m[15] == 1 && std::fabs(m[14]) <= 1;
}

void WindowTransform::at(double x, double y, double& wx, double& wy) const {
    // Example: a viewport 0, 0, 800, 600 under a projection of 0 .. 800 has m[0] = 0.0025 and
    // m[12] = -1, so ax() is 1, the offset 0, and x = 200 lands on 200.
    const double halfW = 0.5 * viewport[2], halfH = 0.5 * viewport[3];
    wx = ax() * x + bx() * y + (viewport[0] + (m[12] + 1) * halfW);
    wy = ay() * x + by() * y + (viewport[1] + (m[13] + 1) * halfH);
}

void WindowTransform::userAt(double wx, double wy, double& x, double& y) const {
    // Inverts at() by Cramer's rule after taking off its constant offset. The linear part must be
    // invertible: a transform that flattens the plane to a line has det 0.
    const double det = ax() * by() - bx() * ay();
    const double dx = wx - (viewport[0] + (m[12] + 1) * 0.5 * viewport[2]);
    const double dy = wy - (viewport[1] + (m[13] + 1) * 0.5 * viewport[3]);
    x = (by() * dx - bx() * dy) / det;
    y = (ax() * dy - ay() * dx) / det;
}

// --- window layers ----------------------------------------------------------

namespace {
// Whether beginWindowLayer bound the plain texturing program.
bool layerProgramBound = false;
} // namespace

void beginWindowLayer() {
    // The attribute stack covers the enables, texture environment, blend function and matrix mode,
    // but not the matrices, which are pushed separately below.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT |
                 GL_CURRENT_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // As the replace mode draws, on the software renderer's fast path.
    layerProgramBound = useProgramIfNoneBound(plainTextureProgram());
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Makes user units window pixels: a viewport at x = 10, 800 wide, spans 10 .. 810. glOrtho
    // multiplies the current matrix, hence the identity first.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void endWindowLayer() {
    // A single flag remembers what begin did, so the pairs must not nest.
    if (layerProgramBound)
        stopUsingProgram();
    // Begin left the modelview mode current, so this pops the modelview; drawing in between must
    // leave that mode set. The caller's mode returns with the attributes, last.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void TexturedQuads::draw() {
    if (vertices_.empty())
        return;
    // Array enables and pointers are client state, which glPushAttrib does not save.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // A colour or normal array the caller left enabled would be read for these vertices too.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), vertices_.data());
    glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), vertices_.data() + 2);
    // A quad is 16 floats, 4 to a vertex: two quads give 32 / 4 = 8 vertices. The array is read
    // during this call, so clearing it afterwards is harmless.
    glDrawArrays(GL_QUADS, 0, GLsizei(vertices_.size() / 4));
    glPopClientAttrib();
    vertices_.clear();
}

void allocateLayerTexture(int width, int height) {
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, capabilities().textureOrder,
                 GL_UNSIGNED_BYTE, nullptr);
}

// --- the texture cache -----------------------------------------------------

CacheKey::CacheKey(const char* kind) {
    addText(kind);
}

CacheKey& CacheKey::addBytes(const void* data, size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
    return *this;
}

CacheKey& CacheKey::addText(const char* text) {
    // The terminating zero is kept as a separator, so "ab" then "c" differs from "a" then "bc".
    return addBytes(text, std::strlen(text) + 1);
}

// Smoothing changes which pixels a primitive covers and how much: a texture
// drawn under other smoothing than the drawing it stands for would differ.
void TextureCache::finishKey(CacheKey& key) const {
    // A key passed to find and then to add gets the smoothing bytes once, as they were at the
    // first use. Content must be added before that.
    if (key.finished_)
        return;
    key.finished_ = true;
    const unsigned char smoothing[3] = {glIsEnabled(GL_POINT_SMOOTH), glIsEnabled(GL_LINE_SMOOTH),
                                        glIsEnabled(GL_POLYGON_SMOOTH)};
    key.addBytes(smoothing, sizeof smoothing);
}

CachedTexture* TextureCache::find(CacheKey& key) {
    finishKey(key);
    const auto found = byKey_.find(key.bytes_);
    if (found == byKey_.end())
        return nullptr;
    // Splicing moves the node without invalidating iterators or pointers, so byKey_ and callers'
    // pointers stay good.
    entries_.splice(entries_.begin(), entries_, found->second);
    found->second->used = ++clock_;
    return &*found->second;
}

CachedTexture* TextureCache::add(CacheKey& key) {
    finishKey(key);
    const auto found = byKey_.find(key.bytes_);
    // An old entry of the same key goes first, even a held one; otherwise the map would lose track
    // of its node and texture.
    if (found != byKey_.end())
        drop(*found->second);
    // Null means an entry is about to be added, so one place is freed: at a limit of 100 with 100
    // stored, the oldest entry not held goes.
    makeRoom(0, nullptr);
    entries_.emplace_front();
    CachedTexture& entry = entries_.front();
    entry.key = key.bytes_;
    entry.used = ++clock_;
    byKey_[entry.key] = entries_.begin();
    return &entry;
}

bool TextureCache::makeRoom(size_t bytes, const CachedTexture* keep) {
    const size_t byteLimit = size_t(WOBTextureCacheBytes);
    const size_t entryLimit = size_t(WOBTextureCacheEntries);
    if (bytes > byteLimit)
        return false;
    auto last = entries_.end();
    while (last != entries_.begin() &&
           (bytes_ + bytes > byteLimit || entries_.size() + (keep ? 0 : 1) > entryLimit)) {
        --last;
        // Held entries were used at or after heldFrom_: hold() at clock 7 sets 8, and the next
        // find stamps 8. The walk passes over them, so it can end above the limits and still
        // return true.
        if (&*last == keep || last->used >= heldFrom_)
            continue;
        CachedTexture& victim = *last;
        ++last; // drop erases it
        drop(victim);
    }
    return true;
}

bool TextureCache::allocate(CachedTexture& entry, int width, int height) {
    if (entry.texture != 0 && width <= entry.width && height <= entry.height) {
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        return true;
    }
    // Neither side shrinks: a 100 x 20 texture asked for 60 x 40 becomes 100 x 40. So wanted is at
    // least old, and the unsigned difference cannot wrap.
    const int w = std::max(entry.width, width), h = std::max(entry.height, height);
    const size_t old = size_t(entry.width) * size_t(entry.height) * 4;
    const size_t wanted = size_t(w) * size_t(h) * 4;
    if (!makeRoom(wanted - old, &entry)) {
        // The entry is destroyed here; after false the caller must not touch it.
        drop(entry);
        return false;
    }
    if (entry.texture == 0)
        glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    allocateLayerTexture(w, h);
    // The byte count and the entry's size change together, since drop subtracts what the size
    // says.
    bytes_ += wanted - old;
    entry.width = w, entry.height = h;
    return true;
}

void TextureCache::drop(CachedTexture& entry) {
    const auto found = byKey_.find(entry.key);
    if (found == byKey_.end())
        return;
    if (entry.texture != 0)
        glDeleteTextures(1, &entry.texture);
    bytes_ -= size_t(entry.width) * size_t(entry.height) * 4;
    // The list iterator is copied out before its map element is erased. The list node goes last,
    // because entry refers into it.
    const auto at = found->second;
    byKey_.erase(found);
    entries_.erase(at);
}

TextureCache& textureCache() {
    static TextureCache cache;
    return cache;
}

} // namespace wobrender
