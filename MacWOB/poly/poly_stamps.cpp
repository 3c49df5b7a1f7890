// DisplayStampedCopies of TypePolyList and TypePolyAnimation: one picture at
// many places a whole number of window pixels apart (a row of a grid whose
// cells are whole units apart, on a window of the user rectangle's size),
// drawn once into a texture through a framebuffer object and laid at each
// place as one quad.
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
// Depends on framebuffer objects (OpenGL 3.0 or ARB_framebuffer_object),
// looked for at run time, and on the current matrices, viewport and blend
// function, read at each call. Single-threaded, like all drawing.
#include "MacWOB/poly/poly_internal.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

unsigned long laid = 0;

#ifndef __EMSCRIPTEN__

// Window positions of user points under the current matrices and viewport,
// when these map the plane without perspective (as every 2-D set-up does)
// and the plane lies within the clip volume's depth.
struct WindowMap {
    double ax = 0, bx = 0, cx = 0, ay = 0, by = 0, cy = 0; // wx = ax x + bx y + cx
    GLint viewport[4] = {0, 0, 0, 0};
    bool affine = false;

    WindowMap() {
        double m[16];
        currentWindowTransform(m, viewport);
        affine = m[3] == 0 && m[7] == 0 && m[15] == 1 && std::fabs(m[14]) <= 1;
        const double halfW = 0.5 * viewport[2], halfH = 0.5 * viewport[3];
        ax = m[0] * halfW, bx = m[4] * halfW, cx = viewport[0] + (m[12] + 1) * halfW;
        ay = m[1] * halfH, by = m[5] * halfH, cy = viewport[1] + (m[13] + 1) * halfH;
    }

