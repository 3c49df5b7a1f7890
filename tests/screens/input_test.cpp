// The input handlers as the event loop calls them: the per-state key table,
// the demo filter, the cheat code and cheat menu, the high-score name
// prompt, the mouse, and the ways of quitting. The world is the screens
// fixture tree (one level of one target).

#include "tests/game/game_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Control keys reach the handlers as single bytes. RETURN and KEYPAD_ENTER are two different ones,
// so a handler that should accept both has to be tried with each.
const char ESCAPE = 27, RETURN = 13, KEYPAD_ENTER = 3, DELETE = 127, BACKSPACE = 8;

// Calls the key handlers directly, with no window or event loop. Tests that need players or a
// level make them themselves, so a test can also run with none.
class Input : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The default bindings have to be in place before each test: 'w' is expected to arrive as
        // PLAYER_ONE_UP, and the cheat code's letters are compared with the bound keys.
        setupDefaultKeyTranslations();
    }
    // Sends presses only, never a release. The loop goes by the string's length, so a zero byte
    // inside it is sent like any other key.
    void type(const std::string& keys) {
        for (char key : keys)
            keyDownFunction(key);
    }
};

// One row of the key table: the state before, the key, what follows.
struct KeyCase {
    GameStateValue from;
    char key;
    GameStateValue to;
    bool proceed;    // proceedToNextState afterwards
    int playerCount; // -1: as before (one player)
};

// Input already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class KeyTable : public Input, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, StateAndGlobalsFollowTheKey) {
    const KeyCase& c = GetParam();
    // One player exists before the state is entered, so a row expecting 0 shows that the players
    // were released, and a row with -1 that they were left alone.
    makePlayers(1);
    enterState(c.from);
    keyDownFunction(c.key);
    EXPECT_EQ(c.to, GameState);
    EXPECT_EQ(c.proceed, proceedToNextState);
    int expectedCount = c.playerCount < 0 ? 1 : c.playerCount;
    EXPECT_EQ(expectedCount, playerCount);
    // The count and the pointer must agree: players is null exactly when the count is 0.
    EXPECT_EQ(expectedCount == 0, players == nullptr);
    EXPECT_FALSE(demoMode);
}

// Many rows come in pairs, a key that acts in a state and one that doesn't. '5' at the difficulty
// menu is one past the highest difficulty, 4. The keys that end the program, such as '4' in the
// main menu, would end this test run too and are tried in the death tests below.
INSTANTIATE_TEST_SUITE_P(
    States, KeyTable,
    ::testing::Values(
        KeyCase{TitleScreen, 'x', MenuMain, false, -1},
        KeyCase{Initialising, RETURN, Initialising, false, -1},
        KeyCase{MenuMain, '1', MenuPlayers, false, 0},
        KeyCase{MenuMain, '2', MenuOptions, false, -1},
        KeyCase{MenuMain, '3', MenuScores, false, -1}, KeyCase{MenuMain, '5', MenuMain, false, -1},
        KeyCase{MenuOptions, '0', MenuMain, false, -1},
        KeyCase{MenuOptions, '2', MenuOptions, false, -1},
        // Every key releases the players the menu was entered with.
        KeyCase{MenuPlayers, 'x', MenuPlayers, false, 0},
        KeyCase{MenuPlayers, '3', MenuPlayers, false, 0},
        KeyCase{MenuPlayers, '1', MenuDifficulty, false, 1},
        KeyCase{MenuPlayers, '2', MenuDifficulty, false, 2},
        KeyCase{MenuDifficulty, '5', MenuDifficulty, false, -1},
        KeyCase{MenuScores, 'x', MenuMain, false, -1},
        KeyCase{MenuScores, ESCAPE, MenuMain, false, -1},
        KeyCase{StartLevel, 'x', StartLevel, false, -1},
        KeyCase{StartLevel, RETURN, StartLevel, true, -1},
        KeyCase{FinishLevel, 'x', FinishLevel, false, -1},
        KeyCase{FinishLevel, RETURN, FinishLevel, true, -1},
        KeyCase{FinishLevel, KEYPAD_ENTER, FinishLevel, true, -1},
        KeyCase{FinishLevel, ' ', FinishLevel, true, -1},
        KeyCase{Running, ESCAPE, Paused, false, -1}, KeyCase{Running, 'x', Running, false, -1},
        KeyCase{Paused, ESCAPE, Running, false, -1}, KeyCase{Paused, 'x', Paused, false, -1},
        KeyCase{MenuCheat, 'x', Running, false, -1},
        KeyCase{MenuCheat, '3', FinishLevel, false, -1}));

