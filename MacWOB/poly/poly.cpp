// TypePoly: the vertex ring and its editing, the cached box and centroid,
// transformation, and the straight-edged drawing modes.
//
// Depends on the geometry (Distance), matrices (ApplyMatrix) and primitives
// (DrawMarkerAt) of the core and on OpenGL for the strips and polygons.
// Indexed operations walk the ring from start, as callers expect of a linked
// ring; everything that visits every vertex walks it once.
#include "MacWOB/poly/poly_internal.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

const long DEFAULT_FILL_COLOUR = 0x000000FF; // black, until a caller sets one
const double DEFAULT_LAMBDA = 0.4;
const int INITIAL_STEPS = 5;

} // namespace

TypePoly::TypePoly()
    : mNrVertices(0), end(nullptr), ax(0), bx(0), cx(0), dx(0), ay(0), by(0), cy(0), dy(0),
      cachedBBDirty(true), cachedCentroidDirty(true), mLambda(DEFAULT_LAMBDA), start(nullptr),
      iSelected(0), Closed(false), Fill(false), Smooth(false), FillColour(DEFAULT_FILL_COLOUR),
      BezCoefft(nullptr), mNrSteps(INITIAL_STEPS) {}

TypePoly::TypePoly(const TypePoly& source) : TypePoly() {
    *this = source;
}

TypePoly& TypePoly::operator=(const TypePoly& source) {
    if (this == &source)
        return *this;
    DeleteAll();
    const PointNode* n = source.start;
    for (int k = 0; k < source.mNrVertices; ++k, n = n->next)
        AppendVertex(n->P);
    mLambda = source.mLambda;
    iSelected = source.iSelected;
    Closed = source.Closed;
    Fill = source.Fill;
    Smooth = source.Smooth;
    FillColour = source.FillColour;
    mNrSteps = source.mNrSteps;
    cachedBBDirty = cachedCentroidDirty = true;
    return *this;
}

TypePoly::~TypePoly() {
    DeleteAll();
    delete[] BezCoefft;
}

int TypePoly::NrVertices() const {
    return mNrVertices;
}

void TypePoly::AppendVertex(const TypePoint& p) {
    PointNode* node = new PointNode;
    node->P = p;
    if (start == nullptr) {
        node->prev = node->next = node;
        start = end = node;
    } else {
        node->prev = end;
        node->next = start;
        end->next = node;
        start->prev = node;
        end = node;
    }
    ++mNrVertices;
    mNrSteps = 10 * mNrVertices;
    cachedBBDirty = cachedCentroidDirty = true;
}

// Vertex k, 1 <= k <= count, or null.
static PointNode* nodeAt(PointNode* start, int count, int k) {
    if (k < 1 || k > count)
        return nullptr;
    PointNode* n = start;
    for (int i = 1; i < k; ++i)
        n = n->next;
    return n;
}

// Links a new node at p directly after vertex k (before vertex 1 for k = 0,
// making it start; after the last it becomes end). The caller has checked
// 0 <= k <= count on a ring that is not empty.
static PointNode* linkAfter(PointNode*& start, PointNode*& end, int& count, int k,
                            const TypePoint& p) {
    PointNode* before = (k == 0) ? end : nodeAt(start, count, k);
    PointNode* node = new PointNode;
    node->P = p;
    node->prev = before;
    node->next = before->next;
    before->next->prev = node;
    before->next = node;
    if (k == 0)
        start = node;
    else if (k == count)
        end = node;
    ++count;
    return node;
}

void TypePoly::InsertVertexAfter(int k, const TypePoint& p) {
    if (k < 0 || k > mNrVertices)
        return;
    if (mNrVertices == 0) {
        AppendVertex(p);
        return;
    }
    linkAfter(start, end, mNrVertices, k, p);
    cachedBBDirty = cachedCentroidDirty = true;
}

