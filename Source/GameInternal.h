// Internal to the game library: the phases of a tick of play and the state
// they share, visible to the game's own files, its tests and benchmarks.
// Not part of the game's interface to the menus and rendering.

#ifndef ZELVANE_GAMEINTERNAL_H
#define ZELVANE_GAMEINTERNAL_H

#include "Source/Journal.h"
#include "Source/SavedWorld.h"
#include "Source/Zelvane.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <istream>
#include <string>

// The field's bounds, read from the user coordinates once a tick.
struct FieldBounds {
    double xmin, ymin, xmax, ymax;
};

FieldBounds currentFieldBounds();

// Start-up, after the window (if any) has opened, on a world just reset
// (resetGameState): the directory services from the data folder, the
// key bindings, the user rectangle, the seed, shot type 0 and what the
// options add. False after "Unable to load shot 0." when shot type 0 does
// not load. The program, the verifier, the benchmarks and the tests all
// start the game through it (World.cpp).
struct StartUpOptions {
    // A window is open: the user rectangle is set through it, and the title
    // backdrop, the title music and the twenty background pictures load.
    // Without one, what play needs and nothing more.
    bool window = false;
    // The player's own files and devices: the settings, the pads, and the
    // high-score table (saved at exit). A replay brings its own.
    bool playerFiles = false;
    unsigned long seed = 1;       // of the play's random numbers and the decoration's
    const char* dataFolder = "."; // the folder that holds Data/, the base directory
};
bool startUp(const StartUpOptions& options);

// Set-up (Setup.cpp): the Initialising work, laying out the grid, and a shot
// type loaded into shots unless it is there already (false when it does not
// load; the loader has said why); every loaded shot type unloaded.
void layoutGrid();
bool loadShotType(int number);
void unloadShotTypes();
// The grid's entries: how many enemies holds, and a new grid of cells
// entries (none at 0) in place of the old one.
int gridCellCount();
void resizeGrid(int cells);
// The number of the level currentLevel holds, -1 when none is loaded.
int loadedLevelNumber();
// The layout of play (Setup.cpp): 2, the crafts a third of the field apart
// and the grid below the heads-up display's band; 1, both crafts at the
// middle and the grid at the top edge, as journals without a "layout" line
// were recorded. A journal's session sets its own (adoptSession);
// resetPlayLayout gives 2 again (the world's reset).
void setPlayLayout(int version);
int playLayout();
void resetPlayLayout();

// Level flow (Tick.cpp). worldStep is the world's part of update(): the
// decoration and the current state's work, without the outside's (quit
// signals, music fades, pads), so that a tick runs again from a saved world
// as it ran first (Rollback.h).
void worldStep();
void playOneTick(const FieldBounds& field);
void gridStep(const FieldBounds& field);
void endOfGame();

// Combat (Combat.cpp). Enemy shots in flight are capped; one fired beyond
// the cap takes the place of the oldest.
const size_t maxEnemyShotsInFlight = 1000;
void enemyPhase();
void enemyShotPhase(const FieldBounds& field);
void playerShotFlight(Player& player, const FieldBounds& field);
void playerDeath(Player& player);
// The index of the living player nearest to from (the lower index of two as
// near) and his distance; -1 when none lives.
int nearestLivingPlayer(const TypePoint& from, double& distance);

// Enemies out of the grid: dives (Dives.cpp) and bosses (Bosses.cpp). A
// level has manoeuvres when one of its rows dives or is a boss; without
// any, none of this draws a random number or adds to the saved world. Laid
// out after the grid's cells, stepped before the enemies' phase.
bool levelHasManoeuvres();
void resetDives();
void layoutDives();
void diveStep(const FieldBounds& field);
bool isFlying(int cell);
double diveFireFactor(int cell); // the rates of fire's factor, 1 but on a dive's way down
// Starts a dive of the enemy in cell from where it is towards the nearest
// living player (false when none lives), and moves it on along its flight,
// true once it is back at home.
bool startDive(int cell, const TypePoint& from, double speed, bool leaves,
               const FieldBounds& field);
bool flyOn(int cell, const TypePoint& home, const FieldBounds& field);
// The nearest enemy on its way down within `within` units of place.
bool diverHeadingAt(const TypePoint& place, double within, TypePoint& diver);
void saveDives(WorldWriter& w);
void restoreDives(WorldReader& r);
void resetBosses();
void layoutBosses();
void bossStep(const FieldBounds& field);
double bossFireFactor(int cell);
// Where a shot fired upward from `from` at shotSpeed would meet a living
// boss (false when none lives).
bool bossAim(const TypePoint& from, double shotSpeed, const FieldBounds& field, TypePoint& aim);
void drawBossBars(double xmax, double ymax);
void saveBosses(WorldWriter& w);
void restoreBosses(WorldReader& r);

