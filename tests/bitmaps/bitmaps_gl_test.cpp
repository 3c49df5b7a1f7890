// WOBBitmaps drawn into a real window and read back: placement, orientation,
// stretching, parts, alpha, the packed layouts, and the messages and results
// of every kind of bad file.
#include "MacWOB/bitmaps/bitmaps_internal.h"
#include "MacWOB/render/render_local.h"
#include "tests/support/gl_harness.h"
#include "tests/bitmaps/tiff_fixture.h"

#include <sys/stat.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Each test writes small TIFFs into its own directory, loads them with LoadBMPImage, draws over a
// flat background and compares pixels read back from the window. The handle that comes back serves
// both as the GL texture name and as the key of the global imageSizes map, from which the
// unstretched draws take their area. PixelIs takes user coordinates with y upwards, sampled at
// pixel centres (hence the .5), while PixelIsHC counts window pixels from the top left. Counting
// the background pixels left over shows that nothing was drawn outside the expected area. A few
// tests pass hand-built bitmaps straight to uploadBitmap instead.
std::pair<int, int> sizeOf(TypeBMPPointer image) {
    int w = -1, h = -1;
    getImageSize(image, w, h);
    return {w, h};
}

// Packs a colour as 0xRRGGBBAA with alpha 255, so rgb(100, 20, 0) is 0x641400FF. Red is widened to
// long before the shift, since 255 << 24 does not fit an int. Each argument must lie in 0..255, or
// it spills into the channel above.
long rgb(int r, int g, int b) {
    return (long(r) << 24) | (g << 16) | (b << 8) | 0xff;
}

// A colour for every pixel that differs from its neighbours' in every channel.
long patternColour(int x, int y) {
    // For the largest picture drawn with it, 10 x 20, red rises to 200, green falls to 41 and blue
    // rises to 205, so each channel stays within its byte as rgb needs.
    return rgb(20 + x * 20, 250 - y * 11, 7 + x * 3 + y * 9);
}

// Gives each test a temporary directory and an empty imageSizes map. The map is global to the
// process, so an entry left by one test would be seen by the next.
class BitmapsTest : public wobtest::GLFixture {
  protected:
    void SetUp() override {
        GLFixture::SetUp();
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/wob-bitmaps-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The iterator moves on before the handle is closed: closing erases that handle's entry,
        // which would invalidate an iterator still standing on it.
        for (auto it = imageSizes.begin(); it != imageSizes.end();)
            CloseBMPImage((it++)->first);
        // Drops whatever entries closing has left, as the bad-file test expects to find the map
        // empty.
        imageSizes.clear();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    // Writes an 8-bit RGB (alpha 255 dropped) or RGBA TIFF of colour(x, y).
    std::string picture(const std::string& name, int w, int h, std::function<long(int, int)> colour,
                        int samples = 3) {
        // Samples are interleaved, rows top first. The shift takes them from the top byte down:
        // sample 0 by 24 (red), 1 by 16, 2 by 8 and 3 by 0 (alpha), so with samples = 3 the alpha
        // byte is never reached.
        std::vector<uint8_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int s = 0; s < samples; ++s)
                    pixels.push_back(uint8_t(colour(x, y) >> (24 - 8 * s)));
        fixture::TiffLayout l;
        l.wide = w, l.high = h, l.samples = samples, l.compression = COMPRESSION_LZW;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns a string. After a failed write the test goes on with the path and fails at the
        // load.
        EXPECT_TRUE(fixture::WriteTiff(path(name), l, pixels));
        return path(name);
    }

    std::string dir;
};

// Needs no window, so it does without the fixture. 1280 to 1285 each have a name; 7 and 1286, just
// past that range, must fall back to "Unknown".
TEST(OpenGLErrorName, NamesEveryCodeAndUnknown) {
    const std::pair<int, const char*> names[] = {{0, "GL_NO_ERROR"},
                                                 {1280, "GL_INVALID_ENUM"},
                                                 {1281, "GL_INVALID_VALUE"},
                                                 {1282, "GL_INVALID_OPERATION"},
                                                 {1283, "GL_STACK_OVERFLOW"},
                                                 {1284, "GL_STACK_UNDERFLOW"},
                                                 {1285, "GL_OUT_OF_MEMORY"},
                                                 {7, "Unknown"},
                                                 {1286, "Unknown"}};
    for (const auto& [code, name] : names)
        EXPECT_STREQ(openGLErrorName(code), name) << code;
}

