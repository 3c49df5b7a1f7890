// Points and their validity. Everything else of the coordinate systems lives
// beside it in coordinates.cpp.
#include "WOB.h"

#include <cmath>
#include <limits>

const double PI = 3.141592653589793;
double EPS = 0.0001;
const double invalidValue = std::numeric_limits<double>::quiet_NaN();

TypePoint::TypePoint() : x(invalidValue), y(invalidValue) {}
TypePoint::TypePoint(double X, double Y) : x(X), y(Y) {}

bool TypePoint::valid() const { return !std::isnan(x) && !std::isnan(y); }

void TypePoint::invalidate() { x = y = invalidValue; }
