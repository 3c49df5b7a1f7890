// The whole simulated world as bytes: saved, put back, and hashed part by
// part. What is saved is everything a tick reads or a later tick follows
// from: the state and the counters of the menus and the level flow, the
// held keys, the high-score table, the players with their shots in flight,
// the grid and its enemies, the enemies' shots, the loaded shot types, the
// particles, the stars and the rising pictures, both random sequences, and
// the animations' times and placements (a moved picture carries the
// rounding of its moves into later boxes). Loaded things are referred to,
// not copied: the level by its number, shot types by theirs, pictures by
// their handles; restoring loads a level or shot type that the world had
// and lets go of one it did not have yet.
//
// Bytes are in the machine's own order and layout: a saved world is put
// back into the program that saved it (to replay or roll back). The hashes
// of the parts that the input and the seed fix are the same on every build
// that computes alike, and journals carry them.

#ifndef ZELVANE_SAVEDWORLD_H
#define ZELVANE_SAVEDWORLD_H

#include "Source/Structures.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

enum WorldPart {
    WorldState,      // GameState, the menus' and the level flow's counters, keys, scores
    WorldPlayerOne,  // player 1 with his shots in flight
    WorldPlayerTwo,  // player 2 with his
    WorldEnemies,    // the grid, its enemies, their types' animations
    WorldEnemyShots, // the enemies' shots in flight
    WorldShotTypes,  // the loaded shot types' animations
    WorldRandom,     // play's random sequence
    WorldParticles,  // the particles
    WorldDecoration, // stars, rising pictures, the decoration's random sequence
    WorldPartCount
};

// Parts as bit masks (1 << part). The play parts are fixed by the seed and
// the input alone; the particles also move at every frame painted, and the
// pictures rise only where a window loaded them, so a verification without
// a window compares the play parts.
const unsigned allWorldParts = (1u << WorldPartCount) - 1;
const unsigned playWorldParts = allWorldParts & ~((1u << WorldParticles) | (1u << WorldDecoration));

// "state", "player 1", "enemies", ...
const char* worldPartName(int part);

struct SavedWorld {
    std::vector<unsigned char> bytes;
    size_t partEnd[WorldPartCount] = {}; // where each part's bytes end
};

// The bytes of a part as the files that own its state write and read them.
class WorldWriter {
  public:
    explicit WorldWriter(std::vector<unsigned char>& out) : bytes(out) {}
    template <typename T> void put(const T& value) {
        static_assert(std::is_trivially_copyable<T>::value, "plain values only");
        block(&value, sizeof value);
    }
    void flag(bool value) { put(uint8_t(value)); }
    void number(long value) { put(int64_t(value)); }
    void block(const void* data, size_t size) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void shots(const std::vector<FlyingShot>& list) {
        number(long(list.size()));
        for (const FlyingShot& shot : list) {
            put(shot.first.first);
            put(shot.first.second);
            put(int32_t(shot.second));
        }
    }
    void placement(const TypePolyAnimation& graphic) { graphic.SavePlacement(bytes); }

    std::vector<unsigned char>& bytes;
};

class WorldReader {
  public:
    WorldReader(const unsigned char* from, const unsigned char* to) : at(from), limit(to) {}
    template <typename T> T get() {
        T value{};
        block(&value, sizeof value);
        return value;
    }
    bool flag() { return get<uint8_t>() != 0; }
    long number() { return long(get<int64_t>()); }
    // A count of entries of `size` bytes each that the bytes left can hold.
    size_t count(size_t size) {
        long n = number();
        if (n < 0 || size_t(n) > size_t(limit - at) / size) {
            ok = false;
            return 0;
        }
        return size_t(n);
    }
    void block(void* data, size_t size) {
        if (!ok || size_t(limit - at) < size) {
            ok = false;
            return;
        }
        if (size == 0) // an empty list's data may be null, which memcpy may not take
            return;
        memcpy(data, at, size);
        at += size;
    }
    void shots(std::vector<FlyingShot>& list) {
        list.resize(count(2 * sizeof(TypePoint) + sizeof(int32_t)));
        for (FlyingShot& shot : list) {
            shot.first.first = get<TypePoint>();
            shot.first.second = get<TypePoint>();
            shot.second = get<int32_t>();
        }
    }
    void placement(TypePolyAnimation& graphic) {
        if (ok && !graphic.RestorePlacement(at, limit))
            ok = false;
    }

    const unsigned char* at;
    const unsigned char* limit;
    bool ok = true;
};

// The world into saved (its storage is reused: saving again allocates only
// when the world has grown).
void saveWorld(SavedWorld& saved);
// The world as saved; false, after a message, when a level or shot type it
// refers to does not load or the bytes are not a saved world.
bool restoreWorld(const SavedWorld& saved);

struct WorldHashes {
    uint64_t part[WorldPartCount] = {};
    bool operator==(const WorldHashes& other) const;
    bool operator!=(const WorldHashes& other) const { return !(*this == other); }
};
// The hash of each part of the world in `parts` (the others 0), of the
// bytes saveWorld would write for it.
WorldHashes hashWorld(unsigned parts = allWorldParts);

#endif
