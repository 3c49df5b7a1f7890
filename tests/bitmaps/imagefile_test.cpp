// The image-file reader against TIFF and PNG files written here with libtiff
// and libpng: layouts decode to the stored samples, rows top first, and bad
// files are told apart (unreadable, invalid, no bitmap).
#include "platform/imagefile/imagefile.h"
#include "tests/bitmaps/tiff_fixture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

using wobplatform::OpenImageFile;

namespace {

// The tests write a picture into a temporary directory, open it with OpenImageFile and check how
// far the result got. There are four outcomes: no image at all for a file that cannot be read or
// is of no known kind; an image that is not valid, with a reason in whyNot, for a damaged or
// oversized one; a valid image without a bitmap for a layout the reader does not take; and a
// bitmap whose bytes are compared with those written. Damaged files are mostly made by cutting or
// patching sound ones, and the tests on oversized claims also measure how much memory the call
// took.
class ImageFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/wob-imagefile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

// The expected output of the reader: `keep` of the stored samples of each pixel.
std::vector<uint8_t> firstSamples(const std::vector<uint8_t>& in, int stored, int keep) {
    std::vector<uint8_t> out;
    // Steps by whole stored pixels: with 5 stored and 4 kept it copies bytes 0 to 3, then 5 to 8.
    // The input must hold a whole number of pixels, or the last copy would run past its end.
    for (size_t i = 0; i < in.size(); i += stored)
        out.insert(out.end(), in.begin() + i, in.begin() + i + keep);
    return out;
}

// One layout to write and what the reader should report for it. The two numbers describe the
// decoded bitmap, not the file: five stored samples are expected as 32 bits and 4 samples.
struct LayoutCase {
    const char* name;
    fixture::TiffLayout layout;
    int bitsPerPixel, samplesPerPixel;
};

TEST_F(ImageFileTest, TiffLayoutsGiveTheStoredSamplesTopRowFirst) {
    using fixture::TiffLayout;
    auto layout = [](int w, int h, int spp, uint16_t photometric, uint16_t compression, bool tiled,
                     bool separate) {
        TiffLayout l;
        l.wide = w, l.high = h, l.samples = spp, l.photometric = photometric;
        l.compression = compression, l.tiled = tiled, l.separatePlanes = separate;
        // Heights of 20 and 7 are not multiples of 3, so the last strip is short: 20 rows make six
        // strips of 3 and one of 2.
        l.rowsPerStrip = 3; // several strips
        return l;
    };
    const LayoutCase cases[] = {
        {"rgba strips lzw", layout(10, 20, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, false, false), 32,
         4},
        {"rgb strips", layout(10, 20, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, false, false), 24, 3},
        {"rgba strips deflate, a short last strip",
         layout(10, 20, 4, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false, false), 32, 4},
        {"rgba separate strips", layout(9, 7, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, false, true), 32,
         4},
        {"rgb tiles, partial edge tiles",
         layout(37, 21, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, true, false), 24, 3},
        {"rgba separate tiles",
         layout(20, 17, 4, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, true, true), 32, 4},
        {"rgb with two extra samples",
         layout(5, 4, 5, PHOTOMETRIC_RGB, COMPRESSION_NONE, false, false), 32, 4},
        {"rgb, two extras, separate",
         layout(5, 4, 5, PHOTOMETRIC_RGB, COMPRESSION_NONE, false, true), 32, 4},
        {"grey", layout(6, 5, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, false, false), 8, 1},
        {"grey with alpha", layout(6, 5, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, true, false),
         16, 2},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TiffLayout& l = c.layout;
        // One interleaved array serves both as input and as expected output, for separate planes
        // too, so the reader has to weave the planes together again.
        const std::vector<uint8_t> stored = fixture::PatternPixels(l.wide, l.high, l.samples);
        // The same name in each round; every case overwrites the file of the one before.
        const std::string file = path("layout.tiff");
        ASSERT_TRUE(fixture::WriteTiff(file, l, stored));
        auto image = OpenImageFile(file);
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->valid);
        ASSERT_TRUE(image->bitmap);
        const wobplatform::BitmapRep& rep = *image->bitmap;
        EXPECT_EQ(rep.pixelsWide, l.wide);
        EXPECT_EQ(rep.pixelsHigh, l.high);
        EXPECT_EQ(rep.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(rep.samplesPerPixel, c.samplesPerPixel);
        // Comparing whole vectors checks the length as well, so row padding or leftover bytes from
        // partial tiles would fail here.
        EXPECT_EQ(rep.pixels, firstSamples(stored, l.samples, c.samplesPerPixel));
    }
}

TEST_F(ImageFileTest, AssociatedAlphaIsHandedOverAsStored) {
    fixture::TiffLayout l;
    l.wide = 2, l.high = 1, l.samples = 4, l.alphaIsAssociated = true;
    // Chosen so that any conversion would show. Dividing by alpha would change 200, 100, 50 at
    // alpha 128, limiting colour to alpha would cut the 200, and the second pixel would lose its
    // colour if alpha 0 cleared it.
    const std::vector<uint8_t> stored = {200, 100, 50, 128, 10, 20, 30, 0};
    ASSERT_TRUE(fixture::WriteTiff(path("a.tiff"), l, stored));
    auto image = OpenImageFile(path("a.tiff"));
    ASSERT_TRUE(image && image->bitmap);
    EXPECT_EQ(image->bitmap->pixels, stored);
}

TEST_F(ImageFileTest, MinIsWhiteGreyIsInvertedAndPaletteExpandedToRgb) {
    fixture::TiffLayout grey;
    grey.wide = 3, grey.samples = 1, grey.photometric = PHOTOMETRIC_MINISWHITE;
    ASSERT_TRUE(fixture::WriteTiff(path("w.tiff"), grey, std::vector<uint8_t>{0, 100, 255}));
    auto image = OpenImageFile(path("w.tiff"));
    ASSERT_TRUE(image && image->bitmap);
    // Each sample is taken from 255: 0 becomes 255, 100 becomes 155 and 255 becomes 0.
    EXPECT_EQ(image->bitmap->pixels, (std::vector<uint8_t>{255, 155, 0}));

    // Copied from the grey layout, so it keeps the width of 3 and the single sample, which now is
    // an index.
    fixture::TiffLayout palette = grey;
    palette.photometric = PHOTOMETRIC_PALETTE;
    std::vector<uint16_t> colormap(3 * 256, 0);
    // A TIFF colour map holds 256 reds, then 256 greens, then 256 blues, 16 bits each. Entry 1
    // thus gets red 0xff00 and green 0x8000, and entry 2 gets blue 0x1234.
    colormap[1] = 0xff00, colormap[256 + 1] = 0x8000, colormap[512 + 2] = 0x1234;
    ASSERT_TRUE(
        fixture::WriteTiff(path("p.tiff"), palette, std::vector<uint8_t>{1, 2, 0}, colormap));
    image = OpenImageFile(path("p.tiff"));
    ASSERT_TRUE(image && image->bitmap);
    EXPECT_EQ(image->bitmap->bitsPerPixel, 24);
    EXPECT_EQ(image->bitmap->samplesPerPixel, 3);
    // Indices 1, 2, 0 in turn. Each 16-bit entry keeps its high byte: 0xff00 gives 255, 0x8000
    // gives 128 and 0x1234 gives 0x12.
    EXPECT_EQ(image->bitmap->pixels, (std::vector<uint8_t>{255, 128, 0, 0, 0, 0x12, 0, 0, 0}));
}

TEST_F(ImageFileTest, TheFirstDirectoryThatIsABitmapIsTaken) {
    TIFF* tif = TIFFOpen(path("two.tiff").c_str(), "w");
    ASSERT_NE(tif, nullptr);
    fixture::TiffLayout cmyk;
    // Two pixels of four samples, the 8 bytes written below. The reader has to pass over this
    // directory and not stop at it.
    cmyk.wide = 2, cmyk.samples = 4, cmyk.photometric = PHOTOMETRIC_SEPARATED;
    fixture::TiffLayout rgb;
    rgb.wide = 2;
    EXPECT_TRUE(fixture::WriteTiffDirectory(tif, cmyk, std::vector<uint8_t>(8, 9)));
    EXPECT_TRUE(fixture::WriteTiffDirectory(tif, rgb, std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // Closing completes the file on disk, so it must come before the reader opens it.
    TIFFClose(tif);
    auto image = OpenImageFile(path("two.tiff"));
    ASSERT_TRUE(image && image->bitmap);
    EXPECT_EQ(image->bitmap->pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ImageFileTest, ReadableFilesWithoutABitmapAreValidButEmpty) {
    fixture::TiffLayout deep;
    // Two pixels of three 16-bit samples, hence the six words written below.
    deep.wide = 2, deep.bitsPerSample = 16;
    ASSERT_TRUE(fixture::WriteTiff(path("deep.tiff"), deep, std::vector<uint16_t>(6, 4000)));
    fixture::TiffLayout cmyk;
    cmyk.samples = 4, cmyk.photometric = PHOTOMETRIC_SEPARATED;
    ASSERT_TRUE(fixture::WriteTiff(path("cmyk.tiff"), cmyk, std::vector<uint8_t>(4, 9)));
    for (const char* name : {"deep.tiff", "cmyk.tiff"}) {
        SCOPED_TRACE(name);
        auto image = OpenImageFile(path(name));
        ASSERT_TRUE(image);
        // Valid but without a bitmap is what tells a layout that is not taken from a damaged file.
        EXPECT_TRUE(image->valid);
        EXPECT_FALSE(image->bitmap);
    }
}

TEST_F(ImageFileTest, UnreadableOrUnknownFilesGiveNoImage) {
    ASSERT_TRUE(fixture::WriteFile(path("notes.txt"), "These are not the pixels you want.\n"));
    ASSERT_TRUE(fixture::WriteFile(path("empty"), ""));
    // The byte-order mark of a little-endian TIFF and nothing after it: too short to count as a
    // TIFF, so there is no image at all rather than an invalid one.
    ASSERT_TRUE(fixture::WriteFile(path("short"), "II"));
    for (const std::string& name :
         {path("missing.tiff"), path("notes.txt"), path("empty"), path("short"), dir}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(OpenImageFile(name));
    }
}

TEST_F(ImageFileTest, BrokenTiffsAreInvalid) {
    fixture::TiffLayout l;
    l.wide = 64, l.high = 64, l.samples = 4, l.compression = COMPRESSION_LZW;
    ASSERT_TRUE(fixture::WriteTiff(path("whole.tiff"), l, fixture::PatternPixels(64, 64, 4)));
    FILE* f = std::fopen(path("whole.tiff").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // 64 KiB is ample for a picture of 64 x 64 x 4 = 16384 bytes before compression. fread returns
    // how much there was, and the string is trimmed to that.
    std::string bytes(1 << 16, '\0');
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), f));
    std::fclose(f);
    ASSERT_TRUE(fixture::WriteFile(path("truncated.tiff"), bytes.substr(0, bytes.size() / 2)));
    // Eight bytes are exactly a TIFF header, whose offset to the first directory now points past
    // the end of the file.
    ASSERT_TRUE(fixture::WriteFile(path("headeronly.tiff"), bytes.substr(0, 8)));
    // Directories first, pixel data short or absent:
    ASSERT_TRUE(fixture::WriteFile(path("nodata.tiff"), fixture::HandMadeTiff(4, 4, 10)));
    // A width of zero: no data are missing, yet there is no picture to give.
    ASSERT_TRUE(fixture::WriteFile(path("zero.tiff"), fixture::HandMadeTiff(0, 4, 0)));
    // Both sides are below the limit for a side, but 16000 x 16000 RGB pixels would take 768 MB,
    // and the file holds 1000 bytes.
    ASSERT_TRUE(fixture::WriteFile(path("huge.tiff"), fixture::HandMadeTiff(16000, 16000, 1000)));
    // One pixel wider than allowed, with all its data present, so only the width can be the ground
    // for refusing it.
    ASSERT_TRUE(fixture::WriteFile(path("toowide.tiff"),
                                   fixture::HandMadeTiff(wobplatform::kMaxImageSide + 1, 1,
                                                         3 * (wobplatform::kMaxImageSide + 1))));
    for (const char* name : {"truncated.tiff", "headeronly.tiff", "nodata.tiff", "zero.tiff",
                             "huge.tiff", "toowide.tiff"}) {
        SCOPED_TRACE(name);
        auto image = OpenImageFile(path(name));
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->valid);
        EXPECT_FALSE(image->bitmap);
    }
    // The hand-made header itself is sound when the data are all there.
    auto whole = OpenImageFile(path("whole.tiff"));
    // 48 bytes is 4 x 4 pixels of 3 samples, the full amount. If this file failed too, the
    // refusals above might come from the hand-made header and not from what was changed.
    ASSERT_TRUE(fixture::WriteFile(path("handmade.tiff"), fixture::HandMadeTiff(4, 4, 48)));
    auto handMade = OpenImageFile(path("handmade.tiff"));
    ASSERT_TRUE(whole && handMade);
    EXPECT_TRUE(whole->valid && handMade->valid);
    ASSERT_TRUE(handMade->bitmap);
    EXPECT_EQ(handMade->bitmap->pixels, std::vector<uint8_t>(48, 0x7f));
}

bool writePng(const std::string& file, int w, int h, png_uint_32 format,
              const std::vector<uint8_t>& pixels) {
    png_image png;
    // libpng's simplified interface wants the structure zeroed, its opaque pointer above all,
    // before the version is set.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(w), png.height = png_uint_32(h), png.format = format;
    // The first 0 leaves the samples unconverted, the second is the row stride, where 0 means rows
    // without padding, and the null is for a colour map that these formats do not have.
    return png_image_write_to_file(&png, file.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

TEST_F(ImageFileTest, PngGivesStraightSamplesTopRowFirst) {
    const std::vector<uint8_t> rgba = fixture::PatternPixels(5, 3, 4);
    const std::vector<uint8_t> grey = fixture::PatternPixels(4, 2, 1);
    ASSERT_TRUE(writePng(path("c.png"), 5, 3, PNG_FORMAT_RGBA, rgba));
    ASSERT_TRUE(writePng(path("g.png"), 4, 2, PNG_FORMAT_GRAY, grey));
    auto image = OpenImageFile(path("c.png"));
    ASSERT_TRUE(image && image->valid && image->bitmap);
    EXPECT_EQ(image->bitmap->bitsPerPixel, 32);
    EXPECT_EQ(image->bitmap->samplesPerPixel, 4);
    EXPECT_EQ(image->bitmap->pixels, rgba);
    image = OpenImageFile(path("g.png"));
    ASSERT_TRUE(image && image->valid && image->bitmap);
    EXPECT_EQ(image->bitmap->bitsPerPixel, 8);
    // One byte per pixel: grey is handed over as it is, not widened to RGB.
    EXPECT_EQ(image->bitmap->pixels, grey);

    FILE* f = std::fopen(path("c.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes(4096, '\0');
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), f));
    std::fclose(f);
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the checksum and the last
    // bytes of the pixel data before it.
    ASSERT_TRUE(fixture::WriteFile(path("cut.png"), bytes.substr(0, bytes.size() - 20)));
    image = OpenImageFile(path("cut.png"));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->valid);
}

// The growth of the process's peak resident memory over a call, in MB.
template <typename F> long peakGrowthMB(F&& call) {
    // ru_maxrss is a high-water mark, in kilobytes on Linux, and never falls. The result therefore
    // counts only growth beyond the highest use the process has reached so far.
    rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    call();
    getrusage(RUSAGE_SELF, &after);
    return (after.ru_maxrss - before.ru_maxrss) / 1024;
}

// The CRC-32 that PNG puts after each chunk, worked out bit by bit: the register starts as all
// ones, shifts right, takes in the polynomial whenever a 1 drops out, and is inverted at the end.
uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; k++)
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// A small RGBA picture whose header is made to claim wide x high pixels, its
// checksum made right again, followed by `padding` bytes of a private chunk
// after its end.
std::string pngClaiming(uint32_t wide, uint32_t high, size_t padding = 0) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // A real 8 x 8 picture comes first, so everything but the claimed size is sound PNG.
    png.width = png.height = 8, png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> small(8 * 8 * 4, 0);
    png_alloc_size_t size = 0;
    // Without a buffer the call only reports the size needed; the second call writes into a string
    // of that size.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, small.data(), 0, nullptr))
        return "";
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, &bytes[0], &size, 0, small.data(), 0, nullptr))
        return "";
    bytes.resize(size);
    // PNG stores its numbers high byte first: 16384 becomes 00 00 40 00.
    auto word = [](uint32_t v) {
        std::string w(4, '\0');
        for (int i = 0; i < 4; i++)
            w[i] = char(v >> (24 - 8 * i));
        return w;
    };
    // The signature takes 8 bytes, the chunk's length 4 and its type 4, so the width is at 16 and
    // the height at 20.
    bytes.replace(16, 4, word(wide)); // width and height of IHDR
    bytes.replace(20, 4, word(high));
    // The 17 bytes from offset 12 are the type (4) and the header data (13), and the checksum
    // follows at 29. It has to be worked out after both sizes are replaced, or the file would be
    // refused for a bad checksum instead.
    bytes.replace(29, 4, word(crc32Of(bytes.substr(12, 17)))); // over the chunk's type and data
    if (padding > 0) {
        // The lower-case first letter marks the chunk as one that readers may skip. The length
        // written before it counts the data alone, while the checksum covers type and data.
        const std::string chunk = "prVt" + std::string(padding, 'p');
        bytes += word(uint32_t(padding)) + chunk + word(crc32Of(chunk));
    }
    return bytes;
}