PointNode* TypePoly::InsertJumpAfter(int k, const TypePoint& p) {
    if (k < 0 || k > mNrVertices)
        return nullptr;
    if (mNrVertices == 0) {
        AppendVertex(p);
        return start;
    }
    return linkAfter(start, end, mNrVertices, k, p);
}

void TypePoly::ChangeVertex(int k, const TypePoint& p) {
    PointNode* n = nodeAt(start, mNrVertices, k);
    if (n == nullptr)
        return;
    n->P = p;
    cachedBBDirty = cachedCentroidDirty = true;
}

// Unlinks and frees n, moving start and end off it.
static void unlink(PointNode*& start, PointNode*& end, int& count, PointNode* n) {
    if (count == 1) {
        start = end = nullptr;
    } else {
        n->prev->next = n->next;
        n->next->prev = n->prev;
        if (n == start)
            start = n->next;
        if (n == end)
            end = n->prev;
    }
    --count;
    delete n;
}

void TypePoly::DeleteVertex(int k) {
    PointNode* n = nodeAt(start, mNrVertices, k);
    if (n == nullptr)
        return;
    unlink(start, end, mNrVertices, n);
    cachedBBDirty = cachedCentroidDirty = true;
}

void TypePoly::DeleteAll() {
    PointNode* n = start;
    for (int k = 0; k < mNrVertices; ++k) {
        PointNode* next = n->next;
        delete n;
        n = next;
    }
    mNrVertices = 0;
    start = end = nullptr;
    // Left clean, the caches would give the emptied poly its old box and
    // centroid.
    cachedBBDirty = cachedCentroidDirty = true;
}

void TypePoly::DeleteAllJumps() {
    PointNode* n = start;
    const int count = mNrVertices;
    for (int k = 0; k < count; ++k) {
        PointNode* next = n->next;
        if (n->jump != nullptr)
            unlink(start, end, mNrVertices, n);
        n = next;
    }
}

TypePoint TypePoly::Vertex(int k) const {
    const PointNode* n = nodeAt(start, mNrVertices, k);
    return n ? n->P : TypePoint();
}

TypePoint* TypePoly::VertexArray() const {
    TypePoint* points = new TypePoint[mNrVertices];
    const PointNode* n = start;
    for (int k = 0; k < mNrVertices; ++k, n = n->next)
        points[k] = n->P;
    return points;
}

