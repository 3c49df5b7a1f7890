// The music between the levels: a level's own music starts with the level
// and fades when it is cleared (Tick.cpp); here it also fades when a game
// ends, when the demo is left and when the pause's Q ends the game, and the
// title music loops on the title screen and in the menus and fades when a
// game starts. Fades run on the audio module's player thread in real time,
// so the times here are the clock's (ReadMilliseconds), not ticks.
//
// Depends on WOBAudio; a missing title track plays nothing (the loader has
// said so on standard error).

#include "Source/GameInternal.h"

// ---------------------------------------------------------------------------
// Music state of our own (no game-wide global of the original game)

SoundPtr menuMusic = nullptr;         // the title track, null when missing or not loaded
static bool menuMusicPlaying = false; // asked to loop and not yet asked to fade
// Clock time (milliseconds) before which the title track may still be fading:
// played again earlier, the running fade would stop it and leave it silent.
static double menuFadeEnds = 0;
// Clock time (milliseconds) at which the pause's Q ends the program once the
// level's music has faded; 0 while no quit is pending.
static double quitAt = 0;

// A little after the fade's end, so the player thread has stopped the sound.
static const double fadeMargin = 0.2; // seconds

static bool isMenuState(GameStateValue state) {
    switch (state) {
    case TitleScreen:
    case MenuMain:
    case MenuOptions:
    case MenuPlayers:
    case MenuDifficulty:
    case MenuScores:
        return true;
    default:
        return false;
    }
}

void loadMenuMusic() {
    changeToRelativeDirectory(musicDir);
    menuMusic = loadSoundFile(menuMusicFile);
}

void fadeLevelMusic() {
    if (currentLevel.backgroundMusic)
        stopPlaying(currentLevel.backgroundMusic, musicFadeTime);
}

void quitAfterMusicFade() {
    if (quitAt > 0 || !currentLevel.backgroundMusic)
        doExit(0); // asked twice, or nothing to fade
    fadeLevelMusic();
    quitAt = ReadMilliseconds() + (musicFadeTime + fadeMargin) * 1000;
}

bool quitPending() {
    return quitAt > 0;
}

void musicStep() {
    double now = ReadMilliseconds();
    if (quitAt > 0 && now >= quitAt)
        doExit(0);
    if (!menuMusic)
        return;
    if (isMenuState(GameState)) {
        if (!menuMusicPlaying && now >= menuFadeEnds) {
            playSound(menuMusic, true);
            menuMusicPlaying = true;
        }
    } else if (menuMusicPlaying) {
        stopPlaying(menuMusic, musicFadeTime);
        menuMusicPlaying = false;
        menuFadeEnds = now + (musicFadeTime + fadeMargin) * 1000;
    }
}

void resetMusic() {
    if (menuMusic)
        closeSoundFile(menuMusic);
    menuMusic = nullptr;
    menuMusicPlaying = false;
    menuFadeEnds = 0;
    quitAt = 0;
}
