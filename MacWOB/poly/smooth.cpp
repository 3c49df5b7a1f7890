// The smooth drawing modes of TypePoly: rounded corners (curve, outline and
// filled shape, the modes Display uses), a uniform cubic B-spline and one
// Bezier curve over all vertices.
//
// A rounded corner at B, between A and C, leaves the cut point E on BA at
// mLambda from B and arrives at the cut point X on BC, in mNrSteps micro
// edges whose direction turns evenly from B - E to X - B: a parabola-like arc
// pulled towards B. The corner code walks the ring node by node, so a poly
// of n vertices costs O(n x mNrSteps) and the shape's point array, reused
// from one call to the next, is allocated only when it must grow.
//
// Depends on the primitives (DrawLineSeg, DrawPolygon, FillPolygon) and on
// OpenGL for the spline strips. Single-threaded, like all drawing.
#include "MacWOB/poly/poly_internal.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

namespace {

// The rounded turn at B, handing the start of each micro edge, then its end,
// to `piece`. With steps <= 0 there are no micro edges.
template <typename Piece>
void roundedTurn(const TypePoint& A, const TypePoint& B, const TypePoint& C, double lambda,
                 int steps, Piece piece) {
    const TypePoint E = LerpPoint(B, A, lambda);
    const TypePoint X = LerpPoint(B, C, lambda);
    const double factor = 2.0 / steps;
    const TypePoint VStart = B - E;
    const TypePoint DeltaV = ((X - B) - VStart) / (steps + 1);
    TypePoint P = E, V = VStart;
    for (int k = 0; k < steps; ++k) {
        V += DeltaV;
        const TypePoint Q = P + factor * V;
        piece(P, Q);
        P = Q;
    }
}

// The point array of the closed smooth modes: for every vertex i, the end of
// the straight part before the turn at vertex i+1, the turn's points and its
// exit point, N + 3 points per vertex.
std::vector<TypePoint>& smoothShapePoints(const PointNode* start, int n, double lambda, int N) {
    static std::vector<TypePoint> points;
    points.clear();
    const PointNode* a = start;
    for (int i = 0; i < n; ++i, a = a->next) {
        const TypePoint& A = a->P;
        const TypePoint& B = a->next->P;
        const TypePoint& C = a->next->next->P;
        points.push_back(LerpPoint(A, B, lambda));
        TypePoint last = LerpPoint(B, A, lambda);
        roundedTurn(A, B, C, lambda, N, [&](const TypePoint& P, const TypePoint& Q) {
            points.push_back(P);
            last = Q;
        });
        points.push_back(last);
        points.push_back(LerpPoint(B, C, lambda));
    }
    return points;
}

// The Line family set to the Poly family while a smooth mode draws with it.
class BorrowedLineFamily {
  public:
    BorrowedLineFamily()
        : colour(LineColor), thickness(LineThickness), style(LineStyle), fill(FillColor) {
        LineColor = PolyColor;
        LineThickness = PolyThickness;
        LineStyle = PolyStyle;
    }
    ~BorrowedLineFamily() {
        LineColor = colour;
        LineThickness = thickness;
        LineStyle = style;
        FillColor = fill;
    }
    BorrowedLineFamily(const BorrowedLineFamily&) = delete;
    BorrowedLineFamily& operator=(const BorrowedLineFamily&) = delete;

  private:
    long colour;
    double thickness;
    int style;
    long fill;
};

} // namespace

void TypePoly::DrawAsSmoothCurve() const {
    const int n = mNrVertices;
    if (n < 3)
        return;
    BorrowedLineFamily borrowed;
    const double l = mLambda;
    const PointNode* a = start;
    for (int i = 1; i <= n - 2; ++i, a = a->next) {
        const TypePoint& A = a->P;
        const TypePoint& B = a->next->P;
        const TypePoint& C = a->next->next->P;
        DrawLineSeg(i == 1 ? A : LerpPoint(A, B, l), LerpPoint(B, A, l));
        DrawLineSeg(LerpPoint(B, C, l), i == n - 2 ? C : LerpPoint(C, B, l));
        roundedTurn(A, B, C, l, mNrSteps,
                    [](const TypePoint& P, const TypePoint& Q) { DrawLineSeg(P, Q); });
    }
}