TEST_F(BitmapsTest, UnscaledPictureCoversItsPixelsTopRowAtTheTop) {
    const TypeBMPPointer image = LoadBMPImage(picture("p.tiff", 10, 20, patternColour));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(sizeOf(image), std::make_pair(10, 20));
    EraseGraphics(BLUE);
    // The point is the picture's upper left corner: with y upwards, 20 rows reach down from 200 to
    // 180.
    ShowBMPAt(image, TypePoint(100, 200));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Drawing has to leave texturing switched off, or quads drawn later without a texture would
    // pick this one up.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // x 100..110, y 180..200; column i, row j from the top at user
    // (100 + i, 200 - j - 1).
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(wobtest::PixelIs(100.5 + i, 199.5 - j, patternColour(i, j)));
    // The ring of pixels just outside the picture, corners included, must still be background.
    // This catches a picture shifted or enlarged by one pixel.
    for (int i = -1; i <= 10; ++i) {
        EXPECT_TRUE(wobtest::PixelIs(100.5 + i, 200.5, BLUE));
        EXPECT_TRUE(wobtest::PixelIs(100.5 + i, 179.5, BLUE));
    }
    for (int j = -1; j <= 20; ++j) {
        EXPECT_TRUE(wobtest::PixelIs(99.5, 199.5 - j, BLUE));
        EXPECT_TRUE(wobtest::PixelIs(110.5, 199.5 - j, BLUE));
    }
    // 200 is 10 x 20, the picture's own area.
    EXPECT_EQ(wobtest::countPixels(BLUE), wobtest::windowSize * wobtest::windowSize - 200);
}

// Four quadrants of flat colour: linear filtering gives them back exactly
// away from their shared edges, and at the picture's own edges (clamped).
long quadrantColour(int x, int y, int w, int h) {
    // Rows of the table are top and bottom, columns left and right. Four different colours make a
    // flip or a swap of axes visible at the corners.
    const long colours[2][2] = {{RED, GREEN}, {YELLOW, CYAN}};
    // Doubling the coordinate avoids halving the size: with h = 6, rows 0 to 2 give 0 and rows 3
    // to 5 give 1.
    return colours[2 * y >= h][2 * x >= w];
}

TEST_F(BitmapsTest, FullScreenPictureCoversTheWindowExactly) {
    // One user unit per picture pixel, so the picture at its own size spans the whole user area,
    // whatever the window's size in pixels.
    DefineUserCoordinates(0, 0, 1024, 768);
    const TypeBMPPointer image = LoadBMPImage(picture(
        "full.tiff", 1024, 768, [](int x, int y) { return quadrantColour(x, y, 1024, 768); }));
    ASSERT_NE(image, 0u);
    EraseGraphics(BLUE);
    ShowBMPAt(image, TypePoint(0, 768));
    const int last = wobtest::windowSize - 1;
    EXPECT_TRUE(wobtest::PixelIsHC(0, 0, RED));
    EXPECT_TRUE(wobtest::PixelIsHC(last, 0, GREEN));
    EXPECT_TRUE(wobtest::PixelIsHC(0, last, YELLOW));
    EXPECT_TRUE(wobtest::PixelIsHC(last, last, CYAN));
    // Not one pixel may keep the background, the last row and column included.
    EXPECT_EQ(wobtest::countPixels(BLUE), 0);
}

