// Geometry queries: angles, derived points, containment, boxes and
// intersections, with the boundary cases where exact and tolerant tests
// part ways.
#include "MacWOB/WOB.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
TypePoint P(double x, double y) {
    return TypePoint(x, y);
}
TypePointPair Pair(double x1, double y1, double x2, double y2) {
    return TypePointPair(P(x1, y1), P(x2, y2));
}
// The tolerance absorbs rounding from square roots and trigonometry. A failure is reported at
// these lines, not at the caller's, so the printed values have to identify the case.
void expectPoint(const TypePoint& got, double x, double y) {
    EXPECT_NEAR(got.x, x, 1e-9);
    EXPECT_NEAR(got.y, y, 1e-9);
}
} // namespace

TEST(Geometry, Angles) {
    // The rows pin conventions a caller could not guess. Coincident points give 3 * PI / 2, a
    // component of 0.00005 counts as zero, and RadianAngleOfSlope gives 0 for due west where
    // RadianAngleOf gives PI. RadianAngle returns 0 for a right angle, a straight line and a
    // reversal alike, so 0 does not tell these apart.
    struct {
        const char* what;
        double got, expected;
    } cases[] = {
        {"RadianAngleOf coincident", RadianAngleOf(P(0, 0), P(0, 0)), 3 * PI / 2},
        {"RadianAngleOf west", RadianAngleOf(P(0, 0), P(-1, 0)), PI},
        {"RadianAngleOf south-east", RadianAngleOf(P(0, 0), P(1, -1)), 7 * PI / 4},
        {"RadianAngleOf north-west", RadianAngleOf(P(0, 0), P(-1, 1)), 3 * PI / 4},
        {"RadianAngleOf nearly east", RadianAngleOf(P(0, 0), P(1, 0.00005)), 0},
        {"RadianAngleOfSlope west", RadianAngleOfSlope(-1, 0), 0},
        {"RadianAngleOfSlope south-west", RadianAngleOfSlope(-1, -1), 5 * PI / 4},
        {"RadianAngleOfSlope nearly south", RadianAngleOfSlope(0.00005, -3), 3 * PI / 2},
        {"RadianAngleOfSlope north-east", RadianAngleOfSlope(P(1, 1), P(2, 2)), PI / 4},
        {"RadianAngleOfSlope vector", RadianAngleOfSlope(P(1, -1)), 7 * PI / 4},
        {"RadianAngle right angle", RadianAngle(P(0, 0), P(1, 0), P(1, 1)), 0},
        {"RadianAngle general", RadianAngle(P(0, 0), P(1, 0), P(2, 1)), 5 * PI / 4},
        {"RadianAngle straight", RadianAngle(P(0, 0), P(1, 0), P(2, 0)), 0},
        {"RadianAngle reversal", RadianAngle(P(0, 0), P(1, 0), P(0, 0)), 0},
        {"RadianAngleBetween", RadianAngleBetween(P(1, 0), P(0, 2)), PI / 2},
        // Parallel and opposite vectors whose rounded cosine lands past +-1.
        {"RadianAngleBetween parallel",
         RadianAngleBetween(P(0.1, 0.6000000000000001), P(0.2, 1.2000000000000002)), 0},
        {"RadianAngleBetween opposite",
         RadianAngleBetween(P(0.1, 0.6000000000000001), P(-0.2, -1.2000000000000002)), PI},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.got, c.expected, 1e-12) << c.what;
    }
    // A zero vector has no direction, and dividing by its norm is 0 / 0. Keeping the cosine within
    // -1 to 1 must not turn that into a number. The case stands outside the table because
    // EXPECT_NEAR fails on NaN.
    EXPECT_TRUE(std::isnan(RadianAngleBetween(P(0, 0), P(1, 0))));
}

