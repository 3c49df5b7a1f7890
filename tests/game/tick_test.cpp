// The tick's frame and level flow, the set-up of levels and players, and
// the enemy grid's movement.

#include "tests/game/game_fixture.h"

#include "Source/TimeLimit.h"

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TickTest : public GameTest {};

TEST_F(TickTest, SetupPlayerFollowsTheDifficultyAndClampsIt) {
    struct Row {
        int asked, difficulty, lives;
        double speed, recharge, capacity;
        int invulnerability;
    };
    const Row rows[] = {{-1, 0, 5, 30.0, 0.12, 15.0, 125}, {0, 0, 5, 30.0, 0.12, 15.0, 125},
                        {1, 1, 4, 15.0, 0.06, 7.5, 100},   {2, 2, 3, 10.0, 0.04, 5.0, 75},
                        {3, 3, 2, 7.5, 0.03, 3.75, 50},    {4, 4, 1, 6.0, 0.024, 3.0, 25},
                        {7, 4, 1, 6.0, 0.024, 3.0, 25}};
    for (const Row& row : rows) {
        Player player;
        player.shots.push_back(FlyingShot());
        setupPlayer(player, row.asked);
        EXPECT_EQ(row.difficulty, player.difficulty) << row.asked;
        EXPECT_EQ(row.lives, player.lives) << row.asked;
        EXPECT_DOUBLE_EQ(row.speed, player.speed) << row.asked;
        EXPECT_DOUBLE_EQ(row.recharge, player.rechargeRate) << row.asked;
        EXPECT_DOUBLE_EQ(row.capacity, player.currentCapacity) << row.asked;
        EXPECT_EQ(row.invulnerability, player.invulnerabilityTime) << row.asked;
        EXPECT_FALSE(player.firing);
        EXPECT_TRUE(player.didFire);
        EXPECT_EQ(0, player.score);
        EXPECT_TRUE(player.shots.empty());
        EXPECT_EQ(TypePoint(512, 50), player.position);
        EXPECT_EQ(player.position, player.destination);
        EXPECT_DOUBLE_EQ(1.0, player.currentCharge);
        EXPECT_EQ(0, player.waitCount);
        EXPECT_NE(nullptr, player.dieSound);
        EXPECT_EQ(1, player.graphic.NrPolys());
    }
}

TEST_F(TickTest, SetupPlayerEndsTheGameWithoutItsGraphicOrSound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string root = makeTemporaryDirectory("zelvane-empty");
    ASSERT_NE("", root);
    auto setUpInRoot = [&] {
        if (chdir(root.c_str()) == 0)
            initDirectoryServices();
        Player player;
        setupPlayer(player, 0);
    };
    EXPECT_EXIT(setUpInRoot(), ::testing::ExitedWithCode(256 - 26),
                "Unable to load player \"Player.pla\".\n");
    ASSERT_EQ(0, mkdir((root + "/Data").c_str(), 0755));
    ASSERT_EQ(0, symlink(GAME_FIXTURES "/Data/Graphics", (root + "/Data/Graphics").c_str()));
    EXPECT_EXIT(setUpInRoot(), ::testing::ExitedWithCode(256 - 27),
                "Unable to load player die sound.\n");
    removeTree(root);
}

// Width of the animation's current frame.
double widthOf(TypePolyAnimation& graphic) {
    TypePoint UL, LR;
    graphic.boundingBox(UL, LR);
    return LR.x - UL.x;
}

TEST_F(TickTest, PlayerTwoFliesItsOwnCraftWhenTheDataHasOne) {
    // The fixture tree has no second craft: both fly the one picture.
    makePlayers(2);
    double craft = widthOf(players[0].graphic);
    EXPECT_EQ(craft, widthOf(players[1].graphic));

    std::string root = makeTemporaryDirectory("zelvane-player2");
    ASSERT_NE("", root);
    std::string copy = "cp -r '" GAME_FIXTURES "/Data' '" + root + "/' && cp '" + root +
                       "/Data/Graphics/alien.pla' '" + root + "/Data/Graphics/Player2.pla'";
    ASSERT_EQ(0, system(copy.c_str()));
    ASSERT_EQ(0, chdir(root.c_str()));
    initDirectoryServices();
    TypePolyAnimation alien;
    changeToRelativeDirectory(graphicsDir);
    ASSERT_TRUE(alien.LoadFrom("alien.pla"));
    ASSERT_NE(craft, widthOf(alien)) << "a picture unlike the craft";
    // Fresh records, as the players menu makes them for every game.
    makePlayers(2);
    EXPECT_EQ(craft, widthOf(players[0].graphic));
    EXPECT_EQ(widthOf(alien), widthOf(players[1].graphic));
    ASSERT_EQ(0, chdir(GAME_FIXTURES));
    removeTree(root);
}

