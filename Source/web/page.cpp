// The page's hooks into the game, called from index.html. The browser never
// runs the game's exit handlers: the page saves the high scores itself.
#include "Source/GameInternal.h"
#include "Source/Zelvane.h"

#include <emscripten.h>
#include <sys/stat.h>

extern "C" EMSCRIPTEN_KEEPALIVE void wobWebSaveHighScores() {
    saveHighScores();
}

// Where the game is (the values of GameStateValue), for the page's scripts
// and its tests to wait for.
extern "C" EMSCRIPTEN_KEEPALIVE int wobWebGameState() {
    return GameState;
}

// The browser's own way out of full screen (Escape, its button) bypasses
// the options menu: the page reports it, and the menu's label follows.
extern "C" EMSCRIPTEN_KEEPALIVE void wobWebFullScreenChanged(int fullScreen) {
    runningFullScreen = fullScreen != 0;
}

// The touch controls (index.html) go the pads' way: a menu's key pressed
// and let go at once, and player one's controls held (up, down, left,
// right, fire, as a pad's), whatever keys are bound to them.
extern "C" EMSCRIPTEN_KEEPALIVE void wobWebPressKey(int key) {
    padInput().keyDown(char(key));
    padInput().keyUp(char(key));
}

extern "C" EMSCRIPTEN_KEEPALIVE void wobWebHoldControl(int control, int held) {
    static const char controls[] = {PLAYER_ONE_UP, PLAYER_ONE_DOWN, PLAYER_ONE_LEFT,
                                    PLAYER_ONE_RIGHT, PLAYER_ONE_SHOOT};
    if (control < 0 || control >= int(sizeof controls))
        return;
    (held ? padInput().hold : padInput().release)(controls[control]);
}

// A hidden page pauses a game in play, as Escape does, and shows it again
// paused no more, where it was, if the pause was the page's.
extern "C" EMSCRIPTEN_KEEPALIVE void wobWebPageHidden(int hidden) {
    static bool pausedByPage = false;
    if (hidden && GameState == Running && !demoMode) {
        wobWebPressKey(27);
        pausedByPage = GameState == Paused;
    } else if (!hidden && pausedByPage) {
        pausedByPage = false;
        if (GameState == Paused)
            wobWebPressKey(27);
    }
}

// No key, click or timer reaches the game any more; the page is told (it
// saves the high scores and offers a new start) while the game can still
// answer it.
EM_JS(void, tellPageGameEnded, (int status), {
    for (const name of["keyboardFunc", "keyboardUpFunc", "specialFunc", "specialUpFunc",
                       "mouseFunc", "motionFunc", "passiveMotionFunc", "reshapeFunc",
                       "displayFunc"])
        GLUT[name] = null;
    if (Module["onGameEnded"])
        Module["onGameEnded"](status);
});

void endProgram(int status) {
    tellPageGameEnded(status);
    // Stops the timers and the other threads: exit alone leaves a page's
    // runtime running.
    emscripten_force_exit(status);
    __builtin_unreachable();
}

// Emscripten's file system starts with a umask of 0777, under which the
// game's files (created 0644 less the umask) could not be read back: the
// usual one of a desktop session.
static const mode_t desktopUmask = umask(022);
