/* What freeglut's stroke-font data (fg_stroke_roman.c, from its source
   package) needs of its internal header: the font's types. */
#ifndef WOB_WEB_FG_INTERNAL_H
#define WOB_WEB_FG_INTERNAL_H

#include <GL/gl.h>
#include <stddef.h>

typedef struct tagSFG_StrokeVertex {
    GLfloat X, Y;
} SFG_StrokeVertex;

typedef struct tagSFG_StrokeStrip {
    int Number;
    const SFG_StrokeVertex* Vertices;
} SFG_StrokeStrip;

typedef struct tagSFG_StrokeChar {
    GLfloat Right;
    int Number;
    const SFG_StrokeStrip* Strips;
} SFG_StrokeChar;

typedef struct tagSFG_StrokeFont {
    char* Name;
    int Quantity;
    GLfloat Height;
    const SFG_StrokeChar** Characters;
} SFG_StrokeFont;

#endif