TEST_F(Input, PlayersMenuZeroSwitchesDemoModeBothWays) {
    enterState(MenuPlayers);
    keyDownFunction('0');
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(MenuPlayers, GameState);
    keyDownFunction('0');
    EXPECT_FALSE(demoMode);
}

TEST_F(Input, ScoreScreenStepsThroughTheDifficultiesAndRestartsTheCount) {
    struct {
        int shown;
        char key;
        int after;
    } cases[] = {{0, 'd', 4}, {4, 'f', 0}, {2, 'd', 1}, {2, 'f', 3}};
    for (const auto& c : cases) {
        // The count starts at 7, well away from 125, so a key that changed the difficulty without
        // restarting the count would fail.
        showScores(c.shown, 7);
        keyDownFunction(c.key);
        EXPECT_EQ(c.after, scoreDifficultyDisplay) << c.shown << " " << c.key;
        EXPECT_EQ(125, timeTillScoreChange);
        EXPECT_EQ(MenuScores, GameState);
    }
}

TEST_F(Input, DifficultyKeyStartsTheGameOnTheFirstLevel) {
    // A level left over from an earlier game is released first.
    makePlayers(2);
    // A later level number is set first, so that index 0 afterwards shows that the key went back
    // to the first level.
    setLevelNumber(3);
    ASSERT_TRUE(loadLevel(0, currentLevel));
    enterState(MenuDifficulty);
    keyDownFunction('1');
    EXPECT_EQ(Initialising, GameState);
    EXPECT_EQ(0, currentLevelIndex);
    ASSERT_NE(nullptr, currentLevel.name);
    EXPECT_STREQ("Test Range", currentLevel.name);
    // The chosen difficulty must reach both players, not just the first.
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(1, players[i].difficulty);
        EXPECT_EQ(4, players[i].lives);
    }
}

TEST_F(Input, KeyAtLevelStartGivesEveryPlayerAtLeastTheStartingInvulnerability) {
    struct {
        int difficulty, before, after;
    } cases[] = {{4, 0, 25}, {0, 3, 125}, {2, 500, 500}};
    for (const auto& c : cases) {
        makePlayers(2, c.difficulty);
        for (int i = 0; i < 2; i++)
            players[i].invulnerabilityTime = c.before;
        enterState(StartLevel);
        keyDownFunction('x');
        for (int i = 0; i < 2; i++)
            EXPECT_EQ(c.after, players[i].invulnerabilityTime) << "difficulty " << c.difficulty;
    }
}

TEST_F(Input, BoundKeysAreHeldInEveryStateUntilReleased) {
    enterState(MenuMain);
    keyDownFunction('w');
    keyDownFunction('x');
    EXPECT_TRUE(keyState[PLAYER_ONE_UP]);
    // Looked up with count, because reading keyState['x'] would itself create the entry. Held keys
    // are stored under their game action, and an unbound key must leave nothing behind.
    EXPECT_EQ(0u, keyState.count('x'));
    // The state changes between press and release. A release handled only in the state of the
    // press would leave the key held for good.
    enterState(MenuOptions);
    keyUpFunction('w');
    EXPECT_FALSE(keyState[PLAYER_ONE_UP]);
}

