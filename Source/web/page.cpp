// The page's hooks into the game, called from index.html. The browser never
// runs the game's exit handlers: the page saves the high scores itself.
#include "Source/Zelvane.h"

#include <emscripten.h>
#include <sys/stat.h>

extern "C" EMSCRIPTEN_KEEPALIVE void wobWebSaveHighScores() {
    saveHighScores();
}

// Emscripten's file system starts with a umask of 0777, under which the
// game's files (created 0644 less the umask) could not be read back: the
// usual one of a desktop session.
static const mode_t desktopUmask = umask(022);
