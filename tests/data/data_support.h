// What the checks of the shipped data share: the repository's Data/ tree as
// the game's base directory, and the frames of an animation.

#ifndef TESTS_DATA_SUPPORT_H
#define TESTS_DATA_SUPPORT_H

#include "Zelvane.h"

#include <gtest/gtest.h>

#include <string>

// Makes the repository root (which holds Data/) the game's base directory
// and sets the game's user coordinates, once per program.
void enterDataTree();

// Releases what the game keeps for the whole run once loaded (the shot
// types) and what a game leaves behind (level, grid, players, shots in
// flight, particles), so that the leak checker sees only real leaks; the
// star field is laid out afresh by the next tick.
void releaseGame();

// The widest and the tallest of an animation's frame boxes (the boxes the
// game collides with) and the number of different frames shown, over the
// first 1000 ticks: longer than any cycle of the shipped pictures.
struct FrameBox {
    double width, height;
    int frames;
};
FrameBox largestFrame(TypePolyAnimation& animation);

// What a call writes to standard error.
template <typename F> std::string stderrOf(F&& call) {
    ::testing::internal::CaptureStderr();
    call();
    return ::testing::internal::GetCapturedStderr();
}

#endif
