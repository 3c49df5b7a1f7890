// Colours and the drawing attributes of every primitive family: the named
// colours, the attribute globals with their defaults, and how a packed
// colour reaches OpenGL. The defaults are set by InitGraphics; before it
// every attribute is zero.
#include "MacWOB/core/internal.h"
#include "MacWOB/render/render_local.h"

#include <GL/gl.h>

// Holds the drawing state as plain mutable globals, and colours as longs whose low 32 bits read
// 0xRRGGBBAA from the top byte down. Setting an attribute touches no OpenGL state: a colour takes
// effect only when it is passed to setGLColor or setGLClearColor. sameColour looks at the same 32
// bits as those two, so colours it calls equal are also drawn equal.
const long RED = 0xFF0000FF;
const long GREEN = 0x00FF00FF;
const long BLUE = 0x0000FFFF;
const long YELLOW = 0xFFFF00FF;
const long MAGENTA = 0xFF00FFFF;
// The same value as MAGENTA, so sameColour cannot tell the two apart.
const long PURPLE = 0xFF00FFFF;
const long CYAN = 0x00FFFFFF;
const long BLACK = 0x000000FF;
const long WHITE = 0xFFFFFFFF;
const long PINK = 0xFF80FFFF;

// Zero is not BLACK: its low byte, the alpha, is 0, so it stands for a wholly transparent colour
// until the defaults are set.
long LineColor = 0;
double LineThickness = 0;
int LineStyle = 0;
long PixelColor = 0;
// DrawPixelLayerAt takes half of this as the radius but at least 1, so the default of 1.0 gives a
// radius of 1, not 0.5.
double PixelThickness = 0;
int PixelStyle = 0;
long RectangleColor = 0;
double RectangleThickness = 0;
int RectangleStyle = 0;
long PolyColor = 0;
double PolyThickness = 0;
int PolyStyle = 0;
long FillColor = 0;
long MarkerColor = 0;
double MarkerThickness = 0;
double MarkerSize = 0;
int MarkerStyle = 0;
int MarkerType = 0;
long CircleColor = 0;
double CircleThickness = 0;
int CircleStyle = 0;
long EllipseColor = 0;
double EllipseThickness = 0;
int EllipseStyle = 0;
long ArcColor = 0;
double ArcThickness = 0;
int ArcStyle = 0;
long ArrowColor = 0;
double ArrowThickness = 0;
int ArrowLineStyle = 0;
int ArrowStyle = 0;
double ArrowWidth = 0;
long AxesColor = 0;
double AxesThickness = 0;
int AxesLineStyle = 0;
double AxesXTickSeparation = 0;
double AxesYTickSeparation = 0;
double AxesTickSize = 0;
bool ShowAxesTicks = false;
TypePoint AxesOrigin;
AnsiString XAxisLabel;
AnsiString YAxisLabel;
AnsiString AxesTitle;
AnsiString AxesTickLabelFormat;
double AxesTickLabelSize = 0;
long GridColor = 0;
double GridThickness = 0;
int GridStyle = 0;
// NearestGridPosition divides by both spacings, so they must be nonzero before it is called. With
// 20, an x of 47 gives 2.35, rounds to 2 and snaps to 40.
double GridXSpacing = 0;
double GridYSpacing = 0;

long TextColor = 0;
double MyTextSize = 0;
AnsiString MyTextFont;
bool TextStyleBold = false;
bool TextStyleItalic = false;
bool TextStyleUnderline = false;
bool TextStyleStrikeThrough = false;
bool TextSizeInPixels = false;

// The channels come from bit positions, not from the bytes of the long in
// memory, so the result is the same on any byte order and for colours held
// as negative 32-bit values.
void setGLColor(long colour) {
    wobrender::generalDrawing();
    // Drops the sign extension that a negative colour has where long is 64 bits wide.
    unsigned long c = static_cast<unsigned long>(colour) & 0xFFFFFFFFul;
    // Each cast keeps only the low 8 bits, so the shifts need no mask: PINK gives 255, 128, 255,
    // 255.
    glColor4ub(static_cast<GLubyte>(c >> 24), static_cast<GLubyte>(c >> 16),
               static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c));
}

void setGLClearColor(long colour) {
    unsigned long c = static_cast<unsigned long>(colour) & 0xFFFFFFFFul;
    // The masks are needed here, since a float would keep the higher channels too. Dividing by 255
    // maps 0 to 0.0 and 255 to 1.0.
    glClearColor(((c >> 24) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f,
                 ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f);
}

bool sameColour(long a, long b) {
    // XOR leaves only the differing bits, and the mask discards those above bit 31: RED and
    // -16776961 compare equal although the longs differ where long has 64 bits.
    return ((static_cast<unsigned long>(a) ^ static_cast<unsigned long>(b)) & 0xFFFFFFFFul) == 0;
}

// Overwrites whatever the program assigned earlier, so custom attributes must be set after this
// runs. A new attribute global needs a line here too, or it stays at zero.
void setAttributeDefaults() {
    LineColor = BLACK, LineThickness = 1.0, LineStyle = 1;
    PixelColor = WHITE, PixelThickness = 1.0, PixelStyle = 1;
    RectangleColor = BLACK, RectangleThickness = 1.0, RectangleStyle = 1;
    PolyColor = BLACK, PolyThickness = 1.0, PolyStyle = 1;
    FillColor = YELLOW;
    MarkerColor = RED, MarkerThickness = 3.0, MarkerSize = 6.0, MarkerStyle = 1, MarkerType = 0;
    CircleColor = BLACK, CircleThickness = 1.0, CircleStyle = 1;
    EllipseColor = BLACK, EllipseThickness = 1.0, EllipseStyle = 1;
    ArcColor = BLACK, ArcThickness = 1.0, ArcStyle = 0;
    ArrowColor = BLACK, ArrowThickness = 2.0, ArrowLineStyle = 0, ArrowStyle = 0;
    ArrowWidth = 20.0;
    AxesColor = RED, AxesThickness = 1.0, AxesLineStyle = 0;
    AxesXTickSeparation = 50.0, AxesYTickSeparation = 50.0, AxesTickSize = 5.0;
    ShowAxesTicks = true;
    AxesOrigin = TypePoint(0, 0);
    XAxisLabel = "x-axis", YAxisLabel = "y-axis", AxesTitle = "";
    AxesTickLabelFormat = "", AxesTickLabelSize = 10.0;
    GridColor = 0x64C8C8FF, GridThickness = 1.0, GridStyle = 1;
    GridXSpacing = 20.0, GridYSpacing = 20.0;

    TextColor = WHITE, MyTextSize = 14.0, MyTextFont = "MS Sans Serif";
    TextStyleBold = TextStyleItalic = TextStyleUnderline = TextStyleStrikeThrough = false;
    TextSizeInPixels = false;
}
