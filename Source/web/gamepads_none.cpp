// Gamepads of the web build: none. The page has the keyboard and the mouse;
// the game plays as it does natively without a controller subsystem.
#include "Source/GameInternal.h"

#include <cstdio>

bool openGamepads() {
    fprintf(stderr, "Gamepads are not available in the browser; the keyboard and mouse play.\n");
    return false;
}

void closeGamepads() {}

void gamepadStep() {}

int gamepadCount() {
    return 0;
}
