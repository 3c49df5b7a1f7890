// The basic primitives: pixels, line segments (plain and clipped to the
// clipping rectangle), triangles, quadrilaterals, rectangles, polygons,
// markers and erasing. Immediate-mode OpenGL in user coordinates; each call
// begins and ends its own primitive and reads its family's attributes
// afresh. Thicknesses are pixels (line width, point size), not user units.
#include "MacWOB/core/internal.h"
#include "MacWOB/render/render_local.h"

#include <GL/gl.h>

#include <cstdio>

// Null until a drawing function is assigned, and EraseGraphics tests for that before calling. Once
// set, the function runs after every clear, so what it draws lies beneath anything drawn later.
BackdropDrawer drawBackdrop = nullptr;

void DrawPixelAt(double Px, double Py) {
    // The addresses of the two parameters serve as arrays of length one, so a single pixel takes
    // the same path as a list.
    DrawPixelsAt(&Px, &Py, 1);
}
void DrawPixelAt(const TypePoint& P) {
    DrawPixelAt(P.x, P.y);
}

// Every form draws one point primitive in index order; an empty list draws nothing.
static bool beginPixels(unsigned int number) {
    // Returning before glBegin matters: callers issue glEnd only on a true result, so an empty
    // list leaves no unmatched glBegin or glEnd.
    if (number == 0) {
        return false;
    }
    // OpenGL rejects glPointSize between glBegin and glEnd, so one size holds for the whole list
    // and has to be set here.
    glPointSize(static_cast<GLfloat>(PixelThickness));
    setGLColor(PixelColor);
    glBegin(GL_POINTS);
    return true;
}

void DrawPixelsAt(double* Px, double* Py, unsigned int number) {
    if (beginPixels(number)) {
        for (unsigned int i = 0; i < number; ++i) {
            glVertex2d(Px[i], Py[i]);
        }
        glEnd();
    }
}

void DrawPixelsAt(TypePoint* P, unsigned int number) {
    if (beginPixels(number)) {
        for (unsigned int i = 0; i < number; ++i) {
            glVertex2d(P[i].x, P[i].y);
        }
        glEnd();
    }
}

// Each vertex replaces the colour beginPixels took from PixelColor.
void DrawPixelsAt(TypePoint* P, long* Colors, unsigned int number) {
    if (beginPixels(number)) {
        for (unsigned int i = 0; i < number; ++i) {
            setGLColor(Colors[i]);
            glVertex2d(P[i].x, P[i].y);
        }
        glEnd();
    }
}

void DrawLineSeg(double P1x, double P1y, double P2x, double P2y) {
    glLineWidth(static_cast<GLfloat>(LineThickness));
    setGLColor(LineColor);
    glBegin(GL_LINE_STRIP);
    glVertex2d(P1x, P1y);
    glVertex2d(P2x, P2y);
    glEnd();
}
void DrawLineSeg(const TypePoint& P1, const TypePoint& P2) {
    DrawLineSeg(P1.x, P1.y, P2.x, P2.y);
}
void DrawLineSeg(const TypePointPair& Line) {
    DrawLineSeg(Line.P1, Line.P2);
}

// Sums one bit per side crossed: 8 left, 4 right, 2 below, 1 above. With a rectangle from 0 to 10
// both ways, (-5, 12) gives 8 + 1 = 9. The comparisons are strict, so a point on the border counts
// as inside; the clipping loop depends on this, because an endpoint moved onto a border must lose
// that side's bit.
int ClippingCode(double x, double y) {
    int code = 0;
    if (x < ClipRectXMin) {
        code += 8;
    }
    if (x > ClipRectXMax) {
        code += 4;
    }
    if (y < ClipRectYMin) {
        code += 2;
    }
    if (y > ClipRectYMax) {
        code += 1;
    }
    return code;
}

