// Enemy fire, the flight of shots, homing, collisions and what each hit
// does, through the tick's phases.

#include "tests/game/game_fixture.h"

#include <cmath>

namespace {

class CombatTest : public GameTest {
  protected:
    // A 1 x 1 grid of the given enemy type, one player far from it.
    void SetUp() override {
        GameTest::SetUp();
        makePlayers(1);
    }
    FlyingShot flying(double x, double y, double vx, double vy, int type) {
        return FlyingShot(std::make_pair(TypePoint(x, y), TypePoint(vx, vy)), type);
    }
};

TEST_F(CombatTest, FiringRateIsShotsPerSecond) {
    makeLevel(1, 1, "grunt"); // fires shot type 1
    struct Case {
        double rate;
        int least, most; // shots in 2500 ticks
    } cases[] = {{50.0, 2500, 2500}, {0.0, 0, 0}, {1.0, 70, 130}};
    for (const Case& c : cases) {
        currentLevel.types[0].shotProbabilities[0] = c.rate;
        int fired = 0;
        for (int t = 0; t < 2500; t++) {
            clearEnemyShots();
            enemyPhase();
            fired += int(alienShots.size());
        }
        EXPECT_LE(c.least, fired) << c.rate;
        EXPECT_GE(c.most, fired) << c.rate;
    }
}

// A shot that does not move never leaves the field: past the cap on enemy
// shots in flight, each one fired takes the place of the oldest.
TEST_F(CombatTest, ShotsThatNeverLeaveTheFieldAreCapped) {
    makeLevel(1, 1, "grunt"); // fires shot type 1, here made to stand still
    loadFixtureShot(1).speed = 0;
    currentLevel.types[0].shotProbabilities[0] = 50.0; // every tick
    players[0].position = TypePoint(50, 50);
    players[0].invulnerabilityTime = 1000000;
    const FieldBounds field = {0, 0, 1024, 768};
    for (int t = 0; t < 1500; t++) {
        centreFirstCell(TypePoint(100 + t * 0.5, 600));
        enemyPhase();
        enemyShotPhase(field);
        ASSERT_LE(alienShots.size(), maxEnemyShotsInFlight) << t;
    }
    ASSERT_EQ(maxEnemyShotsInFlight, alienShots.size());
    EXPECT_EQ(TypePoint(100 + 500 * 0.5, 600), alienShots.front().first.first) << "the oldest left";
    EXPECT_EQ(TypePoint(100 + 1499 * 0.5, 600), alienShots.back().first.first);
    EXPECT_EQ(TypePoint(0, 0), alienShots.back().first.second);
}

TEST_F(CombatTest, EnemyShotsStartDownwardOrAimedAtTheNearestPlayer) {
    makeLevel(1, 1, "grunt");
    currentLevel.types[0].shotProbabilities[0] = 50.0;
    centreFirstCell(TypePoint(500, 600));
    players[0].invulnerabilityTime = 1000;

    struct Case {
        int type;
        TypePoint velocity;
    } cases[] = {{1, TypePoint(0, -5)}, {2, TypePoint(0, -5)}, {3, TypePoint(3, -4)}};
    players[0].position = TypePoint(800, 200); // (300, -400) from the enemy
    for (const Case& c : cases) {
        loadFixtureShot(c.type);
        currentLevel.types[0].shotTypes[0] = c.type;
        clearEnemyShots();
        enemyPhase();
        ASSERT_EQ(1u, alienShots.size());
        EXPECT_EQ(TypePoint(500, 600), alienShots[0].first.first);
        EXPECT_EQ(c.velocity, alienShots[0].first.second) << c.type;
        EXPECT_EQ(c.type, alienShots[0].second);
    }
    players[0].lives = 0; // an aimed shot with nobody to aim at falls
    clearEnemyShots();
    enemyPhase();
    EXPECT_EQ(TypePoint(0, -5), alienShots[0].first.second);
}

TEST_F(CombatTest, NewEnemyShotsMoveInTheTickTheyAreFired) {
    makeLevel(1, 1, "grunt");
    currentLevel.types[0].shotProbabilities[0] = 50.0;
    centreFirstCell(TypePoint(500, 600));
    update();
    ASSERT_EQ(1u, alienShots.size());
    EXPECT_DOUBLE_EQ(595, alienShots[0].first.first.y);
}

TEST_F(CombatTest, HitsDamageThenKillAndScoreForTheShooter) {
    makeLevel(1, 1, "tank"); // 3 hit points, worth 50, three polys
    Shot& bolt = loadFixtureShot(0);
    TypePoint q(500, 600);
    centreFirstCell(q);
    players[0].shots.push_back(flying(q.x, q.y, 0, 10, 0));
    enemyPhase();
    EXPECT_EQ(2, enemies[0].hitPoints);
    EXPECT_TRUE(players[0].shots.empty());
    EXPECT_EQ(0, players[0].score);
    EXPECT_EQ(250u, points.size()); // the impact burst only

    bolt.damage = 2;
    players[0].shots.push_back(flying(q.x + 10, q.y, 0, 10, 0));
    players[0].shots.push_back(flying(q.x - 10, q.y, 0, 10, 0));
    clearParticles();
    enemyPhase();
    EXPECT_EQ(0, enemies[0].hitPoints);
    EXPECT_EQ(50, players[0].score);
    EXPECT_EQ(999u + 250u, points.size()); // 333 a poly, and one impact
    // Once dead the enemy takes no second hit: that shot flies on.
    EXPECT_EQ(1u, players[0].shots.size());
}

TEST_F(CombatTest, BodyCollisionsKillBothUnlessThePlayerIsInvulnerable) {
    makeLevel(1, 1, "tank");
    centreFirstCell(TypePoint(300, 100));
    players[0].position = TypePoint(310, 95);
    players[0].invulnerabilityTime = 5;
    enemyPhase();
    EXPECT_EQ(3, enemies[0].hitPoints);
    EXPECT_EQ(3, players[0].lives);

    players[0].invulnerabilityTime = 0;
    enemyPhase();
    EXPECT_EQ(0, enemies[0].hitPoints);
    EXPECT_EQ(2, players[0].lives);
    EXPECT_EQ(0, players[0].score); // no score for a collision
    EXPECT_EQ(TypePoint(512, 50), players[0].position);
    EXPECT_EQ(75, players[0].invulnerabilityTime);
    EXPECT_EQ(999u + 2500u, points.size());
}

TEST_F(CombatTest, EnemyShotsAreAbsorbedByInvulnerablePlayersAndKillTheOthers) {
    makeLevel(1, 1, "tank");
    loadFixtureShot(1);
    FieldBounds field = currentFieldBounds();
    addEnemyShot(flying(512, 68, 0, -5, 1));
    players[0].invulnerabilityTime = 10;
    enemyShotPhase(field);
    EXPECT_TRUE(alienShots.empty());
    EXPECT_EQ(3, players[0].lives);
    EXPECT_EQ(250u, points.size());

    players[0].invulnerabilityTime = 0;
    addEnemyShot(flying(512, 68, 0, -5, 1));
    enemyShotPhase(field);
    EXPECT_TRUE(alienShots.empty());
    EXPECT_EQ(2, players[0].lives);
}

TEST_F(CombatTest, HomingShotsChaseTheNearerPlayerInTheirCone) {
    makeLevel(1, 1, "tank");
    loadFixtureShot(2); // speed 5
    makePlayers(2);
    FieldBounds field = currentFieldBounds();
    struct Case {
        TypePoint p1, p2;
        double vx; // sign of the x velocity after one step: towards the chosen one
    } cases[] = {
        {TypePoint(450, 100), TypePoint(600, 100), -1}, // player 1 nearer
        {TypePoint(420, 100), TypePoint(530, 100), +1}, // player 2 nearer
        {TypePoint(450, 100), TypePoint(550, 100), -1}, // a tie: player 1
        {TypePoint(100, 100), TypePoint(900, 100), 0},  // both outside 22.5 degrees
    };
    for (const Case& c : cases) {
        players[0].position = c.p1;
        players[1].position = c.p2;
        players[0].invulnerabilityTime = players[1].invulnerabilityTime = 100;
        onlyEnemyShot(TypePoint(500, 400), TypePoint(0, -5), 2);
        enemyShotPhase(field);
        ASSERT_EQ(1u, alienShots.size());
        TypePoint v = alienShots[0].first.second;
        EXPECT_NEAR(5.0, Norm(v), 1e-9);
        if (c.vx == 0)
            EXPECT_DOUBLE_EQ(0.0, v.x);
        else
            EXPECT_GT(v.x * c.vx, 0.1) << c.p1.x << " " << c.p2.x;
    }
    // The turn is halfway: the new heading bisects the old one and the target.
    players[0].position = TypePoint(500 - 300 * tan(PI / 16), 100);
    players[1].lives = 0;
    onlyEnemyShot(TypePoint(500, 400), TypePoint(0, -5), 2);
    enemyShotPhase(field);
    TypePoint v = alienShots[0].first.second;
    EXPECT_NEAR(PI / 32, RadianAngleBetween(v, TypePoint(0, -1)), 1e-9);
}

TEST_F(CombatTest, RemovingAShotDoesNotSkipTheNext) {
    makeLevel(1, 1, "tank");
    loadFixtureShot(1);
    addEnemyShot(flying(100, -1, 0, -5, 1)); // already below the field
    addEnemyShot(flying(200, 400, 0, -5, 1));
    addEnemyShot(flying(300, 400, 0, -5, 1));
    enemyShotPhase(currentFieldBounds());
    ASSERT_EQ(2u, alienShots.size());
    EXPECT_DOUBLE_EQ(395, alienShots[0].first.first.y);
    EXPECT_DOUBLE_EQ(395, alienShots[1].first.first.y);

    // Player shots: the first leaves the field, the others move once each.
    players[0].shots.push_back(flying(50, 770, 0, 10, 0));
    players[0].shots.push_back(flying(60, 300, 0, 10, 0));
    players[0].shots.push_back(flying(70, 300, 0, 10, 0));
    playerShotFlight(players[0], currentFieldBounds());
    ASSERT_EQ(2u, players[0].shots.size());
    EXPECT_DOUBLE_EQ(310, players[0].shots[0].first.first.y);
    EXPECT_DOUBLE_EQ(310, players[0].shots[1].first.first.y);
}

TEST_F(CombatTest, AShotWithoutFramesIsAPointThatLeavesTheField) {
    makeLevel(1, 1, "tank");
    addEmptyShotType(9);
    players[0].shots.push_back(flying(100, 765, 0, 10, 9));
    playerShotFlight(players[0], currentFieldBounds());
    EXPECT_TRUE(players[0].shots.empty());
    addEnemyShot(flying(512, 55, 0, -5, 9)); // inside the player's box
    players[0].invulnerabilityTime = 0;
    enemyShotPhase(currentFieldBounds());
    EXPECT_TRUE(alienShots.empty());
    EXPECT_EQ(2, players[0].lives);
}

TEST_F(CombatTest, ShotsOfTheTwoSidesDestroyEachOther) {
    makeLevel(1, 1, "tank");
    loadFixtureShot(1);
    addEnemyShot(flying(600, 200, 0, -5, 1));
    addEnemyShot(flying(200, 312, 0, -5, 1));
    players[0].shots.push_back(flying(200, 300, 0, 10, 0));
    playerShotFlight(players[0], currentFieldBounds());
    EXPECT_TRUE(players[0].shots.empty());
    ASSERT_EQ(1u, alienShots.size());
    EXPECT_DOUBLE_EQ(600, alienShots[0].first.first.x);
    EXPECT_EQ(500u, points.size());
}

TEST_F(CombatTest, ShotsInFlightCarryOverIntoTheNextLevel) {
    makeLevel(1, 1, "tank");
    loadFixtureShot(1);
    addEnemyShot(flying(900, 400, 0, -5, 1));
    players[0].shots.push_back(flying(100, 300, 0, 10, 0));
    makeLevel(1, 1, "tank"); // the next level laid out and running
    update();
    ASSERT_EQ(1u, alienShots.size());
    EXPECT_DOUBLE_EQ(395, alienShots[0].first.first.y);
    ASSERT_EQ(1u, players[0].shots.size());
    EXPECT_DOUBLE_EQ(310, players[0].shots[0].first.first.y);
}

} // namespace
