// Geometry queries on points: vectors, angles, derived points, orientation
// and containment. Stateless; tolerances read the global EPS at each call.
// Boxes and line intersections are in intersections.cpp.
#include "MacWOB/WOB.h"

#include <cmath>

// Answers geometric questions with a few shared building blocks. Lengths and angles rest on the
// dot product and Norm, while derived points are mostly found as a fraction lambda along a line
// and handed to LerpPoint. Side and containment tests use the sign of a cross product, positive
// when the turn is anticlockwise with y upwards. PointInPolygon instead combines a bounding box,
// segment intersections and a parity count. The overloads taking pairs, triples or quadruples just
// unpack them, so a change belongs in the version that takes separate points.
double DotProduct(const TypePoint& Vector1, const TypePoint& Vector2) {
    return Vector1.x * Vector2.x + Vector1.y * Vector2.y;
}
double operator*(const TypePoint& Vector1, const TypePoint& Vector2) {
    return DotProduct(Vector1, Vector2);
}

double Norm(const TypePoint& Vector) {
    return std::sqrt(Vector.x * Vector.x + Vector.y * Vector.y);
}

// A vector no longer than EPS comes back unchanged, so callers cannot count on a length of one.
TypePoint Normalize(const TypePoint& Vector) {
    double n = Norm(Vector);
    return n > EPS ? Vector / n : Vector;
}

double Distance(const TypePoint& P, const TypePoint& Q) {
    return Norm(Q - P);
}

// The angle has no sign: it lies between 0 and PI and is the same with the vectors swapped.
double RadianAngleBetween(const TypePoint& V1, const TypePoint& V2) {
    // Rounding can push the cosine of parallel vectors just past 1, where acos
    // gives NaN instead of 0. A zero vector still gives NaN (0/0 passes the
    // comparisons untouched).
    double cosine = DotProduct(V1, V2) / (Norm(V1) * Norm(V2));
    if (cosine > 1.0)
        cosine = 1.0;
    else if (cosine < -1.0)
        cosine = -1.0;
    return std::acos(cosine);
}

// Direction from P to Q, anticlockwise from the positive x axis. atan only covers the right
// half-plane, so the quadrant is restored afterwards: (-1, 1) gives -PI/4 + PI = 3PI/4, and (1,
// -1) gives -PI/4 + 2PI = 7PI/4.
double RadianAngleOf(const TypePoint& P, const TypePoint& Q) {
    double dx = Q.x - P.x, dy = Q.y - P.y;
    // Tested first to keep a tiny dx out of the division. Coincident points also end here and give
    // 3PI/2, because dy is not above zero.
    if (std::fabs(dx) <= EPS) {
        return dy > 0 ? PI / 2 : 3 * PI / 2;
    }
    // Snapping to the axis keeps a rounding error just below zero from turning an angle of 0 into
    // nearly 2PI.
    if (std::fabs(dy) < EPS) {
        return dx > 0 ? 0 : PI;
    }
    double a = std::atan(dy / dx);
    if (dx < 0) {
        return a + PI;
    }
    return dy > 0 ? a : a + 2 * PI;
}

// Unlike RadianAngleOf there is no tolerance on DeltaY, and an exactly
// horizontal vector gives 0 whichever way it points.
double RadianAngleOfSlope(double DeltaX, double DeltaY) {
    if (std::fabs(DeltaX) <= EPS) {
        return DeltaY > 0 ? PI / 2 : 3 * PI / 2;
    }
    if (DeltaY == 0) {
        return 0;
    }
    double a = std::atan(DeltaY / DeltaX);
    if (DeltaX < 0) {
        return a + PI;
    }
    return DeltaY > 0 ? a : a + 2 * PI;
}
double RadianAngleOfSlope(const TypePoint& P1, const TypePoint& P2) {
    return RadianAngleOfSlope(P2.x - P1.x, P2.y - P1.y);
}
// Takes the point as a vector from the origin.
double RadianAngleOfSlope(const TypePoint& P1) {
    return RadianAngleOfSlope(P1.x, P1.y);
}

// Unlike Normalize, this scales even the shortest non-zero vector and turns a zero one into (0,
// 0), so no NaN from 0/0 reaches RadianAngle.
static TypePoint unitOrZero(const TypePoint& V) {
    double n = Norm(V);
    return n > 0 ? V / n : TypePoint(0, 0);
}

