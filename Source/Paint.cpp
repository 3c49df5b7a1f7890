// The screen: paint draws the whole frame for the current state from an
// erased window, about 25 times a second, after every tick. Behind every
// screen but the title lie the rising pictures and the star field; menus are
// centred green texts at fixed baselines below the top edge. paint makes one
// transition of its own: a Running frame with no live enemy ends the level.

#include "Source/GameInternal.h"
#include "Source/Network.h"
#include "Source/NetworkMenu.h"
#include "Source/PowerUps.h"
#include "Source/TimeLimit.h"

#include <GL/glut.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

const long starColours[4] = {static_cast<long>(0xC80000E4), static_cast<long>(0x960096E4),
                             static_cast<long>(0x0000C8E4), static_cast<long>(0x646464E4)};
const long demoBannerColour = 0xFFFFFFC8;
const char* const chargeBarHelp[2] = {
    "The bar at the top right is your gun's charge: each shot spends some, and it refills.",
    "Red: not yet enough for a shot. Green: charge to spare for more shots."};

// One line of a menu: centred on the middle of the field, its baseline
// `drop` units below the top edge.
struct MenuLine {
    const char* text;
    double size;
    double drop;
};

const double HEADING = 28, SUBHEADING = 18, ITEM = 16;
// The menus reached from the title are drawn half as large again (sizes and
// drops alike, so every line keeps its place in the order), over the title
// picture dimmed; the cheat menu, over play, keeps the plain sizes.
const double MENU_SCALE = 1.5;
const long menuDimming = 0x000000B4;

void drawMenu(std::initializer_list<MenuLine> lines, double xmax, double ymax,
              double scale = MENU_SCALE) {
    TextColor = GREEN;
    for (const MenuLine& line : lines) {
        MyTextSize = line.size * scale;
        DrawTextCentredAt(TypePoint(xmax / 2, ymax - line.drop * scale), line.text);
    }
}

bool overTheTitle(GameStateValue state) {
    return state == MenuMain || state == MenuOptions || state == MenuPlayers ||
           state == MenuDifficulty || state == MenuScores;
}

TypeBMPPointer menuBackdrop = 0; // 0 without a window, before a menu or when it did not load
bool menuBackdropDue = false;    // to be decoded when a menu first shows

void drawDimmedTitle(double xmax, double ymax) {
    ShowBMPStretchedAt(menuBackdrop, TypePoint(0, ymax), TypePoint(xmax, 0));
    FillColor = RectangleColor = menuDimming;
    FillRectangle(0, ymax, xmax, 0);
}

// Star i is drawn in the colour of its group of 250, all stars in one layer.
long starColourOf[1000];

void drawScenery() {
    for (const auto& background : backgrounds)
        ShowBMPAt(background.first, background.second);
    if (starColourOf[0] == 0)
        for (int i = 0; i < 1000; i++)
            starColourOf[i] = starColours[i / 250];
    DrawPixelLayerAt(stars, starColourOf, 1000);
}

void drawScores(double xmax, double ymax) {
    char heading[20];
    snprintf(heading, sizeof heading, "Difficulty: %d", scoreDifficultyDisplay);
    drawMenu({{"H I G H   S C O R E S", HEADING, 50}, {heading, SUBHEADING, 70}}, xmax, ymax);
    MyTextSize = ITEM * MENU_SCALE;
    double y = ymax - 100 * MENU_SCALE;
    for (const HighScoreEntry& entry : highScores) {
        if (entry.second.first != scoreDifficultyDisplay)
            continue;
        char score[20];
        snprintf(score, sizeof score, "%d", entry.second.second);
        DrawTextAt(TypePoint(50, y), entry.first, 0);
        DrawTextLeftOf(TypePoint(xmax - 50, y), score);
        y -= 20 * MENU_SCALE;
    }
    // Below the table, which the heading's places leave room for.
    MyTextSize = 12;
    DrawTextCentredAt(TypePoint(xmax / 2, 20),
                      "d and f (or Left and Right): other difficulties; any other key: main menu");
}

// A level record that was never filled has no texts to show.
const char* textOf(const char* text) {
    return text ? text : "";
}

