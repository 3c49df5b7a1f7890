// WOB: a library for interactive 2-D graphics programs on OpenGL and GLUT.
//
// One window, a rectangle of user coordinates mapped onto it (y grows
// upward), an event loop calling the application's registered functions,
// drawing primitives whose colours and thicknesses come from global
// attribute variables, stroke-font text, geometry and matrix helpers,
// random numbers, polygons, polygon lists and animations stored in text
// files, vector images, move-draw-paint graphics, sprites and a backdrop.
//
// Conventions that hold for every family below:
// - Positions are user coordinates (doubles); thicknesses and point sizes
//   are pixels; angles are radians unless a name says degrees.
// - Colours are `long` values packed 0xRRGGBBAA in their low 32 bits; alpha
//   255 is opaque and blending is always on.
// - Indices of vertices and polygons start at 1; an index out of range makes
//   an operation do nothing or return an empty value.
// - Failures are one line on standard error and a false, 0, null or invalid
//   result. Nothing throws.
// - Objects that hold nodes own them; loading appends to what is held.
// - Everything runs on the event-loop thread; only ReadMilliseconds may be
//   called from other threads.

#ifndef MACWOB_WOB_H
#define MACWOB_WOB_H

#include <iosfwd>
#include <string>
#include <vector>

#include <GL/glut.h> // GLUT_STROKE_ROMAN for widthOfText; the window system for applications

typedef std::string AnsiString; // the library's name for the standard string

// ===========================================================================
// Points and coordinate systems
//
// A point holds two doubles; a NaN coordinate marks it invalid (the default
// constructor makes an invalid point). Pairs, triples and quadruples group
// points as segments/boxes, triangles and quadrilaterals; they are valid when
// every point is.
// ===========================================================================

extern const double PI;           // 3.141592653589793
extern double EPS;                // tolerance of SameValue, SamePoint, == and geometry; 0.0001
extern const double invalidValue; // quiet NaN

// A point of two doubles, user coordinates unless said otherwise; invalid
// while a coordinate is NaN.
class TypePoint {
  public:
    double x; // user units, growing to the right
    double y; // user units, growing upward

    TypePoint();                   // invalid (both coordinates NaN)
    TypePoint(double X, double Y); // (X, Y)

    bool valid() const; // neither coordinate is NaN
    void invalidate();  // both coordinates NaN
    double HCx() const; // window pixels from the left edge
    double HCy() const; // window pixels from the top edge
};

// Two points: a segment (P1 to P2) or a box (two opposite corners).
class TypePointPair {
  public:
    TypePoint P1;      // the first point (a box's upper-left or lower-left corner, as said)
    TypePoint P2;      // the second point
    TypePointPair() {} // both invalid
    TypePointPair(const TypePoint& p1, const TypePoint& p2) : P1(p1), P2(p2) {} // (p1, p2)
    bool valid() const { return P1.valid() && P2.valid(); }                     // both points are
    void invalidate() { P1.invalidate(), P2.invalidate(); }                     // both points
};

// Three points: a triangle's corners.
class TypePointTriple {
  public:
    TypePoint P1;        // the first corner
    TypePoint P2;        // the second corner
    TypePoint P3;        // the third corner
    TypePointTriple() {} // all invalid
    // (p1, p2, p3)
    TypePointTriple(const TypePoint& p1, const TypePoint& p2, const TypePoint& p3)
        : P1(p1), P2(p2), P3(p3) {}
    bool valid() const { return P1.valid() && P2.valid() && P3.valid(); }    // every point is
    void invalidate() { P1.invalidate(), P2.invalidate(), P3.invalidate(); } // every point
};

// Four points: a quadrilateral's corners, in order around it.
class TypePointQuadruple {
  public:
    TypePoint P1;           // the first corner
    TypePoint P2;           // the second corner
    TypePoint P3;           // the third corner
    TypePoint P4;           // the fourth corner
    TypePointQuadruple() {} // all invalid
    // (p1, p2, p3, p4)
    TypePointQuadruple(const TypePoint& p1, const TypePoint& p2, const TypePoint& p3,
                       const TypePoint& p4)
        : P1(p1), P2(p2), P3(p3), P4(p4) {}
    // Every point is valid.
    bool valid() const { return P1.valid() && P2.valid() && P3.valid() && P4.valid(); }
    // Every point invalid.
    void invalidate() { P1.invalidate(), P2.invalidate(), P3.invalidate(), P4.invalidate(); }
};

// A part of a bitmap, in pixels of the image (see the bitmap module).
struct TRect {
    double Left;   // pixels from the image's left edge
    double Top;    // pixels from the image's top edge
    double Width;  // pixels
    double Height; // pixels
};

// ---------------------------------------------------------------------------
// Scalar helpers and point arithmetic
//
// SameValue, SamePoint and == on points compare within EPS (strictly: a
// difference of exactly EPS is not the same). Round adds 0.5 and truncates
// toward zero, so negative values do not round symmetrically (-1.2 gives 0).
// Min and Max return the first argument on a tie; the mixed int/double forms
// convert the int first and return a double. Arithmetic on invalid points
// yields invalid points (NaN in, NaN out).
// ---------------------------------------------------------------------------

bool SameValue(double a, double b);                      // |a - b| < EPS
bool SamePoint(const TypePoint& A, const TypePoint& B);  // both coordinates SameValue
bool operator==(const TypePoint& A, const TypePoint& B); // SamePoint

// The absolute value.
int Abs(int a);
double Abs(double a);
int Round(double x); // x + 0.5 truncated toward zero (-1.2 gives 0)
// The smaller and the larger of two values, the first on a tie; the mixed
// forms convert the int and return a double.
int Min(int a, int b);
int Max(int a, int b);
double Min(double a, double b);
double Max(double a, double b);
double Min(int ia, double b);
double Min(double a, int ib);
double Max(int ia, double b);
double Max(double a, int ib);
// Exchanges the two values.
void Swap(int& a, int& b);
void Swap(double& a, double& b);
void Swap(TypePoint& a, TypePoint& b);
double LerpValue(double x0, double x1, double lambda); // (1 - lambda) x0 + lambda x1

// Points as vectors, coordinate by coordinate; an invalid point in gives an
// invalid point out.
TypePoint operator+(const TypePoint& P, const TypePoint& Q);
TypePoint operator-(const TypePoint& P, const TypePoint& Q);
TypePoint operator*(double Factor, const TypePoint& P);
TypePoint operator*(const TypePoint& P, double Factor);
TypePoint operator/(const TypePoint& P, double Divisor);
void operator+=(TypePoint& P, const TypePoint& Q);
void operator-=(TypePoint& P, const TypePoint& Q);
void operator*=(TypePoint& P, double Factor);

// ---------------------------------------------------------------------------
// Coordinate systems
//
// User coordinates: the rectangle chosen with DefineUserCoordinates fills the
// whole window, y upward, with no aspect-ratio correction (unless
// KeepUserAspectRatio asks for one). Until an
// application chooses one (or when it chooses exactly the window's pixel
// rectangle) the library is in pixel mode: each reshape makes the user
// rectangle and the clipping rectangle the window's 0..width by 0..height.
// Hardware coordinates are window pixels, y downward from the top; window
// sizes are asked of the window system at every call, never cached.
// A user rectangle of zero width or height makes the conversions divide by
// zero (infinite or NaN results): choose a non-empty one. A minimum larger
// than its maximum mirrors the picture.
// ---------------------------------------------------------------------------

extern double UserCoordXMin, UserCoordYMin, UserCoordXMax, UserCoordYMax; // 0 until set
// Clipping rectangle of DrawLineSegClipped, user coordinates (see
// SetClippingRectangle). The HC copies are window pixels, written on reshape
// in pixel mode only and read by nothing in the library.
extern double ClipRectXMin, ClipRectYMin, ClipRectXMax, ClipRectYMax;
extern int ClipRectHCXMin, ClipRectHCYMin, ClipRectHCXMax, ClipRectHCYMax;
// P1 = upper-left (x min, y max), P2 = lower-right (x max, y min); invalid
// until the first reshape in pixel mode or SetClippingRectangle.
extern TypePointPair ClipBox;

// Chooses the user rectangle that fills the window: x from UCxmin at the
// left edge to UCxmax at the right, y from UCymin at the bottom to UCymax at
// the top, with no aspect correction. Choosing the window's own pixel
// rectangle returns to pixel mode.
void DefineUserCoordinates(double UCxmin, double UCymin, double UCxmax, double UCymax);
// With true, the user rectangle keeps its proportions in every window: it is
// scaled to fit and centred, and the window's remaining sides show the user
// coordinates beyond it (drawing there is seen; EraseGraphics clears them).
// xMin() to yMax() stay the rectangle chosen; the pixel conversions, the
// mouse and text sized in pixels follow the window's mapping. Each reshape
// then sets the projection again (and resets the model-view matrix, as
// DefineUserCoordinates does). While true, a rectangle chosen afterwards is
// kept even when it is the window's own pixel rectangle, for a window
// opened at the size of its user rectangle and resized later: there is no
// pixel mode to return to. false (the default) stretches the rectangle
// over the window.
void KeepUserAspectRatio(bool keep);
double xMin();                                     // the user rectangle's left edge (UserCoordXMin)
double xMax();                                     // its right edge
double yMin();                                     // its bottom edge
double yMax();                                     // its top edge
double HCxMax();                                   // window width in pixels
double HCyMax();                                   // window height in pixels
TypePoint HCToTypePoint(double X, double Y);       // window pixels to user coordinates
TypePoint CentrePoint();                           // centre of the user rectangle
double MaximumRadius();                            // half the smaller side of the user rectangle
TypePointPair GetGDA();                            // (0, 0) and (HCxMax(), HCyMax())
bool PointInGDA(const TypePoint& P);               // inside the window, border included
TypePoint NearestGridPosition(const TypePoint& P); // snapped to GridXSpacing x GridYSpacing

