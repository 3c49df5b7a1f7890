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

// The title track and the fades; times are the monotonic clock's
// milliseconds (ReadMonotonicMilliseconds), as the fades run in real time.
struct MusicState {
    SoundPtr menuMusic = nullptr;  // null when missing or not loaded; loadMenuMusic
    bool menuMusicPlaying = false; // asked to loop and not yet asked to fade; musicStep
    // Until then the title track may still be fading: played again earlier,
    // the running fade would stop it and leave it silent. musicStep.
    double menuFadeEnds = 0;
    // When the pause's Q ends the program, once the level's music has
    // faded; 0 while no quit is pending. quitAfterMusicFade.
    double quitAt = 0;
};
static MusicState music;

SoundPtr menuMusicSound() {
    return music.menuMusic;
}

void resetMusic() {
    if (music.menuMusic)
        closeSoundFile(music.menuMusic);
    music = MusicState();
}

void setQuitDeadline(double ms) {
    music.quitAt = ms;
}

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
    music.menuMusic = loadSoundFile(menuMusicFile);
}

void fadeLevelMusic() {
    if (currentLevel.backgroundMusic && !tickIsSilent())
        stopPlaying(currentLevel.backgroundMusic, musicFadeTime);
}

void quitAfterMusicFade() {
    if (music.quitAt > 0 || !currentLevel.backgroundMusic)
        doExit(0); // asked twice, or nothing to fade
    fadeLevelMusic();
    music.quitAt = ReadMonotonicMilliseconds() + (musicFadeTime + fadeMargin) * 1000;
}

bool quitPending() {
    return music.quitAt > 0;
}

void musicStep() {
    double now = ReadMonotonicMilliseconds();
    if (music.quitAt > 0 && now >= music.quitAt)
        doExit(0);
    if (!music.menuMusic)
        return;
    if (isMenuState(GameState)) {
        if (!music.menuMusicPlaying && now >= music.menuFadeEnds) {
            playSound(music.menuMusic, true);
            music.menuMusicPlaying = true;
        }
    } else if (music.menuMusicPlaying) {
        stopPlaying(music.menuMusic, musicFadeTime);
        music.menuMusicPlaying = false;
        music.menuFadeEnds = now + (musicFadeTime + fadeMargin) * 1000;
    }
}
