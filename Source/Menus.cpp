// Input: the key and mouse handlers that drive the game's state machine.
// Menus are single keys (no cursor, no mouse selection); the tick and the
// painter make the remaining transitions. While demo mode is on the
// computer plays, and input is ignored but for Escape and the two menus
// that choose the demo game.

#include "Source/GameInternal.h"
#include "Source/NetworkMenu.h"

#include <cstdio>
#include <cstdlib>
#include <set>

const char cheatCode[4] = {'v', 'e', 'x', 'o'};

static const char ESCAPE = 27;
static const char RETURN = 13;
static const char KEYPAD_ENTER = 3;
static const char SPACE = 32;
static const char DELETE = 127;
// X11 delivers the Backspace key as 8, not as Delete.
static const char BACKSPACE = 8;

static const int godModeThreshold = 0x10000000;
static const int godModeTime = 0x40000000; // ticks: over 490 days

static void releasePlayers() {
    delete[] players;
    players = nullptr;
    playerCount = 0;
}

static void createPlayers(int count) {
    playerCount = count;
    players = new Player[count];
    GameState = MenuDifficulty;
}

static void startGame(int difficulty) {
    HoldRegularTimer(); // the players' pictures and the level load
    for (int i = 0; i < playerCount; i++)
        setupPlayer(players[i], difficulty);
    if (difficulty == 4) {
        changeToRelativeDirectory(audioDir);
        PlayWAVFile("Ace.mp3", false);
    }
    if (currentLevelIndex >= 0)
        unloadLevel(currentLevel);
    currentLevelIndex = 0;
    if (!performLoadLevel()) {
        fprintf(stderr, "Unable to load first level.\n");
        doExit(-18);
    }
    ReleaseRegularTimer();
    GameState = Initialising;
}

void startTwoPlayerGame(int difficulty) {
    demoMode = false;
    releasePlayers();
    createPlayers(2);
    startGame(difficulty);
}

static void cheatMenuKey(char key) {
    switch (key) {
    case '1':
        for (int i = 0; i < playerCount; i++)
            players[i].invulnerabilityTime =
                players[i].invulnerabilityTime <= godModeThreshold ? godModeTime : 0;
        break;
    case '2':
        for (int i = 0; i < playerCount; i++)
            players[i].lives += 3;
        break;
    case '6':
        for (int i = 0; i < playerCount; i++)
            players[i].currentCapacity *= 2;
        break;
    case '7':
        for (int i = 0; i < playerCount; i++)
            players[i].rechargeRate *= 2;
        break;
    // Finishing the level moves on by one more, so these skip 1, 3 and 5.
    case '3':
        GameState = FinishLevel;
        break;
    case '4':
        currentLevelIndex += 2;
        GameState = FinishLevel;
        break;
    case '5':
        currentLevelIndex += 4;
        GameState = FinishLevel;
        break;
    default:
        GameState = Running;
        break;
    }
}

// The code is checked a key at a time: a key at position p (1 to 4) counts
// while p <= cheatState + 1, so a key of the code may stand in for a later one.
static void cheatCodeKey(char key) {
    for (int p = 1; p <= 4; p++) {
        if (cheatCode[p - 1] != key)
            continue;
        if (p > cheatState + 1)
            break;
        if (cheatState < 3) {
            cheatState += 1;
        } else {
            GameState = MenuCheat;
            cheatState = 0;
        }
        return;
    }
    cheatState = 0;
}

static bool nameCharacter(char key) {
    return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') ||
           key == SPACE;
}

// The keys held now, as bindingKey has them (the key handlers), and those
// held when the name prompt appeared, which type nothing until they are
// released: a key still held from play (or its repeats) must not fill the
// name. None at start-up (resetHeldKeys).
static struct { std::set<char> down, atPrompt; } heldKeys;

void resetHeldKeys() {
    heldKeys = {};
}

void clearPrompts() {
    askingForHighScore = false;
    highScorePlayer = -1;
    cheatState = 0;
    inputOffset = 0;
}

void startNamePrompt() {
    askingForHighScore = true;
    inputBuffer[0] = 0;
    inputOffset = 0;
    heldKeys.atPrompt = heldKeys.down;
}

// The name prompt after a game; the tick finds the players whose score
// enters the table, this takes their names.
static void gameOverKey(char key) {
    if (highScorePlayer == -2) {
        highScorePlayer = -1;
        timeTillScoreChange = 125;
        GameState = MenuScores;
        return;
    }
    if (highScorePlayer < 0 || !askingForHighScore || heldKeys.atPrompt.count(bindingKey(key)))
        return;
    if (key == RETURN || key == KEYPAD_ENTER) {
        if (inputOffset == 0)
            return;
        const Player& player = players[highScorePlayer];
        scoreDifficultyDisplay = player.difficulty;
        // The score qualified when the prompt began and nothing has changed
        // the table since.
        if (!addHighScore(inputBuffer, player.difficulty, player.score)) {
            fprintf(stderr, "%s:%u: failed assertion `%s'\n", __FILE__,
                    static_cast<unsigned>(__LINE__), "addHighScore(inputBuffer, ...)");
            abort();
        }
        inputBuffer[0] = 0;
        inputOffset = 0;
        askingForHighScore = false;
        // Saved now, not only at exit: a crash or a kill later keeps it. A
        // replay's table is its journal's and is never saved.
        if (playerScoresKept())
            saveHighScores();
    } else if (nameCharacter(key)) {
        if (inputOffset + 1 < static_cast<int>(sizeof inputBuffer)) {
            inputBuffer[inputOffset++] = key;
            inputBuffer[inputOffset] = 0;
        }
    } else if (key == DELETE || key == BACKSPACE) {
        if (inputOffset > 0)
            inputBuffer[--inputOffset] = 0;
    }
}

