// The screens, drawn by paint and drawHUD into the harness window (512 x 512
// pixels over the game's 1024 x 768 units: a pixel is 2 units wide and 1.5
// high) and read back. Text screens are compared pixel for pixel with the
// same texts drawn straight through the library at the sizes, colours and
// baselines each screen must use; the play field, the heads-up display and
// the scenery are checked at sample points. The world is the screens
// fixture tree: a yellow 40 x 20 craft, an orange 60 x 40 target, and a
// shot whose magenta head points up from its cyan tail.

#include "tests/game/game_fixture.h"
#include "tests/support/gl_harness.h"

#include "Source/PowerUps.h"
#include "Source/TimeLimit.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using wobtest::blendOf;
using wobtest::PixelIs;
using wobtest::PixelNear;

// Colours are packed as red, green, blue and alpha, a byte each: ORANGE is red 255, green 128,
// blue 0, opaque, which is what the banner test looks for in the pixels.
const long ORANGE = 0xFF8000FF;
const long MAGENTA_HEAD = 0xFF00FFFF, CYAN_TAIL = 0x00FFFFFF;
// The two bar fills have alpha 0xC8 (200), so over black they must be compared through blendOf:
// the red 255 of BAR_RED reads as 200. The frame is opaque and is compared as it stands.
const long BAR_RED = 0xFF9696C8, BAR_GREEN = 0x96FF96C8, BAR_FRAME = 0x96FF96FF;

std::vector<unsigned char> readWindow() {
    std::vector<unsigned char> pixels(wobtest::windowSize * wobtest::windowSize * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, wobtest::windowSize, wobtest::windowSize, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0; // alpha is whatever blending left; only colours count
    return pixels;
}

// Pixels whose colours differ by more than tolerance in a channel.
int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                    int tolerance = 0) {
    int count = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        count += std::abs(a[i] - b[i]) > tolerance || std::abs(a[i + 1] - b[i + 1]) > tolerance ||
                 std::abs(a[i + 2] - b[i + 2]) > tolerance;
    return count;
}

int inkedPixels(const std::vector<unsigned char>& a) {
    int count = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        count += a[i] || a[i + 1] || a[i + 2];
    return count;
}

// Pixels (sampled at their centres) in a box of user units whose colour
// passes the test.
int pixelsIn(double x0, double y0, double x1, double y1,
             const std::function<bool(const wobtest::RGBA&)>& test) {
    int count = 0;
    // The steps are the size of a pixel in user units, starting half a pixel in. A box from (690,
    // 190) to (710, 210) gives 10 columns and 13 rows, 130 samples, which is the scale for the
    // counts the tests ask for.
    for (double y = y0 + 0.75; y < y1; y += 1.5)
        for (double x = x0 + 1; x < x1; x += 2)
            count += test(wobtest::pixelAt(x, y));
    return count;
}

// Smoothed strokes cover pixels partly: ink is any shade of its colour.
bool greenInk(const wobtest::RGBA& c) {
    return c.g > 40 && c.r < 10 && c.b < 10;
}
bool greyInk(const wobtest::RGBA& c) {
    return c.r > 40 && c.r == c.g && c.g == c.b;
}
// The marker's alpha is 0x5A (90), so its blue reaches only about 90 over black; hence the lower
// bound of 30.
bool markerInk(const wobtest::RGBA& c) {
    return c.b > 30 && c.r < 5 && c.g < 5;
}
// Equal red and blue below green is the tint of BAR_FRAME. The green fill has the same tint and
// passes too; plain green text does not, as its red is 0.
bool frameInk(const wobtest::RGBA& c) {
    return c.g > 40 && c.r > 0 && c.r == c.b && c.r < c.g;
}

// Texts as a screen must show them, drawn through the library alone.
void centred(long colour, double size, double x, double y, const char* text) {
    TextColor = colour;
    MyTextSize = size;
    DrawTextCentredAt(TypePoint(x, y), text);
}

void menu(std::initializer_list<std::pair<const char*, double>> lines) {
    // Heading, sub-heading, then the items, as (text, baseline below the top).
    int n = 0;
    for (const auto& line : lines) {
        // Half as large again as the plain sizes, drops alike.
        double size = n == 0 ? 28 : n == 1 ? 18 : 16;
        centred(GREEN, size * 1.5, 512, 768 - line.second * 1.5, line.first);
        n++;
    }
}

// Resets the window, the library's attributes and matrices as the harness
// fixture does for every GL test.
struct WindowReset : wobtest::GLFixture {
    void TestBody() override {}
    void reset() { GLFixture::SetUp(); }
};

class Screens : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        WindowReset().reset();
        DefineUserCoordinates(0, 0, 1024, 768);
        MarkerColor = 0x0000FF5A;
        hideStars();
    }
    void TearDown() override {
        for (auto& background : backgrounds)
            CloseBMPImage(background.first);
        ClearBackdrop();
        GameTest::TearDown();
    }
    Shot& pea() { return *shotRecord(0); }
};

