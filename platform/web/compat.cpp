// The web build's compatibility layer: what WOB calls of OpenGL, GLU and
// freeglut that emscripten's GLUT and legacy GL emulation lack, or draw
// differently from a desktop driver. gl_compat.h renames the calls of every
// other source to the wobWeb* functions here; this file alone calls the
// emulation's own functions.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/web/freeglut/fg_internal.h"

extern "C" SFG_StrokeFont fgStrokeRoman; // freeglut's data, compiled beside this file

namespace {

// --- Points, lines and polygons ---------------------------------------

struct Vertex {
    GLfloat x, y;
};

GLenum currentMode = 0;
bool collecting = false; // a wide line's vertices are held until glEnd
std::vector<Vertex> held;
GLfloat lineWidth = 1.0f;
// The last vertex array given, when it is of the one kind WOB gives: pairs
// of floats, packed.
const GLfloat* vertexArray = nullptr;
GLint viewport[4] = {0, 0, 0, 0}; // as last set through the layer
bool uploadUnchecked = false;     // a texture upload whose error is not yet read

bool isLineMode(GLenum mode) {
    return mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
}

void emitVertex(GLfloat x, GLfloat y) {
    if (collecting)
        held.push_back({x, y});
    else
        glVertex2f(x, y);
}

// The linear part of the mapping from the model's plane to window pixels,
// as WOB's frames are: orthographic projections of 2-D affine maps.
struct PlaneToWindow {
    double a, b, c, d; // window = [a b; c d] * model + offset
};

PlaneToWindow planeToWindow() {
    GLfloat m[16], p[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    if (viewport[2] == 0)
        glGetIntegerv(GL_VIEWPORT, viewport);
    // Column-major: element (row r, column c) at [c * 4 + r].
    auto pm = [&](int r, int c) {
        double s = 0;
        for (int k = 0; k < 4; k++)
            s += p[k * 4 + r] * m[c * 4 + k];
        return s;
    };
    const double sx = viewport[2] / 2.0, sy = viewport[3] / 2.0;
    return {sx * pm(0, 0), sx * pm(0, 1), sy * pm(1, 0), sy * pm(1, 1)};
}

// Each segment as a rectangle lineWidth pixels across, as a desktop
// driver widens lines, in two triangles given in the model's plane.
void drawWideSegments(const std::vector<std::pair<Vertex, Vertex>>& segments) {
    const PlaneToWindow t = planeToWindow();
    const double det = t.a * t.d - t.b * t.c;
    if (det == 0)
        return;
    glBegin(GL_TRIANGLES);
    for (const auto& s : segments) {
        // The segment in pixels, its normal half a width long, and that
        // normal back in the model's plane.
        const double dx = s.second.x - s.first.x, dy = s.second.y - s.first.y;
        const double wx = t.a * dx + t.b * dy, wy = t.c * dx + t.d * dy;
        const double length = std::hypot(wx, wy);
        if (length == 0)
            continue;
        const double nx = -wy / length * lineWidth / 2, ny = wx / length * lineWidth / 2;
        const GLfloat ox = GLfloat((t.d * nx - t.b * ny) / det);
        const GLfloat oy = GLfloat((-t.c * nx + t.a * ny) / det);
        const Vertex q[4] = {{s.first.x + ox, s.first.y + oy},
                             {s.second.x + ox, s.second.y + oy},
                             {s.second.x - ox, s.second.y - oy},
                             {s.first.x - ox, s.first.y - oy}};
        for (int i : {0, 1, 2, 0, 2, 3})
            glVertex2f(q[i].x, q[i].y);
    }
    glEnd();
}

void drawHeldLine() {
    std::vector<std::pair<Vertex, Vertex>> segments;
    if (currentMode == GL_LINES) {
        for (size_t i = 0; i + 1 < held.size(); i += 2)
            segments.push_back({held[i], held[i + 1]});
    } else {
        for (size_t i = 0; i + 1 < held.size(); i++)
            segments.push_back({held[i], held[i + 1]});
        if (currentMode == GL_LINE_LOOP && held.size() > 2)
            segments.push_back({held.back(), held.front()});
    }
    drawWideSegments(segments);
}

// --- Attribute stacks: what WOB's pixel layer changes and restores -----

struct Attributes {
    GLbitfield mask = 0;
    bool blend = false, texture2D = false;
    GLenum blendSource = GL_ONE, blendDestination = GL_ZERO; // OpenGL's defaults
    GLuint boundTexture = 0;
    GLint textureMode = GL_MODULATE; // the texture environment's, with GL_TEXTURE_BIT
};
Attributes current; // as last set through the layer
// Neither is among what WOB pushes and pops; both as last set.
GLenum blendEquation = GL_FUNC_ADD, activeTexture = GL_TEXTURE0; // OpenGL's defaults
std::vector<Attributes> attributeStack;
std::vector<GLint> unpackAlignmentStack;
GLint unpackAlignment = 4; // OpenGL's default, then as last set

} // namespace

// --- The renamed calls (gl_compat.h) ----------------------------------

extern "C" {

void wobWebBegin(GLenum mode) {
    currentMode = mode;
    collecting = isLineMode(mode) && lineWidth > 1.0f;
    if (collecting) {
        held.clear();
        return;
    }
    // A convex polygon, as WOB's are, is its fan.
    glBegin(mode == GL_POLYGON ? GL_TRIANGLE_FAN : mode);
}

void wobWebEnd() {
    if (!collecting) {
        glEnd();
        return;
    }
    collecting = false;
    drawHeldLine();
}

void wobWebVertex2f(GLfloat x, GLfloat y) {
    emitVertex(x, y);
}

void wobWebVertex2d(GLdouble x, GLdouble y) {
    emitVertex(GLfloat(x), GLfloat(y));
}

void wobWebVertex2i(GLint x, GLint y) {
    emitVertex(GLfloat(x), GLfloat(y));
}

void wobWebVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    vertexArray = size == 2 && type == GL_FLOAT && (stride == 0 || stride == 2 * sizeof(GLfloat))
                      ? static_cast<const GLfloat*>(pointer)
                      : nullptr;
    glVertexPointer(size, type, stride, pointer);
}

// Client-side 32-bit indices into such an array go as 16-bit ones when
// they fit; otherwise, and for wide lines, the same primitives are drawn
// vertex by vertex.
void wobWebDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    // WOB binds no buffer objects: the indices are in memory.
    if (type != GL_UNSIGNED_INT || !vertexArray) {
        glDrawElements(mode, count, type, indices);
        return;
    }
    const GLuint* index = static_cast<const GLuint*>(indices);
    if (!(isLineMode(mode) && lineWidth > 1.0f)) {
        static std::vector<GLushort> shortIndices;
        shortIndices.assign(index, index + count);
        bool fit = true;
        for (GLsizei i = 0; i < count && fit; i++)
            fit = index[i] <= 0xFFFF;
        if (fit) {
            glDrawElements(mode, count, GL_UNSIGNED_SHORT, shortIndices.data());
            return;
        }
    }
    const GLboolean hadArray = glIsEnabled(GL_VERTEX_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    wobWebBegin(mode);
    for (GLsizei i = 0; i < count; i++)
        emitVertex(vertexArray[2 * index[i]], vertexArray[2 * index[i] + 1]);
    wobWebEnd();
    if (hadArray)
        glEnableClientState(GL_VERTEX_ARRAY);
}

GLenum wobWebGetError() {
    if (!uploadUnchecked)
        return GL_NO_ERROR;
    uploadUnchecked = false;
    return glGetError();
}

// Errors of earlier calls are read (and dropped: the browser's console has
// shown them) first, so that the next check sees the upload's alone.
void wobWebTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                      GLsizei height, GLint border, GLenum format, GLenum type,
                      const void* pixels) {
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    uploadUnchecked = true;
}

void wobWebViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    viewport[0] = x, viewport[1] = y, viewport[2] = width, viewport[3] = height;
    glViewport(x, y, width, height);
}

// The state the layer keeps is answered from it: asked of WebGL, each
// query is a round trip to the browser's GPU process, and the library asks
// for the blend state at every picture it draws.
void wobWebGetIntegerv(GLenum name, GLint* values) {
    switch (name) {
    case GL_VIEWPORT:
        if (viewport[2] == 0)
            break;
        std::copy(viewport, viewport + 4, values);
        return;
    case GL_BLEND_SRC_RGB:
    case GL_BLEND_SRC_ALPHA:
        *values = GLint(current.blendSource);
        return;
    case GL_BLEND_DST_RGB:
    case GL_BLEND_DST_ALPHA:
        *values = GLint(current.blendDestination);
        return;
    case GL_BLEND_EQUATION_RGB:
    case GL_BLEND_EQUATION_ALPHA:
        *values = GLint(blendEquation);
        return;
    case GL_ACTIVE_TEXTURE:
        *values = GLint(activeTexture);
        return;
    case GL_TEXTURE_BINDING_2D:
        *values = GLint(current.boundTexture);
        return;
    }
    glGetIntegerv(name, values);
}

GLboolean wobWebIsEnabled(GLenum capability) {
    if (capability == GL_BLEND)
        return current.blend;
    if (capability == GL_TEXTURE_2D)
        return current.texture2D;
    return glIsEnabled(capability);
}

