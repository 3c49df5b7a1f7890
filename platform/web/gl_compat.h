// Included before every source of the web build (-include): renames the
// fixed-function calls that emscripten's legacy GL emulation lacks, or draws
// differently from a desktop driver, to the compatibility layer's versions
// (compat.cpp). The sources themselves stay as they are natively.
#ifndef WOB_WEB_GL_COMPAT_H
#define WOB_WEB_GL_COMPAT_H

// Points, lines and polygons go through the layer: WebGL draws every line
// one pixel wide and has no GL_POLYGON.
#define glBegin wobWebBegin
#define glEnd wobWebEnd
#define glVertex2d wobWebVertex2d
#define glVertex2f wobWebVertex2f
#define glVertex2i wobWebVertex2i
#define glLineWidth wobWebLineWidth
// The emulation sends client-side indices of GL_UNSIGNED_INT cut short, and
// its arrays' lines are one pixel wide too.
#define glVertexPointer wobWebVertexPointer
#define glDrawElements wobWebDrawElements
// WebGL refuses a clear that names the accumulation buffer as a whole.
#define glClear wobWebClear
#define glFinish wobWebFinish
#define glGetDoublev wobWebGetDoublev
#define glPushAttrib wobWebPushAttrib
#define glPopAttrib wobWebPopAttrib
#define glPushClientAttrib wobWebPushClientAttrib
#define glPopClientAttrib wobWebPopClientAttrib

#endif
