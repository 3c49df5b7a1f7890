// DisplayCopies of TypePolyList and TypePolyAnimation: one picture drawn at
// many places (a row of enemies, a volley of shots) poly by poly, each poly
// of every copy in one primitive from vertex arrays.
//
// A software renderer pays far more for each primitive than for its few
// vertices, and drawing copies one after another costs a primitive per poly
// per copy. Here the copies' vertices are placed on the CPU (moved by the
// picture's centroid onto each centre, then turned about it, as CentreOn
// and a rotation about the centre would move them) and every poly goes out
// once for all copies: a fill as triangles of its fan (the triangles OpenGL
// makes of a convex polygon), a run of fills together, an outline or open
// line as its segments.
// Smooth polys are drawn copy by copy under a transformed modelview.
//
// Depends on OpenGL 1.1 client vertex and colour arrays (left as found) and
// on the Poly attributes, read at each call. Single-threaded.
#include "MacWOB/poly/poly_internal.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

// Where the copies stand: the offset of each from the picture's centroid and
// its turn.
struct Placement {
    TypePoint centroid;
    const TypePoint* centres;
    const double* angles;
    int count;
};

// Copy k of a placement, its turn's sine and cosine taken once for all of
// its vertices.
struct CopyAt {
    TypePoint offset, centre;
    bool turned;
    double sine, cosine;

    CopyAt(const Placement& at, int k)
        : offset(at.centres[k].x - at.centroid.x, at.centres[k].y - at.centroid.y),
          centre(at.centres[k]), turned(at.angles && at.angles[k] != 0),
          sine(turned ? std::sin(at.angles[k]) : 0), cosine(turned ? std::cos(at.angles[k]) : 1) {}

    // Vertex p of the picture in this copy.
    void place(const TypePoint& p, float* out) const {
        double x = p.x + offset.x, y = p.y + offset.y;
        if (turned) {
            const double dx = x - centre.x, dy = y - centre.y;
            x = centre.x + cosine * dx - sine * dy;
            y = centre.y + sine * dx + cosine * dy;
        }
        out[0] = static_cast<float>(x);
        out[1] = static_cast<float>(y);
    }
};

struct Scratch {
    std::vector<TypePoint> ring;
    std::vector<float> vertices;
    std::vector<GLubyte> colours; // of each vertex, for a run of fills
    std::vector<GLuint> indices;
    long lastFill = 0; // the colour of the run's last fill
};
Scratch scratch;

void ringOf(const TypePoly& poly, std::vector<TypePoint>& ring) {
    ring.clear();
    const PointNode* n = poly.start;
    for (int k = 0; k < poly.NrVertices(); ++k, n = n->next)
        ring.push_back(n->P);
}

// Every copy's ring, one after another, after the vertices already in
// scratch.vertices.
void placeRings(const std::vector<TypePoint>& ring, const Placement& at) {
    const size_t n = ring.size();
    const size_t first = scratch.vertices.size();
    scratch.vertices.resize(first + 2 * n * size_t(at.count));
    float* out = scratch.vertices.data() + first;
    for (int k = 0; k < at.count; ++k) {
        const CopyAt copy(at, k);
        for (size_t i = 0; i < n; ++i, out += 2)
            copy.place(ring[i], out);
    }
}