TEST_F(BitmapsTest, StretchedPictureFillsTheRectangleUpright) {
    const TypeBMPPointer image = LoadBMPImage(
        picture("q.tiff", 4, 6, [](int x, int y) { return quadrantColour(x, y, 4, 6); }));
    ASSERT_NE(image, 0u);
    EraseGraphics(BLUE);
    // The two points are opposite corners, upper left and then lower right.
    ShowBMPStretchedAt(image, TypePoint(0, 512), TypePoint(512, 0));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    const int last = wobtest::windowSize - 1;
    EXPECT_TRUE(wobtest::PixelIsHC(0, 0, RED));
    EXPECT_TRUE(wobtest::PixelIsHC(100, 100, RED));
    EXPECT_TRUE(wobtest::PixelIsHC(last, 0, GREEN));
    EXPECT_TRUE(wobtest::PixelIsHC(0, last, YELLOW));
    EXPECT_TRUE(wobtest::PixelIsHC(last, last, CYAN));
    EXPECT_EQ(wobtest::countPixels(BLUE), 0);

    // A smaller rectangle, away from the origin.
    EraseGraphics(BLUE);
    // 40 wide and 60 high: x 100 to 140, y 240 to 300. The checks below take the pixels just
    // inside two opposite corners and their neighbours just outside.
    ShowBMPStretchedAt(image, TypePoint(100, 300), TypePoint(140, 240));
    EXPECT_TRUE(wobtest::PixelIs(100.5, 299.5, RED));
    EXPECT_TRUE(wobtest::PixelIs(139.5, 240.5, CYAN));
    EXPECT_TRUE(wobtest::PixelIs(99.5, 299.5, BLUE));
    EXPECT_TRUE(wobtest::PixelIs(140.5, 240.5, BLUE));
    EXPECT_EQ(wobtest::countPixels(BLUE), wobtest::windowSize * wobtest::windowSize - 40 * 60);
}

TEST_F(BitmapsTest, SubImageStretchesThePartOverTheWholePicturesArea) {
    const TypeBMPPointer image = LoadBMPImage(
        picture("q.tiff", 16, 16, [](int x, int y) { return quadrantColour(x, y, 16, 16); }));
    ASSERT_NE(image, 0u);
    // Top counts from the picture's bottom edge.
    const struct {
        // The part {0, 8, 8, 8} starts 8 rows above the picture's bottom edge and so is its upper
        // left quarter, hence RED.
        TRect part;
        long colour;
    } cases[] = {
        {{0, 8, 8, 8}, RED}, {{8, 8, 8, 8}, GREEN}, {{0, 0, 8, 8}, YELLOW}, {{8, 0, 8, 8}, CYAN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "part at " << c.part.Left << ", " << c.part.Top);
        EraseGraphics(BLUE);
        ShowBMPSubImageAt(image, c.part, TypePoint(100, 200));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        // The inner pixels (the outer ring mixes in the neighbouring part).
        for (int j = 2; j < 14; ++j)
            for (int i = 2; i < 14; ++i)
                ASSERT_TRUE(wobtest::PixelIs(100.5 + i, 199.5 - j, c.colour));
        // 256 is 16 x 16, the whole picture's area, though the part itself holds only 8 x 8
        // pixels.
        EXPECT_EQ(wobtest::countPixels(BLUE), wobtest::windowSize * wobtest::windowSize - 256);
    }
}

TEST_F(BitmapsTest, AlphaBlendsThePictureOverTheBlackQuad) {
    // Alpha is the low byte: 0x80, 0xFF and 0. The first pixel, 200, 100, 50 at alpha 128, comes
    // out near 100, 50, 25. The last is white but fully transparent, and must show the quad's
    // black, not the blue background.
    const long colours[] = {long(0xC8643280), long(0x10E0F0FF), long(0xFFFFFF00)};
    const TypeBMPPointer image = LoadBMPImage(picture(
        "a.tiff", 3, 1, [&](int x, int) { return colours[x]; }, 4));
    ASSERT_NE(image, 0u);
    EraseGraphics(BLUE);
    ShowBMPAt(image, TypePoint(10, 10));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(wobtest::PixelNear(10.5 + i, 9.5, wobtest::blendOf(colours[i], BLACK)));
}

