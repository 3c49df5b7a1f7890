// What wobedit shows: the current frame drawn large over a grid, with the
// frame's box, a level's cell when one is given, the current poly's
// vertices and the selected one, a status line and the help panel.
// Depends on WOB's drawing and text (needs the window).

#ifndef EXAMPLES_WOBEDIT_VIEW_H
#define EXAMPLES_WOBEDIT_VIEW_H

#include "editor.h"

namespace wobedit {

// The window's size in pixels; the picture takes a square of it.
const int windowSide = 640;

// The square of user coordinates the frames are shown in: centred on the
// box of every frame, 1.5 times its larger side plus 8 units (the cell,
// when given, fits as well), 100 units around the origin when the
// animation is empty.
struct ViewSquare {
    double left, bottom, side;
};
ViewSquare viewOf(Editor& editor);

// Draws everything; leaves the user coordinates on the view square, which
// is where the mouse is read.
void paintEditor(Editor& editor, const ViewSquare& view);

} // namespace wobedit

#endif
