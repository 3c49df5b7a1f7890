// Pick-ups and power-ups: what a shot-down enemy drops on a level with a
// bonus modifier, its fall, its catch, and the timed power-ups of each
// player. Random choices come from play's sequence and only on such levels;
// the catch is by a fixed square, not by the picture, so that a missing
// picture changes nothing in play.

#include "Source/PowerUps.h"

#include "Source/GameInternal.h"
#include "Source/TimeLimit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// One instance, state, holds everything the pick-ups need between ticks. held is indexed like
// players, so slot 0 belongs to players[0]. prepared covers pictures and caughtSound together.
struct PowerUpState {
    std::vector<FallingPickUp> falling;
    ActivePowerUps held[2]; // each player's
    // Loaded for the first level with a bonus modifier, kept for the run.
    bool prepared = false;
    TypePolyAnimation pictures[PickUpKindCount];
    SoundPtr caughtSound = nullptr;
};
PowerUpState state;

const char* const pictureFiles[PickUpKindCount] = {"Fast Fire.pla", "Spread Shot.pla", "Shield.pla",
                                                   "Extra Life.pla", "Points.pla"};
const char* const caughtSoundFile = "PickUp.mp3";

const long shieldColour = 0x5A6EFFC0;
const long barColour = 0xC8FFC8FF;
const long barFrameColour = 0x96FF96FF;

// Finds a player's slot from its address, so only an element of the players array itself has one.
// A copy of a Player, or a call before players is set, gives -1. The bound of 2 matches the size
// of held.
int indexOf(const Player& player) {
    if (!players || &player < players || &player >= players + std::min(playerCount, 2))
        return -1;
    return int(&player - players);
}

// A player without a slot reads as holding nothing. The empty record is static because a reference
// to it is returned.
const ActivePowerUps& heldBy(const Player& player) {
    static const ActivePowerUps none;
    int index = indexOf(player);
    return index < 0 ? none : state.held[index];
}

// False throughout a level without a bonus modifier, whatever the clock says.
bool kickedIn() {
    return currentLevel.bonusModified && levelClock() >= currentLevel.bonusModifierKickIn;
}

// A kind's share of the drops: extra lives only before the kick-in.
int weightOf(int kind) {
    return kind == ExtraLife && kickedIn() ? 0 : pickUpWeights[kind];
}

// Weighted draw: pick is laid along the weights end to end, and each weight passed is taken off
// it. With weights 3, 2 and 5, a pick of 4 passes the first (4 - 3 = 1) and lands in the second. A
// weight of 0 can't be chosen, since pick never falls below 0.
int drawKind() {
    int total = 0;
    for (int k = 0; k < PickUpKindCount; k++)
        total += weightOf(k);
    double pick = Random(0.0, double(total));
    for (int k = 0; k < PickUpKindCount; k++) {
        if (pick < weightOf(k))
            return k;
        pick -= weightOf(k);
    }
    // Reached only if pick comes out at the very end of the total, or rounding carries it past the
    // last weight.
    return PointsPickUp;
}

// The timed kinds set their counter to the full time instead of adding to it, so a second catch
// restarts the time and does not stack. index must be the slot of this same player.
void give(Player& player, int index, int kind) {
    ActivePowerUps& held = state.held[index];
    switch (kind) {
    case FastFire:
        held.fastFire = fastFireTicks;
        break;
    case SpreadShot:
        held.spreadShot = spreadShotTicks;
        break;
    case ShieldPickUp:
        held.shield = shieldTicks;
        break;
    case ExtraLife:
        player.lives = std::min(player.lives + 1, mostLives);
        break;
    default: {
        // The level's bonus scaled to a share, multiplied by the modifier once that has kicked in,
        // and rounded to the nearest whole point.
        double worth = currentLevel.bonus * pointsShareOfBonus;
        if (kickedIn())
            worth *= currentLevel.bonusModifier;
        player.score += int(lround(worth));
        break;
    }
    }
}

// Overlap test between the player's box and a square of side pickUpCatchSize centred on the
// pick-up. y grows upwards, so UL.y is the top and LR.y the bottom; edges that just touch count as
// a catch.
bool caughtBy(const Player& player, const TypePoint& pickUp) {
    TypePoint UL, LR;
    player.graphic.boundingBoxAtPoint(player.position, UL, LR);
    // Without a valid box the player shrinks to the point where it stands and can still catch.
    if (!UL.valid() || !LR.valid())
        UL = LR = player.position;
    const double half = pickUpCatchSize / 2;
    return pickUp.x - half <= LR.x && UL.x <= pickUp.x + half && pickUp.y - half <= UL.y &&
           LR.y <= pickUp.y + half;
}

void countDown(int& ticks) {
    if (ticks > 0)
        ticks -= 1;
}

} // namespace

const std::vector<FallingPickUp>& fallingPickUps() {
    return state.falling;
}

