// Standard error of a call, caught as text: the game's loaders and the
// library report on standard error (through stdio), and the checker turns
// each of their lines into a located problem. Not thread-safe: it swaps
// file descriptor 2 of the process for the length of the call.

#ifndef TOOLS_CHECK_CAPTURE_H
#define TOOLS_CHECK_CAPTURE_H

#include <functional>
#include <string>
#include <vector>

// The lines the call wrote to standard error, without their line ends.
std::vector<std::string> stderrLinesOf(const std::function<void()>& call);

#endif
