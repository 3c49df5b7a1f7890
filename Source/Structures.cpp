// Readers and releasers of the game's data files: shot, enemy and level
// files (token sequences of quoted strings and numbers, no keys), with the
// animation and sound files they name. Depends on the directory service,
// the animation loader of WOB and the sound loader of WOBAudio.

#include "Source/Structures.h"

#include "Source/DirectoryServices.h"
#include "Source/Globals.h"
#include "Source/GameInternal.h"
#include "platform/files/files.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Work buffer of readQuotedString: kept between calls, so that the common
// short strings need no allocation, and dropped again after a long one.
static char* buffer = nullptr;
static int bufferSize = 512;

// Gives 0 while no buffer is held, since bufferSize keeps its last value after the buffer is
// dropped and is only set back to 512 at the next allocation.
int quotedStringBufferSize() {
    return buffer ? bufferSize : 0;
}

// Skips to the next double quote and returns the text up to the closing one as a block from
// malloc, which the caller releases with free. There is no escape, so a string cannot contain a
// quote, but it may span lines. An empty string gives "" and not null. Null means that the input
// ended before the closing quote, that the stream had already failed, or that memory ran out.
char* readQuotedString(std::istream& input) {
    if (!buffer) {
        bufferSize = 512;
        buffer = static_cast<char*>(malloc(bufferSize));
        if (!buffer)
            return nullptr;
    }
    input.ignore(1000000, '"');
    int length = 0;
    for (;;) {
        if (input.fail())
            break;
        // Kept as an int so that the end of the input stays distinct from a character of value
        // 255. Reading at the end also sets the fail bit, which is how an unterminated string is
        // told from a finished one after the loop.
        int c = input.get();
        if (c == std::char_traits<char>::eof() || c == '"')
            break;
        // Keeps room for the terminating zero. With 512 bytes the buffer grows to 1024 when a
        // character arrives at length 510, so the write at index `length` after the loop is always
        // inside it.
        if (length + 2 == bufferSize) {
            char* grown = static_cast<char*>(realloc(buffer, bufferSize + 512));
            // A failed realloc leaves the old block alive and still in `buffer`, so nothing is
            // lost and the next call can use it.
            if (!grown)
                return nullptr;
            buffer = grown;
            bufferSize += 512;
        }
        buffer[length++] = static_cast<char>(c);
    }
    if (input.fail())
        return nullptr;
    buffer[length] = '\0';
    char* result = static_cast<char*>(malloc(length + 1));
    if (result)
        memcpy(result, buffer, length + 1);
    // Sizes go up in steps of 512, so 4096 is the largest buffer kept. A string of 4095 characters
    // or more takes it to 4608 or beyond, and it is freed here once the result has been copied
    // out.
    if (bufferSize > 4096) {
        free(buffer);
        buffer = nullptr;
    }
    return result;
}

// Loads a sound named in a data file from the current directory; an empty
// name means no sound and is not a failure.
static bool loadOptionalSound(const char* fileName, MovieType**& sound) {
    // Cleared first, so that both an empty name and a failed load leave null. A handle already
    // held here is overwritten, not closed, so the caller must have closed it before.
    sound = nullptr;
    if (fileName[0] == '\0')
        return true;
    sound = loadSoundFile(fileName);
    return sound != nullptr;
}

// Clearing the handle makes a second call harmless, which the unload functions rely on when they
// run over something only partly read.
static void closeSound(MovieType**& sound) {
    if (sound) {
        closeSoundFile(sound);
        sound = nullptr;
    }
}

// Pairs with the malloc in readQuotedString, so it must not be given text made with new. Null is
// fine, as free ignores it.
static void freeString(char*& text) {
    free(text);
    text = nullptr;
}

// Reads the name of an animation file and loads it from graphicsDir.
static bool loadGraphic(std::istream& input, TypePolyAnimation& graphic, bool& nameRead) {
    // nameRead lets the caller tell its two failures apart: false when the file held no name, true
    // when the name was there but the animation did not load.
    char* fileName = readQuotedString(input);
    nameRead = fileName != nullptr;
    if (!nameRead)
        return false;
    changeToRelativeDirectory(graphicsDir);
    bool loaded = graphic.LoadFrom(fileName);
    free(fileName);
    return loaded;
}

// Always returns false, so that a reader can report and give up in one statement. The separate
// declaration carries the attribute that has the compiler check the arguments against the format.
static bool fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

