// The star field, the rising backgrounds, particles and bursts, and the
// per-tick step of the animations.

#include "tests/game/game_fixture.h"

#include "MacWOB/bitmaps/bitmaps_internal.h"

#include <cmath>
#include <map>
#include <vector>

namespace {

class EffectsTest : public GameTest {};

TEST_F(EffectsTest, StarsAreLaidOutOnTheFirstTickThenRiseAtTheirSpeeds) {
    update();
    ASSERT_TRUE(haveSetupStars);
    TypePoint first[1000];
    for (int i = 0; i < 1000; i++) {
        ASSERT_TRUE(stars[i].x >= 0 && stars[i].x <= 1024 && stars[i].y >= 0 && stars[i].y <= 768);
        first[i] = stars[i];
    }
    // No star is above the top yet, so each rises by its own speed.
    update();
    EXPECT_DOUBLE_EQ(first[0].y + 0.04, stars[0].y);
    EXPECT_DOUBLE_EQ(first[99].y + 4.0, stars[99].y);
    EXPECT_DOUBLE_EQ(first[100].y + 0.04, stars[100].y);
    EXPECT_DOUBLE_EQ(first[0].x, stars[0].x);

    placeStar(5, TypePoint(stars[5].x, 768)); // exactly at the top still rises
    starStep(1024, 768);
    EXPECT_DOUBLE_EQ(768 + 0.24, stars[5].y);
    starStep(1024, 768); // then wraps with its overshoot
    EXPECT_NEAR(0.24, stars[5].y, 1e-9);
}

TEST_F(EffectsTest, BackgroundsStartBelowTheFieldRiseAndReturn) {
    // Handles of images that did not load: 0 x 0 pictures.
    std::vector<TypeBMPPointer> twenty;
    for (TypeBMPPointer h = 1001; h <= 1020; h++)
        twenty.push_back(h);
    setFreeBackgrounds(twenty);
    setBackgroundClearance(-1);
    int ticks = 0;
    while (backgrounds.empty() && ticks < 1000) {
        backgroundStep(1024, 768);
        ticks++;
    }
    ASSERT_EQ(1u, backgrounds.size());
    EXPECT_LT(ticks, 200); // a one-in-ten chance each tick: 200 misses in a row is 1 in 10^9
    EXPECT_EQ(19u, freeBackgrounds.size());
    EXPECT_DOUBLE_EQ(0, backgroundClear); // its height: the next may start at once
    EXPECT_DOUBLE_EQ(0, backgrounds[0].second.y);
    EXPECT_GE(backgrounds[0].second.x, 0);
    EXPECT_LE(backgrounds[0].second.x, 1024);

    // It rises 0.05 a tick and leaves once its bottom edge is past the top.
    TypeBMPPointer image = backgrounds[0].first;
    placeBackground(0, TypePoint(backgrounds[0].second.x, 768 - 0.01));
    setBackgroundClearance(1e9); // no new image meanwhile
    backgroundStep(1024, 768);
    EXPECT_DOUBLE_EQ(768.04, backgrounds[0].second.y);
    backgroundStep(1024, 768);
    EXPECT_TRUE(backgrounds.empty());
    EXPECT_EQ(image, freeBackgrounds.back());
    EXPECT_EQ(20u, freeBackgrounds.size());

    setFreeBackgrounds({}); // nothing to start: the clearance keeps falling
    setBackgroundClearance(0);
    backgroundStep(1024, 768);
    EXPECT_DOUBLE_EQ(-0.05, backgroundClear);
}

TEST_F(EffectsTest, AnImageRisesByItsHeightBeforeTheNextStartsAndLeavesPastTheTop) {
    imageSizes[2001] = std::make_pair(200, 300);
    imageSizes[2002] = std::make_pair(100, 100);
    setFreeBackgrounds({2001});
    setBackgroundClearance(-1);
    while (backgrounds.empty())
        backgroundStep(1024, 768);
    EXPECT_DOUBLE_EQ(300, backgroundClear);
    EXPECT_GE(backgrounds[0].second.x, -200);
    ASSERT_TRUE(freeBackgrounds.empty());
    setFreeBackgrounds({2002});

    int ticks = 0, secondStarted = 0;
    while (!backgrounds.empty() && backgrounds[0].first == 2001 && ticks < 30000) {
        backgroundStep(1024, 768);
        ticks++;
        if (!secondStarted && backgrounds.size() == 2)
            secondStarted = ticks;
    }
    // 300 units at 0.05 a tick before the next may start; its bottom edge
    // passes the top after (768 + 300) / 0.05 ticks.
    EXPECT_GE(secondStarted, 6000);
    EXPECT_LT(secondStarted, 6300);
    EXPECT_NEAR(21360, ticks, 2);
    // Back in the pool (with the fixture's seed, the tick that freed it does
    // not draw it again at once).
    ASSERT_EQ(1u, backgrounds.size());
    EXPECT_EQ(2002, backgrounds[0].first);
    EXPECT_EQ((std::vector<TypeBMPPointer>{2001}), freeBackgrounds);
}

// The decoration's sky from a seed: the same seed lays the same stars and
// draws the same pictures, wherever the sequence stood; another seed others.
TEST_F(EffectsTest, TheDecorationsSeedLaysTheSameSkyAgain) {
    struct Sky {
        std::vector<double> stars;
        int firstPictureTick = -1;
        double firstPictureX = 0;
    };
    auto skyOf = [](unsigned long seed) {
        seedDecoration(seed);
        setupStars();
        Sky sky;
        for (const TypePoint& star : stars)
            sky.stars.insert(sky.stars.end(), {star.x, star.y});
        clearBackgrounds();
        setFreeBackgrounds({1001});
        setBackgroundClearance(-1);
        for (int tick = 0; tick < 1000 && sky.firstPictureTick < 0; tick++) {
            backgroundStep(1024, 768);
            if (!backgrounds.empty()) {
                sky.firstPictureTick = tick;
                sky.firstPictureX = backgrounds[0].second.x;
            }
        }
        spawnPoints(100, TypePoint(0, 0), 0, 3, 0, 1, 2); // the sequence moves on
        return sky;
    };
    Sky first = skyOf(7);
    Sky again = skyOf(7);
    EXPECT_EQ(first.stars, again.stars);
    EXPECT_EQ(first.firstPictureTick, again.firstPictureTick);
    EXPECT_EQ(first.firstPictureX, again.firstPictureX);
    EXPECT_NE(first.stars, skyOf(8).stars);

    // A reset gives the sequence its fixed start: tests that reset see one sky.
    resetGameState();
    setupStars();
    std::vector<double> afterReset;
    for (const TypePoint& star : stars)
        afterReset.insert(afterReset.end(), {star.x, star.y});
    EXPECT_EQ(skyOf(decorationDefaultSeed).stars, afterReset);
}

TEST_F(EffectsTest, SpawnedParticlesHaveTheirSpeedLifeAndColour) {
    spawnPoints(0, TypePoint(1, 1), 1, 2, 0, 1, 2);
    EXPECT_TRUE(points.empty());
    spawnPoints(200, TypePoint(300, 400), 2.5, 2.5, 0x11223344, 1.0, 3.0);
    ASSERT_EQ(200u, points.size());
    int upward = 0;
    for (const FadingPoint& p : points) {
        EXPECT_NEAR(2.5, Norm(p.velocity), 1e-9);
        EXPECT_EQ(TypePoint(300, 400), p.position);
        EXPECT_GE(p.life, 1.0);
        EXPECT_LE(p.life, 3.0);
        EXPECT_EQ(p.life, p.initialLife);
        EXPECT_EQ(0x11223344, p.baseColour);
        upward += p.velocity.y > 0;
    }
    EXPECT_GT(upward, 60);
    EXPECT_LT(upward, 140);

    // Slow particles are commoner: the mean speed is a third of the range.
    clearParticles();
    spawnPoints(20000, TypePoint(0, 0), 0, 3, 0, 1, 1);
    double sum = 0;
    for (const FadingPoint& p : points)
        sum += Norm(p.velocity);
    EXPECT_NEAR(1.0, sum / 20000, 0.03);
}

TEST_F(EffectsTest, BurstsShareTheParticlesOutAmongThePolys) {
    TypePolyList four;
    long colours[4] = {0x10, 0x20, 0x30, 0x40};
    for (int i = 0; i < 4; i++) {
        four.AppendNewPoly(true, true, colours[i], false);
        four.AppendVertex(TypePoint(i, 0));
        four.AppendVertex(TypePoint(i + 1, 0));
        four.AppendVertex(TypePoint(i + 1, 2));
    }
    spawnPointsForPolyList(four, 250, 0, 2, 0.5, 3);
    ASSERT_EQ(252u, points.size()); // 62.5 rounds to 63 a poly
    std::map<long, int> byColour;
    for (const FadingPoint& p : points) {
        byColour[p.baseColour]++;
        EXPECT_EQ(four.Centroid(), p.position);
    }
    EXPECT_EQ((std::map<long, int>{{0x10, 63}, {0x20, 63}, {0x30, 63}, {0x40, 63}}), byColour);

    clearParticles();
    TypePolyList none;
    spawnPointsForPolyList(none, 1000, 0, 3, 1, 5);
    EXPECT_TRUE(points.empty());

    Enemy alien; // three polys
    ASSERT_TRUE(loadEnemy("grunt", alien));
    spawnPointsForPolyList(*alien.graphic.currentPoly(), 1000, 0, 3, 1, 5);
    EXPECT_EQ(999u, points.size());
    unloadEnemy(alien);
}

TEST_F(EffectsTest, ParticlesAgeMoveRiseAndLeave) {
    addParticle(FadingPoint{TypePoint(100, 100), TypePoint(1, -1), 1.0, 1.0, 0});
    addParticle(FadingPoint{TypePoint(100, 100), TypePoint(0, 0), 1.0, 0.04, 0});
    addParticle(FadingPoint{TypePoint(1023.5, 100), TypePoint(1, 0), 1.0, 1.0, 0});
    particleTickStep(currentFieldBounds());
    ASSERT_EQ(1u, points.size()); // one died of age, one left the field
    const FadingPoint& p = points.front();
    EXPECT_EQ(TypePoint(101, 99), p.position);
    EXPECT_DOUBLE_EQ(-1 + 0.08, p.velocity.y);
    EXPECT_DOUBLE_EQ(0.96, p.life);

    FadingPoint fresh{TypePoint(0, 0), TypePoint(0, 0), 1.0, 1.0, 0x11223300};
    EXPECT_EQ(0x112233FF, particleColour(fresh));
    fresh.life = 0.5;
    EXPECT_EQ(0x11223380, particleColour(fresh)); // lround(127.5)
}

TEST_F(EffectsTest, EveryAnimationInUseStepsOncePerTick) {
    makeLevel(2, 1, "grunt"); // frames of 2 and 1 ticks; fires shot type 1
    makePlayers(1);
    // The player's and the shot's animations get a second frame too.
    changeToRelativeDirectory(graphicsDir);
    ASSERT_TRUE(players[0].graphic.LoadFrom("alien.pla"));
    ASSERT_TRUE(shotRecord(1)->graphic.LoadFrom("alien.pla"));
    TypePolyAnimation* graphics[] = {&currentLevel.types[0].graphic, &currentLevel.types[1].graphic,
                                     &players[0].graphic, &shotRecord(1)->graphic};
    TypePolyList* before[4];
    for (int i = 0; i < 4; i++)
        before[i] = graphics[i]->currentPoly();
    updateAnimations();
    updateAnimations();
    for (int i = 0; i < 4; i++)
        EXPECT_NE(before[i], graphics[i]->currentPoly()) << i;
    updateAnimations(); // the enemies' cycle of 3 ticks is complete
    EXPECT_EQ(before[0], graphics[0]->currentPoly());
    EXPECT_EQ(before[1], graphics[1]->currentPoly());
}

} // namespace
