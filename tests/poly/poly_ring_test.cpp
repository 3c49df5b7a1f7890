// The vertex ring of TypePoly, its caches and transformation, the Bezier and
// B-spline arithmetic and TriangulatePolygon. Nothing here draws.
#include "MacWOB/WOB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Vertices are numbered from 1, so points[0] becomes Vertex(1). Building through AppendVertex also
// leaves mNrSteps at ten per point, as the append test below shows.
TypePoly polyOf(const std::vector<TypePoint>& points) {
    TypePoly p;
    for (const TypePoint& q : points)
        p.AppendVertex(q);
    return p;
}

// Walks the ring both ways and checks the links agree with the count,
// start and end.
void expectConsistentRing(const TypePoly& p) {
    // An empty poly has a null start, so the walk and the final check, which both go through
    // start, must be skipped.
    if (p.NrVertices() == 0) {
        EXPECT_EQ(p.start, nullptr);
        return;
    }
    const PointNode* n = p.start;
    // The walk is bounded by the count, not by meeting start again, so a badly linked ring fails
    // the check after the loop instead of going round for ever.
    for (int k = 0; k < p.NrVertices(); ++k) {
        EXPECT_EQ(n->next->prev, n);
        n = n->next;
    }
    EXPECT_EQ(n, p.start);
    // In a closed ring the last vertex is the one before start, so looking it up by number and
    // going back one link must give the same place.
    EXPECT_EQ(p.Vertex(p.NrVertices()).x, p.start->prev->P.x);
}

// P is evaluated twice, so a call passed here is made twice and has to give the same point each
// time. As a macro it reports a failure at the line of the test that used it.
#define EXPECT_POINT(P, X, Y)                                                                      \
    do {                                                                                           \
        EXPECT_NEAR((P).x, (X), 1e-9);                                                             \
        EXPECT_NEAR((P).y, (Y), 1e-9);                                                             \
    } while (0)

} // namespace

TEST(PolyRing, NewPolyDefaultsAndEmptyQueries) {
    TypePoly p;
    EXPECT_EQ(p.NrVertices(), 0);
    EXPECT_EQ(p.mNrSteps, 5);
    EXPECT_EQ(p.iSelected, 0);
    EXPECT_FALSE(p.Closed || p.Fill || p.Smooth);
    EXPECT_FALSE(p.Vertex(1).valid());
    EXPECT_FALSE(p.Vertex(0).valid());
    EXPECT_EQ(p.NearestVertexID(TypePoint(0, 0)), 0);
    // Both corners begin with ordinary coordinates, so the invalid points expected below have to
    // be written by boundingBox.
    TypePoint UL(1, 1), LR(1, 1);
    p.boundingBox(UL, LR);
    EXPECT_FALSE(UL.valid());
    EXPECT_FALSE(LR.valid());
    EXPECT_FALSE(p.Centroid().valid());
}

TEST(PolyRing, AppendSetsStepsInsertAndDeleteDoNot) {
    TypePoly p;
    p.AppendVertex(TypePoint(0, 0));
    // Appending replaces the default of 5 with ten steps per vertex: 10 after one vertex, not 15,
    // and 30 after three.
    EXPECT_EQ(p.mNrSteps, 10);
    p.AppendVertex(TypePoint(1, 0));
    p.AppendVertex(TypePoint(1, 1));
    EXPECT_EQ(p.mNrSteps, 30);
    // The insertion makes four vertices, so index 4 is then the old (1, 1). Deleting it brings the
    // count back to three, with the steps at 30 throughout.
    p.InsertVertexAfter(1, TypePoint(0.5, -1));
    p.DeleteVertex(4);
    EXPECT_EQ(p.mNrSteps, 30);
    expectConsistentRing(p);
}

