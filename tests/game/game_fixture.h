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
};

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
