// Pick-ups and power-ups through the tick's phases: what a shot-down enemy
// drops on a level with a bonus modifier (and that a level without one
// drops nothing and draws no random number for it), the catch, each
// power-up's effect and its end, and the shield stopping a shot.

#include "tests/game/game_fixture.h"

#include "Source/PowerUps.h"

#include <cstring>
#include <vector>

namespace {

const FieldBounds field = {0, 0, 1024, 768};

class PowerUpsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        makePlayers(1);
        makeLevel(1, 1, "grunt"); // 10 points, 1 hit point
        currentLevel.types[0].shotProbabilities[0] = 0;
        currentLevel.bonus = 2000;
        players[0].position = players[0].destination = TypePoint(500, 50);
        players[0].invulnerabilityTime = 0;
    }
    void giveBonusModifier(int kickIn, double modifier) {
        currentLevel.bonusModified = true;
        currentLevel.bonusModifierKickIn = kickIn;
        currentLevel.bonusModifier = modifier;
    }
    // The grid's only enemy at p, hit by a shot of player 1 there.
    void shootEnemyAt(const TypePoint& p) {
        centreFirstCell(p);
        enemies[0].hitPoints = 1;
        players[0].shots.push_back(FlyingShot(std::make_pair(p, TypePoint(0, 10)), 0));
        enemyPhase();
    }
    // A pick-up of kind caught by player 1 where he stands.
    void catchPickUp(int kind) {
        dropPickUp(players[0].position + TypePoint(0, pickUpFallSpeed), kind);
        pickUpPhase(field);
        ASSERT_TRUE(fallingPickUps().empty());
    }
    // Fires once (the charge full, no wait) and says how many shots went.
    size_t fireOnce() {
        players[0].shots.clear();
        players[0].currentCharge = players[0].currentCapacity;
        players[0].waitCount = 0;
        players[0].firing = true;
        playerStep(players[0], field);
        return players[0].shots.size();
    }
};

// Which enemies drop, on one fixed seed: none on a level without a bonus
// modifier (nor a draw of the random sequence); with one, about one in
// eight before the kick-in and m times as many after it.
TEST_F(PowerUpsTest, ShotDownEnemiesDropAsTheBonusModifierSays) {
    struct Case {
        bool modified;
        int kickIn;
        double modifier;
        int least, most; // drops of 400 enemies shot down
    } cases[] = {{false, 0, 0, 0, 0},
                 {true, 100000, 0.5, 35, 65},
                 {true, 0, 0.5, 15, 35},
                 {true, 0, 8, 400, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifier);
        currentLevel.bonusModified = false;
        if (c.modified)
            giveBonusModifier(c.kickIn, c.modifier);
        srandom(777);
        int drops = 0;
        for (int k = 0; k < 400; k++) {
            clearPickUps();
            shootEnemyAt(TypePoint(300, 400));
            ASSERT_LE(enemies[0].hitPoints, 0);
            drops += int(fallingPickUps().size());
            if (!fallingPickUps().empty()) {
                EXPECT_EQ(TypePoint(300, 400), fallingPickUps()[0].position);
                // No extra lives once the modifier applies.
                if (c.kickIn == 0) {
                    EXPECT_NE(ExtraLife, fallingPickUps()[0].kind);
                }
            }
        }
        EXPECT_LE(c.least, drops);
        EXPECT_GE(c.most, drops);
        if (c.modified)
            continue;
        // The enemies' fire drew one number each, and nothing else did.
        TypeRandomState played, fireOnly;
        SaveRandomState(played);
        srandom(777);
        for (int k = 0; k < 400; k++)
            Random(0.0, 1.0);
        SaveRandomState(fireOnly);
        EXPECT_EQ(0, memcmp(&played, &fireOnly, sizeof played)) << "a random number was drawn";
    }
}

// A pick-up falls until a craft touches it or it leaves the bottom edge.
TEST_F(PowerUpsTest, PickUpsFallUntilCaughtOrGone) {
    dropPickUp(TypePoint(500, 200), PointsPickUp);
    dropPickUp(TypePoint(900, 200), PointsPickUp);
    int ticks = 0;
    while (fallingPickUps().size() == 2 && ticks < 1000) {
        pickUpPhase(field);
        ticks++;
    }
    // The craft's box (20 high at y 50) meets the 24-unit square 22 units up.
    EXPECT_EQ(int((200 - (50 + 10 + 12)) / pickUpFallSpeed) + 1, ticks);
    EXPECT_EQ(200, players[0].score);
    ASSERT_EQ(1u, fallingPickUps().size());
    EXPECT_EQ(900, fallingPickUps()[0].position.x);
    for (int t = 0; t < 100; t++)
        pickUpPhase(field);
    EXPECT_TRUE(fallingPickUps().empty());
}

