// Every gallery panel drawn into a real window and checked against expected
// pixels: for each case, whether the colour appears within one pixel of a
// point given in the panel's user coordinates (or, for text, within a few).
#include "examples/gallery/panels.h"

#include "tests/gallery/capture.h"
#include "tests/support/gl_harness.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace {

using gallery::PixelRect;

// The cell the tests draw panels into: the window's upper-left corner.
const PixelRect kCell = {0, wobtest::windowSize - gallery::cellHeight, gallery::cellWidth,
                         gallery::cellHeight};

// One expected colour at one spot. The gap between the two limits is deliberate: a best coverage
// of 0.3 fails a present row and an absent row alike, so a faint result cannot satisfy either.
struct PixelCase {
    const char* panel;
    double x, y; // user coordinates of the panel
    long colour;
    bool present; // the colour covers 0.4 of some pixel within `radius`, or less
                  // than 0.2 of every one
    int radius;
    const char* what;
};

// Has to equal the colour the Grid panel draws its lines in, since the rows marked present look
// for this exact hue blended over the background.
const long kGrid = 0x64C8C8FF;

// Keep the rows of one panel together, because a panel is redrawn only when the name changes from
// one row to the next. Points are worked out from the shapes: the octagon about (60, 110) has
// neighbouring vertices (60, 160) and (95.36, 145.36), whose midpoint is (77.68, 152.68). The
// circle of radius 50 passes at 67.5 degrees through (79.13, 156.19), 3.8 units further out, where
// no blue may be. Many absent rows search radius 3, which makes them stricter, while a larger
// radius makes a present row more lenient.
const PixelCase kCases[] = {
    // An octagon: its vertices and edges, but not the circle it approximates.
    {"Circles", 110, 110, BLUE, true, 1, "octagon vertex at 3 o'clock"},
    {"Circles", 77.68, 152.68, BLUE, true, 1, "octagon edge between the top vertices"},
    {"Circles", 79.13, 156.19, BLUE, false, 1, "the true circle outside that edge"},
    {"Circles", 205.31, 151.96, BLUE, true, 1, "default-count circle of radius 40"},
    {"Circles", 60, 30, YELLOW, true, 1, "filled disk"},
    {"Circles", 60, 52, BLUE, true, 1, "outline over the filled disk"},
    {"Circles", 190, 63, RED, true, 1, "circle by diameter, top"},
    {"Circles", 190, 35, RED, false, 3, "circle by diameter, centre"},

    {"Ellipses", 10, 130, BLUE, true, 1, "ellipse in a box, left end"},
    {"Ellipses", 65, 160, BLUE, true, 1, "ellipse in a box, top"},
    {"Ellipses", 65, 130, BLUE, false, 3, "ellipse in a box, centre"},
    {"Ellipses", 193, 130, YELLOW, true, 1, "filled ellipse, centre"},
    {"Ellipses", 193, 130, BLUE, false, 3, "filled ellipse outline stays on the rim"},
    {"Ellipses", 193, 160, BLUE, true, 1, "filled ellipse, outline at the top"},
    {"Ellipses", 110, 45, BLUE, true, 1, "ellipse by axes, end of the horizontal axis"},
    {"Ellipses", 60, 75, BLUE, true, 1, "ellipse by axes, end of the vertical axis"},
    {"Ellipses", 60, 45, BLUE, false, 3, "ellipse by axes, centre"},
    {"Ellipses", 240, 45, RED, true, 1, "ellipse by centre, first radial point"},
    {"Ellipses", 190, 75, RED, true, 1, "ellipse by centre, second radial point"},

    {"Arcs", -0.5, 0.5, RED, true, 1, "quarter arc, start"},
    {"Arcs", -0.634, 1.0, RED, true, 1, "quarter arc, 30 degrees"},
    {"Arcs", -1.5, 1.5, RED, true, 1, "quarter arc, end"},
    {"Arcs", -2.5, 0.5, RED, false, 3, "quarter arc, not on the left"},
    {"Arcs", -1.5, -0.5, RED, false, 3, "quarter arc, not at the bottom"},
    {"Arcs", 1.5, 1.5, BLUE, true, 1, "three-quarter arc, start at the top"},
    {"Arcs", 0.5, 0.5, BLUE, true, 1, "three-quarter arc, left"},
    {"Arcs", 1.5, -0.5, BLUE, true, 1, "three-quarter arc, bottom"},
    {"Arcs", 2.5, 0.5, BLUE, true, 1, "three-quarter arc, end at the right"},
    {"Arcs", 2.207, 1.207, BLUE, false, 3, "three-quarter arc, open quarter"},
    {"Arcs", 0, -0.7, BLACK, true, 1, "elliptic arc, top"},
    {"Arcs", 0, -1.9, BLACK, false, 3, "elliptic arc, no lower half"},

    {"Rays and lines", 150, 150, RED, true, 1, "ray beyond Q"},
    {"Rays and lines", 20, 20, RED, false, 3, "ray not behind P"},
    {"Rays and lines", 40, 100, BLUE, true, 1, "infinite line beyond P"},
    {"Rays and lines", 120, 20, BLUE, true, 1, "infinite line beyond Q"},
    {"Rays and lines", 3, 10, GREEN, true, 1, "horizontal line, left edge"},
    {"Rays and lines", 250, 10, GREEN, true, 1, "horizontal line, right edge"},
    {"Rays and lines", 220, 165, BLACK, true, 1, "vertical ray to the top"},
    {"Rays and lines", 220, 90, BLACK, false, 3, "vertical ray not below P"},

    {"Arrows", 40, 0, RED, true, 1, "closed arrow, shaft"},
    {"Arrows", 80, 5, RED, true, 1, "closed arrow, base of the head"},
    {"Arrows", 90, 5, RED, true, 1, "closed arrow, side of the head"},
    {"Arrows", 90, 0, RED, false, 1, "closed arrow, no shaft inside the head"},
    {"Arrows", 90, -60, BLUE, true, 1, "open arrow, shaft to the tip"},
    {"Arrows", 80, -50, BLUE, true, 1, "open arrow, end of a stroke"},
    {"Arrows", 80, -55, BLUE, false, 1, "open arrow, no base"},

    {"Axes", 60, 0, RED, true, 1, "x axis"},
    {"Axes", 25, 30, RED, true, 1, "y axis"},
    {"Axes", 75, 3, RED, true, 1, "x tick at 75"},
    {"Axes", 50, 3, RED, false, 2, "no x tick at 50"},
    {"Axes", 28.5, 50, RED, true, 1, "y tick at 50"},
    {"Axes", 28.5, 25, RED, false, 2, "no y tick at 25"},

    {"Grid", 50, 20, kGrid, true, 1, "horizontal line at 20"},
    {"Grid", 40, 30, kGrid, true, 1, "vertical line at 40"},
    {"Grid", 50, 30, kGrid, false, 3, "between lines"},
    {"Grid", 90, 50, kGrid, false, 3, "between lines near the maximum corner"},

    {"Primitives", 35, 30, YELLOW, true, 1, "filled rectangle"},
    {"Primitives", 40, 90, GREEN, true, 1, "filled pentagon"},
    {"Primitives", 40, 145, RED, true, 1, "marker"},
    {"Primitives", 195, 90, RED, true, 1, "clipped segment inside the box"},
    {"Primitives", 145, 76.4, RED, false, 1, "clipped segment trimmed outside the box"},

    {"Text", 20, 145, BLACK, true, 6, "DrawTextAt"},
    {"Text", 236, 115, BLUE, true, 6, "DrawTextLeftOf, before its end"},
    {"Text", 252, 115, BLUE, false, 3, "DrawTextLeftOf, nothing after its end"},
    {"Text", 128, 85, RED, true, 6, "DrawTextCentredAt"},
    {"Text", 20, 40, BLACK, true, 4, "wrapped second line"},

    {"Generic image", 70, 80, YELLOW, true, 1, "face fill"},
    {"Generic image", 60, 88, BLACK, true, 1, "eye, a thick point"},
    {"Generic image", 70, 117, RED, true, 1, "hat"},
    {"Generic image", 100.5, 80, BLUE, true, 1, "face outline, an ellipse at the origin"},
    {"Generic image", 175.1, 105.9, RED, true, 1, "hat of the scaled, rotated copy"},
    {"Generic image", 190, 117.2, RED, false, 3, "no unrotated hat"},

    {"Image sequence", 23, 68, BLUE, true, 1, "frame 0: first image"},
    {"Image sequence", 23, 98, BLUE, false, 3, "frame 0: not the second"},
    {"Image sequence", 107, 98, BLUE, true, 1, "frame 2: second image"},
    {"Image sequence", 107, 68, BLUE, false, 3, "frame 2: not the first"},
    {"Image sequence", 149, 128, BLUE, true, 1, "frame 3: third image"},
    {"Image sequence", 191, 68, BLUE, true, 1, "frame 4: the first again"},

    {"Move-draw-paint", 128, 161.5, BLACK, true, 1, "top point rescaled to the margin"},
    {"Move-draw-paint", 55.07, 10.5, BLACK, true, 1, "lower-left point rescaled to the margin"},
    {"Move-draw-paint", 128, 86, BLACK, false, 3, "empty middle of the star"},
};

