// Combat inside a tick of play: enemies firing, the flight of enemy and
// player shots (with the homing rule), every collision, and what a hit
// does: damage, score, deaths, sounds and particle bursts.
//
// Every collision shape is the box of the current animation frame centred
// on the object; boxes that only touch collide. Every shot list is walked
// once per tick in order; a removed shot takes part in no further test and
// the walk goes on with the entry that followed it.
//
// At most maxEnemyShotsInFlight enemy shots fly at once: a shot of speed 0,
// which the shot files allow, never leaves the field, and without a bound
// such shots would pile up for the rest of the run, each tested every tick.
// A shot fired beyond the bound takes the place of the oldest in flight, so
// that firing (its sound, its draw of the random sequence) is as it was.

#include "Source/GameInternal.h"
#include "Source/PowerUps.h"

#include <cstdio>

namespace {

struct Box {
    TypePoint UL, LR;
};

// The boxes of a phase. A frame's box relative to its centroid does not
// change within a tick (frames only step between ticks, and a burst only
// moves its frame), so each animation's box is taken once per phase and
// placed at each position by adding it: the tests are pairwise over
// hundreds of shots.
class Boxes {
  public:
    Box at(const TypePolyAnimation& graphic, const TypePoint& position) {
        const Box* offsets = nullptr;
        for (const auto& entry : known)
            if (entry.first == &graphic)
                offsets = &entry.second;
        if (!offsets) {
            // A picture without frames or vertices stands as its position
            // alone, so that its shots still leave the field.
            Box box;
            graphic.boundingBoxAtPoint(TypePoint(0, 0), box.UL, box.LR);
            if (!box.UL.valid() || !box.LR.valid())
                box = Box{TypePoint(0, 0), TypePoint(0, 0)};
            known.push_back(std::make_pair(&graphic, box));
            offsets = &known.back().second;
        }
        return Box{position + offsets->UL, position + offsets->LR};
    }

  private:
    std::vector<std::pair<const TypePolyAnimation*, Box>> known;
};

// Boxes are held as UL = (least x, greatest y), LR = (greatest x, least y);
// boxes that only touch overlap.
inline bool overlap(const Box& a, const Box& b) {
    return b.UL.x <= a.LR.x && a.UL.x <= b.LR.x && b.LR.y <= a.UL.y && a.LR.y <= b.UL.y;
}

bool outsideField(const Box& box, const FieldBounds& field) {
    return box.LR.x < field.xmin || box.UL.x > field.xmax || box.UL.y < field.ymin ||
           box.LR.y > field.ymax;
}

// A burst out of the animation's current frame, centred on position first so
// that the particles start where the object is.
void burst(TypePolyAnimation& graphic, const TypePoint& position, int count, double maxSpeed,
           double minLife, double maxLife) {
    graphic.CentreOn(position);
    if (const TypePolyList* frame = graphic.currentPoly())
        spawnPointsForPolyList(*frame, count, 0.0, maxSpeed, minLife, maxLife);
}

void impactBurst(Shot& shot, const TypePoint& position) {
    burst(shot.graphic, position, 250, 2.0, 0.5, 3.0);
}

void enemyDeath(Enemy& type, const TypePoint& position) {
    playEffect(type.dieSound);
    burst(type.graphic, position, 1000, 3.0, 1.0, 5.0);
}

bool knownBehaviour(const Shot& shot) {
    return shot.behaviour == Falling || shot.behaviour == Aimed || shot.behaviour == Homing;
}

// The velocity of a shot an enemy at position fires.
TypePoint enemyShotVelocity(const Shot& shot, const TypePoint& position) {
    TypePoint down(0, -shot.speed);
    if (shot.behaviour != Aimed)
        return down;
    // Aimed: straight at the nearest living player, straight down when none
    // lives.
    double bestDistance = 0;
    int choice = nearestLivingPlayer(position, bestDistance);
    if (choice < 0 || bestDistance <= EPS)
        return down;
    return Normalize(players[choice].position - position) * shot.speed;
}

// Turns a homing shot halfway towards the nearest living player within 22.5
// degrees of its heading; it keeps its speed either way.
void steer(FlyingShot& flying, const Shot& shot) {
    TypePoint& position = flying.first.first;
    TypePoint& velocity = flying.first.second;
    int choice = -1;
    double bestDistance = 3.4028234663852886e+38;
    TypePoint target;
    for (int i = 0; i < playerCount; i++) {
        if (players[i].lives <= 0)
            continue;
        TypePoint targetVector = players[i].position - position;
        // A zero-length vector gives an undefined angle, which never passes.
        double distance = Distance(players[i].position, position);
        if (RadianAngleBetween(velocity, targetVector) < PI * 0.125 && distance < bestDistance) {
            choice = i;
            bestDistance = distance;
            target = targetVector;
        }
    }
    if (choice >= 0)
        velocity += shot.speed * Normalize(target);
    velocity = Normalize(velocity) * shot.speed;
}

} // namespace