void drawGameOver() {
    TypePoint centre = CentrePoint();
    TextColor = WHITE;
    MyTextSize = 40;
    DrawTextCentredAt(centre + TypePoint(0, 20), "G A M E   O V E R");
    MyTextSize = 20;
    if (highScorePlayer == -2) {
        DrawTextCentredAt(centre - TypePoint(0, 30), "(Press Any Key)");
    } else if (highScorePlayer >= 0 && askingForHighScore) {
        char prompt[40];
        snprintf(prompt, sizeof prompt, "Enter your name, player %d:", highScorePlayer + 1);
        DrawTextCentredAt(centre - TypePoint(0, 30), prompt);
        DrawTextCentredAt(centre - TypePoint(0, 60), inputBuffer);
        // The cursor, where the next letter goes: right of the name, a
        // capital's height tall.
        const double right = centre.x + widthOfText(GLUT_STROKE_ROMAN, inputBuffer) / 2 + 2;
        FillColor = RectangleColor = WHITE;
        FillRectangle(right, centre.y - 60 + MyTextSize * 0.8, right + MyTextSize * 0.5,
                      centre.y - 60 - MyTextSize * 0.1);
        MyTextSize = 14;
        DrawTextCentredAt(centre - TypePoint(0, 90), "Type your name and press Return");
    }
}

// Where the copies of one picture go this frame; kept from frame to frame
// so that a frame allocates only when it draws more copies than ever.
std::vector<TypePoint> copyCentres;
std::vector<double> copyAngles;

// The shots of each type go out as copies of their type's current frame,
// turned along their velocities (a shot type's graphic points up in its
// file), laid from pictures of it at quarter-pixel places; the shared
// animation itself never moves. Types are drawn in turn,
// so where shots of two types overlap the higher type lies on top.
void drawFlyingShots(const std::vector<FlyingShot>& flying) {
    for (const auto& entry : shots) {
        if (!entry.second)
            continue;
        copyCentres.clear();
        copyAngles.clear();
        for (const FlyingShot& shot : flying) {
            if (shot.second != entry.first)
                continue;
            const TypePoint& velocity = shot.first.second;
            copyCentres.push_back(shot.first.first);
            copyAngles.push_back(RadianAngleOfSlope(velocity.x, velocity.y) - PI / 2);
        }
        entry.second->graphic.DisplaySnappedCopies(copyCentres.data(), copyAngles.data(),
                                                   static_cast<int>(copyCentres.size()));
    }
}

// Every enemy of a row shares its type's animation: the row's live enemies
// go out as copies of its current frame, stamped where they stand in the
// grid (its cells lie whole units apart). True when at least one enemy was
// drawn.
bool drawEnemyGrid() {
    bool drawnOne = false;
    int columns = currentLevel.columnCount;
    for (int r = 0; r < currentLevel.rowCount; r++) {
        copyCentres.clear();
        for (int c = 0; c < columns; c++) {
            const EnemyInstance& enemy = enemies[c + r * columns];
            if (enemy.hitPoints > 0)
                copyCentres.push_back(enemy.inGrid ? gridPosition(r, c) : enemy.position);
        }
        currentLevel.types[r].graphic.DisplayStampedCopies(copyCentres.data(),
                                                           static_cast<int>(copyCentres.size()));
        drawnOne = drawnOne || !copyCentres.empty();
    }
    return drawnOne;
}

void drawPlayers() {
    for (int i = 0; i < playerCount; i++) {
        Player& player = players[i];
        drawFlyingShots(player.shots);
        if (player.lives <= 0)
            continue;
        // Drawn where it stands without moving its picture, which only play
        // moves: where frames leave it must not change play.
        player.graphic.DisplayCopies(&player.position, nullptr, 1);
        if (!(player.destination == player.position))
            DrawMarkerAt(player.destination);
    }
}

