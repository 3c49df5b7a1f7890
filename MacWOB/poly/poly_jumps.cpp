// Crossing points of two polys and the fills that walk over them.
//
// FindAllPolyToPolyIntersections threads a linked pair of jump nodes into
// both rings at every crossing of their outlines; the inside and outside
// fills then walk the rings, changing ring at every jump node, and fill each
// closed walk. These are tools for interactive editing: every step is shown
// on screen (markers, ShowGraphics) and reported on standard error.
//
// The walks trust the jump links to lead back to where they started. Links
// that do not (a partner deleted or re-linked by hand) would make a walk
// circle for ever, so each walk also looks for a cycle that misses its start
// (Brent's method: compare with a checkpoint moved at every power of two)
// and then draws nothing.
#include "MacWOB/poly/poly_internal.h"

#include <cstdint>
#include <cstdio>
#include <vector>

void FindAllPolyToPolyIntersections(TypePoly& A, TypePoly& B) {
    PointNode* ai = A.start;
    // Both counts are read again before every pass: they grow as jump nodes
    // are threaded in, and the walk must visit the new edges too.
    for (int i = 1; i <= A.NrVertices(); ++i, ai = ai->next) {
        TypePointPair a(ai->P, ai->next->P);
        PointNode* bj = B.start;
        for (int j = 1; j <= B.NrVertices(); ++j, bj = bj->next) {
            const TypePointPair b(bj->P, bj->next->P);
            double t, s;
            if (!IntersectLineSegAndLineSeg(a, b, t, s) || t <= EPS || t >= 1 - EPS)
                continue;
            const TypePoint P = LerpPoint(a, t);
            MarkerColor = YELLOW;
            DrawMarkerAt(P);
            ShowGraphics();
            PointNode* na = A.InsertJumpAfter(i, P);
            PointNode* nb = B.InsertJumpAfter(j, P);
            na->jump = nb;
            nb->jump = na;
            // Later crossings with the rest of B lie between vertex i and P;
            // the next edge of B starts at P (bj->next is now nb).
            a.P2 = P;
        }
    }
}

namespace {

// Follows a walk of `advance` from s and returns the number of steps back to
// s, or 0 when the walk enters a cycle that misses s.
template <typename State, typename Advance> int stepsBackToStart(State s, Advance advance) {
    State checkpoint = s;
    State cur = s;
    int power = 1, sinceCheckpoint = 0, steps = 0;
    do {
        advance(cur);
        ++steps;
        if (cur.node == s.node)
            return steps;
        if (cur == checkpoint)
            return 0;
        if (++sinceCheckpoint == power) {
            checkpoint = cur;
            power *= 2;
            sinceCheckpoint = 0;
        }
    } while (true);
}

struct OutsideWalk {
    PointNode* node;
    bool forward;
    bool operator==(const OutsideWalk& o) const { return node == o.node && forward == o.forward; }
};

// At a jump node the walk turns round and carries on in the other ring.
void advanceOutside(OutsideWalk& w) {
    if (w.node->jump != nullptr) {
        w.forward = !w.forward;
        w.node = w.node->jump;
    }
    w.node = w.forward ? w.node->next : w.node->prev;
}

struct InsideWalk {
    PointNode* node;
    bool operator==(const InsideWalk& o) const { return node == o.node; }
};

// Forward always; a jump node and its partner share their point, so the walk
// passes straight on to the partner and records the crossing once.
void advanceInside(InsideWalk& w) {
    w.node = w.node->next;
    w.node->used = true;
    if (w.node->jump != nullptr)
        w.node = w.node->jump;
}

// The recorded outline filled in `colour`, FillColor restored afterwards.
void fillRecorded(std::vector<TypePoint>& points, unsigned long colour) {
    const long saved = FillColor;
    FillColor = static_cast<long>(colour);
    FillPolygon(static_cast<int>(points.size()), points.data());
    FillColor = saved;
}

std::uintptr_t addressOf(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

} // namespace

void TypePoly::FillOneOutsidePolygon(PointNode* s, unsigned long colour) const {
    if (s == nullptr)
        return;
    const int steps = stepsBackToStart(OutsideWalk{s, true}, advanceOutside);
    std::vector<TypePoint> points;
    points.reserve(steps);
    OutsideWalk w{s, true};
    for (int k = 0; k < steps; ++k) {
        advanceOutside(w);
        points.push_back(w.node->P);
        w.node->used = true;
    }
    if (!points.empty())
        fillRecorded(points, colour);
}

void TypePoly::FillOneInsidePolygon(PointNode* s, unsigned long colour) const {
    if (s == nullptr)
        return;
    // The counting walk shows every node it leaves from.
    auto showAndAdvance = [](InsideWalk& w) {
        w.node->used = true;
        MarkerColor = BLACK;
        DrawMarkerAt(w.node->P);
        ShowGraphics();
        advanceInside(w);
    };
    const int steps = stepsBackToStart(InsideWalk{s}, showAndAdvance);
    std::vector<TypePoint> points;
    points.reserve(steps);
    InsideWalk w{s};
    for (int k = 0; k < steps; ++k) {
        points.push_back(w.node->P);
        advanceInside(w);
    }
    if (!points.empty())
        fillRecorded(points, colour);
}

// Repeatedly fills from the first node, in ring order, that no walk has used
// yet (and that is a jump node, for the inside fill). Each round marks at
// least its start node, so the rounds end.
static void fillEveryWalk(const TypePoly& poly, bool jumpsOnly, const char* message,
                          void (TypePoly::*fillOne)(PointNode*, unsigned long) const,
                          unsigned long colour) {
    const int count = poly.NrVertices();
    if (count == 0)
        return;
    PointNode* n = poly.start;
    for (int k = 0; k < count; ++k, n = n->next)
        n->used = false;
    for (;;) {
        PointNode* unused = nullptr;
        n = poly.start;
        for (int k = 0; k < count && unused == nullptr; ++k, n = n->next)
            if (!n->used && (!jumpsOnly || n->jump != nullptr))
                unused = n;
        if (unused == nullptr)
            return;
        MarkerColor = 0xFF00FFFF;
        DrawMarkerAt(unused->P);
        ShowGraphics();
        std::fprintf(stderr, message, static_cast<unsigned long>(addressOf(&poly)));
        (poly.*fillOne)(unused, colour);
        unused->used = true;
    }
}

void TypePoly::FillOutsidePolygons(unsigned long colour) const {
    fillEveryWalk(*this, false, "TypePoly::FillOutsidePolygons(%lx) - Unused node found.\n",
                  &TypePoly::FillOneOutsidePolygon, colour);
}

void TypePoly::FillInsidePolygons(unsigned long colour) const {
    fillEveryWalk(*this, true, "TypePoly::FillInsidePolygons(%lx) - Unused jump node found.\n",
                  &TypePoly::FillOneInsidePolygon, colour);
}
