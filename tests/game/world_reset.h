// What every test of the game's model shares, in-process or over the
// shipped data: a world released and set back to its start-up values, and
// the capture of what a call writes to standard error.

#ifndef TESTS_GAME_WORLD_RESET_H
#define TESTS_GAME_WORLD_RESET_H

#include "Source/GameInternal.h"

#include <gtest/gtest.h>

#include <string>

// Releases every record the globals hold (level, grid, players, shot types,
// shots in flight, particles, bindings, high scores, backgrounds), so that
// the leak checker sees only real leaks, and gives them their start-up
// values again.
void resetWorld();

// What a call writes to standard error.
template <typename F> std::string stderrOf(F&& call) {
    ::testing::internal::CaptureStderr();
    call();
    return ::testing::internal::GetCapturedStderr();
}

#endif