void resetPowerUps() {
    if (state.caughtSound)
        closeSoundFile(state.caughtSound);
    // A fresh state also clears prepared, so the next preparePickUps loads again. The sound is
    // closed first because its pointer is lost here.
    state = PowerUpState();
}

// Empties play only: pictures, sound and prepared stay, so nothing has to be loaded again.
void clearPickUps() {
    state.falling.clear();
    for (ActivePowerUps& held : state.held)
        held = ActivePowerUps();
}

void endPowerUps(const Player& player) {
    int index = indexOf(player);
    if (index >= 0)
        state.held[index] = ActivePowerUps();
}

void preparePickUps() {
    if (state.prepared || !currentLevel.bonusModified)
        return;
    // Set before loading, so a missing file is reported once and not tried again on every call.
    state.prepared = true;
    changeToRelativeDirectory(graphicsDir);
    for (int k = 0; k < PickUpKindCount; k++)
        if (!state.pictures[k].LoadFrom(pictureFiles[k]))
            fprintf(stderr, "Unable to load pick-up \"%s\".\n", pictureFiles[k]);
    changeToRelativeDirectory(audioDir);
    state.caughtSound = loadSoundFile(caughtSoundFile);
    if (!state.caughtSound)
        fprintf(stderr, "Unable to load pick-up sound \"%s\".\n", caughtSoundFile);
    returnToBaseDirectory();
    applyVolumes();
}

void enemyShotDown(const TypePoint& position) {
    if (!currentLevel.bonusModified)
        return;
    // Before the kick-in the plain chance holds; after it a modifier of 2 turns a chance of 0.1
    // into 0.2. The kind is drawn only when something drops, so a miss uses one random number
    // fewer.
    double chance = dropChance * (kickedIn() ? currentLevel.bonusModifier : 1.0);
    if (Random(0.0, 1.0) < chance)
        dropPickUp(position, drawKind());
}

void dropPickUp(const TypePoint& position, int kind) {
    state.falling.push_back(FallingPickUp{position, kind});
}

void pickUpPhase(const FieldBounds& field) {
    // p moves on only when nothing was erased, because erasing brings the next pick-up to the same
    // index.
    for (size_t p = 0; p < state.falling.size();) {
        FallingPickUp& pickUp = state.falling[p];
        pickUp.position.y -= pickUpFallSpeed;
        // Gone once the whole catch square is below the field. The loop that follows then does not
        // run, so it can no longer be caught.
        bool gone = pickUp.position.y + pickUpCatchSize / 2 < field.ymin;
        // Players are tried in order and the first to touch it takes it, so player one wins a tie.
        for (int i = 0; !gone && i < playerCount && i < 2; i++) {
            if (players[i].lives <= 0 || !caughtBy(players[i], pickUp.position))
                continue;
            give(players[i], i, pickUp.kind);
            playEffect(state.caughtSound);
            gone = true;
        }
        if (gone)
            state.falling.erase(state.falling.begin() + long(p));
        else
            p++;
    }
    // Runs after the catches, so a power-up caught in this tick already loses one tick here.
    for (int i = 0; i < playerCount && i < 2; i++) {
        ActivePowerUps& held = state.held[i];
        countDown(held.fastFire);
        countDown(held.spreadShot);
        countDown(held.shield);
    }
}

// Steers only for pick-ups the craft can get under in time: one 40 ticks above it and 30 ticks of
// flight aside qualifies, one 50 aside does not. Of those, the one arriving soonest wins. The
// speed check also keeps the division below from being by zero.
bool demoSeeksPickUp(Player& player) {
    if (indexOf(player) < 0 || player.speed <= 0)
        return false;
    double soonest = 0;
    const FallingPickUp* target = nullptr;
    for (const FallingPickUp& pickUp : state.falling) {
        // Ticks until it falls to the craft's height, and to fly under it.
        double falling = (pickUp.position.y - player.position.y) / pickUpFallSpeed;
        double flying = std::fabs(pickUp.position.x - player.position.x) / player.speed;
        if (falling < 0 || flying > falling)
            continue;
        if (!target || falling < soonest) {
            target = &pickUp;
            soonest = falling;
        }
    }
    if (!target)
        return false;
    // The height is kept, because the falling time was reckoned to the craft's present height.
    player.destination = TypePoint(target->position.x, player.position.y);
    return true;
}

// Whole-number halving: a wait of 5 becomes 2.
int reloadAfterShot(const Player& player, int reloadTime) {
    return heldBy(player).fastFire > 0 ? reloadTime / 2 : reloadTime;
}

double rechargeInTick(const Player& player) {
    return heldBy(player).fastFire > 0 ? 2 * player.rechargeRate : player.rechargeRate;
}

bool firesSpread(const Player& player) {
    return heldBy(player).spreadShot > 0;
}

bool vulnerable(const Player& player) {
    return player.invulnerabilityTime <= 0 && heldBy(player).shield <= 0;
}

ActivePowerUps activePowerUps(const Player& player) {
    return heldBy(player);
}