// Cohen-Sutherland: move an outside endpoint onto the border of the side
// its code names first (left, right, below, above) until the segment is
// wholly inside or wholly beyond one side. In exact arithmetic that takes at
// most two moves per endpoint; the bound stops rounding at a corner from
// bouncing an endpoint between two sides for ever (such a segment only
// grazes the corner, so nothing is drawn). A NaN coordinate has code 0 and
// is drawn as given, which OpenGL ignores.
void DrawLineSegClipped(double Px, double Py, double Qx, double Qy) {
    int codeP = ClippingCode(Px, Py);
    int codeQ = ClippingCode(Qx, Qy);
    for (int moves = 0; moves < 16; ++moves) {
        if (codeP == 0 && codeQ == 0) {
            DrawLineSeg(Px, Py, Qx, Qy);
            return;
        }
        // A shared bit means both endpoints lie beyond the same side, so no part of the segment
        // can be visible. Codes 9 and 1 share the bit for above and end here; codes 8 and 1 share
        // none and need a move.
        if ((codeP & codeQ) != 0) {
            return;
        }
        // P is moved until its code is 0, and only then Q. The references below alias the by-value
        // parameters, so moves carry over to the next round but never reach the caller.
        bool moveP = codeP != 0;
        double& x = moveP ? Px : Qx;
        double& y = moveP ? Py : Qy;
        int code = moveP ? codeP : codeQ;
        double dx = Qx - Px, dy = Qy - Py;
        if (code & 8) {
            // dx cannot be zero here: this endpoint is left of the border and the other is not, or
            // the shared-bit test would have returned. The same reasoning covers the other three
            // divisions. y must change before x, since the formula needs the old x. With the
            // border at 0, P (-5, 0) and Q (5, 10), y becomes 0 + 10 * 5 / 10 = 5, and P moves to
            // (0, 5).
            y += dy * (ClipRectXMin - x) / dx;
            x = ClipRectXMin;
        } else if (code & 4) {
            y += dy * (ClipRectXMax - x) / dx;
            x = ClipRectXMax;
        } else if (code & 2) {
            x += dx * (ClipRectYMin - y) / dy;
            y = ClipRectYMin;
        } else {
            x += dx * (ClipRectYMax - y) / dy;
            y = ClipRectYMax;
        }
        (moveP ? codeP : codeQ) = ClippingCode(x, y);
    }
}
void DrawLineSegClipped(const TypePoint& P1, const TypePoint& P2) {
    DrawLineSegClipped(P1.x, P1.y, P2.x, P2.y);
}
void DrawLineSegClipped(const TypePointPair& Pair) {
    DrawLineSegClipped(Pair.P1, Pair.P2);
}

// Any two opposite corners will do, since Min and Max sort each axis. Corners (10, 0) and (0, 5)
// give x from 0 to 10 and y from 0 to 5.
void SetClippingRectangle(double CRx1, double CRy1, double CRx2, double CRy2) {
    ClipRectXMin = Min(CRx1, CRx2);
    ClipRectYMin = Min(CRy1, CRy2);
    ClipRectXMax = Max(CRx1, CRx2);
    ClipRectYMax = Max(CRy1, CRy2);
    // ClipBox holds the same rectangle as a pair, minimum x with maximum y first, so it must be
    // rewritten whenever the four bounds change.
    ClipBox =
        TypePointPair(TypePoint(ClipRectXMin, ClipRectYMax), TypePoint(ClipRectXMax, ClipRectYMin));
}
void SetClippingRectangle(const TypePoint& LLCorner, const TypePoint& URCorner) {
    SetClippingRectangle(LLCorner.x, LLCorner.y, URCorner.x, URCorner.y);
}
void SetClippingRectangle(const TypePointPair& Box) {
    SetClippingRectangle(Box.P1, Box.P2);
}

// One immediate-mode primitive over a vertex list in the given colour and width.
static void drawVertices(GLenum mode, long colour, double thickness, int count,
                         const TypePoint* vertex) {
    // Width has to be set before glBegin, which admits no such change until glEnd. It shapes the
    // line loops; polygons rasterised as filled areas ignore it.
    glLineWidth(static_cast<GLfloat>(thickness));
    setGLColor(colour);
    glBegin(mode);
    for (int i = 0; i < count; ++i) {
        glVertex2d(vertex[i].x, vertex[i].y);
    }
    glEnd();
}

void DrawTriangle(double Ax, double Ay, double Bx, double By, double Cx, double Cy) {
    const TypePoint v[3] = {{Ax, Ay}, {Bx, By}, {Cx, Cy}};
    drawVertices(GL_LINE_LOOP, LineColor, LineThickness, 3, v);
}
void DrawTriangle(const TypePoint& A, const TypePoint& B, const TypePoint& C) {
    DrawTriangle(A.x, A.y, B.x, B.y, C.x, C.y);
}
void DrawTriangle(const TypePointTriple& Triple) {
    DrawTriangle(Triple.P1, Triple.P2, Triple.P3);
}

// The border is a second pass over the fill, in the line attributes. When the colours match it is
// skipped, so the triangle then lacks the extra width that a thick outline would add around its
// edges.
void FillTriangle(const TypePoint& A, const TypePoint& B, const TypePoint& C) {
    const TypePoint v[3] = {A, B, C};
    drawVertices(GL_TRIANGLES, FillColor, LineThickness, 3, v);
    if (!sameColour(FillColor, LineColor)) {
        DrawTriangle(A, B, C);
    }
}
void FillTriangle(const TypePointTriple& Triple) {
    FillTriangle(Triple.P1, Triple.P2, Triple.P3);
}

void DrawQuadrilateral(double Ax, double Ay, double Bx, double By, double Cx, double Cy, double Dx,
                       double Dy) {
    const TypePoint v[4] = {{Ax, Ay}, {Bx, By}, {Cx, Cy}, {Dx, Dy}};
    drawVertices(GL_LINE_LOOP, LineColor, LineThickness, 4, v);
}
void DrawQuadrilateral(const TypePoint& A, const TypePoint& B, const TypePoint& C,
                       const TypePoint& D) {
    DrawQuadrilateral(A.x, A.y, B.x, B.y, C.x, C.y, D.x, D.y);
}
void DrawQuadrilateral(const TypePointQuadruple& Quad) {
    DrawQuadrilateral(Quad.P1, Quad.P2, Quad.P3, Quad.P4);
}