// The fills of a run of filled polys go out together, as triangles of one
// primitive with a colour for each vertex: the renderer pays for each
// primitive and each change of colour between them, and draws the
// triangles of one primitive in order, so the pixels are those of a
// primitive for each poly. The colour array is left as found, and the
// current colour the last fill's, as drawing the fills one by one leaves it
// (after a primitive drawn from a colour array it would be undefined).
void flushFills() {
    if (scratch.indices.empty())
        return; // a run adds vertices only with their triangles
    glVertexPointer(2, GL_FLOAT, 0, scratch.vertices.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, scratch.colours.data());
    const GLboolean hadColours = glIsEnabled(GL_COLOR_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawElements(GL_TRIANGLES, GLsizei(scratch.indices.size()), GL_UNSIGNED_INT,
                   scratch.indices.data());
    if (!hadColours)
        glDisableClientState(GL_COLOR_ARRAY);
    setGLColor(scratch.lastFill);
    scratch.vertices.clear();
    scratch.colours.clear();
    scratch.indices.clear();
}

// A filled poly's copies join the run of fills: their rings, the colour of
// each vertex and the fan triangles (the triangles OpenGL makes of a convex
// polygon) of every ring.
void addFills(const TypePoly& poly, const Placement& at) {
    ringOf(poly, scratch.ring);
    const size_t n = scratch.ring.size();
    if (n < 3)
        return;
    const GLuint base = GLuint(scratch.vertices.size() / 2);
    placeRings(scratch.ring, at);
    scratch.lastFill = poly.FillColour;
    const unsigned long c = static_cast<unsigned long>(poly.FillColour) & 0xFFFFFFFFul;
    const GLubyte rgba[4] = {GLubyte(c >> 24), GLubyte(c >> 16), GLubyte(c >> 8), GLubyte(c)};
    for (size_t v = 0; v < n * size_t(at.count); ++v)
        scratch.colours.insert(scratch.colours.end(), rgba, rgba + 4);
    for (int k = 0; k < at.count; ++k) {
        const GLuint ring = base + GLuint(n * size_t(k));
        for (size_t i = 1; i + 1 < n; ++i) {
            scratch.indices.push_back(ring);
            scratch.indices.push_back(ring + GLuint(i));
            scratch.indices.push_back(ring + GLuint(i + 1));
        }
    }
}

// The edges of every copy of an outline or open line, closing each when
// `closed`.
void outlineCopies(const TypePoly& poly, const Placement& at) {
    ringOf(poly, scratch.ring);
    const size_t n = scratch.ring.size();
    if (n < 2)
        return;
    placeRings(scratch.ring, at);
    const size_t edges = poly.Closed ? n : n - 1;
    for (int k = 0; k < at.count; ++k) {
        const GLuint base = GLuint(n * size_t(k));
        for (size_t i = 0; i < edges; ++i) {
            scratch.indices.push_back(base + GLuint(i));
            scratch.indices.push_back(base + GLuint((i + 1) % n));
        }
    }
    glLineWidth(static_cast<GLfloat>(PolyThickness));
    setGLColor(PolyColor);
    glVertexPointer(2, GL_FLOAT, 0, scratch.vertices.data());
    glDrawElements(GL_LINES, GLsizei(scratch.indices.size()), GL_UNSIGNED_INT,
                   scratch.indices.data());
    scratch.vertices.clear();
    scratch.indices.clear();
}

// A smooth poly keeps its own drawing, once per copy, moved by the
// modelview instead of on the CPU.
void displayEach(const TypePoly& poly, const Placement& at) {
    glMatrixMode(GL_MODELVIEW);
    for (int k = 0; k < at.count; ++k) {
        glPushMatrix();
        glTranslated(at.centres[k].x, at.centres[k].y, 0);
        if (at.angles && at.angles[k] != 0)
            glRotated(at.angles[k] * 180 / PI, 0, 0, 1);
        glTranslated(-at.centroid.x, -at.centroid.y, 0);
        poly.Display();
        glPopMatrix();
    }
}

// The straight modes as Display draws them: a filled poly without an
// outline, a closed or open one as its edges. Fills wait in the run until a
// poly of another kind, or the picture's end.
void displayCopiesOf(const TypePoly& poly, const Placement& at) {
    if (poly.Closed && poly.Fill && !poly.Smooth) {
        addFills(poly, at);
        return;
    }
    flushFills();
    if (poly.Smooth) {
        glDisableClientState(GL_VERTEX_ARRAY);
        displayEach(poly, at);
        glEnableClientState(GL_VERTEX_ARRAY);
        return;
    }
    outlineCopies(poly, at);
}

} // namespace

void TypePolyList::DisplayCopies(const TypePoint* centres, const double* angles, int count) const {
    if (count <= 0 || mNrPolys == 0)
        return;
    const Placement at{Centroid(), centres, angles, count};
    if (!at.centroid.valid())
        return;
    const GLboolean hadArray = glIsEnabled(GL_VERTEX_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const PolyNode* n = start; n != nullptr; n = n->next)
        displayCopiesOf(n->Poly, at);
    flushFills();
    if (!hadArray)
        glDisableClientState(GL_VERTEX_ARRAY);
}

void TypePolyAnimation::DisplayCopies(const TypePoint* centres, const double* angles,
                                      int count) const {
    if (const TypePolyList* l = currentPoly())
        l->DisplayCopies(centres, angles, count);
}