// The pictures pulse on the level's clock: drawing moves nothing of play.
static TypePolyList* pictureFrame(int kind) {
    TypePolyAnimation& picture = state.pictures[kind];
    // No frames means there is no picture to show; callers take the null and skip the drawing.
    int frames = picture.NrFrames();
    if (frames == 0)
        return nullptr;
    int duration = std::max(1, picture.GetFrameDuration(1));
    // Frames count from 1, and the first one's duration serves for all. At clock 25 with duration
    // 10 and 4 frames, 25 / 10 = 2 selects frame 3.
    picture.SelectFrame(1 + (levelClock() / duration) % frames);
    return picture.currentPoly();
}

void drawPickUps() {
    static std::vector<TypePoint> centres;
    for (int k = 0; k < PickUpKindCount; k++) {
        centres.clear();
        for (const FallingPickUp& pickUp : state.falling)
            if (pickUp.kind == k)
                centres.push_back(pickUp.position);
        if (centres.empty())
            continue;
        if (TypePolyList* frame = pictureFrame(k))
            frame->DisplayCopies(centres.data(), nullptr, int(centres.size()));
    }
}

// In the flicker the time left is cut into groups of three ticks and the odd groups are skipped:
// 23 to 21 (group 7) are hidden, 20 to 18 (group 6) drawn.
void drawShields() {
    CircleColor = shieldColour;
    CircleThickness = 3.0;
    for (int i = 0; i < playerCount && i < 2; i++) {
        const Player& player = players[i];
        if (player.lives <= 0 || state.held[i].shield <= 0)
            continue;
        // The last second it flickers, to say it is about to go.
        if (state.held[i].shield < 25 && (state.held[i].shield / 3) % 2)
            continue;
        DrawCircle(player.position, 34.0);
    }
    CircleThickness = 1.0;
}

void drawPowerUpStatus(const Player& player, double right, double yTop) {
    const ActivePowerUps active = activePowerUps(player);
    const int left[3] = {active.fastFire, active.spreadShot, active.shield};
    const int full[3] = {fastFireTicks, spreadShotTicks, shieldTicks};
    const int kinds[3] = {FastFire, SpreadShot, ShieldPickUp};
    // Three places of 50 units, each kind always in its own place.
    const double slot = powerUpStatusWidth / 3;
    for (int s = 0; s < 3; s++) {
        if (left[s] <= 0)
            continue;
        double x = right - powerUpStatusWidth + slot * s;
        if (TypePolyList* frame = pictureFrame(kinds[s])) {
            // Scaled on a copy, since the frame belongs to the shared picture: shrinking that
            // would shrink the falling pick-ups too, and further with every call.
            TypePolyList icon = *frame;
            icon.TransformByMatrix(ScaleMatrix(0.6, 0.6));
            TypePoint centre(x + 8, yTop - 14);
            icon.DisplayCopies(&centre, nullptr, 1);
        }
        double barLeft = x + 18, barRight = x + slot - 6;
        FillColor = RectangleColor = barColour;
        // The filled part is the share of time left. In a 50-unit slot the bar is 26 long, so half
        // the time fills 13; the frame below keeps the full length.
        FillRectangle(barLeft, yTop - 10, barLeft + (barRight - barLeft) * left[s] / full[s],
                      yTop - 18);
        RectangleColor = barFrameColour;
        DrawRectangle(barLeft, yTop - 10, barRight, yTop - 18);
    }
}

// The count goes first, then position and kind for each; restoreFallingPickUps reads in this same
// order, so the two must change together.
void saveFallingPickUps(WorldWriter& w) {
    w.number(long(state.falling.size()));
    for (const FallingPickUp& pickUp : state.falling) {
        w.put(pickUp.position);
        w.put(int32_t(pickUp.kind));
    }
}

void restoreFallingPickUps(WorldReader& r) {
    state.falling.resize(r.count(sizeof(TypePoint) + sizeof(int32_t)));
    for (FallingPickUp& pickUp : state.falling) {
        pickUp.position = r.get<TypePoint>();
        pickUp.kind = r.get<int32_t>();
        // An unknown kind marks the whole read as failed through r.ok; the loop still runs to its
        // end.
        if (pickUp.kind < 0 || pickUp.kind >= PickUpKindCount)
            r.ok = false;
    }
}

// Three counters of fixed width, in the order restorePlayerPowerUps takes them. index is used
// unchecked and must be 0 or 1.
void savePlayerPowerUps(WorldWriter& w, int index) {
    const ActivePowerUps& held = state.held[index];
    w.put(int32_t(held.fastFire));
    w.put(int32_t(held.spreadShot));
    w.put(int32_t(held.shield));
}

void restorePlayerPowerUps(WorldReader& r, int index) {
    ActivePowerUps& held = state.held[index];
    held.fastFire = r.get<int32_t>();
    held.spreadShot = r.get<int32_t>();
    held.shield = r.get<int32_t>();
}
