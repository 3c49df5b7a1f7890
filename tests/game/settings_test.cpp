// The player's keys and volumes file: bindings that replace the defaults,
// named keys, volumes given to the loaded sounds, where the file is looked
// for, and lines that do not read, each reported with the file and line.

#include "tests/game/game_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Each test starts from the default bindings, since the key map is filled again after the base
// set-up. A test feeds settings text through read and then looks at the key map or the volumes; an
// empty result from read means that no line was complained of.
class Settings : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        setupDefaultKeyTranslations();
    }
    // What reading `text` writes to standard error.
    static std::string read(const std::string& text) {
        std::istringstream input(text);
        // The name given here is what messages put before the line number, as in "keys:2: ".
        return stderrOf([&] { readSettings(input, "keys"); });
    }
};

TEST_F(Settings, AzertyBindingsReplaceTheDefaultKeysOfTheirActions) {
    // Comments on a line of their own or after a value, runs of spaces and blank lines must pass
    // without a message.
    EXPECT_EQ("", read("# AZERTY\n"
                       "player-one-up    z\n"
                       "player-one-left  q   # the left hand\n"
                       "\n"
                       "player-one-down  s\n"
                       "player-one-right d\n"));
    // The whole map is compared, so a default left behind fails as surely as a binding missing: w
    // and a must be gone, while the other player's keys and Tab (9) stay.
    const std::map<char, char> expected = {{'z', PLAYER_ONE_UP},
                                           {'q', PLAYER_ONE_LEFT},
                                           {'s', PLAYER_ONE_DOWN},
                                           {'d', PLAYER_ONE_RIGHT},
                                           {9, PLAYER_ONE_SHOOT},
                                           {'i', PLAYER_TWO_UP},
                                           {'j', PLAYER_TWO_LEFT},
                                           {'k', PLAYER_TWO_DOWN},
                                           {'l', PLAYER_TWO_RIGHT},
                                           {' ', PLAYER_TWO_SHOOT},
                                           // the arrows stay
                                           {WOBKeyUp, PLAYER_ONE_UP},
                                           {WOBKeyLeft, PLAYER_ONE_LEFT},
                                           {WOBKeyDown, PLAYER_ONE_DOWN},
                                           {WOBKeyRight, PLAYER_ONE_RIGHT}};
    EXPECT_EQ(expected, keyTranslation);
    // The old key is tried first, because z sets the same keyState entry and would hide a w that
    // still worked.
    pressGameKey('w');
    EXPECT_FALSE(keyState[PLAYER_ONE_UP]) << "w is no longer up";
    pressGameKey('z');
    EXPECT_TRUE(keyState[PLAYER_ONE_UP]);
}

TEST_F(Settings, NamedKeysAndMoreThanOneKeyForAnAction) {
    // The first line for an action drops its default key, and a further line adds to the first:
    // return and 0 both fire for player two, and the space no longer does.
    EXPECT_EQ("", read("player-two-fire return\n"
                       "player-two-fire 0\n"
                       "player-one-left left\n"
                       "player-one-up f12\n"
                       "player-one-down page-down\n"
                       "player-one-fire W\n"));
    EXPECT_EQ(PLAYER_TWO_SHOOT, keyTranslation[13]);
    EXPECT_EQ(PLAYER_TWO_SHOOT, keyTranslation['0']);
    // Absent keys are checked with count, since indexing the map would insert them.
    EXPECT_EQ(0u, keyTranslation.count(' '));
    EXPECT_EQ(PLAYER_ONE_LEFT, keyTranslation[WOBKeyLeft]);
    EXPECT_EQ(PLAYER_ONE_RIGHT, keyTranslation['d']) << "the Left arrow binds no letter";
    EXPECT_EQ(PLAYER_ONE_UP, keyTranslation[WOBKeyF12]);
    // F12 has a key code of its own and must not end up as character 12.
    EXPECT_EQ(0u, keyTranslation.count(12));
    EXPECT_EQ(PLAYER_ONE_DOWN, keyTranslation[WOBKeyPageDown]);
    EXPECT_EQ(PLAYER_ONE_SHOOT, keyTranslation['w']) << "a letter in either case binds both";
    EXPECT_EQ(0u, keyTranslation.count('W'));
    // Tab was the default fire key, and binding W has replaced it.
    EXPECT_EQ(0u, keyTranslation.count(9));
}

struct BadLine {
    std::string line;
    const char* problem;
    // Left empty, it stands for the line itself; it is filled in where the message escapes or cuts
    // the line.
    std::string shown = ""; // the line as the message shows it, when not as it is
};

// GameTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadLines : public Settings, public ::testing::WithParamInterface<BadLine> {};

TEST_P(BadLines, AreReportedWithFileAndLineAndSkipped) {
    const BadLine& bad = GetParam();
    std::map<char, char> before = keyTranslation;
    std::string errors = read(std::string("player-one-fire x\n") + bad.line + "\n");
    const std::string shown = bad.shown.empty() ? bad.line : bad.shown;
    EXPECT_EQ(std::string("keys:2: ") + bad.problem + " in \"" + shown + "\"; line skipped.\n",
              errors);
    // The good line's effect, done by hand on the copy: x takes over fire from Tab. Anything
    // further in the real map would come from the bad line.
    before.erase(9);
    before['x'] = PLAYER_ONE_SHOOT;
    EXPECT_EQ(before, keyTranslation) << "the good line counts, the bad one does not";
    EXPECT_DOUBLE_EQ(1.0, musicVolume());
    EXPECT_DOUBLE_EQ(1.0, effectsVolume());
}