int nearestLivingPlayer(const TypePoint& from, double& distance) {
    int choice = -1;
    for (int i = 0; i < playerCount; i++) {
        if (players[i].lives <= 0)
            continue;
        double d = Distance(players[i].position, from);
        if (choice < 0 || d < distance) {
            choice = i;
            distance = d;
        }
    }
    return choice;
}

void playerDeath(Player& player) {
    playEffect(player.dieSound);
    burst(player.graphic, player.position, 2500, 6.0, 5.0, 10.0);
    player.lives -= 1;
    resetPlayer(player);
}

// The boxes of every player's shots, placed once per enemy phase (shots do
// not move in it) and kept in step with each player's shots as hits remove
// them; a shot of an unknown type has no box and hits nothing.
struct ShotBox {
    Box box;
    bool known;
};
typedef std::vector<ShotBox> ShotBoxes;

static void placeShotBoxes(const Player& player, Boxes& boxes, ShotBoxes& placed) {
    placed.clear();
    for (const FlyingShot& flying : player.shots) {
        Shot* shot = shotRecord(flying.second);
        placed.push_back(
            ShotBox{shot ? boxes.at(shot->graphic, flying.first.first) : Box(), shot != nullptr});
    }
}

// Tests one enemy against every player and every player's shots. Returns
// when the enemy dies: a dead enemy scores and bursts once only.
static void testEnemy(EnemyInstance& enemy, Enemy& type, const TypePoint& position, Boxes& boxes,
                      ShotBoxes* placed) {
    Box box = boxes.at(type.graphic, position);
    for (int i = 0; i < playerCount; i++) {
        Player& player = players[i];
        if (player.lives > 0 && vulnerable(player) &&
            overlap(box, boxes.at(player.graphic, player.position))) {
            enemy.hitPoints = 0;
            enemyDeath(type, position);
            playerDeath(player);
            return;
        }
        ShotBoxes& shotBoxes = placed[i];
        for (size_t s = 0; s < player.shots.size();) {
            if (!shotBoxes[s].known || !overlap(box, shotBoxes[s].box)) {
                s++;
                continue;
            }
            FlyingShot& flying = player.shots[s];
            Shot* shot = shotRecord(flying.second);
            enemy.hitPoints -= shot->damage;
            bool killed = enemy.hitPoints <= 0;
            if (killed) {
                player.score += type.value;
                enemyDeath(type, position);
                enemyShotDown(position);
            } else {
                playEffect(type.hitSound);
            }
            impactBurst(*shot, flying.first.first);
            player.shots.erase(player.shots.begin() + s);
            shotBoxes.erase(shotBoxes.begin() + s);
            if (killed)
                return;
        }
    }
}

