// Zelvane: the game's states, constants, game-wide globals and functions.
//
// Everything of the game runs on the event-loop thread inside WOB's
// callbacks: the regular timer calls update once a tick (updatePeriod
// seconds), paint draws after it, and the key and mouse handlers change the
// state between ticks. Time is counted in ticks: speeds are world units per
// tick, timers are tick counts. World coordinates are 0..1024 by 0..768,
// y upward.

#ifndef ZELVANE_ZELVANE_H
#define ZELVANE_ZELVANE_H

#include "MacWOB/WOB.h"
#include "MacWOB/WOBAudio.h"
#include "MacWOB/WOBBitmaps.h"

#include "Source/DirectoryServices.h"
#include "Source/Globals.h"
#include "Source/Structures.h"

#include <map>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// States and constants

enum GameStateValue {
    TitleScreen = 0,
    Initialising = 1,
    MenuMain = 2,
    MenuPlayers = 3,
    MenuDifficulty = 4,
    MenuOptions = 5,
    MenuScores = 6,
    MenuCheat = 7,
    StartLevel = 8,
    Running = 9,
    Paused = 10,
    FinishLevel = 11,
    GameOver = 12
};

// What moves the game from each state to the next, and where. Keys are
// those of keyDownFunction, which the gamepads' buttons also reach. A demo
// game takes no key but Escape, which returns to MenuMain from every state
// but MenuPlayers and MenuDifficulty (Menus.cpp).
//
//   from            to              by                                         in
//   TitleScreen     MenuMain        any key, or a mouse button released        Menus.cpp
//   MenuMain        MenuPlayers     '1'                                        Menus.cpp
//                   MenuOptions     '2'                                        Menus.cpp
//                   MenuScores      '3' ('4' ends the program)                 Menus.cpp
//   MenuPlayers     MenuDifficulty  '1' or '2' players ('0' turns demoMode)    Menus.cpp
//   MenuDifficulty  Initialising    '0' to '4': the first level loads          Menus.cpp
//   MenuOptions     MenuMain        '0' ('1' turns full screen)                Menus.cpp
//   MenuScores      MenuMain        any key but 'd' and 'f'                    Menus.cpp
//   Initialising    StartLevel      the next tick lays out the grid            Tick.cpp, Setup.cpp
//   StartLevel      Running         proceedToNextState (Return, Enter, space   Tick.cpp
//                                   or a click: Menus.cpp), at once in a demo
//   Running         Paused          Escape                                     Menus.cpp
//                   MenuCheat       the cheat code typed                       Menus.cpp
//                   FinishLevel     no live enemy left at a tick               Tick.cpp
//                   GameOver        no player alive at a tick                  Tick.cpp
//   Paused          Running         Escape, unless 'q' is ending the program   Menus.cpp
//   MenuCheat       FinishLevel     '3', '4', '5' (levels skipped)             Menus.cpp
//                   Running         any key but the cheats, which stay: '1',   Menus.cpp
//                                   '2', '6', '7'
//   FinishLevel     Initialising    proceedToNextState, at once in a demo:     Tick.cpp
//                                   the next level loads
//                   GameOver        the same, with no next level               Tick.cpp
//   GameOver        MenuScores      a key once every name was asked for (the   Menus.cpp
//                                   ticks find who enters the table: Tick.cpp)
//                   MenuScores      the end of a demo game                     Tick.cpp
//                   Initialising    the end of a demo game under --demo        Tick.cpp, Menus.cpp

const double updatePeriod = 0.04;   // seconds per tick; per-second rates times this are per tick
const double hudPowerWidth = 200.0; // world units of the full charge bar

// Game keys (the translated keys of keyTranslation).
const char PLAYER_ONE_UP = 119;    // w
const char PLAYER_ONE_LEFT = 97;   // a
const char PLAYER_ONE_DOWN = 115;  // s
const char PLAYER_ONE_RIGHT = 100; // d
const char PLAYER_ONE_SHOOT = 9;   // tab
const char PLAYER_TWO_UP = 105;    // i
const char PLAYER_TWO_LEFT = 106;  // j
const char PLAYER_TWO_DOWN = 107;  // k
const char PLAYER_TWO_RIGHT = 108; // l
const char PLAYER_TWO_SHOOT = 32;  // space

