// The balance check: each of the first levels of the campaign played in demo
// mode at every difficulty, from a fresh start with full lives, by the
// game's own update and paint called as the event loop calls them (a tick,
// then a repaint), on the test display and as fast as the machine allows. It
// prints how long each level took and how many lives it cost, and holds the
// campaign to what its design promises: the demo player (who never dodges)
// clears every opening level at the easiest difficulty, no level drags on
// without end, and the hardest difficulty clears no more than the easiest.

#include "tests/data/data_support.h"

#include <cstdio>
#include <cstdlib>

namespace {

const int levelsPlayed = 3;
const int tickLimit = 15000; // ten minutes of play in one level: something is wrong

struct LevelRun {
    int level;
    int ticks; // in Running
    int livesLost;
    bool cleared;
};

// Starts a one-player demo game at `difficulty` from `level`, as the menus
// start one from the first level.
void startDemoGame(int difficulty, int level) {
    // Nothing of an earlier run may carry over, not even the frame a shot
    // type's animation stands at (it sets the shots' boxes).
    resetGameState();
    returnToBaseDirectory(); // the loaders of the last run left it elsewhere
    StartUpOptions options;
    options.seed = 20261218 + 100 * difficulty + level; // each run its own figures
    ASSERT_TRUE(startUp(options));
    playerCount = 1;
    players = new Player[1];
    demoMode = true;
    setupPlayer(players[0], difficulty);
    currentLevelIndex = level;
    ASSERT_TRUE(performLoadLevel());
    GameState = Initialising;
}

// One level from a fresh start with full lives, until it is cleared, the
// game is over or the tick limit is reached.
LevelRun playLevel(int difficulty, int level) {
    startDemoGame(difficulty, level);
    LevelRun run{level, 0, 0, false};
    const int lives = players[0].lives;
    while (currentLevelIndex == level && GameState != GameOver && GameState != MenuScores &&
           run.ticks < tickLimit) {
        update();
        paint();
        run.ticks += GameState == Running;
    }
    run.cleared = currentLevelIndex != level;
    run.livesLost = lives - players[0].lives;
    return run;
}

class BalanceCheck : public ::testing::Test {
  protected:
    void SetUp() override { enterDataTree(); }
};

TEST_F(BalanceCheck, DemoPlayOfTheFirstLevels) {
    int cleared[5] = {};
    std::printf("difficulty  level  seconds  lives lost  result\n");
    for (int d = 0; d <= 4; ++d) {
        for (int level = 0; level < levelsPlayed; ++level) {
            const LevelRun r = playLevel(d, level);
            std::printf("%10d  %5d  %7.1f  %10d  %s\n", d, r.level, r.ticks * updatePeriod,
                        r.livesLost,
                        r.cleared ? "cleared" : (r.ticks >= tickLimit ? "too long" : "game over"));
            EXPECT_LT(r.ticks, tickLimit) << "level " << r.level << " at difficulty " << d;
            cleared[d] += r.cleared;
        }
    }
    EXPECT_EQ(cleared[0], levelsPlayed)
        << "the easiest difficulty should see a new player through the opening levels";
    EXPECT_LE(cleared[4], cleared[0]);
    resetGameState();
}

} // namespace