// Player control (PlayerControl.cpp).
void keyboardStep();
// The series of demo games (Menus.cpp): whether they go on one after another,
// how many have started and the difficulty of the next, given back their
// start-up values by resetDemoGames, and in a saved world (SavedWorld.h).
bool demoGamesEndless();
void resetDemoGames();
void saveDemoGames(WorldWriter& w);
void restoreDemoGames(WorldReader& r);

// The fire control of player index (0 or 1) let go, when he plays.
void fireReleased(int index);
void demoSteering(Player& player, const FieldBounds& field);
void playerStep(Player& player, const FieldBounds& field);

// Effects (Effects.cpp).
extern double backgroundClear; // world units the newest background still has to rise
void loadBackgrounds();        // the twenty pictures, into freeBackgrounds
void starStep(double xmax, double ymax);
void backgroundStep(double xmax, double ymax);
void particleTickStep(const FieldBounds& field);
// Restarts the decoration's random sequence from seed (only its low 32 bits
// count): the same seed lays the same stars, pictures and particles again.
void seedDecoration(unsigned long seed);
const unsigned int decorationDefaultSeed = 5489; // the sequence's own default
// The decoration's sequence in a saved world (SavedWorld.h).
void saveDecorationSequence(WorldWriter& w);
void restoreDecorationSequence(WorldReader& r);
// The particle's colour when drawn: its base colour with an alpha of 255 at
// birth fading to 0 with its life.
long particleColour(const FadingPoint& particle);

// Music flow (Music.cpp). musicStep runs first in every tick; the fades
// take musicFadeTime seconds, as at the end of a cleared level.
const double musicFadeTime = 3.0;
void loadMenuMusic(); // from musicDir; a missing file plays nothing
void musicStep();
void fadeLevelMusic();
// A sound effect of play, once: none in a tick run again (Rollback.cpp).
void playEffect(SoundPtr sound);
// The pause's Q: the level's music fades and the program ends when it is
// silent; asked again (or with no music) it ends at once.
void quitAfterMusicFade();
bool quitPending();
// The pause's quit pending until the monotonic clock's ms (0: none), as
// quitAfterMusicFade leaves it; for the screens that show it.
void setQuitDeadline(double ms);
// The title track, null when missing or not loaded; resetMusic closes it and
// gives the fades their start-up values (the world's reset).
SoundPtr menuMusicSound();
void resetMusic();

// The player's keys and volumes (Settings.cpp), from settingsFileName():
// loadSettings reads it when it exists, after the default bindings; a line
// that does not read is reported with the file and line and skipped.
// loadSettingsFrom opens a file as every reader of outside files does:
// anything but a regular file is refused with a message, without blocking.
// applyVolumes gives every loaded sound its volume, once a file named one.
std::string settingsFileName();
void loadSettings();
void loadSettingsFrom(const std::string& fileName);
void readSettings(std::istream& input, const char* fileName);
// The key a binding is kept under: a letter in lower case, since the game's
// keys ignore case (KeyBindings.cpp).
char bindingKey(char key);
// The name prompt appears for the player the game over found (Tick.cpp): it
// starts empty, and only keys pressed from now on type (Menus.cpp), which
// keeps the keys held; resetHeldKeys lets them all go (the world's reset).
void startNamePrompt();
void resetHeldKeys();
// No name prompt, no search for high scores and no cheat code begun: how
// every level starts (layoutGrid).
void clearPrompts();
// A game of two players at difficulty (0 to 4) started at once, without the
// menus (Menus.cpp), for the rollback tests; a network game starts through
// the menus' keys instead, so that its journal replays the start.
void startTwoPlayerGame(int difficulty);
// The title picture the menus are drawn over, dimmed (Paint.cpp): asked for
// at start-up with a window and decoded when a menu first shows (not before
// the title's first frame), released by a reset.
void loadMenuBackdrop();
void releaseMenuBackdrop();
// The height of the band at the top of the field that the heads-up display
// (and the demo banner) take, in units: the grid starts below it (HUD.cpp).
double hudBandHeight();
void applyVolumes();
// The volumes, 0..1, the settings gave the music (the levels' and the title
// track) and the effects (every other sound); 1 until a file names one.
// resetVolumes gives them their start-up values (the world's reset).
double musicVolume();
double effectsVolume();
void resetVolumes();

// The high-score table replaced by a copy of scores (a journal's session, a
// saved world); HighScores.cpp.
void setHighScores(const std::vector<JournalScore>& scores);
// This run keeps the player's table (start-up with the player's files): a
// name entered is saved at once. resetHighScoreFile forgets what the run
// knew of the file and the scores it has not saved (the world's reset).
void keepPlayerScores();
bool playerScoresKept();
void resetHighScoreFile();

