// What the checks of the shipped data share: the repository's Data/ tree as
// the game's base directory, and the frames of an animation (with the world
// reset of the game's tests).

#ifndef TESTS_DATA_SUPPORT_H
#define TESTS_DATA_SUPPORT_H

#include "tests/game/world_reset.h"

// Makes the repository root (which holds Data/) the game's base directory
// and sets the game's user coordinates, once per program.
void enterDataTree();

// The widest and the tallest of an animation's frame boxes (the boxes the
// game collides with) and the number of different frames shown, over the
// first 1000 ticks: longer than any cycle of the shipped pictures.
struct FrameBox {
    double width, height;
    int frames;
};
FrameBox largestFrame(TypePolyAnimation& animation);

#endif