TEST_F(ImageFileTest, APngClaimingMorePixelsThanItsBytesHoldIsRefusedBeforeAllocating) {
    // 16384 x 16384 RGBA pixels (1 GiB) from a file of a few dozen bytes.
    ASSERT_TRUE(fixture::WriteFile(path("liar.png"), pngClaiming(16384, 16384)));
    // Declared outside the lambda so that the result outlives the measured call and can be checked
    // afterwards.
    std::unique_ptr<wobplatform::ImageFile> image;
    EXPECT_LT(peakGrowthMB([&] { image = OpenImageFile(path("liar.png")); }), 64);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->valid);
}

// A picture of more pixels than the reader takes is refused by the size its
// header claims, PNG or TIFF, however many bytes the file holds, before
// anything is allocated for it, with a reason that names the size.
TEST_F(ImageFileTest, PicturesOverTheBoundAreRefusedByTheirClaimedSize) {
    // Deflate packs at most about 1032 to 1, so 1,100,000 bytes of padding could stand for some
    // 1.13 GB, more than the 1,073,741,824 claimed; only the size rule can refuse the file. 8193 x
    // 8192 is 67,117,056 pixels, just 8192 over the bound, and 16385 x 1 breaks the limit on a
    // side while having few pixels.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        // Padded so that its bytes could hold what it claims (1.1 MB -> 1.05 GB).
        {"padded.png", pngClaiming(16384, 16384, 1100 * 1000),
         "it claims 16384 x 16384 pixels, more than the 64 megapixels (67108864) a picture may "
         "have"},
        {"justover.png", pngClaiming(8193, 8192, 1100 * 1000),
         "it claims 8193 x 8192 pixels, more than the 64 megapixels"},
        {"toowide.png", pngClaiming(16385, 1, 1000),
         "it claims 16385 x 1 pixels; a side may have 16384 at most"},
        {"huge.tiff", fixture::HandMadeTiff(16000, 16000, 1000),
         "it claims 16000 x 16000 pixels, more than the 64 megapixels"},
        {"toowide.tiff", fixture::HandMadeTiff(16385, 1, 3 * 16385),
         "it claims 16385 x 1 pixels; a side may have 16384 at most"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fixture::WriteFile(path(c.name), c.bytes));
        std::unique_ptr<wobplatform::ImageFile> image;
        EXPECT_LT(peakGrowthMB([&] { image = OpenImageFile(path(c.name)); }), 64);
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->valid);
        EXPECT_FALSE(image->bitmap);
        // find must return 0: the reason has to begin with this text, while more may follow it.
        EXPECT_EQ(0u, image->whyNot.find(c.reason)) << image->whyNot;
    }
}

