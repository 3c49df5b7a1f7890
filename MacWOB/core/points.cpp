// Points, their validity, the scalar helpers and point arithmetic. Pure
// functions of their arguments and EPS; the coordinate systems that give
// points a place in the window live in coordinates.cpp.
#include "MacWOB/WOB.h"

#include <cmath>
#include <limits>

const double PI = 3.141592653589793;
double EPS = 0.0001;
const double invalidValue = std::numeric_limits<double>::quiet_NaN();

TypePoint::TypePoint() : x(invalidValue), y(invalidValue) {}
TypePoint::TypePoint(double X, double Y) : x(X), y(Y) {}

// NaN is unequal to itself, so validity must be an is-NaN test, never ==.
bool TypePoint::valid() const {
    return !std::isnan(x) && !std::isnan(y);
}

void TypePoint::invalidate() {
    x = y = invalidValue;
}

bool SameValue(double a, double b) {
    return std::fabs(b - a) < EPS;
}

bool SamePoint(const TypePoint& A, const TypePoint& B) {
    return SameValue(A.x, B.x) && SameValue(A.y, B.y);
}

bool operator==(const TypePoint& A, const TypePoint& B) {
    return std::fabs(A.x - B.x) < EPS && std::fabs(A.y - B.y) < EPS;
}

int Abs(int a) {
    return a < 0 ? -a : a;
}
double Abs(double a) {
    return a < 0 ? -a : a;
}

// Truncation toward zero after adding a half: not symmetric for negatives
// (-1.2 gives 0), which callers snapping positive coordinates rely on.
int Round(double x) {
    return static_cast<int>(x + 0.5);
}

// On a tie every Min and Max returns its first argument.
int Min(int a, int b) {
    return b < a ? b : a;
}
int Max(int a, int b) {
    return b > a ? b : a;
}
double Min(double a, double b) {
    return b < a ? b : a;
}
double Max(double a, double b) {
    return b > a ? b : a;
}
double Min(int ia, double b) {
    return Min(static_cast<double>(ia), b);
}
double Min(double a, int ib) {
    return Min(a, static_cast<double>(ib));
}
double Max(int ia, double b) {
    return Max(static_cast<double>(ia), b);
}
double Max(double a, int ib) {
    return Max(a, static_cast<double>(ib));
}

void Swap(int& a, int& b) {
    int t = a;
    a = b;
    b = t;
}
void Swap(double& a, double& b) {
    double t = a;
    a = b;
    b = t;
}
void Swap(TypePoint& a, TypePoint& b) {
    TypePoint t = a;
    a = b;
    b = t;
}

double LerpValue(double x0, double x1, double lambda) {
    return (1 - lambda) * x0 + lambda * x1;
}

TypePoint operator+(const TypePoint& P, const TypePoint& Q) {
    return {P.x + Q.x, P.y + Q.y};
}
TypePoint operator-(const TypePoint& P, const TypePoint& Q) {
    return {P.x - Q.x, P.y - Q.y};
}
TypePoint operator*(double Factor, const TypePoint& P) {
    return {Factor * P.x, Factor * P.y};
}
TypePoint operator*(const TypePoint& P, double Factor) {
    return {P.x * Factor, P.y * Factor};
}
TypePoint operator/(const TypePoint& P, double Divisor) {
    return {P.x / Divisor, P.y / Divisor};
}

void operator+=(TypePoint& P, const TypePoint& Q) {
    P.x += Q.x;
    P.y += Q.y;
}
void operator-=(TypePoint& P, const TypePoint& Q) {
    P.x -= Q.x;
    P.y -= Q.y;
}
void operator*=(TypePoint& P, double Factor) {
    P.x *= Factor;
    P.y *= Factor;
}