// A particle of a burst. Life is in seconds; velocity in world units per step.
struct FadingPoint {
    TypePoint position;
    TypePoint velocity;
    double initialLife;
    double life;
    long baseColour; // red, green, blue; the alpha is replaced when drawn
};

// A high-score entry: (name, (difficulty, score)); the entry owns the name,
// allocated with malloc.
typedef std::pair<char*, std::pair<int, int>> HighScoreEntry;

// ---------------------------------------------------------------------------
// Game-wide globals. Each has one owner, the file whose work it is; the
// others that change it are named beside it. World.cpp gives every one its
// start-up value (resetGameState) and SavedWorld.cpp writes them all back
// from a saved world (restoreWorld): neither is named again. The rest of
// the game's state each file keeps to itself (GameInternal.h).
//
//   global                        owner            also changed by
//   GameState                     Menus.cpp        Tick.cpp (its transitions), Setup.cpp
//                                                  (layoutGrid: StartLevel)
//   demoMode, playerCount         Menus.cpp
//   players                       Menus.cpp        Setup.cpp (setupPlayer, resetPlayer); in play
//                                                  their fields: PlayerControl.cpp, Combat.cpp,
//                                                  Tick.cpp
//   currentLevel                  Setup.cpp        Menus.cpp, Tick.cpp (the old one unloaded)
//   currentLevelIndex             Menus.cpp        Tick.cpp (the next level)
//   enemies                       Setup.cpp        in play their fields: Tick.cpp, Combat.cpp,
//                                                  Dives.cpp, Bosses.cpp
//   shots                         Setup.cpp
//   alienShots                    Combat.cpp
//   gridTopLeft, gridMoving*,     Tick.cpp         Setup.cpp (layoutGrid)
//   desiredTop
//   proceedToNextState            Menus.cpp        Tick.cpp (taken), Setup.cpp (cleared)
//   cheatState, inputOffset       Menus.cpp
//   runningFullScreen             Menus.cpp        web/page.cpp (the browser's own full screen)
//   inputBuffer                   Menus.cpp
//   highScorePlayer               Tick.cpp         Menus.cpp (the prompt, clearPrompts)
//   askingForHighScore            Menus.cpp
//   highScores                    HighScores.cpp
//   scoreDifficultyDisplay,       Tick.cpp         Menus.cpp (the name prompt, the score
//   timeTillScoreChange                            screen's keys)
//   keyTranslation, keyState      KeyBindings.cpp
//   points, stars, haveSetupStars, backgrounds, freeBackgrounds: Effects.cpp

extern GameStateValue GameState;
extern bool demoMode;   // the computer steers and fires for the players
extern int playerCount; // 1 or 2 once a game is chosen
extern Player* players; // playerCount records, from new[]
extern Level currentLevel;
extern int currentLevelIndex;      // -1 before the first level
extern EnemyInstance* enemies;     // rowCount x columnCount, entry column + row x columnCount
extern std::map<int, Shot*> shots; // every shot type loaded so far; never unloaded
extern std::vector<FlyingShot> alienShots;

// The enemy grid's motion.
extern TypePoint gridTopLeft; // top-left corner of cell (0, 0)
extern bool gridMovingRight;
extern bool gridMovingDown;
extern double desiredTop; // y at which the current step down ends

// Menus, prompts and the cheat code.
extern bool proceedToNextState; // asked to leave StartLevel or FinishLevel
extern int cheatState;          // keys of the cheat code accepted so far
extern bool runningFullScreen;
extern char inputBuffer[50]; // high-score name being typed
extern int inputOffset;
extern int highScorePlayer; // -1 none asked yet, >= 0 being asked, -2 all considered
extern bool askingForHighScore;
extern std::vector<HighScoreEntry> highScores;
extern int scoreDifficultyDisplay; // difficulty shown by the high-score screen
extern int timeTillScoreChange;    // ticks until it moves on

