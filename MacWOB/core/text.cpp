// Stroke-font text: GLUT_STROKE_ROMAN scaled into user units (or sized in
// window pixels), drawn at, left of, centred on a point or at the top
// centre, with optional word wrapping, and measured. Needs the window: GLUT's stroke-font calls end
// the process when made before InitGraphics.
// Framebuffer objects (OpenGL 3.0) are looked for at run time.
#include "MacWOB/core/internal.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Pen advance of one tab: the width of this many spaces.
static const int spacesPerTab = 8;
// Baseline distance between wrapped lines, in font units.
static const double lineSpacingFontUnits = 180.0;

// User units per font unit at the current text size, across and up. Sized
// in pixels, the font is drawn as on a rectangle of the window's own pixels
// and converted along each axis (signed, so that it reads upright on a
// mirrored rectangle too).
struct TextScale {
    double x, y;
};
static TextScale textScale() {
    double s = (MyTextSize / 14.0) * 0.1;
    if (!TextSizeInPixels) {
        return {s, s};
    }
    return {s * (UserCoordXMax - UserCoordXMin) / HCxMax(),
            s * (UserCoordYMax - UserCoordYMin) / HCyMax()};
}

static int advanceOf(unsigned char c) {
    if (c == '\t') {
        return spacesPerTab * glutStrokeWidth(GLUT_STROKE_ROMAN, ' ');
    }
    return glutStrokeWidth(GLUT_STROKE_ROMAN, c);
}

// Characters of [begin, end), a tab as spaces; each advances the pen.
static void strokeCharacters(const char* begin, const char* end) {
    for (const char* p = begin; p != end; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\t') {
            for (int i = 0; i < spacesPerTab; ++i) {
                glutStrokeCharacter(GLUT_STROKE_ROMAN, ' ');
            }
        } else {
            glutStrokeCharacter(GLUT_STROKE_ROMAN, c);
        }
    }
}

// One past the last character of the wrapped line starting at `start`: at
// the end of the text, just after a newline, or, once the width reaches
// wrapWidth, just after the line's last white space (else just after the
// character that reached it). Never empty unless at the end of the text.
static const char* endOfWrappedLine(const char* start, double wrapWidth, double scale) {
    const char* lastBreak = nullptr;
    double width = 0.0;
    const char* p = start;
    while (width < wrapWidth) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\0') {
            return p;
        }
        if (c == '\n') {
            return p + 1;
        }
        if (isspace(c)) {
            lastBreak = p + 1;
        }
        width += advanceOf(c) * scale;
        ++p;
    }
    return lastBreak ? lastBreak : p;
}

double widthOfText(void* font, const char* text) {
    if (text == nullptr) {
        return 0.0;
    }
    int sum = 0;
    for (const char* p = text; *p; ++p) {
        sum += glutStrokeWidth(font, static_cast<unsigned char>(*p));
    }
    return static_cast<double>(sum) * textScale().x;
}

void DrawTextAt(const TypePoint& P, const AnsiString& Text, double wrapWidth) {
    TextScale s = textScale();
    setGLColor(TextColor);
    glLineWidth(TextStyleBold ? 2.0f : 1.0f);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glTranslated(P.x, P.y, 0);
    glScaled(s.x, s.y, 1.0);

    const char* text = Text.c_str();
    if (!(wrapWidth > 0.0)) {
        const char* end = text;
        while (*end) {
            ++end;
        }
        strokeCharacters(text, end);
    } else {
        const char* start = text;
        while (*start) {
            glPushMatrix();
            const char* end = endOfWrappedLine(start, wrapWidth, Abs(s.x));
            strokeCharacters(start, end);
            glPopMatrix();
            glTranslated(0, -lineSpacingFontUnits, 0);
            start = end;
        }
    }
    glPopMatrix();
}

void DrawTextLeftOf(const TypePoint& P, const AnsiString& Text) {
    DrawTextAt(TypePoint(P.x - widthOfText(GLUT_STROKE_ROMAN, Text.c_str()), P.y), Text, 0.0);
}

