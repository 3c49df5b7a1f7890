// Pick-ups and the power-ups they give (PowerUps.cpp). On a level with a
// bonus modifier an enemy shot down now and then drops a pick-up, which
// falls; the craft that touches it catches it for its own player: faster
// fire, a spread shot or a shield for some seconds, an extra life, or
// points. A level without a bonus modifier drops nothing and draws no
// random number for it, so it plays as it always did.

#ifndef ZELVANE_POWERUPS_H
#define ZELVANE_POWERUPS_H

#include "Source/SavedWorld.h"

struct FieldBounds;

enum PickUpKind { FastFire, SpreadShot, ShieldPickUp, ExtraLife, PointsPickUp, PickUpKindCount };

// How often and which, from the level's bonus modifier (kick-in K ticks,
// modifier m): before tick K of the level's clock one enemy shot down in
// eight drops a pick-up, of every kind; from K on, m times as many, no
// extra lives among them, and points worth m times as much.
const double dropChance = 0.125;
const int pickUpWeights[PickUpKindCount] = {3, 3, 2, 1, 3};
// A points pick-up is worth a tenth of the level's bonus (before the kick-in).
const double pointsShareOfBonus = 0.1;
const double pickUpFallSpeed = 3.0;  // units a tick
const double pickUpCatchSize = 24.0; // the square a pick-up is caught by, in units
// Ticks a timed power-up lasts; catching one again starts it afresh.
const int fastFireTicks = 250, spreadShotTicks = 250, shieldTicks = 125;
const int mostLives = 9;        // an extra life beyond this gives nothing
const double spreadAngle = 0.2; // radians either side of straight ahead

struct FallingPickUp {
    TypePoint position; // the centre
    int kind;           // PickUpKind
};
const std::vector<FallingPickUp>& fallingPickUps();

// Lifecycle: the world's reset lets go of the pictures and the sound and
// clears everything; a level starts with nothing falling and nobody's
// power-ups (clearPickUps, at its layout); a new game or a lost life ends
// the player's power-ups. A level without a bonus modifier thus has none of
// this state, and a saved world of it holds none (SavedWorld.cpp). preparePickUps loads the
// pictures and the sound for a level with a bonus modifier (once a run; a
// missing file is said once and that thing is not drawn or heard).
void resetPowerUps();
void clearPickUps();
void endPowerUps(const Player& player);
void preparePickUps();

// Tick hooks. An enemy shot down at position perhaps drops a pick-up; the
// pick-up phase (after the players' phase) moves the falling ones, lets the
// crafts catch them and counts the timed power-ups down.
void enemyShotDown(const TypePoint& position);
// The demo's player heads for the falling pick-up he can reach first, along
// his own height; false when there is none he can reach in time.
bool demoSeeksPickUp(Player& player);
void dropPickUp(const TypePoint& position, int kind); // starts falling from position
void pickUpPhase(const FieldBounds& field);

// What the power-ups change: ticks of reload after a shot, charge regained
// in a tick, whether a shot goes out as three, whether enemy shots and
// bodies harm the player (neither while invulnerable or shielded).
int reloadAfterShot(const Player& player, int reloadTime);
double rechargeInTick(const Player& player);
bool firesSpread(const Player& player);
bool vulnerable(const Player& player);
// Ticks left of each timed power-up of a player (0 when not active).
struct ActivePowerUps {
    int fastFire = 0, spreadShot = 0, shield = 0;
};
ActivePowerUps activePowerUps(const Player& player);

// Drawing: the falling pick-ups, a shield around each shielded craft, and
// a player's active power-ups in his line of the heads-up display, their
// boxes standing right of `right`'s left (each a picture and a bar of the
// time left).
void drawPickUps();
void drawShields();
const double powerUpStatusWidth = 150.0; // units the status takes, right-aligned
void drawPowerUpStatus(const Player& player, double right, double yTop);

// In a saved world, where the level has a bonus modifier (or a time limit,
// for the falling ones): the falling pick-ups with the grid, each player's
// power-ups with his record.
void saveFallingPickUps(WorldWriter& w);
void restoreFallingPickUps(WorldReader& r);
void savePlayerPowerUps(WorldWriter& w, int index);
void restorePlayerPowerUps(WorldReader& r, int index);

#endif