TEST_F(TickTest, PerformLoadLevelLoadsEachShotTypeOnceAndLowersThePlayers) {
    makePlayers(2);
    players[0].position = TypePoint(100, 300);
    players[1].destination = TypePoint(700, 600);
    setLevelNumber(1); // one row of gunners: shot types 1 and 2
    ASSERT_TRUE(performLoadLevel());
    EXPECT_EQ(TypePoint(100, 50), players[0].position);
    EXPECT_EQ(TypePoint(700, 600), players[1].destination);
    ASSERT_NE(nullptr, shotRecord(1));
    ASSERT_NE(nullptr, shotRecord(2));
    EXPECT_EQ(Homing, shotRecord(2)->behaviour);

    // Already loaded types are not read again.
    Shot* first = shotRecord(1);
    unloadLevel(currentLevel);
    ASSERT_TRUE(performLoadLevel());
    EXPECT_EQ(first, shotRecord(1));
}

TEST_F(TickTest, PerformLoadLevelFailsOnAMissingShotType) {
    setLevelNumber(1);
    // A level whose enemies fire a type without a file.
    std::string root = makeTemporaryDirectory("zelvane-level");
    ASSERT_NE("", root);
    ASSERT_EQ(0, system(("cp -r " GAME_FIXTURES "/Data '" + root + "'").c_str()));
    FILE* enemy = fopen((root + "/Data/Enemies/gunner").c_str(), "w");
    fputs("\"G\" \"alien.pla\" \"\" \"\" 1 1 1 42 1.0", enemy);
    fclose(enemy);
    ASSERT_EQ(0, chdir(root.c_str()));
    initDirectoryServices();
    std::string text = stderrOf([] { EXPECT_FALSE(performLoadLevel()); });
    EXPECT_EQ("Unable to find/open shot type 42. No such file or directory.\n"
              "performLoadLevel() - Unable to load shot 42.\n",
              text);
    EXPECT_EQ(nullptr, shotRecord(42));
    removeTree(root);
}

// The grid's top is the top of the field below the heads-up display's band;
// journals of the earlier layout start it at the top edge.
TEST_F(TickTest, LayoutPlacesTheGridAtTheTopLeftAndResetsTheLevelState) {
    makeLevel(1, 1, "tank", 40, 30);
    const double top = 768 - hudBandHeight();
    EXPECT_DOUBLE_EQ(32, hudBandHeight()) << "one line of 28 units and a margin";
    EXPECT_EQ(StartLevel, (layoutGrid(), GameState));
    EXPECT_EQ(TypePoint(20, top - 15), enemies[0].position);
    EXPECT_EQ(TypePoint(20, top - 15), gridPosition(0, 0));
    setPlayLayout(1);
    layoutGrid();
    EXPECT_EQ(TypePoint(20, 768 - 15), enemies[0].position);
    EXPECT_EQ(TypePoint(20, 768 - 15), gridPosition(0, 0));
    setPlayLayout(2);
    layoutGrid();
    EXPECT_TRUE(enemies[0].inGrid);
    EXPECT_EQ(3, enemies[0].hitPoints);
    EXPECT_TRUE(gridMovingRight);
    EXPECT_FALSE(gridMovingDown);

    makeLevel(2, 3, "tank", 40, 30);
    // What the game before left: a cheat code begun, a name half typed and
    // an ask to move on.
    typeKeys(std::string(cheatCode, 2));
    promptForName(1, "abcd");
    enterState(Initialising, true);
    update();
    EXPECT_EQ(StartLevel, GameState);
    EXPECT_EQ(-1, highScorePlayer);
    EXPECT_FALSE(askingForHighScore);
    EXPECT_EQ(0, cheatState);
    EXPECT_EQ(0, inputOffset);
    EXPECT_FALSE(proceedToNextState);
    EXPECT_EQ(TypePoint(100, top - 45), enemies[2 + 1 * 3].position);
}