// ===========================================================================
// Window, event loop, input and timers
//
// Usage:
//     int main(int argc, char** argv) {
//         InitGraphics(argc, argv);             // window, GL state, defaults
//                                               // (or InitGraphics("Title", 640, 480, argc, argv))
//         DefineUserCoordinates(0, 0, 1024, 768);
//         SetPaintFunction(paint);              // draws one frame, no swap needed
//         SetKeyPressFunction(keyDown);
//         SetRegularTimerFunction(update, 0.04); // update returns true to repaint
//         RunGraphics();                        // until LeaveGraphics (or the
//                                               // window closes: see SetCloseFunction)
//     }
//
// InitGraphics must come first (without a display the window system ends
// the process; a failed window creation aborts with an assertion message).
// Every callback runs on the event-loop thread. Keys arrive as a char:
// special keys (arrows, function and page keys) as the low byte of their
// GLUT code, so Left (100) is the same char as 'd', unless the program asks
// for them apart with SetSpecialKeyCodes (below). Mouse positions arrive
// in user coordinates; buttons are 0 left, 1 middle, 2 right. A null
// function unregisters the matching window-system handler, except for
// SetMenuActionFunction, which ignores a null.
//
// The regular timer calls its function once for every period that has fully
// elapsed at each firing (catching up when the window system is late, with a
// warning on standard output), keeps its due times on a fixed grid of
// periods, and repaints once when any call returned true. It runs on the
// monotonic clock, so changes to the time of day do not touch it; so do the
// once-off timers and every wait of the event loop. More than
// a few periods behind (8, or a quarter second's worth when that is more:
// the program was stopped or suspended), it makes that many calls and skips
// the rest of the time with one warning. A firing early by less than the
// window system's millisecond calls nothing and prints nothing. Setting it again
// starts a further chain of firings sharing the same state; setting a null
// function stops every chain at its next firing. A period of zero or less
// is refused with a line on standard error (the catch-up would never end).
// Key auto-repeat is ignored for the window: a held key gives one press and
// one release, and a key let go and pressed again gives both presses however
// late the program reads them.
// ---------------------------------------------------------------------------

extern bool WOBClosed; // set by CloseGraphics; the library never reads it

// Initialises the window system with the command line (it may take its own
// options from it), opens the window titled "Window" at the window system's
// default size, sets the drawing state and every attribute default, and
// seeds the random numbers. Call first.
void InitGraphics(int argc, char** argv);
void InitGraphics(long BackColor, int argc, char** argv); // then clears to BackColor
// The event loop. It returns only after LeaveGraphics, or after the user
// closed the window while a close function is set; without one, closing
// the window ends the process (exit status 0, exit handlers run), as the
// window system does by default. The library's timers are served by this
// loop only: run it, not glutMainLoop.
void RunGraphics();
void ShowGraphics();             // finishes drawing and swaps the buffers
void CloseGraphics();            // sets WOBClosed; closes nothing
void ResizeWOB();                // does nothing
void restoreKeyRepeatSettings(); // prints a line; changes nothing
void RunFullScreen();            // remembers the window size, goes full screen, hides the pointer
// Back to the size RunFullScreen remembered, and shows the pointer. Without
// a remembered size a window keeps its size (640 x 480 if full screen).
void RunWindowed();

// As InitGraphics(argc, argv), with a window of width x height pixels titled
// title (null: "Window"). A size that is not positive both ways gives the
// window system's default size, with a line on standard error.
void InitGraphics(const char* title, int width, int height, int argc, char** argv);
// Until RunGraphics runs the event loop, the window asks the window system
// to keep its picture (backing store): a frame shown before the loop, the
// first of a long start-up, survives the window being moved or uncovered
// while nothing answers the window system's requests to repaint it.

// Hands everything drawn so far to the renderer, without waiting for it. A
// software renderer draws what it was handed a tile of the window at a
// time, and on its fast path only the tiles that hold nothing but clears,
// pictures (WOBBitmaps) and the library's layers (DrawPixelLayerAt, text
// lines from DrawTextLineAt, DisplayStampedCopies): scenery handed over
// before a frame's many small primitives is drawn on that path wherever
// they lie. The library does so by itself: pictures and pixel layers that
// cover half the viewport or more since the frame was erased (or since the
// last flush) are handed over when the next other primitive is drawn.
void FlushGraphics();

// The library's own textures (the text lines DrawTextLineAt keeps, the
// sheets of DisplaySnappedCopies, the stamps of DisplayStampedCopies, the
// layer of DrawPixelLayerAt) share one cache of at most this many bytes of
// texels in this many textures, the least recently used given up first.
// InitGraphics also leaves Mesa's software renderer to draw in the calling
// thread, with no threads of its own, unless LP_NUM_THREADS is set: for 2-D
// frames of many small primitives they cost more than they save.
const long WOBTextureCacheBytes = 64L * 1024 * 1024;
const int WOBTextureCacheEntries = 256;

// Ends the event loop once the current handler returns: RunGraphics then
// returns (as it does after a close function, and in no other way), with
// the window closed and the window system's state released, so that main
// can tidy up and return. Nothing
// that needs the window may be called after that. From the call on, no
// function of the program is called (not for events already queued, timers
// already due or a repaint already asked for), so the handler that leaves
// may release what paint and the timers use while the window still exists.
void LeaveGraphics();
// Called when the user closes the window (the window manager's close
// button), while the window and its drawing context still exist; then
// RunGraphics returns as after LeaveGraphics, and from then on no function
// of the program is called. Without a close function (the default, and
// after a null) closing the window ends the process. Call after InitGraphics.
void SetCloseFunction(void (*func)());
// Called after every change of the window's size (and when it first
// appears), with its new width and height in pixels, once the user
// rectangle has been mapped onto it; a repaint follows. Null: none.
void SetResizeFunction(void (*func)(int width, int height));
// Where the regular timer's warnings go (catch-up, early firings, a clock
// that went back): each is one whole line, its line break included, handed
// to func. Null, the default, writes them to standard output; a function
// that does nothing silences them.
void SetTimerWarningFunction(void (*func)(const char* line));
// Asks for one repaint from a handler (keys, mouse, a once-off timer): the
// paint function runs from the event loop after the handler returns, once
// however many requests were made. The regular timer repaints by its result.
void RequestRepaint();
// Seconds of the monotonic clock between the start of the latest call of
// the paint function (redisplayEvent) and the one before: for motion that
// follows time rather than frames. 0.0 until the second paint.
double FrameSeconds();

// Registers the function that draws one frame: it erases and draws, and the
// library swaps the buffers after it. Asks for a repaint at once. Null: the
// window shows "No display function." at the top.
void SetPaintFunction(void (*func)());
// Registers the function called with each key pressed, as a char (special
// keys as the low byte of their GLUT code, or as WOBKey codes after
// SetSpecialKeyCodes(true)). Null: keys reach nothing.
void SetKeyPressFunction(void (*func)(char));
// As SetKeyPressFunction, for each key released.
void SetKeyReleaseFunction(void (*func)(char));

// Special keys apart from characters. After SetSpecialKeyCodes(true) the
// key functions receive the arrows, function and page keys, Home, End,
// Insert, the keypad's Begin and Delete as the WOBKey codes below, which
// lie in 0x80 to 0x9F (negative as a char): no key types a character there
// (the window system delivers Latin-1, whose 0x80 to 0x9F are control codes
// no keyboard makes). Other special keys are then dropped. Without the call,
// or after SetSpecialKeyCodes(false), every special key arrives as the low
// byte of its GLUT code, as it always has (Left as 'd', F1 as 1).
void SetSpecialKeyCodes(bool apart);
const char WOBKeyF1 = static_cast<char>(0x81); // F1 to F12: WOBKeyF1 + 0 to 11
const char WOBKeyF12 = static_cast<char>(0x8C);
const char WOBKeyLeft = static_cast<char>(0x90);
const char WOBKeyUp = static_cast<char>(0x91);
const char WOBKeyRight = static_cast<char>(0x92);
const char WOBKeyDown = static_cast<char>(0x93);
const char WOBKeyPageUp = static_cast<char>(0x94);
const char WOBKeyPageDown = static_cast<char>(0x95);
const char WOBKeyHome = static_cast<char>(0x96);
const char WOBKeyEnd = static_cast<char>(0x97);
const char WOBKeyInsert = static_cast<char>(0x98);
const char WOBKeyBegin = static_cast<char>(0x9A);
const char WOBKeyDelete = static_cast<char>(0x9B);
// Registers the function called when a mouse button goes down: the button
// (0 left, 1 middle, 2 right) and the pointer in user coordinates.
void SetButtonDownFunction(void (*func)(int button, double x, double y));
// As SetButtonDownFunction, when a button comes up. Button events flow while
// either function is set.
void SetButtonUpFunction(void (*func)(int button, double x, double y));
// Registers the function called as the pointer moves with no button held,
// with its position in user coordinates.
void SetMouseMovedFunction(void (*func)(double x, double y));
// As SetMouseMovedFunction, while a button is held.
void SetMouseDraggedFunction(void (*func)(double x, double y));
// Registers a function the event loop calls whenever it has nothing else to
// do: the loop then never sleeps (a whole processor). Null: none.
void SetIdleFunction(void (*func)());
// Registers the function that receives the identifier of a chosen menu
// item; a null is ignored (the function set before stays).
void SetMenuActionFunction(void (*func)(int));
// Starts the regular timer: func is called once per periodInSeconds on
// average, on a fixed grid of due times of the monotonic clock, several
// times in one firing when the loop was late; a true result asks for one
// repaint. Null stops it at its next firing; a period of zero or less is
// refused with a line on standard error. See the family's notes above.
void SetRegularTimerFunction(bool (*func)(), double periodInSeconds);
// Calls func(uniqueID) once, periodInSeconds from now (whole milliseconds).
void SetOnceOffTimerFunction(void (*func)(int), double periodInSeconds, int uniqueID);
// Bracket a long piece of work of the program's own within one handler or
// call of the timer's function (loading a level, say): the time between
// HoldRegularTimer and ReleaseRegularTimer is taken off the regular timer's
// grid of due times, so that it is not made up for with a burst of calls and
// a catch-up warning; lateness from before the hold counts as ever. Holds
// nest: the outermost release ends them. Without a regular timer the time is
// not kept.
void HoldRegularTimer();
void ReleaseRegularTimer();

// Pop-up menus. Without a menu action function CreateMenu and AddMenuItem
// create nothing and return 0. Item identifiers count 1, 2, 3, ... across
// all menus; a menu keeps the action function set when it was created.
int CreateMenu();
int AddMenuItem(int menu, const char* title);
void AddSubMenu(int menu, const char* title, int submenu);
void SetMenuBar(int menu); // attaches the menu to the middle mouse button

// Milliseconds since the epoch, sub-millisecond resolution; 0.0 (and a line
// on standard error) when the time of day cannot be read. Safe from any thread.
double ReadMilliseconds();
void Delay(int NrMilliseconds); // sleeps the calling thread
// Milliseconds of the monotonic clock (the regular timer's) from an
// unspecified start, sub-millisecond resolution: for durations and
// deadlines, which a change of the time of day must not move. Event-loop
// thread only.
double ReadMonotonicMilliseconds();

// The library's own window-system handlers, registered by InitGraphics and
// the setters above. Applications do not call them; tests may, to feed
// events exactly as the event loop would.
void windowReshaped(int width, int height);
void redisplayEvent();
void keyPressed(unsigned char key, int x, int y);
void keyReleased(unsigned char key, int x, int y);
void specialEvent(int key, int x, int y);
void specialEventUp(int key, int x, int y);
void mouseEvent(int button, int state, int x, int y);
void mouseMoved(int x, int y);
void mouseDragged(int x, int y);
void timerEvent(int timer);