// In the middle of the heads-up display's band, on its backing.
void drawDemoBanner(double xmax, double ymax) {
    TextColor = demoBannerColour;
    MyTextSize = 20;
    // At the top centre, as DrawTextAtCentreTop places it.
    DrawTextLineAt(TypePoint(CentrePoint().x, ymax - 1.4 * MyTextSize), "D E M O   M O D E", 0.5);
    MyTextSize = 16;
    DrawTextLineAt(TypePoint(xmax / 2, ymax - 50), "Press Escape to Exit", 0.5);
}

void drawPlay(double xmax, double ymax) {
    drawFlyingShots(alienShots);
    // A grid with no live enemy left ends the level in the tick, not here.
    bool enemyDrawn = enemies && currentLevel.types && drawEnemyGrid();
    drawPickUps();
    drawAndAdvanceParticles();
    if (enemyDrawn) {
        drawPlayers();
        drawShields();
        drawHUD();
        drawBossBars(xmax, ymax);
        drawTimeLeft(xmax, ymax);
    }
    // Last, over the field, so that the enemies passing under it leave it
    // readable (the heads-up display is drawn after them too).
    if (demoMode)
        drawDemoBanner(xmax, ymax);
}

} // namespace

namespace {

// Where the window is not the field's shape the field keeps its
// proportions and the rest of the window shows beyond it: what crosses the
// field's edges (a rising picture, a particle) is cut there, in black.
void blackBeyondTheField(double xmax, double ymax) {
    const double far = 1e5;
    FillColor = RectangleColor = BLACK;
    FillRectangle(-far, ymax + far, 0, -far);
    FillRectangle(xmax, ymax + far, xmax + far, -far);
    FillRectangle(0, ymax + far, xmax, ymax);
    FillRectangle(0, 0, xmax, -far);
}

// The difficulties, of a new game or of the network game one hosts.
void drawDifficulties(const char* heading, double xmax, double ymax) {
    drawMenu({{heading, HEADING, 50},
              {"Difficulty", SUBHEADING, 70},
              {"0) Blood Makes Me Dizzy", ITEM, 100},
              {"1) Kind To Small Animals", ITEM, 120},
              {"2) Tough & Ready", ITEM, 140},
              {"3) Psychotic", ITEM, 160},
              {"4) Ace Rimmer", ITEM, 180}},
             xmax, ymax);
}

void drawNetworkMenu(double xmax, double ymax) {
    const char* heading = "N E T W O R K   G A M E";
    switch (networkMenuPage()) {
    case NetworkMenuPage::Closed:
        break;
    case NetworkMenuPage::Choice: {
        char host[40];
        snprintf(host, sizeof host, "1) Host a Game (UDP Port %d)", defaultNetworkPort);
        drawMenu({{heading, HEADING, 50},
                  {"Two Players, Two Machines", SUBHEADING, 70},
                  {"0) Return to Main Menu", ITEM, 100},
                  {host, ITEM, 140},
                  {"2) Join a Game", ITEM, 160}},
                 xmax, ymax);
        break;
    }
    case NetworkMenuPage::Difficulty:
        drawDifficulties(heading, xmax, ymax);
        break;
    case NetworkMenuPage::Address: {
        const std::string typed = networkMenuAddress() + "_";
        drawMenu({{heading, HEADING, 50},
                  {"Join a Game", SUBHEADING, 70},
                  {"The Host's Name or IPv4 Address (:Port)", ITEM, 100},
                  {typed.c_str(), ITEM, 130},
                  {"Return Joins, Escape Goes Back", ITEM, 180}},
                 xmax, ymax);
        break;
    }
    }
}

// The layer of the current state, over the scenery.
void paintState(double xmax, double ymax) {
    switch (GameState) {
    case MenuMain:
        if (networkMenuPage() != NetworkMenuPage::Closed) {
            drawNetworkMenu(xmax, ymax);
            break;
        }
        drawMenu({{"Z E L V A N E", HEADING, 50},
                  {"Main Menu", SUBHEADING, 70},
                  {"1) New Game", ITEM, 100},
                  {"2) Options", ITEM, 120},
                  {"3) High Scores", ITEM, 140},
                  {"4) Quit", ITEM, 180}},
                 xmax, ymax);
        if (networkGamesOffered())
            drawMenu({{"5) Network Game", ITEM, 200}}, xmax, ymax);
        break;
    case MenuOptions:
        drawMenu({{"Z E L V A N E", HEADING, 50},
                  {"Options", SUBHEADING, 70},
                  {"0) Return to Main Menu", ITEM, 100},
                  {runningFullScreen ? "1) Run Windowed" : "1) Run Fullscreen", ITEM, 140}},
                 xmax, ymax);
        break;
    case MenuPlayers:
        drawMenu({{"N E W   G A M E", HEADING, 50},
                  {"Number of Players", SUBHEADING, 70},
                  {demoMode ? "0) Turn Demo Mode Off" : "0) Turn Demo Mode On", ITEM, 100},
                  {"1) One", ITEM, 140},
                  {"2) Two", ITEM, 160}},
                 xmax, ymax);
        break;
    case MenuDifficulty:
        drawDifficulties("N E W   G A M E", xmax, ymax);
        break;
    case MenuCheat:
        drawMenu({{"S M E G", 30, 50},
                  {"1) God Mode", ITEM, 100},
                  {"2) More Lives", ITEM, 120},
                  {"3) Skip One Level", ITEM, 140},
                  {"4) Skip Three Levels", ITEM, 160},
                  {"5) Skip Five Levels", ITEM, 180},
                  {"6) Increase Capacity", ITEM, 200},
                  {"7) Increase Recharge Rate", ITEM, 220}},
                 xmax, ymax, 1);
        break;
    case MenuScores:
        drawScores(xmax, ymax);
        break;
    case StartLevel:
        TextColor = GREEN;
        MyTextSize = 30;
        DrawTextAtCentreTop(textOf(currentLevel.name));
        MyTextSize = 20;
        DrawTextLinesAt(TypePoint(50, ymax - 75), textOf(currentLevel.introText), xmax - 100);
        // The first level's intro teaches the keys; the bar at the top
        // right is explained beside them.
        if (currentLevelIndex == 0) {
            MyTextSize = 16;
            DrawTextLineAt(TypePoint(50, 80), chargeBarHelp[0], 0);
            DrawTextLineAt(TypePoint(50, 56), chargeBarHelp[1], 0);
        }
        break;
    case FinishLevel:
        TextColor = GREEN;
        MyTextSize = 20;
        DrawTextLinesAt(TypePoint(50, ymax - 50), textOf(currentLevel.endText), xmax - 100);
        break;
    case Paused:
        TextColor = WHITE;
        MyTextSize = 20;
        DrawTextCentredAt(CentrePoint(), "PAUSED");
        MyTextSize = 14;
        DrawTextCentredAt(CentrePoint() - TypePoint(0, 25), "Press Escape to resume or Q to exit");
        if (quitPending()) {
            MyTextSize = 16;
            DrawTextCentredAt(CentrePoint() - TypePoint(0, 60),
                              "Quitting as the music fades out...");
        } else {
            DrawTextCentredAt(CentrePoint() - TypePoint(0, 45), "or M for the main menu");
        }
        break;
    case GameOver:
        drawGameOver();
        break;
    case Running:
        drawPlay(xmax, ymax);
        break;
    case TitleScreen:
    case Initialising:
        break;
    }
}

} // namespace

void loadMenuBackdrop() {
    releaseMenuBackdrop();
    menuBackdropDue = true;
}

void releaseMenuBackdrop() {
    if (menuBackdrop)
        CloseBMPImage(menuBackdrop);
    menuBackdrop = 0;
    menuBackdropDue = false;
}

void paint() {
    EraseGraphics(BLACK);
    if (GameState == TitleScreen)
        return;
    double xmax = xMax(), ymax = yMax();
    if (overTheTitle(GameState) && menuBackdropDue) {
        menuBackdropDue = false;
        changeToRelativeDirectory(graphicsDir);
        menuBackdrop = LoadBMPImage(titleScreenFileName);
        returnToBaseDirectory();
    }
    if (overTheTitle(GameState) && menuBackdrop)
        drawDimmedTitle(xmax, ymax);
    else
        drawScenery();
    paintState(xmax, ymax);
    blackBeyondTheField(xmax, ymax);
}