TEST_F(TickTest, GridBoxCoversTheLiveEnemiesCells) {
    makeLevel(2, 3, "tank", 40, 30);
    keepOnlyEnemy(1, 1);
    TypePoint UL, LR;
    gridBoundingBox(UL, LR);
    TypePoint p = gridPosition(1, 1);
    EXPECT_EQ(TypePoint(p.x - 20, p.y + 15), UL);
    EXPECT_EQ(TypePoint(p.x + 20, p.y - 15), LR);

    killEnemy(1, 1);
    gridBoundingBox(UL, LR);
    EXPECT_FALSE(UL.valid());
    EXPECT_FALSE(LR.valid());
    TypePoint before = gridTopLeft;
    gridStep(currentFieldBounds()); // nothing to move
    EXPECT_EQ(before, gridTopLeft);
}

TEST_F(TickTest, GridSweepsRightLandsOnTheEdgeStepsDownAndTurns) {
    // One column, 40 wide: the box's right side starts at 40.
    makeLevel(1, 1, "tank", 40, 30, 7);
    FieldBounds field = currentFieldBounds();
    const double top = 768 - hudBandHeight();
    moveGridLeft(1024 - 40 - 14); // two whole steps to the edge
    gridStep(field);
    gridStep(field);
    EXPECT_DOUBLE_EQ(1024 - 40, gridTopLeft.x); // touching exactly: moves on next tick
    EXPECT_TRUE(gridMovingRight);
    EXPECT_FALSE(gridMovingDown);

    moveGridLeft(1024 - 40 - 3); // 3 units short of the edge
    gridStep(field);
    EXPECT_DOUBLE_EQ(1024 - 40, gridTopLeft.x);
    EXPECT_FALSE(gridMovingRight);
    EXPECT_TRUE(gridMovingDown);
    EXPECT_DOUBLE_EQ(top - 30, desiredTop);

    // 30 units down at 7 a tick: ceil(30 / 7) = 5 ticks, the last one short.
    int ticks = 0;
    while (gridMovingDown && ticks < 100) {
        gridStep(field);
        ticks++;
        EXPECT_DOUBLE_EQ(1024 - 40, gridTopLeft.x);
    }
    EXPECT_EQ(5, ticks);
    EXPECT_DOUBLE_EQ(top - 30, gridTopLeft.y);
    gridStep(field);
    EXPECT_DOUBLE_EQ(1024 - 40 - 7, gridTopLeft.x); // sweeping left now

    moveGridLeft(2); // reaches the left edge
    gridStep(field);
    EXPECT_DOUBLE_EQ(0, gridTopLeft.x);
    EXPECT_TRUE(gridMovingRight);
    EXPECT_TRUE(gridMovingDown);
    EXPECT_DOUBLE_EQ(top - 60, desiredTop);
}

// A level's time limit, on the level's clock of ticks of play: the time
// left counts down; when it is up the grid starts a step of one row down
// from where it stands and moves at twice the level's speed from then on.
// A level without a limit keeps its speed for ever.
TEST_F(TickTest, WhenTheTimeIsUpTheGridDropsARowAndSpeedsUp) {
    makePlayers(1);
    struct Case {
        bool limited;
        int limit;
    } cases[] = {{true, 40}, {false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limited);
        makeLevel(1, 1, "tank", 40, 30, 2);
        currentLevel.timeLimited = c.limited;
        currentLevel.timeLimit = c.limit;
        moveGridLeft(300);
        players[0].position = players[0].destination = TypePoint(900, 50);
        const FieldBounds field = currentFieldBounds();
        const double top = gridTopLeft.y;
        for (int t = 1; t <= 60; t++) {
            SCOPED_TRACE(t);
            const TypePoint before = gridTopLeft;
            playOneTick(field);
            EXPECT_EQ(c.limited ? std::max(0, c.limit - t) : -1, timeLeft());
            const int sinceUp = c.limited ? t - c.limit : -1;
            if (sinceUp < 0) {
                EXPECT_DOUBLE_EQ(before.x + 2, gridTopLeft.x);
            } else if (sinceUp < 7) { // 30 units down at 4 a tick
                EXPECT_TRUE(gridMovingDown);
                EXPECT_DOUBLE_EQ(before.y - 4, gridTopLeft.y);
            } else if (sinceUp == 7) {
                EXPECT_DOUBLE_EQ(top - 30, gridTopLeft.y);
                EXPECT_FALSE(gridMovingDown);
            } else {
                EXPECT_DOUBLE_EQ(before.x + 4, gridTopLeft.x);
            }
        }
    }
}

