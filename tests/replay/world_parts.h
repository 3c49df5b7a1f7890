// What the replay tests share: the names of the world's parts that differ
// between two sets of hashes, for their messages.

#ifndef TESTS_REPLAY_WORLD_PARTS_H
#define TESTS_REPLAY_WORLD_PARTS_H

#include "Source/SavedWorld.h"

#include <string>

inline std::string differingParts(const WorldHashes& a, const WorldHashes& b) {
    std::string parts;
    for (int part = 0; part < WorldPartCount; part++)
        if (a.part[part] != b.part[part])
            parts += std::string(parts.empty() ? "" : ", ") + worldPartName(part);
    return parts.empty() ? "none" : parts;
}

#endif