void TypePoly::DrawAsSmoothShape() const {
    if (mNrVertices == 0)
        return;
    std::vector<TypePoint>& points =
        smoothShapePoints(start, mNrVertices, mLambda, std::max(mNrSteps, 0));
    DrawPolygon(static_cast<int>(points.size()), points.data());
}

void TypePoly::FillAsSmoothShape() const {
    if (mNrVertices == 0)
        return;
    std::vector<TypePoint>& points =
        smoothShapePoints(start, mNrVertices, mLambda, std::max(mNrSteps, 0));
    BorrowedLineFamily borrowed;
    FillColor = FillColour;
    FillPolygon(static_cast<int>(points.size()), points.data());
}

void TypePoly::DrawAsBSpline() const {
    for (int i = 2; i <= mNrVertices - 2; ++i) {
        ComputeBSplineCoefficients(i);
        PlotBSplineSegment(0.0, 1.0, mNrSteps);
    }
}

void TypePoly::ComputeBSplineCoefficients(int i) const {
    const TypePoint P0 = Vertex(i - 1), P1 = Vertex(i), P2 = Vertex(i + 1), P3 = Vertex(i + 2);
    ax = -P0.x + 3 * P1.x - 3 * P2.x + P3.x;
    bx = 3 * P0.x - 6 * P1.x + 3 * P2.x;
    cx = -3 * P0.x + 3 * P2.x;
    dx = P0.x + 4 * P1.x + P2.x;
    ay = -P0.y + 3 * P1.y - 3 * P2.y + P3.y;
    by = 3 * P0.y - 6 * P1.y + 3 * P2.y;
    cy = -3 * P0.y + 3 * P2.y;
    dy = P0.y + 4 * P1.y + P2.y;
}

TypePoint TypePoly::BSplinePoint(double T) const {
    return TypePoint((((ax * T + bx) * T + cx) * T + dx) / 6,
                     (((ay * T + by) * T + cy) * T + dy) / 6);
}

void TypePoly::PlotBSplineSegment(double T1, double T2, int S) const {
    glLineWidth(static_cast<float>(LineThickness));
    setGLColor(LineColor);
    glBegin(GL_LINE_STRIP);
    const TypePoint first = BSplinePoint(T1);
    glVertex2d(first.x, first.y);
    for (int k = 1; k <= S; ++k) {
        const TypePoint P = BSplinePoint(T1 + k * (T2 - T1) / S);
        glVertex2d(P.x, P.y);
    }
    glEnd();
}

void TypePoly::DrawAsBezier() const {
    if (mNrVertices == 0)
        return;
    ComputeBezierCoefficients(const_cast<TypePoly*>(this), mNrVertices - 1);
    glLineWidth(static_cast<float>(LineThickness));
    setGLColor(LineColor);
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k <= mNrSteps; ++k) {
        const TypePoint P = ComputeBezierPoint(this, static_cast<double>(k) / mNrSteps);
        glVertex2d(P.x, P.y);
    }
    glEnd();
    delete[] BezCoefft;
    BezCoefft = nullptr;
}

void ComputeBezierCoefficients(TypePoly* pPoly, int nm1) {
    delete[] pPoly->BezCoefft;
    pPoly->BezCoefft = nullptr;
    if (nm1 < 0)
        return;
    pPoly->BezCoefft = new double[nm1 + 1];
    for (int k = 0; k <= nm1; ++k) {
        double c = 1;
        for (int j = nm1; j >= k + 1; --j)
            c *= j;
        for (int j = nm1 - k; j >= 2; --j)
            c /= j;
        pPoly->BezCoefft[k] = c;
    }
}

double BezierBlendingValue(const TypePoly* pPoly, int nm1, int k, double u) {
    if (pPoly->BezCoefft == nullptr)
        return 0;
    double value = pPoly->BezCoefft[k];
    for (int i = 0; i < k; ++i)
        value *= u;
    for (int i = 0; i < nm1 - k; ++i)
        value *= 1 - u;
    return value;
}

TypePoint ComputeBezierPoint(const TypePoly* pPoly, double u) {
    TypePoint sum(0, 0);
    const int n = pPoly->NrVertices();
    const PointNode* v = pPoly->start;
    for (int k = 0; k < n; ++k, v = v->next)
        sum += BezierBlendingValue(pPoly, n - 1, k, u) * v->P;
    return sum;
}