TEST(Geometry, StandardizeAngle) {
    // The accepted range is closed at both ends: 2 * PI stays as it is and does not become 0. The
    // row for -13 needs three full turns, giving about 5.85.
    struct {
        double in, out;
    } cases[] = {
        {-0.5, 2 * PI - 0.5}, {7, 7 - 2 * PI}, {2 * PI, 2 * PI}, {1, 1}, {-13, -13 + 6 * PI}};
    for (const auto& c : cases) {
        double a = c.in;
        StandardizeAngle(a);
        EXPECT_NEAR(a, c.out, 1e-12) << c.in;
    }
    // At this size 2 * PI is far below the spacing between doubles, so subtracting it changes
    // nothing and a plain subtraction loop would never end. Only the range is checked, since the
    // angle itself has lost its meaning.
    double huge = 1e300; // must end, somewhere in range
    StandardizeAngle(huge);
    EXPECT_TRUE(huge >= 0 && huge <= 2 * PI);
}

TEST(Geometry, DerivedPoints) {
    EXPECT_DOUBLE_EQ(Norm(P(3, 4)), 5);
    EXPECT_DOUBLE_EQ(Distance(P(1, 1), P(4, 5)), 5);
    // A vector this short comes back unchanged instead of being stretched to length 1.
    expectPoint(Normalize(P(0.00005, 0)), 0.00005, 0);
    expectPoint(Normalize(P(0, -2)), 0, -1);
    EXPECT_DOUBLE_EQ(P(1, 2) * P(3, 4), 11);
    // The fraction is not clamped: 1.5 runs past the second point. LerpPointByDistance does the
    // same with a length, 10 being twice the distance 5 from (0, 0) to (3, 4), and returns the
    // shared point when the two coincide.
    expectPoint(LerpPoint(P(0, 0), P(10, 20), 1.5), 15, 30);
    expectPoint(LerpPoint(Pair(0, 0, 10, 20), 0.5), 5, 10);
    expectPoint(LerpPointByDistance(P(0, 0), P(3, 4), 10), 6, 8);
    expectPoint(LerpPointByDistance(P(2, 2), P(2, 2), 10), 2, 2);
    expectPoint(DisplacePoint(P(1, 1), 2, -3), 3, -2);
    expectPoint(RadialPointInDegrees(P(1, 1), 2, 90), 1, 3);
    expectPoint(RadialPointInRadians(P(0, 0), 2, PI), -2, 0);
    // The last two arguments are the cosine and sine of the turn, here a quarter turn
    // anticlockwise: the offset (1, 0) becomes (0, 1).
    expectPoint(RotatePointAbout(P(2, 1), P(1, 1), 0, 1), 1, 2);

    double lambda = 0;
    // lambda is the position along the pair, 0 at its first point and 1 at its second. The line
    // version reports 15 / 10 = 1.5, whereas the segment version clamps lambda together with the
    // point.
    expectPoint(NearestPointOnLineTo(Pair(0, 0, 10, 0), P(15, 3), lambda), 15, 0);
    EXPECT_DOUBLE_EQ(lambda, 1.5);
    expectPoint(NearestPointOnLineSegTo(Pair(0, 0, 10, 0), P(15, 3), lambda), 10, 0);
    EXPECT_DOUBLE_EQ(lambda, 1);
    expectPoint(NearestPointOnLineSegTo(Pair(0, 0, 10, 0), P(-4, 3), lambda), 0, 0);
    EXPECT_DOUBLE_EQ(lambda, 0);
    expectPoint(PerpendicularBasePoint(P(0, 0), P(0, 10), P(3, 4)), 0, 4);
    // Two equal points define no line, so the result is an invalid point that callers must test
    // for.
    EXPECT_FALSE(PerpendicularBasePoint(P(1, 1), P(1, 1), P(3, 4)).valid());
    // The offset starts at the second point and goes to the left of the direction of travel; a
    // negative distance goes to the right.
    expectPoint(PerpendicularByDistance(P(0, 0), P(10, 0), 2), 10, 2);
    expectPoint(PerpendicularByDistance(Pair(0, 0, 10, 0), -2), 10, -2);
}