class GalleryPanels : public wobtest::GLFixture {
  protected:
    // The sample data is loaded once for the whole suite, before its first test, and not again for
    // each panel.
    static void SetUpTestSuite() { ASSERT_TRUE(gallery::loadSamples(GALLERY_DATA_DIR)); }
};

// Window pixel (lower-left origin) under a point of the panel.
void toPixel(const gallery::Panel& p, double x, double y, int& px, int& py) {
    // Uses the same drawing area inside the cell as the pixel count in the last test, so margins
    // around the panel are allowed for.
    PixelRect a = gallery::drawingArea(kCell);
    // Linear map from user range to pixels: a point halfway between xmin and xmax lands at a.x +
    // a.w / 2. The floor matters for positions below zero, which a bare cast would round up
    // towards zero.
    px = static_cast<int>(std::floor(a.x + (x - p.xmin) / (p.xmax - p.xmin) * a.w));
    py = static_cast<int>(std::floor(a.y + (y - p.ymin) / (p.ymax - p.ymin) * a.h));
}

// How much of `colour` a pixel holds over the panel background: lines and
// text are drawn smooth, so their pixels are blends of the two. A pixel whose
// colour lies off the blend line (another colour) holds none of it.
double coverage(const unsigned char* px, long colour) {
    // The colour asked for must differ from the background, otherwise d is all zeros and the
    // division by dd has no meaning.
    wobtest::RGBA t = wobtest::rgbaOf(colour), b = wobtest::rgbaOf(gallery::background);
    double d[3] = {double(t.r - b.r), double(t.g - b.g), double(t.b - b.b)};
    double c[3] = {double(px[0] - b.r), double(px[1] - b.g), double(px[2] - b.b)};
    double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Projects the pixel's offset from the background onto the line towards the colour: 0 is pure
    // background, 1 the full colour. If the two differ only by 200 in one channel, a pixel 100
    // along that channel gives 0.5. The result is not clamped and can be negative on the far side
    // of the background.
    double alpha = (c[0] * d[0] + c[1] * d[1] + c[2] * d[2]) / dd;
    // Squared distance of the pixel from the blend line, summed over the three channels. It is
    // what tells a different colour from a weak blend, as the projection alone could give both the
    // same alpha.
    double off = 0;
    for (int i = 0; i < 3; ++i)
        off += (c[i] - alpha * d[i]) * (c[i] - alpha * d[i]);
    // Compares squares to save a root: up to 48 channel steps off the line still count as a blend.
    return off <= 48.0 * 48.0 ? alpha : 0.0;
}