// ---------------------------------------------------------------------------
// Text screens against their texts

struct TextScreen {
    const char* name;
    // Both parts are functions because the table is built before any SetUp has run, when there is
    // neither a world nor a window to draw in.
    std::function<void()> world;    // the state and globals to paint
    std::function<void()> expected; // the texts, through the library
};

// Gives googletest a name to print; otherwise it would dump the bytes of the object.
void PrintTo(const TextScreen& screen, std::ostream* os) {
    *os << screen.name;
}

class TextScreens : public Screens, public ::testing::WithParamInterface<TextScreen> {};

TEST_P(TextScreens, ShowExactlyTheirTexts) {
    const TextScreen& screen = GetParam();
    screen.world();
    EraseGraphics(BLACK);
    screen.expected();
    std::vector<unsigned char> expected = readWindow();
    // Two empty windows would be equal, so the reference must hold some ink first.
    ASSERT_GT(inkedPixels(expected), 100);

    GameStateValue state = GameState;
    // Nothing erases the window after the reference, so paint has to clear it; smoothed edges
    // drawn twice would come out brighter. The comparison also fails on any extra ink.
    paint();
    EXPECT_EQ(0, differingPixels(expected, readWindow()));
    EXPECT_EQ(state, GameState);
}

void addScores() {
    // Rimmer's entry for difficulty 3 lies between the others by score, so a table for difficulty
    // 2 that failed to filter would show it in the second row.
    const struct {
        const char* name;
        int difficulty, score;
    } table[] = {{"Lister", 2, 900}, {"Rimmer", 3, 800}, {"Cat", 2, 50}, {"Holly", 2, 7}};
    for (const auto& entry : table)
        addHighScore(entry.name, entry.difficulty, entry.score);
}

void scoreRow(double y, const char* name, const char* score) {
    TextColor = GREEN;
    MyTextSize = 24;
    DrawTextAt(TypePoint(50, y), name, 0);
    DrawTextLeftOf(TypePoint(974, y), score);
}

// The hint under every high-score table, below the table's rows.
void scoresHint() {
    centred(GREEN, 12, 512, 20,
            "d and f (or Left and Right): other difficulties; any other key: main menu");
}

const char* longIntro =
    "Somewhere beyond the last beacon the swarm is gathering again, row upon row of them, "
    "and nobody but you is left to hold the line.\nGood luck.";