// Under the library's blend function the picture replaces what lies under
// it (above); under another, it blends as that function says.
TEST_F(BitmapsTest, PictureBlendsUnderTheCallersBlendFunction) {
    const TypeBMPPointer image = LoadBMPImage(picture(
        "b.tiff", 2, 1, [](int x, int) { return x == 0 ? rgb(100, 20, 0) : rgb(10, 0, 200); }));
    ASSERT_NE(image, 0u);
    EraseGraphics(0x303030FF);
    // Source and destination are simply added. The background is 48 in each colour channel, so
    // 100, 20, 0 becomes 148, 68, 48 and 10, 0, 200 becomes 58, 48, 248; alpha stops at 255.
    glBlendFunc(GL_ONE, GL_ONE);
    ShowBMPAt(image, TypePoint(10, 10));
    // Put back before the pixels are read, so the picture must be blended by the function in force
    // when ShowBMPAt was called. A draw put off past this line would fail the checks below.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(wobtest::PixelNear(10.5, 9.5, wobtest::RGBA{148, 68, 48, 255}));
    EXPECT_TRUE(wobtest::PixelNear(11.5, 9.5, wobtest::RGBA{58, 48, 248, 255}));
}

// An opaque picture is drawn through the plain texturing program where the
// context has programs, on the software renderer's fast path: off the pixel
// grid and linearly filtered, its pixels are those of the fixed function's
// decal quad, up to the fast path's 8-bit rounding (2 here; 0 off that
// path). Noisy colours show a swapped channel, a flip or a change of
// filtering.
TEST_F(BitmapsTest, OpaquePictureLooksAsTheFixedFunctionDrawsIt) {
    const int w = 24, h = 16;
    const TypeBMPPointer image = LoadBMPImage(picture("o.tiff", w, h, [](int x, int y) {
        return rgb((x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x * 91 + y * 29) & 255);
    }));
    ASSERT_NE(image, 0u);
    // Without the program the picture would not take the path under test, and the comparison would
    // prove nothing.
    ASSERT_NE(wobrender::plainTextureProgram(), 0u);
    EraseGraphics(BLUE);
    // The fractions put texel centres off pixel centres, so filtering mixes neighbours. The shift
    // is a whole number, which gives both copies the same mix, and exceeds the width of 24, which
    // keeps them apart.
    const double left = 20.3, top = 100.6, shift = 100;
    ShowBMPAt(image, TypePoint(left, top));
    FlushGraphics(); // its tiles drawn alone, as the fast path takes them
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(image));
    glColor4f(0, 0, 0, 1);
    glBegin(GL_QUADS);
    // The picture's top row is at texture coordinate 0, so 1 goes with the lower edge, top - h.
    glTexCoord2f(0, 1), glVertex2d(left + shift, top - h);
    glTexCoord2f(1, 1), glVertex2d(left + shift + w, top - h);
    glTexCoord2f(1, 0), glVertex2d(left + shift + w, top);
    glTexCoord2f(0, 0), glVertex2d(left + shift, top);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    int worst = 0;
    // x runs from 19 to 45 and y from 83 to 101, a little beyond the picture on each side, so the
    // partly covered edges and the background next to them are compared too.
    for (int y = int(top) - h - 1; y <= int(top) + 1; ++y)
        for (int x = int(left) - 1; x <= int(left) + w + 1; ++x) {
            const wobtest::RGBA drawn = wobtest::pixelAt(x + 0.5, y + 0.5);
            const wobtest::RGBA fixed = wobtest::pixelAt(x + shift + 0.5, y + 0.5);
            // The largest difference in a single channel of a single pixel, not a sum or an
            // average.
            worst = std::max({worst, std::abs(drawn.r - fixed.r), std::abs(drawn.g - fixed.g),
                              std::abs(drawn.b - fixed.b), std::abs(drawn.a - fixed.a)});
        }
    EXPECT_LE(worst, 2);
}