void DrawTextCentredAt(const TypePoint& P, const AnsiString& Text) {
    DrawTextAt(TypePoint(P.x - 0.5 * widthOfText(GLUT_STROKE_ROMAN, Text.c_str()), P.y), Text, 0.0);
}

void DrawTextAtCentreTop(const AnsiString& Text) {
    double below = 1.4 * MyTextSize;
    if (TextSizeInPixels) {
        below *= (UserCoordYMax - UserCoordYMin) / HCyMax();
    }
    DrawTextCentredAt(TypePoint(CentrePoint().x, yMax() - below), Text);
}

#ifdef __EMSCRIPTEN__

// The browser's GL has no feedback mode to take the characters' strokes
// from: there the line is drawn as DrawTextAt draws it.
void DrawTextLineAt(const TypePoint& P, const AnsiString& Text, double alignment) {
    const double width = alignment != 0.0 ? widthOfText(GLUT_STROKE_ROMAN, Text.c_str()) : 0.0;
    DrawTextAt(TypePoint(P.x - alignment * width, P.y), Text, 0.0);
}

void DrawTextLinesAt(const TypePoint& P, const AnsiString& Text, double wrapWidth) {
    DrawTextAt(P, Text, wrapWidth);
}

#else

// The strokes of one character of the font as line segments in font units
// (x0, y0, x1, y1 each), and the pen's advance after it, taken from the font
// once through OpenGL's feedback mode: the font's own drawing, with the font
// units mapped one to one onto window coordinates (a projection scaled by a
// power of two and a viewport centred on the origin, so no rounding moves
// them), reported instead of drawn.
namespace {

struct Glyph {
    bool taken = false;
    std::vector<GLfloat> segments;
    double advance = 0.0;
};

Glyph glyphs[256];

const double feedbackReach = 1024.0; // font units each way; glyphs span a few hundred

const Glyph& glyphOf(unsigned char c) {
    Glyph& glyph = glyphs[c];
    if (glyph.taken) {
        return glyph;
    }
    glyph.taken = true;
    std::vector<GLfloat> feedback(8192);
    glPushAttrib(GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glScaled(1.0 / feedbackReach, 1.0 / feedbackReach, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLint reach = static_cast<GLint>(feedbackReach);
    glViewport(-reach, -reach, 2 * reach, 2 * reach);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_2D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glutStrokeCharacter(GLUT_STROKE_ROMAN, c);
    const GLint values = glRenderMode(GL_RENDER);
    GLfloat pen[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, pen);
    glyph.advance = pen[12];
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    // Line tokens, each with its two vertices; a glyph has no other primitive.
    for (GLint i = 0; i + 4 < values;) {
        const GLfloat token = feedback[size_t(i)];
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            glyph.segments.insert(glyph.segments.end(), &feedback[size_t(i) + 1],
                                  &feedback[size_t(i) + 5]);
            i += 5;
        } else {
            break;
        }
    }
    return glyph;
}

// Where the segments of one text line go, kept from call to call.
std::vector<GLfloat> lineVertices;

// The line's segments under the matrices DrawTextAt draws under, each
// character's move along the line in its vertices rather than in a matrix.
void strokeLine(const TypePoint& P, const TextScale& s) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glTranslated(P.x, P.y, 0);
    glScaled(s.x, s.y, 1.0);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, lineVertices.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVertices.size() / 2));
    glPopClientAttrib();
    glPopMatrix();
}

// A line drawn again and again at one place (a score, a banner) costs the
// software renderer its smoothed segments every frame. The second time a
// line comes with the same text, attributes, place and matrices, its
// segments are drawn once into a texture of their own (a framebuffer object,
// blending premultiplied from transparent), which from then on goes over the
// frame as one quad: the colours of blending the segments one by one, up to
// a rounding. A line that moves is drawn directly every time. Only with the
// library's blend function; the destination alpha left is the texture's
// laid over it.
struct LineKey {
    double x, y, alignment, scaleX, scaleY;
    double projection[16], modelview[16];
    GLint viewport[4];
    long colour;
    int bold, smooth;
};

