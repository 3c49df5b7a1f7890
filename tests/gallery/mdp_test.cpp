// Move-draw-paint graphics: the extent and centroid rules, the file format,
// the paint colour, and the lines Show and ShowRescaled hand to GL.
#include "tests/gallery/capture.h"
#include "tests/support/gl_harness.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using gallerytest::Capture;
using gallerytest::capture;
using gallerytest::hasSegment;

// Walks the list from start and writes each node as its letter and numbers, so one string
// comparison checks order, kinds and values. Paint nodes print their three colour parts, the
// others their point.
std::string commands(const MDPGraphics& g) {
    std::ostringstream s;
    for (const MDPNode* n = g.start; n != nullptr; n = n->next) {
        if (n != g.start)
            s << " ";
        if (n->cmd == 'P') {
            s << "P" << n->rpc << "," << n->gpc << "," << n->bpc;
        } else {
            s << n->cmd << n->x << "," << n->y;
        }
    }
    return s.str();
}

// A drawing file in the temporary directory, removed with the object.
class TempFile {
  public:
    explicit TempFile(const std::string& text) {
        // mkstemp overwrites the six X's with the name it chose, so this must be a writable array
        // and is copied to path_ only after the call.
        char name[] = "/tmp/mdp_testXXXXXX";
        int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            ssize_t written = write(fd, text.data(), text.size());
            (void)written;
            // Closed before the constructor returns, as the drawing opens the file again by its
            // path.
            close(fd);
        }
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The first point sets both ends of the extent and later ones widen it: (2, 3), then (-1, 5),
// gives x from -1 to 2 and y from 3 to 5.
TEST(MDPGraphicsModel, ExtentFollowsAppendsOnly) {
    MDPGraphics g;
    EXPECT_TRUE(g.first);
    EXPECT_EQ(g.start, nullptr);
    g.AppendMoveTo(2, 3);
    g.AppendDrawTo(-1, 5);
    EXPECT_FALSE(g.first);
    EXPECT_EQ(g.xmin, -1);
    EXPECT_EQ(g.ymin, 3);
    EXPECT_EQ(g.xmax, 2);
    EXPECT_EQ(g.ymax, 5);
    // Taken as a point, the 100 would push xmax up to 100; paint commands must leave the extent
    // alone.
    g.AppendPaintFrom(100, 0, 0);
    // The transforms change the nodes but not the stored extent. After these two calls the x
    // values are 24 and 18, yet xmax is still 2, so the extent cannot be used as the bounds of a
    // transformed drawing.
    g.TranslateBy(10, 0);
    g.ScaleBy(2, 2);
    g.RotateAbout(TypePoint(0, 0), 1.0);
    EXPECT_EQ(g.xmin, -1);
    EXPECT_EQ(g.ymin, 3);
    EXPECT_EQ(g.xmax, 2);
    EXPECT_EQ(g.ymax, 5);
    EXPECT_EQ(g.end->cmd, 'P');
    EXPECT_EQ(g.end->rpc, 100) << "paint commands carry no point to move";
}

TEST(MDPGraphicsModel, TransformsAndCentroid) {
    MDPGraphics g;
    // With no points to average, the result is an invalid point instead of a division by zero.
    EXPECT_FALSE(g.Centroid().valid());
    g.AppendPaintFrom(1, 2, 3);
    EXPECT_FALSE(g.Centroid().valid()) << "no move or draw command";

    MDPGraphics t; // the triangle, closed back at its first point
    t.AppendMoveTo(0, 0);
    t.AppendDrawTo(10, 0);
    t.AppendDrawTo(10, 10);
    t.AppendDrawTo(0, 0);
    t.AppendPaintFrom(100, 0, 0);
    // The average runs over commands, not distinct corners: x is (0 + 10 + 10 + 0) / 4 = 5 and y
    // is (0 + 0 + 10 + 0) / 4 = 2.5.
    EXPECT_EQ(t.Centroid(), TypePoint(5, 2.5)) << "the repeated point counts twice";
    t.TranslateBy(1, -1);
    EXPECT_EQ(commands(t), "M1,-1 D11,-1 D11,9 D1,-1 P100,0,0");
    t.ScaleBy(2, 3);
    EXPECT_EQ(commands(t), "M2,-3 D22,-3 D22,27 D2,-3 P100,0,0");
    // Placing moves the centroid onto the target. It stands at (12, 4.5) after the scaling, so
    // every point shifts by (-12, -4.5).
    t.PlaceAt(TypePoint(0, 0));
    EXPECT_EQ(t.Centroid(), TypePoint(0, 0));

    MDPGraphics r;
    r.AppendMoveTo(3, 1);
    // The angle is in radians. The point lies one unit to the right of the centre, and a quarter
    // turn counterclockwise puts it one unit above.
    r.RotateAbout(TypePoint(2, 1), PI / 2);
    EXPECT_EQ(TypePoint(r.start->x, r.start->y), TypePoint(2, 2));
}

struct LoadCase {
    const char* what;
    const char* text;
    const char* commands;
};

TEST(MDPGraphicsFile, Reading) {
    // Characters that are not commands are skipped, but a command whose numbers cannot be read
    // ends the load. That is why the well-formed "D 5 5" after "D x y" never arrives. Neither case
    // prints anything.
    const LoadCase cases[] = {
        {"the triangle", "M 0 0 D 10 0 D 10 10 D 0 0 P 100 0 0\n",
         "M0,0 D10,0 D10,10 D0,0 P100,0,0"},
        {"lower-case m and its numbers are skipped", "m 5 5 M 1 2", "M1,2"},
        {"unknown characters are skipped", "# drawing\nM 1 2 ; D 3 4", "M1,2 D3,4"},
        {"no white space at the end", "M 1 2\nD 3 4", "M1,2 D3,4"},
        {"a truncated command ends the file", "M 1 2 D 3", "M1,2"},
        {"letters where numbers belong", "M 1 2 D x y D 5 5", "M1,2"},
        {"empty", "", ""},
    };
    for (const LoadCase& k : cases) {
        // Has to outlive the load below, since its destructor deletes the file.
        TempFile f(k.text);
        testing::internal::CaptureStderr();
        MDPGraphics g(f.path());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << k.what;
        EXPECT_EQ(commands(g), k.commands) << k.what;
    }

    TempFile more("D 7 8");
    MDPGraphics g;
    g.AppendMoveTo(1, 1);
    g.LoadFrom(more.path());
    EXPECT_EQ(commands(g), "M1,1 D7,8") << "loading appends";
    // Loaded points widen the extent just as appended ones do.
    EXPECT_EQ(g.xmax, 7);

    testing::internal::CaptureStderr();
    // A file that cannot be opened gives an empty drawing and no message.
    MDPGraphics missing("/nonexistent/drawing.mdp");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(missing.start, nullptr);
}

TEST(MDPGraphicsPaint, ColourFromPercentages) {
    // Each percentage becomes a byte, packed as red, green, blue and a last byte of FF. 50 gives
    // 127.5 and so 0x80, and 0.2 gives 0.51 and so 1. Huge or invalid values become 0; converting
    // them straight to an integer would be undefined.
    const struct {
        double r, g, b;
        long colour;
    } cases[] = {
        {100, 50, 0, 0xFF8000FF}, // 127.5 rounds up
        {0, 0, 100, 0x0000FFFF},
        {50, 0.2, 99.9, 0x8001FFFF},
        {200, 0, 0, 0xFE0000FF}, // 510 kept to its low 8 bits
        {1e300, 0, invalidValue, 0x000000FF},
    };
    for (const auto& k : cases) {
        MDPGraphics g;
        g.AppendPaintFrom(k.r, k.g, k.b);
        // Starts from a colour that no case expects, so a paint command that did nothing would be
        // noticed.
        FillColor = YELLOW;
        testing::internal::CaptureStderr();
        g.Show();
        // The message appears even though the fill colour is set as well.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Attempted to PaintFrom - function not implemented yet.\n");
        EXPECT_EQ(FillColor, k.colour) << k.r << " " << k.g << " " << k.b;
    }
}

class MDPDrawing : public wobtest::GLFixture {};

TEST_F(MDPDrawing, ShowDrawsFromThePen) {
    DefineUserCoordinates(0, 0, 20, 20);
    MDPGraphics g;
    g.AppendDrawTo(5, 5); // before any move: from the invalid pen, nothing
    g.AppendMoveTo(0, 0);
    g.AppendDrawTo(10, 0);
    g.AppendDrawTo(10, 10);
    g.AppendMoveTo(1, 1);
    g.AppendDrawTo(2, 2);
    Capture got = capture([&] { g.Show(); });
    // hasSegment only proves presence, so the count rules out extras, such as a stroke from (10,
    // 10) to (1, 1) across the second move.
    EXPECT_EQ(got.lines.size(), 3u) << got;
    EXPECT_TRUE(hasSegment(got, {0, 0}, {10, 0}));
    EXPECT_TRUE(hasSegment(got, {10, 0}, {10, 10}));
    EXPECT_TRUE(hasSegment(got, {1, 1}, {2, 2}));
}

struct RescaleCase {
    const char* what;
    std::vector<TypePoint> points; // a move, then draws
    std::vector<gallerytest::Segment> want;
};

TEST_F(MDPDrawing, ShowRescaledFillsTheRectangleInsideTheMargin) {
    DefineUserCoordinates(0, 0, 1024, 768);
    // A margin of 10 leaves x from 10 to 1014 and y from 10 to 758, and each axis has its own
    // factor: 1004 / 100 and 748 / 50 in the first case. With y from 0 to 40 the factor is 18.7,
    // so 20 lands on 10 + 374 = 384. An axis without extent cannot be divided by, so it keeps its
    // scale and starts at the margin.
    const RescaleCase cases[] = {
        {"extent 0..100 x 0..50", {{0, 0}, {100, 50}}, {{{10, 10}, {1014, 758}}}},
        {"no height: y unscaled", {{0, 5}, {100, 5}}, {{{10, 10}, {1014, 10}}}},
        {"no width: x unscaled",
         {{3, 0}, {3, 40}, {3, 20}},
         {{{10, 10}, {10, 758}}, {{10, 758}, {10, 384}}}},
        {"a single point", {{3, 3}, {3, 3}}, {{{10, 10}, {10, 10}}}},
        {"empty", {}, {}},
    };
    for (const RescaleCase& k : cases) {
        MDPGraphics g;
        for (size_t i = 0; i < k.points.size(); ++i) {
            if (i == 0) {
                g.AppendMoveTo(k.points[i].x, k.points[i].y);
            } else {
                g.AppendDrawTo(k.points[i].x, k.points[i].y);
            }
        }
        Capture got = capture([&] { g.ShowRescaled(10); });
        // A single point still counts as one line of zero length, while the empty drawing must
        // give none.
        EXPECT_EQ(got.lines.size(), k.want.size()) << k.what << ": " << got;
        for (const auto& s : k.want)
            EXPECT_TRUE(hasSegment(got, s.a, s.b, 1e-2)) << k.what << ": " << got;
    }
}

} // namespace
