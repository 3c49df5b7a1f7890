// The music between the levels: a level's own music starts with the level
// and fades when it is cleared (Tick.cpp); here it also fades when a game
// ends, when the demo is left and when the pause's Q ends the game, and the
// title music loops on the title screen, in the menus, on the game-over and
// high-score screens, and fades when a game starts. Fades run on the audio module's player thread
// in real time, so the times here are the clock's, not ticks: the monotonic clock's, so that a step
// of the time of day neither holds a quit up nor hurries it.
//
// Depends on WOBAudio; a missing title track plays nothing (the loader has
// said so on standard error).

#include "Source/GameInternal.h"
#include "Source/Rollback.h"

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
    case GameOver:
        // The game-over screen and its name prompt are not silent between
        // the level's track and the high scores'; a demo game goes on to
        // the next game or the scores at once.
        return !demoMode;
    default:
        return false;
    }
}

void loadMenuMusic() {
    changeToRelativeDirectory(musicDir);
    game.menuMusic = loadSoundFile(menuMusicFile);
}

void fadeLevelMusic() {
    if (currentLevel.backgroundMusic && !tickIsSilent())
        stopPlaying(currentLevel.backgroundMusic, musicFadeTime);
}

void quitAfterMusicFade() {
    if (game.quitAt > 0 || !currentLevel.backgroundMusic)
        doExit(0); // asked twice, or nothing to fade
    fadeLevelMusic();
    game.quitAt = ReadMonotonicMilliseconds() + (musicFadeTime + fadeMargin) * 1000;
}

bool quitPending() {
    return game.quitAt > 0;
}

void musicStep() {
    double now = ReadMonotonicMilliseconds();
    if (game.quitAt > 0 && now >= game.quitAt)
        doExit(0);
    if (!game.menuMusic)
        return;
    if (isMenuState(GameState)) {
        if (!game.menuMusicPlaying && now >= game.menuFadeEnds) {
            playSound(game.menuMusic, true);
            game.menuMusicPlaying = true;
        }
    } else if (game.menuMusicPlaying) {
        stopPlaying(game.menuMusic, musicFadeTime);
        game.menuMusicPlaying = false;
        game.menuFadeEnds = now + (musicFadeTime + fadeMargin) * 1000;
    }
}