TEST(Geometry, OrientationAndContainment) {
    EXPECT_EQ(TriangleOrientation(P(0, 0), P(1, 0), P(0, 1)), 1);
    EXPECT_EQ(TriangleOrientation(TypePointTriple(P(0, 0), P(0, 1), P(1, 0))), -1);
    EXPECT_EQ(TriangleOrientation(P(0, 0), P(1, 1), P(2, 2)), 0);
    EXPECT_TRUE(PointLeftOfLine(P(0, 1), P(0, 0), P(1, 0)));
    EXPECT_FALSE(OnTheLeftOf(P(5, 0), Pair(0, 0, 1, 0))); // on the line is not left

    // The same triangle in both windings: PointInTriangle accepts either, PointInTriangleZQ only
    // the anticlockwise one.
    TypePoint ccw[3] = {P(0, 0), P(4, 0), P(0, 4)};
    TypePoint cw[3] = {P(0, 0), P(0, 4), P(4, 0)};
    EXPECT_TRUE(PointInTriangle(P(1, 1), ccw[0], ccw[1], ccw[2]));
    EXPECT_TRUE(PointInTriangle(P(1, 1), cw[0], cw[1], cw[2]));
    EXPECT_FALSE(PointInTriangle(P(0, 0), ccw[0], ccw[1], ccw[2])); // a corner
    EXPECT_FALSE(PointInTriangle(P(2, 0), ccw[0], ccw[1], ccw[2])); // an edge
    EXPECT_TRUE(PointInTriangleZQ(P(1, 1), ccw[0], ccw[1], ccw[2]));
    EXPECT_FALSE(PointInTriangleZQ(P(1, 1), cw[0], cw[1], cw[2]));

    // The first triangle misses (1, 1) and the second holds it, so the answer changes with the
    // count: 2 finds it, 1 must stop before it.
    TypePointTriple tris[2] = {TypePointTriple(P(10, 10), P(12, 10), P(10, 12)),
                               TypePointTriple(cw[0], cw[1], cw[2])};
    EXPECT_TRUE(PointInTriangleArray(P(1, 1), 2, tris));
    EXPECT_FALSE(PointInTriangleArray(P(1, 1), 1, tris));
    EXPECT_FALSE(PointInTriangleArray(P(1, 1), 0, tris));

    TypePointQuadruple square(P(0, 0), P(2, 0), P(2, 2), P(0, 2));
    EXPECT_TRUE(PointInQuadrilateral(P(1, 1), square));
    // The same square listed clockwise contains nothing, so callers must pass the corners
    // anticlockwise.
    EXPECT_FALSE(PointInQuadrilateral(P(1, 1), square.P4, square.P3, square.P2, square.P1));

    // Boxes differ from triangles here: the border counts as inside, and the two corners may come
    // in either order.
    EXPECT_TRUE(PointInBox(P(0, 5), P(10, 10), P(0, 0)));
    EXPECT_TRUE(PointInBox(P(10, 10), Pair(10, 10, 0, 0)));
    EXPECT_FALSE(PointInBox(P(10.001, 5), P(10, 10), P(0, 0)));
}

