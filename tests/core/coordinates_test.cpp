// User and hardware coordinates in a real 512 x 512 window: conversions with
// a custom rectangle, pixel mode following reshapes, and where drawing lands.
#include "tests/support/gl_harness.h"

#include "MacWOB/core/internal.h"

#include <GL/freeglut.h>

using wobtest::windowSize;

class Coordinates : public wobtest::GLFixture {};

TEST_F(Coordinates, CustomRectangleConvertsBothWays) {
    DefineUserCoordinates(0, 0, 1024, 768);
    EXPECT_TRUE(useCustomCoordinates);
    EXPECT_EQ(HCxMax(), 512);
    EXPECT_EQ(HCyMax(), 512);
    // Hardware y grows downwards and user y upwards, so y is flipped as well as scaled: x = 256 *
    // 1024 / 512 = 512, y = (512 - 128) * 768 / 512 = 576.
    TypePoint P = HCToTypePoint(256, 128);
    EXPECT_DOUBLE_EQ(P.x, 512);
    EXPECT_DOUBLE_EQ(P.y, 576);
    EXPECT_DOUBLE_EQ(TypePoint(512, 576).HCx(), 256);
    EXPECT_DOUBLE_EQ(TypePoint(512, 576).HCy(), 128);
    EXPECT_DOUBLE_EQ(xMin(), 0);
    EXPECT_DOUBLE_EQ(xMax(), 1024);
    EXPECT_DOUBLE_EQ(yMax(), 768);
    TypePoint C = CentrePoint();
    EXPECT_DOUBLE_EQ(C.x, 512);
    EXPECT_DOUBLE_EQ(C.y, 384);
    EXPECT_DOUBLE_EQ(MaximumRadius(), 384);
    // GetGDA answers in hardware units even under a custom rectangle, while PointInGDA judges user
    // coordinates, so the two must not be mixed.
    TypePointPair gda = GetGDA();
    EXPECT_TRUE(SamePoint(gda.P1, TypePoint(0, 0)) && SamePoint(gda.P2, TypePoint(512, 512)));
    EXPECT_TRUE(PointInGDA(TypePoint(1024, 768))); // the border counts
    EXPECT_TRUE(PointInGDA(TypePoint(0, 0)));
    EXPECT_FALSE(PointInGDA(TypePoint(1025, 10)));

    // A mirrored rectangle flips the picture.
    DefineUserCoordinates(1024, 0, 0, 768);
    // User x now falls from left to right: 128 pixels from the left edge is 1024 - 128 * 2 = 768.
    EXPECT_DOUBLE_EQ(TypePoint(1024, 0).HCx(), 0);
    EXPECT_DOUBLE_EQ(HCToTypePoint(128, 0).x, 768);
}

TEST_F(Coordinates, DrawingIsSqueezedIntoTheWindow) {
    DefineUserCoordinates(0, 0, 1024, 768);
    FillColor = RectangleColor = RED;
    FillRectangle(512, 0, 1024, 384); // the lower-right quarter of the user rectangle
    // The quarter covers hardware x and y from 256 to 512, so (200, 300) is left of it and (300,
    // 200) above it. PixelIs takes user coordinates instead.
    EXPECT_TRUE(wobtest::PixelIsHC(300, 300, RED));
    EXPECT_TRUE(wobtest::PixelIsHC(500, 500, RED));
    EXPECT_TRUE(wobtest::PixelIsHC(200, 300, BLACK));
    EXPECT_TRUE(wobtest::PixelIsHC(300, 200, BLACK));
    EXPECT_TRUE(wobtest::PixelIs(700, 100, RED));
}

// Keeping its proportions, 1024 x 768 in 512 x 512 is 512 x 384 pixels
// with 64 rows above and below; 1000 x 500 of another rectangle grows it
// across. Drawing, conversions both ways and text in pixels agree; the
// rectangle itself stays as chosen.
TEST_F(Coordinates, KeptProportionsFitTheRectangleAndShowBeyondIt) {
    DefineUserCoordinates(0, 0, 1024, 768);
    KeepUserAspectRatio(true);
    EXPECT_DOUBLE_EQ(xMax(), 1024);
    EXPECT_DOUBLE_EQ(yMax(), 768);
    const struct {
        double x, y, hx, hy; // a user point and its window pixel
    } points[] = {{0, 0, 0, 448}, {1024, 768, 512, 64}, {512, 384, 256, 256}, {0, 896, 0, 0}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_DOUBLE_EQ(TypePoint(p.x, p.y).HCx(), p.hx);
        EXPECT_DOUBLE_EQ(TypePoint(p.x, p.y).HCy(), p.hy);
        TypePoint back = HCToTypePoint(p.hx, p.hy);
        EXPECT_DOUBLE_EQ(back.x, p.x);
        EXPECT_DOUBLE_EQ(back.y, p.y);
    }
    FillColor = RectangleColor = RED;
    FillRectangle(0, 0, 1024, 768);
    EXPECT_TRUE(wobtest::PixelIsHC(5, 70, RED));
    EXPECT_TRUE(wobtest::PixelIsHC(506, 440, RED));
    EXPECT_TRUE(wobtest::PixelIsHC(5, 60, BLACK));
    EXPECT_TRUE(wobtest::PixelIsHC(506, 452, BLACK));
    FillColor = RectangleColor = BLUE;
    FillRectangle(0, 800, 100, 850); // beyond the rectangle, still in the window
    EXPECT_TRUE(wobtest::PixelIsHC(20, 30, BLUE));

    DefineUserCoordinates(0, 0, 100, 100);
    EXPECT_DOUBLE_EQ(TypePoint(0, 0).HCx(), 0);
    EXPECT_DOUBLE_EQ(TypePoint(100, 100).HCy(), 0);
    KeepUserAspectRatio(false);
    DefineUserCoordinates(0, 0, 1024, 768);
    EXPECT_DOUBLE_EQ(HCToTypePoint(256, 128).y, 576) << "stretched again";
}