void wobWebBlendEquation(GLenum equation) {
    blendEquation = equation;
    glBlendEquation(equation);
}

void wobWebActiveTexture(GLenum unit) {
    activeTexture = unit;
    glActiveTexture(unit);
}

void wobWebPixelStorei(GLenum name, GLint value) {
    const bool unpackLayout = name == GL_UNPACK_ROW_LENGTH || name == GL_UNPACK_SKIP_ROWS ||
                              name == GL_UNPACK_SKIP_PIXELS;
    if (name == GL_UNPACK_ALIGNMENT)
        unpackAlignment = value;
    if (!(unpackLayout && value == 0))
        glPixelStorei(name, value);
}

void wobWebLineWidth(GLfloat width) {
    lineWidth = width;
}

void wobWebClear(GLbitfield mask) {
    glClear(mask & ~GLbitfield(GL_ACCUM_BUFFER_BIT));
}

// The browser finishes the frame when the callback returns.
void wobWebFinish() {}

void wobWebGetDoublev(GLenum name, GLdouble* values) {
    GLfloat f[16];
    const int count = name == GL_MODELVIEW_MATRIX || name == GL_PROJECTION_MATRIX ? 16
                      : name == GL_VIEWPORT || name == GL_COLOR_CLEAR_VALUE       ? 4
                                                                                  : 1;
    glGetFloatv(name, f);
    for (int i = 0; i < count; i++)
        values[i] = f[i];
}

void wobWebEnable(GLenum capability) {
    current.blend = current.blend || capability == GL_BLEND;
    current.texture2D = current.texture2D || capability == GL_TEXTURE_2D;
    glEnable(capability);
}

void wobWebDisable(GLenum capability) {
    current.blend = current.blend && capability != GL_BLEND;
    current.texture2D = current.texture2D && capability != GL_TEXTURE_2D;
    glDisable(capability);
}

void wobWebBlendFunc(GLenum source, GLenum destination) {
    current.blendSource = source;
    current.blendDestination = destination;
    glBlendFunc(source, destination);
}

void wobWebBindTexture(GLenum target, GLuint texture) {
    if (target == GL_TEXTURE_2D)
        current.boundTexture = texture;
    glBindTexture(target, texture);
}

void wobWebPushAttrib(GLbitfield mask) {
    current.mask = mask;
    if (mask & GL_TEXTURE_BIT)
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &current.textureMode);
    attributeStack.push_back(current);
}

