// The window backdrop and TypeSprite in a real window.
#include "MacWOB/bitmaps/bitmaps_internal.h"
#include "tests/support/gl_harness.h"
#include "tests/bitmaps/tiff_fixture.h"

#include <GL/gl.h>

#include <cstdlib>
#include <type_traits>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The destructor closes the bitmap, so a copy would leave two sprites closing the same one.
static_assert(!std::is_copy_constructible_v<TypeSprite> && !std::is_copy_assignable_v<TypeSprite>,
              "a sprite owns its bitmap");

namespace {

const int windowPixels = wobtest::windowSize * wobtest::windowSize;

// Each test draws into a real window and reads the pixels back, using a small two-coloured picture
// written to a scratch directory. imageSizes, which has an entry for each open bitmap, shows
// whether bitmaps are closed when they should be.
class BackdropAndSprites : public wobtest::GLFixture {
  protected:
    void SetUp() override {
        GLFixture::SetUp();
        char pattern[] = "/tmp/wob-sprites-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // 4 x 2, left half red, right half green.
        fixture::TiffLayout l;
        l.wide = 4, l.high = 2;
        std::vector<uint8_t> pixels;
        // i % 4 is the column, so columns 0 and 1 are red and 2 and 3 green in both rows.
        for (int i = 0; i < 8; ++i)
            pixels.insert(pixels.end(),
                          {uint8_t(i % 4 < 2 ? 255 : 0), uint8_t(i % 4 < 2 ? 0 : 255), 0});
        ASSERT_TRUE(fixture::WriteTiff(halves = dir + "/halves.tiff", l, pixels));
    }
    void TearDown() override {
        // A backdrop stays set until cleared, so without this it would fill the erases of the next
        // test.
        ClearBackdrop();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string dir, halves;
};

TEST_F(BackdropAndSprites, BackdropFillsEveryEraseUntilCleared) {
    DefineUserCoordinates(-100, 50, 300, 250); // any user rectangle
    ShowBackdrop(halves);
    EraseGraphics(BLUE);
    const int last = wobtest::windowSize - 1;
    // The picture is only 4 x 2, so finding its colours in all four corners shows that it is
    // stretched over the window, whatever the user coordinates are.
    EXPECT_TRUE(wobtest::PixelIsHC(0, 0, RED));
    EXPECT_TRUE(wobtest::PixelIsHC(0, last, RED));
    EXPECT_TRUE(wobtest::PixelIsHC(last, 0, GREEN));
    EXPECT_TRUE(wobtest::PixelIsHC(last, last, GREEN));
    EXPECT_EQ(wobtest::countPixels(BLUE), 0);
    EraseGraphics();
    EXPECT_EQ(wobtest::countPixels(BLUE), 0);

    ClearBackdrop();
    // Without an argument the last colour given still holds, so BLUE appears once the backdrop is
    // gone.
    EraseGraphics();
    EXPECT_EQ(wobtest::countPixels(BLUE), windowPixels);
    EXPECT_TRUE(imageSizes.empty());
    ClearBackdrop(); // nothing set: nothing happens
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BackdropAndSprites, ASecondBackdropClosesTheFirst) {
    ShowBackdrop(halves);
    ASSERT_EQ(imageSizes.size(), 1u);
    // Copied now, because the second ShowBackdrop removes this entry.
    const TypeBMPPointer first = imageSizes.begin()->first;
    ShowBackdrop(halves);
    EXPECT_EQ(imageSizes.size(), 1u);
    // The same file must come back under a new handle; one used again would still be found here.
    EXPECT_EQ(imageSizes.count(first), 0u);
    EXPECT_FALSE(glIsTexture(GLuint(first)));
}

TEST_F(BackdropAndSprites, ABackdropThatFailsToLoadErasesToBlack) {
    CaptureStderr();
    ShowBackdrop(dir + "/missing.tiff");
    EXPECT_EQ(GetCapturedStderr(), "Error: Unable to open image at \"" + dir +
                                       "/missing.tiff\". No such file or directory.\n");
    // The failed backdrop still counts as set, so the erase gives black and not the colour asked
    // for. BLUE is remembered all the same, and shows after ClearBackdrop.
    EraseGraphics(BLUE);
    EXPECT_EQ(wobtest::countPixels(BLACK), windowPixels);
    ClearBackdrop();
    EraseGraphics();
    EXPECT_EQ(wobtest::countPixels(BLUE), windowPixels);
}

TEST_F(BackdropAndSprites, SpriteStandsAtTheCentreUntilShownAndMovesByDisplacements) {
    TypeSprite sprite(halves, RED);
    EXPECT_EQ(sprite.TransparentColour, RED);
    ASSERT_NE(sprite.pBitmap, 0u);
    EXPECT_FALSE(sprite.visible);
    EXPECT_DOUBLE_EQ(sprite.Position.x, 256);
    EXPECT_DOUBLE_EQ(sprite.Position.y, 256);
    EraseGraphics(BLUE);
    EXPECT_EQ(wobtest::countPixels(BLUE), windowPixels); // loading draws nothing

    sprite.ShowAt(TypePoint(100, 100));
    EXPECT_TRUE(sprite.visible);
    sprite.MoveBy(10, -5);
    EXPECT_DOUBLE_EQ(sprite.Position.x, 110);
    EXPECT_DOUBLE_EQ(sprite.Position.y, 95);
    // Both drawings stay: moving erases nothing.
    EXPECT_TRUE(wobtest::PixelIs(100.5, 99.5, RED));
    EXPECT_TRUE(wobtest::PixelIs(110.5, 94.5, RED));
    EXPECT_TRUE(wobtest::PixelIs(113.5, 93.5, GREEN));
    EXPECT_TRUE(wobtest::PixelIs(114.5, 93.5, BLUE));
    EXPECT_TRUE(wobtest::PixelIs(110.5, 92.5, BLUE));

    sprite.Hide();
    EXPECT_FALSE(sprite.visible);
    EXPECT_DOUBLE_EQ(sprite.Position.x, 110);
    EXPECT_DOUBLE_EQ(sprite.Position.y, 95);
}

TEST_F(BackdropAndSprites, SpriteOwnsItsBitmap) {
    // Declared outside the block so that the handle outlives the sprite's first bitmap.
    TypeBMPPointer first = 0;
    {
        TypeSprite sprite(halves);
        EXPECT_EQ(sprite.TransparentColour, WHITE);
        first = sprite.pBitmap;
        sprite.LoadFrom(halves); // the first bitmap is closed
        EXPECT_EQ(imageSizes.count(first), 0u);
        EXPECT_EQ(imageSizes.size(), 1u);
    }
    // Leaving the block destroyed the sprite, which closed its second bitmap.
    EXPECT_TRUE(imageSizes.empty());
}

TEST_F(BackdropAndSprites, SpriteWhoseBitmapFailsKeepsItsStateAndDrawsNothing) {
    TypeSprite sprite;
    EXPECT_EQ(sprite.pBitmap, 0u);
    EXPECT_FALSE(sprite.Position.valid());
    sprite.LoadFrom(halves);
    sprite.ShowAt(TypePoint(30, 40));
    CaptureStderr();
    sprite.LoadFrom(dir + "/missing.tiff");
    // Two messages are expected in this order: the loader's own, then the sprite's.
    EXPECT_EQ(GetCapturedStderr(),
              "Error: Unable to open image at \"" + dir +
                  "/missing.tiff\". No such file or directory.\nTypeSprite::LoadFrom() - Unable to "
                  "load bitmap.\n");
    // Zero means no bitmap. The failed load drops the old one but leaves visibility and position
    // alone.
    EXPECT_EQ(sprite.pBitmap, 0u);
    EXPECT_TRUE(sprite.visible);
    EXPECT_DOUBLE_EQ(sprite.Position.x, 30);
    EXPECT_DOUBLE_EQ(sprite.Position.y, 40);
    EraseGraphics(BLUE);
    // The sprite still counts as visible, so this move would draw if it had a bitmap.
    sprite.MoveBy(5, 5);
    EXPECT_EQ(wobtest::countPixels(BLUE), windowPixels);
}

} // namespace
