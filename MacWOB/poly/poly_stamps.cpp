// DisplayStampedCopies of TypePolyList and TypePolyAnimation: one picture at
// many places a whole number of window pixels apart (a row of a grid whose
// cells are whole units apart, on a window of the user rectangle's size; on
// another size, the cells of each of a few sub-pixel phases), drawn once
// into a texture through a framebuffer object and laid at each place as one
// quad.
//
// The software renderer's cost is mostly a fixed one for each triangle, and
// a picture of a few filled shapes is some eighty of them a copy; a quad is
// two. Drawn into the texture from transparent with the library's blend
// function for the colour and (ONE, ONE_MINUS_SRC_ALPHA) for the alpha, and
// laid with (ONE, ONE_MINUS_SRC_ALPHA), a copy gives the colours its polys
// give blended one by one, up to a rounding; moved by whole pixels, its
// rasterisation is the same. Copies at other places are drawn directly, in
// their turn.
//
// DisplaySnappedCopies, for copies at any places (a volley of shots), snaps
// each to a quarter of a window pixel and lays it from a sheet of the
// picture's sixteen quarter-pixel looks, kept from call to call.
//
// Depends on the renderer seam's framebuffer objects and texture cache, and
// on the current matrices, viewport and blend function, read at each call.
// Single-threaded, like all drawing.
#include "MacWOB/poly/poly_internal.h"
#include "MacWOB/render/render_local.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

unsigned long laid = 0;
wobrender::TexturedQuads quads; // the copies being laid, kept from call to call

using wobrender::WindowTransform;

// The window position of a user point under a transform that is affine.
TypePoint windowAt(const WindowTransform& map, const TypePoint& p) {
    TypePoint w;
    map.at(p.x, p.y, w.x, w.y);
    return w;
}

// Far closer to a whole number than the renderer's 1/256 pixel steps.
bool whole(double d) {
    return std::fabs(d - std::round(d)) < 1.0 / 4096;
}

// The window pixels the first copy can reach, its corner in the window.
struct Box {
    int x0 = 0, y0 = 0, w = 0, h = 0;
};

// The corner of a copy's box in the window, when the copy is laid from the
// texture.
struct Corner {
    bool stamped;
    int x0, y0;
};
std::vector<Corner> moves; // kept from call to call

// Where a copy moved by d window pixels from the first lies, when it is laid
// from the texture: a move by whole pixels, and a box within the viewport
// (at its edge the renderer clips what it draws directly, and the pixels
// there differ by more than a rounding).
Corner stampedMove(const TypePoint& d, const Box& box, const int* viewport) {
    if (!whole(d.x) || !whole(d.y))
        return {false, 0, 0};
    const int x0 = box.x0 + int(std::round(d.x)), y0 = box.y0 + int(std::round(d.y));
    if (x0 < viewport[0] || y0 < viewport[1] || x0 + box.w > viewport[0] + viewport[2] ||
        y0 + box.h > viewport[1] + viewport[3])
        return {false, 0, 0};
    return {true, x0, y0};
}

// The window box of the picture's vertices, each placed in the window by
// `place`, when no side is longer than `limit`. The polys lie within the
// hull of their vertices (rounded corners and splines too); outlines reach
// half their thickness beyond, smoothing a pixel more.
template <typename Place>
bool boxOfPlaced(const TypePolyList& list, Place place, double limit, Box& box) {
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const PolyNode* n = list.start; n != nullptr; n = n->next) {
        const PointNode* v = n->Poly.start;
        for (int k = 0; k < n->Poly.NrVertices(); ++k, v = v->next) {
            const TypePoint w = place(v->P);
            xmin = std::min(xmin, w.x), xmax = std::max(xmax, w.x);
            ymin = std::min(ymin, w.y), ymax = std::max(ymax, w.y);
        }
    }
    const double reach = std::max(1.0, PolyThickness / 2) + 2;
    if (!(xmin <= xmax && ymin <= ymax) || xmax - xmin > limit || ymax - ymin > limit)
        return false;
    box.x0 = int(std::floor(xmin - reach)), box.y0 = int(std::floor(ymin - reach));
    box.w = int(std::ceil(xmax + reach)) - box.x0, box.h = int(std::ceil(ymax + reach)) - box.y0;
    return true;
}