void wobWebPopAttrib() {
    if (attributeStack.empty())
        return;
    const Attributes a = attributeStack.back();
    attributeStack.pop_back();
    (a.blend ? wobWebEnable : wobWebDisable)(GL_BLEND);
    (a.texture2D ? wobWebEnable : wobWebDisable)(GL_TEXTURE_2D);
    wobWebBlendFunc(a.blendSource, a.blendDestination);
    wobWebBindTexture(GL_TEXTURE_2D, a.boundTexture);
    // The mode as it was pushed: the pictures' decal mode, set when they are
    // loaded, must outlive a layer drawn in the replace mode between frames
    // (restored as modulate, every picture drawn after the first frame of
    // stars came out black).
    if (a.mask & GL_TEXTURE_BIT)
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, a.textureMode);
    // WOB draws in the model-view matrix between its own changes.
    if (a.mask & GL_TRANSFORM_BIT)
        glMatrixMode(GL_MODELVIEW);
}

void wobWebPushClientAttrib(GLbitfield) {
    unpackAlignmentStack.push_back(unpackAlignment);
}

void wobWebPopClientAttrib() {
    if (unpackAlignmentStack.empty())
        return;
    wobWebPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentStack.back());
    unpackAlignmentStack.pop_back();
}

// --- GLU's quadrics, drawn as GLU draws a disk -------------------------

struct GLUquadric {
    GLenum style = GLU_FILL;
};

GLUquadric* gluNewQuadric() {
    return new GLUquadric;
}

void gluDeleteQuadric(GLUquadric* q) {
    delete q;
}

void gluQuadricDrawStyle(GLUquadric* q, GLenum style) {
    q->style = style;
}

// The disk (or its part from start through sweep degrees, clockwise from
// the +y axis) in GLU's pieces: filled, a fan inside quad strips; in lines,
// rings and spokes, or one ring when inner equals outer. GLU's limits too:
// nothing for fewer than two slices, at most 239 slices and loops.
void gluPartialDisk(GLUquadric* q, GLdouble inner, GLdouble outer, GLint slices, GLint loops,
                    GLdouble start, GLdouble sweep) {
    const int kMax = 239;
    if (slices < 2 || loops < 1 || outer <= 0 || inner < 0 || inner > outer)
        return;
    slices = slices > kMax ? kMax : slices;
    loops = loops > kMax ? kMax : loops;
    if (sweep < -360 || sweep > 360)
        sweep = 360;
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    std::vector<float> sines(slices + 1), cosines(slices + 1);
    for (int i = 0; i <= slices; i++) {
        const float angle = float(M_PI * (start + sweep * i / slices) / 180.0);
        sines[i] = std::sin(angle);
        cosines[i] = std::cos(angle);
    }
    if (sweep == 360) {
        sines[slices] = sines[0];
        cosines[slices] = cosines[0];
    }
    const float delta = float(outer - inner);
    auto radiusOf = [&](int loop) { return float(outer) - delta * (float(loop) / loops); };
    auto vertex = [&](float r, int i) { wobWebVertex2f(r * sines[i], r * cosines[i]); };
    if (q->style == GLU_FILL) {
        int finish = loops;
        if (inner == 0) {
            finish = loops - 1;
            const float r = radiusOf(loops - 1);
            wobWebBegin(GL_TRIANGLE_FAN);
            wobWebVertex2f(0, 0);
            for (int i = slices; i >= 0; i--)
                vertex(r, i);
            wobWebEnd();
        }
        for (int j = 0; j < finish; j++) {
            wobWebBegin(GL_QUAD_STRIP);
            for (int i = 0; i <= slices; i++) {
                vertex(radiusOf(j), i);
                vertex(radiusOf(j + 1), i);
            }
            wobWebEnd();
        }
        return;
    }
    const GLenum mode = q->style == GLU_POINT ? GL_POINTS : GL_LINE_STRIP;
    const int rings = inner == outer ? 0 : loops;
    for (int j = 0; j <= rings; j++) {
        wobWebBegin(mode);
        for (int i = 0; i <= slices; i++)
            vertex(radiusOf(j), i);
        wobWebEnd();
    }
    if (rings == 0 || q->style == GLU_SILHOUETTE)
        return;
    for (int i = 0; i < (sweep == 360 ? slices : slices + 1); i++) {
        wobWebBegin(mode);
        for (int j = 0; j <= loops; j++)
            vertex(radiusOf(j), i);
        wobWebEnd();
    }
}

