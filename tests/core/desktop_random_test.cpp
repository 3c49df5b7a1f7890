// The browser build's random numbers (platform/web/desktop_random.h) against
// this desktop C library's: the same values from every seed and table size,
// and the same table bytes, so that a journal and a saved world play alike
// in both builds.
#include "platform/web/desktop_random.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Case {
    size_t bytes; // the table's, which picks the generator
    unsigned int seed;
};

const Case cases[] = {{8, 1},   {31, 7},    {32, 0},    {63, 99},
                      {64, 42}, {128, 1},   {128, 0},   {128, 1446882264u},
                      {200, 5}, {256, 123}, {4096, 77}, {128, 0xffffffffu}};

TEST(DesktopRandom, DrawsTheDesktopsSequenceAndTable) {
    for (const Case& c : cases) {
        alignas(4) char desktop[4096] = {}, web[4096] = {};
        char* desktopLeft = initstate(c.seed, desktop, c.bytes);
        char* webLeft = wobweb::initstate(c.seed, web, c.bytes);
        ASSERT_NE(desktopLeft, nullptr);
        ASSERT_NE(webLeft, nullptr);
        for (int i = 0; i < 1000; i++)
            ASSERT_EQ(random(), wobweb::random())
                << c.bytes << " bytes, seed " << c.seed << ", value " << i;
        srandom(c.seed + 1);
        wobweb::srandom(c.seed + 1);
        for (int i = 0; i < 100; i++)
            ASSERT_EQ(random(), wobweb::random()) << c.bytes << " bytes, reseeded, value " << i;
        // Leaving the table writes its place into its first word.
        setstate(desktopLeft);
        wobweb::setstate(webLeft);
        const size_t used = std::min<size_t>(c.bytes, 256) / 4 * 4;
        EXPECT_EQ(0, std::memcmp(desktop, web, used)) << c.bytes << " bytes, seed " << c.seed;
        // And going back to it goes on where it stood.
        setstate(desktop);
        wobweb::setstate(web);
        for (int i = 0; i < 100; i++)
            ASSERT_EQ(random(), wobweb::random()) << c.bytes << " bytes, back, value " << i;
        setstate(desktopLeft);
        wobweb::setstate(webLeft);
    }
}

TEST(DesktopRandom, RefusesWhatTheDesktopRefuses) {
    alignas(4) char table[8] = {};
    EXPECT_EQ(nullptr, wobweb::initstate(1, table, 7));
    EXPECT_EQ(nullptr, initstate(1, table, 7));
    // A first word naming no generator (-1 % 5 is negative).
    alignas(4) char bad[128];
    std::memset(bad, 0xff, sizeof bad);
    EXPECT_EQ(nullptr, wobweb::setstate(bad));
    EXPECT_EQ(nullptr, setstate(bad));
}

} // namespace
