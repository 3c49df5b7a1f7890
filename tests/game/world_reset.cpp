/*
 * Puts the game's globals back to fixed values between tests, releasing what the level, players,
 * enemies, shots and high scores hold before overwriting or clearing them.
 */
#include "tests/game/world_reset.h"

#include <cstdlib>

void resetWorld() {
    unloadLevel(currentLevel);
    currentLevel = Level();
    currentLevelIndex = -1;
    delete[] players;
    // Nulling the pointer makes a second reset harmless, since delete[] on null does nothing.
    players = nullptr;
    playerCount = 0;
    delete[] enemies;
    enemies = nullptr;
    // The map holds raw pointers, so clearing it alone would leak each shot; unloadShot needs the
    // object still alive, hence before delete.
    for (auto& entry : shots) {
        if (entry.second)
            unloadShot(*entry.second);
        delete entry.second;
    }
    shots.clear();
    alienShots.clear();
    points.clear();
    keyState.clear();
    keyTranslation.clear();
    // The first member is released with free, not delete, so it must come from malloc or strdup.
    for (HighScoreEntry& entry : highScores)
        free(entry.first);
    highScores.clear();
    backgrounds.clear();
    freeBackgrounds.clear();
    backgroundClear = 0.0;
    haveSetupStars = false;
    GameState = TitleScreen;
    demoMode = false;
    gridTopLeft = TypePoint();
    gridMovingRight = gridMovingDown = false;
    desiredTop = 0.0;
    proceedToNextState = false;
    cheatState = 0;
    inputOffset = 0;
    highScorePlayer = -1;
    askingForHighScore = false;
    scoreDifficultyDisplay = 4;
    timeTillScoreChange = 0;
    resetMusic();
    resetSettings();
}
