// Points, validity, scalar helpers and point arithmetic.
#include "MacWOB/WOB.h"

#include <gtest/gtest.h>

#include <cmath>

// Pins down the scalar helpers and the point types: a NaN coordinate marks a point invalid,
// comparisons allow a tolerance, and arithmetic works coordinate by coordinate. An invalid point
// carries through sums and products and never equals another point, not even another invalid one.
// The tolerance is the global EPS, which one test widens and then restores for the tests that
// follow.
TEST(Points, ValidityFollowsNaN) {
    EXPECT_FALSE(TypePoint().valid());
    EXPECT_FALSE(TypePoint(1, invalidValue).valid());
    EXPECT_FALSE(TypePoint(std::nan(""), 1).valid());
    EXPECT_TRUE(TypePoint(0, 0).valid());
    TypePoint P(3, 4);
    P.invalidate();
    EXPECT_FALSE(P.valid());

    EXPECT_FALSE(TypePointPair().valid());
    EXPECT_TRUE(TypePointPair(TypePoint(0, 0), TypePoint(1, 1)).valid());
    EXPECT_FALSE(TypePointTriple(TypePoint(0, 0), TypePoint(1, 1), TypePoint()).valid());
    TypePointQuadruple Q(TypePoint(0, 0), TypePoint(1, 0), TypePoint(1, 1), TypePoint(0, 1));
    EXPECT_TRUE(Q.valid());
    Q.invalidate();
    // Checks each corner, because one bad corner alone would already make the whole quadruple
    // invalid.
    EXPECT_FALSE(Q.P1.valid() || Q.P2.valid() || Q.P3.valid() || Q.P4.valid());
}

TEST(Points, ComparisonsAreStrictWithinEps) {
    // A gap equal to EPS, 0.0001, already counts as different, while 0.00009 in the next check
    // does not.
    EXPECT_FALSE(SameValue(0.0, 0.0001));
    EXPECT_TRUE(SameValue(1.0, 1.00009));
    EXPECT_TRUE(SamePoint(TypePoint(1, 2), TypePoint(1.00005, 1.99995)));
    EXPECT_FALSE(TypePoint(1, 2) == TypePoint(1, 2.001));
    EXPECT_TRUE(TypePoint(1, 2) == TypePoint(1.00009, 2));
    EXPECT_FALSE(TypePoint() == TypePoint()); // NaN is never the same
    double savedEps = EPS;
    EPS = 0.01;
    // A gap of 0.005 passes only because EPS is read at the time of the call.
    EXPECT_TRUE(SameValue(1.0, 1.005));
    EPS = savedEps;
}

TEST(Points, RoundTruncatesAfterAddingAHalf) {
    struct {
        double x;
        int expected;
    } cases[] = {{2.5, 3}, {2.49, 2}, {-0.5, 0}, {-1.2, 0}, {-1.7, -1}, {0.0, 0}, {7.0, 7}};
    // -1.7 plus a half is -1.2, cut towards zero to -1; rounding down would give -2.
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.x), c.expected) << c.x;
    }
}

TEST(Points, MinMaxAbsSwapLerp) {
    EXPECT_EQ(Min(3, 5), 3);
    EXPECT_EQ(Max(3, 5), 5);
    EXPECT_DOUBLE_EQ(Min(3, 3.0), 3.0);
    EXPECT_DOUBLE_EQ(Max(2.0, 5), 5.0);
    EXPECT_DOUBLE_EQ(Min(2.5, 1), 1.0);
    EXPECT_DOUBLE_EQ(Max(4, 2.5), 4.0);
    // On a tie the first argument wins: tell -0.0 from 0.0 by its sign.
    EXPECT_TRUE(std::signbit(Min(-0.0, 0.0)));
    EXPECT_FALSE(std::signbit(Max(0.0, -0.0)));
    EXPECT_EQ(Abs(-3), 3);
    EXPECT_DOUBLE_EQ(Abs(-2.5), 2.5);
    int a = 1, b = 2;
    Swap(a, b);
    EXPECT_EQ(a * 10 + b, 21);
    TypePoint P(1, 2), Q(3, 4);
    Swap(P, Q);
    EXPECT_TRUE(SamePoint(P, TypePoint(3, 4)) && SamePoint(Q, TypePoint(1, 2)));
    EXPECT_DOUBLE_EQ(LerpValue(10, 20, 0.25), 12.5);
    // The fraction is not clamped: 10 + 1.5 x 10 = 25.
    EXPECT_DOUBLE_EQ(LerpValue(10, 20, 1.5), 25);
}

TEST(Points, Arithmetic) {
    TypePoint P(1, 2), Q(3, 5);
    EXPECT_TRUE(SamePoint(P + Q, TypePoint(4, 7)));
    EXPECT_TRUE(SamePoint(Q - P, TypePoint(2, 3)));
    EXPECT_TRUE(SamePoint(2 * P, TypePoint(2, 4)));
    EXPECT_TRUE(SamePoint(P * 3, TypePoint(3, 6)));
    EXPECT_TRUE(SamePoint(Q / 2, TypePoint(1.5, 2.5)));
    P += Q;
    EXPECT_TRUE(SamePoint(P, TypePoint(4, 7)));
    P -= TypePoint(1, 1);
    EXPECT_TRUE(SamePoint(P, TypePoint(3, 6)));
    P *= 0.5;
    EXPECT_TRUE(SamePoint(P, TypePoint(1.5, 3)));
    EXPECT_FALSE((TypePoint() + Q).valid());
    EXPECT_FALSE((TypePoint(1, invalidValue) * 2).valid());
}
