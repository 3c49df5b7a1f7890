// WOB: a library for interactive 2-D graphics programs on OpenGL and GLUT.
//
// One window, a rectangle of user coordinates mapped onto it (y grows
// upward), an event loop calling the application's registered functions,
// drawing primitives whose colours and thicknesses come from global
// attribute variables, stroke-font text, geometry and matrix helpers,
// random numbers, polygons, polygon lists and animations stored in text
// files, vector images, move-draw-paint graphics, sprites and a backdrop.
//
// Conventions that hold for every family below:
// - Positions are user coordinates (doubles); thicknesses and point sizes
//   are pixels; angles are radians unless a name says degrees.
// - Colours are `long` values packed 0xRRGGBBAA in their low 32 bits; alpha
//   255 is opaque and blending is always on.
// - Indices of vertices and polygons start at 1; an index out of range makes
//   an operation do nothing or return an empty value.
// - Failures are one line on standard error and a false, 0, null or invalid
//   result. Nothing throws.
// - Objects that hold nodes own them; loading appends to what is held.
// - Everything runs on the event-loop thread; only ReadMilliseconds may be
//   called from other threads.

#ifndef MACWOB_WOB_H
#define MACWOB_WOB_H

#include <iosfwd>
#include <string>

typedef std::string AnsiString;

// ===========================================================================
// Points and coordinate systems
//
// A point holds two doubles; a NaN coordinate marks it invalid (the default
// constructor makes an invalid point). Pairs, triples and quadruples group
// points as segments/boxes, triangles and quadrilaterals; they are valid when
// every point is.
// ===========================================================================

extern const double PI;           // 3.141592653589793
extern double EPS;                // tolerance of SameValue, SamePoint, == and geometry; 0.0001
extern const double invalidValue; // quiet NaN

class TypePoint {
  public:
    double x;
    double y;

    TypePoint();
    TypePoint(double X, double Y);

    bool valid() const; // neither coordinate is NaN
    void invalidate();
    double HCx() const; // window pixels from the left edge
    double HCy() const; // window pixels from the top edge
};

class TypePointPair {
  public:
    TypePoint P1, P2;
    TypePointPair() {}
    TypePointPair(const TypePoint& p1, const TypePoint& p2) : P1(p1), P2(p2) {}
    bool valid() const { return P1.valid() && P2.valid(); }
    void invalidate() { P1.invalidate(), P2.invalidate(); }
};

class TypePointTriple {
  public:
    TypePoint P1, P2, P3;
    TypePointTriple() {}
    TypePointTriple(const TypePoint& p1, const TypePoint& p2, const TypePoint& p3)
        : P1(p1), P2(p2), P3(p3) {}
    bool valid() const { return P1.valid() && P2.valid() && P3.valid(); }
    void invalidate() { P1.invalidate(), P2.invalidate(), P3.invalidate(); }
};

class TypePointQuadruple {
  public:
    TypePoint P1, P2, P3, P4;
    TypePointQuadruple() {}
    TypePointQuadruple(const TypePoint& p1, const TypePoint& p2, const TypePoint& p3,
                       const TypePoint& p4)
        : P1(p1), P2(p2), P3(p3), P4(p4) {}
    bool valid() const { return P1.valid() && P2.valid() && P3.valid() && P4.valid(); }
    void invalidate() { P1.invalidate(), P2.invalidate(), P3.invalidate(), P4.invalidate(); }
};

// A part of a bitmap, in pixels of the image (see the bitmap module).
struct TRect {
    double Left, Top, Width, Height;
};

// (core: scalar helpers, point arithmetic, coordinate-system state and
// operations follow here)

// ===========================================================================
// Window, event loop, input and timers
// ===========================================================================

// ===========================================================================
// Drawing attributes and basic primitives
// ===========================================================================

// ===========================================================================
// Curves, arrows, axes and grid
// ===========================================================================

// ===========================================================================
// Text
// ===========================================================================

// ===========================================================================
// Geometry queries
// ===========================================================================

// ===========================================================================
// Matrices and random numbers
// ===========================================================================

// ===========================================================================
// Polygons (TypePoly), smoothing
// ===========================================================================

// ===========================================================================
// Polygon lists (TypePolyList) and their file format
// ===========================================================================

// ===========================================================================
// Polygon animations (TypePolyAnimation)
// ===========================================================================

// ===========================================================================
// Generic images
// ===========================================================================

// ===========================================================================
// Move-draw-paint graphics
// ===========================================================================

// ===========================================================================
// Sprites and the window backdrop
// ===========================================================================

#endif