// The most of `colour` any pixel within radius of (px, py) holds.
double mostCoverage(int px, int py, int radius, long colour) {
    // An odd side keeps (px, py) in the centre: radius 1 reads 3 x 3 pixels, radius 6 reads 13 x
    // 13.
    int side = 2 * radius + 1;
    std::vector<unsigned char> block(static_cast<size_t>(side) * side * 4);
    // The panel has just been drawn to the back buffer and no swap happens in between, so that is
    // where its pixels are.
    glReadBuffer(GL_BACK);
    // Rows must come back without padding to fit the block. At alignment 8, for instance, a
    // 3-pixel row of 12 bytes would be padded to 16 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(px - radius, py - radius, side, side, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    // Starting from zero also means that negative projections are reported as no coverage.
    double most = 0;
    for (size_t i = 0; i < block.size(); i += 4)
        most = std::max(most, coverage(&block[i], colour));
    return most;
}

// Walks the table once, drawing each panel when its first row comes up and reading pixels back for
// every row.
TEST_F(GalleryPanels, DrawWhatTheyShow) {
    std::string drawn;
    for (const PixelCase& c : kCases) {
        const gallery::Panel* panel = gallery::findPanel(c.panel);
        // Stops the test on an unknown title, because the pointer is dereferenced just below.
        ASSERT_NE(panel, nullptr) << c.panel;
        // Compares text, not pointers, since drawn is a std::string. Later rows of the same panel
        // read the picture already in the buffer.
        if (drawn != c.panel) {
            gallery::drawPanel(*panel, kCell);
            drawn = c.panel;
        }
        int px, py;
        toPixel(*panel, c.x, c.y, px, py);
        double most = mostCoverage(px, py, c.radius, c.colour);
        // An EXPECT lets the remaining rows run after a failure, so one run shows every wrong
        // spot.
        EXPECT_TRUE(c.present ? most >= 0.4 : most < 0.2)
            << c.panel << ": " << c.what << " at (" << c.x << ", " << c.y << "), window pixel ("
            << px << ", " << py << "): coverage " << most;
    }
}