TEST_F(Input, DemoModeIgnoresAllButEscapeOutsideTheTwoGameMenus) {
    startLevel(1);
    setDemoMode(true);
    enterState(MenuMain);
    keyDownFunction('w');
    // Without demo mode this key would open the options menu, so staying in the main menu shows
    // that the filter dropped it.
    keyDownFunction('2');
    EXPECT_EQ(MenuMain, GameState);
    EXPECT_EQ(0u, keyState.count(PLAYER_ONE_UP));
    enterState(Running);

    // Releases and the mouse are ignored in every state.
    pressGameKey('w');
    // The key has to be held first, or the release below would have nothing to leave unchanged.
    ASSERT_TRUE(keyState[PLAYER_ONE_UP]);
    keyUpFunction('w');
    EXPECT_TRUE(keyState[PLAYER_ONE_UP]);
    TypePoint before = players[0].destination;
    mouseMoved(10.0, 10.0);
    buttonDown(0, 10, 10);
    EXPECT_TRUE(SamePoint(before, players[0].destination));
    EXPECT_FALSE(players[0].firing);

    // Escape ends demo mode and leaves the players and the level in place.
    keyDownFunction(ESCAPE);
    // Outside demo mode Escape in a running level pauses it; here it leads to the main menu
    // instead.
    EXPECT_FALSE(demoMode);
    EXPECT_EQ(MenuMain, GameState);
    EXPECT_EQ(1, playerCount);
    EXPECT_NE(nullptr, currentLevel.types);
}

TEST_F(Input, DemoGameIsChosenThroughTheExemptMenus) {
    enterState(MenuPlayers);
    setDemoMode(true);
    keyDownFunction(ESCAPE); // not the filter's Escape here
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(MenuPlayers, GameState);
    keyDownFunction('1');
    EXPECT_EQ(MenuDifficulty, GameState);
    keyDownFunction('0');
    EXPECT_EQ(Initialising, GameState);
    EXPECT_TRUE(demoMode);
}

// Cheat sequences: digits stand for the code's keys by position, 'x' for
// any other key, 'E' for Escape.
struct CheatCase {
    const char* keys;
    int cheatState;
    GameStateValue state;
};

TEST_F(Input, CheatCodeIsCheckedOneKeyAtATime) {
    // The count rises when a key is the next one of the code, and the fourth match opens the menu
    // and sets it back to 0. The code's first key counts at any position, so "00" gives 2 and
    // "0120" opens the menu, while "02" falls back to 0. Escape pauses and keeps the count: "01E"
    // leaves 2.
    const CheatCase cases[] = {
        {"0123", 0, MenuCheat}, {"012", 3, Running}, {"0", 1, Running},  {"1", 0, Running},
        {"3", 0, Running},      {"02", 0, Running},  {"00", 2, Running}, {"0000", 0, MenuCheat},
        {"0120", 0, MenuCheat}, {"01x", 0, Running}, {"01E", 2, Paused},
    };
    for (const CheatCase& c : cases) {
        // Each case has to begin in a running level with the count at 0. If the 3 left by "012"
        // carried over, the next case's single key would open the menu.
        startLevel(1);
        for (const char* k = c.keys; *k; k++) {
            if (*k == 'x')
                keyDownFunction('\\');
            else if (*k == 'E')
                keyDownFunction(ESCAPE);
            else
                keyDownFunction(cheatCode[*k - '0']);
        }
        EXPECT_EQ(c.cheatState, cheatState) << c.keys;
        EXPECT_EQ(c.state, GameState) << c.keys;
    }
}

TEST_F(Input, CheatCodeKeysAreFourDifferentLowerCaseLetters) {
    // Built with an explicit length, so it doesn't rely on a terminating zero after the four keys.
    std::string code(cheatCode, 4);
    for (size_t i = 0; i < code.size(); i++) {
        EXPECT_TRUE(code[i] >= 'a' && code[i] <= 'z') << code;
        // find gives the first position of a letter, which equals i only if the letter hasn't
        // occurred earlier in the code.
        EXPECT_EQ(i, code.find(code[i])) << code;
        // A player's own control keys would keep resetting the code.
        EXPECT_EQ(0u, keyTranslation.count(code[i])) << code;
    }
}

TEST_F(Input, CheatMenuActsOnEveryPlayer) {
    startLevel(2);
    // The switch works for each player by his own value, so one press can turn the first player's
    // invulnerability on and the second's off. The second press finds 0x40000000, also above the
    // threshold, and clears it.
    players[1].invulnerabilityTime = 0x10000001; // above the threshold: switched off
    enterState(MenuCheat);
    keyDownFunction('1');
    EXPECT_EQ(0x40000000, players[0].invulnerabilityTime);
    EXPECT_EQ(0, players[1].invulnerabilityTime);
    keyDownFunction('1');
    EXPECT_EQ(0, players[0].invulnerabilityTime);

    // Values are read beforehand because the three keys change them relative to what they were.
    // The second player is checked, as a handler that served only the first would otherwise pass.
    int lives = players[1].lives;
    double capacity = players[1].currentCapacity, rate = players[1].rechargeRate;
    type("267");
    EXPECT_EQ(lives + 3, players[1].lives);
    EXPECT_DOUBLE_EQ(2 * capacity, players[1].currentCapacity);
    EXPECT_DOUBLE_EQ(2 * rate, players[1].rechargeRate);
    EXPECT_EQ(MenuCheat, GameState);
}