// Held game keys fed by other controls than keys (the gamepads): the same
// demo filter on a press, the same fire release, as the key handlers.
void pressHeldGameKey(char gameKey);
void releaseHeldGameKey(char gameKey);

// Gamepads (Gamepads.cpp). openGamepads starts SDL's controller subsystem
// (false, after one line on standard error, when there is none);
// openGamepadsAtFirstStep leaves that to the next gamepadStep, out of the
// start-up before the first frame (SDL's start looks for a D-Bus session);
// gamepadStep, once a tick before the state's work, takes pads plugged in
// and out, their buttons and held controls.
bool openGamepads();
void openGamepadsAtFirstStep();
void closeGamepads();
void gamepadStep();
int gamepadCount(); // pads in use, 0 to 2

// What a pad means, the same in both builds (PadMapping.cpp). Its buttons,
// as SDL's game controllers and the browser's standard gamepads both have
// them; the key a press stands for in the current state (0 for none), and
// that key pressed and released at once.
enum class PadButton { A, B, X, Y, Back, Start, Up, Down, Left, Right, Other };
char keyForPadButton(PadButton button);
void pressPadButton(PadButton button);
// A pad's present state: the D-pad, the fire button (A) and the left stick,
// each axis from -1 to 1, down positive.
struct PadState {
    bool up, down, left, right, fire;
    double stickX, stickY;
};
// The controls a pad holds for its player (up, down, left, right, fire), as
// last fed into the held-key state: fed from the pad's state, or all let go.
struct PadControls {
    bool held[5] = {};
};
void feedPadControls(PadControls& controls, int player, const PadState& state);
void releasePadControls(PadControls& controls, int player);

// Where the pads' input goes: the key a button stands for (pressed and
// released at once) and the game keys their sticks and buttons hold. The
// game's own handlers unless a recording (Replay.cpp) journals them on the
// way; gamepadStep calls them from inside the tick.
struct PadInput {
    void (*keyDown)(char key);
    void (*keyUp)(char key);
    void (*hold)(char gameKey);
    void (*release)(char gameKey);
    void (*aim)(int player, double x, double y); // a mouse's point (a network game's)
};
// Player 0 or 1 heads for the point (x, y), as player one does for the mouse.
void aimPlayer(int player, double x, double y);
extern const PadInput gamePadInput; // the game's own handlers
// Where they go now (PadMapping.cpp): a recording (Replay.cpp) or a network
// game (Network.cpp) sets its own; resetPadInput gives the game's back.
void setPadInput(const PadInput& handlers);
const PadInput& padInput();
void resetPadInput();

// The window's size in pixels from "--window WxH" (removed from the
// arguments) or GLUT's "-geometry WxH"; 512 x 512 without either, and after
// a message on standard error for a size that does not read.
void windowSizeFromCommandLine(int& argc, char** argv, int& width, int& height);
// Draws (and erases) one of everything play draws, for the renderer to
// prepare before the clock starts.
void warmUpDrawing();

// ---------------------------------------------------------------------------
// The game's own state
//
// Beyond the game-wide globals of Zelvane.h (which have names of their
// own), each file keeps its state to itself, behind the calls that move it
// and a reset that resetGameState calls: the decoration's sequence
// (Effects.cpp), the demo games and the keys held (Menus.cpp), the grid's
// size, the loaded level's number and the layout of play (Setup.cpp), the
// title track and the fades (Music.cpp), the volumes (Settings.cpp), the
// pads (Gamepads.cpp) and where their input goes (PadMapping.cpp), what the
// run knows of the high-score file (HighScores.cpp), the journal recorded
// and the one played (Replay.cpp). The state table in Zelvane.h says who
// changes what.

// Releases every record the game-wide globals and the files' own state hold
// (level, grid, players, shot types, shots in flight, particles, bindings,
// high scores, backgrounds, the title music, the pads, a recording left
// open) and gives each of them its start-up value again (World.cpp): the first step of
// start-up, and how each test begins from a fresh world.
void resetGameState();

// SIGTERM, SIGHUP and SIGINT end the run as quitting does, with the status
// 128 + the signal's number: installQuitSignals makes the handlers (main), and
// each tick calls endRunOnQuitSignal, which leaves through doExit once one
// came. A second signal ends the process at once.
void installQuitSignals();
void endRunOnQuitSignal();

// The shot record of a type number, or null when none was loaded.
Shot* shotRecord(int type);

// Size of readQuotedString's work buffer in bytes, 0 while it is released.
int quotedStringBufferSize();

#endif