// The line of 900 k's is 914 bytes, under the 1000 at which a line counts as overlong, so it gets
// the ordinary message, cut to 120 characters: the 14 of "player-one-up " and 106 k's. The nan
// case matters because NaN compares false with both bounds, so a test for below 0 or above 1 alone
// would let it in.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLines,
    ::testing::Values(BadLine{"player-one-up", "expected a name and a value"},
                      BadLine{"player-one-up z q", "expected a name and a value"},
                      BadLine{"player-three-up z", "unknown action"},
                      BadLine{"player-one-up zz", "unknown key"},
                      BadLine{"player-one-up f13", "unknown key"},
                      BadLine{"player-one-up \xc3\xa9", "unknown key", "player-one-up \\xC3\\xA9"},
                      // Bytes from the file reach the terminal escaped, and cut.
                      BadLine{"player-one-up \x1b]0;owned\x07", "unknown key",
                              "player-one-up \\x1B]0;owned\\x07"},
                      BadLine{"player-one-up " + std::string(900, 'k'), "unknown key",
                              "player-one-up " + std::string(106, 'k') + "..."},
                      BadLine{"music-volume loud", "expected a volume from 0 to 1"},
                      BadLine{"music-volume 1.5", "expected a volume from 0 to 1"},
                      BadLine{"effects-volume -0.1", "expected a volume from 0 to 1"},
                      BadLine{"effects-volume nan", "expected a volume from 0 to 1"}));

TEST_F(Settings, VolumesGoToTheLoadedSounds) {
    // The volumes are read before any of these sounds is loaded, so they have to be kept and given
    // to the sounds as the players and the level load.
    EXPECT_EQ("", read("music-volume 0.5\neffects-volume 0.25\n"));
    makePlayers(2);
    EXPECT_DOUBLE_EQ(0.25, getSoundVolume(players[0].dieSound));
    EXPECT_DOUBLE_EQ(0.25, getSoundVolume(players[1].dieSound));
    EXPECT_DOUBLE_EQ(0.25, getSoundVolume(shotRecord(0)->sound));
    setLevelNumber(1); // gunners, with their shot types 1 and 2
    ASSERT_TRUE(performLoadLevel());
    EXPECT_DOUBLE_EQ(0.25, getSoundVolume(shotRecord(1)->sound));
    EXPECT_DOUBLE_EQ(0.25, getSoundVolume(currentLevel.types[0].dieSound));
    changeToRelativeDirectory(musicDir);
    setLevelMusic("loop.mp3");
    ASSERT_NE(nullptr, currentLevel.backgroundMusic);
    // The track was set directly, not by loading a level, so the volumes are applied by hand
    // before the check.
    applyVolumes();
    EXPECT_DOUBLE_EQ(0.5, getSoundVolume(currentLevel.backgroundMusic));
}

// A line longer than any setting is passed over whole, not held: a 50 MB
// line once came back as 62 MB on standard error.
TEST_F(Settings, AnOverlongLineIsSkippedAndShownCut) {
    // The message shows the first 60 characters: the 14 of "player-one-up " and 46 z's. The reader
    // still has to go on to the line's end, or the rest would be taken for further lines and the
    // fire binding after it be misread.
    const std::string line(50 * 1000 * 1000, 'z');
    std::string errors = read("player-one-up " + line + "\nplayer-one-fire x\n");
    EXPECT_EQ("keys:1: a line longer than 1000 bytes, \"player-one-up " + std::string(46, 'z') +
                  "...\"; line skipped.\n",
              errors);
    EXPECT_EQ(PLAYER_ONE_SHOOT, keyTranslation['x']) << "the next line is read";
    // The action's constant is also its default key, so this finds up still bound as it was.
    EXPECT_EQ(PLAYER_ONE_UP, keyTranslation[PLAYER_ONE_UP]);
}

TEST_F(Settings, WithoutAFileTheDefaultsStandAndNoVolumeIsTouched) {
    makePlayers(1);
    // A volume other than 1 tells "none was set" apart from "set to 1": musicVolume and
    // effectsVolume give 1 either way, and applying that would overwrite the 0.75.
    setSoundVolume(players[0].dieSound, 0.75);
    applyVolumes();
    EXPECT_DOUBLE_EQ(0.75, getSoundVolume(players[0].dieSound));
}

TEST_F(Settings, TheFileIsLookedForUnderXdgConfigHomeElseUnderHome) {
    std::string root = makeTemporaryDirectory("zelvane-settings");
    ASSERT_NE("", root);
    const char* savedHome = getenv("HOME");
    // The value is copied because setenv may invalidate the text getenv returned; savedHome then
    // serves only to tell whether HOME was set.
    std::string home = savedHome ? savedHome : "";
    setenv("HOME", root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(root + "/.config/zelvane/keys", settingsFileName());
    EXPECT_EQ("", stderrOf([] { loadSettings(); })) << "no file: nothing to say";
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(root + "/.config/zelvane/keys", settingsFileName()) << "empty counts as unset";

    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    std::string file = root + "/config/zelvane/keys";
    EXPECT_EQ(file, settingsFileName());
    // mkdir makes one level at a time, so the parent comes first.
    ASSERT_EQ(0, mkdir((root + "/config").c_str(), 0755));
    ASSERT_EQ(0, mkdir((root + "/config/zelvane").c_str(), 0755));
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before loadSettings opens it.
    std::ofstream(file) << "player-one-up z\nplayer-one-down\n";
    // Here the message carries the full path, and the good line before the bad one still takes
    // effect.
    EXPECT_EQ(file + ":2: expected a name and a value in \"player-one-down\"; line skipped.\n",
              stderrOf([] { loadSettings(); }));
    EXPECT_EQ(PLAYER_ONE_UP, keyTranslation['z']);

    unsetenv("XDG_CONFIG_HOME");
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
    removeTree(root);
}

} // namespace
