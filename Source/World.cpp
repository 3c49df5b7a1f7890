// The game-wide globals and the game's own state with their values before
// start-up, the one reset that gives them those values again (start-up and
// the tests call it), and the exit path of the game.

#include "Source/GameInternal.h"
#include "Source/NetworkMenu.h"
#include "Source/PowerUps.h"
#include "Source/TimeLimit.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

GameStateValue GameState = TitleScreen;
bool demoMode = false;
int playerCount = 0;
Player* players = nullptr;
Level currentLevel;
int currentLevelIndex = -1;
EnemyInstance* enemies = nullptr;
std::map<int, Shot*> shots;
std::vector<FlyingShot> alienShots;

TypePoint gridTopLeft(-1, -1);
bool gridMovingRight = false;
bool gridMovingDown = false;
double desiredTop = 0.0;

bool proceedToNextState = false;
int cheatState = 0;
bool runningFullScreen = false;
char inputBuffer[50];
int inputOffset = 0;
int highScorePlayer = -1;
bool askingForHighScore = false;
std::vector<HighScoreEntry> highScores;
int scoreDifficultyDisplay = 4;
int timeTillScoreChange = 0;

std::map<char, char> keyTranslation;
std::map<char, bool> keyState;

std::vector<FadingPoint> points;
TypePoint stars[1000];
bool haveSetupStars = false;
std::vector<std::pair<TypeBMPPointer, TypePoint>> backgrounds;
std::vector<TypeBMPPointer> freeBackgrounds;

void resetGameState() {
    unloadLevel(currentLevel);
    currentLevel = Level();
    currentLevelIndex = -1;
    delete[] players;
    players = nullptr;
    playerCount = 0;
    resizeGrid(0);
    resetDives();
    resetBosses();
    unloadShotTypes();
    alienShots.clear();
    points.clear();
    keyState.clear();
    keyTranslation.clear();
    for (HighScoreEntry& entry : highScores)
        free(entry.first);
    highScores.clear();
    backgrounds.clear();
    freeBackgrounds.clear();
    backgroundClear = 0.0;
    seedDecoration(decorationDefaultSeed);
    resetDemoGames();
    closeNetworkMenu();
    haveSetupStars = false;
    GameState = TitleScreen;
    demoMode = false;
    gridTopLeft = TypePoint(-1, -1);
    gridMovingRight = gridMovingDown = false;
    desiredTop = 0.0;
    proceedToNextState = false;
    cheatState = 0;
    runningFullScreen = false;
    memset(inputBuffer, 0, sizeof inputBuffer); // all of it: the saved world holds it all
    inputOffset = 0;
    highScorePlayer = -1;
    askingForHighScore = false;
    scoreDifficultyDisplay = 4;
    timeTillScoreChange = 0;
    // The game's own record: what it holds let go, then all of it afresh.
    resetMusic();
    resetVolumes();
    resetPowerUps();
    resetLevelClock();
    releaseMenuBackdrop();
    closeGamepads();
    resetHighScoreFile();
    resetHeldKeys();
    resetPlayLayout();
    resetPadInput();
    resetJournals();
}

bool startUp(const StartUpOptions& options) {
    initDirectoryServices(options.dataFolder);
    setupDefaultKeyTranslations();
    if (options.playerFiles) {
        loadSettings();
        openGamepadsAtFirstStep();
        loadHighScores();
        atexit(saveHighScores);
        keepPlayerScores();
    }
    if (options.window) {
        DefineUserCoordinates(0, 0, 1024, 768);
    } else {
        // The game's user rectangle, set without a window to project into.
        UserCoordXMin = 0;
        UserCoordYMin = 0;
        UserCoordXMax = 1024;
        UserCoordYMax = 768;
    }
    srandom(static_cast<unsigned int>(options.seed));
    seedDecoration(options.seed);
    GameState = TitleScreen;
    if (options.window) {
        changeToRelativeDirectory(graphicsDir);
        ShowBackdrop(titleScreenFileName);
        // The title shows before the rest loads.
        paint();
        ShowGraphics();
    }
    if (!loadShotType(0)) {
        fprintf(stderr, "Unable to load shot 0.\n");
        return false;
    }
    if (options.window) {
        loadMenuMusic();
        applyVolumes();
        loadBackgrounds();
        loadMenuBackdrop();
        MarkerColor = 0x0000FF5A;
    }
    returnToBaseDirectory();
    return true;
}

void doExit(int error) {
    // A journal being played holds the quit of the run it recorded: the
    // playback, not the process, ends there.
    if (endPlayedRun(error))
        return;
    endProgram(error);
}

// A logout (SIGHUP), a closed terminal, Ctrl-C (SIGINT) or SIGTERM end the
// run as quitting does: the handler only notes the signal, and the next tick
// leaves through doExit, so the exit handlers save the table and close a
// recording whole. A second signal ends the process at once, for a run that
// no longer ticks.
namespace {
volatile sig_atomic_t quitSignal = 0;

void noteQuitSignal(int number) {
    if (quitSignal)
        _exit(128 + number);
    quitSignal = number;
}
} // namespace

void installQuitSignals() {
    struct sigaction action = {};
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT})
        sigaction(number, &action, nullptr);
}

void endRunOnQuitSignal() {
    if (int number = quitSignal)
        doExit(128 + number);
}

Shot* shotRecord(int type) {
    auto found = shots.find(type);
    return found == shots.end() ? nullptr : found->second;
}

FieldBounds currentFieldBounds() {
    return FieldBounds{xMin(), yMin(), xMax(), yMax()};
}
