// Stroke-font text: GLUT_STROKE_ROMAN scaled into user units (or sized in
// window pixels), drawn at, left of, centred on a point or at the top
// centre, with optional word wrapping, and measured. Needs the window: GLUT's stroke-font calls end
// the process when made before InitGraphics.
#include "MacWOB/core/internal.h"
#include "MacWOB/render/render_local.h"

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
    double xmin, ymin, xmax, ymax;
    visibleUserRectangle(xmin, ymin, xmax, ymax);
    return {s * (xmax - xmin) / HCxMax(), s * (ymax - ymin) / HCyMax()};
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

// The font's reach above and below the baseline, in font units (together
// glutStrokeHeight of GLUT_STROKE_ROMAN).
static const double fontAscent = 119.05, fontDescent = 33.33;

double heightOfText(const char* text, double wrapWidth) {
    if (text == nullptr || *text == '\0') {
        return 0.0;
    }
    TextScale s = textScale();
    int lines = 1;
    if (wrapWidth > 0.0) {
        lines = 0;
        for (const char* start = text; *start; start = endOfWrappedLine(start, wrapWidth, Abs(s.x)))
            ++lines;
    }
    return (fontAscent + fontDescent + (lines - 1) * lineSpacingFontUnits) * Abs(s.y);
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
        double xmin, ymin, xmax, ymax;
        visibleUserRectangle(xmin, ymin, xmax, ymax);
        below *= (ymax - ymin) / HCyMax();
    }
    DrawTextCentredAt(TypePoint(CentrePoint().x, yMax() - below), Text);
}