// ===========================================================================
// Drawing attributes and basic primitives
//
// Appearance is never passed to a drawing call: each family of primitives
// reads its colour and thickness from the globals below at every call, and
// the application assigns them directly (LineColor = RED;). InitGraphics sets
// every default; before it they are zero. Colours are 0xRRGGBBAA in the low
// 32 bits of a long; alpha below 255 draws translucently. Thicknesses are
// pixels; MarkerSize, ArrowWidth, AxesTickSize, the tick separations and the
// grid spacings are user units. Styles and MarkerType are kept for
// applications only: every line is solid and every marker a cross, except
// that ArrowStyle 1 gives arrows a closed head.
//
// Primitives come in forms taking separate doubles, points, or a pair,
// triple or quadruple; all forms of one primitive behave alike and each call
// is complete in itself. Every fill draws the shape in FillColor and then,
// only when FillColor differs from its family's outline colour, the outline.
// Only DrawLineSegClipped clips (to the clipping rectangle); everything else
// is trimmed by the window edge alone. Nothing here reports errors: counts of
// zero or less draw nothing.
// ---------------------------------------------------------------------------

// The named colours, opaque (0xRRGGBBAA: RED is 0xFF0000FF).
extern const long RED, GREEN, BLUE, YELLOW, MAGENTA, PURPLE, CYAN, BLACK, WHITE, PINK; // opaque

extern long LineColor;                 // BLACK; segments, triangles, quadrilateral outlines
extern double LineThickness;           // 1.0
extern int LineStyle;                  // 1
extern long PixelColor;                // WHITE
extern double PixelThickness;          // 1.0 (point size)
extern int PixelStyle;                 // 1
extern long RectangleColor;            // BLACK
extern double RectangleThickness;      // 1.0
extern int RectangleStyle;             // 1
extern long PolyColor;                 // BLACK; polygon outlines (and so filled quadrilaterals)
extern double PolyThickness;           // 1.0
extern int PolyStyle;                  // 1
extern long FillColor;                 // YELLOW; every filled shape
extern long MarkerColor;               // RED
extern double MarkerThickness;         // 3.0
extern double MarkerSize;              // 6.0 user units: the cross is twice this wide and high
extern int MarkerStyle;                // 1
extern int MarkerType;                 // 0
extern long CircleColor;               // BLACK; circles and ellipses
extern double CircleThickness;         // 1.0
extern int CircleStyle;                // 1
extern long EllipseColor;              // BLACK; read by nothing (ellipses use the Circle family)
extern double EllipseThickness;        // 1.0
extern int EllipseStyle;               // 1
extern long ArcColor;                  // BLACK
extern double ArcThickness;            // 1.0
extern int ArcStyle;                   // 0
extern long ArrowColor;                // BLACK
extern double ArrowThickness;          // 2.0
extern int ArrowLineStyle;             // 0
extern int ArrowStyle;                 // 0: open head; 1: closed triangle
extern double ArrowWidth;              // 20.0 user units, length and width of the head
extern long AxesColor;                 // RED
extern double AxesThickness;           // 1.0
extern int AxesLineStyle;              // 0
extern double AxesXTickSeparation;     // 50.0
extern double AxesYTickSeparation;     // 50.0
extern double AxesTickSize;            // 5.0
extern bool ShowAxesTicks;             // true
extern TypePoint AxesOrigin;           // (0, 0); invalid before InitGraphics
extern AnsiString XAxisLabel;          // "x-axis"
extern AnsiString YAxisLabel;          // "y-axis"
extern AnsiString AxesTitle;           // ""
extern AnsiString AxesTickLabelFormat; // ""; a printf format of one number labels the ticks
extern double AxesTickLabelSize;       // 10.0 pixels on any user rectangle
extern long GridColor;                 // 0x64C8C8FF
extern double GridThickness;           // 1.0
extern int GridStyle;                  // 1
extern double GridXSpacing;            // 20.0, must not be 0 for NearestGridPosition
extern double GridYSpacing;            // 20.0

// One point in PixelColor, PixelThickness pixels across.
void DrawPixelAt(double Px, double Py);
void DrawPixelAt(const TypePoint& P);
// One point primitive of `number` points taken in index order.
void DrawPixelsAt(double* Px, double* Py, unsigned int number);
void DrawPixelsAt(TypePoint* P, unsigned int number);
// The same, point i in Colors[i] (0xRRGGBBAA in the low 32 bits) instead of
// PixelColor, which it leaves alone: many points of many colours for the
// price of one primitive. Both arrays hold `number` entries and stay the
// caller's.
void DrawPixelsAt(TypePoint* P, long* Colors, unsigned int number);
// The same points and colours in one pass for many thousands of points: the
// points are rasterised in memory as the software renderer rasterises a
// smoothed point (each pixel whose centre lies within half of
// PixelThickness, at least one pixel, of the point, wholly covered),
// blended there in index order, and laid over the frame at once as
// textured quads over the parts of the layer that hold a point. Where that
// renderer draws, the colours are those of DrawPixelsAt up to one rounding
// of blending; the destination alpha left behind is the layer's laid over
// it. Only the viewport is drawn into; a point outside the view is dropped,
// as OpenGL drops it. Costs two passes over the points and one over the
// window's 4 x 4 pixel tiles under their box; only the tiles a point touches
// (and short gaps between them along a row) are uploaded and drawn, so
// points scattered over the whole frame (a star field) cost by the tiles
// they touch, not by the area of their box.
void DrawPixelLayerAt(const TypePoint* P, const long* Colors, unsigned int number);

// A segment from P1 to P2 in LineColor, LineThickness pixels wide.
void DrawLineSeg(double P1x, double P1y, double P2x, double P2y);
void DrawLineSeg(const TypePoint& P1, const TypePoint& P2);
void DrawLineSeg(const TypePointPair& Line);

// Sum of 8 (left of), 4 (right of), 2 (below), 1 (above) the clipping
// rectangle; 0 inside, the border included.
int ClippingCode(double x, double y);
void DrawLineSegClipped(double Px, double Py, double Qx, double Qy);
void DrawLineSegClipped(const TypePoint& P1, const TypePoint& P2);
void DrawLineSegClipped(const TypePointPair& Pair);
// Corners in any order; ClipBox follows, the HC copies do not.
void SetClippingRectangle(double CRx1, double CRy1, double CRx2, double CRy2);
void SetClippingRectangle(const TypePoint& LLCorner, const TypePoint& URCorner);
void SetClippingRectangle(const TypePointPair& Box);

// The outline of the triangle A, B, C in the Line family; the fills in
// FillColor (then the outline when the colours differ).
void DrawTriangle(double Ax, double Ay, double Bx, double By, double Cx, double Cy);
void DrawTriangle(const TypePoint& A, const TypePoint& B, const TypePoint& C);
void DrawTriangle(const TypePointTriple& Triple);
void FillTriangle(const TypePoint& A, const TypePoint& B, const TypePoint& C); // outline: LineColor
void FillTriangle(const TypePointTriple& Triple);

// The outline of A, B, C, D in the Line family.
void DrawQuadrilateral(double Ax, double Ay, double Bx, double By, double Cx, double Cy, double Dx,
                       double Dy);
void DrawQuadrilateral(const TypePoint& A, const TypePoint& B, const TypePoint& C,
                       const TypePoint& D);
void DrawQuadrilateral(const TypePointQuadruple& Quad);
// FillPolygon of A, B, C, D: convex quadrilaterals only; outline: PolyColor.
void FillQuadrilateral(double Ax, double Ay, double Bx, double By, double Cx, double Cy, double Dx,
                       double Dy);
void FillQuadrilateral(const TypePoint& A, const TypePoint& B, const TypePoint& C,
                       const TypePoint& D);
void FillQuadrilateral(const TypePointQuadruple& Quad);

// Corners in any order.
void DrawRectangle(double x1, double y1, double x2, double y2);
void DrawRectangle(const TypePoint& P1, const TypePoint& P2);
void DrawRectangle(const TypePointPair& Box);
void FillRectangle(double x1, double y1, double x2, double y2); // outline: RectangleColor
void FillRectangle(const TypePoint& P1, const TypePoint& P2);
void FillRectangle(const TypePointPair& Box);

// The caller owns the vertex array; fills are correct for convex polygons only.
void DrawPolygon(int NrVertices, TypePoint* Vertex);
void FillPolygon(int NrVertices, TypePoint* Vertex);

// A cross in the Marker family; the Line family is borrowed and restored.
void DrawMarkerAt(const TypePoint& P);
void DrawMarkerAt(double x, double y);

// Clears the window to the clear colour, then draws the backdrop, if one is
// set, stretched over the user rectangle. The colour form also makes
// BackColor the clear colour for later calls.
void EraseGraphics();
void EraseGraphics(long BackColor);

// Not implemented: each says so on standard error and draws nothing.
void DrawSmoothCurve(int NrVertices, TypePoint* Vertex);
void PaintFrom(const TypePoint& P);

// ===========================================================================
// Curves, arrows, axes and grid
// ===========================================================================
//
// Circles and circular arcs are GLU disk quadrics made of straight pieces;
// ellipses and elliptic arcs are circles drawn under a scaling, so their
// outline keeps its pixel thickness. Colours and widths come from the Circle
// family (circles and ellipses; FillColor for fills), the Arc family (arcs),
// the Line family (rays, infinite lines), the Arrow, Axes and Grid families.
// `segments` is the number of straight pieces; 0 or less asks for a count that
// grows with the radius (radius x pi for a circle, never fewer than one piece
// per 30 degrees). Degenerate input (zero radius, an ellipse box of no width
// or height, radial points that fix no ellipse) draws nothing and reports
// nothing; identical points for a ray or an infinite line are reported on
// standard error. Tick separations that are not positive and grid spacings
// that are zero or NaN draw nothing (a grid spacing's sign does not matter);
// so does a spacing that would give more than 100000 lines on an axis
// (reported on standard error).

// A circle's outline in CircleColor, CircleThickness pixels wide, as a
// polygon of `segments` sides (0: enough for a smooth look at its size).
void DrawCircle(const TypePoint& Centre, double radius, int segments = 0);
// Filled disk in FillColor, then an outline (default count) when FillColor
// differs from CircleColor.
void FillCircle(const TypePoint& Centre, double radius, int segments = 0);
void DrawCircleByCentre(const TypePoint& C, const TypePoint& P, int segments = 0);
void FillCircleByCentre(const TypePoint& C, const TypePoint& P, int segments = 0);
void DrawCircleByDiameter(const TypePoint& P, const TypePoint& Q, int segments = 0);
void FillCircleByDiameter(const TypePoint& P, const TypePoint& Q, int segments = 0);