TEST_F(TickTest, AnOuterColumnDestroyedLetsTheGridTravelFurther) {
    makeLevel(1, 3, "tank", 40, 30, 5);
    killEnemy(0, 2); // right column gone: the box ends at 80
    moveGridLeft(1024 - 80 - 5);
    gridStep(currentFieldBounds());
    EXPECT_DOUBLE_EQ(1024 - 80, gridTopLeft.x);
    EXPECT_TRUE(gridMovingRight);
}

TEST_F(TickTest, AGridSunkBelowTheFieldComesDownAgainFromAboveTheTop) {
    makeLevel(1, 1, "tank", 40, 30, 10);
    stepGridDown(5, -25);
    gridStep(currentFieldBounds());
    EXPECT_DOUBLE_EQ(-5 + 768 + 30, gridTopLeft.y);
    EXPECT_TRUE(gridMovingDown);
    // The end of the step came up with it: two more ticks end the step and
    // the grid sweeps on, rather than falling through the field for ever.
    EXPECT_DOUBLE_EQ(-25 + 768 + 30, desiredTop);
    gridStep(currentFieldBounds());
    gridStep(currentFieldBounds());
    EXPECT_FALSE(gridMovingDown);
    EXPECT_DOUBLE_EQ(-25 + 768 + 30, gridTopLeft.y);
    double x = gridTopLeft.x;
    gridStep(currentFieldBounds());
    EXPECT_NE(x, gridTopLeft.x);
}

// The level ends in the tick that leaves no live enemy, whether a frame is
// drawn or not; while one lives, the level goes on.
TEST_F(TickTest, TheTickThatLeavesNoLiveEnemyEndsTheLevel) {
    makeLevel(2, 2, "grunt");
    makePlayers(1);
    keepOnlyEnemy(0, 0);
    playOneTick(currentFieldBounds());
    EXPECT_EQ(Running, GameState);
    killEnemy(0, 0);
    playOneTick(currentFieldBounds());
    EXPECT_EQ(FinishLevel, GameState);
}

TEST_F(TickTest, LevelFlowFromStartToTheEndOfTheLastLevel) {
    makePlayers(1);
    setLevelNumber(0);
    ASSERT_TRUE(performLoadLevel());
    enterState(Initialising);
    update();
    ASSERT_EQ(StartLevel, GameState);
    update();
    EXPECT_EQ(StartLevel, GameState); // waits for a key or click
    typeKeys(" ");
    update();
    EXPECT_EQ(Running, GameState);
    EXPECT_FALSE(proceedToNextState);

    enterState(FinishLevel);
    update();
    EXPECT_EQ(FinishLevel, GameState);
    typeKeys(" ");
    update();
    EXPECT_EQ(Initialising, GameState);
    EXPECT_EQ(1, currentLevelIndex);
    EXPECT_STREQ("Second Wave", currentLevel.name);
    update();
    typeKeys(" ");
    update();
    ASSERT_EQ(Running, GameState);

    enterState(FinishLevel);
    setDemoMode(true); // demo mode does not wait
    EXPECT_EQ("Unable to find/open level 2. No such file or directory.\n",
              stderrOf([] { update(); }));
    EXPECT_EQ(GameOver, GameState);
    EXPECT_EQ(nullptr, currentLevel.name);
    update();
    EXPECT_EQ(MenuScores, GameState); // a demo game goes straight to the table
    EXPECT_EQ(-1, highScorePlayer);
}

