// The game-wide globals with their values before start-up, and the exit
// path of the game.

#include "Source/GameInternal.h"

#include <cstdlib>

GameStateValue GameState = TitleScreen;
bool demoMode = false;
bool endlessDemo = false;
int playerCount = 0;
Player* players = nullptr;
Level currentLevel;
int currentLevelIndex = -1;
EnemyInstance* enemies = nullptr;
std::map<int, Shot*> shots;
std::vector<FlyingShot> alienShots;

TypePoint gridTopLeft;
bool gridMovingRight = false;
bool gridMovingDown = false;
double desiredTop = 0.0;

bool proceedToNextState = false;
int cheatState = 0;
bool runningFullScreen = false;
char inputBuffer[50];
int inputOffset = 0;
int highScorePlayer = -1;
bool askingForHighScore = false;
std::vector<HighScoreEntry> highScores;
int scoreDifficultyDisplay = 4;
int timeTillScoreChange = 0;

std::map<char, char> keyTranslation;
std::map<char, bool> keyState;

std::list<FadingPoint> points;
TypePoint stars[1000];
bool haveSetupStars = false;
std::vector<std::pair<TypeBMPPointer, TypePoint>> backgrounds;
std::vector<TypeBMPPointer> freeBackgrounds;

void doExit(int error) {
    exit(error);
}

Shot* shotRecord(int type) {
    auto found = shots.find(type);
    return found == shots.end() ? nullptr : found->second;
}

FieldBounds currentFieldBounds() {
    return FieldBounds{xMin(), yMin(), xMax(), yMax()};
}
