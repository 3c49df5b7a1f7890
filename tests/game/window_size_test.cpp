// The window's size from the command line: the game's own --window, GLUT's
// -geometry, and what is left for GLUT to read.

#include "tests/game/game_fixture.h"

#include <string>
#include <vector>

namespace {

struct SizeCase {
    std::vector<std::string> arguments; // after the program's name
    int width, height;
    std::vector<std::string> left; // what GLUT is handed, after the name
    bool message;                  // a size that does not read is reported, and ignored
};

class WindowSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowSize, ComesFromTheCommandLine) {
    const SizeCase& c = GetParam();
    std::vector<std::string> storage = {"zelvane"};
    storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : storage)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size()), width = 0, height = 0;
    std::string errors =
        stderrOf([&] { windowSizeFromCommandLine(argc, argv.data(), width, height); });
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(c.height, height);
    std::vector<std::string> left;
    for (int i = 1; i < argc; i++)
        left.push_back(argv[i]);
    EXPECT_EQ(c.left, left);
    EXPECT_EQ(nullptr, argv[argc]);
    if (c.message)
        EXPECT_NE(std::string::npos,
                  errors.find(
                      "expected WxH from 1x1 to 16384x16384, as 800x600; the option is ignored.\n"))
            << errors;
    else
        EXPECT_EQ("", errors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSize,
    ::testing::Values(
        SizeCase{{}, 512, 512, {}, false}, SizeCase{{"--window", "800x600"}, 800, 600, {}, false},
        SizeCase{
            {"-sync", "--window", "1024x768", "-iconic"}, 1024, 768, {"-sync", "-iconic"}, false},
        SizeCase{{"-geometry", "640x480+10+20"}, 640, 480, {"-geometry", "640x480+10+20"}, false},
        SizeCase{{"-geometry", "=300x200"}, 300, 200, {"-geometry", "=300x200"}, false},
        SizeCase{{"-geometry", "+10+20"}, 512, 512, {"-geometry", "+10+20"}, false},
        SizeCase{{"--window", "big"}, 512, 512, {}, true},
        SizeCase{{"--window", "800x"}, 512, 512, {}, true},
        SizeCase{{"--window", "0x600"}, 512, 512, {}, true},
        SizeCase{{"--window", "800x600x2"}, 512, 512, {}, true},
        SizeCase{{"--window"}, 512, 512, {}, true},
        // A size GLUT would hand to the window system unchecked is taken out.
        SizeCase{{"-geometry", "99999x99999"}, 512, 512, {}, true},
        SizeCase{{"-geometry", "0x0+10+20", "-sync"}, 512, 512, {"-sync"}, true},
        SizeCase{{"-geometry", "16384x16384"}, 16384, 16384, {"-geometry", "16384x16384"}, false},
        // The game's own option takes no place.
        SizeCase{{"--window", "-5x-5"}, 512, 512, {}, true},
        SizeCase{{"--window", "+10+20"}, 512, 512, {}, true}));

} // namespace