static bool fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    return false;
}

// Reads in the file's fixed order: name, animation, sound, cost, reload time, damage, speed,
// behaviour letter. It returns at the first failure with the earlier fields already filled, and
// leaves the releasing to loadShot.
static bool readShot(std::istream& input, int type, Shot& shot) {
    shot.name = readQuotedString(input);
    if (!shot.name)
        return fail("Unable to read shot name for type %d.\n", type);

    bool nameRead;
    if (!loadGraphic(input, shot.graphic, nameRead))
        return nameRead ? fail("Unable to read shot graphic for type %d.\n", type)
                        : fail("Unable to read shot graphic name for type %d.\n", type);

    char* soundName = readQuotedString(input);
    if (!soundName)
        return fail("Unable to read shot sound name for type %d.\n", type);
    // Needed because loadGraphic has just moved to graphicsDir. The data file itself is already
    // open, so changing directory does not disturb reading it. Unlike an enemy's sounds, a shot's
    // sound goes straight to loadSoundFile, without the rule that an empty name means silence.
    changeToRelativeDirectory(audioDir);
    shot.sound = loadSoundFile(soundName);
    free(soundName);
    if (!shot.sound)
        return fail("Unable to read shot sound for type %d.\n", type);

    if (!(input >> shot.cost) || shot.cost < 0)
        return fail("Unable to read shot cost for type %d.\n", type);
    if (!(input >> shot.reloadTime) || shot.reloadTime < 0)
        return fail("Unable to read shot reload time for type %d.\n", type);
    if (!(input >> shot.damage) || shot.damage < 0)
        return fail("Unable to read shot damage for type %d.\n", type);
    if (!(input >> shot.speed) || shot.speed < 0)
        return fail("Unable to read shot speed for type %d.\n", type);
    // A shot of speed 0 never leaves the field; the cap on enemy shots in
    // flight (Combat.cpp) keeps them from piling up.

    char letter;
    // Skips white space and takes a single character. What follows the letter is not read.
    if (!(input >> letter))
        return fail("Unable to read shot behaviour for type %d.\n", type);
    switch (letter) {
    case 'F':
        shot.behaviour = Falling;
        break;
    case 'A':
        shot.behaviour = Aimed;
        break;
    case 'H':
        shot.behaviour = Homing;
        break;
    default:
        return fail("Unknown shot behaviour '%s' for type %d.\n",
                    wobplatform::EscapedText(std::string(1, letter)).c_str(), type);
    }
    return true;
}

// Opens the file named by number in decimal, in dir, unless it is no
// regular file (a FIFO would block the read); then says why.
static std::string openNumbered(std::ifstream& input, const char* dir, int number) {
    changeToRelativeDirectory(dir);
    // Ample for a 32-bit int, whose longest form, -2147483648, takes 11 characters and the
    // terminating zero.
    char fileName[20];
    snprintf(fileName, sizeof fileName, "%d", number);
    return wobplatform::OpenRegularFile(input, fileName);
}

bool loadShot(int type, Shot& shot) {
    std::ifstream input;
    std::string why = openNumbered(input, shotsDir, type);
    if (!input)
        return fail("Unable to find/open shot type %d.%s\n", type, why.c_str());
    // Whatever was read before the failure is released here, so `shot` must come in with its
    // pointers null: a field that was never reached is passed to unloadShot too.
    if (!readShot(input, type, shot)) {
        unloadShot(shot);
        return false;
    }
    return true;
}

// Reads what follows the word "Dives": rate, speed, fire factor, how a dive ends, and a quoted
// sound name, which may be empty.
static bool readDives(std::istream& input, const char* name, Enemy& enemy) {
    DivePlan& dive = enemy.dive;
    std::string end;
    // The comparisons are written as negations so that a NaN, for which each comparison is false,
    // is refused as well.
    if (!(input >> dive.rate >> dive.speed >> dive.fireFactor) || !(dive.rate >= 0) ||
        !(dive.speed > 0) || !(dive.fireFactor >= 0))
        return fail("Unable to read dives (or they are invalid) for enemy \"%s\": a rate of 0 "
                    "or more a second, a speed above 0 and a fire factor of 0 or more.\n",
                    name);
    // The word is read up to white space, so a space must stand between it and the quote of the
    // sound name: return"x" would be taken as one word and refused.
    if (!(input >> end) || (end != "return" && end != "leave"))
        return fail("Unable to read how dives end for enemy \"%s\": \"return\" or \"leave\".\n",
                    name);
    dive.end = end == "return" ? DiveReturns : DiveLeaves;
    char* soundName = readQuotedString(input);
    if (!soundName)
        return fail("Unable to read dive sound name for enemy \"%s\".\n", name);
    changeToRelativeDirectory(audioDir);
    bool loaded = loadOptionalSound(soundName, dive.sound);
    free(soundName);
    if (!loaded)
        return fail("Unable to load dive sound for enemy \"%s\".\n", name);
    return true;
}