// Axis-aligned ellipse inscribed in the box with opposite corners P1, P2.
void DrawEllipse(const TypePoint& P1, const TypePoint& P2);
void DrawEllipse(const TypePointPair& Pair);
void FillEllipse(const TypePoint& P1, const TypePoint& P2);
void FillEllipse(const TypePointPair& Pair);
// Axis-aligned ellipse centred at Centre through both radial points.
void DrawEllipseByCentre(const TypePoint& Centre, const TypePoint& RadialP1,
                         const TypePoint& RadialP2);
void DrawEllipseByCentre(const TypePointTriple& Triple);
void FillEllipseByCentre(const TypePoint& Centre, const TypePoint& RadialP1,
                         const TypePoint& RadialP2);
void FillEllipseByCentre(const TypePointTriple& Triple);
// R ends the horizontal semi-axis and S the vertical one: centre (S.x, R.y).
void DrawEllipseByAxes(const TypePoint& R, const TypePoint& S);
void FillEllipseByAxes(const TypePoint& R, const TypePoint& S);

// Counter-clockwise from ArcStart to the ray from Centre towards ArcEndLine.
void DrawCircularArc(const TypePoint& Centre, const TypePoint& ArcStart,
                     const TypePoint& ArcEndLine, int segments = 0);
void DrawCircularArc(const TypePointTriple& Triple, int segments = 0);
// Arc of the ellipse inscribed in the box (lower-left and upper-right corners,
// not sorted), counter-clockwise between the directions of the two points.
void DrawEllipticArc(const TypePoint& LLCorner, const TypePoint& URCorner,
                     const TypePoint& ArcStartLine, const TypePoint& ArcEndLine);
void DrawEllipticArc(const TypePointQuadruple& Quad);

// Half-line from P through Q, and the whole line through P and Q, reaching
// past the user rectangle (unclipped, Line family).
void DrawRay(const TypePoint& P, const TypePoint& Q);
void DrawRay(const TypePointPair& Line);
void DrawInfiniteLine(const TypePoint& P, const TypePoint& Q);
void DrawInfiniteLine(const TypePointPair& Pair);

// Arrow from P with its head at Q; the head is ArrowWidth long and wide in
// user units; ArrowStyle 1 closes it. The Line family is restored afterwards.
void DrawArrow(const TypePoint& P, const TypePoint& Q);
void DrawArrow(const TypePointPair& Pair);

// Axes through AxesOrigin across the user rectangle, with ticks (when
// ShowAxesTicks), XAxisLabel, YAxisLabel and AxesTitle (text attributes).
// XAxisLabel ends 10 pixels left of and above the x axis's right end;
// YAxisLabel has its baseline 15 pixels below the y axis's upper end and
// starts 4 pixels right of the axis and its ticks, or, where it would leave
// the window there, ends 4 pixels left of the axis: never across the line.
void DrawAxes();
// Ticks every AxesXTickSeparation (AxesYTickSeparation) from origin, rising
// AxesTickSize above the x axis (to the right of the y axis).
void DrawXTicks(const TypePoint& origin);
void DrawYTicks(const TypePoint& origin);
// Numbers at the ticks: each tick's coordinate printed with
// AxesTickLabelFormat (one %f, %e, %g or %a conversion with its flags, width
// and precision, as "%g" or "%.1f", and any other text; "%%" prints a %),
// in TextColor at AxesTickLabelSize pixels whatever the user rectangle;
// under the x axis centred on each tick, left of the y axis level with it.
// Only ticks strictly inside the user rectangle are labelled (a number at
// its edge would be cut), and not the one where the axes cross (origin). DrawAxes draws them with
// its ticks when the format is not empty. A format of any other shape labels nothing and is
// reported once on standard error.
void DrawXTickLabels(const TypePoint& origin);
void DrawYTickLabels(const TypePoint& origin);
// Grid lines from the user rectangle's minimum corner every GridXSpacing and
// GridYSpacing, drawn at the minimum edges but not at the maximum ones.
void DrawGrid();

// ===========================================================================
// Text
//
// All text is GLUT's stroke font GLUT_STROKE_ROMAN scaled into user units:
// s = (MyTextSize / 14) x 0.1 user units per font unit, so a capital 'A'
// (80 font units) is 8 units wide at the default size. P is the left end of
// the baseline. With wrapWidth > 0, DrawTextAt breaks lines after white
// space (or inside a word wider than wrapWidth) and a newline starts a new
// line, 180 x s below; otherwise the text is one line and a newline draws
// nothing. A tab draws as 8 spaces, but widthOfText counts it with its own
// width, so left-of and centred placements of texts with tabs use that.
// Text needs the window: stroke-font calls before InitGraphics end the
// process. After any text call the current matrix mode is the projection.
//
// Sizing text in pixels. On a user rectangle far from the window's pixels
// (a plot of 12 x 2.4 units) text in user units comes out huge or squashed.
// With TextSizeInPixels set, MyTextSize is read in window pixels instead:
// every call draws, wraps and measures as it would on a rectangle of the
// window's own pixels (size 14: a capital about 10 pixels high, 8 pixels
// wide), converted along each axis at the current window size, so the text
// keeps its shape and reads upright. Positions, wrapWidth and the results of
// widthOfText stay in user units.
//     TextSizeInPixels = true;
//     MyTextSize = 12;
//     DrawTextCentredAt(TypePoint(6, 1.2), "sin x"); // 12-pixel text on any plot
// ---------------------------------------------------------------------------

extern long TextColor;              // WHITE
extern double MyTextSize;           // 14.0
extern AnsiString MyTextFont;       // "MS Sans Serif"; kept for applications, not drawn with
extern bool TextStyleBold;          // false; true strokes 2 pixels wide instead of 1
extern bool TextStyleItalic;        // false; kept for applications
extern bool TextStyleUnderline;     // false; kept for applications
extern bool TextStyleStrikeThrough; // false; kept for applications
extern bool TextSizeInPixels;       // false; true reads MyTextSize in window pixels

// Width of a one-line text in user units at MyTextSize; 0.0 for an empty or
// null text. font is a GLUT stroke font such as GLUT_STROKE_ROMAN.
double widthOfText(void* font, const char* text);
// Height of a text as DrawTextAt(P, text, wrapWidth) draws it, in user
// units at MyTextSize (and TextSizeInPixels): from 33.33 font units below
// the last line's baseline (descenders) to 119.05 above the first line's
// (the tallest glyphs), 152.38 x s for one line, and 180 x s more for each
// further line it wraps into (none without wrapping); 0.0 for an empty or
// null text.
double heightOfText(const char* text, double wrapWidth = 0.0);
void DrawTextAt(const TypePoint& P, const AnsiString& Text, double wrapWidth);
void DrawTextLeftOf(const TypePoint& P, const AnsiString& Text);    // ends at P
void DrawTextCentredAt(const TypePoint& P, const AnsiString& Text); // centred on P's x
void DrawTextAtCentreTop(const AnsiString& Text); // baseline 1.4 x MyTextSize below the top
// One line of text as DrawTextAt draws it without wrapping, for a fraction
// of the cost on a software renderer: every stroke of every character goes
// out in one primitive of line segments (the characters' strokes are taken
// from the font once, at their first use), where DrawTextAt spends a
// primitive on each stroke and a matrix change on each character. The line
// starts `alignment` of its widthOfText left of P: 0 starts at P (as
// DrawTextAt), 0.5 centres it on P's x (as DrawTextCentredAt), 1 ends it at
// P (as DrawTextLeftOf). The same pixels up to smoothing's rounding.
// A line drawn again as it was the last time (the same text, place,
// alignment, MyTextSize, TextColor, TextStyleBold, matrices and viewport, a
// heading or a score that has not changed) is drawn into a texture of its
// own at its second drawing, through a framebuffer object, and laid as one
// quad from then on; the last 32 lines are kept. This needs OpenGL 3.0 or
// ARB_framebuffer_object and the library's blend function (else the line is
// drawn directly every time), and leaves the destination alpha of the
// texture laid over it rather than of the segments.
//     DrawTextLineAt(TypePoint(xMax() / 2, 20), "Score: 1200", 0.5);
void DrawTextLineAt(const TypePoint& P, const AnsiString& Text, double alignment);
// Text as DrawTextAt draws it with the same wrapWidth, each of its lines as
// DrawTextLineAt draws it (one primitive a line, and from a texture when
// drawn again unchanged): for a page of text shown frame after frame.
//     DrawTextLinesAt(TypePoint(50, yMax() - 75), introduction, xMax() - 100);
void DrawTextLinesAt(const TypePoint& P, const AnsiString& Text, double wrapWidth);

// ===========================================================================
// Geometry queries
//
// Pure functions of their arguments and the global EPS (read at each call).
// Angles are radians in [0, 2 pi) unless noted. Where a query has no answer
// the result is an invalid point (test with valid()). Lambda parameters are 0
// at a line's first point and 1 at its second. Boxes are two opposite
// corners in any order unless noted; box and containment tests include the
// edges, the triangle and left-of tests are strict.
// ---------------------------------------------------------------------------

// x1 x2 + y1 y2 of two vectors.
double DotProduct(const TypePoint& Vector1, const TypePoint& Vector2);
double operator*(const TypePoint& Vector1, const TypePoint& Vector2); // dot product
// The length of a vector.
double Norm(const TypePoint& Vector);
TypePoint Normalize(const TypePoint& Vector); // unchanged when the norm is <= EPS
// The distance between two points.
double Distance(const TypePoint& P, const TypePoint& Q);

double RadianAngleBetween(const TypePoint& V1,
                          const TypePoint& V2);               // [0, pi]; NaN for a zero vector
double RadianAngleOf(const TypePoint& P, const TypePoint& Q); // direction of Q from P
// Direction of a vector; exactly horizontal vectors give 0 whichever way they point.
double RadianAngleOfSlope(double DeltaX, double DeltaY);
double RadianAngleOfSlope(const TypePoint& P1, const TypePoint& P2);
double RadianAngleOfSlope(const TypePoint& P1);
// Counter-clockwise angle at P2 from the ray P2->P1 to P2->P3 (0 for exact
// right angles, straight lines and reversals).
double RadianAngle(const TypePoint& P1, const TypePoint& P2, const TypePoint& P3);
void StandardizeAngle(double& Radians); // into [0, 2 pi]

// (1 - Lambda) P1 + Lambda P2: P1 at 0, P2 at 1.
TypePoint LerpPoint(const TypePoint& P1, const TypePoint& P2, double Lambda);
TypePoint LerpPoint(const TypePointPair& Edge, double Lambda);
// `distance` from P1 towards P2; P2 when the two coincide.
TypePoint LerpPointByDistance(const TypePoint& P1, const TypePoint& P2, double distance);
TypePoint DisplacePoint(const TypePoint& P, double DeltaX, double DeltaY);
TypePoint RadialPointInRadians(const TypePoint& P, double radius, double radians);
TypePoint RadialPointInDegrees(const TypePoint& P, double radius, double degrees);
// Counter-clockwise rotation about Pivot given the angle's cosine and sine.
TypePoint RotatePointAbout(const TypePoint& P, const TypePoint& Pivot, double costheta,
                           double sintheta);
