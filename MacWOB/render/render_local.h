// The renderer seam of the drawing libraries: everything WOB and WOBBitmaps
// ask of the renderer beyond plain OpenGL 1.1 drawing. Nothing here is part
// of the public API; the core, the polygon family, WOBBitmaps and their
// tests include it.
//
// Two implementations stand behind it, chosen by the build, never by
// conditions in the sources that use it: render_gl.cpp for a desktop
// OpenGL (framebuffer objects, programs and the feedback mode looked for at
// run time; tuned for Mesa's software renderer, whose fast path takes only
// quads sampled by a program from BGRA textures), render_web.cpp for the
// browser's WebGL through emscripten's emulation (none of these: every
// picture is drawn directly). render.cpp, shared by both, holds what only
// reads the OpenGL state: the window transform, the blend state, laying
// window layers, and the one texture cache.
//
// The seam's sources are compiled into WOBBitmaps, which the core links;
// they use nothing of WOB's but the cache's limits in WOB.h, so WOBBitmaps
// still links nothing of WOB.
// Single-threaded, like all drawing.
#ifndef MACWOB_RENDER_RENDER_LOCAL_H
#define MACWOB_RENDER_RENDER_LOCAL_H

#include <cmath>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace wobrender {

// --- tuning ----------------------------------------------------------------

// Called by InitGraphics before the window system opens its display and the
// renderer is loaded: settings the renderer reads once, at its start.
void beforeRendererStarts();

// Hands everything drawn so far to the renderer, without waiting for it.
void flush();

// Flush points. A software renderer draws what it was handed a tile of the
// window at a time, and on its fast path only the tiles that hold nothing
// but clears and quads sampled through the plain texturing program: scenery
// of such quads (pictures, the pixel layer) handed over on its own, before
// the frame's small primitives, is drawn on that path wherever they lie.
// The drawing calls say what they draw: fastDrawing with the window pixels
// such quads cover, generalDrawing before other primitives (every colour the
// library sets for them), which flushes when the fast quads since the last
// flush or clear cover half the viewport; cleared at every clear of the
// frame and every flush the program asks for.
void fastDrawing(double pixels);
void generalDrawing();
void cleared();

// --- capability probing ----------------------------------------------------

// What the current context offers, asked once, at the first call (which
// needs the context).
struct Capabilities {
    // Drawing into textures: framebuffer objects (OpenGL 3.0 or
    // ARB_framebuffer_object).
    bool framebuffers;
    // The fixed function's feedback mode, which the text's glyph strokes are
    // taken through.
    bool feedback;
    // The byte order (GL_BGRA or GL_RGBA) of the library's own textures and
    // of the pictures of 8-bit samples: the order the renderer draws fastest.
    unsigned int textureOrder;
};
const Capabilities& capabilities();

// --- programs --------------------------------------------------------------

// A program that only samples the first texture unit, as the texture's
// replace mode does (0 where the context has no programs or it does not
// build; made at the first call). The software renderer draws its quads,
// unblended or blended premultiplied (ONE, ONE_MINUS_SRC_ALPHA), from
// textures of BGRA bytes (an unsized RGBA texture uploaded from GL_BGRA) on
// its fast path of 8-bit arithmetic, several times faster than the fixed
// function's floating point, wherever a tile of the frame holds nothing but
// such quads (and clears); a picture on a frame of small primitives does not
// gain. Pictures and the library's window layers are drawn through it.
unsigned int plainTextureProgram();

// Uses `program` when it is not 0 and the caller has no program of its own
// bound; whether it did. stopUsingProgram goes back to the fixed function.
bool useProgramIfNoneBound(unsigned int program);
void stopUsingProgram();

// --- blend state -----------------------------------------------------------

// The blending in force: whether it is on, the source and destination
// functions of the colour and of the alpha, and the two equations.
struct Blending {
    bool enabled;
    int source, destination, sourceAlpha, destinationAlpha;
    int equation, equationAlpha;
};
Blending currentBlending();

// Blending with the library's blend function (SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA for colour and alpha), the one whose colours a
// premultiplied window layer reproduces.
bool libraryBlending();