// The box of the picture moved by `offset`.
bool boxOf(const TypePolyList& list, const TypePoint& offset, const WindowTransform& map,
           Box& box) {
    return boxOfPlaced(
        list, [&](const TypePoint& p) { return windowAt(map, p + offset); }, 2048, box);
}

// The textures stamps are laid from, taken in turn, so that drawing the next
// picture's need not wait for the renderer to finish laying the last: twice
// as many as a call's phases. Each remembers what it holds (`holding`, the
// bytes of a key of the cache: empty for what cannot be told): a phase that
// asks for what one holds is laid from it as it is, as a grid's rows ask
// frame after frame between their animations' steps; drawing into a texture
// costs the renderer far more than laying it. `ready` says whether it holds
// that already; `slot` is its place, to note what it holds once drawn. A
// texture a phase of the call lays from is not drawn into for another
// (`call` counts the calls). Null when the cache has no room.
const int stampTextures = 16;
std::string stampHolds[stampTextures];
unsigned long stampLaidIn[stampTextures]; // the call that last took it

wobrender::CacheKey stampKey(int slot) {
    wobrender::CacheKey key("stamps");
    key.add(slot);
    return key;
}

const wobrender::CachedTexture* textureFor(const Box& box, const std::string& holding,
                                           unsigned long call, bool& ready, int& slot) {
    static int next = 0;
    wobrender::TextureCache& cache = wobrender::textureCache();
    for (slot = 0; slot < stampTextures && !holding.empty(); ++slot) {
        if (stampHolds[slot] != holding)
            continue;
        wobrender::CacheKey key = stampKey(slot);
        wobrender::CachedTexture* texture = cache.find(key);
        if (texture && texture->width >= box.w && texture->height >= box.h &&
            cache.allocate(*texture, box.w, box.h)) {
            ready = true;
            stampLaidIn[slot] = call;
            return texture;
        }
        stampHolds[slot].clear();
    }
    ready = false;
    while (stampLaidIn[next] == call) // fewer phases a call than textures
        next = (next + 1) % stampTextures;
    slot = next;
    next = (next + 1) % stampTextures;
    stampLaidIn[slot] = call;
    stampHolds[slot].clear(); // drawn anew, or not at all
    wobrender::CacheKey key = stampKey(slot);
    wobrender::CachedTexture* texture = cache.find(key);
    if (!texture)
        texture = cache.add(key);
    return cache.allocate(*texture, box.w, box.h) ? texture : nullptr;
}