// Foot of the perpendicular from R; lambda receives its parameter (clamped
// to [0, 1] by the segment form). A line of two equal points gives NaN.
TypePoint NearestPointOnLineTo(const TypePointPair& Line, const TypePoint& R, double& lambda);
TypePoint NearestPointOnLineSegTo(const TypePointPair& Line, const TypePoint& R, double& lambda);
TypePoint PerpendicularBasePoint(const TypePointPair& Line, const TypePoint& OffLine);
TypePoint PerpendicularBasePoint(const TypePoint& LineP1, const TypePoint& LineP2,
                                 const TypePoint& OffLine);
// The point `distance` from the line's second point, square to the line, on
// its left (a negative distance: on its right).
TypePoint PerpendicularByDistance(const TypePointPair& Line, double distance);
TypePoint PerpendicularByDistance(const TypePoint& P, const TypePoint& Q, double distance);

// 1 counter-clockwise, -1 clockwise, 0 collinear (exact).
int TriangleOrientation(const TypePoint& A, const TypePoint& B, const TypePoint& C);
int TriangleOrientation(const TypePointTriple& Triple);
bool PointLeftOfLine(const TypePoint& P, const TypePoint& LineP1, const TypePoint& LineP2);
bool PointLeftOfLine(const TypePoint& P, const TypePointPair& Line);
bool OnTheLeftOf(const TypePoint& P, const TypePointPair& Line);
bool OnTheLeftOf(const TypePoint& P, const TypePoint& LineP1, const TypePoint& LineP2);
// Either winding; edges and corners are outside.
bool PointInTriangle(const TypePoint& P, const TypePoint& Vert1, const TypePoint& Vert2,
                     const TypePoint& Vert3);
bool PointInTriangle(const TypePoint& P, const TypePointTriple& Triple);
// Counter-clockwise triangles only.
bool PointInTriangleZQ(const TypePoint& P, const TypePoint& TriangleP1, const TypePoint& TriangleP2,
                       const TypePoint& TriangleP3);
bool PointInTriangleZQ(const TypePoint& P, const TypePointTriple& Triangle);
bool PointInTriangleArray(const TypePoint& P, int NrTriangles, TypePointTriple* Triangle);
// Convex counter-clockwise quadrilaterals only.
bool PointInQuadrilateral(const TypePoint& P, const TypePoint& Vert1, const TypePoint& Vert2,
                          const TypePoint& Vert3, const TypePoint& Vert4);
bool PointInQuadrilateral(const TypePoint& P, const TypePointQuadruple& Quad);
bool PointInBox(const TypePoint& P, const TypePoint& LLCorner, const TypePoint& URCorner);
bool PointInBox(const TypePoint& P, const TypePointPair& Box);
bool PointInPolygon(const TypePoint& P, int NrVertices,
                    TypePoint* Vertex); // false for <= 0 vertices
// Bounding box of the vertices; with NrVertices < 1 the corners are left untouched.
void PolygonMinMaxBox(int NrVertices, TypePoint* Vertex, TypePoint& LLCorner, TypePoint& URCorner);

// Whether two boxes, each given by its lower-left and upper-right corners,
// share a point.
bool BoxesOverlap(const TypePoint& LLBox1, const TypePoint& URBox1, const TypePoint& LLBox2,
                  const TypePoint& URBox2); // touching boxes overlap
bool BoxesOverlap(const TypePointPair& Box1, const TypePointPair& Box2);
// The overlap test; the (possibly empty) intersection corners are always written.
bool BoxIntersection(const TypePoint& LLBox1, const TypePoint& URBox1, const TypePoint& LLBox2,
                     const TypePoint& URBox2, TypePoint& LLResult, TypePoint& URResult);
bool BoxIntersection(const TypePointPair& Box1, const TypePointPair& Box2, TypePointPair& Result);
TypePointPair IntersectBoxes(const TypePointPair& Box1,
                             const TypePointPair& Box2); // invalid when disjoint
TypePointPair BoxToPointPair(const TypePoint& Centre, double width, double height);
TypePointQuadruple
PointPairToQuadruple(const TypePointPair& Pair);              // counter-clockwise from lower-left
TypePointTriple PointPairToTriple(const TypePointPair& Pair); // right triangle on the pair
void GetTriangleEdges(const TypePointTriple& Triangle, TypePointPair& Edge1, TypePointPair& Edge2,
                      TypePointPair& Edge3);
void GetQuadrilateralEdges(const TypePointQuadruple& Quadrilateral, TypePointPair& Edge1,
                           TypePointPair& Edge2, TypePointPair& Edge3, TypePointPair& Edge4);

// Intersection of two infinite lines; invalid, with both lambdas -1, when
// they are parallel or nearly so (|denominator| < EPS).
TypePoint IntersectLineAndLine(const TypePointPair& Line1, const TypePointPair& Line2,
                               double& Lambda1, double& Lambda2);
TypePoint IntersectLineAndLine(const TypePointPair& Line, const TypePoint& P2, const TypePoint& Q2,
                               double& Lambda1, double& Lambda2);
TypePoint IntersectLineAndLine(const TypePoint& P1, const TypePoint& Q1, const TypePointPair& Line,
                               double& Lambda1, double& Lambda2);
TypePoint IntersectLineAndLine(const TypePoint& P1, const TypePoint& Q1, const TypePoint& P2,
                               const TypePoint& Q2, double& Lambda1, double& Lambda2);
TypePoint IntersectLineSegAndLineSeg(const TypePointPair& Line1, const TypePointPair& Line2);
bool IntersectLineSegAndLineSeg(const TypePointPair& Line1, const TypePointPair& Line2,
                                double& Lambda1, double& Lambda2);
bool LineSegInBox(const TypePointPair& LSeg, const TypePointPair& Box);
bool LineSegInBox(const TypePoint& LSegP1, const TypePoint& LSegP2, const TypePointPair& Box);
bool LineSegInCircle(const TypePointPair& LSeg, const TypePoint& Centre, double radius);
bool ThickLineSegInCircle(const TypePointPair& LSeg, double Thickness, const TypePoint& Centre,
                          double radius);

// ===========================================================================
// Matrices and random numbers
//
// TypeMatrix is a 3 x 3 homogeneous 2-D transform held in rows and columns
// 1..3 of Element (row 0 and column 0 are never read). Points are column
// vectors (x, y, 1) multiplied on the left, so in A * B the right-hand
// matrix acts first. No perspective division: the third component is
// dropped. Invalid points stay invalid.
//
// The random functions use POSIX random(), seeded from the clock by
// InitGraphics (SetRandomSeed); each Random call draws exactly one value and
// point functions draw x before y, so srandom(seed) reproduces a sequence.
//
// The sequence's state can be saved and put back (a program that saves its
// world and restores it, to replay or roll back): SaveRandomState copies it
// out, RestoreRandomState puts a copy back, after which random() goes on
// exactly as it went on after the save. The first of them moves the state
// into a table the library holds (initstate, setstate): a program that
// installs a state table of its own afterwards leaves the saved ones.
// ---------------------------------------------------------------------------

// A 3 x 3 homogeneous 2-D transform in rows and columns 1..3 of Element.
class TypeMatrix {
  public:
    double Element[4][4]; // [row][column], 1..3 used
    TypeMatrix();         // all zero
};

TypeMatrix ZeroMatrix();     // all zero
TypeMatrix IdentityMatrix(); // Element[0][0] stays 0
// The transforms of a point: a move by (DisplacementX, DisplacementY), a
// rotation, a scaling about the origin, and the same about a point.
TypeMatrix TranslationMatrix(double DisplacementX, double DisplacementY);
TypeMatrix RotationMatrix(double Radians); // counter-clockwise about the origin
TypeMatrix RotationMatrixInDegrees(double Degrees);
TypeMatrix ScaleMatrix(double ScaleFactorX, double ScaleFactorY);
TypeMatrix RotationMatrixAbout(const TypePoint& Fulcrum, double Radians);
TypeMatrix RotationMatrixInDegreesAbout(const TypePoint& Fulcrum, double Degrees);
TypeMatrix ScaleMatrixAbout(const TypePoint& Centre, double ScaleFactorX, double ScaleFactorY);
// M1 M2: M2 applied first, then M1.
TypeMatrix MultiplyMatrix(const TypeMatrix& M1, const TypeMatrix& M2);
TypeMatrix operator*(const TypeMatrix& Mat1, const TypeMatrix& Mat2);

// M applied to a point, or to every point of a pair, triple or quadruple.
TypePoint ApplyMatrix(const TypeMatrix& M, const TypePoint& P);
TypePointPair ApplyMatrix(const TypeMatrix& M, const TypePointPair& P);
TypePointTriple ApplyMatrix(const TypeMatrix& M, const TypePointTriple& P);
TypePointQuadruple ApplyMatrix(const TypeMatrix& M, const TypePointQuadruple& P);
TypePoint operator*(const TypeMatrix& M, const TypePoint& P);
TypePointPair operator*(const TypeMatrix& M, const TypePointPair& P);
TypePointTriple operator*(const TypeMatrix& M, const TypePointTriple& P);
TypePointQuadruple operator*(const TypeMatrix& M, const TypePointQuadruple& P);

void SetRandomSeed(); // srandom(time(0))
// A copy of the random sequence's state (see the notes above).
struct TypeRandomState {
    unsigned char bytes[128]; // random()'s table and place in it
};
void SaveRandomState(TypeRandomState& state);          // copies the state out
void RestoreRandomState(const TypeRandomState& state); // puts a copy back
double RandomVariate();                                // uniform in [0, 1], both ends possible
// Uniform in [min, max] (in [0, max] for the one-argument form).
double Random(double min, double max);
double Random(double max);
int RandomIntegerBetween(int LowNr, int HiNr); // inclusive, bounds in either order
bool Event(double prob);                       // true with probability prob
bool Poisson(double freq, double frameTime);   // an event of rate freq/s within frameTime s
TypePoint RandomPoint();                       // anywhere in the user rectangle
// Uniform in the box of the corners (x1, y1) and (x2, y2), in any order.
TypePoint RandomPointInBox(double x1, double y1, double x2, double y2);
TypePoint RandomPointInBox(TypePointPair Box);