INSTANTIATE_TEST_SUITE_P(
    States, TextScreens,
    ::testing::Values(TextScreen{"MainMenu", [] { enterState(MenuMain); },
                                 [] {
                                     menu({{"Z E L V A N E", 50},
                                           {"Main Menu", 70},
                                           {"1) New Game", 100},
                                           {"2) Options", 120},
                                           {"3) High Scores", 140},
                                           {"4) Quit", 180},
                                           {"5) Network Game", 200}});
                                 }},
                      TextScreen{"OptionsWindowed", [] { enterState(MenuOptions); },
                                 [] {
                                     menu({{"Z E L V A N E", 50},
                                           {"Options", 70},
                                           {"0) Return to Main Menu", 100},
                                           {"1) Run Fullscreen", 140}});
                                 }},
                      TextScreen{"OptionsFullScreen",
                                 [] {
                                     enterState(MenuOptions);
                                     setFullScreenChoice(true);
                                 },
                                 [] {
                                     menu({{"Z E L V A N E", 50},
                                           {"Options", 70},
                                           {"0) Return to Main Menu", 100},
                                           {"1) Run Windowed", 140}});
                                 }},
                      TextScreen{"PlayersDemoOff", [] { enterState(MenuPlayers); },
                                 [] {
                                     menu({{"N E W   G A M E", 50},
                                           {"Number of Players", 70},
                                           {"0) Turn Demo Mode On", 100},
                                           {"1) One", 140},
                                           {"2) Two", 160}});
                                 }},
                      TextScreen{"PlayersDemoOn",
                                 [] {
                                     enterState(MenuPlayers);
                                     setDemoMode(true);
                                 },
                                 [] {
                                     menu({{"N E W   G A M E", 50},
                                           {"Number of Players", 70},
                                           {"0) Turn Demo Mode Off", 100},
                                           {"1) One", 140},
                                           {"2) Two", 160}});
                                 }},
                      TextScreen{"Difficulty", [] { enterState(MenuDifficulty); },
                                 [] {
                                     menu({{"N E W   G A M E", 50},
                                           {"Difficulty", 70},
                                           {"0) Blood Makes Me Dizzy", 100},
                                           {"1) Kind To Small Animals", 120},
                                           {"2) Tough & Ready", 140},
                                           {"3) Psychotic", 160},
                                           {"4) Ace Rimmer", 180}});
                                 }},
                      TextScreen{"CheatMenu", [] { enterState(MenuCheat); },
                                 [] {
                                     centred(GREEN, 30, 512, 718, "S M E G");
                                     const char* items[] = {"1) God Mode",
                                                            "2) More Lives",
                                                            "3) Skip One Level",
                                                            "4) Skip Three Levels",
                                                            "5) Skip Five Levels",
                                                            "6) Increase Capacity",
                                                            "7) Increase Recharge Rate"};
                                     for (int i = 0; i < 7; i++)
                                         centred(GREEN, 16, 512, 668 - 20 * i, items[i]);
                                 }},
                      TextScreen{"ScoresOfOneDifficulty",
                                 [] {
                                     addScores();
                                     showScores(2);
                                 },
                                 [] {
                                     menu({{"H I G H   S C O R E S", 50}, {"Difficulty: 2", 70}});
                                     scoreRow(618, "Lister", "900");
                                     scoreRow(588, "Cat", "50");
                                     scoreRow(558, "Holly", "7");
                                     scoresHint();
                                 }},
                      TextScreen{"ScoresOfADifficultyWithoutEntries",
                                 [] {
                                     addScores();
                                     showScores(0);
                                 },
                                 [] {
                                     menu({{"H I G H   S C O R E S", 50}, {"Difficulty: 0", 70}});
                                     scoresHint();
                                 }},
                      TextScreen{"LevelStartWrapsTheIntro",
                                 [] {
                                     ASSERT_TRUE(loadLevel(0, currentLevel));
                                     free(currentLevel.introText);
                                     currentLevel.introText = strdup(longIntro);
                                     enterState(StartLevel);
                                 },
                                 [] {
                                     TextColor = GREEN;
                                     MyTextSize = 30;
                                     DrawTextCentredAt(TypePoint(512, 768 - 42), "Test Range");
                                     MyTextSize = 20;
                                     DrawTextLinesAt(TypePoint(50, 693), longIntro, 924);
                                 }},
                      TextScreen{"LevelEnd",
                                 [] {
                                     ASSERT_TRUE(loadLevel(0, currentLevel));
                                     enterState(FinishLevel);
                                 },
                                 [] {
                                     TextColor = GREEN;
                                     MyTextSize = 20;
                                     DrawTextLinesAt(TypePoint(50, 718), "Target down.", 924);
                                 }},
                      TextScreen{"GameOverBeforeTheSearch", [] { endGameAt(-1); },
                                 [] { centred(WHITE, 40, 512, 404, "G A M E   O V E R"); }},
                      TextScreen{"GameOverAllConsidered", [] { endGameAt(-2); },
                                 [] {
                                     centred(WHITE, 40, 512, 404, "G A M E   O V E R");
                                     centred(WHITE, 20, 512, 354, "(Press Any Key)");
                                 }},
                      TextScreen{"GameOverAsksTheSecondPlayer", [] { promptForName(1, "Dave 2"); },
                                 [] {
                                     centred(WHITE, 40, 512, 404, "G A M E   O V E R");
                                     centred(WHITE, 20, 512, 354, "Enter your name, player 2:");
                                     centred(WHITE, 20, 512, 324, "Dave 2");
                                     // The cursor right of the name, and how to finish.
                                     double right =
                                         512 + widthOfText(GLUT_STROKE_ROMAN, "Dave 2") / 2 + 2;
                                     FillColor = RectangleColor = WHITE;
                                     FillRectangle(right, 340, right + 10, 322);
                                     centred(WHITE, 14, 512, 294,
                                             "Type your name and press Return");
                                 }}),
    [](const ::testing::TestParamInfo<TextScreen>& s) { return std::string(s.param.name); });

// The first level's opening text, which teaches the keys, explains the
// charge bar below it; later levels' do not.
TEST_F(Screens, FirstLevelStartExplainsTheChargeBar) {
    startLevel();
    enterState(StartLevel);
    auto levelStart = [](bool help) {
        EraseGraphics(BLACK);
        TextColor = GREEN;
        MyTextSize = 30;
        DrawTextAtCentreTop(currentLevel.name);
        MyTextSize = 20;
        DrawTextLinesAt(TypePoint(50, 768 - 75), currentLevel.introText, 924);
        if (!help)
            return readWindow();
        MyTextSize = 16;
        DrawTextLineAt(TypePoint(50, 80),
                       "The bar at the top right is your gun's charge: each shot spends some, and "
                       "it refills.",
                       0);
        DrawTextLineAt(TypePoint(50, 56),
                       "Red: not yet enough for a shot. Green: charge to spare for more shots.", 0);
        return readWindow();
    };
    // Up to a few pixels where the lines' letters and the intro's last line
    // blend (the lines are laid from a cache of their own).
    std::vector<unsigned char> withHelp = levelStart(true), without = levelStart(false);
    paint();
    EXPECT_LT(differingPixels(withHelp, readWindow()), 12);
    EXPECT_GT(differingPixels(without, readWindow()), 300);

    setLevelNumber(1);
    paint();
    EXPECT_LT(differingPixels(without, readWindow()), 12) << "a later level's start";
}

