// Stroke-font text: GLUT_STROKE_ROMAN scaled into user units (or sized in
// window pixels), drawn at, left of, centred on a point or at the top
// centre, with optional word wrapping, and measured. Needs the window: GLUT's stroke-font calls end
// the process when made before InitGraphics.
#include "MacWOB/core/internal.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cctype>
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
    // Under the same matrices as DrawTextAt's, with each character's move
    // along the line in its vertices rather than in a matrix.
    TextScale s = textScale();
    setGLColor(TextColor);
    glLineWidth(TextStyleBold ? 2.0f : 1.0f);
    glMatrixMode(GL_PROJECTION);
    if (lineVertices.empty()) {
        return;
    }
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

#endif