// InsertVertexAfter(k) takes k from 0 to the number of vertices and the new vertex gets number k +
// 1. So 0 gives a new start, the count gives a new end, and an index outside that range changes
// nothing.
TEST(PolyRing, InsertionsFollowTheIndexRule) {
    TypePoly p = polyOf({{0, 0}, {1, 0}, {1, 1}});
    p.InsertVertexAfter(0, TypePoint(9, 9));
    EXPECT_POINT(p.Vertex(1), 9, 9);
    EXPECT_EQ(p.start->prev->P.x, 1); // old last vertex before the new first
    EXPECT_POINT(p.start->prev->next->P, 9, 9);
    expectConsistentRing(p);

    TypePoly q = polyOf({{0, 0}, {1, 0}, {1, 1}});
    q.InsertVertexAfter(3, TypePoint(5, 5));
    EXPECT_EQ(q.NrVertices(), 4);
    EXPECT_POINT(q.Vertex(4), 5, 5);
    EXPECT_POINT(q.start->prev->P, 5, 5); // the new end
    q.InsertVertexAfter(5, TypePoint(7, 7));
    q.InsertVertexAfter(-1, TypePoint(7, 7));
    EXPECT_EQ(q.NrVertices(), 4);
    // The ring is now (0, 0), (1, 0), (6, 6), (1, 1), (5, 5). With five vertices, the 6 passed to
    // InsertJumpAfter below is just out of range.
    q.InsertVertexAfter(2, TypePoint(6, 6));
    EXPECT_POINT(q.Vertex(3), 6, 6);
    expectConsistentRing(q);

    EXPECT_EQ(q.InsertJumpAfter(6, TypePoint(0, 0)), nullptr);
    PointNode* j = q.InsertJumpAfter(0, TypePoint(8, 8));
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j, q.start);
}

TEST(PolyRing, InsertingIntoAnEmptyPolyAppends) {
    TypePoly p;
    p.InsertVertexAfter(0, TypePoint(3, 4));
    EXPECT_EQ(p.NrVertices(), 1);
    // An ordinary insertion leaves the steps alone, but here the poly was empty, so they are set
    // as an append sets them.
    EXPECT_EQ(p.mNrSteps, 10);
    // A ring of one vertex is linked to itself in both directions; neither link is null.
    EXPECT_EQ(p.start->next, p.start);
    EXPECT_EQ(p.start->prev, p.start);
    TypePoly q;
    PointNode* j = q.InsertJumpAfter(0, TypePoint(3, 4));
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(q.NrVertices(), 1);
    EXPECT_EQ(j->next, j);
}

TEST(PolyRing, ChangeAndDelete) {
    TypePoly p = polyOf({{0, 0}, {1, 0}, {1, 1}});
    p.ChangeVertex(2, TypePoint(2, 0));
    // Changing takes indexes from 1 to the count, unlike insertion, where 0 is allowed. With three
    // vertices, 4 and 0 must leave vertex 2 as it was just set.
    p.ChangeVertex(4, TypePoint(9, 9));
    p.ChangeVertex(0, TypePoint(9, 9));
    EXPECT_POINT(p.Vertex(2), 2, 0);
    p.DeleteVertex(1); // start moves on
    EXPECT_POINT(p.Vertex(1), 2, 0);
    p.DeleteVertex(2); // end moves back
    EXPECT_EQ(p.NrVertices(), 1);
    expectConsistentRing(p);
    p.DeleteVertex(0);
    p.DeleteVertex(2);
    EXPECT_EQ(p.NrVertices(), 1);
    // Removing the last vertex has to reset start to null, or the append below would link to a
    // node that is gone.
    p.DeleteVertex(1);
    EXPECT_EQ(p.NrVertices(), 0);
    EXPECT_EQ(p.start, nullptr);
    p.AppendVertex(TypePoint(1, 2)); // usable again
    EXPECT_POINT(p.Vertex(1), 1, 2);
}

TEST(PolyRing, DeleteAllJumpsKeepsOrdinaryVertices) {
    TypePoly p = polyOf({{0, 0}});
    PointNode* j = p.InsertJumpAfter(1, TypePoint(1, 1));
    j->jump = j; // any non-null link marks a jump node
    p.DeleteAllJumps();
    EXPECT_EQ(p.NrVertices(), 1);
    EXPECT_POINT(p.Vertex(1), 0, 0);
    expectConsistentRing(p);

    TypePoly q = polyOf({{0, 0}, {1, 0}});
    // Going from the highest index down keeps the lower ones pointing at the same places. The ring
    // becomes jump, (0, 0), jump, (1, 0), jump.
    for (int k : {2, 1, 0}) // jumps at the start, the middle and the end
        q.InsertJumpAfter(k, TypePoint(5, 5))->jump = q.start;
    q.DeleteAllJumps();
    EXPECT_EQ(q.NrVertices(), 2);
    expectConsistentRing(q);

    // When every node is a jump, the sweep has to end with an empty poly and not look for an
    // ordinary vertex to stop at.
    TypePoly r;
    PointNode* only = r.InsertJumpAfter(0, TypePoint(1, 1));
    only->jump = only;
    r.DeleteAllJumps();
    EXPECT_EQ(r.NrVertices(), 0);
    EXPECT_EQ(r.start, nullptr);
}