// --- the user-to-window transform ------------------------------------------

// Where user points fall in the window: the projection times the modelview
// (column-major) and the viewport, read from the current state or given.
struct WindowTransform {
    double m[16];
    int viewport[4];

    static WindowTransform current();
    WindowTransform(const double projection[16], const double modelview[16], const int viewport[4]);

    // The window position of (x, y) through the full projective mapping;
    // false when the point lies behind the eye (projected), or outside the
    // clip volume, where OpenGL drops a point whole (clipped).
    bool projected(double x, double y, double& wx, double& wy) const {
        const double cx = m[0] * x + m[4] * y + m[12], cy = m[1] * x + m[5] * y + m[13];
        const double cw = m[3] * x + m[7] * y + m[15];
        return toWindow(cx, cy, cw, wx, wy);
    }
    bool clipped(double x, double y, double& wx, double& wy) const {
        const double cx = m[0] * x + m[4] * y + m[12], cy = m[1] * x + m[5] * y + m[13];
        const double cz = m[2] * x + m[6] * y + m[14], cw = m[3] * x + m[7] * y + m[15];
        if (!(std::fabs(cx) <= cw) || !(std::fabs(cy) <= cw) || !(std::fabs(cz) <= cw))
            return false;
        return toWindow(cx, cy, cw, wx, wy);
    }
    // clipped where affine() holds (w is 1): the same results, without the
    // divisions.
    bool clippedAffine(double x, double y, double& wx, double& wy) const {
        const double cx = m[0] * x + m[4] * y + m[12], cy = m[1] * x + m[5] * y + m[13];
        const double cz = m[2] * x + m[6] * y + m[14];
        if (!(std::fabs(cx) <= 1) || !(std::fabs(cy) <= 1) || !(std::fabs(cz) <= 1))
            return false;
        wx = viewport[0] + (cx + 1) * 0.5 * viewport[2];
        wy = viewport[1] + (cy + 1) * 0.5 * viewport[3];
        return true;
    }

    // Whether the plane maps without perspective (as every 2-D set-up
    // does) and lies within the clip volume's depth; then at() and userAt()
    // hold, and the linear part is ax, bx (window x per user x, y) and ay,
    // by.
    bool affine() const;
    double ax() const { return m[0] * 0.5 * viewport[2]; }
    double bx() const { return m[4] * 0.5 * viewport[2]; }
    double ay() const { return m[1] * 0.5 * viewport[3]; }
    double by() const { return m[5] * 0.5 * viewport[3]; }
    void at(double x, double y, double& wx, double& wy) const;
    void userAt(double wx, double wy, double& x, double& y) const;

  private:
    WindowTransform() {}
    // The viewport's mapping of clip coordinates (x, y, w).
    bool toWindow(double x, double y, double w, double& wx, double& wy) const {
        if (!(w > 0))
            return false;
        wx = viewport[0] + (x / w + 1) * 0.5 * viewport[2];
        wy = viewport[1] + (y / w + 1) * 0.5 * viewport[3];
        return true;
    }
};

// --- window layers ----------------------------------------------------------

// Between these, quads in window pixels (the viewport's) textured from the
// texture bound after begin, with premultiplied colours, go over the frame
// with (ONE, ONE_MINUS_SRC_ALPHA), one texel per pixel, through the plain
// texturing program when the caller has none bound; end leaves every state
// begin changed as it was.
void beginWindowLayer();
void endWindowLayer();

// Textured quads of a window layer, gathered and handed over in one call:
// a call for each vertex costs the renderer more than a small quad itself.
// Each quad spans texture coordinates s0 .. s1, t0 .. t1 over window pixels
// x0 .. x1, y0 .. y1; draw() draws those gathered (from the bound texture)
// and empties the batch.
class TexturedQuads {
  public:
    void add(float s0, float t0, float s1, float t1, float x0, float y0, float x1, float y1) {
        vertices_.insert(vertices_.end(),
                         {s0, t0, x0, y0, s1, t0, x1, y0, s1, t1, x1, y1, s0, t1, x0, y1});
    }
    void draw();
    bool empty() const { return vertices_.empty(); }

