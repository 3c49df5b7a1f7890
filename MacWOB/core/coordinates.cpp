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

static void setOrthographicProjection(double left, double right, double bottom, double top) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DefineUserCoordinates(double UCxmin, double UCymin, double UCxmax, double UCymax) {
    useCustomCoordinates =
        !(UCxmin == 0 && UCymin == 0 && UCxmax == HCxMax() && UCymax == HCyMax());
    UserCoordXMin = UCxmin;
    UserCoordYMin = UCymin;
    UserCoordXMax = UCxmax;
    UserCoordYMax = UCymax;
    setOrthographicProjection(UserCoordXMin, UserCoordXMax, UserCoordYMin, UserCoordYMax);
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
    return (x - UserCoordXMin) * (HCxMax() / (UserCoordXMax - UserCoordXMin));
}

double TypePoint::HCy() const {
    double H = HCyMax();
    if (!useCustomCoordinates) {
        return H - y;
    }
    return H - (y - UserCoordYMin) * (H / (UserCoordYMax - UserCoordYMin));
}

TypePoint HCToTypePoint(double X, double Y) {
    double W = HCxMax(), H = HCyMax();
    if (!useCustomCoordinates) {
        return TypePoint(X, H - Y);
    }
    return TypePoint(X * (UserCoordXMax - UserCoordXMin) / W + UserCoordXMin,
                     UserCoordYMin + (H - Y) * (UserCoordYMax - UserCoordYMin) / H);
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

bool PointInGDA(const TypePoint& P) {
    double hx = P.HCx(), hy = P.HCy();
    return 0 <= hx && hx <= HCxMax() && 0 <= hy && hy <= HCyMax();
}

TypePoint NearestGridPosition(const TypePoint& P) {
    return TypePoint(GridXSpacing * Round(P.x / GridXSpacing),
                     GridYSpacing * Round(P.y / GridYSpacing));
}
