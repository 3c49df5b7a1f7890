// The page's hooks into the game, called from index.html. The browser never
// runs the game's exit handlers: the page saves the high scores itself.
#include "Source/Zelvane.h"

#include <emscripten.h>
#include <sys/stat.h>

extern "C" EMSCRIPTEN_KEEPALIVE void wobWebSaveHighScores() {
    saveHighScores();
}

// The browser's own way out of full screen (Escape, its button) bypasses
// the options menu: the page reports it, and the menu's label follows.
extern "C" EMSCRIPTEN_KEEPALIVE void wobWebFullScreenChanged(int fullScreen) {
    runningFullScreen = fullScreen != 0;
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

void endGameInPage(int status) {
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
