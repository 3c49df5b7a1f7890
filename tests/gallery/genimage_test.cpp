// Generic images and sequences: the reading rules and their messages, the
// bad input they survive, and what drawing hands to GL.
#include "tests/gallery/capture.h"
#include "tests/support/gl_harness.h"

#include <GL/gl.h>
#include <cmath>
#include <sstream>
#include <string>

namespace {

using gallerytest::Capture;
using gallerytest::capture;

// Compared with the whole of the captured stderr, so it must match the reader's message byte for
// byte, spelling and final newline included. Where an image also draws warnings about one of its
// primitives, this text comes after them.
const std::string kStreamWarning =
    "Warning: TypeGenericImage encountered error in input stream before loading all it's data.\n";
// The sequence's own message, given when the stream ends or breaks outside an image. When it
// breaks inside one, the image's warning is printed first and this one follows, as the case with
// an image count of billions expects.
const std::string kSequenceWarning =
    "Warning: TypeGenericImageSequence encountered error in input stream before loading all it's "
    "data.\n";

// Uses each primitive's type as an index into the string, so the numbering 0 to 4 must stay point,
// line, ellipse, arc, polygon: type 1 gives 'L', type 4 gives 'O'. Renumbering the kinds changes
// the result, and a value above 5 would read past the string.
std::string types(const TypeGenericImage& image) {
    std::string s;
    for (const WOFPrimitive& p : image.components)
        s += "PLEAO"[p.type];
    return s;
}

// One input text and what must come of it. The kinds can be fewer than the input's leading count,
// since loading stops at the first thing it cannot get past.
struct ReadCase {
    const char* what;
    const char* input;
    const char* types; // the kinds read, in order
    // All of stderr in printing order; empty means the reader must stay silent.
    std::string messages;
};

// Feeds each text to the stream constructor and compares both the messages and the kinds kept. A
// primitive whose numbers are broken still counts as read: "1 L 1 1 0 0" gives one line along with
// its warnings, and only then does loading stop.
TEST(GenericImageReading, Rules) {
    const std::string lineWarning = "Warning: Line read in by TypeGenericImage is not valid.\n";
    const std::string polyWarning = "Warning: Polygon read in by TypeGenericImage has an invalid "
                                    "point.  It has been ignored.\n";
    // Inputs meant to load cleanly end in a space, because a number that runs up to the end of the
    // text sets the stream's end-of-file flag. "1 L 1 1 0 0 10 10" therefore yields its complete
    // line, without the line warning, but still the stream warning. A count too big for int fails
    // to be read at all, so no primitive follows it, while 2000000000 is accepted and the
    // primitives present are kept.
    const ReadCase cases[] = {
        {"count 0", "0 ", "", ""},
        {"lower-case letters", "3 l -1 2 0 0 10 10 p 255 3 1 2 o 1 1 2 3 0 0 1 0 0 1 ", "LPO", ""},
        {"all five kinds",
         "5 P 1 1 0 0 L 1 1 0 0 1 1 E 1 1 0 0 2 2 0 0 A 1 1 0 0 2 2 1 0 0 1 0 0 O 1 1 0 0 ",
         "PLEAO", ""},
        {"unknown letter after two primitives", "3 L 1 1 0 0 1 1 P 1 1 2 2 X 1 1 5 5 ", "LP",
         "Error: TypeGenericImage does not recognise the type \"X\" as found in input file.  "
         "Prematurely terminating data load.\n"},
        {"a control byte for a letter", "1 \x1b 1 1 5 5 ", "",
         "Error: TypeGenericImage does not recognise the type \"\\x1B\" as found in input file.  "
         "Prematurely terminating data load.\n"},
        {"record ending without white space", "1 L 1 1 0 0 10 10", "L", kStreamWarning},
        {"fewer primitives than counted", "3 P 1 1 0 0 ", "P", kStreamWarning},
        {"a count of billions", "2000000000 P 1 1 0 0 P 1 1 2 2 ", "PP", kStreamWarning},
        {"a count beyond int", "99999999999 P 1 1 0 0 ", "", kStreamWarning},
        {"truncated line", "1 L 1 1 0 0", "L", lineWarning + kStreamWarning},
        {"letters where numbers belong", "2 L 1 1 a b c d P 1 1 2 2 ", "L",
         lineWarning + kStreamWarning},
        {"truncated point", "1 P 1 1 4", "P",
         "Warning: Point read in by TypeGenericImage is not valid.\n" + kStreamWarning},
        {"truncated ellipse", "1 E 1 1 0 0", "E",
         "Warning: Ellipse read in by TypeGenericImage does not have a valid radii.\n"
         "Warning: Ellipse read in by TypeGenericImage does not have a valid rotation.\n" +
             kStreamWarning},
        {"truncated arc", "1 A 1 1 0 0 5 5 1 0", "A",
         "Warning: Arc read in by TypeGenericImage does not have a valid end point.\n"
         "Warning: Arc read in by TypeGenericImage does not have a valid rotation.\n" +
             kStreamWarning},
        {"arc without a centre", "1 A 1 1 q", "A",
         "Warning: Arc read in by TypeGenericImage does not have a valid centre.\n"
         "Warning: Arc read in by TypeGenericImage does not have a valid radii.\n"
         "Warning: Arc read in by TypeGenericImage does not have a valid start point.\n"
         "Warning: Arc read in by TypeGenericImage does not have a valid end point.\n"
         "Warning: Arc read in by TypeGenericImage does not have a valid rotation.\n" +
             kStreamWarning},
        {"polygon point count of billions", "1 O 1 1 1 2000000000 0 0 1 1 ", "O",
         polyWarning + kStreamWarning},
        {"polygon with a broken point", "1 O 1 1 1 3 0 0 x 1 2 2 ", "O",
         polyWarning + kStreamWarning},
    };
    for (const ReadCase& k : cases) {
        // A new stream for each case, so the end or failure flags left by one input cannot spoil
        // the next.
        std::istringstream in(k.input);
        // Capturing has to begin before the image is built, as the messages are printed during
        // construction.
        testing::internal::CaptureStderr();
        TypeGenericImage image(in);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.messages) << k.what;
        EXPECT_EQ(types(image), k.types) << k.what;
    }
}

