// Coordinate systems: the user rectangle mapped onto the window by the
// projection, conversions between user and hardware (pixel) coordinates, and
// the reshape handler. Window sizes come from GLUT at every call, so these
// need the window of InitGraphics.
#include "MacWOB/core/internal.h"

#include <GL/gl.h>
#include <GL/glut.h>

double UserCoordXMin = 0, UserCoordYMin = 0, UserCoordXMax = 0, UserCoordYMax = 0;
bool useCustomCoordinates = false;
double ClipRectXMin = 0, ClipRectYMin = 0, ClipRectXMax = 0, ClipRectYMax = 0;
int ClipRectHCXMin = 0, ClipRectHCYMin = 0, ClipRectHCXMax = 0, ClipRectHCYMax = 0;
static void (*resizeFunction)(int, int) = nullptr;
TypePointPair ClipBox;

// glOrtho multiplies the current matrix, so without the identity first, repeated calls would
// compound. The modelview matrix is reset as well and left current, which discards any transform
// the caller had there.
static void setOrthographicProjection(double left, double right, double bottom, double top) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

static bool keepUserAspect = false;

// The user coordinates the window shows: the user rectangle itself, or,
// keeping its proportions, that rectangle grown along one axis to the
// window's shape about its centre (the window's size read now).
void visibleUserRectangle(double& xmin, double& ymin, double& xmax, double& ymax) {
    xmin = UserCoordXMin;
    ymin = UserCoordYMin;
    xmax = UserCoordXMax;
    ymax = UserCoordYMax;
    const double w = xmax - xmin, h = ymax - ymin, W = HCxMax(), H = HCyMax();
    if (!keepUserAspect || !useCustomCoordinates || w == 0 || h == 0 || W <= 0 || H <= 0) {
        return;
    }
    // Units per pixel along both axes: the larger of the two, so that the
    // whole rectangle stays in view.
    const double perPixel = Max(Abs(w) / W, Abs(h) / H);
    const double halfW = 0.5 * W * perPixel * (w < 0 ? -1 : 1);
    const double halfH = 0.5 * H * perPixel * (h < 0 ? -1 : 1);
    const double cx = xmin + 0.5 * w, cy = ymin + 0.5 * h;
    xmin = cx - halfW;
    xmax = cx + halfW;
    ymin = cy - halfH;
    ymax = cy + halfH;
}

static void projectVisibleRectangle() {
    double xmin, ymin, xmax, ymax;
    visibleUserRectangle(xmin, ymin, xmax, ymax);
    setOrthographicProjection(xmin, xmax, ymin, ymax);
}

void DefineUserCoordinates(double UCxmin, double UCymin, double UCxmax, double UCymax) {
    useCustomCoordinates =
        keepUserAspect || !(UCxmin == 0 && UCymin == 0 && UCxmax == HCxMax() && UCymax == HCyMax());
    UserCoordXMin = UCxmin;
    UserCoordYMin = UCymin;
    UserCoordXMax = UCxmax;
    UserCoordYMax = UCymax;
    projectVisibleRectangle();
}

void KeepUserAspectRatio(bool keep) {
    keepUserAspect = keep;
    if (useCustomCoordinates) {
        projectVisibleRectangle();
    }
}

void windowReshaped(int width, int height) {
    glViewport(0, 0, width, height);
    if (!useCustomCoordinates) {
        // Pixel mode: user coordinates and the clipping rectangle follow the window.
        setOrthographicProjection(0, width, 0, height);
        UserCoordXMin = UserCoordYMin = 0;
        UserCoordXMax = width;
        UserCoordYMax = height;
        ClipRectXMin = ClipRectYMin = 0;
        ClipRectXMax = width;
        ClipRectYMax = height;
        ClipRectHCXMin = ClipRectHCYMin = 0;
        ClipRectHCXMax = width;
        ClipRectHCYMax = height;
        ClipBox = TypePointPair(TypePoint(0, height), TypePoint(width, 0));
    } else if (keepUserAspect) {
        projectVisibleRectangle(); // the window's new shape grows another axis
    }
    askForRepaint();
    if (resizeFunction && !leavingEventLoop)
        resizeFunction(width, height);
}

void SetResizeFunction(void (*func)(int width, int height)) {
    resizeFunction = func;
}

double xMin() {
    return UserCoordXMin;
}
double xMax() {
    return UserCoordXMax;
}
double yMin() {
    return UserCoordYMin;
}
double yMax() {
    return UserCoordYMax;
}
double HCxMax() {
    return glutGet(GLUT_WINDOW_WIDTH);
}
double HCyMax() {
    return glutGet(GLUT_WINDOW_HEIGHT);
}

double TypePoint::HCx() const {
    double xmin, ymin, xmax, ymax;
    visibleUserRectangle(xmin, ymin, xmax, ymax);
    return (x - xmin) * (HCxMax() / (xmax - xmin));
}

double TypePoint::HCy() const {
    double H = HCyMax();
    if (!useCustomCoordinates) {
        return H - y;
    }
    double xmin, ymin, xmax, ymax;
    visibleUserRectangle(xmin, ymin, xmax, ymax);
    return H - (y - ymin) * (H / (ymax - ymin));
}

TypePoint HCToTypePoint(double X, double Y) {
    double W = HCxMax(), H = HCyMax();
    if (!useCustomCoordinates) {
        return TypePoint(X, H - Y);
    }
    double xmin, ymin, xmax, ymax;
    visibleUserRectangle(xmin, ymin, xmax, ymax);
    return TypePoint(X * (xmax - xmin) / W + xmin, ymin + (H - Y) * (ymax - ymin) / H);
}

TypePoint CentrePoint() {
    return TypePoint(UserCoordXMin + 0.5 * (UserCoordXMax - UserCoordXMin),
                     UserCoordYMin + 0.5 * (UserCoordYMax - UserCoordYMin));
}

double MaximumRadius() {
    return 0.5 * Min(UserCoordXMax - UserCoordXMin, UserCoordYMax - UserCoordYMin);
}

TypePointPair GetGDA() {
    return TypePointPair(TypePoint(0, 0), TypePoint(HCxMax(), HCyMax()));
}

// Tested in hardware coordinates with both ends included, so a point exactly on the window's
// border is inside.
bool PointInGDA(const TypePoint& P) {
    double hx = P.HCx(), hy = P.HCy();
    return 0 <= hx && hx <= HCxMax() && 0 <= hy && hy <= HCyMax();
}

// Grid lines are counted from the user origin, not from the rectangle's corner: with spacings of
// 20, (47, 12) goes to (40, 20). Both spacings must be non-zero.
TypePoint NearestGridPosition(const TypePoint& P) {
    return TypePoint(GridXSpacing * Round(P.x / GridXSpacing),
                     GridYSpacing * Round(P.y / GridYSpacing));
}