// ===========================================================================
// Polygons (TypePoly), smoothing
//
// A TypePoly is a circular, doubly linked ring of PointNode vertices,
// numbered 1 (start) to NrVertices() (end), with three drawing flags, a fill
// colour and the parameters of its smoothing.
//
// Usage:
//     TypePoly p;
//     p.AppendVertex(TypePoint(0, 0));    // mNrSteps becomes 10 x count
//     p.AppendVertex(TypePoint(10, 0));
//     p.AppendVertex(TypePoint(10, 10));
//     p.Closed = true; p.Fill = true; p.FillColour = RED;
//     p.Display();                        // mode chosen by Closed, Fill, Smooth
//
// Contract:
// - Index 0 never names a vertex (for the insertions it means "before vertex
//   1"); an index out of range does nothing, Vertex() gives the invalid point
//   and InsertJumpAfter gives null. Inserting into an empty poly behaves as
//   AppendVertex.
// - Every indexed access walks the ring from start; the drawing modes, the
//   caches and TransformByMatrix walk it once.
// - boundingBox gives UL = (least x, greatest y) and LR = (greatest x, least
//   y), y growing upward; Centroid is the mean of the vertices (not the area
//   centroid). Both are cached until an edit (DeleteAll included); an empty
//   poly gives invalid points. TransformByMatrix transforms clean caches
//   instead of recomputing them, so after a rotation the cached box is the
//   image of the old box.
// - Display chooses by Closed first: open polys draw as a polyline (smooth:
//   rounded curve) whatever Fill says; closed ones as an outline or, with
//   Fill, filled in FillColour (GL_POLYGON, so only convex fills are exact).
//   Outlines use PolyColor and PolyThickness. The smooth modes cut every
//   corner back by mLambda along both edges and round it with mNrSteps micro
//   edges; they cost about 10 n^2 segments for n vertices.
// - Copying a poly copies its ring (positions, flags, colour, mLambda,
//   mNrSteps, iSelected); jump links are not copied.
// - Jump nodes link two polys at their crossing points
//   (FindAllPolyToPolyIntersections) until DeleteAllJumps; for everything else
//   they are ordinary vertices. Deleting a jump node, or destroying its poly,
//   leaves its partner's link dangling: remove jumps from both polys together.
//   The inside and outside fills, and the crossing search, show their
//   progress with markers, ShowGraphics and lines on standard error; a fill
//   walk that does not lead back to its start draws nothing.
// - TriangulatePolygon expects a simple counter-clockwise polygon. It always
//   ends: on input with no ear left (clockwise, collinear, self-crossing) it
//   returns the triangles found so far. The array it returns (when n >= 3)
//   holds room for n - 2 triangles and is the caller's, freed with delete[].
// ===========================================================================

// One vertex of a TypePoly's ring.
struct PointNode {
    TypePoint P;               // vertex position, user coordinates
    PointNode* prev = nullptr; // previous vertex in the ring
    PointNode* next = nullptr; // next vertex in the ring
    PointNode* jump = nullptr; // for a jump node: the node at the same point in the other poly
    bool used = false;         // scratch mark of the inside and outside fills
};

// A polygon: a ring of vertices, open or closed, smooth or not, filled or
// not (see above).
class TypePoly {
  protected:
    int mNrVertices;                               // vertices in the ring
    PointNode* end;                                // the last vertex
    mutable double ax, bx, cx, dx, ay, by, cy, dy; // B-spline segment being drawn
    mutable TypePoint cachedBBUL;                  // the box's upper-left corner, kept
    mutable TypePoint cachedBBLR;                  // its lower-right corner, kept
    mutable TypePoint cachedCentroid;              // the centroid, kept
    mutable bool cachedBBDirty;                    // the kept box is out of date
    mutable bool cachedCentroidDirty;              // the kept centroid is out of date
    double mLambda;                                // corner-cutting ratio of the smooth modes, 0.4

  public:
    PointNode* start;          // the first vertex, null when empty
    int iSelected;             // selected vertex, 0 for none (used by TypePolyList)
    bool Closed;               // the last vertex joins the first
    bool Fill;                 // fills a closed poly; no effect on an open one
    bool Smooth;               // drawn with its corners rounded
    long FillColour;           // BLACK until set
    mutable double* BezCoefft; // holds an array only during DrawAsBezier
    int mNrSteps; // micro edges per rounded corner: 5, then 10 x count at each AppendVertex

    TypePoly();                                  // empty, open
    TypePoly(const TypePoly& source);            // a deep copy
    TypePoly& operator=(const TypePoly& source); // a deep copy
    ~TypePoly();                                 // frees everything it holds

    // Editing.
    int NrVertices() const;
    void AppendVertex(const TypePoint& p);
    void InsertVertexAfter(int k, const TypePoint& p);     // k in 0..NrVertices()
    PointNode* InsertJumpAfter(int k, const TypePoint& p); // caches left as they are
    void ChangeVertex(int k, const TypePoint& p);
    void DeleteVertex(int k);
    void DeleteAll(); // flags, colour and caches are kept
    void DeleteAllJumps();

    // Queries.
    TypePoint Vertex(int k) const;
    TypePoint* VertexArray() const;                // NrVertices() points, the caller's (delete[])
    int NearestVertexID(const TypePoint& p) const; // lowest index on ties; 0 when empty
    void boundingBox(TypePoint& UL, TypePoint& LR) const;
    TypePoint Centroid() const;
    // True when the ring, taken as closed, bounds a convex region that a
    // fill draws exactly: every corner turns the same way (straight and
    // repeated corners count as either) and the ring goes round once, so a
    // star that crosses itself is not convex. Fewer than 3 vertices: true.
    bool IsConvex() const;

    // Transformation and drawing.
    void TransformByMatrix(const TypeMatrix& m);
    // Placement, for a program that saves its world and restores it: what
    // moving changes (every vertex, whose rounding follows the moves that
    // made it; the box and centroid are taken again from the vertices after
    // every move, never moved themselves) appended to bytes as
    // SavePlacement lays it out; RestorePlacement reads it back from `from` (up to limit,
    // advanced past it) and gives false when the bytes do not hold a
    // placement of this shape (another vertex count).
    void SavePlacement(std::vector<unsigned char>& bytes) const;
    bool RestorePlacement(const unsigned char*& from, const unsigned char* limit);
    void Display() const;
    void DrawAsPolymarker() const;
    void DrawAsPolyline() const;
    void DrawAsPolygon() const;
    void FillAsPolygon() const;
    void FillOutsidePolygons(unsigned long colour) const;
    void FillInsidePolygons(unsigned long colour) const;
    void FillOneOutsidePolygon(PointNode* s, unsigned long colour) const;
    void FillOneInsidePolygon(PointNode* s, unsigned long colour) const;

    // Smoothing.
    void DrawAsSmoothCurve() const; // open: from vertex 1 to vertex n; nothing below 3 vertices
    void DrawAsSmoothShape() const; // closed outline
    void FillAsSmoothShape() const; // closed, filled in FillColour, outlined in PolyColor
    void DrawAsBSpline() const;     // uniform cubic B-spline; needs 4 vertices
    void ComputeBSplineCoefficients(int i) const;
    TypePoint BSplinePoint(double T) const;
    void PlotBSplineSegment(double T1, double T2, int S) const;
    void DrawAsBezier() const; // one Bezier curve with every vertex as a control point

    // Text form: see "Polygon lists". LoadFromStream appends to the vertices
    // held; LoadFrom empties the poly first and reads the first poly of a
    // poly-list file. Nothing is reported when a file cannot be opened.
    void SaveToStream(std::ostream& out) const;
    void LoadFromStream(std::istream& in);
    void SaveTo(const std::string& name) const;
    void LoadFrom(const std::string& name);
};

// Inserts a pair of linked jump nodes at every crossing of the two outlines
// and marks each crossing on screen (MarkerColor is left YELLOW).
void FindAllPolyToPolyIntersections(TypePoly& A, TypePoly& B);
void TriangulatePolygon(int n, TypePoint* pts, int& count, TypePointTriple*& triangles);

// Bezier helpers of DrawAsBezier: the binomial coefficients C(nm1, k) into a
// new BezCoefft (any previous array is released), one blending value, and
// the curve point at u in [0, 1].
void ComputeBezierCoefficients(TypePoly* pPoly, int nm1);
double BezierBlendingValue(const TypePoly* pPoly, int nm1, int k, double u);
TypePoint ComputeBezierPoint(const TypePoly* pPoly, double u);

// ===========================================================================
// Polygon lists (TypePolyList) and their file format
//
// An ordered, singly linked list of polys numbered 1 (start) to NrPolys(),
// one of them current: a picture of several polygons. The editing operations
// act on the current poly and do nothing (or return 0, false, BLACK or the
// point (0, 0), as noted) when there is none or an index is out of range.
//
// Usage:
//     TypePolyList pic("Ship.pol");       // or LoadFrom; loading appends
//     pic.CentreOn(TypePoint(512, 100));  // mean of all vertices onto the point
//     pic.Display();                      // later polys over earlier ones
//
// Contract:
// - Every append makes the new poly current; the list owns its polys.
// - Copying (constructor or operator=) is deep and gives polys with the
//   source's flags, colours and positions but default mLambda, no selection
//   and mNrSteps of 10 x count; it leaves the SOURCE's current poly at its
//   last poly, hence the non-const reference.
// - Centroid is the mean of all vertices of all polys. With no vertex at all
//   it is invalid: boundingBoxAtPoint then gives invalid corners and CentreOn
//   moves nothing. boundingBoxAtPoint(P) is the box the picture would have
//   centred on P; it allocates nothing and reuses the polys' cached boxes.
//
// File format (text; a poly-list file and a poly-list stream record are the
// same):
//     <poly count>
//     <empty line>
//     then per poly:  <vertex count>[ <flag>]      flag as below
//                     <x> <y>                      one line per vertex
//                     <empty line>
//   flag: none (open), "C" (open, smooth), "P" (closed), "H" (closed,
//   smooth), "F <colour>" (closed, filled), "S <colour>" (closed, filled,
//   smooth). Colours are the 0xRRGGBBAA pattern as a signed 32-bit decimal
//   (RED is -16776961); either that or the unsigned form is read back, to the
//   same low 32 bits. Coordinates have 6 significant digits. Reading skips
//   any white space between numbers, so a first coordinate may follow the
//   count on its line.
// - LoadFromStream/LoadFrom append and return true only when the stream is
//   still good afterwards, so input whose last number ends the file reports
//   false. On a truncated or malformed record they stop at once (no count is
//   trusted beyond the data that is there) and keep the polys and vertices
//   read so far.
// - LoadFrom of a missing file writes "TypePolyList::LoadFrom can't find
//   "<name>"." to standard error and returns false; SaveTo returns false,
//   silently, when the file cannot be written.
// ===========================================================================

// One poly of a TypePolyList.
struct PolyNode {
    TypePoly Poly;            // the poly, owned by the list
    PolyNode* next = nullptr; // null after the last
};
typedef PolyNode* PolyNodePtr; // a list's node

// A picture of several polys, drawn in order (see above).
class TypePolyList {
  protected:
    int mNrPolys;      // polys in the list
    PolyNode* end;     // the last poly
    PolyNode* current; // the current poly, null when empty