TEST(GenericImageReading, Values) {
    // After its letter a record gives colour and thickness. The line then has two end points; the
    // polygon has fill 255, a count of 3 and three points; the ellipse has centre (1, 2), radii 3
    // and 4, rotation 45 and fill 65535.
    std::istringstream in(
        "3 L -1 2 0 0 10 10 O -1 1 255 3 0 0 10 0 5 8 e -16776961 3 1 2 3 4 45 65535 ");
    TypeGenericImage image(in);
    // Stops the test here on a mismatch, since the lines below index three components and read
    // each one's data as the kind expected at that place.
    ASSERT_EQ(types(image), "LOE");
    const WOFPrimitive& line = image.components[0];
    EXPECT_EQ(line.colour, -1);
    EXPECT_EQ(line.thickness, 2);
    EXPECT_EQ(line.data.line.x2, 10);
    EXPECT_EQ(line.data.line.y2, 10);
    const WOFPolygonData& poly = image.components[1].data.polygon;
    EXPECT_EQ(poly.fillColour, 255);
    ASSERT_EQ(poly.points->size(), 3u);
    EXPECT_EQ((*poly.points)[2].x, 5);
    EXPECT_EQ((*poly.points)[2].y, 8);
    const WOFEllipseData& e = image.components[2].data.ellipse;
    // As a signed 32-bit number this has the bits 0xFF0000FF; the sign must survive reading.
    EXPECT_EQ(image.components[2].colour, -16776961);
    EXPECT_EQ(e.centreX, 1);
    EXPECT_EQ(e.radiiY, 4);
    EXPECT_EQ(e.rotation, 45);
    EXPECT_EQ(e.fillColour, 65535);

    // Points that cannot be read are left out; the others keep their order.
    std::istringstream broken("1 O 1 1 1 3 0 0 1 1 2 y ");
    // Keeps the expected warnings out of the test's own output; their wording is checked in the
    // rules above.
    testing::internal::CaptureStderr();
    TypeGenericImage partial(broken);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(types(partial), "O");
    // Three points are announced, but the third is "2 y", so (0, 0) and (1, 1) remain.
    EXPECT_EQ(partial.components[0].data.polygon.points->size(), 2u);
}

// One sequence text, the frame counts of the images that must be kept, and the messages. An image
// whose frame count is missing or refused is not among them.
struct SequenceCase {
    const char* what;
    const char* input;
    std::vector<int> frames;
    std::string messages;
};