TEST(PolyRing, CopyIsDeep) {
    TypePoly p = polyOf({{0, 0}, {4, 1}, {2, 5}});
    p.Closed = p.Fill = true;
    p.FillColour = 0x11223344;
    p.iSelected = 2;
    // Three appends gave 30, so a 7 in the copy shows that the member itself was copied and not
    // worked out again from the vertices.
    p.mNrSteps = 7;
    TypePoly q(p);
    p.ChangeVertex(1, TypePoint(9, 9));
    EXPECT_POINT(q.Vertex(1), 0, 0);
    EXPECT_TRUE(q.Closed && q.Fill && !q.Smooth);
    EXPECT_EQ(q.FillColour, 0x11223344);
    EXPECT_EQ(q.iSelected, 2);
    EXPECT_EQ(q.mNrSteps, 7);
    // Self-assignment must keep the vertices; an assignment that released its own nodes first
    // would have nothing left to copy.
    q = q;
    EXPECT_EQ(q.NrVertices(), 3);
    q = p;
    EXPECT_POINT(q.Vertex(1), 9, 9);
    expectConsistentRing(q);
}

TEST(PolyRing, VertexArrayAndNearest) {
    TypePoly p = polyOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // The caller owns the array and releases it with delete[]. It counts from 0, so a[2] is
    // Vertex(3).
    TypePoint* a = p.VertexArray();
    EXPECT_POINT(a[2], 4, 4);
    delete[] a;
    EXPECT_EQ(p.NearestVertexID(TypePoint(3.9, 3)), 3);
    // A tie goes to the lower number, here and for (2, 4), which lies midway between vertices 3
    // and 4.
    EXPECT_EQ(p.NearestVertexID(TypePoint(2, 0)), 1); // equidistant from 1 and 2
    EXPECT_EQ(p.NearestVertexID(TypePoint(2, 4)), 3);
}

TEST(PolyRing, BoxAndCentroidAreCachedUntilAnEdit) {
    TypePoly p = polyOf({{0, 0}, {4, 1}, {2, 5}});
    TypePoint UL, LR;
    p.boundingBox(UL, LR);
    // The y axis points up: UL holds the least x and the greatest y, LR the greatest x and the
    // least y.
    EXPECT_POINT(UL, 0, 5);
    EXPECT_POINT(LR, 4, 0);
    EXPECT_POINT(p.Centroid(), 2, 2);

    // Positions changed behind the caches' back are not seen...
    p.start->P = TypePoint(-10, -10);
    p.boundingBox(UL, LR);
    EXPECT_POINT(UL, 0, 5);
    EXPECT_POINT(p.Centroid(), 2, 2);
    // ...an edit recomputes both.
    p.ChangeVertex(1, TypePoint(-1, 0));
    p.boundingBox(UL, LR);
    EXPECT_POINT(UL, -1, 5);
    // The vertices are now (-1, 0), (4, 1) and (2, 5), so the mean x is (-1 + 4 + 2) / 3. The
    // change to vertex 1 also replaced the position written directly into start.
    EXPECT_NEAR(p.Centroid().x, 5.0 / 3, 1e-12);
    // Emptying it is an edit too: an empty poly has no box and no centroid.
    p.DeleteAll();
    p.boundingBox(UL, LR);
    EXPECT_FALSE(UL.valid());
    EXPECT_FALSE(LR.valid());
    EXPECT_FALSE(p.Centroid().valid());
    p.AppendVertex(TypePoint(7, 8));
    EXPECT_POINT(p.Centroid(), 7, 8);
}