// The strokes of one character of the font as line segments in font units
// (x0, y0, x1, y1 each), and the pen's advance after it, taken from the
// font's own drawing once, where the renderer reports what is drawn.
namespace {

struct Glyph {
    bool taken = false;
    std::vector<GLfloat> segments;
    double advance = 0.0;
};

Glyph glyphs[256];
unsigned char stroked; // the character strokeGlyph draws

void strokeGlyph() {
    glutStrokeCharacter(GLUT_STROKE_ROMAN, stroked);
}

const Glyph& glyphOf(unsigned char c) {
    Glyph& glyph = glyphs[c];
    if (!glyph.taken) {
        glyph.taken = true;
        stroked = c;
        wobrender::strokesOf(strokeGlyph, glyph.segments, glyph.advance);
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
// The key of the line's texture: its text, place, alignment, scale, the
// matrices and viewport, its colour and weight.
wobrender::CacheKey keyOf(const char* text, const TypePoint& P, double alignment,
                          const TextScale& s, double projection[16], double modelview[16],
                          GLint viewport[4]) {
    wobrender::CacheKey key("text line");
    key.addText(text);
    const double place[5] = {P.x, P.y, alignment, s.x, s.y};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const long colour = TextColor & 0xFFFFFFFFL;
    const int bold = TextStyleBold ? 1 : 0;
    key.add(place).addBytes(projection, 16 * sizeof(double));
    key.addBytes(modelview, 16 * sizeof(double)).addBytes(viewport, 4 * sizeof(GLint));
    key.add(colour).add(bold);
    return key;
}

// The window pixels the line's segments can reach, within the viewport,
// as the line's box; false when none. The font units go through the
// modelview, then are scaled and moved to P (in the projection's stack, as
// DrawTextAt does), then through the projection.
bool boxOf(wobrender::CachedTexture& line, const TypePoint& P, const TextScale& s,
           const double projection[16], const double modelview[16], const GLint viewport[4]) {
    double moved[16];
    for (int c = 0; c < 4; ++c) {
        const double* column = &modelview[c * 4];
        moved[c * 4 + 0] = s.x * column[0] + P.x * column[3];
        moved[c * 4 + 1] = s.y * column[1] + P.y * column[3];
        moved[c * 4 + 2] = column[2];
        moved[c * 4 + 3] = column[3];
    }
    const wobrender::WindowTransform transform(projection, moved, viewport);
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (size_t i = 0; i + 1 < lineVertices.size(); i += 2) {
        double wx, wy;
        if (!transform.projected(lineVertices[i], lineVertices[i + 1], wx, wy))
            return false;
        xmin = std::min(xmin, wx), xmax = std::max(xmax, wx);
        ymin = std::min(ymin, wy), ymax = std::max(ymax, wy);
    }
    const double reach = (TextStyleBold ? 1.0 : 0.5) + 2; // half the width and the smoothing
    const int x0 = std::max(viewport[0], int(std::floor(xmin - reach)));
    const int y0 = std::max(viewport[1], int(std::floor(ymin - reach)));
    const int x1 = std::min(viewport[0] + viewport[2], int(std::ceil(xmax + reach)));
    const int y1 = std::min(viewport[1] + viewport[3], int(std::ceil(ymax + reach)));
    if (x0 >= x1 || y0 >= y1)
        return false;
    line.x0 = x0, line.y0 = y0, line.w = x1 - x0, line.h = y1 - y0;
    return true;
}

// Draws the line's segments into its texture, of the line's box; false
// when the renderer cannot.
bool drawIntoTexture(wobrender::CachedTexture& line, const TypePoint& P, const TextScale& s,
                     const GLint viewport[4]) {
    wobrender::TextureCache& cache = wobrender::textureCache();
    glPushAttrib(GL_TEXTURE_BIT);
    const bool allocated = cache.allocate(line, line.w, line.h);
    glPopAttrib();
    if (!allocated)
        return false;
    const bool complete = wobrender::beginTextureDrawing(line.texture);
    if (complete) {
        // The window's viewport, moved so that the box's corner is the
        // texture's: every segment falls on the texels of the pixels it
        // would cover.
        glViewport(viewport[0] - line.x0, viewport[1] - line.y0, viewport[2], viewport[3]);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        strokeLine(P, s);
    }
    wobrender::endTextureDrawing();
    return complete;
}

// Lays the line from its texture, after drawing it there when this is the
// line's second time; false when the line is to be drawn directly.
bool drawCachedLine(const char* text, const TypePoint& P, double alignment, const TextScale& s) {
    if (!wobrender::capabilities().framebuffers || !wobrender::libraryBlending())
        return false;
    double projection[16], modelview[16];
    GLint viewport[4];
    wobrender::CacheKey key = keyOf(text, P, alignment, s, projection, modelview, viewport);
    wobrender::TextureCache& cache = wobrender::textureCache();
    wobrender::CachedTexture* line = cache.find(key);
    if (line == nullptr) {
        cache.add(key); // seen once
        return false;
    }
    if (line->direct)
        return false;
    if (line->texture == 0) {
        if (!boxOf(*line, P, s, projection, modelview, viewport) ||
            !drawIntoTexture(*line, P, s, viewport)) {
            line->direct = true;
            return false;
        }
    }
    wobrender::beginWindowLayer();
    glBindTexture(GL_TEXTURE_2D, line->texture);
    const float sEnd = float(line->w) / float(line->width);
    const float tEnd = float(line->h) / float(line->height);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(line->x0, line->y0);
    glTexCoord2f(sEnd, 0);
    glVertex2i(line->x0 + line->w, line->y0);
    glTexCoord2f(sEnd, tEnd);
    glVertex2i(line->x0 + line->w, line->y0 + line->h);
    glTexCoord2f(0, tEnd);
    glVertex2i(line->x0, line->y0 + line->h);
    glEnd();
    wobrender::endWindowLayer();
    return true;
}

} // namespace

void DrawTextLineAt(const TypePoint& P, const AnsiString& Text, double alignment) {
    const char* text = Text.c_str();
    if (!wobrender::capabilities().feedback) {
        // No strokes to draw the line from: as DrawTextAt draws it.
        const double width = alignment != 0.0 ? widthOfText(GLUT_STROKE_ROMAN, text) : 0.0;
        DrawTextAt(TypePoint(P.x - alignment * width, P.y), Text, 0.0);
        return;
    }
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
    if (!wobrender::capabilities().feedback) {
        DrawTextAt(P, Text, wrapWidth);
        return;
    }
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
