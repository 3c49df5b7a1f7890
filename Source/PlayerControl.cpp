// Player control: the controls move a target point, the destination, and
// each tick the craft glides towards it by at most its speed. Firing is
// limited by a charge that refills every tick, the shot's cost and a
// reload wait. In demo mode the game picks destinations and fires.

#include "Source/GameInternal.h"
#include "Source/PowerUps.h"

#include <cmath>
#include <cstdio>

struct PlayerKeys {
    char up, down, left, right, shoot;
};

static const PlayerKeys playerKeys[2] = {
    {PLAYER_ONE_UP, PLAYER_ONE_DOWN, PLAYER_ONE_LEFT, PLAYER_ONE_RIGHT, PLAYER_ONE_SHOOT},
    {PLAYER_TWO_UP, PLAYER_TWO_DOWN, PLAYER_TWO_LEFT, PLAYER_TWO_RIGHT, PLAYER_TWO_SHOOT}};

static void readKeys(Player& player, const PlayerKeys& keys) {
    if (keyState[keys.up])
        player.destination.y += player.speed;
    if (keyState[keys.down])
        player.destination.y -= player.speed;
    if (keyState[keys.left])
        player.destination.x -= player.speed;
    if (keyState[keys.right])
        player.destination.x += player.speed;
    if (keyState[keys.shoot]) {
        player.firing = true;
        player.didFire = false;
    }
}

void fireReleased(int index) {
    if (index < playerCount && players)
        players[index].firing = false;
}

void keyboardStep() {
    readKeys(players[0], playerKeys[0]);
    if (playerCount > 1)
        readKeys(players[1], playerKeys[1]);
}

// Where the demo steers in a level with manoeuvres: away from a diver
// coming close, sideways by two craft widths, and else under a living
// boss, where its shots will meet it. False where it steers as ever.
static bool demoManoeuvre(Player& player, const FieldBounds& field) {
    TypePoint threat;
    if (diverHeadingAt(player.position, 260, threat)) {
        double away = player.position.x < threat.x ? -1 : 1;
        if ((away < 0 && player.position.x - 120 < field.xmin) ||
            (away > 0 && player.position.x + 120 > field.xmax))
            away = -away;
        player.destination = TypePoint(player.position.x + away * 120, player.position.y);
        return true;
    }
    const Shot* shot = shotRecord(player.currentShotType);
    TypePoint aim;
    if (!shot || !bossAim(player.position, shot->speed, field, aim))
        return false;
    player.destination.x = aim.x;
    return true;
}

// On a level with pick-ups the demo also sidesteps an enemy shot that will
// reach its craft within a second, by two craft widths towards the side with
// room. False when none threatens it.
static bool demoDodge(Player& player, const FieldBounds& field) {
    for (const FlyingShot& shot : alienShots) {
        const TypePoint& at = shot.first.first;
        const TypePoint& velocity = shot.first.second;
        if (!(velocity.y < 0) || at.y < player.position.y)
            continue;
        const double ticks = (at.y - player.position.y) / -velocity.y;
        const double x = at.x + velocity.x * ticks;
        if (ticks > 25 || std::fabs(x - player.position.x) > 30)
            continue;
        double away = player.position.x < x ? -1 : 1;
        if ((away < 0 && player.position.x - 80 < field.xmin) ||
            (away > 0 && player.position.x + 80 > field.xmax))
            away = -away;
        player.destination = TypePoint(player.position.x + away * 80, player.position.y);
        return true;
    }
    return false;
}

void demoSteering(Player& player, const FieldBounds& field) {
    // A shot about to hit comes first, even under a boss.
    const bool pickUps = currentLevel.bonusModified;
    if (demoMode && pickUps && demoDodge(player, field))
        return;
    if (demoMode && levelHasManoeuvres() && demoManoeuvre(player, field))
        return;
    if (demoMode && pickUps && demoSeeksPickUp(player))
        return;
    if (demoMode && player.destination == player.position) {
        player.destination.x = Random(field.xmin, field.xmax);
        player.destination.y = Random(field.ymin, pickUps ? field.ymin + 100 : field.ymax * 0.5);
    }
}

// Moves point so that the player's graphic centred on it lies on the field.
static void keepOnField(Player& player, TypePoint& point, const FieldBounds& field) {
    TypePoint UL, LR;
    player.graphic.CentreOn(point);
    player.graphic.boundingBox(UL, LR);
    if (UL.x < field.xmin)
        point.x += field.xmin - UL.x;
    else if (LR.x > field.xmax)
        point.x -= LR.x - field.xmax;
    if (LR.y < field.ymin)
        point.y += field.ymin - LR.y;
    else if (UL.y > field.ymax)
        point.y -= UL.y - field.ymax;
}

static void fire(Player& player, const Shot& shot) {
    playEffect(shot.sound);
    TypePoint velocity(0, 0);
    switch (shot.behaviour) {
    case Falling:
    case Aimed:
        velocity = TypePoint(0, shot.speed);
        break;
    case Homing:
        break; // player shots are never steered: it waits where it was fired
    default:
        fprintf(stderr, "Unknown shot type.\n");
    }
    player.shots.push_back(
        FlyingShot(std::make_pair(player.position, velocity), player.currentShotType));
    // The spread shot: two more, turned either side, for the cost of one.
    if (firesSpread(player))
        for (double turn : {spreadAngle, -spreadAngle})
            player.shots.push_back(FlyingShot(
                std::make_pair(player.position, RotatePointAbout(velocity, TypePoint(0, 0),
                                                                 std::cos(turn), std::sin(turn))),
                player.currentShotType));
    player.currentCharge -= shot.cost;
    player.waitCount = reloadAfterShot(player, shot.reloadTime);
    player.didFire = true;
}

void playerStep(Player& player, const FieldBounds& field) {
    player.invulnerabilityTime -= 1;
    player.currentCharge =
        Min(player.currentCapacity, player.currentCharge + rechargeInTick(player));
    player.waitCount -= 1;

    // A quick click (pressed and released between ticks) still fires once:
    // didFire stays false until a shot has gone.
    const Shot* shot = shotRecord(player.currentShotType);
    if (shot && (demoMode || player.firing || !player.didFire) &&
        player.currentCharge >= shot->cost && player.waitCount <= 0)
        fire(player, *shot);

    keepOnField(player, player.destination, field);
    double distance = Min(Distance(player.position, player.destination), player.speed);
    player.position = LerpPointByDistance(player.position, player.destination, distance);
    keepOnField(player, player.position, field);
}