static bool readBoss(std::istream& input, const char* name, Enemy& enemy) {
    int count;
    if (!(input >> count) || count < 1 || count > maxBossPhases)
        return fail("Unable to read the number of boss phases (1 to %d) for enemy \"%s\".\n",
                    maxBossPhases, name);
    // Each phase is a letter and two numbers: "S 2 1.5" means pattern S, speed 2 and fire factor
    // 1.5. The enumerators have the letters as their values, which is why the letter can be
    // compared with them and then converted directly. Messages count phases from 0.
    for (int k = 0; k < count; k++) {
        char letter;
        BossPhase phase;
        if (!(input >> letter >> phase.speed >> phase.fireFactor) ||
            (letter != BossSweeps && letter != BossWeaves && letter != BossDives) ||
            !(phase.speed >= 0) || !(phase.fireFactor >= 0))
            return fail("Unable to read boss phase #%d (or it is invalid) for enemy \"%s\": S, W "
                        "or D, a speed of 0 or more and a fire factor of 0 or more.\n",
                        k, name);
        phase.pattern = BossPattern(letter);
        enemy.bossPhases.push_back(phase);
    }
    return true;
}

// What may follow the shot types: a "Dives" line, a "Boss" line, each at
// most once, in either order. Any other word begins the free text a file
// may end with, as before these lines existed.
static bool readManoeuvres(std::istream& input, const char* name, Enemy& enemy) {
    bool dives = false, boss = false;
    for (;;) {
        std::string word;
        // Running out of input here is no error, as both lines are optional.
        if (!(input >> word))
            break;
        if (word == "Dives" && !dives) {
            dives = true;
            if (!readDives(input, name, enemy))
                return false;
        } else if (word == "Boss" && !boss) {
            boss = true;
            if (!readBoss(input, name, enemy))
                return false;
        } else {
            // A second "Dives" or "Boss" ends up here too, because its flag is already set, and is
            // left unread like any other text.
            break; // free text
        }
    }
    // Checked only after the loop, because the Dives line may come after the Boss line whose
    // phases need it.
    for (size_t k = 0; k < enemy.bossPhases.size(); k++)
        if (enemy.bossPhases[k].pattern == BossDives && !enemy.dives())
            return fail("Boss phase #%d dives, but there is no Dives line (with a rate above 0) "
                        "for enemy \"%s\".\n",
                        int(k), name);
    return true;
}

