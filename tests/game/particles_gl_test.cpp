// The particles' frame step in a real window: each particle is drawn as one
// pixel in its colour faded by its life, then aged and moved.

#include "tests/game/game_fixture.h"
#include "tests/support/gl_harness.h"

namespace {

class ParticleFrame : public wobtest::GLFixture {
  protected:
    void TearDown() override { clearParticles(); }
};

TEST_F(ParticleFrame, DrawsEachParticleFadedThenMovesIt) {
    const long red = 0xFF0000FF, green = 0x00FF00FF;
    addParticle(FadingPoint{TypePoint(100.5, 100.5), TypePoint(3, -2), 1.0, 1.0, red});
    addParticle(FadingPoint{TypePoint(200.5, 100.5), TypePoint(0, 0), 2.0, 1.0, green});
    addParticle(FadingPoint{TypePoint(300.5, 100.5), TypePoint(0, 0), 1.0, 0.04, red});
    drawAndAdvanceParticles();

    EXPECT_TRUE(wobtest::PixelIs(100.5, 100.5, red)); // full opacity at birth
    EXPECT_TRUE(wobtest::PixelNear(200.5, 100.5, wobtest::blendOf(0x00FF0080, 0x000000FF)));
    EXPECT_TRUE(wobtest::PixelNear(300.5, 100.5, wobtest::blendOf(0xFF00000A, 0x000000FF)));

    ASSERT_EQ(2u, points.size()); // the last one's life ran out after its frame
    EXPECT_EQ(TypePoint(103.5, 98.5), points.front().position);
    EXPECT_DOUBLE_EQ(-2 + 0.04, points.front().velocity.y);
    EXPECT_DOUBLE_EQ(0.96, points.front().life);
}

} // namespace
