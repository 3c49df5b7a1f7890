// Circles, ellipses, circular and elliptic arcs, rays and infinite lines.
//
// Circles and arcs are GLU disk and partial-disk quadrics in line style (or
// fill style for disks) with equal inner and outer radii, so GLU emits just
// the outline as one line strip. Ellipses are circles of radius 0.5 drawn
// under a scaling by the box size; line widths are pixels and do not scale.
// Depends on the Circle, Arc and Line attribute families and the geometry
// helpers. Limits: GLU draws nothing for fewer than two slices and caps a
// quadric at 239 slices, whatever count is asked for.
#include "MacWOB/gallery/gallery_internal.h"

#include <GL/glu.h>
#include <cmath>
#include <cstdio>

namespace {

const double kTwoPi = 2.0 * PI;
// A default count never gives pieces longer than 30 degrees: small radii in
// small user rectangles would otherwise give one slice, which GLU refuses.
const double kMaxPieceAngle = PI / 6.0;

// Draws the circle (or disk) at Centre in the current model-view frame.
// slices is final here: the callers decide defaults.
void drawDisk(const TypePoint& Centre, double inner, double outer, int slices, GLenum style) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(Centre.x, Centre.y, 0.0);
    GLUquadric* q = gluNewQuadric();
    if (q != nullptr) {
        gluQuadricDrawStyle(q, style);
        gluDisk(q, inner, outer, slices, 1);
        gluDeleteQuadric(q);
    }
    glPopMatrix();
}

int circleSlices(double radius, int segments) {
    return segments > 0 ? segments : defaultSliceCount(radius * PI, kTwoPi);
}

// The filled disk, then the outline in `outlineSlices` pieces when the two
// colours differ (outlineSlices 0 asks for the default count).
void fillCircleOutlined(const TypePoint& Centre, double radius, int segments, int outlineSlices) {
    setGLColor(FillColor);
    drawDisk(Centre, 0.0, radius, circleSlices(radius, segments), GLU_FILL);
    if (!sameColour(FillColor, CircleColor))
        DrawCircle(Centre, radius, outlineSlices);
}

// Box of an ellipse, or false when it has no area (zero, negative or NaN
// width or height): then nothing is drawn.
struct EllipseBox {
    double xmin, ymin, w, h;
};
bool ellipseBox(const TypePoint& P1, const TypePoint& P2, EllipseBox& box) {
    box.xmin = Min(P1.x, P2.x);
    box.ymin = Min(P1.y, P2.y);
    box.w = Max(P1.x, P2.x) - box.xmin;
    box.h = Max(P1.y, P2.y) - box.ymin;
    return box.w > 0.0 && box.h > 0.0 && std::isfinite(box.w) && std::isfinite(box.h);
}

// Draws a unit-diameter circle under the box scaling; the circle's centre in
// the scaled frame lands on the centre of the box.
void drawEllipse(const TypePoint& P1, const TypePoint& P2, bool filled) {
    EllipseBox b;
    if (!ellipseBox(P1, P2, b))
        return;
    int slices = defaultSliceCount(Max(b.w, b.h) * 0.5 * PI, kTwoPi);
    TypePoint c(b.xmin / b.w + 0.5, b.ymin / b.h + 0.5);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScaled(b.w, b.h, 1.0);
    if (filled) {
        // The outline shares the fill's count: the circle's own default for
        // radius 0.5 would be two slices, a vertical stroke, not an outline.
        fillCircleOutlined(c, 0.5, slices, slices);
    } else {
        DrawCircle(c, 0.5, slices);
    }
    glPopMatrix();
}

// The axis-aligned ellipse about Centre through both points, when they fix
// one (their squared offsets must differ on both axes).
void ellipseByCentre(const TypePoint& Centre, const TypePoint& R1, const TypePoint& R2,
                     bool filled) {
    double dx1 = R1.x - Centre.x, dy1 = R1.y - Centre.y;
    double dx2 = R2.x - Centre.x, dy2 = R2.y - Centre.y;
    double sdx1 = dx1 * dx1, sdy1 = dy1 * dy1, sdx2 = dx2 * dx2, sdy2 = dy2 * dy2;
    if (!(Abs(sdx2 - sdx1) > EPS && Abs(sdy2 - sdy1) > EPS))
        return;
    double det = sdx1 * sdy2 - sdy1 * sdx2;
    double a = std::sqrt(det / (sdy2 - sdy1));
    double b = std::sqrt(det / (sdx1 - sdx2));
    // NaN semi-axes (points on no such ellipse) leave the box empty.
    drawEllipse(TypePoint(Centre.x - a, Centre.y + b), TypePoint(Centre.x + a, Centre.y - b),
                filled);
}