struct CachedLine {
    std::string text;
    LineKey key;
    GLuint texture = 0;  // 0: seen once, not drawn into a texture yet
    bool direct = false; // the renderer could not: drawn directly
    int x0 = 0, y0 = 0, w = 0, h = 0;
    unsigned long lastUse = 0;
};

const size_t cachedLines = 32;
std::vector<CachedLine> lineCache;
unsigned long lineUses = 0;

LineKey keyOf(const TypePoint& P, double alignment, const TextScale& s) {
    LineKey key;
    std::memset(&key, 0, sizeof key); // padding too: keys compare as bytes
    key.x = P.x, key.y = P.y, key.alignment = alignment, key.scaleX = s.x, key.scaleY = s.y;
    glGetDoublev(GL_PROJECTION_MATRIX, key.projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, key.modelview);
    glGetIntegerv(GL_VIEWPORT, key.viewport);
    key.colour = TextColor & 0xFFFFFFFFL;
    key.bold = TextStyleBold ? 1 : 0;
    key.smooth = glIsEnabled(GL_LINE_SMOOTH) ? 1 : 0;
    return key;
}

// The window pixels the line's segments can reach, within the viewport;
// false when none.
bool boxOf(const LineKey& key, CachedLine& line) {
    // Window position of font units (u, v): the projection moved to P and
    // scaled, times the modelview, then the viewport.
    const double* p = key.projection;
    const double* m = key.modelview;
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (size_t i = 0; i + 1 < lineVertices.size(); i += 2) {
        const double u = lineVertices[i], v = lineVertices[i + 1];
        const double ex = m[0] * u + m[4] * v + m[12], ey = m[1] * u + m[5] * v + m[13];
        const double ez = m[2] * u + m[6] * v + m[14], ew = m[3] * u + m[7] * v + m[15];
        const double sx = key.x * ew + key.scaleX * ex, sy = key.y * ew + key.scaleY * ey;
        const double cx = p[0] * sx + p[4] * sy + p[8] * ez + p[12] * ew;
        const double cy = p[1] * sx + p[5] * sy + p[9] * ez + p[13] * ew;
        const double cw = p[3] * sx + p[7] * sy + p[11] * ez + p[15] * ew;
        if (!(cw > 0))
            return false;
        const double wx = key.viewport[0] + (cx / cw + 1) * 0.5 * key.viewport[2];
        const double wy = key.viewport[1] + (cy / cw + 1) * 0.5 * key.viewport[3];
        xmin = std::min(xmin, wx), xmax = std::max(xmax, wx);
        ymin = std::min(ymin, wy), ymax = std::max(ymax, wy);
    }
    const double reach = (key.bold ? 1.0 : 0.5) + 2; // half the width and the smoothing
    const int x0 = std::max(key.viewport[0], int(std::floor(xmin - reach)));
    const int y0 = std::max(key.viewport[1], int(std::floor(ymin - reach)));
    const int x1 = std::min(key.viewport[0] + key.viewport[2], int(std::ceil(xmax + reach)));
    const int y1 = std::min(key.viewport[1] + key.viewport[3], int(std::ceil(ymax + reach)));
    if (x0 >= x1 || y0 >= y1)
        return false;
    line.x0 = x0, line.y0 = y0, line.w = x1 - x0, line.h = y1 - y0;
    return true;
}

// Draws the line's segments into a new texture of the line's box; false
// (and no texture) when the renderer cannot.
bool drawIntoTexture(CachedLine& line, const TypePoint& P, const TextScale& s) {
    glPushAttrib(GL_TEXTURE_BIT);
    glGenTextures(1, &line.texture);
    glBindTexture(GL_TEXTURE_2D, line.texture);
    allocateLayerTexture(line.w, line.h);
    glPopAttrib();
    const bool complete = beginTextureDrawing(line.texture);
    if (complete) {
        // The window's viewport, moved so that the box's corner is the
        // texture's: every segment falls on the texels of the pixels it
        // would cover.
        const GLint* vp = line.key.viewport;
        glViewport(vp[0] - line.x0, vp[1] - line.y0, vp[2], vp[3]);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        strokeLine(P, s);
    }
    endTextureDrawing();
    if (!complete) {
        glDeleteTextures(1, &line.texture);
        line.texture = 0;
    }
    return complete;
}

