// Directory and file-name constants of the game's data tree.

#include "Source/Globals.h"

// Defines the constants that Globals.h declares extern. Directory strings end in a slash, so a
// file name can be appended directly; the pointers themselves are not const, so an assignment
// elsewhere would redirect them.
const char* dataDir = "Data/";
const char* audioDir = "Data/Audio/";
const char* levelsDir = "Data/Levels/";
const char* enemyDir = "Data/Enemies/";
const char* musicDir = "Data/Music/";
const char* graphicsDir = "Data/Graphics/";
const char* shotsDir = "Data/Shots/";
const char* backgroundsDir = "Data/Graphics/Backgrounds/";

const char* playerGraphics = "Player.pla";
const char* backgroundsFormat = "%d.tiff";
const char* playerDieSound = "PlayerDie.mp3";
const char* titleScreenFileName = "Title Screen.tiff";

const char* secondPlayerGraphics = "Player2.pla";
const char* menuMusicFile = "Title.mp3";
