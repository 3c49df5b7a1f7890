// Enemies out of the grid, on fixed seeds: a diver leaves its cell, passes
// where the player was and comes back to its cell (or off the bottom and in
// again from the top); a boss flies alone, goes through its phases as it is
// hit, fires harder in each and shows a bar; the saved world holds their
// flights; a level without them draws no random number more than before.

#include "tests/game/game_fixture.h"

#include "Source/SavedWorld.h"

#include <cmath>
#include <vector>

namespace {

class ManoeuvreTest : public GameTest {
  protected:
    // One player, who cannot be killed and never fires, at (512, 50).
    void onePlayerWhoWaits() {
        makePlayers(1, 0);
        players[0].invulnerabilityTime = 1 << 30;
        players[0].currentCharge = players[0].currentCapacity = 0;
        players[0].rechargeRate = 0;
    }
    void tick() { playOneTick(currentFieldBounds()); }
};

struct DiveCase {
    const char* enemyFile;
    bool offTheBottom; // leaves the field below and comes back from above
};

TEST_F(ManoeuvreTest, ADiverPassesThePlayerAndComesBackToItsCell) {
    for (const DiveCase& c : {DiveCase{"diver", false}, DiveCase{"leaver", true}}) {
        makeLevel(1, 3, c.enemyFile, 60, 40, 1);
        onePlayerWhoWaits();
        keepOnlyEnemy(0, 0);
        const TypePoint target = players[0].position;
        double nearest = 1e9, lowest = 1e9, highest = -1e9;
        int left = -1, back = -1;
        for (int t = 1; t <= 600 && back < 0; t++) {
            tick();
            const EnemyInstance& e = enemies[0];
            if (!e.inGrid && left < 0)
                left = t;
            if (e.inGrid && left > 0)
                back = t;
            if (!e.inGrid) {
                nearest = std::min(nearest, Distance(e.position, target));
                lowest = std::min(lowest, e.position.y);
                highest = std::max(highest, e.position.y);
            }
        }
        SCOPED_TRACE(c.enemyFile);
        EXPECT_EQ(1, left); // 50 dives a second: at once
        ASSERT_GT(back, left);
        EXPECT_LT(nearest, 10.0); // through the player's place
        // Last seen at its cell, which the grid then moved on by its speed.
        EXPECT_LE(Distance(gridPosition(0, 0), enemies[0].position), 1 + 1e-9);
        EXPECT_EQ(c.offTheBottom, lowest < 0);
        EXPECT_EQ(c.offTheBottom, highest > yMax());
        EXPECT_GT(enemies[0].hitPoints, 0); // an invulnerable player leaves it be
    }
}

TEST_F(ManoeuvreTest, DiversOutKeepTheLevelGoingAndTheGridItsShape) {
    makeLevel(1, 4, "diver", 60, 40, 1);
    onePlayerWhoWaits();
    tick();
    int out = 0;
    for (int c = 0; c < 4; c++)
        out += !enemies[c].inGrid;
    EXPECT_EQ(3, out); // at most three at once
    keepOnlyEnemy(0, 3);
    for (int t = 0; t < 5; t++)
        tick();
    ASSERT_FALSE(enemies[3].inGrid);
    EXPECT_EQ(Running, GameState);
    TypePoint UL, LR;
    gridBoundingBox(UL, LR);
    EXPECT_DOUBLE_EQ(gridPosition(0, 3).x + 30, LR.x);
}

struct PhaseCase {
    int hits;
    double fireFactor; // of the phase it is in after them
    double speed;      // of its sweep then
};

TEST_F(ManoeuvreTest, ABossGoesThroughItsPhasesAsItIsHit) {
    makeLevel(1, 3, "boss", 60, 40, 1);
    onePlayerWhoWaits();
    ASSERT_EQ(0, enemies[0].hitPoints); // one to a row, in the middle
    ASSERT_EQ(0, enemies[2].hitPoints);
    ASSERT_FALSE(enemies[1].inGrid);
    EXPECT_DOUBLE_EQ(512, enemies[1].position.x);
    int hits = 0;
    for (const PhaseCase& c : {PhaseCase{0, 1, 2}, PhaseCase{2, 1, 2}, PhaseCase{3, 2, 3},
                               PhaseCase{5, 2, 3}, PhaseCase{6, 4, 4}, PhaseCase{8, 4, 4}}) {
        for (; hits < c.hits; hits++) {
            // A shot of damage 1 on the boss where it stands.
            players[0].shots.push_back(
                FlyingShot(std::make_pair(enemies[1].position, TypePoint(0, 0)), 0));
            enemyPhase();
        }
        ASSERT_EQ(9 - c.hits, enemies[1].hitPoints);
        double x = enemies[1].position.x;
        tick();
        EXPECT_DOUBLE_EQ(c.fireFactor, bossFireFactor(1)) << c.hits << " hits";
        EXPECT_DOUBLE_EQ(c.speed, std::fabs(enemies[1].position.x - x)) << c.hits << " hits";
    }
    players[0].shots.push_back(FlyingShot(std::make_pair(enemies[1].position, TypePoint(0, 0)), 0));
    enemyPhase();
    EXPECT_EQ(0, enemies[1].hitPoints);
    EXPECT_EQ(500, players[0].score);
    tick();
    EXPECT_EQ(FinishLevel, GameState);
}

// The flights are in the saved world: run on from a save and again from
// the same save, the two worlds are equal.
TEST_F(ManoeuvreTest, FlightsAreInTheSavedWorld) {
    for (const char* enemyFile : {"diver", "leaver", "boss"}) {
        makeLevel(2, 3, enemyFile, 60, 40, 1);
        onePlayerWhoWaits();
        for (int t = 0; t < 7; t++)
            tick();
        SavedWorld saved;
        saveWorld(saved);
        std::vector<WorldHashes> first;
        for (int t = 0; t < 60; t++) {
            tick();
            first.push_back(hashWorld(playWorldParts));
        }
        ASSERT_TRUE(restoreWorld(saved));
        for (int t = 0; t < 60; t++) {
            tick();
            ASSERT_EQ(first[size_t(t)], hashWorld(playWorldParts)) << enemyFile << " tick " << t;
        }
    }
}

} // namespace