// What GL receives from a panel, in the panel's user coordinates.
gallerytest::Capture capturePanel(const char* title) {
    const gallery::Panel* p = gallery::findPanel(title);
    // ASSERT_NE cannot be used here, as it returns without a value and this function has one to
    // return. The empty capture returned below makes the callers' checks for segments fail in
    // place of a null dereference.
    EXPECT_NE(p, nullptr) << title;
    if (p == nullptr)
        return {};
    // The panel's draw function is called directly here, without drawPanel, so its coordinate
    // range has to be set first.
    DefineUserCoordinates(p->xmin, p->ymin, p->xmax, p->ymax);
    return gallerytest::capture(p->draw);
}

// Segments with both ends on the circle about c of radius r.
int segmentsOn(const gallerytest::Capture& got, const TypePoint& c, double r) {
    int n = 0;
    for (const auto& s : got.lines) {
        // Adds 1 for a segment whose two ends both lie on the circle, and looks at nothing between
        // them, so the chords of a polygon count. The radius keeps concentric circles apart, as
        // with 40 and 10 about (190, 115) below.
        n += std::fabs(Distance(s.a, c) - r) < 1e-3 && std::fabs(Distance(s.b, c) - r) < 1e-3;
    }
    return n;
}

// Checks the segments themselves, which pixels cannot settle: a circle of 126 pieces and one of
// 120 would look alike on screen.
TEST_F(GalleryPanels, CurveGeometry) {
    using gallerytest::hasSegment;
    gallerytest::Capture circles = capturePanel("Circles");
    // The count alone would also accept an octagon with a flat side on top, so the next check pins
    // the edge from the top vertex to the one at 45 degrees.
    EXPECT_EQ(segmentsOn(circles, {60, 110}, 50), 8) << "the octagon";
    EXPECT_TRUE(
        hasSegment(circles, {60, 160}, {60 + 50 * std::sqrt(0.5), 110 + 50 * std::sqrt(0.5)}))
        << "the octagon starts at the top";
    // 40 pi is 125.66 and gives 126, while 10 pi is 31.42 and gives 31, so a piece is about two
    // units long at either size.
    EXPECT_EQ(segmentsOn(circles, {190, 115}, 40), 126) << "40 pi rounded";
    EXPECT_EQ(segmentsOn(circles, {190, 115}, 10), 31) << "10 pi rounded";

    gallerytest::Capture arcs = capturePanel("Arcs");
    // The centres are 3 apart and both radii are 1, so neither arc's segments can be counted for
    // the other. The sweeps give 90 / 30 = 3 and 270 / 30 = 9.
    EXPECT_EQ(segmentsOn(arcs, {-1.5, 0.5}, 1), 3) << "quarter of radius 1: a piece per 30 degrees";
    EXPECT_EQ(segmentsOn(arcs, {1.5, 0.5}, 1), 9) << "three quarters of radius 1";

    // The arrow runs from (0, 0) to (100, 0) with a head 20 long and 20 wide, which puts the base
    // corners at (80, -10) and (80, 10) and ends the shaft at x = 80.
    gallerytest::Capture arrows = capturePanel("Arrows");
    EXPECT_TRUE(hasSegment(arrows, {0, 0}, {80, 0}));
    EXPECT_TRUE(hasSegment(arrows, {100, 0}, {80, -10}));
    EXPECT_TRUE(hasSegment(arrows, {100, 0}, {80, 10}));
    EXPECT_TRUE(hasSegment(arrows, {80, -10}, {80, 10}));
    EXPECT_FALSE(hasSegment(arrows, {0, 0}, {100, 0})) << "a closed head has no full shaft";

    gallerytest::Capture axes = capturePanel("Axes");
    // Ticks are 50 apart and 5 high, so the pixel rows that probe at y = 3 fall inside them. The
    // next step, 75 + 50 = 125, is the axis maximum and gets none.
    for (double x : {-25.0, 25.0, 75.0})
        EXPECT_TRUE(hasSegment(axes, {x, 5}, {x, 0})) << "tick at " << x;
    EXPECT_FALSE(hasSegment(axes, {125, 5}, {125, 0})) << "no tick at the maximum";

    gallerytest::Capture grid = capturePanel("Grid");
    // Three horizontal and five vertical lines make 8. With the count exact, the loops below also
    // prove that no line is drawn at the maxima, y = 60 and x = 100.
    EXPECT_EQ(grid.lines.size(), 8u) << grid;
    for (double y : {0.0, 20.0, 40.0})
        EXPECT_TRUE(hasSegment(grid, {0, y}, {100, y})) << y;
    for (double x : {0.0, 20.0, 40.0, 60.0, 80.0})
        EXPECT_TRUE(hasSegment(grid, {x, 0}, {x, 60})) << x;
}

