// A clean game world for each test: the fixture data tree as the base
// directory, the game's 1024 x 768 user coordinates, fixed seeds for play's
// and the decoration's random sequences,
// and helpers that build levels and players in code.

#ifndef TESTS_GAME_FIXTURE_H
#define TESTS_GAME_FIXTURE_H

#include "tests/game/world_reset.h"

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads shot type n from the fixture tree into shots.
    Shot& loadFixtureShot(int n);
    // A level of rows x columns enemies, every row of the fixture enemy file
    // enemyFile, laid out and Running. Spacing and speed as given.
    void makeLevel(int rows, int columns, const char* enemyFile, double hSpacing = 40,
                   double vSpacing = 30, double speed = 2);
    // count players set up at difficulty; shot type 0 loaded.
    void makePlayers(int count, int difficulty = 2);
    // Kills every enemy of the grid but (row, column).
    void keepOnlyEnemy(int row, int column);
    // Kills the grid's enemy at (row, column).
    void killEnemy(int row, int column);
    // The fixture tree's first level loaded, laid out and Running, with
    // count players at difficulty (makePlayers).
    void startLevel(int count = 1, int difficulty = 2);
};

// The states the tests draw and press keys in, built through the game's
// own calls where it has them.
//
// The game in state, nothing asked of it yet (proceedToNextState clear),
// or with an ask to move on left over from before (a key or a click).
void enterState(GameStateValue state, bool askedToMoveOn = false);
// Keys pressed and released one after another, through the key handlers.
void typeKeys(const std::string& keys);
// Demo mode on or off, and the options' choice of full screen (the window
// left as it is), the state left as it is.
void setDemoMode(bool on);
void setFullScreenChoice(bool on);
// GameOver with the search for high scores at stage: -1 not begun, -2
// every player considered.
void endGameAt(int stage);
// GameOver with the name prompt for player index (startNamePrompt), and
// typed pressed and released key by key.
void promptForName(int player, const std::string& typed = "");
// The high-score screen at difficulty, ticks before it moves on.
void showScores(int difficulty, int ticks = 125);
// Play at level number index, the level loaded left as it is (as the
// cheat's skips leave it).
void setLevelNumber(int index);
// Every star out of sight; one star (stars[index]) at a place.
void hideStars();
void placeStar(int index, const TypePoint& place);
// A rising background picture with its top-left corner at corner; the
// corner of the one on screen at index moved to corner; none on screen.
void showBackground(TypeBMPPointer picture, const TypePoint& corner);
void placeBackground(size_t index, const TypePoint& corner);
void clearBackgrounds();
// The pictures waiting to rise, in that order, and how far the newest on
// screen has still to rise before the next may start.
void setFreeBackgrounds(const std::vector<TypeBMPPointer>& pictures);
void setBackgroundClearance(double units);
// The one enemy shot in flight: shot type type at at, moving by velocity;
// or none, or one more.
void onlyEnemyShot(const TypePoint& at, const TypePoint& velocity, int type = 0);
void clearEnemyShots();
void addEnemyShot(const FlyingShot& shot);
// No particles, or one more.
void clearParticles();
void addParticle(const FadingPoint& particle);
// Shot type n as an animation file of no frames leaves it.
void addEmptyShotType(int n);
// The level's music from file, or none for "", in place of (and closing)
// the music it had.
void setLevelMusic(const std::string& file);
// The grid's top edge at y, or its left edge at x, its cells with it.
void moveGridTop(double y);
void moveGridLeft(double x);
// The grid moved to have its first cell, (0, 0), centred at centre.
void centreFirstCell(const TypePoint& centre);
// The grid on a step down, its top edge at y, the step ending at until.
void stepGridDown(double y, double until);

// A new empty directory under /tmp ("" when none can be made), and the
// removal of a directory with everything in it.
std::string makeTemporaryDirectory(const char* prefix);
void removeTree(const std::string& path);

// The last line a call wrote to standard error, with its line end.
template <typename F> std::string lastMessageOf(F&& call) {
    std::string text = stderrOf(call);
    size_t end = text.size() > 1 ? text.rfind('\n', text.size() - 2) : std::string::npos;
    return end == std::string::npos ? text : text.substr(end + 1);
}

#endif