TEST_F(Input, CheatMenuSkipsEndTheLevel) {
    struct {
        char key;
        int indexAfter;
    } cases[] = {{'3', 2}, {'4', 4}, {'5', 6}};
    for (const auto& c : cases) {
        // Set again for each key, since the skip before it has moved the level index.
        setLevelNumber(2);
        enterState(MenuCheat);
        keyDownFunction(c.key);
        EXPECT_EQ(FinishLevel, GameState);
        EXPECT_EQ(c.indexAfter, currentLevelIndex) << c.key;
    }
}

class NamePrompt : public Input {
  protected:
    void SetUp() override {
        Input::SetUp();
        // The second player is asked for his name, with difficulty 3 and score 700, so an entry
        // taken from the first player by mistake would show.
        makePlayers(2, 3);
        players[1].score = 700;
        promptForName(1);
    }
};

TEST_F(NamePrompt, TakesLettersDigitsAndSpacesUpTo49) {
    type("Ab 9");
    EXPECT_STREQ("Ab 9", inputBuffer);
    type(std::string(60, 'z'));
    // Of the 64 characters typed, 4 and then 60, the first 49 stay. The string length must match
    // the offset, which shows that the text is still terminated when full.
    EXPECT_EQ(49, inputOffset);
    EXPECT_EQ(49u, strlen(inputBuffer));
    EXPECT_EQ(GameOver, GameState);
}

TEST_F(NamePrompt, CannotBeSkippedAndIgnoresEveryOtherKey) {
    // The zero byte is appended as a char, since a string literal would end there. '\xe9' is
    // negative where char is signed, so the check of the key has to cope with that too.
    type(std::string("a!.-\t_") + ESCAPE + '\0' + '\xe9');
    EXPECT_STREQ("a", inputBuffer);
    EXPECT_TRUE(askingForHighScore);
    EXPECT_EQ(GameOver, GameState);
    EXPECT_TRUE(highScores.empty());
}

TEST_F(NamePrompt, DeleteAndBackspaceRemoveTheLastCharacter) {
    type("ab");
    keyDownFunction(DELETE);
    EXPECT_STREQ("a", inputBuffer);
    keyDownFunction(BACKSPACE);
    // Nothing is left to remove here: the offset must stay at 0 and not go below it.
    keyDownFunction(DELETE);
    EXPECT_EQ(0, inputOffset);
    EXPECT_STREQ("", inputBuffer);
}

TEST_F(NamePrompt, EmptyReturnDoesNothing) {
    keyDownFunction(RETURN);
    keyDownFunction(KEYPAD_ENTER);
    EXPECT_TRUE(askingForHighScore);
    EXPECT_TRUE(highScores.empty());
}

TEST_F(NamePrompt, ReturnEntersTheScoreAndShowsItsDifficulty) {
    type("Kryten");
    keyDownFunction(KEYPAD_ENTER);
    ASSERT_EQ(1u, highScores.size());
    // An entry holds the name first, then the pair of difficulty and score.
    EXPECT_STREQ("Kryten", highScores[0].first);
    EXPECT_EQ(3, highScores[0].second.first);
    EXPECT_EQ(700, highScores[0].second.second);
    EXPECT_EQ(3, scoreDifficultyDisplay);
    EXPECT_EQ(0, inputOffset);
    EXPECT_STREQ("", inputBuffer);
    // Entering the name doesn't move on to another player or screen by itself; it only empties the
    // buffer for the next name.
    EXPECT_EQ(1, highScorePlayer);
    EXPECT_EQ(GameOver, GameState);
}