// The pause's texts, with the way back to the menu; while Q waits for the
// level's music to fade, that it is quitting instead.
TEST_F(Screens, PauseShowsItsTextsAndHidesThePlayingField) {
    startLevel();
    enterState(Paused);
    const struct {
        bool quitting;
        double size, baseline;
        const char* last;
    } cases[] = {{false, 14, 339, "or M for the main menu"},
                 {true, 16, 324, "Quitting as the music fades out..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        setQuitDeadline(c.quitting ? ReadMonotonicMilliseconds() + 60000 : 0);
        EraseGraphics(BLACK);
        centred(WHITE, 20, 512, 384, "PAUSED");
        centred(WHITE, 14, 512, 359, "Press Escape to resume or Q to exit");
        centred(WHITE, c.size, 512, c.baseline, c.last);
        std::vector<unsigned char> expected = readWindow();
        paint();
        setQuitDeadline(0);
        EXPECT_EQ(0, differingPixels(expected, readWindow()));
        EXPECT_EQ(Paused, GameState);
    }
}

// ---------------------------------------------------------------------------
// Scenery and the title

// The title shows its picture alone; the menus show it dimmed, without the
// stars and rising pictures, which come back with play.
TEST_F(Screens, TitleShowsOnlyTheBackdropAndMenusShowItDimmed) {
    // Four stars, one of each colour group, at pixel centres.
    const long colours[4] = {0xC80000E4, 0x960096E4, 0x0000C8E4, 0x646464E4};
    for (int group = 0; group < 4; group++)
        placeStar(group * 250 + 7, TypePoint(101 + 200 * group, 768 - 1.5 * 100.5));
    changeToRelativeDirectory(graphicsDir);
    TypeBMPPointer picture = LoadBMPImage("Title Screen.tiff");
    ASSERT_NE(0u, picture);
    showBackground(picture, TypePoint(600, 300));
    ShowBackdrop("Title Screen.tiff");

    const wobtest::RGBA purple = {0x80, 0x40, 0xC0, 255};
    enterState(TitleScreen);
    paint();
    for (int group = 0; group < 4; group++)
        EXPECT_TRUE(PixelNear(101 + 200 * group, 768 - 1.5 * 100.5, purple));
    EXPECT_TRUE(PixelNear(612, 290, purple));

    loadMenuBackdrop(); // as start-up with a window does
    keyDownFunction(' ');
    ASSERT_EQ(MenuMain, GameState);
    paint();
    const wobtest::RGBA dimmed = blendOf(0x000000B4, 0x8040C0FF);
    for (double x : {101.0, 301.0}) // two stars' places, clear of the menu's texts
        EXPECT_TRUE(PixelNear(x, 768 - 1.5 * 100.5, dimmed, 3)) << x;
    EXPECT_TRUE(PixelNear(612, 290, dimmed, 3)) << "no rising picture";
    EXPECT_TRUE(PixelNear(580, 290, dimmed, 3));

    startLevel();
    paint();
    for (int group = 0; group < 4; group++)
        EXPECT_TRUE(
            PixelNear(101 + 200 * group, 768 - 1.5 * 100.5, blendOf(colours[group], BLACK), 3))
            << "group " << group;
    EXPECT_TRUE(PixelNear(612, 290, purple)) << "the rising picture";
    EXPECT_TRUE(PixelIs(580, 290, BLACK)) << "left of the picture, no backdrop";
    (void)colours;
}

TEST_F(Screens, OptionsKeySwitchesBetweenFullScreenAndTheWindow) {
    enterState(MenuOptions);
    keyDownFunction('1');
    EXPECT_TRUE(runningFullScreen);
    EXPECT_TRUE(
        wobtest::waitForWindowSize(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)));
    keyDownFunction('1');
    EXPECT_FALSE(runningFullScreen);
    EXPECT_TRUE(wobtest::waitForWindowSize(wobtest::windowSize, wobtest::windowSize));
    EXPECT_EQ(MenuOptions, GameState);
}

// ---------------------------------------------------------------------------
// Play

TEST_F(Screens, PlayDrawsTheGridThePlayerHisMarkerAndTheHUD) {
    startLevel();
    players[0].destination = TypePoint(700, 200);
    paint();
    EXPECT_EQ(Running, GameState);
    TypePoint enemy = gridPosition(0, 0);
    EXPECT_TRUE(PixelIs(enemy.x, enemy.y, ORANGE));
    EXPECT_TRUE(PixelIs(enemy.x + 26, enemy.y - 16, ORANGE));
    EXPECT_TRUE(PixelIs(enemy.x + 34, enemy.y, BLACK));
    EXPECT_TRUE(PixelIs(512, 50, YELLOW));
    EXPECT_TRUE(PixelIs(529, 50, YELLOW));
    EXPECT_TRUE(PixelIs(535, 50, BLACK));
    EXPECT_GT(pixelsIn(690, 190, 710, 210, markerInk), 5) << "destination marker";
    EXPECT_GT(pixelsIn(815, 750, 1024, 766, frameInk), 50) << "HUD";

    // Once the craft stands on its destination the marker goes.
    players[0].destination = players[0].position;
    paint();
    EXPECT_EQ(0, pixelsIn(490, 30, 534, 70, markerInk));
}