void ellipseByAxes(const TypePoint& R, const TypePoint& S, bool filled) {
    double hw = Abs(S.x - R.x), hh = Abs(R.y - S.y);
    drawEllipse(TypePoint(S.x - hw, R.y - hh), TypePoint(S.x + hw, R.y + hh), filled);
}

// L reaches past the user rectangle from any point inside it. The sides are
// taken as lengths: a mirrored rectangle (a minimum above its maximum) would
// otherwise give a short or negative L and turn a ray round.
double beyondUserRectangle() {
    return Abs(UserCoordXMax - UserCoordXMin) + Abs(UserCoordYMax - UserCoordYMin);
}

// A line through P and Q needs two points; identical ones are reported for
// `what` (compared exactly: any difference gives a direction).
bool distinctPoints(const TypePoint& P, const TypePoint& Q, const char* what) {
    if (Q.x - P.x != 0.0 || Q.y - P.y != 0.0)
        return true;
    std::fprintf(stderr,
                 "Warning: Tried to draw %s given the points {%f, %f} & {%f, %f}, which are the "
                 "same!\n",
                 what, P.x, P.y, Q.x, Q.y);
    return false;
}

} // namespace

int defaultSliceCount(double pieces, double sweepRadians) {
    // The tolerance keeps a full turn at 12 pieces despite rounding.
    double floorCount = std::ceil(Abs(sweepRadians) / kMaxPieceAngle - 1e-9);
    double n = Max(std::floor(pieces + 0.5), Max(floorCount, 2.0));
    // NaN sizes fall to the floor; huge ones are capped (GLU draws at most
    // 239 pieces anyway).
    if (!(n < 1.0e6))
        n = std::isnan(n) ? 2.0 : 1.0e6;
    return static_cast<int>(n);
}

// --- circles ---------------------------------------------------------------

void DrawCircle(const TypePoint& Centre, double radius, int segments) {
    setGLColor(CircleColor);
    glLineWidth(static_cast<GLfloat>(CircleThickness));
    drawDisk(Centre, radius, radius, circleSlices(radius, segments), GLU_LINE);
}

void FillCircle(const TypePoint& Centre, double radius, int segments) {
    fillCircleOutlined(Centre, radius, segments, 0);
}

void DrawCircleByCentre(const TypePoint& C, const TypePoint& P, int segments) {
    DrawCircle(C, Distance(C, P), segments);
}
void FillCircleByCentre(const TypePoint& C, const TypePoint& P, int segments) {
    FillCircle(C, Distance(C, P), segments);
}
void DrawCircleByDiameter(const TypePoint& P, const TypePoint& Q, int segments) {
    DrawCircle(LerpPoint(P, Q, 0.5), Distance(P, Q) * 0.5, segments);
}
void FillCircleByDiameter(const TypePoint& P, const TypePoint& Q, int segments) {
    FillCircle(LerpPoint(P, Q, 0.5), Distance(P, Q) * 0.5, segments);
}

// --- ellipses --------------------------------------------------------------

void DrawEllipse(const TypePoint& P1, const TypePoint& P2) {
    drawEllipse(P1, P2, false);
}
void DrawEllipse(const TypePointPair& Pair) {
    drawEllipse(Pair.P1, Pair.P2, false);
}
void FillEllipse(const TypePoint& P1, const TypePoint& P2) {
    drawEllipse(P1, P2, true);
}
void FillEllipse(const TypePointPair& Pair) {
    drawEllipse(Pair.P1, Pair.P2, true);
}

void DrawEllipseByCentre(const TypePoint& Centre, const TypePoint& RadialP1,
                         const TypePoint& RadialP2) {
    ellipseByCentre(Centre, RadialP1, RadialP2, false);
}
void DrawEllipseByCentre(const TypePointTriple& Triple) {
    ellipseByCentre(Triple.P1, Triple.P2, Triple.P3, false);
}
void FillEllipseByCentre(const TypePoint& Centre, const TypePoint& RadialP1,
                         const TypePoint& RadialP2) {
    ellipseByCentre(Centre, RadialP1, RadialP2, true);
}
void FillEllipseByCentre(const TypePointTriple& Triple) {
    ellipseByCentre(Triple.P1, Triple.P2, Triple.P3, true);
}

void DrawEllipseByAxes(const TypePoint& R, const TypePoint& S) {
    ellipseByAxes(R, S, false);
}
void FillEllipseByAxes(const TypePoint& R, const TypePoint& S) {
    ellipseByAxes(R, S, true);
}