    TypePoint at(const TypePoint& p) const {
        return TypePoint(ax * p.x + bx * p.y + cx, ay * p.x + by * p.y + cy);
    }
};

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
Corner stampedMove(const TypePoint& d, const Box& box, const GLint* viewport) {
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
bool boxOf(const TypePolyList& list, const TypePoint& offset, const WindowMap& map, Box& box) {
    return boxOfPlaced(
        list, [&](const TypePoint& p) { return map.at(p + offset); }, 2048, box);
}

// The textures stamps are laid from, taken in turn, so that drawing the next
// picture's need not wait for the renderer to finish laying the last.
struct StampTexture {
    GLuint name = 0;
    int width = 0, height = 0;
};
StampTexture textures[4];
int nextTexture = 0;

const StampTexture& textureFor(const Box& box) {
    StampTexture& texture = textures[nextTexture];
    nextTexture = (nextTexture + 1) % 4;
    if (texture.name == 0)
        glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    if (box.w > texture.width || box.h > texture.height) {
        texture.width = std::max(texture.width, box.w);
        texture.height = std::max(texture.height, box.h);
        allocateLayerTexture(texture.width, texture.height);
    }
    return texture;
}

// Draws the copies on `centres` (turned by `angles`, when not null) into
// the texture, the window box's corner on its first texel: the projection
// is moved and scaled so that the clip volume is the box, and no part of a
// copy outside the window is lost. False when the renderer cannot.
bool drawStamps(const TypePolyList& list, const TypePoint* centres, const double* angles, int count,
                const WindowMap& map, const Box& box, GLuint texture) {
    const bool complete = beginTextureDrawing(texture);
    if (complete) {
        glViewport(0, 0, box.w, box.h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, box.w, box.h);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // Normalised x of the window's viewport to that of the box: window
        // x of a point minus the box's corner, as a texel of the texture.
        const GLint* vp = map.viewport;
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
    }
    endTextureDrawing();
    return complete;
}

// Lays the copies from a texture where it can (see DisplayStampedCopies)
// and draws the others in their turn; false, having drawn nothing, when it
// cannot lay two.
bool stampCopies(const TypePolyList& list, const TypePoint* centres, int count) {
    if (!framebuffersAvailable() || !libraryBlending())
        return false;
    const TypePoint centroid = list.Centroid();
    const WindowMap map;
    Box box;
    if (!centroid.valid() || !map.affine || !boxOf(list, centres[0] - centroid, map, box))
        return false;
    // Where each copy's box lies, moved from the first's.
    const TypePoint first = map.at(centres[0]);
    moves.resize(size_t(count));
    int stamped = 0;
    for (int k = 0; k < count; ++k) {
        moves[size_t(k)] = stampedMove(map.at(centres[k]) - first, box, map.viewport);
        stamped += moves[size_t(k)].stamped;
    }
    if (stamped < 2)
        return false;
    glPushAttrib(GL_TEXTURE_BIT);
    const StampTexture& texture = textureFor(box);
    const bool drawn = drawStamps(list, centres, nullptr, 1, map, box, texture.name);
    glPopAttrib();
    if (!drawn)
        return false;
    const float sEnd = float(box.w) / float(texture.width);
    const float tEnd = float(box.h) / float(texture.height);
    bool laying = false;
    for (int k = 0; k < count; ++k) {
        const Corner& at = moves[size_t(k)];
        if (!at.stamped) {
            if (laying) {
                glEnd();
                endWindowLayer();
                laying = false;
            }
            list.DisplayCopies(&centres[k], nullptr, 1);
            continue;
        }
        if (!laying) {
            beginWindowLayer();
            glBindTexture(GL_TEXTURE_2D, texture.name);
            glBegin(GL_QUADS);
            laying = true;
        }
        ++laid;
        glTexCoord2f(0, 0);
        glVertex2i(at.x0, at.y0);
        glTexCoord2f(sEnd, 0);
        glVertex2i(at.x0 + box.w, at.y0);
        glTexCoord2f(sEnd, tEnd);
        glVertex2i(at.x0 + box.w, at.y0 + box.h);
        glTexCoord2f(0, tEnd);
        glVertex2i(at.x0, at.y0 + box.h);
    }
    if (laying) {
        glEnd();
        endWindowLayer();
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

// What a sheet was drawn from.
struct SheetKey {
    unsigned long long content = 0; // polys, colours and outline attributes
    double angle = 0, ax = 0, bx = 0, ay = 0, by = 0;
    bool operator==(const SheetKey& o) const {
        return content == o.content && angle == o.angle && ax == o.ax && bx == o.bx && ay == o.ay &&
               by == o.by;
    }
};

struct Sheet {
    SheetKey key;
    GLuint texture = 0;
    int width = 0, height = 0; // of the texture
    Box cell;                  // a cell's box, from the whole pixel of the copy's centre
    unsigned long used = 0;    // when last laid from
};
// The sheets kept, the least recently laid from drawn over when all are
// taken: more than the shot types and turns a frame lays.
const size_t sheetLimit = 48;
std::vector<Sheet> sheets;
unsigned long sheetClock = 0;

// A hash of everything DisplayCopies draws a picture of straight polys
// from; false for a picture with a smooth poly (drawn directly).
bool contentOf(const TypePolyList& list, unsigned long long& hash) {
    hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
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
                 const WindowMap& map, Box& box) {
    const double sine = std::sin(angle), cosine = std::cos(angle);
    return boxOfPlaced(
        list,
        [&](const TypePoint& p) {
            const double dx = p.x - centroid.x, dy = p.y - centroid.y;
            const double ux = cosine * dx - sine * dy, uy = sine * dx + cosine * dy;
            return TypePoint(map.ax * ux + map.bx * uy, map.ay * ux + map.by * uy);
        },
        512, box);
}

// The user point at window position w under the map.
TypePoint userAt(const WindowMap& map, const TypePoint& w) {
    const double det = map.ax * map.by - map.bx * map.ay;
    const double dx = w.x - map.cx, dy = w.y - map.cy;
    return TypePoint((map.by * dx - map.bx * dy) / det, (map.ax * dy - map.ay * dx) / det);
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

// The sheet of the key, drawn now when no sheet has it and `draw` asks for
// it; null when there is none or the renderer cannot draw it.
const Sheet* sheetFor(const TypePolyList& list, const SheetKey& key, const WindowMap& map,
                      bool draw) {
    for (Sheet& sheet : sheets)
        if (sheet.texture != 0 && sheet.key == key) {
            sheet.used = ++sheetClock;
            return &sheet;
        }
    if (!draw)
        return nullptr;
    // The cell's box around the centre's pixel: the turned picture's, with
    // its centroid on the window's origin, a pixel wider and taller for the
    // phases.
    const TypePoint centroid = list.Centroid();
    Box box;
    if (!centroid.valid() || !turnedBoxOf(list, centroid, key.angle, map, box))
        return nullptr;
    box.w += 1, box.h += 1;
    Sheet* sheet = nullptr;
    sheets.reserve(sheetLimit); // a call's turns keep pointers to their sheets
    if (sheets.size() < sheetLimit) {
        sheets.emplace_back();
        sheet = &sheets.back();
    } else {
        sheet = &*std::min_element(sheets.begin(), sheets.end(),
                                   [](const Sheet& a, const Sheet& b) { return a.used < b.used; });
    }
    sheet->key = key;
    sheet->cell = box;
    sheet->used = ++sheetClock;
    glPushAttrib(GL_TEXTURE_BIT);
    if (sheet->texture == 0)
        glGenTextures(1, &sheet->texture);
    glBindTexture(GL_TEXTURE_2D, sheet->texture);
    if (phases * box.w > sheet->width || phases * box.h > sheet->height) {
        sheet->width = std::max(sheet->width, phases * box.w);
        sheet->height = std::max(sheet->height, phases * box.h);
        allocateLayerTexture(sheet->width, sheet->height);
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
            angles[j * phases + i] = key.angle;
        }
    const Box all{0, 0, phases * box.w, phases * box.h};
    const bool complete =
        drawStamps(list, centres, angles, phases * phases, map, all, sheet->texture);
    glPopAttrib();
    if (!complete) {
        sheet->key = SheetKey();
        sheet->used = 0;
        return nullptr;
    }
    return sheet;
}

// The turns of a call's copies that are laid from sheets: those with a sheet
// already and those of two copies or more (a sheet costs sixteen copies).
// Beyond a few turns (homing shots, each its own) the copies are drawn.
struct Turn {
    double angle;
    int copies;
    const Sheet* sheet;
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
    if (!framebuffersAvailable() || !libraryBlending())
        return false;
    const WindowMap map;
    SheetKey key;
    if (!map.affine || map.ax * map.by - map.bx * map.ay == 0 || !list.Centroid().valid() ||
        !contentOf(list, key.content))
        return false;
    key.ax = map.ax, key.bx = map.bx, key.ay = map.ay, key.by = map.by;
    const size_t turnLimit = 8;
    turns.clear();
    for (int k = 0; k < count; ++k) {
        const double angle = angles ? angles[k] : 0;
        if (Turn* turn = turnOf(angle))
            ++turn->copies;
        else if (turns.size() < turnLimit)
            turns.push_back({angle, 1, nullptr});
    }
    for (Turn& turn : turns) {
        key.angle = turn.angle;
        turn.sheet = sheetFor(list, key, map, turn.copies >= 2);
    }
    const Sheet* bound = nullptr;
    auto stopLaying = [&bound] {
        if (bound) {
            glEnd();
            endWindowLayer();
            bound = nullptr;
        }
    };
    const GLint* vp = map.viewport;
    for (int k = 0; k < count; ++k) {
        const TypePoint w = map.at(centres[k]);
        if (!(std::fabs(w.x) < 1e9 && std::fabs(w.y) < 1e9)) { // nowhere near the window
            stopLaying();
            list.DisplayCopies(&centres[k], angles ? &angles[k] : nullptr, 1);
            continue;
        }
        const Snap snap(w);
        const Turn* turn = turnOf(angles ? angles[k] : 0);
        const Sheet* sheet = turn ? turn->sheet : nullptr;
        const Box& cell = sheet ? sheet->cell : Box();
        const long x0 = snap.x + cell.x0, y0 = snap.y + cell.y0;
        if (!sheet || x0 < vp[0] || y0 < vp[1] || x0 + cell.w > vp[0] + vp[2] ||
            y0 + cell.h > vp[1] + vp[3]) {
            stopLaying();
            const TypePoint at = userAt(map, snap.at());
            list.DisplayCopies(&at, angles ? &angles[k] : nullptr, 1);
            continue;
        }
        if (sheet != bound) {
            stopLaying();
            beginWindowLayer();
            glBindTexture(GL_TEXTURE_2D, sheet->texture);
            glBegin(GL_QUADS);
            bound = sheet;
        }
        ++laid;
        const float s0 = float(snap.px * cell.w) / float(sheet->width);
        const float s1 = float((snap.px + 1) * cell.w) / float(sheet->width);
        const float t0 = float(snap.py * cell.h) / float(sheet->height);
        const float t1 = float((snap.py + 1) * cell.h) / float(sheet->height);
        const GLint x = GLint(x0), y = GLint(y0);
        glTexCoord2f(s0, t0);
        glVertex2i(x, y);
        glTexCoord2f(s1, t0);
        glVertex2i(x + cell.w, y);
        glTexCoord2f(s1, t1);
        glVertex2i(x + cell.w, y + cell.h);
        glTexCoord2f(s0, t1);
        glVertex2i(x, y + cell.h);
    }
    stopLaying();
    return true;
}
#endif

} // namespace

void TypePolyList::DisplayStampedCopies(const TypePoint* centres, int count) const {
#ifndef __EMSCRIPTEN__
    if (count >= 2 && mNrPolys > 0 && stampCopies(*this, centres, count))
        return;
#endif
    DisplayCopies(centres, nullptr, count);
}

void TypePolyList::DisplaySnappedCopies(const TypePoint* centres, const double* angles,
                                        int count) const {
#ifndef __EMSCRIPTEN__
    if (count >= 1 && mNrPolys > 0 && snapCopies(*this, centres, angles, count))
        return;
#endif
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