TEST_F(NamePrompt, WaitsForTheSearchThenLeavesForTheScoresOnceAllAreDone) {
    // -1 means that the search for a player to ask is still going on, so the key is ignored; -2
    // means that all are done, and the same key leaves for the scores.
    endGameAt(-1);
    keyDownFunction('x');
    EXPECT_EQ(GameOver, GameState);
    endGameAt(-2);
    keyDownFunction('x');
    EXPECT_EQ(MenuScores, GameState);
    EXPECT_EQ(-1, highScorePlayer);
    EXPECT_EQ(125, timeTillScoreChange);
}

TEST_F(Input, MouseSteersAndFiresForPlayerOne) {
    startLevel(2);
    mouseMoved(300.0, 120.0);
    EXPECT_TRUE(SamePoint(TypePoint(300, 120), players[0].destination));
    EXPECT_FALSE(SamePoint(TypePoint(300, 120), players[1].destination));
    // Set by hand so that the press has something to clear.
    players[0].didFire = true;
    buttonDown(2, 0, 0);
    EXPECT_TRUE(players[0].firing);
    EXPECT_FALSE(players[0].didFire);
    EXPECT_FALSE(players[1].firing);
    buttonUp(2, 0, 0);
    EXPECT_FALSE(players[0].firing);
}

TEST_F(Input, MouseButtonsLeaveTheTitleOnReleaseAndContinueLevelBreaks) {
    enterState(TitleScreen);
    // The title waits for the release, while a level break goes on at the press.
    buttonDown(0, 1, 1);
    EXPECT_EQ(TitleScreen, GameState);
    buttonUp(0, 1, 1);
    EXPECT_EQ(MenuMain, GameState);
    for (GameStateValue state : {StartLevel, FinishLevel}) {
        enterState(state);
        buttonDown(1, 1, 1);
        EXPECT_TRUE(proceedToNextState);
    }
    // With no players the mouse has nobody to steer.
    enterState(Running);
    mouseMoved(5.0, 5.0);
    buttonDown(0, 5, 5);
    buttonUp(0, 5, 5);
    // The real check is getting this far: each handler must cope with a null players pointer.
    EXPECT_EQ(nullptr, players);
}

using InputDeathTest = Input;

TEST_F(InputDeathTest, QuittingFromTheMainMenuAndThePauseScreenExitsZero) {
    struct {
        GameStateValue state;
        char key;
    } cases[] = {{MenuMain, '4'}, {Paused, 'q'}, {Paused, 'Q'}};
    for (const auto& c : cases) {
        enterState(c.state);
        // The key is handled in a child process, so this one lives on for the next case. The empty
        // pattern accepts any error output.
        EXPECT_EXIT(keyDownFunction(c.key), ::testing::ExitedWithCode(0), "") << c.key;
    }
}

TEST_F(InputDeathTest, MissingFirstLevelEndsTheProgramWithMinus18) {
    std::string tree = makeTemporaryDirectory("screens-nolevel");
    ASSERT_FALSE(tree.empty());
    std::string copy = "cp -r '" + std::string(GAME_FIXTURES) + "/Data' '" + tree +
                       "/' && rm -r '" + tree + "/Data/Levels'";
    ASSERT_EQ(0, system(copy.c_str()));
    ASSERT_EQ(0, chdir(tree.c_str()));
    initDirectoryServices();
    makePlayers(1);
    enterState(MenuDifficulty);
    // The program ends with its world alive: a sanitizer build would count
    // that as leaks and change the status. The child is a fresh run of this
    // program, so it takes the setting from the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* options = getenv("ASAN_OPTIONS");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    // The pointer itself is later only compared with null.
    std::string saved = options ? options : "";
    // Appended after the existing options, which stay in force; the later setting wins if leaks
    // were already configured.
    setenv("ASAN_OPTIONS", (saved + ":detect_leaks=0").c_str(), 1);
    // An exit status keeps only the low eight bits, so -18 arrives as 256 - 18 = 238.
    EXPECT_EXIT(
        keyDownFunction('2'), ::testing::ExitedWithCode(256 - 18),
        "Unable to find/open level 0. No such file or directory.\nUnable to load first level.\n");
    if (options)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    // Back to the fixtures before the temporary tree is removed, so that the working directory
    // isn't deleted from under the tests that follow.
    ASSERT_EQ(0, chdir(GAME_FIXTURES));
    removeTree(tree);
}

} // namespace