// The demo games: --demo plays them one after another from start-up
// (playDemoGamesEndlessly); each is announced with its number and is played
// at the difficulty after the last one's, 0 to 4 in turn.
static struct {
    bool endless = false;
    int started = 0;
    int nextDifficulty = 0;
} demoGames;

void playDemoGamesEndlessly(bool endless) {
    demoGames.endless = endless;
}

bool demoGamesEndless() {
    return demoGames.endless;
}

void resetDemoGames() {
    demoGames = {};
}

void saveDemoGames(WorldWriter& w) {
    w.flag(demoGames.endless);
    w.put(int32_t(demoGames.started));
    w.put(int32_t(demoGames.nextDifficulty));
}

void restoreDemoGames(WorldReader& r) {
    demoGames.endless = r.flag();
    demoGames.started = r.get<int32_t>();
    demoGames.nextDifficulty = r.get<int32_t>();
}

void startDemoGame() {
    printf("Demo game %d, difficulty %d.\n", ++demoGames.started, demoGames.nextDifficulty);
    fflush(stdout);
    ClearBackdrop();
    releasePlayers();
    demoMode = true;
    createPlayers(2);
    startGame(demoGames.nextDifficulty);
    demoGames.nextDifficulty = (demoGames.nextDifficulty + 1) % 5;
}

void keyDownFunction(char key) {
    // A press of a key held since the prompt appeared is a repeat: it
    // leaves the key held.
    heldKeys.down.insert(bindingKey(key));
    if (demoMode && GameState != MenuPlayers && GameState != MenuDifficulty) {
        if (key == ESCAPE) {
            demoMode = false;
            GameState = MenuMain;
            fadeLevelMusic();
        }
        return;
    }
    pressGameKey(key);

    switch (GameState) {
    case TitleScreen:
        ClearBackdrop();
        GameState = MenuMain;
        break;
    case MenuMain:
        if (networkMenuKey(key)) {
            // the network game's pages over the menu
        } else if (key == '1') {
            releasePlayers();
            GameState = MenuPlayers;
        } else if (key == '2') {
            GameState = MenuOptions;
        } else if (key == '3') {
            GameState = MenuScores;
        } else if (key == '4') {
            doExit(0);
        }
        break;
    case MenuOptions:
        if (key == '0') {
            GameState = MenuMain;
        } else if (key == '1') {
            // The verifier plays without a window: only the choice is kept.
            if (!playingWithoutWindow()) {
                if (runningFullScreen)
                    RunWindowed();
                else
                    RunFullScreen();
            }
            runningFullScreen = !runningFullScreen;
        }
        break;
    case MenuPlayers:
        releasePlayers();
        if (key == '1' || key == '2')
            createPlayers(key - '0');
        else if (key == '0')
            demoMode = !demoMode;
        break;
    case MenuDifficulty:
        if (key >= '0' && key <= '4')
            startGame(key - '0');
        break;
    case MenuScores:
        if (key == 'd' || key == 'f' || key == WOBKeyLeft || key == WOBKeyRight) {
            bool back = key == 'd' || key == WOBKeyLeft;
            scoreDifficultyDisplay = (scoreDifficultyDisplay + (back ? 4 : 1)) % 5;
            timeTillScoreChange = 125;
        } else {
            GameState = MenuMain;
        }
        break;
    case MenuCheat:
        cheatMenuKey(key);
        break;
    case StartLevel:
        for (int i = 0; i < playerCount; i++) {
            int least = (5 - players[i].difficulty) * 25;
            if (players[i].invulnerabilityTime < least)
                players[i].invulnerabilityTime = least;
        }
        [[fallthrough]];
    case FinishLevel:
        if (key == RETURN || key == KEYPAD_ENTER || key == SPACE)
            proceedToNextState = true;
        break;
    case Running:
        if (key == ESCAPE)
            GameState = Paused;
        else
            cheatCodeKey(key);
        break;
    case Paused:
        if (key == 'Q' || key == 'q') {
            quitAfterMusicFade();
        } else if (quitPending()) {
        } else if (key == ESCAPE) {
            GameState = Running;
        } else if (key == 'M' || key == 'm') {
            // The game is left as the demo is: the level and the players
            // stay until a new game releases them.
            fadeLevelMusic();
            GameState = MenuMain;
        }
        break;
    case GameOver:
        gameOverKey(key);
        break;
    case Initialising:
        break;
    }
}

void keyUpFunction(char key) {
    heldKeys.down.erase(bindingKey(key));
    heldKeys.atPrompt.erase(bindingKey(key));
    releaseGameKey(key);
}

static Player* playerOne() {
    return playerCount >= 1 ? &players[0] : nullptr;
}

void buttonDown(int, double, double) {
    if (demoMode)
        return;
    if (GameState == Running) {
        if (Player* player = playerOne()) {
            player->firing = true;
            player->didFire = false;
        }
    } else if (GameState == StartLevel || GameState == FinishLevel) {
        proceedToNextState = true;
    }
}

void buttonUp(int, double, double) {
    if (demoMode)
        return;
    if (GameState == TitleScreen) {
        ClearBackdrop();
        GameState = MenuMain;
    } else if (GameState == Running) {
        if (Player* player = playerOne())
            player->firing = false;
    }
}

void aimPlayer(int player, double x, double y) {
    if (!demoMode && player >= 0 && player < playerCount)
        players[player].destination = TypePoint(x, y);
}

void mouseMoved(double x, double y) {
    aimPlayer(0, x, y);
}
