// Level and player set-up: loading a level with the shot types its enemies
// fire, preparing players for a game and after a lost life, laying out the
// enemy grid and the box of its live enemies.

#include "Source/GameInternal.h"
#include "Source/PowerUps.h"
#include "Source/TimeLimit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// Shot types live until the game is reset, or until exit, where they go
// before `shots` itself is destroyed, so that none is left unreachable.
void unloadShotTypes() {
    for (auto& entry : shots) {
        if (entry.second)
            unloadShot(*entry.second);
        delete entry.second;
    }
    shots.clear();
}

bool loadShotType(int number) {
    if (shotRecord(number))
        return true;
    static bool unloadAtExit = (atexit(unloadShotTypes), true);
    (void)unloadAtExit;
    Shot* shot = new Shot;
    if (!loadShot(number, *shot)) {
        delete shot;
        return false;
    }
    shots[number] = shot;
    return true;
}

// The entries of enemies as laid out, and the number of the level that
// currentLevel holds (currentLevelIndex moves on ahead of it when the cheat
// menu skips levels).
static int gridCells = 0;
static int loadedLevel = -1;

int gridCellCount() {
    return enemies ? gridCells : 0;
}

void resizeGrid(int cells) {
    delete[] enemies;
    enemies = cells > 0 ? new EnemyInstance[cells] : nullptr;
    gridCells = cells > 0 ? cells : 0;
}

int loadedLevelNumber() {
    return currentLevel.types ? loadedLevel : -1;
}

static bool loadLevelAndShots() {
    // The flights and bosses are those of the grid laid out for the level
    // before: gone with it, until this one's layout.
    resetDives();
    resetBosses();
    if (!loadLevel(currentLevelIndex, currentLevel))
        return false;
    loadedLevel = currentLevelIndex;
    for (int i = 0; i < playerCount; i++)
        players[i].position.y = 50.0;
    for (int r = 0; r < currentLevel.rowCount; r++) {
        const Enemy& type = currentLevel.types[r];
        for (int i = 0; i < type.numberOfShotTypes; i++) {
            if (!loadShotType(type.shotTypes[i])) {
                fprintf(stderr, "performLoadLevel() - Unable to load shot %d.\n",
                        type.shotTypes[i]);
                return false;
            }
        }
    }
    // A level starts from nothing of the one before: neither its clock nor
    // its pick-ups, whether or not this one saves them.
    resetLevelClock();
    clearPickUps();
    preparePickUps();
    applyVolumes();
    return true;
}

// Loading takes a few frames' time (pictures, sounds, the music's first
// chunks): the clock is held meanwhile instead of making up for it with
// several ticks at once.
bool performLoadLevel() {
    HoldRegularTimer();
    const bool loaded = loadLevelAndShots();
    ReleaseRegularTimer();
    return loaded;
}

void setupPlayer(Player& player, int difficulty) {
    // Clamping to 0..4 keeps the divisor in resetPlayer positive and the lives below between 5 and
    // 1.
    player.difficulty = difficulty < 0 ? 0 : difficulty > 4 ? 4 : difficulty;
    player.name = nullptr;

    changeToRelativeDirectory(graphicsDir);
    player.graphic.DeleteAll();
    // Player two flies a craft of its own colours when the data has one.
    const char* graphics = playerGraphics;
    // Player two is recognised by address, so the reference must be to the element of players, not
    // to a copy. The file test relies on the change to graphicsDir above.
    if (playerCount > 1 && players && &player == &players[1] &&
        std::ifstream(secondPlayerGraphics).good())
        graphics = secondPlayerGraphics;
    if (!player.graphic.LoadFrom(graphics)) {
        fprintf(stderr, "Unable to load player \"%s\".\n", graphics);
        doExit(-26);
    }

    changeToRelativeDirectory(audioDir);
    if (player.dieSound)
        closeSoundFile(player.dieSound);
    player.dieSound = loadSoundFile(playerDieSound);
    if (!player.dieSound) {
        fprintf(stderr, "Unable to load player die sound.\n");
        doExit(-27);
    }

    player.didFire = true;
    player.firing = false;
    player.score = 0;
    player.lives = 5 - player.difficulty;
    player.shots.clear();
    // Needs the difficulty set above.
    resetPlayer(player);
    applyVolumes();
}

// Where a craft starts: the middle of the bottom of the field for one
// player; with two, a third and two thirds of the way across, so that
// neither hides the other.
// The layout of play (playLayout), 2 at start-up.
static int layout = 2;

void setPlayLayout(int version) {
    layout = version;
}