// Draws the copies on `centres` (turned by `angles`, when not null) into
// the texture, the window box's corner on its first texel: the projection
// is moved and scaled so that the clip volume is the box, and no part of a
// copy outside the window is lost. False when the renderer cannot. With
// `texels`, the box's texels are read back into it, rows from the bottom.
bool drawStamps(const TypePolyList& list, const TypePoint* centres, const double* angles, int count,
                const WindowTransform& map, const Box& box, GLuint texture,
                std::vector<uint32_t>* texels = nullptr) {
    const bool complete = wobrender::beginTextureDrawing(texture);
    if (complete) {
        glViewport(0, 0, box.w, box.h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, box.w, box.h);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // Normalised x of the window's viewport to that of the box: window
        // x of a point minus the box's corner, as a texel of the texture.
        const int* vp = map.viewport;
        const double sx = double(vp[2]) / box.w, sy = double(vp[3]) / box.h;
        const double tx = (2.0 * (vp[0] - box.x0) + vp[2]) / box.w - 1;
        const double ty = (2.0 * (vp[1] - box.y0) + vp[3]) / box.h - 1;
        const double toBox[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
        double projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadMatrixd(toBox);
        glMultMatrixd(projection);
        list.DisplayCopies(centres, angles, count);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        if (texels) {
            texels->resize(size_t(box.w) * size_t(box.h));
            glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            glPixelStorei(GL_PACK_SKIP_ROWS, 0);
            glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
            glReadPixels(0, 0, box.w, box.h, GL_RGBA, GL_UNSIGNED_BYTE, texels->data());
            glPopClientAttrib();
        }
    }
    wobrender::endTextureDrawing();
    return complete;
}

// Copies whose window positions lie a whole number of pixels apart share a
// phase: one drawing of the picture at the first of them, into a texture,
// is laid at each. A row of a grid whose cells are not whole pixels apart
// (a window of another size than the user rectangle's) has a few phases,
// each its own texture. Up to phaseLimit phases a call; copies of other
// phases, and of a phase no other copy shares, are drawn directly.
struct Phase {
    int first;    // its first copy
    TypePoint at; // that copy's window position
    Box box;      // and box (w 0: too large to lay)
    int copies;   // laid from the texture
    const wobrender::CachedTexture* texture;
};
const size_t phaseLimit = 8;
std::vector<Phase> phaseGroups; // kept from call to call
std::vector<int> phaseOf;       // each copy's, -1 for none

Phase* phaseFor(const TypePolyList& list, const TypePoint& centroid, const TypePoint* centres,
                int k, const TypePoint& w, const WindowTransform& map) {
    for (Phase& phase : phaseGroups)
        if (whole(w.x - phase.at.x) && whole(w.y - phase.at.y))
            return &phase;
    if (phaseGroups.size() == phaseLimit)
        return nullptr;
    Phase phase{k, w, Box(), 0, nullptr};
    if (!boxOf(list, centres[k] - centroid, map, phase.box))
        phase.box = Box();
    phaseGroups.push_back(phase);
    return &phaseGroups.back();
}

// Everything DisplayCopies draws a picture of straight polys from (below).
bool contentOf(const TypePolyList& list, std::string& content);

// Lays the copies from textures where it can (see DisplayStampedCopies)
// and draws the others in their turn; false, having drawn nothing, when it
// cannot lay two.
bool stampCopies(const TypePolyList& list, const TypePoint* centres, int count) {
    if (!wobrender::capabilities().framebuffers || !wobrender::libraryBlending())
        return false;
    const TypePoint centroid = list.Centroid();
    const WindowTransform map = WindowTransform::current();
    if (!centroid.valid() || !map.affine())
        return false;
    // Where each copy's box lies, moved from its phase's first.
    phaseGroups.clear();
    phaseGroups.reserve(phaseLimit); // the copies keep pointers into it
    moves.resize(size_t(count));
    phaseOf.assign(size_t(count), -1);
    for (int k = 0; k < count; ++k) {
        const TypePoint w = windowAt(map, centres[k]);
        Phase* phase = phaseFor(list, centroid, centres, k, w, map);
        moves[size_t(k)] = phase && phase->box.w > 0
                               ? stampedMove(w - phase->at, phase->box, map.viewport)
                               : Corner{false, 0, 0};
        if (moves[size_t(k)].stamped) {
            ++phase->copies;
            phaseOf[size_t(k)] = int(phase - phaseGroups.data());
        }
    }
    int stamped = 0;
    for (const Phase& phase : phaseGroups)
        stamped += phase.copies >= 2 ? phase.copies : 0;
    if (stamped < 2)
        return false;
    wobrender::TextureCache& cache = wobrender::textureCache();
    cache.hold(); // each phase keeps its texture
    glPushAttrib(GL_TEXTURE_BIT);
    static std::string content; // kept from call to call
    const bool told = contentOf(list, content);
    static unsigned long calls = 0;
    const unsigned long call = ++calls;
    for (Phase& phase : phaseGroups) {
        if (phase.copies < 2)
            continue;
        // The drawing: the picture, where its copy lies in the box, the scale.
        std::string holding;
        if (told) {
            wobrender::CacheKey key("stamp");
            key.addBytes(content.data(), content.size());
            const double place[6] = {phase.at.x - phase.box.x0,
                                     phase.at.y - phase.box.y0,
                                     map.ax(),
                                     map.bx(),
                                     map.ay(),
                                     map.by()};
            key.add(place).add(phase.box.w).add(phase.box.h);
            holding = cache.bytesOf(key);
        }
        bool ready = false;
        int slot = 0;
        phase.texture = textureFor(phase.box, holding, call, ready, slot);
        if (!phase.texture || ready)
            continue;
        if (drawStamps(list, &centres[phase.first], nullptr, 1, map, phase.box,
                       phase.texture->texture))
            stampHolds[slot] = holding;
        else
            phase.texture = nullptr;
    }
    glPopAttrib();
    cache.release();
    const wobrender::CachedTexture* bound = nullptr;
    bool laying = false;
    for (int k = 0; k < count; ++k) {
        const Phase* phase =
            phaseOf[size_t(k)] >= 0 ? &phaseGroups[size_t(phaseOf[size_t(k)])] : nullptr;
        if (!phase || !phase->texture) {
            if (laying) {
                quads.draw();
                wobrender::endWindowLayer();
                laying = false;
            }
            list.DisplayCopies(&centres[k], nullptr, 1);
            continue;
        }
        if (!laying) {
            wobrender::beginWindowLayer();
            laying = true;
            bound = nullptr;
        }
        if (phase->texture != bound) {
            quads.draw();
            glBindTexture(GL_TEXTURE_2D, phase->texture->texture);
            bound = phase->texture;
        }
        ++laid;
        const Corner& at = moves[size_t(k)];
        const Box& box = phase->box;
        quads.add(0, 0, float(box.w) / float(bound->width), float(box.h) / float(bound->height),
                  float(at.x0), float(at.y0), float(at.x0 + box.w), float(at.y0 + box.h));
    }
    if (laying) {
        quads.draw();
        wobrender::endWindowLayer();
    }
    return true;
}

// --- snapped copies ---------------------------------------------------------

// Copies snap to quarters of a window pixel: a picture turned one way has
// sixteen looks, one for each quarter-pixel phase of its centre, drawn once
// into the cells of a sheet (a texture of four by four cells) and laid from
// there while the picture, its turn, the window map's scale and the outline
// attributes stay as they were.
const int phases = 4;

// A sheet is a texture of the cache: its box (x0, y0, w, h) is a cell's,
// from the whole pixel of the copy's centre. The key holds everything
// DisplayCopies draws a picture of straight polys from, its turn and the
// window map's scale. False for a picture with a smooth poly (drawn
// directly).
bool contentOf(const TypePolyList& list, std::string& content) {
    content.clear();
    auto mix = [&content](const void* data, size_t size) {
        content.append(static_cast<const char*>(data), size);
    };
    for (const PolyNode* n = list.start; n != nullptr; n = n->next) {
        const TypePoly& poly = n->Poly;
        if (poly.Smooth)
            return false;
        const int count = poly.NrVertices();
        const bool flags[2] = {poly.Closed, poly.Fill};
        mix(&count, sizeof count), mix(flags, sizeof flags);
        mix(&poly.FillColour, sizeof poly.FillColour);
        const PointNode* v = poly.start;
        for (int k = 0; k < count; ++k, v = v->next)
            mix(&v->P.x, sizeof v->P.x), mix(&v->P.y, sizeof v->P.y);
    }
    mix(&PolyColor, sizeof PolyColor), mix(&PolyThickness, sizeof PolyThickness);
    return true;
}

// The box of the picture turned by `angle` about its centroid, the centroid
// on the window's origin; at most a quarter of boxOf's sides, for a sheet of
// four by four.
bool turnedBoxOf(const TypePolyList& list, const TypePoint& centroid, double angle,
                 const WindowTransform& map, Box& box) {
    const double sine = std::sin(angle), cosine = std::cos(angle);
    const double ax = map.ax(), bx = map.bx(), ay = map.ay(), by = map.by();
    return boxOfPlaced(
        list,
        [&](const TypePoint& p) {
            const double dx = p.x - centroid.x, dy = p.y - centroid.y;
            const double ux = cosine * dx - sine * dy, uy = sine * dx + cosine * dy;
            return TypePoint(ax * ux + bx * uy, ay * ux + by * uy);
        },
        512, box);
}

// The user point at window position w under the map.
TypePoint userAt(const WindowTransform& map, const TypePoint& w) {
    TypePoint p;
    map.userAt(w.x, w.y, p.x, p.y);
    return p;
}

// A window position snapped to quarters of a pixel: its whole pixel and its
// phase (0 to 3) each way.
struct Snap {
    long x, y;
    int px, py;
    explicit Snap(const TypePoint& w) {
        const long qx = long(std::llround(w.x * phases)), qy = long(std::llround(w.y * phases));
        x = qx >= 0 ? qx / phases : -((-qx + phases - 1) / phases);
        y = qy >= 0 ? qy / phases : -((-qy + phases - 1) / phases);
        px = int(qx - x * phases), py = int(qy - y * phases);
    }
    TypePoint at() const {
        return TypePoint(double(x) + double(px) / phases, double(y) + double(py) / phases);
    }
};

// The part of the cells that holds anything, in every phase (the sheet's
// texels as read back, cells of box.w x box.h): a copy is laid from that
// part only, sparing the renderer the blending of the transparent rest,
// which leaves the frame as it is. All of the cell when nothing is drawn.
void inkOf(const std::vector<uint32_t>& texels, const Box& box, wobrender::CachedTexture& sheet) {
    int x0 = box.w, y0 = box.h, x1 = -1, y1 = -1;
    const int across = phases * box.w;
    for (int y = 0; y < phases * box.h; ++y)
        for (int x = 0; x < across; ++x)
            if (texels[size_t(y) * size_t(across) + size_t(x)] != 0) {
                const int cx = x % box.w, cy = y % box.h;
                x0 = std::min(x0, cx), x1 = std::max(x1, cx);
                y0 = std::min(y0, cy), y1 = std::max(y1, cy);
            }
    if (x1 < 0)
        x0 = 0, y0 = 0, x1 = box.w - 1, y1 = box.h - 1;
    sheet.inkX = x0, sheet.inkY = y0, sheet.inkW = x1 - x0 + 1, sheet.inkH = y1 - y0 + 1;
}

// The sheet of the picture (its content as contentOf gives it) turned by
// `angle`, drawn now when the cache has none and `draw` asks for it; null
// when there is none or the renderer cannot draw it.
const wobrender::CachedTexture* sheetFor(const TypePolyList& list, const std::string& content,
                                         double angle, const WindowTransform& map, bool draw) {
    wobrender::CacheKey key("sheet");
    key.addBytes(content.data(), content.size());
    const double scale[4] = {map.ax(), map.bx(), map.ay(), map.by()};
    key.add(angle).add(scale);
    wobrender::TextureCache& cache = wobrender::textureCache();
    if (const wobrender::CachedTexture* sheet = cache.find(key))
        return sheet;
    if (!draw)
        return nullptr;
    // The cell's box around the centre's pixel: the turned picture's, with
    // its centroid on the window's origin, a pixel wider and taller for the
    // phases.
    const TypePoint centroid = list.Centroid();
    Box box;
    if (!centroid.valid() || !turnedBoxOf(list, centroid, angle, map, box))
        return nullptr;
    box.w += 1, box.h += 1;
    wobrender::CachedTexture* sheet = cache.add(key);
    sheet->x0 = box.x0, sheet->y0 = box.y0, sheet->w = box.w, sheet->h = box.h;
    glPushAttrib(GL_TEXTURE_BIT);
    if (!cache.allocate(*sheet, phases * box.w, phases * box.h)) {
        glPopAttrib();
        return nullptr;
    }
    // Cell (i, j) holds the copy centred at phase (i, j) of its pixel; the
    // sheet is drawn as a stamp whose box is all the cells.
    TypePoint centres[phases * phases];
    double angles[phases * phases];
    for (int j = 0; j < phases; ++j)
        for (int i = 0; i < phases; ++i) {
            const TypePoint w(i * box.w - box.x0 + double(i) / phases,
                              j * box.h - box.y0 + double(j) / phases);
            centres[j * phases + i] = userAt(map, w);
            angles[j * phases + i] = angle;
        }
    const Box all{0, 0, phases * box.w, phases * box.h};
    static std::vector<uint32_t> texels; // kept from call to call
    const bool complete =
        drawStamps(list, centres, angles, phases * phases, map, all, sheet->texture, &texels);
    glPopAttrib();
    if (!complete) {
        cache.drop(*sheet);
        return nullptr;
    }
    inkOf(texels, box, *sheet);
    return sheet;
}

// The turns of a call's copies that are laid from sheets: those with a sheet
// already and those of two copies or more (a sheet costs sixteen copies).
// Beyond a few turns (homing shots, each its own) the copies are drawn.
struct Turn {
    double angle;
    int copies;
    const wobrender::CachedTexture* sheet;
};
std::vector<Turn> turns;

Turn* turnOf(double angle) {
    for (Turn& turn : turns)
        if (turn.angle == angle)
            return &turn;
    return nullptr;
}

// Lays the copies from sheets where it can and draws the others, snapped
// too, in their turn; false, having drawn nothing, when it cannot.
bool snapCopies(const TypePolyList& list, const TypePoint* centres, const double* angles,
                int count) {
    if (!wobrender::capabilities().framebuffers || !wobrender::libraryBlending())
        return false;
    const WindowTransform map = WindowTransform::current();
    static std::string content; // kept from call to call
    if (!map.affine() || map.ax() * map.by() - map.bx() * map.ay() == 0 ||
        !list.Centroid().valid() || !contentOf(list, content))
        return false;
    const size_t turnLimit = 8;
    turns.clear();
    for (int k = 0; k < count; ++k) {
        const double angle = angles ? angles[k] : 0;
        if (Turn* turn = turnOf(angle))
            ++turn->copies;
        else if (turns.size() < turnLimit)
            turns.push_back({angle, 1, nullptr});
    }
    wobrender::TextureCache& cache = wobrender::textureCache();
    cache.hold(); // the turns keep their sheets
    for (Turn& turn : turns)
        turn.sheet = sheetFor(list, content, turn.angle, map, turn.copies >= 2);
    cache.release();
    const wobrender::CachedTexture* bound = nullptr;
    auto stopLaying = [&bound] {
        if (bound) {
            quads.draw();
            wobrender::endWindowLayer();
            bound = nullptr;
        }
    };
    const int* vp = map.viewport;
    for (int k = 0; k < count; ++k) {
        const TypePoint w = windowAt(map, centres[k]);
        if (!(std::fabs(w.x) < 1e9 && std::fabs(w.y) < 1e9)) { // nowhere near the window
            stopLaying();
            list.DisplayCopies(&centres[k], angles ? &angles[k] : nullptr, 1);
            continue;
        }
        const Snap snap(w);
        const Turn* turn = turnOf(angles ? angles[k] : 0);
        const wobrender::CachedTexture* sheet = turn ? turn->sheet : nullptr;
        const long x0 = sheet ? snap.x + sheet->x0 : 0, y0 = sheet ? snap.y + sheet->y0 : 0;
        if (!sheet || x0 < vp[0] || y0 < vp[1] || x0 + sheet->w > vp[0] + vp[2] ||
            y0 + sheet->h > vp[1] + vp[3]) {
            stopLaying();
            const TypePoint at = userAt(map, snap.at());
            list.DisplayCopies(&at, angles ? &angles[k] : nullptr, 1);
            continue;
        }
        if (sheet != bound) {
            stopLaying();
            wobrender::beginWindowLayer();
            glBindTexture(GL_TEXTURE_2D, sheet->texture);
            bound = sheet;
        }
        ++laid;
        const int s = snap.px * sheet->w + sheet->inkX, t = snap.py * sheet->h + sheet->inkY;
        const long x = x0 + sheet->inkX, y = y0 + sheet->inkY;
        quads.add(float(s) / float(sheet->width), float(t) / float(sheet->height),
                  float(s + sheet->inkW) / float(sheet->width),
                  float(t + sheet->inkH) / float(sheet->height), float(x), float(y),
                  float(x + sheet->inkW), float(y + sheet->inkH));
    }
    stopLaying();
    return true;
}

} // namespace

void TypePolyList::DisplayStampedCopies(const TypePoint* centres, int count) const {
    if (count >= 2 && mNrPolys > 0 && stampCopies(*this, centres, count))
        return;
    DisplayCopies(centres, nullptr, count);
}

void TypePolyList::DisplaySnappedCopies(const TypePoint* centres, const double* angles,
                                        int count) const {
    if (count >= 1 && mNrPolys > 0 && snapCopies(*this, centres, angles, count))
        return;
    DisplayCopies(centres, angles, count);
}

unsigned long stampedCopiesLaid() {
    return laid;
}

void TypePolyAnimation::DisplayStampedCopies(const TypePoint* centres, int count) const {
    if (const TypePolyList* l = currentPoly())
        l->DisplayStampedCopies(centres, count);
}

void TypePolyAnimation::DisplaySnappedCopies(const TypePoint* centres, const double* angles,
                                             int count) const {
    if (const TypePolyList* l = currentPoly())
        l->DisplaySnappedCopies(centres, angles, count);
}
