// Where the game's data live: the directories of the Data/ tree and the
// fixed file names inside them. Every path is relative to the base
// directory (see DirectoryServices.h).

#ifndef ZELVANE_GLOBALS_H
#define ZELVANE_GLOBALS_H

extern const char* dataDir;
extern const char* audioDir;
extern const char* levelsDir;
extern const char* enemyDir;
extern const char* musicDir;
extern const char* graphicsDir;
extern const char* shotsDir;
extern const char* backgroundsDir;

extern const char* playerGraphics;      // in graphicsDir
extern const char* backgroundsFormat;   // printf pattern of background image n, in backgroundsDir
extern const char* playerDieSound;      // in audioDir
extern const char* titleScreenFileName; // in graphicsDir

// Additions of our own: player two's craft (drawn from playerGraphics when
// the file is missing) and the music of the title and the menus.
extern const char* secondPlayerGraphics; // in graphicsDir
extern const char* menuMusicFile;        // in musicDir

#endif