void gluDisk(GLUquadric* q, GLdouble inner, GLdouble outer, GLint slices, GLint loops) {
    gluPartialDisk(q, inner, outer, slices, loops, 0.0, 360.0);
}

// --- freeglut's stroke font and the calls emscripten's GLUT lacks --------

void* glutStrokeRoman = nullptr; // its address names the font

static const SFG_StrokeChar* strokeChar(void* font, int character) {
    if (font != &glutStrokeRoman || character < 0 || character >= fgStrokeRoman.Quantity)
        return nullptr;
    return fgStrokeRoman.Characters[character];
}

void glutStrokeCharacter(void* font, int character) {
    const SFG_StrokeChar* c = strokeChar(font, character);
    if (!c)
        return;
    for (int i = 0; i < c->Number; i++) {
        const SFG_StrokeStrip& strip = c->Strips[i];
        wobWebBegin(GL_LINE_STRIP);
        for (int j = 0; j < strip.Number; j++)
            wobWebVertex2f(strip.Vertices[j].X, strip.Vertices[j].Y);
        wobWebEnd();
    }
    glTranslatef(c->Right, 0.0f, 0.0f);
}

int glutStrokeWidth(void* font, int character) {
    const SFG_StrokeChar* c = strokeChar(font, character);
    return c ? int(c->Right + 0.5f) : 0;
}

// Pop-up menus have no place in the page: the calls keep their numbering
// and do nothing else.
static int menusMade = 0, currentMenu = 0;
int glutCreateMenu(void (*)(int)) {
    return currentMenu = ++menusMade;
}
void glutSetMenu(int menu) {
    currentMenu = menu;
}
int glutGetMenu() {
    return currentMenu;
}
void glutAddMenuEntry(const char*, int) {}
void glutAddSubMenu(const char*, int) {}
void glutAttachMenu(int) {}
void glutDetachMenu(int) {}
void glutDestroyMenu(int) {}

void glutSetOption(GLenum, int) {}

// The page's title is the window's.
EM_JS(void, setPageTitle, (const char* title), { document.title = UTF8ToString(title); });
void glutSetWindowTitle(const char* title) {
    setPageTitle(title);
}
int wobWebCreateWindow(const char* title) {
    const int window = glutCreateWindow(title);
    setPageTitle(title);
    return window;
}

EM_JS(int, isFullScreen, (), { return document.fullscreenElement ? 1 : 0; });
int wobWebGlutGet(GLenum type) {
    return type == GLUT_FULL_SCREEN ? isFullScreen() : glutGet(type);
}

EM_JS(void, leaveFullScreen, (), {
    if (document.fullscreenElement)
        document.exitFullscreen();
});
void glutLeaveFullScreen() {
    leaveFullScreen();
}

// A held key repeats its keydown event: GLUT's listener then hears only the
// first, as a desktop GLUT with repeats ignored does.
EM_JS(void, ignoreKeyRepeat, (int ignore), {
    if (!GLUT.wobKeydown) {
        GLUT.wobKeydown = function(event) {
            if (!(GLUT.wobIgnoreRepeat && event.repeat))
                GLUT.onKeydown(event);
        };
        window.removeEventListener("keydown", GLUT.onKeydown, true);
        window.addEventListener("keydown", GLUT.wobKeydown, true);
    }
    GLUT.wobIgnoreRepeat = ignore != 0;
});
void glutIgnoreKeyRepeat(int ignore) {
    ignoreKeyRepeat(ignore);
}

// The page stays; the game tells it that it has ended (index.html).
EM_JS(void, leaveMainLoop, (), {
    if (Module["onGameEnded"])
        Module["onGameEnded"]();
});
void glutLeaveMainLoop() {
    leaveMainLoop();
}

} // extern "C"