TEST(Geometry, PointInPolygon) {
    TypePoint square[4] = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
    // A concave "U": the notch between x 3 and 7 above y 4 is outside.
    TypePoint u[8] = {P(0, 0), P(10, 0), P(10, 10), P(7, 10), P(7, 4), P(3, 4), P(3, 10), P(0, 10)};
    // A diamond whose left corner lies exactly on the test segment, and an
    // outline that only touches the test line at a vertex (3, 6).
    TypePoint diamond[4] = {P(5, 0), P(10, 5), P(5, 10), P(0, 5)};
    // Looking left from (6, 6), the edge x = 0 is crossed once and (3, 6) is touched. An even-odd
    // count must take the touch as 0 or 2 crossings; taken as 1, the total would be even and the
    // point would seem outside.
    TypePoint notch[5] = {P(0, 0), P(10, 0), P(10, 10), P(3, 6), P(0, 10)};
    // A U whose floor (6, 5)-(2, 5) runs along the test line from (8, 5).
    TypePoint floorU[8] = {P(0, 0), P(10, 0), P(10, 10), P(6, 10),
                           P(6, 5), P(2, 5),  P(2, 10),  P(0, 10)};
    struct {
        const char* what;
        TypePoint* poly;
        int n;
        TypePoint p;
        bool inside;
    } cases[] = {
        {"square centre", square, 4, P(5, 5), true},
        {"outside the box", square, 4, P(11, 5), false},
        {"U arm", u, 8, P(1.5, 7), true},
        {"U notch", u, 8, P(5, 7), false},
        {"U base", u, 8, P(5, 2), true},
        {"diamond centre (ray through a corner)", diamond, 4, P(5, 5), true},
        {"diamond, just above the corner", diamond, 4, P(2, 5.5), true},
        {"diamond, left of the corner", diamond, 4, P(-1, 5), false},
        {"touching vertex, inside", notch, 5, P(6, 6), true},
        {"touching vertex, outside", notch, 5, P(5, 8), false},
        {"test line along an edge, inside", floorU, 8, P(8, 5), true},
        {"in the U's gap", floorU, 8, P(4, 7), false},
        {"no vertices", square, 0, P(5, 5), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointInPolygon(c.p, c.n, c.poly), c.inside) << c.what;
    }
    TypePoint LL, UR;
    PolygonMinMaxBox(8, u, LL, UR);
    expectPoint(LL, 0, 0);
    expectPoint(UR, 10, 10);
}

TEST(Geometry, Boxes) {
    EXPECT_TRUE(BoxesOverlap(Pair(0, 0, 1, 1), Pair(1, 1, 2, 2)));
    EXPECT_TRUE(BoxesOverlap(P(1, 1), P(0, 0), P(2, 2), P(0.5, 0.5)));
    EXPECT_FALSE(BoxesOverlap(Pair(0, 0, 1, 1), Pair(1.1, 0, 2, 1)));

    TypePointPair touching = IntersectBoxes(Pair(0, 0, 1, 1), Pair(1, 1, 2, 2));
    expectPoint(touching.P1, 1, 1);
    expectPoint(touching.P2, 1, 1);
    // The two functions report disjoint boxes differently. IntersectBoxes returns an invalid pair;
    // BoxIntersection returns false but still writes the larger lower corner (2, 2) and the
    // smaller upper corner (1, 1), an inverted box not to be used.
    EXPECT_FALSE(IntersectBoxes(Pair(0, 0, 1, 1), Pair(2, 2, 3, 3)).valid());
    TypePointPair result;
    EXPECT_FALSE(BoxIntersection(Pair(0, 0, 1, 1), Pair(2, 2, 3, 3), result));
    expectPoint(result.P1, 2, 2);
    expectPoint(result.P2, 1, 1);
    TypePoint LL, UR;
    EXPECT_TRUE(BoxIntersection(P(4, 4), P(0, 0), P(2, 6), P(6, 2), LL, UR));
    expectPoint(LL, 2, 2);
    expectPoint(UR, 4, 4);

    TypePointPair box = BoxToPointPair(P(10, 10), 4, 6);
    expectPoint(box.P1, 8, 7);
    expectPoint(box.P2, 12, 13);
    TypePointQuadruple q = PointPairToQuadruple(Pair(2, 3, 0, 0));
    expectPoint(q.P1, 0, 0);
    expectPoint(q.P2, 2, 0);
    expectPoint(q.P3, 2, 3);
    expectPoint(q.P4, 0, 3);
    // The triple starts at the right-hand point, and its middle corner is the right angle, at the
    // lower y of the two. Both cases here come out clockwise.
    TypePointTriple t = PointPairToTriple(Pair(0, 0, 2, 3));
    expectPoint(t.P1, 2, 3);
    expectPoint(t.P2, 2, 0);
    expectPoint(t.P3, 0, 0);
    t = PointPairToTriple(Pair(2, 0, 0, 3)); // the right point is the lower one
    expectPoint(t.P1, 2, 0);
    expectPoint(t.P2, 0, 0);
    expectPoint(t.P3, 0, 3);

    // The last edge closes the outline, running from the final corner back to the first.
    TypePointPair e1, e2, e3, e4;
    GetQuadrilateralEdges(q, e1, e2, e3, e4);
    expectPoint(e4.P1, 0, 3);
    expectPoint(e4.P2, 0, 0);
    GetTriangleEdges(t, e1, e2, e3);
    expectPoint(e3.P1, 0, 3);
    expectPoint(e3.P2, 2, 0);
}

