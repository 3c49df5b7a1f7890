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

// The polys lie within the hull of their vertices (rounded corners and
// splines too); outlines reach half their thickness beyond, smoothing a
// pixel more.
bool boxOf(const TypePolyList& list, const TypePoint& offset, const WindowMap& map, Box& box) {
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const PolyNode* n = list.start; n != nullptr; n = n->next) {
        const PointNode* v = n->Poly.start;
        for (int k = 0; k < n->Poly.NrVertices(); ++k, v = v->next) {
            const TypePoint w = map.at(v->P + offset);
            xmin = std::min(xmin, w.x), xmax = std::max(xmax, w.x);
            ymin = std::min(ymin, w.y), ymax = std::max(ymax, w.y);
        }
    }
    const double reach = std::max(1.0, PolyThickness / 2) + 2;
    if (!(xmin <= xmax && ymin <= ymax) || xmax - xmin > 2048 || ymax - ymin > 2048)
        return false;
    box.x0 = int(std::floor(xmin - reach)), box.y0 = int(std::floor(ymin - reach));
    box.w = int(std::ceil(xmax + reach)) - box.x0, box.h = int(std::ceil(ymax + reach)) - box.y0;
    return true;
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

// Draws the copy on `centre` into the texture, the box's corner on its
// first texel: the projection is moved and scaled so that the clip volume is
// the box, and no part of the copy outside the window is lost. False when
// the renderer cannot.
bool drawStamp(const TypePolyList& list, const TypePoint& centre, const WindowMap& map,
               const Box& box, const StampTexture& texture) {
    const bool complete = beginTextureDrawing(texture.name);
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
        list.DisplayCopies(&centre, nullptr, 1);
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
    const bool drawn = drawStamp(list, centres[0], map, box, texture);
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
#endif

} // namespace

void TypePolyList::DisplayStampedCopies(const TypePoint* centres, int count) const {
#ifndef __EMSCRIPTEN__
    if (count >= 2 && mNrPolys > 0 && stampCopies(*this, centres, count))
        return;
#endif
    DisplayCopies(centres, nullptr, count);
}

unsigned long stampedCopiesLaid() {
    return laid;
}

void TypePolyAnimation::DisplayStampedCopies(const TypePoint* centres, int count) const {
    if (const TypePolyList* l = currentPoly())
        l->DisplayStampedCopies(centres, count);
}
