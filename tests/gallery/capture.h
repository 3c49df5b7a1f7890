// What GL is really handed by a drawing call, captured in feedback mode and
// mapped back to user coordinates: line segments, polygons and points.
//
// The capture widens the projection to seven times the user rectangle on
// each axis (the rectangle's globals stay as they are), so that geometry
// reaching past the rectangle, such as a tick left of it, is captured whole.
#ifndef TESTS_GALLERY_CAPTURE_H
#define TESTS_GALLERY_CAPTURE_H

#include "MacWOB/WOB.h"

#include <functional>
#include <ostream>
#include <vector>

namespace gallerytest {

struct Segment {
    TypePoint a, b;
};

struct Capture {
    std::vector<Segment> lines;
    std::vector<std::vector<TypePoint>> polygons;
    std::vector<TypePoint> points;
};

// Draws with the current user rectangle and returns what reached GL.
Capture capture(const std::function<void()>& draw);

// True when some captured segment joins a and b (in either direction)
// within tolerance.
bool hasSegment(const Capture& c, const TypePoint& a, const TypePoint& b, double tolerance = 1e-3);

std::ostream& operator<<(std::ostream& os, const Capture& c);

} // namespace gallerytest

std::ostream& operator<<(std::ostream& os, const TypePoint& p);

#endif