// `name` is the enemy file's name as the messages show it.
static bool readEnemy(std::istream& input, const char* name, Enemy& enemy) {
    // The file's order is name, animation, hit sound, die sound, value, hit points, the count of
    // shot types with its pairs, then the optional lines of readManoeuvres.
    enemy.name = readQuotedString(input);
    if (!enemy.name)
        return fail("Unable to read full name for enemy \"%s\".\n", name);

    bool nameRead;
    if (!loadGraphic(input, enemy.graphic, nameRead))
        return nameRead ? fail("Unable to load graphics for enemy \"%s\".\n", name)
                        : fail("Unable to read graphics path for enemy \"%s\".\n", name);

    char* soundName = readQuotedString(input);
    if (!soundName)
        return fail("Unable to read hit sound name for enemy \"%s\".\n", name);
    // Serves both sounds: the die sound below is loaded without another change of directory.
    changeToRelativeDirectory(audioDir);
    bool loaded = loadOptionalSound(soundName, enemy.hitSound);
    free(soundName);
    if (!loaded)
        return fail("Unable to load hit sound for enemy \"%s\".\n", name);

    soundName = readQuotedString(input);
    if (!soundName)
        return fail("Unable to read die sound name for enemy \"%s\".\n", name);
    loaded = loadOptionalSound(soundName, enemy.dieSound);
    free(soundName);
    if (!loaded)
        return fail("Unable to load die sound for enemy \"%s\".\n", name);

    // Hit points must be positive because layoutGrid copies them into each enemy of the row and
    // gridBoundingBox passes over enemies at 0 or less: such a row would count as dead from the
    // start.
    if (!(input >> enemy.value >> enemy.hitPoints) || enemy.hitPoints <= 0)
        return fail("Unable to read value and/or hit points, or hit points were invalid, for "
                    "enemy \"%s\".\n",
                    name);
    if (!(input >> enemy.numberOfShotTypes) || enemy.numberOfShotTypes < 0)
        return fail("Unable to read number of shot types for enemy \"%s\".\n", name);

    // The pairs are gathered before the arrays are made, so that a count the
    // file cannot back allocates nothing beyond what the file holds.
    std::vector<int> types;
    std::vector<double> rates;
    // Each pair is a shot type's number and its rate, so "2 1 0.5 3 0.25" gives types 1 and 3 with
    // rates 0.5 and 0.25.
    for (int i = 0; i < enemy.numberOfShotTypes; i++) {
        int type;
        double rate;
        input >> type >> rate;
        if (input.fail())
            return fail("Unable to read information for shot #%d for enemy \"%s\".\n", i, name);
        types.push_back(type);
        rates.push_back(rate);
    }
    // With a count of 0 both array pointers stay as they came in. Otherwise the loop has run to
    // its end, so each array has exactly numberOfShotTypes entries, the bound loadLevelAndShots
    // uses to walk shotTypes.
    if (enemy.numberOfShotTypes > 0) {
        enemy.shotTypes = new int[types.size()];
        enemy.shotProbabilities = new double[rates.size()];
        std::copy(types.begin(), types.end(), enemy.shotTypes);
        std::copy(rates.begin(), rates.end(), enemy.shotProbabilities);
    }
    return readManoeuvres(input, name, enemy);
}

bool loadEnemy(const char* name, Enemy& enemy) {
    if (!name) {
        fprintf(stderr, "Warning: No name (NULL) given to loadEnemy.\n");
        return false;
    }
    changeToRelativeDirectory(enemyDir);
    std::ifstream input;
    std::string why = wobplatform::OpenRegularFile(input, name);
    if (!input)
        return fail("Unable to open data file for enemy \"%s\".%s\n",
                    wobplatform::EscapedText(name).c_str(), why.c_str());
    // The escaped name is a temporary that lives until the whole condition has been evaluated, so
    // readEnemy can use the pointer throughout but must not keep it.
    if (!readEnemy(input, wobplatform::EscapedText(name).c_str(), enemy)) {
        unloadEnemy(enemy);
        return false;
    }
    return true;
}

// Limits of a level's grid: far beyond anything that fits the field, but
// small enough that a broken count cannot exhaust memory.
static const int maxGridColumns = 1024;
static const int maxGridRows = 1024;
// Tighter than the two limits together, which would allow 1048576 cells: with 1024 columns, at
// most 64 rows pass.
static const int maxGridCells = 65536;

