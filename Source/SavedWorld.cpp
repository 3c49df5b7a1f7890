// Saving the world into bytes, putting it back, and hashing it part by
// part (SavedWorld.h). Each part is written field by field (no padding
// bytes reach a hash); arrays of plain records go as one block.

#include "Source/SavedWorld.h"

#include "Source/GameInternal.h"
#include "Source/PowerUps.h"
#include "Source/TimeLimit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>

namespace {

// Copies the live game globals into one byte vector and back, walking the parts in WorldPart
// order. The bytes carry no field names or types, so each save function and its restore twin must
// handle the same fields in the same order and widths. The state part comes first because it
// remakes the players and loads the level, and the later parts check their counts and choose their
// optional sections by those. Hashing runs the same save functions into a scratch buffer, so a
// field added to a save function changes that part's hash too.
static_assert(sizeof(TypePoint) == 2 * sizeof(double), "a point is two doubles");
// Where a particle has no padding (every 64-bit target) the particles go as
// one block, one copy for 20,000 of them; elsewhere (the browser's 32-bit
// long) field by field, so that no padding byte reaches the bytes or their
// hash.
constexpr bool particlesPacked = sizeof(FadingPoint) == 6 * sizeof(double) + sizeof(long);
// Six 8-byte doubles and a colour widened to 8 bytes make 56 bytes, the least that the
// field-by-field form takes for a particle.
constexpr size_t particleBytes = 6 * sizeof(double) + sizeof(int64_t);

void saveParticles(WorldWriter& w) {
    w.number(long(points.size()));
    if (particlesPacked) {
        w.block(points.data(), points.size() * sizeof(FadingPoint));
        return;
    }
    for (const FadingPoint& p : points) {
        w.put(p.position);
        w.put(p.velocity);
        w.put(p.initialLife);
        w.put(p.life);
        w.put(int64_t(p.baseColour));
    }
}

// A count that the remaining bytes cannot hold comes back as 0 with r.ok false, so a damaged count
// empties the list instead of asking for a huge allocation.
bool restoreParticles(WorldReader& r) {
    size_t count = r.count(particlesPacked ? sizeof(FadingPoint) : particleBytes);
    points.resize(count);
    if (particlesPacked) {
        // The bytes need not lie on a particle's alignment: copied, not cast.
        r.block(points.data(), count * sizeof(FadingPoint));
        return r.ok;
    }
    for (FadingPoint& p : points) {
        p.position = r.get<TypePoint>();
        p.velocity = r.get<TypePoint>();
        p.initialLife = r.get<double>();
        p.life = r.get<double>();
        p.baseColour = long(r.get<int64_t>());
    }
    return r.ok;
}

// --- The state of the menus and the level flow

void saveState(WorldWriter& w) {
    w.put(int32_t(GameState));
    w.flag(demoMode);
    w.put(int32_t(playerCount));
    // Whether each player has been set up (his craft loaded), which the menus
    // do a step after making the records.
    for (int i = 0; i < playerCount; i++)
        w.flag(players[i].graphic.NrFrames() > 0);
    w.put(int32_t(currentLevelIndex));
    // Kept beside currentLevelIndex because the two can differ: this one decides what restoreLevel
    // loads, the other is only put back as a value.
    w.put(int32_t(loadedLevelNumber()));
    w.flag(proceedToNextState);
    w.put(int32_t(cheatState));
    w.block(inputBuffer, sizeof inputBuffer);
    w.put(int32_t(inputOffset));
    w.put(int32_t(highScorePlayer));
    w.flag(askingForHighScore);
    w.put(int32_t(scoreDifficultyDisplay));
    w.put(int32_t(timeTillScoreChange));
    w.number(long(keyState.size()));
    for (const auto& key : keyState) {
        w.put(key.first);
        w.flag(key.second);
    }
    w.number(long(highScores.size()));
    for (const HighScoreEntry& entry : highScores) {
        // Only the characters before the terminator are written, so leftover bytes behind a
        // shorter name never reach the hash.
        size_t length = strlen(entry.first);
        w.number(long(length));
        w.block(entry.first, length);
        w.put(int32_t(entry.second.first));
        w.put(int32_t(entry.second.second));
    }
    saveDemoGames(w);
}

// The level the saved world had, loaded again when another is loaded now.
bool restoreLevel(int wanted) {
    // The costly load is skipped when the level already matches, which leaves its enemies and
    // animations to be overwritten by the enemies part.
    if (loadedLevelNumber() == wanted)
        return true;
    unloadLevel(currentLevel);
    // A negative number stands for no level, so unloading the present one is all there is to do.
    if (wanted < 0)
        return true;
    // The load runs with currentLevelIndex set to the wanted level; the index restored from the
    // bytes is put back afterwards, whether or not the load worked.
    int index = currentLevelIndex;
    currentLevelIndex = wanted;
    bool loaded = performLoadLevel();
    currentLevelIndex = index;
    if (!loaded)
        fprintf(stderr, "The saved world's level %d does not load.\n", wanted);
    return loaded;
}

bool restoreState(WorldReader& r) {
    GameState = GameStateValue(r.get<int32_t>());
    demoMode = r.flag();
    int count = r.get<int32_t>();
    bool setUp[2] = {false, false};
    // The count is not checked until all fields are read, so the second bound keeps the flags
    // within setUp; a count outside 0 to 2 is refused below.
    for (int i = 0; i < count && i < 2; i++)
        setUp[i] = r.flag();
    currentLevelIndex = r.get<int32_t>();
    int level = r.get<int32_t>();
    proceedToNextState = r.flag();
    cheatState = r.get<int32_t>();
    r.block(inputBuffer, sizeof inputBuffer);
    inputOffset = r.get<int32_t>();
    highScorePlayer = r.get<int32_t>();
    askingForHighScore = r.flag();
    scoreDifficultyDisplay = r.get<int32_t>();
    timeTillScoreChange = r.get<int32_t>();
    keyState.clear();
    // A key entry is at least 2 bytes, one for the character and one for its flag.
    for (size_t n = r.count(2); n > 0; n--) {
        char key = r.get<char>();
        keyState[key] = r.flag();
    }
    // The smallest score entry is 16 bytes: an 8-byte name length, an empty name and two 4-byte
    // numbers.
    std::vector<JournalScore> scores(r.count(16));
    for (JournalScore& entry : scores) {
        // The name is first filled to its full length so that the block read has storage to write
        // into.
        entry.name.assign(r.count(1), '\0');
        r.block(&entry.name[0], entry.name.size());
        entry.difficulty = r.get<int32_t>();
        entry.score = r.get<int32_t>();
    }
    setHighScores(scores);
    restoreDemoGames(r);
    // This must come before the players are remade: count sizes the new array there.
    if (!r.ok || count < 0 || count > 2)
        return false;
    // The players' records are made before the level loads, which places
    // them; their fields are put back afterwards.
    bool same = count == playerCount && (count == 0 || players);
    // Existing records are kept only if each player's set-up state matches the saved one. With two
    // players saved and one present, same is already false, the loop is skipped and both are made
    // anew.
    for (int i = 0; same && i < count; i++)
        same = setUp[i] == (players[i].graphic.NrFrames() > 0);
    if (!same) {
        delete[] players;
        playerCount = count;
        players = count > 0 ? new Player[count] : nullptr;
        for (int i = 0; i < count; i++)
            if (setUp[i])
                setupPlayer(players[i], 0);
    }
    return restoreLevel(level);
}

// --- Players

void savePlayer(WorldWriter& w, int index) {
    // An absent player takes this one byte, so a one-player world still has a player 2 part.
    w.flag(index < playerCount);
    if (index >= playerCount)
        return;
    const Player& p = players[index];
    w.put(p.speed);
    w.put(p.position);
    w.put(p.destination);
    w.put(p.rechargeRate);
    w.put(p.currentCharge);
    w.put(p.currentCapacity);
    w.put(int32_t(p.waitCount));
    w.put(int32_t(p.currentShotType));
    w.put(int32_t(p.invulnerabilityTime));
    w.flag(p.firing);
    w.flag(p.didFire);
    w.put(int32_t(p.score));
    w.put(int32_t(p.lives));
    w.put(int32_t(p.difficulty));
    w.shots(p.shots);
    w.placement(p.graphic);
    if (currentLevel.bonusModified)
        savePlayerPowerUps(w, index);
}

bool restorePlayer(WorldReader& r, int index) {
    // The state part has already set playerCount, so a disagreement here means that the bytes do
    // not belong together.
    if (r.flag() != (index < playerCount))
        return false;
    if (index >= playerCount)
        return r.ok;
    Player& p = players[index];
    p.speed = r.get<double>();
    p.position = r.get<TypePoint>();
    p.destination = r.get<TypePoint>();
    p.rechargeRate = r.get<double>();
    p.currentCharge = r.get<double>();
    p.currentCapacity = r.get<double>();
    p.waitCount = r.get<int32_t>();
    p.currentShotType = r.get<int32_t>();
    p.invulnerabilityTime = r.get<int32_t>();
    p.firing = r.flag();
    p.didFire = r.flag();
    p.score = r.get<int32_t>();
    p.lives = r.get<int32_t>();
    p.difficulty = r.get<int32_t>();
    r.shots(p.shots);
    r.placement(p.graphic);
    // No flag in the bytes says whether power-ups follow; the level loaded by the state part
    // decides it, as it did when saving. Without them, any the player holds now are ended so that
    // they do not outlive the restore.
    if (currentLevel.bonusModified)
        restorePlayerPowerUps(r, index);
    else
        endPowerUps(p);
    return r.ok;
}

// --- The grid

void saveEnemies(WorldWriter& w) {
    w.put(gridTopLeft);
    w.flag(gridMovingRight);
    w.flag(gridMovingDown);
    w.put(desiredTop);
    int cells = gridCellCount();
    w.number(cells);
    for (int i = 0; i < cells; i++) {
        w.flag(enemies[i].inGrid);
        w.put(enemies[i].position);
        w.put(int32_t(enemies[i].hitPoints));
    }
    int rows = currentLevel.types ? currentLevel.rowCount : 0;
    w.number(rows);
    for (int row = 0; row < rows; row++)
        w.placement(currentLevel.types[row].graphic);
    // These sections are written without a marker, so restoreEnemies must test the same level
    // conditions in the same order.
    if (levelHasManoeuvres()) {
        saveDives(w);
        saveBosses(w);
    }
    if (currentLevel.bonusModified || currentLevel.timeLimited) {
        saveLevelClock(w);
        saveFallingPickUps(w);
    }
}

bool restoreEnemies(WorldReader& r) {
    gridTopLeft = r.get<TypePoint>();
    gridMovingRight = r.flag();
    gridMovingDown = r.flag();
    desiredTop = r.get<double>();
    // Each cell takes 21 bytes: 1 for the flag, 16 for the position and 4 for the hit points.
    int cells = int(r.count(1 + sizeof(TypePoint) + sizeof(int32_t)));
    // The grid can have another size than at the save even in the same level, so it is resized
    // before the cells are filled.
    if (cells != gridCellCount())
        resizeGrid(cells);
    for (int i = 0; i < cells; i++) {
        enemies[i].inGrid = r.flag();
        enemies[i].position = r.get<TypePoint>();
        enemies[i].hitPoints = r.get<int32_t>();
    }
    long rows = r.number();
    // The rows belong to the loaded level and are not resized; another number means the wrong
    // level, and reading on would misplace every later field.
    if (rows != (currentLevel.types ? currentLevel.rowCount : 0))
        return false;
    for (int row = 0; row < rows; row++)
        r.placement(currentLevel.types[row].graphic);
    // A level without manoeuvres saved nothing here, so whatever dives and bosses exist now are
    // cleared instead.
    if (levelHasManoeuvres()) {
        restoreDives(r);
        restoreBosses(r);
    } else {
        resetDives();
        resetBosses();
    }
    if (currentLevel.bonusModified || currentLevel.timeLimited) {
        restoreLevelClock(r);
        restoreFallingPickUps(r);
    } else {
        clearPickUps();
    }
    return r.ok;
}

// --- Shot types

void saveShotTypes(WorldWriter& w) {
    w.number(long(shots.size()));
    for (const auto& entry : shots) {
        w.put(int32_t(entry.first));
        w.flag(entry.second != nullptr);
        if (entry.second)
            w.placement(entry.second->graphic);
    }
}

bool restoreShotTypes(WorldReader& r) {
    std::set<int> saved;
    // An entry is at least 5 bytes, a 4-byte number and a flag; the placement follows only for a
    // type that has a record.
    for (size_t n = r.count(5); n > 0 && r.ok; n--) {
        int number = r.get<int32_t>();
        // Noted before the flag is read, so that an entry saved without a record also escapes the
        // removal below.
        saved.insert(number);
        if (!r.flag())
            continue;
        if (!loadShotType(number)) {
            fprintf(stderr, "The saved world's shot type %d does not load.\n", number);
            return false;
        }
        r.placement(shotRecord(number)->graphic);
    }
    // Types loaded since the save go: the world loads them afresh when it
    // gets there again.
    for (auto entry = shots.begin(); entry != shots.end();) {
        // The iterator moves on by hand: erase returns the next entry, and a kept one is stepped
        // over here.
        if (saved.count(entry->first)) {
            ++entry;
            continue;
        }
        if (entry->second)
            unloadShot(*entry->second);
        delete entry->second;
        entry = shots.erase(entry);
    }
    return r.ok;
}

// --- Decoration

void saveDecoration(WorldWriter& w) {
    w.block(stars, sizeof stars);
    w.flag(haveSetupStars);
    w.put(backgroundClear);
    w.number(long(backgrounds.size()));
    for (const auto& picture : backgrounds) {
        // Only the handle's value is kept, widened to 64 bits; the picture itself must still be
        // loaded when the world is put back.
        w.put(uint64_t(picture.first));
        w.put(picture.second);
    }
    w.number(long(freeBackgrounds.size()));
    for (TypeBMPPointer picture : freeBackgrounds)
        w.put(uint64_t(picture));
    saveDecorationSequence(w);
}

bool restoreDecoration(WorldReader& r) {
    r.block(stars, sizeof stars);
    haveSetupStars = r.flag();
    backgroundClear = r.get<double>();
    // Each rising picture takes 24 bytes, 8 for the handle and 16 for its point.
    backgrounds.resize(r.count(sizeof(uint64_t) + sizeof(TypePoint)));
    for (auto& picture : backgrounds) {
        picture.first = TypeBMPPointer(r.get<uint64_t>());
        picture.second = r.get<TypePoint>();
    }
    freeBackgrounds.resize(r.count(sizeof(uint64_t)));
    for (TypeBMPPointer& picture : freeBackgrounds)
        picture = TypeBMPPointer(r.get<uint64_t>());
    restoreDecorationSequence(r);
    return r.ok;
}

void savePart(WorldWriter& w, int part) {
    switch (part) {
    case WorldState:
        saveState(w);
        break;
    case WorldPlayerOne:
    case WorldPlayerTwo:
        savePlayer(w, part - WorldPlayerOne);
        break;
    case WorldEnemies:
        saveEnemies(w);
        break;
    case WorldEnemyShots:
        w.shots(alienShots);
        break;
    case WorldShotTypes:
        saveShotTypes(w);
        break;
    case WorldRandom: {
        TypeRandomState state;
        SaveRandomState(state);
        w.put(state);
        break;
    }
    case WorldParticles:
        saveParticles(w);
        break;
    case WorldDecoration:
        saveDecoration(w);
        break;
    }
}

bool restorePart(WorldReader& r, int part) {
    switch (part) {
    case WorldState:
        return restoreState(r);
    case WorldPlayerOne:
    case WorldPlayerTwo:
        return restorePlayer(r, part - WorldPlayerOne);
    case WorldEnemies:
        return restoreEnemies(r);
    case WorldEnemyShots:
        r.shots(alienShots);
        return r.ok;
    case WorldShotTypes:
        return restoreShotTypes(r);
    case WorldRandom: {
        // A short read yields a zeroed state, so the generator is touched only after the whole
        // state has been read.
        TypeRandomState state = r.get<TypeRandomState>();
        if (r.ok)
            RestoreRandomState(state);
        return r.ok;
    }
    case WorldParticles:
        return restoreParticles(r);
    case WorldDecoration:
        return restoreDecoration(r);
    }
    return false;
}

// 64-bit hash of a block, eight bytes at a time.
uint64_t hashBytes(const unsigned char* data, size_t size) {
    // The size goes into the starting value because the tail is padded with zeros: otherwise three
    // bytes and the same three followed by a zero would hash alike.
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        // Copied because the bytes need not lie on an 8-byte boundary.
        memcpy(&word, data + i, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        // Multiplication carries changes only towards the higher bits; the shift brings them back
        // down before the next word.
        hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    // The 0 to 7 bytes left over: for 21 bytes the loop takes 16 and this takes 5.
    memcpy(&tail, data + i, size - i);
    hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 32);
}

} // namespace

