// Key bindings and held keys. A key that has a translation stands for a
// game key; pressing it marks the game key held and releasing it marks it
// released, and the tick reads the held state once per tick, so a held key
// acts continuously however the platform reports it.

#include "Source/GameInternal.h"

#include <map>

void setupDefaultKeyTranslations() {
    static const char gameKeys[] = {
        PLAYER_ONE_UP, PLAYER_ONE_LEFT, PLAYER_ONE_DOWN, PLAYER_ONE_RIGHT, PLAYER_ONE_SHOOT,
        PLAYER_TWO_UP, PLAYER_TWO_LEFT, PLAYER_TWO_DOWN, PLAYER_TWO_RIGHT, PLAYER_TWO_SHOOT};
    for (char key : gameKeys)
        keyTranslation[key] = key;
    // The arrows steer player one too: the game asks the library for them
    // apart from the letters (main), so they bind no letter.
    keyTranslation[WOBKeyUp] = PLAYER_ONE_UP;
    keyTranslation[WOBKeyLeft] = PLAYER_ONE_LEFT;
    keyTranslation[WOBKeyDown] = PLAYER_ONE_DOWN;
    keyTranslation[WOBKeyRight] = PLAYER_ONE_RIGHT;
}

// Case does not matter for the game's keys: with Caps Lock on or Shift held
// a letter arrives in upper case (and may be released in the other), and
// steers as it does in lower case. Bindings are kept in lower case; a
// journal's keys of other games are taken as they were written.
char bindingKey(char key) {
    return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key;
}

static std::map<char, char>::const_iterator bindingOf(char key) {
    auto binding = keyTranslation.find(bindingKey(key));
    return binding != keyTranslation.end() ? binding : keyTranslation.find(key);
}

void clearKeyBindings() {
    keyTranslation.clear();
}

void setKeyBinding(char key, char gameKey) {
    keyTranslation[key] = gameKey;
}

// The arrows and function keys come as codes from 0x80 on (WOBKeyUp and
// the rest); every other key is a letter, a digit or a sign.
static bool isSpecialKey(char key) {
    return static_cast<unsigned char>(key) >= 0x80;
}

void unbindLetters(char gameKey) {
    for (auto entry = keyTranslation.begin(); entry != keyTranslation.end();)
        entry = entry->second == gameKey && !isSpecialKey(entry->first)
                    ? keyTranslation.erase(entry)
                    : std::next(entry);
}

void pressGameKey(char key) {
    auto binding = bindingOf(key);
    if (binding != keyTranslation.end())
        keyState[binding->second] = true;
}

void releaseGameKey(char key) {
    auto binding = bindingOf(key);
    if (binding != keyTranslation.end())
        releaseHeldGameKey(binding->second);
}

void pressHeldGameKey(char gameKey) {
    // The demo filter of the key handler: only the two menus that choose a
    // demo game take keys while it plays.
    if (demoMode && GameState != MenuPlayers && GameState != MenuDifficulty)
        return;
    keyState[gameKey] = true;
}

void releaseHeldGameKey(char gameKey) {
    // Releases are not recorded in demo mode: a key held when it began
    // stays held until it is pressed and released again.
    if (demoMode)
        return;
    if (gameKey == PLAYER_ONE_SHOOT)
        fireReleased(0);
    else if (gameKey == PLAYER_TWO_SHOOT)
        fireReleased(1);
    keyState[gameKey] = false;
}

// Beside the held keys rather than with the pads, whose code a build
// without pads leaves out.
const PadInput gamePadInput = {keyDownFunction, keyUpFunction, pressHeldGameKey, releaseHeldGameKey,
                               aimPlayer};