// --demo's games, one after another, each at the difficulty after the last
// one's; a reset (a new session, as a verification after another in one
// process) starts them again from the first.
TEST_F(TickTest, EndlessDemoGamesTakeTheDifficultiesInTurnFromTheFirstAfterAReset) {
    playDemoGamesEndlessly(true);
    auto announcement = [] {
        ::testing::internal::CaptureStdout();
        startDemoGame();
        return ::testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ("Demo game 1, difficulty 0.\n", announcement());
    for (int difficulty : {1, 2, 3, 4, 0}) {
        ::testing::internal::CaptureStdout();
        endOfGame();
        ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(2, playerCount);
        EXPECT_EQ(difficulty, players[1].difficulty);
        EXPECT_EQ(Initialising, GameState);
    }
    resetGameState();
    EXPECT_FALSE(demoGamesEndless());
    EXPECT_EQ("Demo game 1, difficulty 0.\n", announcement());
    EXPECT_EQ(0, players[0].difficulty);
}

TEST_F(TickTest, TheGameEndsOnlyWhenEveryPlayerIsOut) {
    makeLevel(1, 1, "tank");
    makePlayers(2);
    players[0].lives = 0;
    enterState(Running);
    update();
    EXPECT_EQ(Running, GameState);
    players[1].lives = 0;
    players[1].shots.push_back(
        FlyingShot(std::make_pair(TypePoint(300, 100), TypePoint(0, 10)), 0));
    update();
    EXPECT_EQ(GameOver, GameState);
    EXPECT_EQ(TypePoint(300, 110), players[1].shots[0].first.first); // still flying
}

TEST_F(TickTest, GameOverAsksEachQualifyingPlayerInTurn) {
    makePlayers(2, 1);
    for (int i = 0; i < 10; i++)
        addHighScore("x", 1, 100);
    players[0].score = 50;  // does not qualify
    players[1].score = 150; // does
    enterState(GameOver);
    update();
    EXPECT_EQ(1, highScorePlayer);
    EXPECT_TRUE(askingForHighScore);
    EXPECT_EQ(1, scoreDifficultyDisplay);
    update(); // nothing while the name is typed
    EXPECT_EQ(1, highScorePlayer);
    typeKeys("x\r"); // the name is entered
    update();
    EXPECT_EQ(-2, highScorePlayer);
    update();
    EXPECT_EQ(-2, highScorePlayer);
    EXPECT_EQ(GameOver, GameState);
}

TEST_F(TickTest, TheScoreTableShowsEachDifficultyFor126Ticks) {
    enterState(MenuScores);
    update();
    EXPECT_EQ(0, scoreDifficultyDisplay); // the count starts at 0
    for (int t = 0; t < 125; t++)
        update();
    EXPECT_EQ(0, scoreDifficultyDisplay);
    update();
    EXPECT_EQ(1, scoreDifficultyDisplay);
}

TEST_F(TickTest, PausedMovesOnlyTheScenery) {
    makeLevel(1, 1, "tank");
    makePlayers(1);
    update(); // lays the stars out
    spawnPoints(5, TypePoint(500, 500), 1, 1, 0, 1, 1);
    enterState(Paused);
    TypePoint star = stars[99], grid = gridTopLeft;
    TypePoint particle = points.front().position;
    update();
    EXPECT_DOUBLE_EQ(star.y + 4.0, stars[99].y);
    EXPECT_EQ(grid, gridTopLeft);
    EXPECT_EQ(particle, points.front().position);
    EXPECT_EQ(TypePoint(512, 50), players[0].position);
}

// A quit signal is only noted; the next tick ends the run through the exit
// handlers (which save the table and close a recording) with 128 + the
// signal. A second signal, for a run that no longer ticks, ends it at once.
TEST_F(TickTest, AQuitSignalEndsTheRunAtTheNextTickAndASecondOneAtOnce) {
    static int marker[2];
    ASSERT_EQ(0, pipe(marker));
    auto endedAs = [](const std::function<void()>& run) {
        pid_t child = fork();
        if (child == 0) {
            installQuitSignals();
            atexit([] { (void)!write(marker[1], "x", 1); });
            run();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    };
    auto handlersRan = [] {
        char c;
        fcntl(marker[0], F_SETFL, O_NONBLOCK);
        return read(marker[0], &c, 1) == 1;
    };
    const struct {
        int signal;
        int status;
    } quits[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}};
    for (const auto& quit : quits) {
        EXPECT_EQ(quit.status, endedAs([&] {
                      kill(getpid(), quit.signal);
                      (void)!write(marker[1], "n", 1); // still running after the signal
                      update();
                  }));
        char c = 0;
        EXPECT_EQ(1, read(marker[0], &c, 1));
        EXPECT_EQ('n', c) << "the signal only marked";
        EXPECT_TRUE(handlersRan()) << "the exit handlers ran";
        fcntl(marker[0], F_SETFL, 0);
    }
    EXPECT_EQ(129, endedAs([] {
                  kill(getpid(), SIGTERM);
                  kill(getpid(), SIGHUP);
                  update();
              }));
    EXPECT_FALSE(handlersRan()) << "a second signal ends at once";
    close(marker[0]);
    close(marker[1]);
}

} // namespace