double RadianAngle(const TypePoint& P1, const TypePoint& P2, const TypePoint& P3) {
    TypePoint u = unitOrZero(P2 - P1), v = unitOrZero(P3 - P2);
    // For unit vectors the dot and cross products are the cosine and sine of the turn from the
    // first edge to the second.
    double c = u.x * v.x + u.y * v.y;
    double s = u.x * v.y - u.y * v.x;
    double theta = std::atan(c != 0 ? s / c : 0);
    // atan cannot tell opposite quadrants apart, so the signs of c and s choose the offset. For
    // (0, 0), (1, 0), (2, 1) both are about 0.707, atan gives PI/4 and the result is 5PI/4.
    if (c > 0 && s < 0) {
        theta += PI;
    } else if (c < 0 && s > 0) {
        theta += 2 * PI;
    } else if (c > 0 && s > 0) {
        theta += PI;
    }
    return theta;
}

void StandardizeAngle(double& Radians) {
    // fmod first, so a huge angle does not take forever; the loops then put
    // the value exactly where repeated subtraction would.
    if (std::fabs(Radians) > 1e6) {
        // fmod keeps the sign of its argument, so a negative angle is still negative here and is
        // raised by the second loop.
        Radians = std::fmod(Radians, 2 * PI);
    }
    // The comparison is strict, so exactly 2PI stays 2PI and the resulting range includes both
    // ends.
    while (Radians > 2 * PI) {
        Radians -= 2 * PI;
    }
    while (Radians < 0) {
        Radians += 2 * PI;
    }
}

TypePoint LerpPoint(const TypePoint& P1, const TypePoint& P2, double Lambda) {
    return TypePoint(LerpValue(P1.x, P2.x, Lambda), LerpValue(P1.y, P2.y, Lambda));
}
TypePoint LerpPoint(const TypePointPair& Edge, double Lambda) {
    return LerpPoint(Edge.P1, Edge.P2, Lambda);
}

TypePoint LerpPointByDistance(const TypePoint& P1, const TypePoint& P2, double distance) {
    double d = Distance(P1, P2);
    // Coincident points give no direction to move in, and the division below would fail, so the
    // distance is ignored.
    if (d <= 0) {
        return P2;
    }
    return LerpPoint(P1, P2, distance / d);
}

TypePoint DisplacePoint(const TypePoint& P, double DeltaX, double DeltaY) {
    return TypePoint(P.x + DeltaX, P.y + DeltaY);
}

TypePoint RadialPointInRadians(const TypePoint& P, double radius, double radians) {
    return TypePoint(P.x + radius * std::cos(radians), P.y + radius * std::sin(radians));
}

TypePoint RadialPointInDegrees(const TypePoint& P, double radius, double degrees) {
    return RadialPointInRadians(P, radius, degrees * 0.017453292519943295);
}

// The caller supplies the cosine and sine, so one pair can serve many points. Their squares must
// add up to 1, or the point is scaled too. With 0 and 1, (2, 0) about (1, 0) goes to (1, 1).
TypePoint RotatePointAbout(const TypePoint& P, const TypePoint& Pivot, double costheta,
                           double sintheta) {
    TypePoint d = P - Pivot;
    return TypePoint(Pivot.x + d.x * costheta - d.y * sintheta,
                     Pivot.y + d.y * costheta + d.x * sintheta);
}

// Projects R onto the line as a fraction of P1 to P2; dividing by the squared length avoids a
// square root. For (0, 0) to (4, 0) and R = (3, 5) it is 12 / 16 = 0.75. The two points must
// differ, or 0/0 gives NaN.
static double lambdaOfFoot(const TypePointPair& Line, const TypePoint& R) {
    TypePoint d = Line.P2 - Line.P1;
    return (d.x * (R.x - Line.P1.x) + d.y * (R.y - Line.P1.y)) / (d.x * d.x + d.y * d.y);
}

// lambda is not limited: below 0 or above 1 the foot lies beyond an end of the pair.
TypePoint NearestPointOnLineTo(const TypePointPair& Line, const TypePoint& R, double& lambda) {
    lambda = lambdaOfFoot(Line, R);
    return LerpPoint(Line.P1, Line.P2, lambda);
}