// A boss's bar under the heads-up display: 400 units wide in the middle,
// red for the share of hit points it has left, with a notch where each
// phase begins; none once it is dead.
TEST_F(Screens, BossBarShowsWhatTheBossHasLeft) {
    makePlayers(1);
    makeLevel(1, 3, "boss", 80, 60, 1);
    const long barRed = 0xFF5046DC;
    const double top = 768 - hudBandHeight() - 6, middle = top - 5;
    for (int hitPoints : {9, 6, 3, 1, 0}) {
        SCOPED_TRACE(std::to_string(hitPoints) + " hit points");
        enemies[1].hitPoints = hitPoints;
        EraseGraphics(BLACK);
        drawBossBars(1024, 768);
        if (hitPoints == 0) {
            EXPECT_EQ(0, pixelsIn(300, top - 12, 724, top + 2,
                                  [](const wobtest::RGBA& c) { return c.r || c.g || c.b; }));
            continue;
        }
        const double end = 312 + 400.0 * hitPoints / 9;
        for (double x = 315; x < 710; x += 2) {
            if (std::abs(x - end) < 1.5 || std::abs(x - 445.3) < 3 || std::abs(x - 578.7) < 3)
                continue; // the end of the red, the notches
            EXPECT_TRUE(PixelNear(x, middle, blendOf(x < end ? barRed : BLACK, BLACK)))
                << "x " << x;
        }
        // The frame's sides and the notches, smoothed lines of a light colour.
        for (double x : {312.0, 445.3, 578.7, 712.0})
            EXPECT_GT(pixelsIn(x - 3, top - 9, x + 3, top - 1,
                               [](const wobtest::RGBA& c) { return c.g > 100 && c.b > 90; }),
                      2)
                << "x " << x;
    }
}