TEST(PolyRing, TransformTakesTheBoxAndCentroidAgainFromTheMovedVertices) {
    TypePoly p = polyOf({{0, 0}, {4, 1}, {2, 5}});
    TypePoint UL, LR;
    p.boundingBox(UL, LR);
    // Box and centroid are asked for before the move so that both caches are filled and a stale
    // value would show afterwards.
    p.Centroid();
    p.TransformByMatrix(TranslationMatrix(10, 0));
    EXPECT_POINT(p.Vertex(2), 14, 1);
    p.boundingBox(UL, LR);
    EXPECT_POINT(UL, 10, 5);
    EXPECT_POINT(LR, 14, 0);
    EXPECT_POINT(p.Centroid(), 12, 2);

    // A rotation gives the box of the turned vertices (the turned old corners
    // would make a box upside down).
    p.TransformByMatrix(RotationMatrixInDegrees(90));
    // A quarter turn takes (x, y) to (-y, x), so the vertices (10, 0), (14, 1), (12, 5) become (0,
    // 10), (-1, 14), (-5, 12).
    p.boundingBox(UL, LR);
    EXPECT_POINT(UL, -5, 14);
    EXPECT_POINT(LR, 0, 10);
    EXPECT_POINT(p.Centroid(), -2, 12);

    // What a poly gives after moves does not hang on whether anything asked
    // for its box or centroid between them: the same bits either way.
    TypePoly asked = polyOf({{0.1, 0.2}, {4.3, 1.7}, {2.9, 5.1}});
    TypePoly never = polyOf({{0.1, 0.2}, {4.3, 1.7}, {2.9, 5.1}});
    for (int i = 0; i < 50; i++) {
        asked.Centroid();
        asked.boundingBox(UL, LR);
        asked.TransformByMatrix(TranslationMatrix(0.37 * i, -0.11 * i));
        never.TransformByMatrix(TranslationMatrix(0.37 * i, -0.11 * i));
    }
    TypePoint askedUL, askedLR, neverUL, neverLR;
    asked.boundingBox(askedUL, askedLR);
    never.boundingBox(neverUL, neverLR);
    // These comparisons are exact on purpose: moving a cached value along with the vertices would
    // round differently from computing it afresh, and a tolerance would hide that.
    EXPECT_EQ(asked.Centroid().x, never.Centroid().x);
    EXPECT_EQ(asked.Centroid().y, never.Centroid().y);
    EXPECT_EQ(askedUL.x, neverUL.x);
    EXPECT_EQ(askedUL.y, neverUL.y);
    EXPECT_EQ(askedLR.x, neverLR.x);
    EXPECT_EQ(askedLR.y, neverLR.y);
}