  public:
    PolyNode* start; // the first poly, null when empty

    TypePolyList();                                 // empty
    explicit TypePolyList(const std::string& name); // an empty list, then LoadFrom(name)
    TypePolyList(TypePolyList& source);             // a deep copy (see above)
    TypePolyList& operator=(TypePolyList& source);  // a deep copy (see above)
    ~TypePolyList();                                // frees everything it holds
    void DeleteAll();                               // every poly, and the list is empty

    // Building; each makes the new poly current.
    void AppendNewPoly();
    void AppendNewPoly(bool closed, bool fill, long fillColour, bool smooth);
    void AppendNewPoly(long fillColour); // sets Fill and FillColour; Closed stays false
    void AppendNewPoly(bool fill);
    void AppendPoly(const TypePoly& p);    // a copy of p
    void AppendVertex(const TypePoint& p); // to the current poly (a new one if none)

    // The current poly and its selection.
    int NrPolys() const;
    void SelectPoly(int i);
    void NextPoly();
    void PreviousPoly(); // with no current poly: the last one
    int GetPolyNrVertices(int i) const;
    bool GetPolyClosedFlag(int i) const;
    bool GetPolyFillFlag(int i) const;
    bool GetPolySmoothingFlag(int i) const;
    long GetPolyFillColor(int i) const; // BLACK out of range
    bool GetClosed() const;
    bool GetFill() const;
    bool GetSmoothing() const;
    void SetClosed(bool b); // closing clears Fill
    bool ToggleClosed();
    void SetFill(bool b); // filling closes
    bool ToggleFill();
    void SetFillColor(long c); // sets Fill and Closed too
    void SetSmoothing(bool b);
    bool ToggleSmoothing();
    void SelectVertex(int k);
    int SelectNearestVertex(const TypePoint& p);
    void ClearVertexSelection();
    TypePoint GetSelectedVertex() const; // (0,0) with no selection, invalid beyond the last
    TypePoint GetVertex(int k) const;    // (0,0) out of range
    void MoveSelectedVertexTo(const TypePoint& p);
    void InsertAfterSelectedVertex(const TypePoint& p); // then clears the selection
    void DeleteSelectedVertex();                        // the selection keeps its number

    // Drawing.
    void Display() const;
    // The picture once on each of `count` centres without moving it: copy k
    // moved by its Centroid onto centres[k] (as CentreOn moves it), then
    // turned by angles[k] radians counter-clockwise about the centre (no
    // turn when angles is null). The copies go out poly by poly, the first
    // poly of every copy, then the second, ..., each straight poly of all
    // copies as one primitive from vertex arrays, and each run of straight
    // filled polys as one primitive with a colour for each vertex (smooth
    // polys are drawn copy by copy): a picture costs a few primitives however
    // many copies there are. The current colour is left as drawing the polys
    // one by one leaves it. Where copies do not overlap this looks as CentreOn and
    // Display of each copy in turn; where they do, a later poly of one copy
    // lies over an earlier poly of the next. Nothing without polys or for
    // count <= 0; both arrays stay the caller's.
    void DisplayCopies(const TypePoint* centres, const double* angles, int count) const;
    // The copies DisplayCopies draws unturned, for a fraction of the cost on
    // a software renderer when many lie a whole number of window pixels
    // apart (a row of a grid whose cells are whole units apart on a window
    // of the user rectangle's size; on another size, a few groups of them):
    // for each group of such copies (up to eight), the first is drawn once
    // into a texture through a framebuffer object, and the group's copies
    // wholly inside the viewport are laid from it, one quad each; the others
    // are drawn directly, in their turn. Each copy goes whole over those before it,
    // so where copies overlap this looks as CentreOn and Display of each in
    // turn. The same pixels up to blending's rounding. This needs OpenGL 3.0
    // or ARB_framebuffer_object, matrices without perspective and the
    // library's blend function, else (and for fewer than two such copies) it
    // is DisplayCopies.
    //     row.DisplayStampedCopies(cellCentres, columns);
    void DisplayStampedCopies(const TypePoint* centres, int count) const;
    // The copies DisplayCopies draws, each centre first moved to the nearest
    // quarter of a window pixel, for a fraction of the cost on a software
    // renderer when they are many (a volley of shots): the picture turned
    // each way that two copies or more share (up to eight ways) is drawn once
    // at each of the sixteen quarter-pixel phases into a texture, kept while
    // the picture, its turn, the matrices' scale and PolyColor and
    // PolyThickness stay the same, and each such copy wholly inside the
    // viewport is laid from it as one quad; the others are drawn directly
    // at their snapped centres, in their turn. Each copy goes whole over
    // those before it. The pixels are those of DisplayCopies at the snapped
    // centres up to blending's rounding; the place moves by at most an
    // eighth of a pixel. Pictures with a smooth poly, or without what
    // DisplayStampedCopies needs, are drawn by DisplayCopies, unsnapped.
    //     volley.DisplaySnappedCopies(shotCentres, shotAngles, shots);
    void DisplaySnappedCopies(const TypePoint* centres, const double* angles, int count) const;
    void DrawAllPolys() const;
    void DrawPoly(int i) const;
    void DrawMarkersAtCurrentPoly() const;
    void DrawMarkerAtSelectedVertex() const; // nothing without a selected vertex

    // Whole-list geometry.
    TypePoint Centroid() const;
    void boundingBox(TypePoint& UL, TypePoint& LR) const;
    void boundingBoxAtPoint(const TypePoint& P, TypePoint& UL, TypePoint& LR) const;
    void CentreOn(const TypePoint& target);
    void TransformByMatrix(const TypeMatrix& m);
    // Every poly's placement in turn (TypePoly's).
    void SavePlacement(std::vector<unsigned char>& bytes) const;
    bool RestorePlacement(const unsigned char*& from, const unsigned char* limit);

    // Streams and files.
    bool SaveToStream(std::ostream& out) const; // false when the stream failed
    bool LoadFromStream(std::istream& in);
    bool SaveTo(const std::string& name) const;
    bool LoadFrom(const std::string& name);
};

// ===========================================================================
// Polygon animations (TypePolyAnimation)
//
// A looping flip-book: frames of polygon lists, each shown for a whole number
// of ticks. The current frame follows from currentTime and the durations
// alone: frame k is shown while d0 + ... + d(k-1) <= currentTime < d0 + ...
// + dk, and currentPoly() folds currentTime back into one cycle.
//
// Usage:
//     TypePolyAnimation a;
//     if (!a.LoadFrom("Player.pla")) ...;   // appends the file's frames
//     a.step();                             // once per tick
//     a.CentreOn(position); a.Display();    // the current frame only
//
// Contract:
// - Every list operation is offered and acts on the current frame's list
//   only: moving or emptying one frame leaves the others where they are.
//   With no frames they do nothing and return 0 or false; GetVertex,
//   GetSelectedVertex and Centroid then return the invalid point,
//   GetPolyFillColor 0, and boundingBox and boundingBoxAtPoint set both
//   corners invalid.
// - The animation owns its lists. Copies are deep (each frame's polys are
//   copied with AppendPoly); moves take the frames over.
// - When the durations add up to 0 or less (only possible when frames are
//   built by hand) currentPoly() gives the first frame and resets
//   currentTime to 0.
// - Frames by number, for editors: frames count from 1. SelectFrame(k) makes
//   frame k current by setting currentTime to the tick it starts at;
//   CurrentFrame() is the number of the current frame (0 without frames).
//   InsertFrameAfter(k, list, ticks) puts a copy of the list (its polys,
//   flags, colours and vertices, as AppendPoly copies them) after frame k
//   (0: before the first) and makes it current; DeleteFrame(k) destroys
//   frame k and makes the frame that took its place current (the new last
//   one when it was the last). Durations below 1, and frame numbers out of
//   range, do nothing; GetFrameDuration gives 0 out of range.
//
// File format (text):
//     <frame count>
//     <empty line>
//     then per frame:  <duration in ticks, >= 1>
//                      <poly-list record, see "Polygon lists">
// LoadFrom appends frames and keeps those read before a failure. Its
// messages, on standard error, each with a false result:
//     TypePolyAnimation::LoadFrom("<name>") - Unable to open file.
//     TypePolyAnimation::LoadFrom("<name>") - Invalid duration for TypePolyList #<k>, <d>.
//     TypePolyAnimation::LoadFrom("<name>") - Unable to complete read.
// (the last also for a file that ends, or holds letters, where a count or a
// duration belongs). The last number of a file must be followed by white
// space. A frame count of 0 or less loads nothing and gives true. SaveTo
// returns false, silently, when the file cannot be written.
// ===========================================================================

#include <utility>
#include <vector>

// Frames of poly lists, each shown for a number of ticks (see above).
class TypePolyAnimation {
  protected:
    std::vector<std::pair<TypePolyList*, int>> polyLists; // frames: list, duration in ticks
    mutable int currentTime;                              // ticks since the start of the cycle

  public:
    TypePolyAnimation();                                               // no frames
    TypePolyAnimation(const TypePolyAnimation& source);                // deep copies of the frames
    TypePolyAnimation(TypePolyAnimation&& source) noexcept;            // takes the frames over
    TypePolyAnimation& operator=(const TypePolyAnimation& source);     // deep copies
    TypePolyAnimation& operator=(TypePolyAnimation&& source) noexcept; // takes them over
    ~TypePolyAnimation();                                              // frees everything it holds

    void step();                       // one tick
    TypePolyList* currentPoly() const; // null without frames

    // Frames by number (from 1), for editors.
    int NrFrames() const;
    int CurrentFrame() const; // 0 without frames
    void SelectFrame(int k);
    int GetFrameDuration(int k) const; // ticks; 0 out of range
    void SetFrameDuration(int k, int ticks);
    void InsertFrameAfter(int k, const TypePolyList& frame, int ticks); // k in 0..NrFrames()
    void DeleteFrame(int k);
    bool LoadFrom(const std::string& name);
    bool SaveTo(const std::string& name) const;