  private:
    std::vector<float> vertices_; // s, t, x, y of each corner
};

// Gives the bound texture nearest filtering, clamped edges and
// width x height texels of the library's byte order, undefined.
void allocateLayerTexture(int width, int height);

// Between beginTextureDrawing and endTextureDrawing (not nested) drawing
// goes into `texture` (needs capabilities().framebuffers), blending
// premultiplied (the library's function for the colour, ONE,
// ONE_MINUS_SRC_ALPHA for the alpha); end puts back the framebuffer,
// viewport, scissor, enables and blending as they were. Begin is false when
// the renderer cannot draw into the texture; end is called all the same.
bool beginTextureDrawing(unsigned int texture);
void endTextureDrawing();

// --- text ------------------------------------------------------------------

// The line segments `draw` strokes (font units mapped one to one onto
// window coordinates, x0, y0, x1, y1 each), appended to `segments`, and the
// pen's advance, the modelview's move along x, after it; false where the
// renderer cannot report what is drawn (capabilities().feedback).
bool strokesOf(void (*draw)(), std::vector<float>& segments, double& advance);

// --- the texture cache -----------------------------------------------------

// What a cached texture was drawn from, as bytes compared whole: the kind
// of texture, then what the caller draws it from (its content and the part
// of the window transform it depends on), then, added by the cache itself,
// the state every drawing into the cache depends on alike (the smoothing
// enables).
class CacheKey {
  public:
    explicit CacheKey(const char* kind);
    template <typename T> CacheKey& add(const T& value) { return addBytes(&value, sizeof value); }
    CacheKey& addBytes(const void* data, size_t size);
    CacheKey& addText(const char* text);
    const std::string& bytes() const { return bytes_; }

  private:
    friend class TextureCache;
    std::string bytes_;
    bool finished_ = false; // the cache's part added
};

// A texture of the cache, with the caller's notes of what it holds.
struct CachedTexture {
    std::string key;
    unsigned int texture = 0;         // 0 until allocated
    int width = 0, height = 0;        // texels
    int x0 = 0, y0 = 0, w = 0, h = 0; // the caller's box
    int inkX = 0, inkY = 0;           // the caller's: the part of the box that
    int inkW = 0, inkH = 0;           // holds anything, from its corner
    bool direct = false;              // the caller's: it could not be drawn here
    unsigned long used = 0;           // the cache's clock at the last find or add
};

// The library's own textures (text lines, copies' sheets and stamps, the
// pixel layer's atlas), least recently used dropped first, within
// WOBTextureCacheBytes of texels and WOBTextureCacheEntries entries (WOB.h).
// Between hold() and release(), the entries found or added are not dropped,
// so that a call may keep pointers to the entries it found; the cache may
// then stand above its limits for a while.
class TextureCache {
  public:
    // The entry of the key, or null.
    CachedTexture* find(CacheKey& key);
    // A new entry of the key, without a texture.
    CachedTexture* add(CacheKey& key);
    // Binds the entry's texture, allocated at least width x height texels
    // (a texture of the library's byte order, its texels undefined when
    // made or grown); false, the entry dropped, when it alone would be more
    // than the cache may hold.
    bool allocate(CachedTexture& entry, int width, int height);
    // Drops the entry and its texture.
    void drop(CachedTexture& entry);
    // The key's bytes with the cache's own part added: what a caller may keep
    // to tell what one of its textures was drawn from.
    const std::string& bytesOf(CacheKey& key) const {
        finishKey(key);
        return key.bytes();
    }
    void hold() { heldFrom_ = clock_ + 1; }
    void release() { heldFrom_ = ~0ul; }
    size_t bytes() const { return bytes_; }
    size_t entries() const { return byKey_.size(); }

  private:
    void finishKey(CacheKey& key) const;
    bool makeRoom(size_t bytes, const CachedTexture* keep);
    std::list<CachedTexture> entries_; // most recently used first
    std::unordered_map<std::string, std::list<CachedTexture>::iterator> byKey_;
    size_t bytes_ = 0;
    unsigned long clock_ = 0, heldFrom_ = ~0ul;
};
TextureCache& textureCache();

} // namespace wobrender

#endif