void enemyPhase() {
    Boxes boxes;
    static std::vector<ShotBoxes> placed;
    placed.resize(size_t(playerCount));
    for (int i = 0; i < playerCount; i++)
        placeShotBoxes(players[i], boxes, placed[i]);
    int rows = currentLevel.rowCount, columns = currentLevel.columnCount;
    for (int r = 0; r < rows; r++) {
        Enemy& type = currentLevel.types[r];
        for (int c = 0; c < columns; c++) {
            EnemyInstance& enemy = enemies[c + r * columns];
            if (enemy.hitPoints <= 0)
                continue;
            TypePoint position = enemy.inGrid ? gridPosition(r, c) : enemy.position;
            const int cell = c + r * columns;
            const double factor = diveFireFactor(cell) * bossFireFactor(cell);

            for (int i = 0; i < type.numberOfShotTypes; i++) {
                if (!(Random(0.0, 1.0) < type.shotProbabilities[i] * updatePeriod * factor))
                    continue;
                int number = type.shotTypes[i];
                Shot* shot = shotRecord(number);
                if (!shot)
                    continue;
                playEffect(shot->sound);
                if (alienShots.size() >= maxEnemyShotsInFlight)
                    alienShots.erase(alienShots.begin());
                alienShots.push_back(FlyingShot(
                    std::make_pair(position, enemyShotVelocity(*shot, position)), number));
            }
            testEnemy(enemy, type, position, boxes, placed.data());
        }
    }
}

void enemyShotPhase(const FieldBounds& field) {
    Boxes boxes;
    for (size_t a = 0; a < alienShots.size();) {
        FlyingShot& flying = alienShots[a];
        Shot* shot = shotRecord(flying.second);
        if (!shot || flying.first.first.y < field.ymin) {
            alienShots.erase(alienShots.begin() + a);
            continue;
        }
        if (shot->behaviour == Homing)
            steer(flying, *shot);
        else if (!knownBehaviour(*shot))
            fprintf(stderr, "Unknown shot type.\n");
        flying.first.first += flying.first.second;

        Box box = boxes.at(shot->graphic, flying.first.first);
        bool removed = outsideField(box, field);
        for (int i = 0; !removed && i < playerCount; i++) {
            Player& player = players[i];
            if (player.lives <= 0 || !overlap(box, boxes.at(player.graphic, player.position)))
                continue;
            // An invulnerable or shielded player absorbs the shot unharmed.
            impactBurst(*shot, flying.first.first);
            removed = true;
            if (vulnerable(player))
                playerDeath(player);
        }
        if (removed)
            alienShots.erase(alienShots.begin() + a);
        else
            a++;
    }
}

void playerShotFlight(Player& player, const FieldBounds& field) {
    // Every player shot is tested against every enemy shot: their boxes are
    // placed once, and kept in step with alienShots as shots are removed.
    Boxes boxes;
    std::vector<Box> alienBoxes;
    alienBoxes.reserve(alienShots.size());
    for (const FlyingShot& alien : alienShots) {
        Shot* alienShot = shotRecord(alien.second);
        alienBoxes.push_back(alienShot ? boxes.at(alienShot->graphic, alien.first.first)
                                       : Box{TypePoint(), TypePoint()});
    }
    for (size_t s = 0; s < player.shots.size();) {
        FlyingShot& flying = player.shots[s];
        Shot* shot = shotRecord(flying.second);
        if (!shot) {
            player.shots.erase(player.shots.begin() + s);
            continue;
        }
        if (!knownBehaviour(*shot))
            fprintf(stderr, "Unknown shot type.\n");
        flying.first.first += flying.first.second;

        Box box = boxes.at(shot->graphic, flying.first.first);
        bool removed = outsideField(box, field);
        for (size_t a = 0; !removed && a < alienShots.size(); a++) {
            if (!overlap(box, alienBoxes[a]))
                continue;
            FlyingShot& alien = alienShots[a];
            Shot* alienShot = shotRecord(alien.second);
            // Shots of the two sides destroy each other.
            impactBurst(*shot, flying.first.first);
            impactBurst(*alienShot, alien.first.first);
            alienShots.erase(alienShots.begin() + a);
            alienBoxes.erase(alienBoxes.begin() + a);
            removed = true;
        }
        if (removed)
            player.shots.erase(player.shots.begin() + s);
        else
            s++;
    }
}