// Two crafts start a third of the field apart, each in sight, and one that
// restarts where the other flies takes the other's place; one craft alone
// starts in the middle.
TEST_F(Screens, TwoCraftsStartAndRestartApart) {
    startLevel(2);
    struct Case {
        const char* what;
        std::function<void()> act;
        double one, two; // x of player one's craft and of player two's, at y 50
    } cases[] = {
        {"at the start", [] {}, 1024 / 3.0, 2048 / 3.0},
        {"player one restarts while two is elsewhere",
         [] {
             players[1].position = players[1].destination = TypePoint(900, 50);
             resetPlayer(players[0]);
         },
         1024 / 3.0, 900},
        {"player one restarts where two flies",
         [] {
             players[1].position = players[1].destination = TypePoint(1024 / 3.0 + 15, 60);
             resetPlayer(players[0]);
         },
         2048 / 3.0, 1024 / 3.0 + 15},
        {"player two restarts where one flies",
         [] {
             players[0].position = players[0].destination = TypePoint(2048 / 3.0 - 20, 50);
             resetPlayer(players[1]);
         },
         2048 / 3.0 - 20, 1024 / 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        paint();
        EXPECT_TRUE(PixelIs(c.one, 50, YELLOW)) << "player one's craft";
        EXPECT_TRUE(PixelIs(c.two, 50, YELLOW)) << "player two's craft";
        EXPECT_GT(std::abs(players[0].position.x - players[1].position.x), 40) << "apart";
    }
    EXPECT_TRUE(PixelIs(512, 50, BLACK));

    makePlayers(1);
    paint();
    EXPECT_TRUE(PixelIs(512, 50, YELLOW)) << "one craft alone starts in the middle";
}

// A frame leaves the game's state alone (when frames come must not change
// play): the tick that follows ends the level.
TEST_F(Screens, LastEnemyGoneDrawsNoPlayersAndTheTickEndsTheLevel) {
    startLevel();
    enemies[0].hitPoints = 0;
    paint();
    EXPECT_EQ(Running, GameState);
    EXPECT_EQ(0, wobtest::countPixels(YELLOW));
    EXPECT_EQ(0, pixelsIn(815, 750, 1024, 766, frameInk));
    update();
    EXPECT_EQ(FinishLevel, GameState);
}

TEST_F(Screens, EnemyOutOfTheGridIsDrawnAtItsOwnPosition) {
    startLevel();
    enemies[0].inGrid = false;
    enemies[0].position = TypePoint(200, 400);
    paint();
    EXPECT_TRUE(PixelIs(200, 400, ORANGE));
    TypePoint cell = gridPosition(0, 0);
    EXPECT_FALSE(PixelIs(cell.x, cell.y, ORANGE));
}

TEST_F(Screens, DeadPlayerIsNotDrawnButHisShotsAre) {
    startLevel();
    players[0].lives = 0;
    players[0].destination = TypePoint(700, 200);
    players[0].shots.push_back(
        FlyingShot(std::make_pair(TypePoint(300, 300), TypePoint(0, 10)), 0));
    paint();
    EXPECT_EQ(0, wobtest::countPixels(YELLOW));
    EXPECT_EQ(0, pixelsIn(690, 190, 710, 210, markerInk));
    EXPECT_TRUE(PixelIs(301, 306, MAGENTA_HEAD));
}

TEST_F(Screens, ShotsPointAlongTheirVelocityAndTheGraphicIsTurnedBack) {
    startLevel();
    TypePoint UL, LR;
    pea().graphic.boundingBox(UL, LR);
    const double width = LR.x - UL.x, height = UL.y - LR.y;

    // Where the head and the tail of a shot at (301, 301) land.
    struct {
        TypePoint velocity;
        TypePoint head, tail;
    } cases[] = {{TypePoint(0, 10), TypePoint(301, 307), TypePoint(301, 295)},
                 {TypePoint(0, -6), TypePoint(301, 295), TypePoint(301, 307)},
                 {TypePoint(5, 0), TypePoint(307, 301), TypePoint(295, 301)},
                 {TypePoint(-5, -5), TypePoint(297, 297), TypePoint(305, 305)}};
    for (const auto& c : cases) {
        onlyEnemyShot(TypePoint(301, 301), c.velocity);
        for (int frame = 0; frame < 3; frame++)
            paint();
        EXPECT_TRUE(PixelIs(c.head.x, c.head.y, MAGENTA_HEAD))
            << c.velocity.x << "," << c.velocity.y;
        EXPECT_TRUE(PixelIs(c.tail.x, c.tail.y, CYAN_TAIL)) << c.velocity.x << "," << c.velocity.y;
        pea().graphic.boundingBox(UL, LR);
        EXPECT_NEAR(width, LR.x - UL.x, 1e-9);
        EXPECT_NEAR(height, UL.y - LR.y, 1e-9);
    }
}

TEST_F(Screens, DemoBannerShowsOverThePlay) {
    startLevel();
    setDemoMode(true);
    paint();
    EXPECT_GT(pixelsIn(400, 735, 624, 755, greyInk), 20) << "D E M O   M O D E";
    EXPECT_GT(pixelsIn(430, 715, 594, 730, greyInk), 20) << "Press Escape to Exit";
    setDemoMode(false);
    paint();
    EXPECT_EQ(0, pixelsIn(400, 715, 624, 755, greyInk));
}

bool orangeInk(const wobtest::RGBA& c) {
    return c.r == 255 && c.g == 128 && c.b == 0;
}

// The grid's top row starts below the heads-up display's band: nothing of
// the target lies in it (it lay under the score line).
TEST_F(Screens, TheGridStartsClearOfTheHeadsUpDisplay) {
    startLevel();
    paint();
    const double band = 768 - hudBandHeight();
    EXPECT_EQ(0, pixelsIn(0, band, 1024, 768, orangeInk));
    EXPECT_GT(pixelsIn(0, band - 60, 1024, band, orangeInk), 200) << "the target below it";
}

// The band's dark backing keeps the heads-up display and the demo banner
// readable over an enemy that flies under them (here the target, moved up
// into the band): the target shows through it dimmed, never in full.
TEST_F(Screens, DemoBannerStaysReadableOverAnEnemy) {
    startLevel();
    setDemoMode(true);
    moveGridTop(768 + 25); // the target's box 698..738 becomes 723..763
    paint();
    const double band = 768 - hudBandHeight();
    EXPECT_EQ(0, pixelsIn(484, band, 540, 768, orangeInk)) << "dimmed under the backing";
    EXPECT_GT(pixelsIn(484, band, 540, 768,
                       [](const wobtest::RGBA& c) { return c.r > 20 && c.r < 100 && c.b < 5; }),
              100)
        << "yet seen through it";
    EXPECT_GT(pixelsIn(484, 712, 540, 728, greyInk), 10) << "\"Press Escape to Exit\"";
    EXPECT_GT(pixelsIn(400, 740, 620, 768, greyInk), 30) << "\"D E M O   M O D E\"";
}

// ---------------------------------------------------------------------------
// Heads-up display

class HUD : public Screens {
  protected:
    void SetUp() override {
        Screens::SetUp();
        makePlayers(1);
        EraseGraphics(BLACK);
    }
};

struct BarCase {
    double cost, capacity, charge;
    double redEnd, greenEnd; // x where the parts end; greenEnd 0 for no green
};

// A player's line: its top yTop, the bar's middle 14 units below it,
// between edges 8 and 20 units below; text of size 20 on the baseline 20
// units below; the spare lives after room for the widest score.
const double LINE = 768, BAR_MIDDLE = LINE - 14;

double livesX(bool labelled) {
    MyTextSize = 20;
    return 5 +
           widthOfText(GLUT_STROKE_ROMAN,
                       labelled ? "Player 0   Score: 0000000" : "Score: 0000000") +
           25;
}

TEST_F(HUD, ChargeBarShowsTheChargeAgainstTheCostOfAShot) {
    const BarCase cases[] = {
        {2, 4, 1, 869, 0},   // below the cost
        {2, 4, 2, 919, 0},   // at the cost
        {2, 4, 3, 919, 969}, // beyond it
        {2, 8, 3, 869, 894}, // doubled capacity: half as wide
        {6, 4, 4, 1019, 0},  // a shot dearer than the capacity
        {2, 4, 0, 819, 0},   // empty
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE("cost " + std::to_string(c.cost) + " capacity " + std::to_string(c.capacity) +
                     " charge " + std::to_string(c.charge));
        pea().cost = c.cost;
        players[0].currentCapacity = c.capacity;
        players[0].currentCharge = c.charge;
        EraseGraphics(BLACK);
        drawHUD();
        // Along the middle of the bar, pixel centres clear of the parts'
        // ends and the frame's sides.
        for (double x = 821; x < 1018; x += 2) {
            bool nearEdge = std::abs(x - c.redEnd) < 1.5 || std::abs(x - c.greenEnd) < 1.5;
            if (nearEdge)
                continue;
            long expected = x < c.redEnd ? BAR_RED : x < c.greenEnd ? BAR_GREEN : BLACK;
            EXPECT_TRUE(PixelNear(x, BAR_MIDDLE, blendOf(expected, BLACK))) << "x " << x;
        }
        EXPECT_TRUE(PixelIs(819, BAR_MIDDLE, BAR_FRAME));
        EXPECT_TRUE(PixelIs(1019, BAR_MIDDLE, BAR_FRAME));
        EXPECT_GT(pixelsIn(819, LINE - 9.5, 1019, LINE - 6.5, frameInk), 90) << "top edge";
        EXPECT_GT(pixelsIn(819, LINE - 21.5, 1019, LINE - 18.5, frameInk), 90) << "bottom edge";
    }
}

TEST_F(HUD, SpareLivesAreHalfSizeShipsFiveApartAfterTheScore) {
    players[0].lives = 3;
    players[0].currentCharge = 0;
    drawHUD();
    // Two icons 20 x 10, centred 25 apart on the bar's middle.
    const double first = livesX(false);
    for (double dx : {-9.0, 0.0, 8.0, 16.0, 25.0, 33.0})
        EXPECT_TRUE(PixelIs(first + dx, BAR_MIDDLE, YELLOW)) << dx;
    for (double dx : {-13.0, 12.5, 37.0, 51.0})
        EXPECT_TRUE(PixelIs(first + dx, BAR_MIDDLE, BLACK)) << dx;
    EXPECT_GT(pixelsIn(5, LINE - 21, 150, LINE - 4, greenInk), 30) << "the score";
    EXPECT_EQ(0, pixelsIn(first + 40, LINE - 28, 810, LINE, greenInk));
}

TEST_F(HUD, LastLifeShowsNoIconAndNoLivesOnlyTheScore) {
    players[0].lives = 1;
    drawHUD();
    EXPECT_EQ(0, wobtest::countPixels(YELLOW));
    EXPECT_TRUE(PixelIs(819, BAR_MIDDLE, BAR_FRAME));

    players[0].lives = 0;
    EraseGraphics(BLACK);
    drawHUD();
    EXPECT_EQ(0, pixelsIn(600, 730, 1024, 768, frameInk));
    EXPECT_GT(pixelsIn(5, LINE - 21, 150, LINE - 4, greenInk), 30);
}

TEST_F(HUD, SecondPlayersLineIs28UnitsLower) {
    makePlayers(2);
    players[1].lives = 2;
    players[1].currentCharge = 0.5;
    pea().cost = 1;
    drawHUD();
    EXPECT_TRUE(PixelIs(819, BAR_MIDDLE - 28, BAR_FRAME));
    EXPECT_TRUE(PixelNear(821, BAR_MIDDLE - 28, blendOf(BAR_RED, BLACK)));
    EXPECT_TRUE(PixelIs(livesX(true), BAR_MIDDLE - 28, YELLOW));
    EXPECT_GT(pixelsIn(5, LINE - 49, 150, LINE - 32, greenInk), 30);
}

// The lines are those texts, of size 20 (capitals 8 pixels tall at 512 x 512): with
// two players each begins with whose it is; one player's has no label.
TEST_F(HUD, LinesShowTheirTextsAndWhoseTheyAre) {
    for (int count : {1, 2}) {
        SCOPED_TRACE(count);
        makePlayers(count);
        for (int i = 0; i < count; i++) {
            players[i].lives = 0; // the texts alone
            players[i].score = 120 + i;
        }
        EraseGraphics(BLACK);
        TextColor = GREEN;
        MyTextSize = 20;
        for (int i = 0; i < count; i++) {
            double x = 5, baseline = LINE - 28 * i - 20;
            char label[32], score[32];
            snprintf(label, sizeof label, "Player %d   ", i + 1);
            snprintf(score, sizeof score, "Score: %d", 120 + i);
            if (count > 1) {
                DrawTextLineAt(TypePoint(x, baseline), label, 0);
                x += widthOfText(GLUT_STROKE_ROMAN, label);
            }
            DrawTextLineAt(TypePoint(x, baseline), score, 0);
        }
        std::vector<unsigned char> expected = readWindow();
        EraseGraphics(BLACK);
        drawHUD();
        EXPECT_EQ(0, differingPixels(expected, readWindow()));
    }
}

// The power-ups a player has stand in three places of 50 units left of the
// charge bar (fast fire, spread shot, shield), each a bar of the time it
// has left in its frame, on the bar's middle; one he lacks leaves its place
// empty. Nothing reaches the score or the lives.
TEST_F(HUD, PowerUpsShowWhatIsActiveAndForHowLong) {
    const FieldBounds field = {0, 0, 1024, 768};
    players[0].lives = 2;
    players[0].position = TypePoint(512, 50);
    dropPickUp(players[0].position, FastFire);
    dropPickUp(players[0].position, ShieldPickUp);
    for (int t = 0; t < shieldTicks / 2; t++)
        pickUpPhase(field);
    ASSERT_EQ(fastFireTicks - shieldTicks / 2, activePowerUps(players[0]).fastFire);
    EraseGraphics(BLACK);
    drawHUD();
    const long TIME_BAR = 0xC8FFC8FF;
    struct Place {
        double left;  // of the place
        double share; // of the bar filled, 0 for none shown
    } places[] = {{659, double(fastFireTicks - shieldTicks / 2) / fastFireTicks},
                  {709, 0},
                  {759, double(shieldTicks - shieldTicks / 2) / shieldTicks}};
    for (const Place& place : places) {
        SCOPED_TRACE(place.left);
        const double barLeft = place.left + 18, barRight = place.left + 44;
        const double end = barLeft + (barRight - barLeft) * place.share;
        if (place.share == 0) {
            EXPECT_EQ(0, pixelsIn(place.left, LINE - 28, place.left + 50, LINE,
                                  [](const wobtest::RGBA& c) { return c.r || c.g || c.b; }));
            continue;
        }
        for (double x = barLeft + 3; x < barRight - 2; x += 2) {
            if (std::abs(x - end) < 1.5)
                continue;
            EXPECT_TRUE(PixelIs(x, BAR_MIDDLE, x < end ? TIME_BAR : BLACK)) << "x " << x;
        }
        EXPECT_TRUE(PixelIs(barLeft, BAR_MIDDLE, BAR_FRAME));
        EXPECT_TRUE(PixelIs(barRight, BAR_MIDDLE, BAR_FRAME));
    }
    const double first = livesX(false);
    EXPECT_EQ(0, pixelsIn(first + 40, LINE - 28, 655, LINE,
                          [](const wobtest::RGBA& c) { return c.r || c.g || c.b; }));
}

// A level with a time limit shows the time left under the band's right
// end, in whole seconds rounded up, red in the last ten and when it is up;
// a level without one shows nothing there.
TEST_F(HUD, TheTimeLeftShowsUnderTheBand) {
    struct Case {
        bool limited;
        int played;       // ticks of the level's 1000
        const char* text; // expected, null for nothing
        long colour;
    } cases[] = {{true, 0, "Time 0:40", 0xC8FFC8FF},
                 {true, 249, "Time 0:31", 0xC8FFC8FF},
                 {true, 750, "Time 0:10", 0xFF5050FF},
                 {true, 1200, "Time up", 0xFF5050FF},
                 {false, 10, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        currentLevel.timeLimited = c.limited;
        currentLevel.timeLimit = c.limited ? 1000 : 0;
        resetLevelClock();
        for (int t = 0; t < c.played; t++)
            levelClockStep();
        EraseGraphics(BLACK);
        if (c.text) {
            MyTextSize = 16;
            const double width = widthOfText(GLUT_STROKE_ROMAN, c.text);
            const double top = 768 - hudBandHeight();
            FillColor = RectangleColor = 0x000000C8;
            FillRectangle(1024 - width - 15, top, 1024, top - 24);
            TextColor = c.colour;
            DrawTextLineAt(TypePoint(1019, top - 19), c.text, 1.0);
        }
        std::vector<unsigned char> expected = readWindow();
        EraseGraphics(BLACK);
        drawTimeLeft(1024, 768);
        std::vector<unsigned char> drawn = readWindow();
        // The text's blended edges may round one step apart.
        EXPECT_EQ(0, differingPixels(expected, drawn, 2));
        if (c.text)
            EXPECT_GT(inkedPixels(drawn), 100);
        else
            EXPECT_EQ(0, inkedPixels(drawn));
    }
}

} // namespace
