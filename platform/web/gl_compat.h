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
// WebGL answers glGetError and most queries through a round trip to the
// browser's GPU process: the layer asks only where WOB's checks can meet an
// error of their own (texture uploads), and keeps the viewport itself.
#define glGetError wobWebGetError
#define glTexImage2D wobWebTexImage2D
#define glViewport wobWebViewport
#define glGetIntegerv wobWebGetIntegerv
#define glIsEnabled wobWebIsEnabled
#define glBlendEquation wobWebBlendEquation
#define glActiveTexture wobWebActiveTexture
// What glPushAttrib saves, kept as it is set rather than asked for.
#define glEnable wobWebEnable
#define glDisable wobWebDisable
#define glBlendFunc wobWebBlendFunc
#define glBindTexture wobWebBindTexture
// WebGL 1 has no row length or skips for unpacking: their defaults (0),
// all WOB sets, are what it does anyway.
#define glPixelStorei wobWebPixelStorei
#define glGetDoublev wobWebGetDoublev
#define glPushAttrib wobWebPushAttrib
#define glPopAttrib wobWebPopAttrib
#define glPushClientAttrib wobWebPushClientAttrib
#define glPopClientAttrib wobWebPopClientAttrib
// The page's title is the window's from its creation on.
#define glutCreateWindow wobWebCreateWindow
// The browser's GLUT knows nothing of GLUT_FULL_SCREEN: the page does.
#define glutGet wobWebGlutGet

#endif