TEST_F(PowerUpsTest, EachPowerUpDoesWhatItSaysUntilItEnds) {
    // Shot type 0 reloads for 2 ticks.
    struct Case {
        int kind;
        int ticks; // how long it lasts
    } cases[] = {{FastFire, fastFireTicks}, {SpreadShot, spreadShotTicks}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        catchPickUp(c.kind);
        // The tick of the catch is the first of its time.
        for (int t = 0; t < c.ticks; t++) {
            bool active = t < c.ticks - 1;
            if (t == 0 || t == c.ticks - 2 || t == c.ticks - 1) {
                SCOPED_TRACE(t);
                size_t shots = fireOnce();
                if (c.kind == FastFire) {
                    EXPECT_EQ(active ? 1 : 2, players[0].waitCount);
                    EXPECT_NEAR((active ? 2 : 1) * players[0].rechargeRate,
                                rechargeInTick(players[0]), 1e-12);
                } else {
                    ASSERT_EQ(active ? 3u : 1u, shots);
                    if (active) {
                        // Straight ahead and turned either side, at one speed.
                        EXPECT_EQ(0, players[0].shots[0].first.second.x);
                        EXPECT_NEAR(-players[0].shots[1].first.second.x,
                                    players[0].shots[2].first.second.x, 1e-9);
                        EXPECT_GT(std::abs(players[0].shots[1].first.second.x), 1);
                        EXPECT_NEAR(10, Distance(players[0].shots[1].first.second, TypePoint(0, 0)),
                                    1e-9);
                    }
                }
            }
            pickUpPhase(field);
        }
    }
    const int lives = players[0].lives;
    catchPickUp(ExtraLife);
    EXPECT_EQ(lives + 1, players[0].lives);
    players[0].lives = mostLives;
    catchPickUp(ExtraLife);
    EXPECT_EQ(mostLives, players[0].lives);
}

// The shield takes the hits of enemy shots for its time, and then is gone.
TEST_F(PowerUpsTest, ShieldStopsEnemyShotsForItsTime) {
    loadFixtureShot(1);
    catchPickUp(ShieldPickUp);
    const int lives = players[0].lives;
    for (int t = 0; t < shieldTicks; t++) {
        bool shielded = t < shieldTicks - 1;
        if (t == 0 || t == shieldTicks - 2 || t == shieldTicks - 1) {
            SCOPED_TRACE(t);
            onlyEnemyShot(players[0].position + TypePoint(0, 5), TypePoint(0, -5), 1);
            enemyShotPhase(field);
            EXPECT_TRUE(alienShots.empty()) << "the shot hit";
            EXPECT_EQ(shielded ? lives : lives - 1, players[0].lives);
            EXPECT_EQ(shielded, activePowerUps(players[0]).shield > 0);
        }
        pickUpPhase(field);
    }
}

// A lost life ends the power-ups; each player has his own.
TEST_F(PowerUpsTest, PowerUpsArePerPlayerAndEndWithALife) {
    makePlayers(2);
    players[0].position = TypePoint(300, 50);
    players[1].position = TypePoint(700, 50);
    dropPickUp(TypePoint(700, 50), SpreadShot);
    pickUpPhase(field);
    EXPECT_EQ(0, activePowerUps(players[0]).spreadShot);
    EXPECT_EQ(spreadShotTicks - 1, activePowerUps(players[1]).spreadShot);
    players[1].invulnerabilityTime = 0;
    playerDeath(players[1]);
    EXPECT_EQ(0, activePowerUps(players[1]).spreadShot);
}

// The demo's player goes for a falling pick-up he can reach before it falls
// past him, the soonest first, keeping his height; one out of reach, or
// below him, he leaves.
TEST_F(PowerUpsTest, TheDemoPlayerGoesForThePickUpsHeCanReach) {
    const double speed = players[0].speed; // units a tick
    struct Case {
        std::vector<TypePoint> falling;
        bool seeks;
        double x; // where he heads
    } cases[] = {
        {{TypePoint(600, 350)}, true, 600},
        // 100 ticks to fall, but farther away than 100 ticks of flight.
        {{TypePoint(500 + speed * 101, 350)}, false, 0},
        {{TypePoint(600, 40)}, false, 0}, // already past him
        {{TypePoint(700, 650), TypePoint(300, 200)}, true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        clearPickUps();
        for (const TypePoint& p : c.falling)
            dropPickUp(p, PointsPickUp);
        players[0].destination = players[0].position;
        EXPECT_EQ(c.seeks, demoSeeksPickUp(players[0]));
        if (c.seeks) {
            EXPECT_EQ(TypePoint(c.x, 50), players[0].destination);
        }
    }
}

// On a level with pick-ups the demo's player sidesteps an enemy shot that
// will reach him within a second, towards the side with room, before going
// for a pick-up; one that will pass him by, or is far above, he leaves.
TEST_F(PowerUpsTest, TheDemoPlayerSidestepsShotsAboutToHitHim) {
    loadFixtureShot(1);
    setDemoMode(true);
    giveBonusModifier(100000, 0.5);
    struct Case {
        TypePoint shot, velocity;
        double x; // where he heads, 0 for the pick-up at 700
    } cases[] = {
        {TypePoint(505, 150), TypePoint(0, -5), 420},  // 20 ticks away, on his right
        {TypePoint(495, 150), TypePoint(0, -5), 580},  // on his left
        {TypePoint(560, 150), TypePoint(0, -5), 0},    // passes him by
        {TypePoint(500, 400), TypePoint(0, -5), 0},    // 70 ticks away
        {TypePoint(565, 150), TypePoint(-3, -5), 420}, // slanting onto him
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot.x);
        clearPickUps();
        dropPickUp(TypePoint(700, 500), PointsPickUp);
        onlyEnemyShot(c.shot, c.velocity, 1);
        players[0].destination = players[0].position;
        demoSteering(players[0], field);
        EXPECT_EQ(TypePoint(c.x ? c.x : 700, 50), players[0].destination);
    }
}

} // namespace