TypePoint NearestPointOnLineSegTo(const TypePointPair& Line, const TypePoint& R, double& lambda) {
    lambda = lambdaOfFoot(Line, R);
    // The caller receives the limited lambda, so a foot before P1 is reported as 0, just like one
    // exactly at P1.
    if (lambda < 0) {
        lambda = 0;
    } else if (lambda > 1) {
        lambda = 1;
    }
    return LerpPoint(Line.P1, Line.P2, lambda);
}

TypePoint PerpendicularBasePoint(const TypePointPair& Line, const TypePoint& OffLine) {
    double lambda;
    return NearestPointOnLineTo(Line, OffLine, lambda);
}
TypePoint PerpendicularBasePoint(const TypePoint& LineP1, const TypePoint& LineP2,
                                 const TypePoint& OffLine) {
    return PerpendicularBasePoint(TypePointPair(LineP1, LineP2), OffLine);
}

// The point lies beside P2, on the left when looking from P1 to P2; a negative distance puts it on
// the right. For (0, 0) to (4, 0) and distance 3, R is (4, 4), the fraction is 3 / 4 and the
// result is (4, 3).
TypePoint PerpendicularByDistance(const TypePointPair& Line, double distance) {
    TypePoint d = Line.P2 - Line.P1;
    TypePoint R = Line.P2 + TypePoint(-d.y, d.x);
    return LerpPointByDistance(Line.P2, R, distance);
}
TypePoint PerpendicularByDistance(const TypePoint& P, const TypePoint& Q, double distance) {
    return PerpendicularByDistance(TypePointPair(P, Q), distance);
}

// Gives 1 for anticlockwise, -1 for clockwise and 0 for collinear points. The comparison with zero
// is exact, so rounding can give nearly collinear points either sign.
int TriangleOrientation(const TypePoint& A, const TypePoint& B, const TypePoint& C) {
    double cross = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}
int TriangleOrientation(const TypePointTriple& Triple) {
    return TriangleOrientation(Triple.P1, Triple.P2, Triple.P3);
}

// A point exactly on the line is not to its left.
bool PointLeftOfLine(const TypePoint& P, const TypePoint& LineP1, const TypePoint& LineP2) {
    return (LineP2.x - LineP1.x) * (P.y - LineP1.y) - (LineP2.y - LineP1.y) * (P.x - LineP1.x) > 0;
}
bool PointLeftOfLine(const TypePoint& P, const TypePointPair& Line) {
    return PointLeftOfLine(P, Line.P1, Line.P2);
}
bool OnTheLeftOf(const TypePoint& P, const TypePointPair& Line) {
    return PointLeftOfLine(P, Line);
}
bool OnTheLeftOf(const TypePoint& P, const TypePoint& LineP1, const TypePoint& LineP2) {
    return PointLeftOfLine(P, LineP1, LineP2);
}

bool PointInTriangle(const TypePoint& P, const TypePoint& Vert1, const TypePoint& Vert2,
                     const TypePoint& Vert3) {
    // The three edges are taken in one sense of rotation, so an inside point gets equal signs
    // whichever way the triangle winds. On an edge of a proper triangle one sign is 0 and the
    // others are not, so the point counts as outside.
    int o1 = TriangleOrientation(Vert1, Vert2, P);
    int o2 = TriangleOrientation(Vert3, Vert1, P);
    int o3 = TriangleOrientation(Vert2, Vert3, P);
    return o1 == o2 && o2 == o3;
}
bool PointInTriangle(const TypePoint& P, const TypePointTriple& Triple) {
    return PointInTriangle(P, Triple.P1, Triple.P2, Triple.P3);
}

// The vertices must run anticlockwise; with clockwise ones no point passes. Points on an edge are
// outside.
bool PointInTriangleZQ(const TypePoint& P, const TypePoint& TriangleP1, const TypePoint& TriangleP2,
                       const TypePoint& TriangleP3) {
    return PointLeftOfLine(P, TriangleP1, TriangleP2) &&
           PointLeftOfLine(P, TriangleP2, TriangleP3) && PointLeftOfLine(P, TriangleP3, TriangleP1);
}
bool PointInTriangleZQ(const TypePoint& P, const TypePointTriple& Triangle) {
    return PointInTriangleZQ(P, Triangle.P1, Triangle.P2, Triangle.P3);
}