void FillQuadrilateral(double Ax, double Ay, double Bx, double By, double Cx, double Cy, double Dx,
                       double Dy) {
    TypePoint v[4] = {{Ax, Ay}, {Bx, By}, {Cx, Cy}, {Dx, Dy}};
    // Going through FillPolygon means the border takes PolyColor and PolyThickness, whereas
    // DrawQuadrilateral uses the line attributes.
    FillPolygon(4, v);
}
void FillQuadrilateral(const TypePoint& A, const TypePoint& B, const TypePoint& C,
                       const TypePoint& D) {
    FillQuadrilateral(A.x, A.y, B.x, B.y, C.x, C.y, D.x, D.y);
}
void FillQuadrilateral(const TypePointQuadruple& Quad) {
    FillQuadrilateral(Quad.P1, Quad.P2, Quad.P3, Quad.P4);
}

void DrawRectangle(double x1, double y1, double x2, double y2) {
    // The corners must follow the perimeter, or the loop would cross itself. Opposite corners (0,
    // 0) and (4, 3) give (0, 0), (0, 3), (4, 3), (4, 0).
    const TypePoint v[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
    drawVertices(GL_LINE_LOOP, RectangleColor, RectangleThickness, 4, v);
}
void DrawRectangle(const TypePoint& P1, const TypePoint& P2) {
    DrawRectangle(P1.x, P1.y, P2.x, P2.y);
}
void DrawRectangle(const TypePointPair& Box) {
    DrawRectangle(Box.P1, Box.P2);
}

void FillRectangle(double x1, double y1, double x2, double y2) {
    const TypePoint v[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
    drawVertices(GL_QUADS, FillColor, RectangleThickness, 4, v);
    if (!sameColour(FillColor, RectangleColor)) {
        DrawRectangle(x1, y1, x2, y2);
    }
}
void FillRectangle(const TypePoint& P1, const TypePoint& P2) {
    FillRectangle(P1.x, P1.y, P2.x, P2.y);
}
void FillRectangle(const TypePointPair& Box) {
    FillRectangle(Box.P1, Box.P2);
}

// The line loop joins the last vertex to the first, so the caller need not repeat the starting
// point.
void DrawPolygon(int NrVertices, TypePoint* Vertex) {
    if (NrVertices <= 0) {
        return;
    }
    drawVertices(GL_LINE_LOOP, PolyColor, PolyThickness, NrVertices, Vertex);
}

void FillPolygon(int NrVertices, TypePoint* Vertex) {
    if (NrVertices <= 0) {
        return;
    }
    // OpenGL guarantees a correct fill with GL_POLYGON only for convex outlines, so the vertices
    // should describe one, in order around it.
    drawVertices(GL_POLYGON, FillColor, PolyThickness, NrVertices, Vertex);
    if (!sameColour(FillColor, PolyColor)) {
        DrawPolygon(NrVertices, Vertex);
    }
}

void DrawMarkerAt(const TypePoint& P) {
    DrawMarkerAt(P.x, P.y);
}

// Draws a plus sign whose arms reach MarkerSize user units each way: at (3, 4) with size 0.5 the
// strokes run from (2.5, 4) to (3.5, 4) and from (3, 3.5) to (3, 4.5). DrawLineSeg takes its
// attributes from globals, so the marker's values are swapped in and the caller's put back
// afterwards.
void DrawMarkerAt(double x, double y) {
    long savedColor = LineColor;
    double savedThickness = LineThickness;
    int savedStyle = LineStyle;
    LineThickness = MarkerThickness;
    LineColor = MarkerColor;
    LineStyle = MarkerStyle;
    DrawLineSeg(x - MarkerSize, y, x + MarkerSize, y);
    DrawLineSeg(x, y - MarkerSize, x, y + MarkerSize);
    LineColor = savedColor;
    LineThickness = savedThickness;
    LineStyle = savedStyle;
}

void EraseGraphics() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT |
            GL_ACCUM_BUFFER_BIT);
    // Called after the buffers are cleared and before the backdrop, so the backdrop's own drawing
    // comes after this notice.
    wobrender::cleared();
    if (drawBackdrop != nullptr) {
        drawBackdrop(TypePoint(UserCoordXMin, UserCoordYMax),
                     TypePoint(UserCoordXMax, UserCoordYMin));
    }
}

void EraseGraphics(long BackColor) {
    // Must precede the erase, because glClear fills with the clear colour in force at that moment.
    // The previous colour is not put back here.
    setGLClearColor(BackColor);
    EraseGraphics();
}

void DrawSmoothCurve(int, TypePoint*) {
    fprintf(stderr, "Attempted to DrawSmoothCurve - function not implemented yet.\n");
}

void PaintFrom(const TypePoint&) {
    fprintf(stderr, "Attempted to PaintFrom - function not implemented yet.\n");
}
