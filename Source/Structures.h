// The game's records and the readers of its three data-file kinds.
//
// Records are plain structs with public fields; the loaders fill them from
// the text files under Data/ (shots, enemies, levels) and the unloaders
// release what they own. Every loader reports its own failure as one line
// on standard error and returns false; it then leaves every pointer field
// it released or never filled null, so the record can be unloaded again
// safely. Strings are allocated by readQuotedString (release with free),
// arrays with new[], sounds by the audio module (closeSoundFile).

#ifndef ZELVANE_STRUCTURES_H
#define ZELVANE_STRUCTURES_H

#include "MacWOB/WOB.h"
#include "MacWOB/WOBAudio.h"

#include <iosfwd>
#include <utility>
#include <vector>

// How a shot flies; the letter is its code in a shot file.
enum ShotBehaviour {
    Falling = 0, // F: straight on (an enemy's down, a player's up)
    Aimed = 1,   // A: a player's flies up; an enemy's is aimed when fired
    Homing = 2   // H: an enemy's steers towards the nearest player ahead
};

// One shot type, the key of its record being the shot type number.
struct Shot {
    char* name = nullptr;
    TypePolyAnimation graphic;
    MovieType** sound = nullptr; // played when one is fired
    double cost = 0.0;           // charge spent per shot
    int reloadTime = 0;          // ticks to wait after firing
    int damage = 0;              // hit points taken from an enemy
    double speed = 0.0;          // world units per tick
    ShotBehaviour behaviour = Falling;

    Shot() = default;
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
};

// How enemies of a type break formation, from the "Dives" line an enemy
// file may carry after its shot types (none by default: they keep to the
// grid). A dive leaves the cell along a curve through where a player was
// when it began, then comes back to the cell or flies off the bottom and
// re-enters from the top (Dives.cpp).
enum DiveEnd { DiveReturns = 0, DiveLeaves = 1 };
struct DivePlan {
    double rate = 0.0;           // dives per second each enemy in its cell starts
    double speed = 0.0;          // world units per tick along the curve
    double fireFactor = 1.0;     // the rates of fire are this many times higher on the way down
    DiveEnd end = DiveReturns;   // what it does after passing the player
    MovieType** sound = nullptr; // played when a dive starts; may stay null
};

// A boss, from the "Boss" line an enemy file may carry: it flies on its own
// above the grid, one to a row, and its phases follow as its hit points go
// (phase k of n while it has lost at least k / n of them; Bosses.cpp).
enum BossPattern {
    BossSweeps = 'S', // side to side at its height
    BossWeaves = 'W', // side to side, rising and falling
    BossDives = 'D'   // side to side, diving at a player now and then
};
struct BossPhase {
    BossPattern pattern;
    double speed;      // world units per tick
    double fireFactor; // its rates of fire times this
};
const int maxBossPhases = 8;

// One enemy type; a level has one per grid row.
struct Enemy {
    char* name = nullptr;
    TypePolyAnimation graphic;
    MovieType** hitSound = nullptr; // may stay null
    MovieType** dieSound = nullptr; // may stay null
    int value = 0;                  // points for a kill
    int hitPoints = 0;              // at the start of a level
    int numberOfShotTypes = 0;
    int* shotTypes = nullptr;            // numberOfShotTypes entries, or null
    double* shotProbabilities = nullptr; // shots per second, per entry
    DivePlan dive;                       // rate 0: never dives
    std::vector<BossPhase> bossPhases;   // empty: not a boss

    bool dives() const { return dive.rate > 0; }
    bool isBoss() const { return !bossPhases.empty(); }

    Enemy() = default;
    Enemy(const Enemy&) = delete;
    Enemy& operator=(const Enemy&) = delete;
};

// One enemy of the grid. Dead at hitPoints <= 0.
struct EnemyInstance {
    bool inGrid = true; // stands at its grid position
    TypePoint position; // used when inGrid is false
    int hitPoints = 0;
};

// The loaded level. Counts and spacings are in cells and world units; the
// grid speed is world units per tick.
struct Level {
    char* name = nullptr;
    char* introText = nullptr;
    char* endText = nullptr;
    MovieType** backgroundMusic = nullptr;
    int rowCount = 0;
    int columnCount = 0;
    double horizontalSpacing = 0.0;
    double verticalSpacing = 0.0;
    double speed = 0.0;
    Enemy* types = nullptr; // rowCount entries, row 0 at the top
    bool timeLimited = false;
    bool bonusModified = false;
    int timeLimit = 0;
    int bonusModifierKickIn = 0;
    double bonusModifier = 0.0;
    int bonus = 0;
};

// A shot in flight: ((position, velocity), shot type number). The position
// is the centre of the shot's graphic; the velocity is added once a tick.
typedef std::pair<std::pair<TypePoint, TypePoint>, int> FlyingShot;

// One player. Fields other than graphic, position, destination and shots
// are given their values by setupPlayer before use. A player owns its
// graphic, its death sound (closed when the record is destroyed) and its
// shots in flight.
struct Player {
    char* name = nullptr;
    TypePolyAnimation graphic;
    MovieType** dieSound = nullptr;
    double speed = 0.0;        // world units per tick
    TypePoint position;        // centre of the craft
    TypePoint destination;     // where the craft is heading
    double rechargeRate = 0.0; // charge per tick
    double currentCharge = 0.0;
    double currentCapacity = 0.0;
    int waitCount = 0; // ticks before the next shot may go
    int currentShotType = 0;
    int invulnerabilityTime = 0; // ticks; invulnerable while > 0
    bool firing = false;         // fire key or button held
    bool didFire = false;        // a shot went since the control was pressed
    int score = 0;
    int lives = 0;
    int difficulty = 0; // 0 to 4
    std::vector<FlyingShot> shots;

    Player() = default;
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
};

// Skips to the next double quote and returns the text up to the following
// one as a new string (release with free); null when the stream fails or
// ends first. The text may be empty and may span lines.
char* readQuotedString(std::istream& input);

bool loadShot(int type, Shot& shot);
bool loadEnemy(const char* name, Enemy& enemy);
bool loadLevel(int index, Level& level);
void unloadShot(Shot& shot);
void unloadEnemy(Enemy& enemy);
void unloadLevel(Level& level);

#endif
