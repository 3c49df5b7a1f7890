// Private state and seams of the WOB core, shared by its sources, by the
// polygon and gallery families (MacWOB/poly/, MacWOB/gallery/, through their
// own internal headers) and read by its tests. Nothing here is part of the
// public API: applications include MacWOB/WOB.h only.
//
// Dependencies between the libraries: the core's sprites and backdrop
// (sprites.cpp) draw with WOBBitmaps, so WOB links WOBBitmaps. WOBBitmaps
// needs only the fields of WOB.h's point type and links nothing of WOB, so
// there is no cycle. Everything else in the core draws without bitmaps.
//
// Seams:
// - Time. The library reads the time of day only through ReadMilliseconds,
//   which asks the current clock source; the regular timer reads its own
//   monotonic clock source. A test stands in either clock (SetClockSource,
//   SetTimerClockSource) and drives timerEvent exactly; the public API is
//   the same.
// - One-shot timers. The regular timer arms every firing through
//   scheduleOneShotTimer (the event loop's armLoopTimer unless a test
//   records the delays).
// - Backdrop. EraseGraphics calls drawBackdrop, when it is set, after
//   clearing. sprites.cpp sets it in ShowBackdrop and clears it in
//   ClearBackdrop, so that erasing (primitives.cpp) stays free of bitmaps.
#ifndef MACWOB_CORE_INTERNAL_H
#define MACWOB_CORE_INTERNAL_H

#include "MacWOB/WOB.h"

// --- time ------------------------------------------------------------------

// Milliseconds since the epoch. Called from the event loop and the audio
// thread, so a source must be safe to call from any thread.
typedef double (*ClockSource)();
// nullptr returns to the time of day.
void SetClockSource(ClockSource source);
// The regular timer's clock: milliseconds from any fixed start, never
// stepped by the time of day. nullptr returns to the monotonic clock.
void SetTimerClockSource(ClockSource source);
// The monotonic clock itself, whatever source stands in: the event loop
// measures its waits by it, so that a test's stand-in clock never holds the
// loop.
double MonotonicClockMilliseconds();

typedef void (*TimerScheduler)(unsigned int milliseconds, void (*callback)(int), int value);
extern TimerScheduler scheduleOneShotTimer;

// --- backdrop --------------------------------------------------------------

// Draws the backdrop stretched from UpperLeft to LowerRight (user
// coordinates: the whole user rectangle when called by EraseGraphics).
typedef void (*BackdropDrawer)(const TypePoint& UpperLeft, const TypePoint& LowerRight);
extern BackdropDrawer drawBackdrop;

// --- coordinates -----------------------------------------------------------

// True once the application chose a user rectangle other than the window's
// own pixel rectangle; reshapes then change only the viewport.
extern bool useCustomCoordinates;
// The user coordinates the whole window shows: the user rectangle, or more
// along one axis while KeepUserAspectRatio is on. What a window pixel is
// worth in user units comes from this, not from the user rectangle.
void visibleUserRectangle(double& xmin, double& ymin, double& xmax, double& ymax);

// --- window, event loop, timers ---------------------------------------------

extern double timerPeriod;       // seconds
extern double nextTimerFire;     // seconds of the timer's clock, on the grid of periods
extern int windowedX, windowedY; // window size saved by RunFullScreen; 0 before
// From LeaveGraphics until the next RunGraphics: the handlers call none of
// the program's functions.
extern bool leavingEventLoop;
// A repaint asked for since the last paint began, and the paints made: the
// loop does not sleep on a repaint a paint function asked for.
extern bool repaintAsked;
extern unsigned long paintsMade;
void askForRepaint(); // glutPostRedisplay, noted for the loop
// Calls the idle function when one is set (and the loop is not being left);
// false when none is set.
bool callIdleFunction();

// The event loop's one-shot timers (event_loop.cpp; the browser build's
// loop has its own): callback(value) from the loop once `milliseconds` of
// the monotonic clock have passed, never earlier.
void armLoopTimer(unsigned int milliseconds, void (*callback)(int), int value);
// One round of the loop, without its wait: the timers due, then the window
// system's events, its timers and repaints. False when there is more to do
// at once (the loop is being left, an idle function, a repaint pending);
// true when the loop may wait for the next event or timer.
bool runEventLoopRound();
// Asks the window system to keep the window's picture while covered or off
// the screen, or no longer (event_loop.cpp; the browser's page keeps it).
void keepWindowPicture(bool keep);
// The character a window system types for a special key where another types
// it as an ordinary key, 0 for none (the browser's GLUT sends Backspace and
// Delete as special keys; freeglut on X types 8 and 127).
char typedSpecialKey(int key);

// --- drawing ---------------------------------------------------------------

// DrawPixelLayerAt's textures at most `rows` tall, as on a renderer of small
// textures: the layer then goes over the frame in several goes (0: as tall
// as the renderer allows). For tests.
void SetPixelLayerTextureLimit(int rows);

// Hands a 0xRRGGBBAA colour (low 32 bits) to OpenGL as four bytes, as the
// current colour or as the clear colour.
void setGLColor(long colour);
void setGLClearColor(long colour);
// Colours compare by their low 32 bits: a colour read back from a file as a
// signed 32-bit value is the same colour as the named constant.
bool sameColour(long a, long b);
// Every attribute of every family to its default (InitGraphics).
void setAttributeDefaults();

#endif
