// Matrices (builders, products, application) and the random functions with
// fixed seeds.
#include "MacWOB/WOB.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {
// Checks transform matrices and the seeded random functions against values worked out by hand.
// Transformed points end in this helper, whose margin of 1e-12 absorbs the rounding left by sines
// and cosines of PI. The random tests reseed with srandom, because the functions draw from the one
// global random() sequence, so the seed and the number of draws already taken decide a result.
void expectPoint(const TypePoint& got, double x, double y) {
    EXPECT_NEAR(got.x, x, 1e-12);
    EXPECT_NEAR(got.y, y, 1e-12);
}
} // namespace

TEST(Matrices, Transforms) {
    struct {
        const char* what;
        TypeMatrix M;
        TypePoint in;
        double x, y;
    } cases[] = {
        {"rotate 90 degrees", RotationMatrixInDegrees(90), TypePoint(1, 0), 0, 1},
        {"rotate pi about (1, 1)", RotationMatrixAbout(TypePoint(1, 1), PI), TypePoint(2, 1), 0, 1},
        {"rotate 90 degrees about (1, 1)", RotationMatrixInDegreesAbout(TypePoint(1, 1), 90),
         TypePoint(2, 1), 1, 2},
        {"scale about (10, 10)", ScaleMatrixAbout(TypePoint(10, 10), 2, 3), TypePoint(11, 11), 12,
         13},
        {"right-hand matrix acts first", TranslationMatrix(3, 4) * ScaleMatrix(2, 2),
         TypePoint(1, 1), 5, 6},
        {"the other order", ScaleMatrix(2, 2) * TranslationMatrix(3, 4), TypePoint(1, 1), 8, 10},
        {"identity", IdentityMatrix(), TypePoint(-7, 9), -7, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For the right-hand-first row, scaling (1, 1) gives (2, 2) and the shift then gives (5,
        // 6). In the other order the shift gives (4, 5), which doubles to (8, 10).
        expectPoint(ApplyMatrix(c.M, c.in), c.x, c.y);
        expectPoint(c.M * c.in, c.x, c.y);
    }
}

TEST(Matrices, EntriesAndGroups) {
    TypeMatrix I = IdentityMatrix();
    // The transform sits in rows and columns 1 to 3, so index 0 stays 0 even in the identity.
    EXPECT_EQ(I.Element[0][0], 0);
    EXPECT_EQ(I.Element[3][3], 1);
    TypeMatrix Z = ZeroMatrix();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(Z.Element[i][j], 0);
        }
    }
    TypeMatrix R = RotationMatrix(PI / 6);
    EXPECT_NEAR(R.Element[1][2], -0.5, 1e-12);
    EXPECT_NEAR(R.Element[2][1], 0.5, 1e-12);
    TypeMatrix product = MultiplyMatrix(R, RotationMatrix(-PI / 6));
    EXPECT_NEAR(product.Element[1][1], 1, 1e-12);
    EXPECT_NEAR(product.Element[1][2], 0, 1e-12);

    TypeMatrix T = TranslationMatrix(1, 2);
    TypePointQuadruple q =
        T * TypePointQuadruple(TypePoint(0, 0), TypePoint(1, 0), TypePoint(1, 1), TypePoint(0, 1));
    expectPoint(q.P3, 2, 3);
    TypePointTriple t =
        ApplyMatrix(T, TypePointTriple(TypePoint(0, 0), TypePoint(1, 0), TypePoint()));
    expectPoint(t.P2, 2, 2);
    // The third point is a default, invalid one, and applying a matrix must not turn it into a
    // usable point.
    EXPECT_FALSE(t.P3.valid());
    TypePointPair p = T * TypePointPair(TypePoint(5, 5), TypePoint(6, 6));
    expectPoint(p.P2, 7, 8);
}

TEST(Random, RangesAndBounds) {
    srandom(42);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        int a = RandomIntegerBetween(5, 1), b = RandomIntegerBetween(1, 5);
        ASSERT_TRUE(a >= 1 && a <= 5 && b >= 1 && b <= 5);
        seen.insert(a);
        ASSERT_EQ(RandomIntegerBetween(3, 3), 3);
        // Holds even for a draw of exactly 0, since the event needs a draw strictly below the
        // probability.
        ASSERT_FALSE(Event(0.0));
        ASSERT_DOUBLE_EQ(Random(5.0, 5.0), 5.0);
        double r = Random(2.0, 4.0);
        ASSERT_TRUE(r >= 2.0 && r <= 4.0);
        double v = RandomVariate();
        ASSERT_TRUE(v >= 0.0 && v <= 1.0);
    }
    EXPECT_EQ(seen.size(), 5u);
    // Spans beyond an int still land between the bounds.
    int wide = RandomIntegerBetween(-2000000000, 2000000000);
    EXPECT_TRUE(wide >= -2000000000 && wide <= 2000000000);
}

TEST(Random, SeedsReproduceSequencesXBeforeY) {
    srandom(7);
    long r1 = random(), r2 = random();
    srandom(7);
    // The box is as wide as the largest value random() returns, so x scales back to the raw first
    // draw. Drawing y first would put r2 there instead.
    TypePoint P = RandomPointInBox(0, 0, 2147483647.0, 10);
    EXPECT_DOUBLE_EQ(P.x, static_cast<double>(r1));
    EXPECT_DOUBLE_EQ(P.y, 10 * (r2 / 2147483647.0));

    srandom(7);
    TypePoint Q = RandomPointInBox(TypePointPair(TypePoint(0, 0), TypePoint(2147483647.0, 10)));
    EXPECT_DOUBLE_EQ(Q.x, P.x);

    UserCoordXMin = 100, UserCoordXMax = 200, UserCoordYMin = -5, UserCoordYMax = 5;
    srandom(11);
    TypePoint R = RandomPoint();
    srandom(11);
    EXPECT_DOUBLE_EQ(R.x, Random(100, 200));
    EXPECT_DOUBLE_EQ(R.y, Random(-5, 5));

    srandom(3);
    double u = Random(1.0);
    srandom(3);
    EXPECT_EQ(Poisson(2.0, 0.5), u < 1.0);
    srandom(3);
    // Reseeding makes Event draw u again and compare it with itself.
    EXPECT_EQ(Event(u), false); // strictly less than
    srandom(3);
    EXPECT_EQ(Poisson(0.0, 0.04), false);
}