TEST_F(Coordinates, PixelModeFollowsReshapes) {
    ASSERT_FALSE(useCustomCoordinates); // the fixture chose the window's own rectangle
    glutReshapeWindow(640, 480);
    // glutReshapeWindow only requests the new size; without this wait the checks below could still
    // see the old one.
    ASSERT_TRUE(wobtest::waitForWindowSize(640, 480));
    EXPECT_DOUBLE_EQ(xMax(), 640);
    EXPECT_DOUBLE_EQ(yMax(), 480);
    EXPECT_TRUE(SamePoint(ClipBox.P1, TypePoint(0, 480)));
    EXPECT_TRUE(SamePoint(ClipBox.P2, TypePoint(640, 0)));
    EXPECT_EQ(ClipRectHCXMax, 640);
    EXPECT_EQ(ClipRectHCYMax, 480);
    EXPECT_DOUBLE_EQ(ClipRectYMax, 480);
    TypePoint P = HCToTypePoint(10, 20);
    EXPECT_DOUBLE_EQ(P.x, 10);
    EXPECT_DOUBLE_EQ(P.y, 460);
    EXPECT_DOUBLE_EQ(TypePoint(10, 460).HCy(), 20);

    // Custom coordinates survive a reshape: only the viewport changes.
    DefineUserCoordinates(0, 0, 1024, 768);
    glutReshapeWindow(windowSize, windowSize);
    ASSERT_TRUE(wobtest::waitForWindowSize(windowSize, windowSize));
    EXPECT_DOUBLE_EQ(xMax(), 1024);
    // The clip rectangle keeps the 640 it got in pixel mode, although xMax is already 1024.
    EXPECT_DOUBLE_EQ(ClipRectXMax, 640);
    EXPECT_DOUBLE_EQ(HCToTypePoint(256, 128).y, 576);
}

// A window opened at the size of the user rectangle and resized later keeps
// that rectangle when its proportions are kept: choosing it is no return to
// pixel mode, which would have the rectangle follow the window's pixels.
TEST_F(Coordinates, KeptRectangleOfTheWindowsOwnSizeSurvivesAReshape) {
    KeepUserAspectRatio(true);
    DefineUserCoordinates(0, 0, windowSize, windowSize);
    glutReshapeWindow(640, 480);
    ASSERT_TRUE(wobtest::waitForWindowSize(640, 480));
    EXPECT_DOUBLE_EQ(xMax(), windowSize);
    EXPECT_DOUBLE_EQ(yMax(), windowSize);
    EXPECT_DOUBLE_EQ(TypePoint(windowSize / 2, windowSize / 2).HCx(), 320) << "centred";
    EXPECT_DOUBLE_EQ(TypePoint(0, 0).HCx(), 80) << "scaled to fit, proportions kept";
    KeepUserAspectRatio(false);
    glutReshapeWindow(windowSize, windowSize);
    ASSERT_TRUE(wobtest::waitForWindowSize(windowSize, windowSize));
    DefineUserCoordinates(0, 0, windowSize, windowSize);
    EXPECT_FALSE(useCustomCoordinates) << "pixel mode again";
}

TEST_F(Coordinates, GridSnapping) {
    // The results fit a spacing of 20: 29 / 20 = 1.45 rounds to 1, 31 / 20 = 1.55 to 2.
    TypePoint P = NearestGridPosition(TypePoint(29, 31));
    EXPECT_DOUBLE_EQ(P.x, 20);
    EXPECT_DOUBLE_EQ(P.y, 40);
    GridXSpacing = 50;
    EXPECT_DOUBLE_EQ(NearestGridPosition(TypePoint(-30, 0)).x, 0); // Round(-0.6) is 0
}
