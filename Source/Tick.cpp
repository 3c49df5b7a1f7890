// The game's clock tick and the level flow between states, with the enemy
// grid's movement: the grid sweeps sideways until its live enemies touch an
// edge, steps down one row height at the same speed, then sweeps back.

#include "Source/GameInternal.h"
#include "Source/PowerUps.h"
#include "Source/TimeLimit.h"
#include "Source/Rollback.h"

bool update() {
    endRunOnQuitSignal();
    musicStep();
    gamepadStep();
    worldStep();
    return true;
}

void worldStep() {
    double xmax = xMax(), ymax = yMax();
    starStep(xmax, ymax);
    backgroundStep(xmax, ymax);

    switch (GameState) {
    case Initialising:
        layoutGrid();
        break;
    case StartLevel:
        // Asked every tick; music already playing is not restarted.
        if (currentLevel.backgroundMusic && !tickIsSilent())
            playSound(currentLevel.backgroundMusic, true);
        if (proceedToNextState || demoMode) {
            GameState = Running;
            proceedToNextState = false;
        }
        break;
    case Running:
        playOneTick(currentFieldBounds());
        break;
    case FinishLevel:
        // Asked every tick; a fade already running keeps its first timing.
        if (currentLevel.backgroundMusic && !tickIsSilent())
            stopPlaying(currentLevel.backgroundMusic, 3.0);
        if (proceedToNextState || demoMode) {
            unloadLevel(currentLevel);
            currentLevelIndex += 1;
            GameState = performLoadLevel() ? Initialising : GameOver;
            proceedToNextState = false;
        }
        break;
    case MenuScores:
        timeTillScoreChange -= 1;
        if (timeTillScoreChange < 0) {
            timeTillScoreChange = 125;
            scoreDifficultyDisplay = (scoreDifficultyDisplay + 1) % 5;
        }
        break;
    case GameOver:
        endOfGame();
        break;
    default:
        break;
    }
}

void playOneTick(const FieldBounds& field) {
    levelClockStep();
    updateAnimations();
    if (playerCount > 0 && !demoMode)
        keyboardStep();
    particleTickStep(field);
    diveStep(field);
    bossStep(field);
    enemyPhase();
    enemyShotPhase(field);

    bool atLeastOnePlayerIsAlive = false;
    for (int i = 0; i < playerCount; i++) {
        Player& player = players[i];
        demoSteering(player, field);
        // A player out of lives still has his shots in flight moved.
        playerShotFlight(player, field);
        if (player.lives > 0) {
            playerStep(player, field);
            atLeastOnePlayerIsAlive = true;
        }
    }
    pickUpPhase(field);
    if (!atLeastOnePlayerIsAlive) {
        GameState = GameOver;
        fadeLevelMusic();
        return;
    }
    gridStep(field);
}

void gridStep(const FieldBounds& field) {
    TypePoint UL, LR;
    gridBoundingBox(UL, LR);
    // With no live enemy the level ends in this tick (never at a repaint,
    // so that when frames come cannot change play) and the next layout
    // places the grid afresh.
    if (!UL.valid() || !LR.valid()) {
        if (GameState == Running)
            GameState = FinishLevel;
        return;
    }
    double speed = gridSpeed();
    double vs = currentLevel.verticalSpacing;

    if (gridMovingDown) {
        gridTopLeft.y -= speed;
        if (gridTopLeft.y <= desiredTop) {
            gridTopLeft.y = desiredTop;
            gridMovingDown = false;
        } else if (gridTopLeft.y < field.ymin) {
            // Sunk below the field: it comes down again from above the top,
            // and so does the end of its step, which was below the field too
            // (left there, the grid would never reach it and fall for ever).
            double lift = field.ymax + (UL.y - LR.y);
            gridTopLeft.y += lift;
            desiredTop += lift;
        }
    } else if (gridMovingRight) {
        if (LR.x + speed <= field.xmax) {
            gridTopLeft.x += speed;
        } else {
            gridTopLeft.x += speed - ((LR.x + speed) - field.xmax);
            gridMovingRight = false;
            gridMovingDown = true;
            desiredTop = gridTopLeft.y - vs;
        }
    } else {
        if (UL.x - speed >= field.xmin) {
            gridTopLeft.x -= speed;
        } else {
            gridTopLeft.x -= speed - (field.xmin - (UL.x - speed));
            gridMovingRight = true;
            gridMovingDown = true;
            desiredTop = gridTopLeft.y - vs;
        }
    }
}

void endOfGame() {
    if (demoMode) {
        if (demoGamesEndless())
            startDemoGame();
        else
            GameState = MenuScores;
        return;
    }
    if (highScorePlayer < -1 || askingForHighScore)
        return;
    for (int i = highScorePlayer + 1; i < playerCount; i++) {
        if (addHighScore(nullptr, players[i].difficulty, players[i].score)) {
            highScorePlayer = i;
            scoreDifficultyDisplay = players[i].difficulty;
            startNamePrompt();
            return;
        }
    }
    highScorePlayer = -2;
}
