// 3 x 3 homogeneous matrices for 2-D affine transforms, held in rows and
// columns 1..3 of a 4 x 4 array: builders, products and application to
// points and groups of points.
#include "MacWOB/WOB.h"

#include <cmath>

// Points are treated as columns (x, y, 1), so a product applies its right-hand matrix first. The
// constructor zeroes the whole array, including the unused row and column 0, and the other
// builders start from the identity and overwrite only what they need. That leaves the bottom row
// at 0, 0, 1, which products of such matrices keep and ApplyMatrix relies on.
TypeMatrix::TypeMatrix() : Element{} {}

TypeMatrix ZeroMatrix() {
    return TypeMatrix();
}

TypeMatrix IdentityMatrix() {
    TypeMatrix M;
    M.Element[1][1] = M.Element[2][2] = M.Element[3][3] = 1;
    return M;
}

// Column 3 is multiplied by the point's constant 1, which is how a matrix product can add a
// displacement.
TypeMatrix TranslationMatrix(double DisplacementX, double DisplacementY) {
    TypeMatrix M = IdentityMatrix();
    M.Element[1][3] = DisplacementX;
    M.Element[2][3] = DisplacementY;
    return M;
}

// Positive angles turn counter-clockwise with y upwards: PI / 2 takes (1, 0) to (0, 1), up to
// rounding.
TypeMatrix RotationMatrix(double Radians) {
    TypeMatrix M = IdentityMatrix();
    double c = std::cos(Radians), s = std::sin(Radians);
    M.Element[1][1] = c;
    M.Element[1][2] = -s;
    M.Element[2][1] = s;
    M.Element[2][2] = c;
    return M;
}

TypeMatrix RotationMatrixInDegrees(double Degrees) {
    return RotationMatrix((Degrees * PI) / 180.0);
}

TypeMatrix ScaleMatrix(double ScaleFactorX, double ScaleFactorY) {
    TypeMatrix M = IdentityMatrix();
    M.Element[1][1] = ScaleFactorX;
    M.Element[2][2] = ScaleFactorY;
    return M;
}

// Read from right to left: move the fulcrum to the origin, rotate, move back. A quarter turn about
// (2, 1) takes (3, 1) through (1, 0) and (0, 1) to (2, 2).
TypeMatrix RotationMatrixAbout(const TypePoint& Fulcrum, double Radians) {
    TypeMatrix toOrigin = RotationMatrix(Radians) * TranslationMatrix(-Fulcrum.x, -Fulcrum.y);
    return TranslationMatrix(Fulcrum.x, Fulcrum.y) * toOrigin;
}

TypeMatrix RotationMatrixInDegreesAbout(const TypePoint& Fulcrum, double Degrees) {
    return RotationMatrixAbout(Fulcrum, (Degrees * PI) / 180.0);
}

// The centre stays where it is: about (2, 1) with factors 3 and 1, (4, 1) becomes (8, 1).
TypeMatrix ScaleMatrixAbout(const TypePoint& Centre, double ScaleFactorX, double ScaleFactorY) {
    TypeMatrix toOrigin =
        ScaleMatrix(ScaleFactorX, ScaleFactorY) * TranslationMatrix(-Centre.x, -Centre.y);
    return TranslationMatrix(Centre.x, Centre.y) * toOrigin;
}

TypeMatrix MultiplyMatrix(const TypeMatrix& M1, const TypeMatrix& M2) {
    // The product is built in its own matrix, so M1 and M2 may be the same object.
    TypeMatrix R;
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= 3; ++k) {
                sum += M1.Element[i][k] * M2.Element[k][j];
            }
            R.Element[i][j] = sum;
        }
    }
    return R;
}

TypeMatrix operator*(const TypeMatrix& Mat1, const TypeMatrix& Mat2) {
    return MultiplyMatrix(Mat1, Mat2);
}

TypePoint ApplyMatrix(const TypeMatrix& M, const TypePoint& P) {
    const double v[4] = {0.0, P.x, P.y, 1.0};
    double r[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 1; i <= 3; ++i) {
        for (int k = 1; k <= 3; ++k) {
            r[i] += M.Element[i][k] * v[k];
        }
    }
    // The third coordinate is dropped without dividing by it, which is right only while the bottom
    // row is 0, 0, 1.
    return TypePoint(r[1], r[2]);
}

// Only the two points are transformed. To rotate a box given by two corners, turn it into four
// with PointPairToQuadruple first.
TypePointPair ApplyMatrix(const TypeMatrix& M, const TypePointPair& P) {
    return TypePointPair(ApplyMatrix(M, P.P1), ApplyMatrix(M, P.P2));
}

TypePointTriple ApplyMatrix(const TypeMatrix& M, const TypePointTriple& P) {
    return TypePointTriple(ApplyMatrix(M, P.P1), ApplyMatrix(M, P.P2), ApplyMatrix(M, P.P3));
}

TypePointQuadruple ApplyMatrix(const TypeMatrix& M, const TypePointQuadruple& P) {
    return TypePointQuadruple(ApplyMatrix(M, P.P1), ApplyMatrix(M, P.P2), ApplyMatrix(M, P.P3),
                              ApplyMatrix(M, P.P4));
}

// A * B * P groups from the left and so multiplies the matrices first; A * (B * P) gives the same
// point, up to rounding, with less work.
TypePoint operator*(const TypeMatrix& M, const TypePoint& P) {
    return ApplyMatrix(M, P);
}
TypePointPair operator*(const TypeMatrix& M, const TypePointPair& P) {
    return ApplyMatrix(M, P);
}
TypePointTriple operator*(const TypeMatrix& M, const TypePointTriple& P) {
    return ApplyMatrix(M, P);
}
TypePointQuadruple operator*(const TypeMatrix& M, const TypePointQuadruple& P) {
    return ApplyMatrix(M, P);
}