// --- arcs ------------------------------------------------------------------

void DrawCircularArc(const TypePoint& Centre, const TypePoint& ArcStart,
                     const TypePoint& ArcEndLine, int segments) {
    double radius = Distance(Centre, ArcStart);
    double startAngle = RadianAngleOf(Centre, ArcStart);
    TypePoint E = LerpPointByDistance(Centre, ArcEndLine, radius);
    double angleBetween = RadianAngleOf(Centre, E) - startAngle;
    if (angleBetween < 0.0)
        angleBetween += kTwoPi;

    setGLColor(ArcColor);
    glLineWidth(static_cast<GLfloat>(ArcThickness));
    int slices =
        segments > 0 ? segments : defaultSliceCount(radius * angleBetween * 0.5, angleBetween);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(Centre.x, Centre.y, 0.0);
    GLUquadric* q = gluNewQuadric();
    if (q != nullptr) {
        gluQuadricDrawStyle(q, GLU_LINE);
        // GLU measures partial-disk angles clockwise from +y.
        gluPartialDisk(q, radius, radius, slices, 1, 90.0 - startAngle * 180.0 / PI,
                       -angleBetween * 180.0 / PI);
        gluDeleteQuadric(q);
    }
    glPopMatrix();
}

void DrawCircularArc(const TypePointTriple& Triple, int segments) {
    DrawCircularArc(Triple.P1, Triple.P2, Triple.P3, segments);
}

void DrawEllipticArc(const TypePoint& LLCorner, const TypePoint& URCorner,
                     const TypePoint& ArcStartLine, const TypePoint& ArcEndLine) {
    double w = URCorner.x - LLCorner.x;
    double h = URCorner.y - LLCorner.y;
    // A box without width or height has no frame to map into.
    if (w == 0.0 || h == 0.0 || !std::isfinite(w) || !std::isfinite(h))
        return;
    TypePoint c(LLCorner.x / w + 0.5, LLCorner.y / h + 0.5);
    TypePoint s(ArcStartLine.x / w, ArcStartLine.y / h);
    TypePoint e(ArcEndLine.x / w, ArcEndLine.y / h);
    double angleBetween = RadianAngleOf(c, e) - RadianAngleOf(c, s);
    if (angleBetween < 0.0)
        angleBetween += kTwoPi;
    int n = defaultSliceCount(angleBetween * 0.5 * Max(Abs(w), Abs(h)), angleBetween);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScaled(w, h, 1.0);
    DrawCircularArc(c, LerpPointByDistance(c, s, 0.5), e, n);
    glPopMatrix();
}

void DrawEllipticArc(const TypePointQuadruple& Quad) {
    DrawEllipticArc(Quad.P1, Quad.P2, Quad.P3, Quad.P4);
}

// --- rays and infinite lines ------------------------------------------------

void DrawRay(const TypePoint& P, const TypePoint& Q) {
    if (!distinctPoints(P, Q, "a ray"))
        return;
    double dx = Q.x - P.x, dy = Q.y - P.y;
    // Towards the edge that lies in Q's direction, also on a mirrored axis.
    if (dx == 0.0) {
        DrawLineSeg(P, TypePoint(P.x, dy > 0.0 ? Max(UserCoordYMin, UserCoordYMax)
                                               : Min(UserCoordYMin, UserCoordYMax)));
    } else if (dy == 0.0) {
        DrawLineSeg(P, TypePoint(dx > 0.0 ? Max(UserCoordXMin, UserCoordXMax)
                                          : Min(UserCoordXMin, UserCoordXMax),
                                 P.y));
    } else {
        DrawLineSeg(P, LerpPointByDistance(P, Q, beyondUserRectangle()));
    }
}

void DrawRay(const TypePointPair& Line) {
    DrawRay(Line.P1, Line.P2);
}

void DrawInfiniteLine(const TypePoint& P, const TypePoint& Q) {
    if (!distinctPoints(P, Q, "an infinite line"))
        return;
    if (Q.x - P.x == 0.0) {
        DrawLineSeg(P.x, UserCoordYMin, P.x, UserCoordYMax);
    } else if (Q.y - P.y == 0.0) {
        DrawLineSeg(UserCoordXMin, P.y, UserCoordXMax, P.y);
    } else {
        double L = beyondUserRectangle();
        DrawLineSeg(LerpPointByDistance(P, Q, L), LerpPointByDistance(Q, P, L));
    }
}

void DrawInfiniteLine(const TypePointPair& Pair) {
    DrawInfiniteLine(Pair.P1, Pair.P2);
}