const char* worldPartName(int part) {
    static const char* const names[WorldPartCount] = {
        "state",      "player 1",       "player 2",  "enemies",   "enemy shots",
        "shot types", "random numbers", "particles", "decoration"};
    return part >= 0 && part < WorldPartCount ? names[part] : "?";
}

void saveWorld(SavedWorld& saved) {
    saved.bytes.clear();
    WorldWriter w(saved.bytes);
    for (int part = 0; part < WorldPartCount; part++) {
        savePart(w, part);
        // Ends are offsets from the start of all the bytes, and a part begins where the one before
        // it ended: ends of 40 and 100 give the second part bytes 40 to 99.
        saved.partEnd[part] = saved.bytes.size();
    }
}

// Parts are applied to the live game as they are read, so after a false return the ones before the
// failing part have already been replaced.
bool restoreWorld(const SavedWorld& saved) {
    const unsigned char* data = saved.bytes.data();
    size_t begin = 0;
    for (int part = 0; part < WorldPartCount; part++) {
        size_t end = saved.partEnd[part];
        if (end < begin || end > saved.bytes.size()) {
            fprintf(stderr, "The saved world is cut short.\n");
            return false;
        }
        WorldReader r(data + begin, data + end);
        // A part must use up exactly its own bytes; leftovers show that its save and restore
        // functions disagree, even if every read succeeded.
        if (!restorePart(r, part) || r.at != r.limit) {
            fprintf(stderr, "The saved world's part \"%s\" does not read back.\n",
                    worldPartName(part));
            return false;
        }
        begin = end;
    }
    return true;
}

bool WorldHashes::operator==(const WorldHashes& other) const {
    // Parts left out of a hash are 0, so two results compare meaningfully only when they were made
    // with the same mask.
    return memcmp(part, other.part, sizeof part) == 0;
}

WorldHashes hashWorld(unsigned parts) {
    // Kept between calls so that its storage is reused; calls must therefore not overlap.
    static std::vector<unsigned char> scratch;
    WorldHashes hashes;
    for (int part = 0; part < WorldPartCount; part++) {
        // With playWorldParts, which is 127, bits 0 to 6 are hashed and the particles (7) and
        // decoration (8) stay 0.
        if (!(parts & (1u << part)))
            continue;
        scratch.clear();
        WorldWriter w(scratch);
        savePart(w, part);
        hashes.part[part] = hashBytes(scratch.data(), scratch.size());
    }
    return hashes;
}