TEST(GenericImageSequenceReading, Rules) {
    // The text is an image count, then for each image its own text followed by its frame count. In
    // the first case, "1 P 1 1 0 0" is one image shown for 3 frames and "1 P 1 1 5 5" another for
    // 1. In the overflow case the second image would bring the total to 4000000000, above
    // 2147483647, so loading ends with only the first kept.
    const SequenceCase cases[] = {
        {"3 and 1 frames", "2 1 P 1 1 0 0 3 1 P 1 1 5 5 1 ", {3, 1}, ""},
        {"empty", "0 ", {}, ""},
        {"second frame count 0",
         "2 1 P 1 1 0 0 3 1 P 1 1 5 5 0 ",
         {3},
         "TypeGenericImageSequence::TypeGenericImageSequence() - Frame count of 0 encountered; not "
         "valid, frame count must be greater than 0.  Cancelling load from file.\n"},
        {"negative frame count",
         "1 0 -4 ",
         {},
         "TypeGenericImageSequence::TypeGenericImageSequence() - Frame count of -4 encountered; "
         "not "
         "valid, frame count must be greater than 0.  Cancelling load from file.\n"},
        {"frames beyond int in total",
         "3 0 2000000000 0 2000000000 0 1 ",
         {2000000000},
         "TypeGenericImageSequence::TypeGenericImageSequence() - Frame count of 2000000000 "
         "encountered; the sequence would be longer than 2147483647 frames.  Cancelling load from "
         "file.\n"},
        {"ending after the last number", "1 0 5", {5}, kSequenceWarning},
        {"missing frame number", "2 0 2 1 P 1 1 3 3 ", {2}, kSequenceWarning},
        {"an image count of billions",
         "2000000000 0 1 0 2 ",
         {1, 2},
         kStreamWarning + kSequenceWarning},
    };
    for (const SequenceCase& k : cases) {
        std::istringstream in(k.input);
        testing::internal::CaptureStderr();
        TypeGenericImageSequence seq(in);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.messages) << k.what;
        std::vector<int> frames;
        int total = 0;
        for (const auto& entry : seq.images) {
            // A cancelled or broken load must not leave an entry without an image.
            EXPECT_NE(entry.first, nullptr);
            frames.push_back(entry.second);
            total += entry.second;
        }
        EXPECT_EQ(frames, k.frames) << k.what;
        // The total may cover only the kept images: with a second frame count of 0 it stays 3.
        EXPECT_EQ(seq.frameCount, total) << k.what;
    }
}

// Only the drawing tests take the GL fixture; the reading tests above build images without drawing
// them.
class GenericImageDrawing : public wobtest::GLFixture {};

TEST_F(GenericImageDrawing, SequenceShowsTheImageOfEachFrame) {
    // A red image for 3 frames, then a green one for 1.
    std::ostringstream text;
    // Each image is a single point of thickness 9 at offset (0, 0), so its colour covers the pixel
    // at the drawing position.
    text << "2 1 P " << RED << " 9 0 0 3 1 P " << GREEN << " 9 0 0 1 ";
    std::istringstream in(text.str());
    TypeGenericImageSequence seq(in);
    ASSERT_EQ(seq.frameCount, 4);
    // Times past the end wrap round: with 4 frames, time 4 is frame 0 and time 7 is frame 3.
    // Negative times do not count back from the end: -1 shows red, where frame 3 would be green.
    const struct {
        int time;
        long colour;
    } cases[] = {{0, RED}, {1, RED},   {2, RED},  {3, GREEN},
                 {4, RED}, {7, GREEN}, {-1, RED}, {-4, RED}};
    const TypePoint at(200.5, 200.5);
    for (const auto& k : cases) {
        // Without erasing, a frame that drew nothing would pass on the colour left by the one
        // before.
        EraseGraphics(BLACK);
        seq.drawAt(at, k.time, 1.0, 0.0);
        EXPECT_TRUE(wobtest::PixelIs(at.x, at.y, k.colour)) << "frame " << k.time;
    }
    TypeGenericImageSequence empty;
    EraseGraphics(BLACK);
    empty.drawAt(at, 0, 1.0, 0.0);
    // With no images to choose from, drawing must leave every pixel black.
    EXPECT_EQ(wobtest::countPixels(BLACK), wobtest::windowSize * wobtest::windowSize);
}