// Keys.
extern std::map<char, char> keyTranslation; // key as delivered -> game key
extern std::map<char, bool> keyState;       // game key -> held

// Effects.
extern std::vector<FadingPoint> points; // in the order they were born
extern TypePoint stars[1000];
extern bool haveSetupStars;
extern std::vector<std::pair<TypeBMPPointer, TypePoint>> backgrounds; // on screen, top-left corner
extern std::vector<TypeBMPPointer> freeBackgrounds;                   // not on screen

// ---------------------------------------------------------------------------
// Functions

// Ends the process with status error through exit, so the atexit handlers
// (the high-score save) run. While a journal is played back it ends the
// played run instead, and returns.
void doExit(int error);
// Ends the program with status: on the desktop through exit
// (Source/Desktop.cpp); in the browser the page stays, the game stops and
// the page says so (Source/web/page.cpp).
[[noreturn]] void endProgram(int status);

// The tick: moves stars and backgrounds, then does the work of GameState.
// Always true: a repaint is wanted after every tick.
bool update();

// Set-up. performLoadLevel loads currentLevelIndex and every shot type its
// enemies fire; setupPlayer prepares a player for a new game (ending the
// process if the player's graphic or sound is missing); resetPlayer puts a
// player back at the start.
bool performLoadLevel();
void setupPlayer(Player& player, int difficulty);
void resetPlayer(Player& player);
// Box of the cells of the live in-grid enemies (UL = least x, greatest y);
// both corners invalid when none is alive.
void gridBoundingBox(TypePoint& ULCorner, TypePoint& LRCorner);
// Where the enemy in row, column stands while it is in its grid cell.
TypePoint gridPosition(int row, int column);

// Effects.
void setupStars();
void spawnPoints(int numberOfPoints, const TypePoint& point, double minSpeed, double maxSpeed,
                 long colour, double minLife, double maxLife);
void spawnPointsForPolyList(const TypePolyList& poly, int numberOfPoints, double minSpeed,
                            double maxSpeed, double minLife, double maxLife);
void updateAnimations();
// The particles' frame step of paint in Running: draws every particle with
// its alpha faded by its life, then ages and moves it.
void drawAndAdvanceParticles();

// Keys. pressGameKey and releaseGameKey are the held-key updates of the key
// handlers: pressGameKey marks a bound key held (the caller applies the demo
// filter first); releaseGameKey is the whole of key-up handling, including
// the release of a fire key.
void setupDefaultKeyTranslations();
// The bindings emptied, and one key bound to a game key (a journal's session,
// the settings). unbindLetters takes every key but the special ones (the
// arrows, the function keys) away from a game key: the default arrows stay
// when the settings move the letters (an AZERTY layout keeps them).
void clearKeyBindings();
void setKeyBinding(char key, char gameKey);
void unbindLetters(char gameKey);
void pressGameKey(char key);
void releaseGameKey(char key);

// High scores, in the file ".zelvane" of the home directory. A null name
// only asks whether the score would enter the table.
void loadHighScores();
void saveHighScores();
bool addHighScore(const char* name, int difficulty, int score);

// Starts a two-player demo game, each at the difficulty after the last one's
// (the --demo option's games), and says so on standard output.
void startDemoGame();
// Whether a demo game that ends starts the next (--demo, and a journal of it).
void playDemoGamesEndlessly(bool endless);

// Screen and input (the menus, rendering and heads-up display).
void paint();
void drawHUD();
void keyDownFunction(char key);
void keyUpFunction(char key);
void buttonDown(int button, double x, double y);
void buttonUp(int button, double x, double y);
void mouseMoved(double x, double y);

// The hidden cheat menu opens when these four keys are typed in order while
// a level runs; a key of the code also counts in place of a later one.
extern const char cheatCode[4];

#endif