TEST_F(BitmapsTest, HandlesWithoutAPicture) {
    EXPECT_EQ(imageSizes.count(4242), 0u);
    // sizeOf starts from -1, -1, so 0, 0 shows that getImageSize writes both values even for an
    // unknown handle. The lookup also adds an entry for it, as the next line checks.
    EXPECT_EQ(sizeOf(4242), std::make_pair(0, 0));
    EXPECT_EQ(imageSizes.count(4242), 1u);

    // No recorded size: a quad of no area.
    EraseGraphics(BLUE);
    ShowBMPAt(0, TypePoint(100, 100));
    ShowBMPAt(4242, TypePoint(100, 100));
    ShowBMPSubImageAt(0, {0, 0, 1, 1}, TypePoint(100, 100));
    EXPECT_EQ(wobtest::countPixels(BLUE), wobtest::windowSize * wobtest::windowSize);
    EXPECT_EQ(imageSizes.count(0), 1u);

    // Texture 0 has no image: the quad's own opaque black.
    ShowBMPStretchedAt(0, TypePoint(10, 60), TypePoint(60, 10));
    EXPECT_TRUE(wobtest::PixelIs(35, 35, BLACK));
    // 2500 is 50 x 50. A stretched draw takes its area from the two points, so a missing size does
    // not shrink it to nothing.
    EXPECT_EQ(wobtest::countPixels(BLUE), wobtest::windowSize * wobtest::windowSize - 2500);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Neither handle names a texture. glDeleteTextures ignores 0 and unused names, so no GL error
    // may follow.
    CloseBMPImage(0);
    CloseBMPImage(987654);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BitmapsTest, CloseDeletesTheTextureAndItsSize) {
    const TypeBMPPointer image = LoadBMPImage(picture("p.tiff", 2, 2, patternColour));
    ASSERT_NE(image, 0u);
    EXPECT_TRUE(glIsTexture(GLuint(image)));
    CloseBMPImage(image);
    EXPECT_FALSE(glIsTexture(GLuint(image)));
    EXPECT_EQ(imageSizes.count(image), 0u);
}

