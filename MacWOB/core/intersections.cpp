// Boxes, lines and segments: overlap and intersection of boxes, conversions
// between pairs, triples and quadruples, and intersections of lines and
// segments with each other, with boxes and with circles. Stateless; the
// parallel-line tolerance is the global EPS.
#include "MacWOB/WOB.h"

#include <cmath>

namespace {
// Every box function here first sorts its two corners through extentOf, so a box may be given by
// either pair of opposite corners, in either order. The segment tests all rest on
// IntersectLineAndLine, which reports where two infinite lines meet as fractions, Lambda1 and
// Lambda2, along each pair: 0 is P1 and 1 is P2. A segment is hit when its fraction lies in 0..1,
// and parallel lines leave both at -1, so they fail that test without a separate flag. The circle
// tests instead compare a distance to the nearest point of the segment.
struct Extent {
    double xmin, xmax, ymin, ymax;
};
// Corners (5, 1) and (2, 7) give x from 2 to 5 and y from 1 to 7.
Extent extentOf(const TypePoint& A, const TypePoint& B) {
    return {Min(A.x, B.x), Max(A.x, B.x), Min(A.y, B.y), Max(A.y, B.y)};
}
} // namespace

// The comparisons include equality, so boxes that only touch overlap: x ranges 0..2 and 2..4 share
// x = 2.
bool BoxesOverlap(const TypePoint& LLBox1, const TypePoint& URBox1, const TypePoint& LLBox2,
                  const TypePoint& URBox2) {
    Extent b1 = extentOf(LLBox1, URBox1), b2 = extentOf(LLBox2, URBox2);
    return b2.xmin <= b1.xmax && b1.xmin <= b2.xmax && b2.ymin <= b1.ymax && b1.ymin <= b2.ymax;
}
bool BoxesOverlap(const TypePointPair& Box1, const TypePointPair& Box2) {
    return BoxesOverlap(Box1.P1, Box1.P2, Box2.P1, Box2.P2);
}

// The results are written even when the boxes are disjoint, and then come out inverted on some
// axis: x ranges 0..2 and 5..7 give a left of 5 and a right of 2. The return line reads the input
// corners again after that, so the results must be separate objects from the inputs.
bool BoxIntersection(const TypePoint& LLBox1, const TypePoint& URBox1, const TypePoint& LLBox2,
                     const TypePoint& URBox2, TypePoint& LLResult, TypePoint& URResult) {
    Extent b1 = extentOf(LLBox1, URBox1), b2 = extentOf(LLBox2, URBox2);
    LLResult = TypePoint(Max(b1.xmin, b2.xmin), Max(b1.ymin, b2.ymin));
    URResult = TypePoint(Min(b1.xmax, b2.xmax), Min(b1.ymax, b2.ymax));
    return BoxesOverlap(LLBox1, URBox1, LLBox2, URBox2);
}
bool BoxIntersection(const TypePointPair& Box1, const TypePointPair& Box2, TypePointPair& Result) {
    return BoxIntersection(Box1.P1, Box1.P2, Box2.P1, Box2.P2, Result.P1, Result.P2);
}

TypePointPair IntersectBoxes(const TypePointPair& Box1, const TypePointPair& Box2) {
    TypePointPair result;
    BoxIntersection(Box1, Box2, result);
    // Strict comparisons keep the zero-width box of two boxes that touch; only an inverted result,
    // from disjoint boxes, is invalidated.
    if (result.P2.x < result.P1.x || result.P2.y < result.P1.y) {
        result.invalidate();
    }
    return result;
}

// Centre (10, 5), width 4 and height 2 give (8, 4) and (12, 6).
TypePointPair BoxToPointPair(const TypePoint& Centre, double width, double height) {
    TypePoint half(width / 2, height / 2);
    return TypePointPair(Centre - half, Centre + half);
}

// The order is fixed whatever the order of the pair: counter-clockwise from (xmin, ymin), with y
// upwards.
TypePointQuadruple PointPairToQuadruple(const TypePointPair& Pair) {
    Extent e = extentOf(Pair.P1, Pair.P2);
    return TypePointQuadruple(TypePoint(e.xmin, e.ymin), TypePoint(e.xmax, e.ymin),
                              TypePoint(e.xmax, e.ymax), TypePoint(e.xmin, e.ymax));
}

// Makes a right triangle with the pair as hypotenuse and the right angle at P2, on the lower of
// the two y values. Starting from the point further right keeps the turn clockwise (y upwards):
// (0, 0) and (4, 3) give (4, 3), (4, 0), (0, 0).
TypePointTriple PointPairToTriple(const TypePointPair& Pair) {
    bool firstIsRight = Pair.P1.x >= Pair.P2.x;
    const TypePoint& A = firstIsRight ? Pair.P1 : Pair.P2;
    const TypePoint& B = firstIsRight ? Pair.P2 : Pair.P1;
    TypePoint corner = A.y >= B.y ? TypePoint(A.x, B.y) : TypePoint(B.x, A.y);
    return TypePointTriple(A, corner, B);
}

void GetTriangleEdges(const TypePointTriple& Triangle, TypePointPair& Edge1, TypePointPair& Edge2,
                      TypePointPair& Edge3) {
    Edge1 = TypePointPair(Triangle.P1, Triangle.P2);
    Edge2 = TypePointPair(Triangle.P2, Triangle.P3);
    Edge3 = TypePointPair(Triangle.P3, Triangle.P1);
}