TEST(Geometry, Intersections) {
    double l1 = 0, l2 = 0;
    EXPECT_FALSE(IntersectLineAndLine(Pair(0, 0, 1, 0), Pair(0, 1, 5, 1), l1, l2).valid());
    // Parallel lines set both values to -1, but -1 can also be a real position, as l2 shows below:
    // (3, -1) minus one step of (0, -1) is (3, 0). Only valid() tells the cases apart.
    EXPECT_EQ(l1, -1.0);
    EXPECT_EQ(l2, -1.0);
    // Crossing lines beyond both segments: the lines meet, the segments do not.
    TypePoint X = IntersectLineAndLine(P(0, 0), P(1, 0), P(3, -1), P(3, -2), l1, l2);
    expectPoint(X, 3, 0);
    EXPECT_DOUBLE_EQ(l1, 3);
    EXPECT_DOUBLE_EQ(l2, -1);
    EXPECT_FALSE(IntersectLineSegAndLineSeg(Pair(0, 0, 1, 0), Pair(3, -1, 3, -2)).valid());

    expectPoint(IntersectLineSegAndLineSeg(Pair(0, 0, 2, 0), Pair(1, -1, 1, 1)), 1, 0);
    EXPECT_TRUE(IntersectLineSegAndLineSeg(Pair(0, 0, 2, 0), Pair(1, -1, 1, 1), l1, l2));
    EXPECT_DOUBLE_EQ(l1, 0.5);
    EXPECT_DOUBLE_EQ(l2, 0.5);
    // Endpoints count (inclusive), and overlapping collinear segments do not.
    EXPECT_TRUE(IntersectLineSegAndLineSeg(Pair(0, 0, 2, 0), Pair(2, 0, 2, 5), l1, l2));
    EXPECT_FALSE(IntersectLineSegAndLineSeg(Pair(0, 0, 2, 0), Pair(1, 0, 3, 0), l1, l2));

    TypePointPair box = Pair(0, 0, 10, 10);
    EXPECT_TRUE(LineSegInBox(Pair(5, 5, 20, 20), box));
    // Neither end lies in the box, so testing the endpoints alone would miss this one.
    EXPECT_TRUE(LineSegInBox(P(-5, 5), P(15, 5), box)); // passes through
    EXPECT_FALSE(LineSegInBox(Pair(-5, 12, 15, 12), box));
    EXPECT_TRUE(
        LineSegInBox(Pair(-5, 10, 15, 10),
                     Pair(10, 10, 0, 0))); // along the top edge: meets the sides at their ends

    EXPECT_FALSE(LineSegInCircle(Pair(-5, 3, 5, 3), P(0, 0), 3)); // exactly radius away
    EXPECT_TRUE(LineSegInCircle(Pair(-5, 2.9, 5, 2.9), P(0, 0), 3));
    EXPECT_FALSE(LineSegInCircle(Pair(4, 0, 9, 0), P(0, 0), 3)); // the line would, the segment not
    // The thickness is the full width, so half of it is added to the radius: 3.5 is below 3 + 1,
    // while 4 equals it and, as for thin segments, does not count.
    EXPECT_TRUE(ThickLineSegInCircle(Pair(-5, 3.5, 5, 3.5), 2, P(0, 0), 3));
    EXPECT_FALSE(ThickLineSegInCircle(Pair(-5, 4, 5, 4), 2, P(0, 0), 3));
}