TEST_F(BitmapsTest, BadFilesGiveTheirMessageAndNoHandle) {
    ASSERT_TRUE(fixture::WriteFile(path("text.tiff"), "plain words\n"));
    // 8 x 8 RGB pixels need 192 bytes, and only 20 are there.
    ASSERT_TRUE(fixture::WriteFile(path("cut.tiff"), fixture::HandMadeTiff(8, 8, 20)));
    ASSERT_TRUE(fixture::WriteFile(path("zero.tiff"), fixture::HandMadeTiff(0, 0, 0)));
    fixture::TiffLayout cmyk;
    cmyk.samples = 4, cmyk.photometric = PHOTOMETRIC_SEPARATED;
    ASSERT_TRUE(fixture::WriteTiff(path("cmyk.tiff"), cmyk, std::vector<uint8_t>(4, 1)));
    // Nothing ever writes to this FIFO, so a loader that opened it for ordinary reading would hang
    // the test.
    ASSERT_EQ(0, mkfifo(path("fifo.tiff").c_str(), 0644));
    const std::pair<std::string, std::string> cases[] = {
        {path("missing.tiff"), "Error: Unable to open image at \"" + path("missing.tiff") +
                                   "\". No such file or directory.\n"},
        {path("fifo.tiff"), "Error: Unable to open image at \"" + path("fifo.tiff") +
                                "\". It is a FIFO, not a regular file.\n"},
        {path("text.tiff"), "Error: Unable to open image at \"" + path("text.tiff") +
                                "\". It is neither a TIFF nor a PNG file.\n"},
        {path("cut.tiff"), "Error: Image at \"" + path("cut.tiff") +
                               "\" is not valid. It is cut short or corrupt.\n"},
        {path("zero.tiff"), "Error: Image at \"" + path("zero.tiff") +
                                "\" is not valid. It is cut short or corrupt.\n"},
        {path("cmyk.tiff"),
         "Error: Image at \"" + path("cmyk.tiff") + "\" does not contain any bitmap data.\n"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        CaptureStderr();
        EXPECT_EQ(LoadBMPImage(file), 0u);
        const std::string said = GetCapturedStderr();
        // libtiff's own warnings may come first.
        ASSERT_GE(said.size(), message.size());
        // Only the end of the output is compared. The size check before it keeps the subtraction
        // from wrapping below zero.
        EXPECT_EQ(said.substr(said.size() - message.size()), message);
        // A failed load must not record a size either.
        EXPECT_TRUE(imageSizes.empty());
    }
}

TEST_F(BitmapsTest, LayoutsNotTakenKeepAnImagelessHandle) {
    fixture::TiffLayout grey;
    // 5 x 3 pixels of one sample, hence the 15 bytes. The file reads well, but the upload does not
    // take this layout: the message appears, while the handle and its size remain.
    grey.wide = 5, grey.high = 3, grey.samples = 1, grey.photometric = PHOTOMETRIC_MINISBLACK;
    ASSERT_TRUE(fixture::WriteTiff(path("grey.tiff"), grey, std::vector<uint8_t>(15, 200)));
    CaptureStderr();
    const TypeBMPPointer image = LoadBMPImage(path("grey.tiff"));
    EXPECT_EQ(GetCapturedStderr(),
              "Error: Image at \"" + path("grey.tiff") +
                  "\" is not valid - 1 samples per pixel (8 bits per pixel).\n");
    ASSERT_NE(image, 0u);
    EXPECT_EQ(sizeOf(image), std::make_pair(5, 3));
    EraseGraphics(BLUE);
    ShowBMPAt(image, TypePoint(10, 10));
    // Inside the area x 10 to 15, y 7 to 10: the recorded size still gives a quad, drawn in its
    // own black.
    EXPECT_TRUE(wobtest::PixelIs(12.5, 8.5, BLACK));

    // A depth that matches none of the layouts taken. The pixels stay empty, since a message is
    // expected and not an upload.
    wobplatform::BitmapRep odd;
    odd.bitsPerPixel = 12, odd.samplesPerPixel = 3, odd.pixelsWide = odd.pixelsHigh = 1;
    CaptureStderr();
    uploadBitmap("odd", odd);
    EXPECT_EQ(GetCapturedStderr(), "Error: Image at \"odd\" is not valid - 12 bits per pixel.\n");
}

// The packed layouts no file reader gives today, straight through the upload.
TEST_F(BitmapsTest, PackedLayoutsUploadWithTheirOwnPixelTypes) {
    // 0xF00F has its top four bits (red) and low four bits (alpha) full. 31 << 6 fills bits 6 to
    // 10, the green field of a 5-5-5-1 word, and leaves the last bit 0; with three samples the
    // pixel must still come out plain green. 0x03 fills the two low bits, blue in 3-3-2.
    const uint16_t rgba4 = 0xF00F, rgb5 = (31 << 6) | 0; // red; green
    const uint8_t r3g3b2 = 0x03;                         // blue
    const struct {
        int bits, samples;
        std::vector<unsigned char> bytes;
        long colour;
    } cases[] = {
        {16, 4, {(unsigned char)(rgba4 & 0xff), (unsigned char)(rgba4 >> 8)}, RED},
        {16, 3, {(unsigned char)(rgb5 & 0xff), (unsigned char)(rgb5 >> 8)}, GREEN},
        {8, 3, {r3g3b2}, BLUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        wobplatform::BitmapRep rep;
        rep.bitsPerPixel = c.bits, rep.samplesPerPixel = c.samples;
        rep.pixelsWide = rep.pixelsHigh = 1;
        rep.pixels = c.bytes; // little-endian words on this machine
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // GL's default minifying filter needs mipmaps. With only one level uploaded the texture
        // would be incomplete and the quad would show no picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        uploadBitmap("packed", rep);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // LoadBMPImage is bypassed, so the size is recorded by hand; without it ShowBMPAt would
        // draw a quad of no area.
        imageSizes[texture] = {1, 1};
        EraseGraphics(WHITE);
        ShowBMPAt(texture, TypePoint(20, 20));
        EXPECT_TRUE(wobtest::PixelIs(20.5, 19.5, c.colour));
        CloseBMPImage(texture);
    }
}

} // namespace