TEST_F(ImageFileTest, APngWhoseFirstChunkIsNotItsHeaderIsRefusedBeforeAllocating) {
    // A chunk of another type before the header, which libpng reads past;
    // the header then claims 16384 x 16384 RGBA pixels.
    const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x7a, 0x49, 0x48,
        0x44, 0x52, 0x01, 0x00, 0x60, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0xe9, 0x0d,
        0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x40, 0x00,
        0x00, 0x00, 0x40, 0x00, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xc8, 0x10, 0x84, 0x00, 0x00,
        0x00, 0x09, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x10, 0x00, 0x00, 0x7d, 0xf9, 0x00,
        0x60, 0x44, 0x52, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02, 0x08, 0x00, 0x00, 0x00,
        0x00, 0xb5, 0x01, 0x49, 0x81, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x6a, 0x6a, 0x6a,
        0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a,
        0x6a, 0x6a, 0x6a, 0x54, 0x78, 0x45, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The length is passed explicitly, as the bytes contain zeros at which a plain C string would
    // end.
    ASSERT_TRUE(fixture::WriteFile(
        path("first.png"), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes)));
    std::unique_ptr<wobplatform::ImageFile> image;
    EXPECT_LT(peakGrowthMB([&] { image = OpenImageFile(path("first.png")); }), 64);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->valid);
    // The claimed size is over the bound as well, so the reason is checked to show that the order
    // of the chunks was what stopped it.
    EXPECT_NE(std::string::npos, image->whyNot.find("first chunk")) << image->whyNot;
}

TEST_F(ImageFileTest, NonRegularFilesAreRefusedWithoutBlocking) {
    // With no writer at the other end, an ordinary open for reading would wait for ever;
    // /dev/zero, below, opens at once but never comes to an end.
    ASSERT_EQ(0, mkfifo(path("fifo.png").c_str(), 0644));
    for (const std::string& name : {path("fifo.png"), dir, std::string("/dev/zero")}) {
        SCOPED_TRACE(name);
        std::string whyNot;
        // No image comes back that could carry the reason, so it is returned through the second
        // argument.
        EXPECT_FALSE(OpenImageFile(name, &whyNot));
        EXPECT_NE(std::string::npos, whyNot.find("not a regular file")) << whyNot;
    }
}

} // namespace
