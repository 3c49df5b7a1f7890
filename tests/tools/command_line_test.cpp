// What every installed program says about its command line: --help and
// --version on standard output with status 0, without a display; an option
// it does not know refused with one line naming it, then the usage, with
// status 2 and nothing else done.

#include "tests/support/commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Program {
    const char* name;
    const char* binary;
};

const Program programs[] = {
    {"zelvane", ZELVANE_BINARY},
    {"zelvane-check", ZELVANE_CHECK_BINARY},
    {"zelvane-sheet", ZELVANE_SHEET_BINARY},
    {"wobedit", WOBEDIT_BINARY},
    {"wobmidi-play", WOBMIDI_PLAY_BINARY},
};

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs `binary arguments` without a display, from an empty folder.
Outcome run(const std::string& binary, const std::string& arguments) {
    const std::string dir = testing::TempDir() + "command_line";
    const std::string err = dir + "/err";
    Outcome outcome;
    outcome.out =
        wobtest::commandOutput("mkdir -p '" + dir + "' && cd '" + dir + "' && env -u DISPLAY '" +
                                   binary + "' " + arguments + " 2>'" + err + "'",
                               &outcome.status);
    outcome.err = wobtest::fileText(err);
    return outcome;
}

TEST(CommandLine, EveryProgramAnswersHelpAndVersion) {
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        Outcome help = run(p.binary, "--help");
        EXPECT_EQ(0, help.status);
        EXPECT_EQ(0u, help.out.rfind(std::string("Usage: ") + p.name + " ", 0)) << help.out;
        EXPECT_EQ("", help.err);
        Outcome version = run(p.binary, "--version");
        EXPECT_EQ(0, version.status);
        EXPECT_EQ(std::string(p.name) + " " + PROJECT_VERSION + "\n", version.out);
        EXPECT_EQ("", version.err);
    }
}

TEST(CommandLine, EveryProgramRefusesAnUnknownOption) {
    const struct {
        const char* arguments;
        const char* shown; // the option as the message names it
    } cases[] = {
        {"--frobnicate", "\"--frobnicate\""},
        {"-x extra", "\"-x\""},
        // Bytes from outside are shown escaped, and a long option cut.
        {"\"$(printf -- '--a\\033[2Jb')\"", "\"--a\\x1B[2Jb\""},
        {"--$(printf 'y%.0s' $(seq 5000))",
         "\"--yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...\""},
    };
    for (const Program& p : programs)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.name) + " " + c.arguments);
            Outcome refused = run(p.binary, std::string(c.arguments) + " file.pla");
            EXPECT_EQ(2, refused.status);
            EXPECT_EQ("", refused.out);
            const std::string first = std::string(p.name) + ": unknown option " + c.shown + "\n";
            EXPECT_EQ(0u, refused.err.rfind(first, 0)) << refused.err;
            EXPECT_EQ(first.size(), refused.err.find(std::string("Usage: ") + p.name + " "))
                << refused.err;
        }
}

// The window system's own options, with their values, are the game's too:
// the first option it refuses is the one after them.
TEST(CommandLine, TheGamePassesTheWindowSystemsOptions) {
    Outcome refused = run(ZELVANE_BINARY, "-display :99 -geometry 640x480+0+0 -direct -indirect "
                                          "-iconic -gldebug -sync --window 800x600 --frobnicate");
    EXPECT_EQ(2, refused.status);
    EXPECT_EQ(0u, refused.err.rfind("zelvane: unknown option \"--frobnicate\"\n", 0))
        << refused.err;
}

} // namespace