// The order is name, intro text, music, columns, rows, one enemy name per row, spacings, speed,
// time limit, bonus settings and end text. Since there are no keys, a token added or dropped
// shifts everything after it.
static bool readLevel(std::istream& input, int index, Level& level) {
    level.name = readQuotedString(input);
    if (!level.name)
        return fail("Unable to read name of level %d.\n", index);
    level.introText = readQuotedString(input);
    if (!level.introText)
        return fail("Unable to read intro text of level %d.\n", index);

    changeToRelativeDirectory(musicDir);
    char* musicName = readQuotedString(input);
    if (!musicName)
        return fail("Unable to read music file name for level %d.\n", index);
    bool loaded = loadOptionalSound(musicName, level.backgroundMusic);
    free(musicName);
    if (!loaded)
        return fail("Unable to load music for level %d.\n", index);

    // The grid is allocated from these counts, so they are bounded as well
    // as checked for being positive.
    if (!(input >> level.columnCount) || level.columnCount <= 0 ||
        level.columnCount > maxGridColumns)
        return fail("Unable to read column count (or it is invalid) for level %d.\n", index);
    // The order of the tests matters: both counts are known to be at most 1024 before they are
    // multiplied, so the product cannot overflow an int.
    if (!(input >> level.rowCount) || level.rowCount <= 0 || level.rowCount > maxGridRows ||
        level.rowCount * level.columnCount > maxGridCells)
        return fail("Unable to read row count (or it is invalid) for level %d.\n", index);

    // One type per row, shared by all the enemies in it; the first name in the file is the top
    // row, as gridPosition goes down with the row number.
    level.types = new Enemy[level.rowCount];
    for (int r = 0; r < level.rowCount; r++) {
        char* enemyName = readQuotedString(input);
        // loadEnemy changes the current directory, which does not matter to the level's stream,
        // already open. A null name skips the load, and the free below accepts it.
        bool ok = enemyName && !input.fail() && loadEnemy(enemyName, level.types[r]);
        free(enemyName);
        if (!ok)
            return fail("Unable to read enemy information for row %d of level %d.\n", r, index);
    }

    // In the units of the field: with a horizontal spacing of 40, layoutGrid puts the first
    // columns at 20, 60 and 100.
    if (!(input >> level.horizontalSpacing >> level.verticalSpacing))
        return fail("Unable to read grid spacing information of level %d.\n", index);
    if (!(input >> level.speed))
        return fail("Unable to read speed information of level %d.\n", index);

    // The limit is in the file only when the flag is set: "1 90" gives a limit of 90, while after
    // "0" the next token is already the bonus flag.
    input >> level.timeLimited;
    level.timeLimit = 0;
    if (level.timeLimited)
        input >> level.timeLimit;

    input >> level.bonusModified;
    if (level.bonusModified) {
        input >> level.bonusModifierKickIn >> level.bonusModifier;
        // Tested here and not left to the end text, since numbers that read well may still be out
        // of range.
        if (input.fail() || level.bonusModifierKickIn < 0 || level.bonusModifier <= 0)
            return fail("Unable to read bonus modifier and/or modifier kick in for level %d.\n",
                        index);
    } else {
        level.bonusModifierKickIn = 0;
        level.bonusModifier = 0.0;
    }

    input >> level.bonus;

    // A failed read since the spacing leaves the stream failed, so it shows
    // up here.
    level.endText = readQuotedString(input);
    if (!level.endText)
        return fail("Unable to read end text for level %d.\n", index);
    return true;
}

// `level` must have been unloaded before, as the reader overwrites its pointers without releasing
// them. If the file cannot be opened, `level` is untouched. If reading fails, it is unloaded, so
// `types` ends up null and, for currentLevel, loadedLevelNumber() gives -1.
bool loadLevel(int index, Level& level) {
    std::ifstream input;
    std::string why = openNumbered(input, levelsDir, index);
    if (!input)
        return fail("Unable to find/open level %d.%s\n", index, why.c_str());
    if (!readLevel(input, index, level)) {
        unloadLevel(level);
        return false;
    }
    return true;
}

void unloadShot(Shot& shot) {
    freeString(shot.name);
    shot.graphic.DeleteAll();
    closeSound(shot.sound);
}

// Strings come from malloc and go through freeString, while the two arrays come from new[] and
// need delete[]. numberOfShotTypes keeps its value, so it says nothing about the arrays
// afterwards.
void unloadEnemy(Enemy& enemy) {
    freeString(enemy.name);
    enemy.graphic.DeleteAll();
    delete[] enemy.shotTypes;
    enemy.shotTypes = nullptr;
    delete[] enemy.shotProbabilities;
    enemy.shotProbabilities = nullptr;
    closeSound(enemy.hitSound);
    closeSound(enemy.dieSound);
    closeSound(enemy.dive.sound);
    // Must come after the dive sound is closed, as the fresh plan overwrites the handle.
    enemy.dive = DivePlan();
    enemy.bossPhases.clear();
}

void unloadLevel(Level& level) {
    freeString(level.name);
    freeString(level.introText);
    freeString(level.endText);
    closeSound(level.backgroundMusic);
    if (level.types) {
        // Goes over all the rows, even when loading stopped at an earlier one, so rowCount must
        // not change between the allocation of `types` and this loop.
        for (int r = 0; r < level.rowCount; r++)
            unloadEnemy(level.types[r]);
        delete[] level.types;
        level.types = nullptr;
    }
}

// A player owns its dieSound: setupPlayer closes the previous one before loading another, and the
// last one is closed here.
Player::~Player() {
    closeSound(dieSound);
}