TEST_F(GenericImageDrawing, ScaleAndRotationAboutThePosition) {
    std::istringstream in("1 O -1 1 0 4 0 0 10 0 10 10 0 10 ");
    TypeGenericImage image(in);
    Capture got = capture([&] { image.drawAt(TypePoint(100, 100), 2.0, 90.0); });
    // GL may hand the polygon on as triangles: compare the corners reached.
    ASSERT_FALSE(got.polygons.empty()) << got;
    // The square's corners scaled by 2, turned 90 degrees counterclockwise, then moved by (100,
    // 100): (10, 0) becomes (20, 0), then (0, 20), and lands on (100, 120).
    const TypePoint want[] = {{100, 100}, {100, 120}, {80, 120}, {80, 100}};
    auto isCorner = [&](const TypePoint& p) {
        for (const TypePoint& w : want) {
            // Feedback mode returns single-precision window coordinates that are mapped back, so
            // corners match only within a tolerance.
            if (Distance(p, w) < 1e-2)
                return true;
        }
        return false;
    };
    // Checked both ways: here no captured point may lie off the expected corners, and below each
    // corner must have been reached, so neither a stray vertex nor a missing triangle goes
    // unnoticed.
    for (const auto& poly : got.polygons)
        for (const TypePoint& p : poly)
            EXPECT_TRUE(isCorner(p)) << p;
    for (const TypePoint& w : want) {
        bool reached = false;
        for (const auto& poly : got.polygons)
            for (const TypePoint& p : poly)
                reached = reached || Distance(p, w) < 1e-2;
        EXPECT_TRUE(reached) << w;
    }
}

TEST_F(GenericImageDrawing, EllipseKeepsItsHistoricalPlacement) {
    // Centre (20, 0), radii 10: the circle lands at position + (20/20, 0/20),
    // outside the image's scale, with the scaled radius.
    std::istringstream in("1 E -1 1 20 0 10 10 45 0 ");
    TypeGenericImage image(in);
    for (double scale : {1.0, 2.0}) {
        Capture got = capture([&] { image.drawAt(TypePoint(100, 100), scale, 0.0); });
        // An empty capture would let the loop below pass without checking anything.
        ASSERT_FALSE(got.lines.empty());
        for (const auto& s : got.lines) {
            EXPECT_NEAR(Distance(s.a, TypePoint(101, 100)), 10 * scale, 1e-2) << "scale " << scale;
        }
    }
    // The x radius is 0 and the y radius 10; one zero radius is enough for no line to be drawn.
    std::istringstream flat("1 E -1 1 20 0 0 10 0 0 ");
    TypeGenericImage noRadius(flat);
    EXPECT_TRUE(capture([&] { noRadius.drawAt(TypePoint(100, 100), 1.0, 0.0); }).lines.empty());
}

TEST_F(GenericImageDrawing, ArcsSayTheyAreNotDrawnEveryTime) {
    std::istringstream in("2 A -1 1 0 0 5 5 5 0 0 5 0 0 P -1 4 1 1 ");
    TypeGenericImage image(in);
    testing::internal::CaptureStderr();
    // The expected text holds the message once per drawAt call, which relies on the capture
    // running the drawing function exactly once.
    Capture got = capture([&] {
        image.drawAt(TypePoint(50, 50), 1.0, 0.0);
        image.drawAt(TypePoint(60, 50), 1.0, 0.0);
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "TypeGenericImage::drawAt() - Arc drawing not yet implemented\n"
              "TypeGenericImage::drawAt() - Arc drawing not yet implemented\n");
    // One point for each of the two calls, so the arc does not end the drawing of the image.
    EXPECT_EQ(got.points.size(), 2u) << "the point after the arc is drawn";
    EXPECT_TRUE(got.lines.empty());
}

TEST_F(GenericImageDrawing, LeavesTheMatricesAsTheyWere) {
    std::istringstream in("2 E -1 1 0 0 5 5 0 0 L -1 1 0 0 5 5 ");
    TypeGenericImage image(in);
    double before[2][16], after[2][16];
    glGetDoublev(GL_PROJECTION_MATRIX, before[0]);
    glGetDoublev(GL_MODELVIEW_MATRIX, before[1]);
    // Position, scale and rotation all differ from their neutral values, so a transformation left
    // in place would show in the matrices.
    image.drawAt(TypePoint(30, 40), 3.0, 20.0);
    glGetDoublev(GL_PROJECTION_MATRIX, after[0]);
    glGetDoublev(GL_MODELVIEW_MATRIX, after[1]);
    // Exact equality is meant: undoing the transformation with inverse operations could leave
    // rounding differences, while restoring a saved matrix does not.
    for (int m = 0; m < 2; ++m)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(before[m][i], after[m][i]) << m << "," << i;
    // Also catches mistakes the matrices may not show, such as popping a matrix stack too often,
    // which GL records as an error.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
