// What every test of the game's model shares, in-process or over the
// shipped data: the game's own header with its reset, and the capture of
// what a call writes to standard error.

#ifndef TESTS_GAME_WORLD_RESET_H
#define TESTS_GAME_WORLD_RESET_H

#include "Source/GameInternal.h"

#include <gtest/gtest.h>

#include <string>

// Each test begins with resetGameState (GameInternal.h): the game's own
// reset, which releases every record, so that the leak checker sees only
// real leaks, and gives every global its start-up value.

// What a call writes to standard error.
template <typename F> std::string stderrOf(F&& call) {
    ::testing::internal::CaptureStderr();
    call();
    return ::testing::internal::GetCapturedStderr();
}

#endif