// Every panel of the gallery has cases above, and each draws something.
TEST_F(GalleryPanels, EveryPanelIsChecked) {
    // Guards the table: a panel added to the gallery without a row in kCases fails here by its
    // title.
    for (const gallery::Panel& p : gallery::panels()) {
        bool checked = false;
        for (const PixelCase& c : kCases)
            checked = checked || std::string(c.panel) == p.title;
        EXPECT_TRUE(checked) << p.title;
        gallery::drawPanel(p, kCell);
        PixelRect a = gallery::drawingArea(kCell);
        // Four bytes a pixel make each row a multiple of 4, so rows are packed tight at GL's
        // default alignment.
        std::vector<unsigned char> px(static_cast<size_t>(a.w) * a.h * 4);
        glReadPixels(a.x, a.y, a.w, a.h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        wobtest::RGBA bg = wobtest::rgbaOf(gallery::background);
        int drawnPixels = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            // A pixel counts once if any of its colour channels differs from the background; alpha
            // is ignored.
            drawnPixels += px[i] != bg.r || px[i + 1] != bg.g || px[i + 2] != bg.b;
        }
        // Asks for more than 50 pixels, so a few stray ones do not pass for a drawing.
        EXPECT_GT(drawnPixels, 50) << p.title;
    }
}

} // namespace