void GetQuadrilateralEdges(const TypePointQuadruple& Quadrilateral, TypePointPair& Edge1,
                           TypePointPair& Edge2, TypePointPair& Edge3, TypePointPair& Edge4) {
    Edge1 = TypePointPair(Quadrilateral.P1, Quadrilateral.P2);
    Edge2 = TypePointPair(Quadrilateral.P2, Quadrilateral.P3);
    Edge3 = TypePointPair(Quadrilateral.P3, Quadrilateral.P4);
    Edge4 = TypePointPair(Quadrilateral.P4, Quadrilateral.P1);
}

// The parallel test applies EPS to the raw cross product, so how parallel
// two lines must be to count as such depends on their lengths.
TypePoint IntersectLineAndLine(const TypePointPair& Line1, const TypePointPair& Line2,
                               double& Lambda1, double& Lambda2) {
    TypePoint result;
    Lambda1 = Lambda2 = -1.0;
    TypePoint d1 = Line1.P2 - Line1.P1, d2 = Line2.P2 - Line2.P1, w = Line2.P1 - Line1.P1;
    double denom = d1.y * d2.x - d1.x * d2.y;
    // A pair whose two points coincide also makes denom zero, so it is treated as parallel to
    // everything.
    if (SameValue(denom, 0)) {
        return result;
    }
    // Solves Line1.P1 + Lambda1 * d1 = Line2.P1 + Lambda2 * d2. For (0, 0)-(4, 0) and (1, -1)-(1,
    // 1), denom is -8, Lambda1 is -2 / -8 = 0.25, the point is (1, 0) and Lambda2 is -4 / -8 =
    // 0.5.
    Lambda1 = (d2.x * w.y - d2.y * w.x) / denom;
    result = Line1.P1 + Lambda1 * d1;
    Lambda2 = (d1.x * w.y - d1.y * w.x) / denom;
    return result;
}
TypePoint IntersectLineAndLine(const TypePointPair& Line, const TypePoint& P2, const TypePoint& Q2,
                               double& Lambda1, double& Lambda2) {
    return IntersectLineAndLine(Line, TypePointPair(P2, Q2), Lambda1, Lambda2);
}
TypePoint IntersectLineAndLine(const TypePoint& P1, const TypePoint& Q1, const TypePointPair& Line,
                               double& Lambda1, double& Lambda2) {
    return IntersectLineAndLine(TypePointPair(P1, Q1), Line, Lambda1, Lambda2);
}
TypePoint IntersectLineAndLine(const TypePoint& P1, const TypePoint& Q1, const TypePoint& P2,
                               const TypePoint& Q2, double& Lambda1, double& Lambda2) {
    return IntersectLineAndLine(TypePointPair(P1, Q1), TypePointPair(P2, Q2), Lambda1, Lambda2);
}

// End points count as hits. Segments on the same line give false even where they overlap, since
// their lines are parallel.
bool IntersectLineSegAndLineSeg(const TypePointPair& Line1, const TypePointPair& Line2,
                                double& Lambda1, double& Lambda2) {
    IntersectLineAndLine(Line1, Line2, Lambda1, Lambda2);
    return 0 <= Lambda1 && Lambda1 <= 1 && 0 <= Lambda2 && Lambda2 <= 1;
}

TypePoint IntersectLineSegAndLineSeg(const TypePointPair& Line1, const TypePointPair& Line2) {
    double lambda1, lambda2;
    TypePoint X = IntersectLineAndLine(Line1, Line2, lambda1, lambda2);
    if (0 <= lambda1 && lambda1 <= 1 && 0 <= lambda2 && lambda2 <= 1) {
        return X;
    }
    // A default point stands for no intersection.
    return TypePoint();
}

bool LineSegInBox(const TypePointPair& LSeg, const TypePointPair& Box) {
    // A segment wholly inside the box crosses no edge, so the loop below would miss it.
    if (PointInBox(LSeg.P1, Box) || PointInBox(LSeg.P2, Box)) {
        return true;
    }
    Extent e = extentOf(Box.P1, Box.P2);
    const TypePoint corner[4] = {TypePoint(e.xmin, e.ymin), TypePoint(e.xmax, e.ymin),
                                 TypePoint(e.xmax, e.ymax), TypePoint(e.xmin, e.ymax)};
    // A segment running along an edge is parallel to that edge, but is still found where it meets
    // the two edges at right angles to it.
    for (int i = 0; i < 4; ++i) {
        double lambda1, lambda2;
        if (IntersectLineSegAndLineSeg(LSeg, TypePointPair(corner[i], corner[(i + 1) % 4]), lambda1,
                                       lambda2)) {
            return true;
        }
    }
    return false;
}
bool LineSegInBox(const TypePoint& LSegP1, const TypePoint& LSegP2, const TypePointPair& Box) {
    return LineSegInBox(TypePointPair(LSegP1, LSegP2), Box);
}

static double distanceToSegment(const TypePointPair& LSeg, const TypePoint& Centre) {
    double lambda;
    return Distance(Centre, NearestPointOnLineSegTo(LSeg, Centre, lambda));
}

// True also for a segment wholly inside the circle; one that just touches the rim is not in it.
bool LineSegInCircle(const TypePointPair& LSeg, const TypePoint& Centre, double radius) {
    return distanceToSegment(LSeg, Centre) < radius;
}

// Half the thickness is taken off the distance from the centre line: at distance 6 with thickness
// 4 and radius 5, 6 - 2 < 5 holds, though the bare segment would miss.
bool ThickLineSegInCircle(const TypePointPair& LSeg, double Thickness, const TypePoint& Centre,
                          double radius) {
    return distanceToSegment(LSeg, Centre) - Thickness * 0.5 < radius;
}