bool PointInTriangleArray(const TypePoint& P, int NrTriangles, TypePointTriple* Triangle) {
    for (int i = 0; i < NrTriangles; ++i) {
        if (PointInTriangle(P, Triangle[i])) {
            return true;
        }
    }
    return false;
}

// Being left of all four edges means inside only for a convex quadrilateral given anticlockwise.
bool PointInQuadrilateral(const TypePoint& P, const TypePoint& Vert1, const TypePoint& Vert2,
                          const TypePoint& Vert3, const TypePoint& Vert4) {
    return PointLeftOfLine(P, Vert1, Vert2) && PointLeftOfLine(P, Vert2, Vert3) &&
           PointLeftOfLine(P, Vert3, Vert4) && PointLeftOfLine(P, Vert4, Vert1);
}
bool PointInQuadrilateral(const TypePoint& P, const TypePointQuadruple& Quad) {
    return PointInQuadrilateral(P, Quad.P1, Quad.P2, Quad.P3, Quad.P4);
}

// The corners may be any two opposite ones, and the border counts as inside, unlike in the
// triangle tests.
bool PointInBox(const TypePoint& P, const TypePoint& LLCorner, const TypePoint& URCorner) {
    return Min(LLCorner.x, URCorner.x) <= P.x && P.x <= Max(LLCorner.x, URCorner.x) &&
           Min(LLCorner.y, URCorner.y) <= P.y && P.y <= Max(LLCorner.y, URCorner.y);
}
bool PointInBox(const TypePoint& P, const TypePointPair& Box) {
    return PointInBox(P, Box.P1, Box.P2);
}

void PolygonMinMaxBox(int NrVertices, TypePoint* Vertex, TypePoint& LLCorner, TypePoint& URCorner) {
    // With no vertices both corners keep the values the caller gave them.
    if (NrVertices < 1) {
        return;
    }
    LLCorner = URCorner = Vertex[0];
    for (int i = 1; i < NrVertices; ++i) {
        LLCorner.x = Min(LLCorner.x, Vertex[i].x);
        LLCorner.y = Min(LLCorner.y, Vertex[i].y);
        URCorner.x = Max(URCorner.x, Vertex[i].x);
        URCorner.y = Max(URCorner.y, Vertex[i].y);
    }
}

// Crossing count along a horizontal test segment from P to the bounding
// box's edge. A crossing exactly through a vertex is met by both edges that
// share the vertex; each of them counts only when its other end lies above
// the test line. A vertex where the outline passes through the line thus
// counts once, a vertex where it only touches the line twice or not at all,
// and an edge running along the line is judged by the edges at its ends.
bool PointInPolygon(const TypePoint& P, int NrVertices, TypePoint* Vertex) {
    if (NrVertices <= 0) {
        return false;
    }
    TypePoint LL, UR;
    PolygonMinMaxBox(NrVertices, Vertex, LL, UR);
    if (!PointInBox(P, LL, UR)) {
        return false;
    }
    // The segment runs left to the box's edge. If P is already on that edge it would have no
    // length, so it runs to the right edge instead.
    TypePoint E(LL.x, P.y);
    if (SamePoint(E, P)) {
        E = TypePoint(UR.x, P.y);
    }
    TypePointPair T(P, E);
    int n = NrVertices;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const TypePoint& A = Vertex[i];
        // The remainder joins the last vertex to the first, so the outline need not repeat its
        // first point.
        const TypePoint& B = Vertex[(i + 1) % n];
        TypePoint X = IntersectLineSegAndLineSeg(T, TypePointPair(A, B));
        if (!X.valid()) {
            continue;
        }
        // In the diamond (2, 0), (4, 2), (2, 4), (0, 2) with P = (2, 2), two edges meet the
        // segment at (0, 2). The one from (2, 4) adds 1, the one to (2, 0) adds 0, and the odd
        // total means inside.
        if (SamePoint(X, A)) {
            count += B.y > P.y;
        } else if (SamePoint(X, B)) {
            count += A.y > P.y;
        } else {
            ++count;
        }
    }
    return count % 2 == 1;
}