TEST(Bezier, CoefficientsAndPoints) {
    TypePoly p = polyOf({{0, 0}, {10, 10}, {20, 0}, {30, 0}, {40, 0}});
    // Degree 4 needs five control points. The binomial coefficients are stored in the poly itself,
    // so this call has to come before any blending value or point is asked for.
    ComputeBezierCoefficients(&p, 4);
    ASSERT_NE(p.BezCoefft, nullptr);
    const double expected[] = {1, 4, 6, 4, 1};
    for (int k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(p.BezCoefft[k], expected[k]);
    // The weight of control point 2 is 6 * 0.5^2 * 0.5^2, which is 6 / 16.
    EXPECT_DOUBLE_EQ(BezierBlendingValue(&p, 4, 2, 0.5), 6.0 / 16);

    TypePoly q = polyOf({{0, 0}, {10, 10}, {20, 0}});
    ComputeBezierCoefficients(&q, 2);
    EXPECT_POINT(ComputeBezierPoint(&q, 0.5), 10, 5);
    EXPECT_POINT(ComputeBezierPoint(&q, 0), 0, 0);
    EXPECT_POINT(ComputeBezierPoint(&q, 1), 20, 0);
    ComputeBezierCoefficients(&q, 2); // again: the old array is released
    // At 0.25 the weights are 0.5625, 0.375 and 0.0625, so x is 3.75 + 1.25 = 5 and y is 3.75.
    EXPECT_POINT(ComputeBezierPoint(&q, 0.25), 5, 3.75);
}

TEST(BSpline, SegmentsMeet) {
    TypePoly p = polyOf({{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 12}});
    p.ComputeBSplineCoefficients(2);
    // The segment for index 2 starts at (P1 + 4 * P2 + P3) / 6, which is (5, 1) here.
    EXPECT_POINT(p.BSplinePoint(0), (0 + 24 + 6) / 6.0, (0 + 0 + 6) / 6.0);
    // The end point is kept before the next call replaces the coefficients. The segment for index
    // 3 must then start at the same place, (5, 5).
    const TypePoint endOfFirst = p.BSplinePoint(1);
    p.ComputeBSplineCoefficients(3);
    const TypePoint startOfSecond = p.BSplinePoint(0);
    EXPECT_POINT(endOfFirst, startOfSecond.x, startOfSecond.y);
}

namespace {

// Runs TriangulatePolygon on construction and owns the array it hands back. The count starts at
// -1, so a call that never set it would not pass for one that found no triangles.
struct Triangulation {
    int count = -1;
    TypePointTriple* triangles = nullptr;
    explicit Triangulation(std::vector<TypePoint> pts) {
        TriangulatePolygon(static_cast<int>(pts.size()), pts.data(), count, triangles);
    }
    ~Triangulation() { delete[] triangles; }
    // The area is signed: counterclockwise triangles add and clockwise ones subtract, so a
    // triangle turned the wrong way lowers the sum.
    double area() const {
        double a = 0;
        for (int k = 0; k < count; ++k) {
            const TypePointTriple& t = triangles[k];
            a += 0.5 *
                 ((t.P2.x - t.P1.x) * (t.P3.y - t.P1.y) - (t.P2.y - t.P1.y) * (t.P3.x - t.P1.x));
        }
        return a;
    }
};

} // namespace

TEST(Triangulate, ConvexSquareIsAFan) {
    Triangulation t({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // A polygon of n vertices splits into n - 2 triangles; here both share the first vertex, (0,
    // 0).
    ASSERT_EQ(t.count, 2);
    EXPECT_POINT(t.triangles[0].P1, 0, 0);
    EXPECT_POINT(t.triangles[0].P2, 1, 0);
    EXPECT_POINT(t.triangles[0].P3, 1, 1);
    EXPECT_POINT(t.triangles[1].P2, 1, 1);
    EXPECT_POINT(t.triangles[1].P3, 0, 1);
}

TEST(Triangulate, LShapedHexagonAvoidsTheReflexCorner) {
    const TypePoint reflex(1, 1);
    Triangulation t({{0, 0}, {2, 0}, {2, 1}, reflex, {1, 2}, {0, 2}});
    ASSERT_EQ(t.count, 4);
    // The 2 by 2 square has area 4 and the missing corner takes away 1.
    EXPECT_DOUBLE_EQ(t.area(), 3.0);
    for (int k = 0; k < t.count; ++k) {
        EXPECT_EQ(TriangleOrientation(t.triangles[k]), 1);
        // The reflex corner is itself a corner of some of these triangles, so this also relies on
        // PointInTriangle not counting a triangle's own corners as inside.
        EXPECT_FALSE(PointInTriangle(reflex, t.triangles[k]));
        // No triangle reaches into the notch of the L.
        const TypePointTriple& tr = t.triangles[k];
        EXPECT_FALSE(PointInTriangle(TypePoint(1.5, 1.5), tr));
    }
}

TEST(Triangulate, DegenerateInputEnds) {
    struct Case {
        const char* name;
        std::vector<TypePoint> pts;
        int count;
    } cases[] = {
        {"two points", {{0, 0}, {1, 0}}, 0},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0},
    };
    // Input without a counterclockwise corner to cut off must give a count of 0 and return, not
    // keep searching.
    for (const Case& c : cases) {
        Triangulation t(c.pts);
        EXPECT_EQ(t.count, c.count) << c.name;
    }
    // A self-crossing bow tie ends with whatever it found.
    Triangulation bow({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}});
    // Five points allow at most 5 - 2 = 3 triangles; which ones are found is left open.
    EXPECT_GE(bow.count, 0);
    EXPECT_LE(bow.count, 3);
}