int TypePoly::NearestVertexID(const TypePoint& p) const {
    int best = 0;
    double bestDistance = 0;
    const PointNode* n = start;
    for (int k = 1; k <= mNrVertices; ++k, n = n->next) {
        const double d = Distance(n->P, p);
        if (best == 0 || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

bool TypePoly::IsConvex() const {
    // The ring without repeated vertices: a corner is between two edges of
    // some length.
    std::vector<TypePoint> ring;
    const PointNode* n = start;
    for (int k = 0; k < mNrVertices; ++k, n = n->next)
        if (ring.empty() || Distance(ring.back(), n->P) > EPS * EPS)
            ring.push_back(n->P);
    while (ring.size() > 1 && Distance(ring.back(), ring.front()) <= EPS * EPS)
        ring.pop_back();
    const size_t count = ring.size();
    if (count < 3)
        return true;
    // Turning at each corner: the sign of the cross product of the edges
    // into and out of it, and the angle turned, which adds up to one full
    // turn for a ring that goes round once. A ring that lies on one line
    // encloses nothing and counts as convex.
    int sign = 0;
    double turned = 0;
    bool doublesBack = false;
    for (size_t k = 0; k < count; ++k) {
        const TypePoint a = ring[(k + count - 1) % count], b = ring[k], c = ring[(k + 1) % count];
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        const double cross = ux * vy - uy * vx, dot = ux * vx + uy * vy;
        // Straight within what 6 significant digits of a file keep.
        if (std::fabs(cross) <= 1e-6 + 1e-5 * std::hypot(ux, uy) * std::hypot(vx, vy)) {
            doublesBack = doublesBack || dot < 0;
            continue;
        }
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
        turned += std::atan2(cross, dot);
    }
    if (sign == 0)
        return true; // flat: nothing to fill
    return !doublesBack && std::fabs(std::fabs(turned) - 2 * PI) < 1e-3;
}

void TypePoly::boundingBox(TypePoint& UL, TypePoint& LR) const {
    if (cachedBBDirty) {
        if (mNrVertices == 0) {
            cachedBBUL.invalidate();
            cachedBBLR.invalidate();
        } else {
            cachedBBUL = cachedBBLR = start->P;
            const PointNode* n = start->next;
            for (int k = 2; k <= mNrVertices; ++k, n = n->next) {
                if (n->P.x < cachedBBUL.x)
                    cachedBBUL.x = n->P.x;
                else if (n->P.x > cachedBBLR.x)
                    cachedBBLR.x = n->P.x;
                if (n->P.y > cachedBBUL.y)
                    cachedBBUL.y = n->P.y;
                else if (n->P.y < cachedBBLR.y)
                    cachedBBLR.y = n->P.y;
            }
        }
        cachedBBDirty = false;
    }
    UL = cachedBBUL;
    LR = cachedBBLR;
}

TypePoint TypePoly::Centroid() const {
    if (cachedCentroidDirty) {
        if (mNrVertices == 0) {
            cachedCentroid.invalidate();
        } else {
            double sx = 0, sy = 0;
            const PointNode* n = start;
            for (int k = 0; k < mNrVertices; ++k, n = n->next) {
                sx += n->P.x;
                sy += n->P.y;
            }
            cachedCentroid = TypePoint(sx / mNrVertices, sy / mNrVertices);
        }
        cachedCentroidDirty = false;
    }
    return cachedCentroid;
}

void TypePoly::TransformByMatrix(const TypeMatrix& m) {
    PointNode* n = start;
    for (int k = 0; k < mNrVertices; ++k, n = n->next)
        n->P = ApplyMatrix(m, n->P);
    // The box and centroid are taken again from the moved vertices rather
    // than moved themselves: moved, they would round otherwise than taken
    // afresh, and what a picture gives would hang on whether anything asked
    // for them before the move (a repaint, in a game whose play must not
    // depend on its frames).
    cachedBBDirty = cachedCentroidDirty = true;
}

void TypePoly::Display() const {
    if (!Closed) {
        if (Smooth)
            DrawAsSmoothCurve();
        else
            DrawAsPolyline();
    } else if (!Fill) {
        if (Smooth)
            DrawAsSmoothShape();
        else
            DrawAsPolygon();
    } else {
        if (Smooth)
            FillAsSmoothShape();
        else
            FillAsPolygon();
    }
}

// One GL primitive through every vertex in ring order.
static void emitRing(GLenum mode, const PointNode* start, int count) {
    if (count == 0)
        return;
    glBegin(mode);
    const PointNode* n = start;
    for (int k = 0; k < count; ++k, n = n->next)
        glVertex2d(n->P.x, n->P.y);
    glEnd();
}

void TypePoly::DrawAsPolymarker() const {
    const PointNode* n = start;
    for (int k = 0; k < mNrVertices; ++k, n = n->next)
        DrawMarkerAt(n->P);
}

void TypePoly::DrawAsPolyline() const {
    glLineWidth(static_cast<float>(PolyThickness));
    setGLColor(PolyColor);
    emitRing(GL_LINE_STRIP, start, mNrVertices);
}

void TypePoly::DrawAsPolygon() const {
    glLineWidth(static_cast<float>(PolyThickness));
    setGLColor(PolyColor);
    emitRing(GL_LINE_LOOP, start, mNrVertices);
}

void TypePoly::FillAsPolygon() const {
    setGLColor(FillColour);
    emitRing(GL_POLYGON, start, mNrVertices);
}
