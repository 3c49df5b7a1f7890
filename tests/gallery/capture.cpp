// Feedback-mode capture (see capture.h).
#include "tests/gallery/capture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cmath>

namespace gallerytest {

namespace {

// Feedback vertices arrive in window pixels, so the viewport set in capture() and the divisor in
// toUser() must be this same number.
const int kViewport = 512;
// Counted in floats, not vertices: a line takes five, its token and two coordinate pairs.
const int kBufferSize = 1 << 20;
// Rays and infinite lines reach (width + height) past their start.
const double kMargin = 3.0;

struct Frame {
    double x0, y0, w, h; // the widened rectangle
    // Undoes the widened projection. For a user axis 0..100, x0 is -300 and w is 700, so window x
    // 256 gives -300 + 0.5 * 700 = 50.
    TypePoint toUser(float wx, float wy) const {
        return TypePoint(x0 + wx / kViewport * w, y0 + wy / kViewport * h);
    }
};

} // namespace

Capture capture(const std::function<void()>& draw) {
    double w = UserCoordXMax - UserCoordXMin, h = UserCoordYMax - UserCoordYMin;
    // Three widths on each side plus the rectangle itself make seven. On a mirrored axis w is
    // negative and the same sums still hold: 100..0 widens to 400..-300.
    Frame f = {UserCoordXMin - kMargin * w, UserCoordYMin - kMargin * h, (2 * kMargin + 1) * w,
               (2 * kMargin + 1) * h};

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, kViewport, kViewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(f.x0, f.x0 + f.w, f.y0, f.y0 + f.h, -1, 1);
    glMatrixMode(GL_MODELVIEW);

    std::vector<GLfloat> buffer(kBufferSize);
    // The buffer has to be named before feedback mode is entered. GL_2D writes two floats per
    // vertex, which the index steps below depend on.
    glFeedbackBuffer(kBufferSize, GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written; a negative count, on overflow,
    // skips the loop and gives an empty Capture.
    GLint n = glRenderMode(GL_RENDER);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    Capture c;
    for (GLint i = 0; i < n;) {
        GLint token = static_cast<GLint>(buffer[i++]);
        switch (token) {
        case GL_LINE_TOKEN:
        // A reset token marks a line where the stipple restarts; its data has the same layout.
        case GL_LINE_RESET_TOKEN:
            c.lines.push_back(
                {f.toUser(buffer[i], buffer[i + 1]), f.toUser(buffer[i + 2], buffer[i + 3])});
            i += 4;
            break;
        case GL_POLYGON_TOKEN: {
            // The vertex count comes first, then that many coordinate pairs.
            int count = static_cast<int>(buffer[i++]);
            std::vector<TypePoint> poly;
            for (int k = 0; k < count; ++k, i += 2)
                poly.push_back(f.toUser(buffer[i], buffer[i + 1]));
            c.polygons.push_back(poly);
            break;
        }
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            c.points.push_back(f.toUser(buffer[i], buffer[i + 1]));
            i += 2;
            break;
        case GL_PASS_THROUGH_TOKEN:
            i += 1;
            break;
        default:
            // The length of an unknown token's data is unknown too, so reading on would take
            // coordinates for tokens.
            ADD_FAILURE_AT(__FILE__, __LINE__);
            return c;
        }
    }
    return c;
}

bool hasSegment(const Capture& c, const TypePoint& a, const TypePoint& b, double tolerance) {
    // Each coordinate is compared separately, so the tolerance is a square around the point, not a
    // distance.
    auto near = [tolerance](const TypePoint& p, const TypePoint& q) {
        return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance;
    };
    for (const Segment& s : c.lines) {
        if ((near(s.a, a) && near(s.b, b)) || (near(s.a, b) && near(s.b, a)))
            return true;
    }
    return false;
}

std::ostream& operator<<(std::ostream& os, const Capture& c) {
    os << c.lines.size() << " segments:";
    for (const Segment& s : c.lines)
        os << " " << s.a << "-" << s.b;
    return os << "; " << c.polygons.size() << " polygons, " << c.points.size() << " points";
}

} // namespace gallerytest

std::ostream& operator<<(std::ostream& os, const TypePoint& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}
