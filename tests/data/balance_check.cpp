// The balance check: every level of the campaign played in demo mode at
// every difficulty, from a fresh start with full lives, by the game's own
// update and paint called as the event loop calls them (a tick, then a
// repaint), on the test display and as fast as the machine allows. It
// prints how long each level took, how many lives it cost (net of extra
// lives caught) and how many pick-ups the player caught, and holds the
// campaign to what its design promises: the demo player (who dodges divers,
// and on the levels with pick-ups goes for them, sidesteps the shots about
// to hit it and keeps low) clears every level at the easiest difficulty in
// one of a few attempts, no level drags on without end, and the hardest
// difficulty clears at most half of them, and no larger share than the
// easiest.

#include "tests/data/data_support.h"

#include "Source/PowerUps.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const int tickLimit = 15000; // ten minutes of play in one level: something is wrong

struct LevelRun {
    int level;
    int ticks; // in Running
    int livesLost;
    int caught; // pick-ups
    bool cleared;
};

// The levels of the campaign: files 0, 1, ... up to the first missing.
int campaignLevels() {
    int count = 0;
    while (std::ifstream(std::string("Data/Levels/") + std::to_string(count)).good())
        count++;
    return count;
}

// Starts a one-player demo game at `difficulty` from `level`, as the menus
// start one from the first level.
void startDemoGame(int difficulty, int level, int attempt) {
    // Nothing of an earlier run may carry over, not even the frame a shot
    // type's animation stands at (it sets the shots' boxes).
    resetGameState();
    returnToBaseDirectory(); // the loaders of the last run left it elsewhere
    StartUpOptions options;
    options.seed = 20261218 + 100 * difficulty + level + 10000 * attempt; // each run its own
    ASSERT_TRUE(startUp(options));
    playerCount = 1;
    players = new Player[1];
    demoMode = true;
    setupPlayer(players[0], difficulty);
    currentLevelIndex = level;
    ASSERT_TRUE(performLoadLevel());
    GameState = Initialising;
}

// The pick-ups of `before` that a tick took away above the bottom edge:
// those a craft caught. A tick moves every falling one down by the same
// distance, keeps their order and appends the new ones.
int caughtInTick(const std::vector<FallingPickUp>& before,
                 const std::vector<FallingPickUp>& after) {
    int caught = 0;
    size_t j = 0;
    for (const FallingPickUp& p : before) {
        const TypePoint moved = p.position - TypePoint(0, pickUpFallSpeed);
        if (j < after.size() && after[j].position == moved && after[j].kind == p.kind) {
            j++;
            continue;
        }
        caught += moved.y + pickUpCatchSize / 2 >= 0;
    }
    return caught;
}

// One level from a fresh start with full lives, until it is cleared, the
// game is over or the tick limit is reached.
LevelRun playLevel(int difficulty, int level, int attempt) {
    startDemoGame(difficulty, level, attempt);
    LevelRun run{level, 0, 0, 0, false};
    const int lives = players[0].lives;
    std::vector<FallingPickUp> before;
    while (currentLevelIndex == level && GameState != GameOver && GameState != MenuScores &&
           run.ticks < tickLimit) {
        before = fallingPickUps();
        update();
        paint();
        run.ticks += GameState == Running;
        run.caught += caughtInTick(before, fallingPickUps());
    }
    run.cleared = currentLevelIndex != level;
    run.livesLost = lives - players[0].lives;
    return run;
}

class BalanceCheck : public ::testing::Test {
  protected:
    void SetUp() override { enterDataTree(); }
};

// At the easiest difficulty each level is played from several seeds: a new
// player is to get through every level, if not at every attempt.
const int easiestAttempts = 4;

TEST_F(BalanceCheck, DemoPlayOfTheWholeCampaign) {
    const int levels = campaignLevels();
    ASSERT_GT(levels, 0);
    int cleared[5] = {}, played[5] = {};
    std::printf("difficulty  level  attempt  seconds  lives lost  pick-ups  result\n");
    for (int d = 0; d <= 4; ++d) {
        int lost = 0, caught = 0;
        for (int level = 0; level < levels; ++level) {
            bool clearedOnce = false;
            for (int attempt = 0; attempt < (d == 0 ? easiestAttempts : 1); ++attempt) {
                const LevelRun r = playLevel(d, level, attempt);
                std::printf("%10d  %5d  %7d  %7.1f  %10d  %8d  %s\n", d, r.level, attempt,
                            r.ticks * updatePeriod, r.livesLost, r.caught,
                            r.cleared ? "cleared"
                                      : (r.ticks >= tickLimit ? "too long" : "game over"));
                EXPECT_LT(r.ticks, tickLimit) << "level " << r.level << " at difficulty " << d;
                played[d] += 1;
                cleared[d] += r.cleared;
                clearedOnce = clearedOnce || r.cleared;
                lost += r.livesLost;
                caught += r.caught;
            }
            if (d == 0) {
                EXPECT_TRUE(clearedOnce)
                    << "level " << level << " should be finishable at the easiest difficulty";
            }
        }
        std::printf("difficulty %d: %d of %d runs cleared, %d lives lost, %d pick-ups caught\n", d,
                    cleared[d], played[d], lost, caught);
    }
    EXPECT_LE(2 * cleared[4], played[4]) << "the hardest difficulty should be hard";
    EXPECT_LE(cleared[4] * played[0], cleared[0] * played[4]);
    resetGameState();
}

} // namespace