int playLayout() {
    return layout;
}

void resetPlayLayout() {
    layout = 2;
}

static TypePoint startPlace(int index) {
    bool apart = playerCount > 1 && layout >= 2;
    double share = apart ? (index == 1 ? 2.0 / 3.0 : 1.0 / 3.0) : 0.5;
    return TypePoint(xMin() + (xMax() - xMin()) * share, 50.0);
}

// A craft restarting at its place while the other one flies over it goes
// to the other one's place instead, which lies a third of the field away.
static TypePoint restartPlace(Player& player) {
    int index = players && playerCount > 1 && &player == &players[1] ? 1 : 0;
    TypePoint place = startPlace(index);
    if (playerCount < 2 || !players || layout < 2)
        return place;
    const Player& other = players[1 - index];
    if (other.lives <= 0)
        return place;
    TypePoint UL, LR;
    player.graphic.CentreOn(place);
    player.graphic.boundingBox(UL, LR);
    const double width = UL.valid() ? LR.x - UL.x : 0, height = UL.valid() ? UL.y - LR.y : 0;
    const bool covered = std::fabs(other.position.x - place.x) < width + 10 &&
                         std::fabs(other.position.y - place.y) < height + 10;
    return covered ? startPlace(1 - index) : place;
}

void resetPlayer(Player& player) {
    double difficultyModifier = 3.0 / (player.difficulty + 1);
    player.destination = restartPlace(player);
    player.position = player.destination;
    player.currentCharge = 1.0;
    player.waitCount = 0;
    player.currentShotType = 0;
    player.rechargeRate = difficultyModifier * updatePeriod;
    player.speed = difficultyModifier * 10.0;
    player.currentCapacity = difficultyModifier * 5.0;
    player.invulnerabilityTime = static_cast<int>(lround((5 - player.difficulty) * 25.0));
    endPowerUps(player);
}

// Centre of a cell, with y falling as rows go down: spacing 40 by 40 and top left (0, 600) put row
// 1, column 2 at (100, 540).
TypePoint gridPosition(int row, int column) {
    return TypePoint(gridTopLeft.x + currentLevel.horizontalSpacing * (column + 0.5),
                     gridTopLeft.y -
                         (currentLevel.verticalSpacing * 0.5 + currentLevel.verticalSpacing * row));
}

void layoutGrid() {
    clearPrompts();

    // The grid's top row starts clear of the heads-up display's band (in
    // journals of the earlier layout, at the top edge under it).
    double ymax = yMax() - (layout >= 2 ? hudBandHeight() : 0);
    gridTopLeft = TypePoint(0.0, ymax);
    int rows = currentLevel.rowCount, columns = currentLevel.columnCount;
    resizeGrid(rows * columns);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            EnemyInstance& enemy = enemies[c + r * columns];
            enemy.inGrid = true;
            enemy.position = TypePoint(currentLevel.horizontalSpacing * (c + 0.5),
                                       ymax - currentLevel.verticalSpacing * (r + 0.5));
            enemy.hitPoints = currentLevel.types[r].hitPoints;
        }
    layoutDives();
    layoutBosses();

    gridMovingRight = true;
    gridMovingDown = false;
    resetLevelClock();
    clearPickUps();
    GameState = StartLevel;
    proceedToNextState = false;
}

void gridBoundingBox(TypePoint& ULCorner, TypePoint& LRCorner) {
    ULCorner.invalidate();
    LRCorner.invalidate();
    int rows = currentLevel.rowCount, columns = currentLevel.columnCount;
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < rows; r++) {
            const EnemyInstance& enemy = enemies[c + r * columns];
            // Enemies out on a flight keep their cells: the grid keeps its
            // shape, and its level goes on while they live.
            if (enemy.hitPoints <= 0)
                continue;
            TypePoint p = gridPosition(r, c);
            if (!ULCorner.valid()) {
                ULCorner = LRCorner = p;
                continue;
            }
            if (p.x < ULCorner.x)
                ULCorner.x = p.x;
            else if (p.x > LRCorner.x)
                LRCorner.x = p.x;
            if (p.y > ULCorner.y)
                ULCorner.y = p.y;
            else if (p.y < LRCorner.y)
                LRCorner.y = p.y;
        }
    ULCorner.x -= currentLevel.horizontalSpacing * 0.5;
    LRCorner.x += currentLevel.horizontalSpacing * 0.5;
    ULCorner.y += currentLevel.verticalSpacing * 0.5;
    LRCorner.y -= currentLevel.verticalSpacing * 0.5;
}