    // Forwarded to the current frame's list.
    int NrPolys() const;
    void DeleteAll();
    void AppendPoly(const TypePoly& p);
    void AppendNewPoly();
    void AppendNewPoly(bool closed, bool fill, long fillColour, bool smooth);
    void AppendNewPoly(long fillColour);
    void AppendNewPoly(bool fill);
    void SelectPoly(int i);
    void PreviousPoly();
    void NextPoly();
    int GetPolyNrVertices(int i) const;
    void AppendVertex(const TypePoint& p);
    bool ToggleClosed();
    void SetClosed(bool b);
    bool GetClosed() const;
    bool GetPolyClosedFlag(int i) const;
    bool ToggleFill();
    void SetFill(bool b);
    bool GetFill() const;
    void SetFillColor(long c);
    bool GetPolyFillFlag(int i) const;
    long GetPolyFillColor(int i) const;
    bool ToggleSmoothing();
    void SetSmoothing(bool b);
    bool GetSmoothing() const;
    bool GetPolySmoothingFlag(int i) const;
    void DrawAllPolys() const;
    void DrawPoly(int i) const;
    void Display() const;
    void DisplayCopies(const TypePoint* centres, const double* angles, int count) const;
    void DisplayStampedCopies(const TypePoint* centres, int count) const; // of the current frame
    void DisplaySnappedCopies(const TypePoint* centres, const double* angles,
                              int count) const; // of the current frame
    void DrawMarkersAtCurrentPoly() const;
    void SelectVertex(int k);
    int SelectNearestVertex(const TypePoint& p);
    void DrawMarkerAtSelectedVertex() const;
    void InsertAfterSelectedVertex(const TypePoint& p);
    TypePoint GetSelectedVertex() const;
    TypePoint GetVertex(int k) const;
    void MoveSelectedVertexTo(const TypePoint& p);
    void DeleteSelectedVertex();
    void ClearVertexSelection();
    TypePoint Centroid() const;
    void boundingBox(TypePoint& UL, TypePoint& LR) const;
    void boundingBoxAtPoint(const TypePoint& P, TypePoint& UL, TypePoint& LR) const;
    void CentreOn(const TypePoint& target);
    void TransformByMatrix(const TypeMatrix& m);
    // The time in the cycle and every frame's placement (TypePoly's): all
    // that play changes in an animation.
    void SavePlacement(std::vector<unsigned char>& bytes) const;
    bool RestorePlacement(const unsigned char*& from, const unsigned char* limit);
};

// ===========================================================================
// Generic images
// ===========================================================================
//
// A generic image is a small vector picture: points, lines, ellipses, arcs and
// filled polygons, each with its own colour and pixel thickness, read from a
// text stream and drawn at any position, scale and rotation. A sequence is a
// flip-book of images, each shown for a number of frames.
//
// Image record (white-space separated): the primitive count, then for each
// primitive its letter (case-insensitive), colour, thickness and fields:
//   P x y | L x1 y1 x2 y2 | E cx cy rx ry rotation fill
//   A cx cy rx ry sx sy ex ey rotation fill | O fill n x1 y1 ... xn yn
// Sequence record: the image count, then each image record followed by the
// number of frames it is shown for (at least 1).
//
// Reading never fails: problems are reported on standard error, the values
// read so far are kept and the object stays usable. Missing or unreadable
// numbers count as invalid (NaN) and draw the group's warning; invalid
// polygon points are left out. Objects own their polygon point vectors and
// images and cannot be copied.
//
// Ellipses keep their historical placement: the circle is moved by
// (centreX / (2 radiiX), centreY / (2 radiiY)) in user units, outside the
// image's scale and rotation, and their own rotation has no visible effect.
// Arcs are not drawn (a message says so at every drawing). Ellipses whose
// radii are zero or NaN are skipped.

#include <utility>
#include <vector>

// The kind of a generic image's primitive, as its files number them.
enum WOFType { WOFPoint = 0, WOFLine = 1, WOFEllipse = 2, WOFArc = 3, WOFPolygon = 4 };

// A point primitive.
struct WOFPointData {
    double x, y; // image units
};
// A segment primitive, from (x1, y1) to (x2, y2).
struct WOFLineData {
    double x1, y1, x2, y2; // image units
};
// An ellipse primitive: centre and radii in image units, rotation in degrees.
struct WOFEllipseData {
    double centreX, centreY, radiiX, radiiY, rotation; // as the struct says
    long fillColour;                                   // kept, not drawn
};
// An arc of an ellipse from its start point to its end point (image units),
// the ellipse rotated by rotation degrees.
struct WOFArcData {
    double centreX, centreY, radiiX, radiiY, startX, startY, endX, endY, rotation; // as said
    long fillColour; // kept, not drawn
};
// A polygon primitive.
struct WOFPolygonData {
    std::vector<TypePoint>* points; // owned by the image holding the primitive
    long fillColour;                // kept, not drawn: the polygon fills in colour
};

// One primitive of a generic image: its kind, its colour and thickness,
// and the data of its kind.
struct WOFPrimitive {
    WOFType type;   // which member of data holds
    long colour;    // 0xRRGGBBAA
    long thickness; // line width and point size in pixels
    union {
        WOFPointData point;
        WOFLineData line;
        WOFEllipseData ellipse;
        WOFArcData arc;
        WOFPolygonData polygon;
    } data; // the member of the kind in type
};

// A vector image: primitives drawn scaled, turned and placed (see above).
class TypeGenericImage {
  public:
    std::vector<WOFPrimitive> components; // in file order

    TypeGenericImage();                                            // empty
    explicit TypeGenericImage(std::istream& input);                // read from a stream record
    ~TypeGenericImage();                                           // frees everything it holds
    TypeGenericImage(const TypeGenericImage&) = delete;            // not copied
    TypeGenericImage& operator=(const TypeGenericImage&) = delete; // not copied

    // An image point p lands at position + scale * R(rotation degrees) * p.
    void drawAt(const TypePoint& position, double scale, double rotation);
};

// Vector images shown one after another, each for its count of frames.
class TypeGenericImageSequence {
  public:
    std::vector<std::pair<TypeGenericImage*, int>> images; // image, frames shown
    int frameCount;                                        // frames of one cycle

    TypeGenericImageSequence();                                         // empty
    explicit TypeGenericImageSequence(std::istream& input);             // read from a stream record
    ~TypeGenericImageSequence();                                        // frees everything it holds
    TypeGenericImageSequence(const TypeGenericImageSequence&) = delete; // not copied
    TypeGenericImageSequence& operator=(const TypeGenericImageSequence&) = delete; // not copied

    // Draws the image shown at frame `time` (the sequence repeats every
    // frameCount frames); nothing when there are no images.
    void drawAt(const TypePoint& position, int time, double scale, double rotation);
};

// ===========================================================================
// Move-draw-paint graphics
// ===========================================================================
//
// A line drawing kept as pen commands: move to, draw to (Line family) and
// paint from the current point in a colour given in percent (which sets
// FillColor and calls PaintFrom). The extent (xmin .. ymax) follows the points
// as appended; transformations move the points but not the extent, and
// ShowRescaled maps by the extent. A drawing with no width (or no height)
// keeps that axis unscaled in ShowRescaled.
//
// File format: white-space separated commands "M x y", "D x y" and
// "P red green blue" (percent); letters are case-sensitive and any other
// character is skipped. Reading stops where a command's numbers cannot be
// read; a file that cannot be opened reads as empty. No operation reports
// an error. The drawing owns its commands and cannot be copied.

// One pen command of a move-draw-paint drawing.
struct MDPNode {
    char cmd;             // 'M' move to, 'D' draw to, 'P' paint from
    double x, y;          // point of 'M' and 'D'
    double rpc, gpc, bpc; // colour of 'P', percent 0..100
    MDPNode* next;        // null after the last
};

// A move-draw-paint drawing: a list of pen commands (see above).
class MDPGraphics {
  public:
    MDPNode* start;                // first command, null when empty
    MDPNode* end;                  // last command
    double xmin, ymin, xmax, ymax; // extent of the points appended
    bool first;                    // no point appended yet

    MDPGraphics();                                       // empty
    explicit MDPGraphics(const std::string& FileName);   // read from the file
    ~MDPGraphics();                                      // frees everything it holds
    MDPGraphics(const MDPGraphics&) = delete;            // not copied
    MDPGraphics& operator=(const MDPGraphics&) = delete; // not copied

    void AppendMoveTo(double x, double y);                    // a command "M x y"
    void AppendDrawTo(double x, double y);                    // a command "D x y"
    void AppendPaintFrom(double rpc, double gpc, double bpc); // "P", colour in percent
    void LoadFrom(const std::string& MDPFileName);            // appends

    void TranslateBy(double tx, double ty);                   // moves every point by (tx, ty)
    void ScaleBy(double sx, double sy);                       // about the origin
    void RotateAbout(const TypePoint& Pivot, double radians); // counter-clockwise
    TypePoint Centroid() const;       // mean of the points; invalid without points
    void PlaceAt(const TypePoint& P); // moves the centroid to P

    void Show() const; // the commands in order: moves, lines, paints
    // Stretches the extent over (0, 0)..(UserCoordXMax, UserCoordYMax) inside
    // a border of margin.
    void ShowRescaled(double margin) const;
};

// ===========================================================================
// Sprites and the window backdrop
// ===========================================================================
//
// The backdrop is one bitmap that EraseGraphics draws stretched over the whole
// user rectangle after clearing, so that it is the background of every frame:
//     ShowBackdrop("Data/Graphics/title.tiff");   // from now on every erase
//     ...
//     ClearBackdrop();                           // back to the clear colour
// A backdrop whose file cannot be loaded stays set and erases to opaque
// black. A sprite is a bitmap with a remembered position, drawn unscaled with
// its upper-left corner at a point; it draws only when ShowAt or MoveBy is
// called and erases nothing. Bitmaps come from the WOBBitmaps module
// (WOBBitmaps.h), whose messages a failed load writes.

// The handle of a bitmap loaded by WOBBitmaps (its texture name); 0 for none.
typedef unsigned long TypeBMPPointer;

// Closes the current backdrop, then loads the file as the new one.
void ShowBackdrop(const std::string& BMPFileName);
// Closes the backdrop, if one is set; erasing then only clears.
void ClearBackdrop();
// Does nothing.
void ShowBackdropFromSubImage(TypeBMPPointer* pBMPImage, const TRect& subRect);

// A sprite owns its bitmap, so it cannot be copied.
class TypeSprite {
  public:
    TypeBMPPointer pBitmap; // 0 for none
    long TransparentColour; // stored only: drawing does not use it
    bool visible;           // shown and not hidden since
    TypePoint Position;     // upper-left corner where last shown; invalid before

    TypeSprite();                                     // no bitmap, WHITE, not visible
    explicit TypeSprite(long NewTransparencyColour);  // no bitmap, that transparency colour
    explicit TypeSprite(const std::string& FileName); // the bitmap of the file, WHITE
    TypeSprite(const std::string& FileName, long NewTransparencyColour); // both
    ~TypeSprite();                                     // frees everything it holds
    TypeSprite(const TypeSprite&) = delete;            // not copied
    TypeSprite& operator=(const TypeSprite&) = delete; // not copied

    // Closes the current bitmap and loads the file. On success the sprite is
    // hidden and stands at CentrePoint(); on failure pBitmap is 0, a message
    // is written, and visible and Position are kept.
    void LoadFrom(const std::string& FileName);
    void ShowAt(const TypePoint& P);           // draws, then remembers P and is visible
    void Hide();                               // only marks it not visible
    void MoveBy(double DeltaX, double DeltaY); // ShowAt(Position + (DeltaX, DeltaY))
};

#endif