// Lays the line from its texture, after drawing it there when this is the
// line's second time; false when the line is to be drawn directly.
bool drawCachedLine(const char* text, const TypePoint& P, double alignment, const TextScale& s) {
    if (!framebuffersAvailable() || !libraryBlending())
        return false;
    const LineKey key = keyOf(P, alignment, s);
    CachedLine* line = nullptr;
    for (CachedLine& entry : lineCache)
        if (entry.text == text && std::memcmp(&entry.key, &key, sizeof key) == 0) {
            line = &entry;
            break;
        }
    ++lineUses;
    if (line == nullptr) {
        // Seen once: remembered in place of the line used longest ago.
        if (lineCache.size() < cachedLines) {
            lineCache.emplace_back();
            line = &lineCache.back();
        } else {
            line = &lineCache.front();
            for (CachedLine& entry : lineCache)
                if (entry.lastUse < line->lastUse)
                    line = &entry;
            if (line->texture != 0)
                glDeleteTextures(1, &line->texture);
            *line = CachedLine();
        }
        line->text = text;
        line->key = key;
        line->lastUse = lineUses;
        return false;
    }
    line->lastUse = lineUses;
    if (line->direct)
        return false;
    if (line->texture == 0 && (!boxOf(key, *line) || !drawIntoTexture(*line, P, s))) {
        line->direct = true;
        return false;
    }
    beginWindowLayer();
    glBindTexture(GL_TEXTURE_2D, line->texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(line->x0, line->y0);
    glTexCoord2f(1, 0);
    glVertex2i(line->x0 + line->w, line->y0);
    glTexCoord2f(1, 1);
    glVertex2i(line->x0 + line->w, line->y0 + line->h);
    glTexCoord2f(0, 1);
    glVertex2i(line->x0, line->y0 + line->h);
    glEnd();
    endWindowLayer();
    return true;
}

} // namespace

void DrawTextLineAt(const TypePoint& P, const AnsiString& Text, double alignment) {
    const char* text = Text.c_str();
    // The pen starts `alignment` of the width (in font units, as widthOfText
    // counts it) left of P.
    double pen = 0.0;
    if (alignment != 0.0) {
        int width = 0;
        for (const char* p = text; *p; ++p) {
            width += glutStrokeWidth(GLUT_STROKE_ROMAN, static_cast<unsigned char>(*p));
        }
        pen = -alignment * width;
    }
    lineVertices.clear();
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const int repeat = c == '\t' ? spacesPerTab : 1;
        const Glyph& glyph = glyphOf(c == '\t' ? ' ' : c);
        for (int r = 0; r < repeat; ++r) {
            for (size_t i = 0; i + 1 < glyph.segments.size(); i += 2) {
                lineVertices.push_back(static_cast<GLfloat>(pen + glyph.segments[i]));
                lineVertices.push_back(glyph.segments[i + 1]);
            }
            pen += glyph.advance;
        }
    }
    const TextScale s = textScale();
    setGLColor(TextColor);
    glLineWidth(TextStyleBold ? 2.0f : 1.0f);
    glMatrixMode(GL_PROJECTION);
    if (lineVertices.empty() || drawCachedLine(text, P, alignment, s)) {
        return;
    }
    strokeLine(P, s);
}

// Each wrapped line goes out as DrawTextLineAt draws it, at the baseline
// DrawTextAt gives it.
void DrawTextLinesAt(const TypePoint& P, const AnsiString& Text, double wrapWidth) {
    if (!(wrapWidth > 0.0)) {
        DrawTextLineAt(P, Text, 0);
        return;
    }
    const TextScale s = textScale();
    std::string line;
    int lineNumber = 0;
    for (const char* start = Text.c_str(); *start; ++lineNumber) {
        const char* end = endOfWrappedLine(start, wrapWidth, Abs(s.x));
        line.assign(start, end);
        DrawTextLineAt(TypePoint(P.x, P.y - lineNumber * lineSpacingFontUnits * s.y), line, 0);
        start = end;
    }
}

#endif
