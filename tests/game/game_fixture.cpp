/*
 * Puts the game's globals into a known state and builds test scenes on top of it, partly by direct
 * writes and partly through the game's own load, setup and layout functions. SetUp enters the
 * fixture tree, resets and starts the game with a fixed seed; TearDown resets again. The level
 * builders fill currentLevel, lay out the grid and only then enter Running. The free functions
 * write the same globals, so a helper that changes the state or the grid should follow the builder
 * whose result it adjusts.
 */
#include "tests/game/game_fixture.h"

#include <cstdlib>
#include <unistd.h>

// mkdtemp writes the chosen name over the six X's in place, so pattern itself holds the result.
// Failure gives an empty string, which the caller has to check for.
std::string makeTemporaryDirectory(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

void removeTree(const std::string& path) {
    std::string command = "rm -rf '" + path + "'";
    EXPECT_EQ(0, system(command.c_str()));
}

void GameTest::SetUp() {
    ASSERT_EQ(0, chdir(GAME_FIXTURES));
    resetGameState();
    StartUpOptions options;
    options.seed = 12345;
    ASSERT_TRUE(startUp(options));
}

void GameTest::TearDown() {
    resetGameState();
}

Shot& GameTest::loadFixtureShot(int n) {
    // A fatal assertion can only return from a void function, so a failed load is recorded here
    // without stopping the test.
    EXPECT_TRUE(loadShotType(n)) << "fixture shot " << n;
    return *shotRecord(n);
}

void GameTest::makeLevel(int rows, int columns, const char* enemyFile, double hSpacing,
                         double vSpacing, double speed) {
    // Runs before the fields are overwritten, while currentLevel still describes the old level.
    unloadLevel(currentLevel);
    currentLevel.rowCount = rows;
    currentLevel.columnCount = columns;
    currentLevel.horizontalSpacing = hSpacing;
    currentLevel.verticalSpacing = vSpacing;
    currentLevel.speed = speed;
    currentLevel.types = new Enemy[rows];
    for (int r = 0; r < rows; r++) {
        // A failed load returns from makeLevel only: the level is then neither laid out nor
        // Running.
        ASSERT_TRUE(loadEnemy(enemyFile, currentLevel.types[r]));
        for (int i = 0; i < currentLevel.types[r].numberOfShotTypes; i++)
            loadFixtureShot(currentLevel.types[r].shotTypes[i]);
    }
    setLevelNumber(0);
    layoutGrid();
    enterState(Running);
}

void GameTest::makePlayers(int count, int difficulty) {
    loadFixtureShot(0);
    delete[] players;
    playerCount = count;
    players = new Player[count];
    for (int i = 0; i < count; i++)
        setupPlayer(players[i], difficulty);
}

void GameTest::keepOnlyEnemy(int row, int column) {
    for (int r = 0; r < currentLevel.rowCount; r++)
        for (int c = 0; c < currentLevel.columnCount; c++)
            if (r != row || c != column)
                killEnemy(r, c);
}

void GameTest::killEnemy(int row, int column) {
    // Cells are stored row by row: with 3 columns, row 1, column 2 is index 2 + 1 * 3 = 5. Only
    // the hit points change.
    enemies[column + row * currentLevel.columnCount].hitPoints = 0;
}

void GameTest::startLevel(int count, int difficulty) {
    makePlayers(count, difficulty);
    unloadLevel(currentLevel);
    setLevelNumber(0);
    ASSERT_TRUE(performLoadLevel());
    layoutGrid();
    enterState(Running);
}

void enterState(GameStateValue state, bool askedToMoveOn) {
    GameState = state;
    proceedToNextState = askedToMoveOn;
}

void typeKeys(const std::string& keys) {
    for (char key : keys) {
        keyDownFunction(key);
        keyUpFunction(key);
    }
}

void setDemoMode(bool on) {
    demoMode = on;
}

void setFullScreenChoice(bool on) {
    runningFullScreen = on;
}

void endGameAt(int stage) {
    enterState(GameOver);
    highScorePlayer = stage;
    askingForHighScore = false;
}

void promptForName(int player, const std::string& typed) {
    enterState(GameOver);
    highScorePlayer = player;
    startNamePrompt();
    typeKeys(typed);
}

void showScores(int difficulty, int ticks) {
    enterState(MenuScores);
    scoreDifficultyDisplay = difficulty;
    timeTillScoreChange = ticks;
}

void setLevelNumber(int index) {
    currentLevelIndex = index;
}

void hideStars() {
    for (TypePoint& star : stars)
        star.invalidate();
}

void placeStar(int index, const TypePoint& place) {
    stars[index] = place;
}

void showBackground(TypeBMPPointer picture, const TypePoint& corner) {
    backgrounds.push_back(std::make_pair(picture, corner));
}

void placeBackground(size_t index, const TypePoint& corner) {
    backgrounds[index].second = corner;
}

void clearBackgrounds() {
    backgrounds.clear();
}

void setFreeBackgrounds(const std::vector<TypeBMPPointer>& pictures) {
    freeBackgrounds = pictures;
}

void setBackgroundClearance(double units) {
    backgroundClear = units;
}

void onlyEnemyShot(const TypePoint& at, const TypePoint& velocity, int type) {
    // assign drops the shots already in flight and leaves exactly this one.
    alienShots.assign(1, FlyingShot(std::make_pair(at, velocity), type));
}

void clearEnemyShots() {
    alienShots.clear();
}

void addEnemyShot(const FlyingShot& shot) {
    alienShots.push_back(shot);
}

void clearParticles() {
    points.clear();
}

void addParticle(const FadingPoint& particle) {
    points.push_back(particle);
}

void addEmptyShotType(int n) {
    // A pointer to the Shot that was in slot n dangles from here on.
    delete shots[n];
    shots[n] = new Shot;
}

void setLevelMusic(const std::string& file) {
    if (currentLevel.backgroundMusic)
        closeSoundFile(currentLevel.backgroundMusic);
    currentLevel.backgroundMusic = file.empty() ? nullptr : loadSoundFile(file);
}

void moveGridTop(double y) {
    gridTopLeft.y = y;
}

void moveGridLeft(double x) {
    gridTopLeft.x = x;
}

void centreFirstCell(const TypePoint& centre) {
    // Half a cell left of and above the centre, with y growing upwards: centre (100, 600) and
    // spacing 40 x 30 put the left edge at 80 and the top at 615.
    moveGridLeft(centre.x - currentLevel.horizontalSpacing * 0.5);
    moveGridTop(centre.y + currentLevel.verticalSpacing * 0.5);
}

void stepGridDown(double y, double until) {
    moveGridTop(y);
    gridMovingDown = true;
    desiredTop = until;
}
