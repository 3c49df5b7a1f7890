#include "bench/game/peak_world.h"

#include "Source/GameInternal.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const int campaignLevel = 12; // 14 x 6: the largest grid of the campaign
const int shotTypeCount = 8;
const TypePoint playerStart[2] = {TypePoint(300, 40), TypePoint(700, 40)};

// The world as built, kept aside for restorePeakWorld.
struct Snapshot {
    std::vector<FadingPoint> particles;
    std::vector<FlyingShot> enemyShots;
    std::vector<FlyingShot> playerShots[2];
    FlyingShot landing; // the enemy shot that hits player 2
    TypePoint gridCorner;
};
Snapshot built;

void fail(const char* what) {
    fprintf(stderr, "peak world: %s\n", what);
    exit(1);
}

FlyingShot flying(int type, TypePoint position, TypePoint velocity) {
    return FlyingShot(std::make_pair(position, velocity), type);
}

// The shots in flight, with this tick's three collisions placed where the
// phases of the tick find them: an enemy is tested against shots where they
// stand, an enemy shot against the players after it has moved, and a player
// shot against enemy shots after both have moved.
void placeShots() {
    for (int i = 0; i < 298; i++) {
        int type = 1 + i % 7;
        built.enemyShots.push_back(flying(type, TypePoint(10 + i * 3.3, 300 + (i % 10) * 12),
                                          TypePoint(0, -shots[type]->speed)));
    }
    for (int i = 0; i < 98; i++)
        built.playerShots[i % 2].push_back(
            flying(0, TypePoint(10 + i * 10, 120 + (i % 5) * 15), TypePoint(0, 16)));

    // A player shot on a Spark of the bottom row: a kill.
    built.playerShots[0].push_back(flying(0, gridPosition(5, 3), TypePoint(0, 16)));
    // A Needle and a player shot that meet at (900, 250).
    const double needle = shots[2]->speed;
    built.enemyShots.push_back(flying(2, TypePoint(900, 250 + needle), TypePoint(0, -needle)));
    built.playerShots[1].push_back(flying(0, TypePoint(900, 250 - 16), TypePoint(0, 16)));
    // A Plasma Drop that lands on player 2, when a death is asked for.
    const double drop = shots[1]->speed;
    built.landing = flying(1, playerStart[1] + TypePoint(0, drop), TypePoint(0, -drop));
}

// Bursts of 1,000 over a 10 x 5 lattice in the middle of the field, in the
// fill colours of the level's and the players' pictures, spawned over 20
// ticks so that they are spread as a fight leaves them; none leaves the
// field or dies in that time.
void spawnParticles() {
    std::vector<long> colours;
    for (int r = 0; r < currentLevel.rowCount; r += 1) {
        const TypePolyList* frame = currentLevel.types[r].graphic.currentPoly();
        for (int i = 1; frame && i <= frame->NrPolys(); i++)
            colours.push_back(frame->GetPolyFillColor(i));
    }
    const TypePolyList* craft = players[0].graphic.currentPoly();
    for (int i = 1; craft && i <= craft->NrPolys(); i++)
        colours.push_back(craft->GetPolyFillColor(i));
    if (colours.empty())
        fail("the campaign's pictures have no polys");

    const int bursts = int(peakParticleLimit / 1000);
    const FieldBounds field{0, 0, 1024, 768};
    for (int tick = 0; tick < 20; tick++) {
        for (int b = tick; b < bursts; b += 20)
            spawnPoints(1000, TypePoint(120 + 87 * (b % 10), 150 + 90 * (b / 10)), 0, 3,
                        colours[b % colours.size()], 1, 5);
        particleTickStep(field);
    }
    if (points.size() != peakParticleLimit)
        fail("particles left the field");
    built.particles.assign(points.begin(), points.end());
    points.clear();
}

} // namespace

void buildPeakWorld(const char* root) {
    if (chdir(root) != 0 || !startUp(StartUpOptions()))
        fail("no campaign tree");

    playerCount = 2;
    players = new Player[2];
    for (int i = 0; i < 2; i++)
        setupPlayer(players[i], 0);
    currentLevelIndex = campaignLevel;
    if (!performLoadLevel())
        fail("the campaign's largest level does not load");
    for (int type = 0; type < shotTypeCount; type++)
        if (!loadShotType(type))
            fail("a campaign shot does not load");
    layoutGrid();
    built.gridCorner = gridTopLeft;
    placeShots();
    spawnParticles();
    restorePeakWorld(0, true);
}

void buildPeakScene(const char* root) {
    buildPeakWorld(root);
    setupStars();
    changeToRelativeDirectory(backgroundsDir);
    const TypePoint corners[5] = {TypePoint(0, 700), TypePoint(300, 500), TypePoint(600, 650),
                                  TypePoint(100, 300), TypePoint(650, 250)};
    for (int n = 1; n <= 5; n++) {
        char name[20];
        snprintf(name, sizeof name, backgroundsFormat, n);
        TypeBMPPointer picture = LoadBMPImage(name);
        if (!picture)
            fail("a background picture does not load: build the data first");
        backgrounds.push_back(std::make_pair(picture, corners[n - 1]));
    }
    returnToBaseDirectory();
}

void restorePeakWorld(size_t particleCount, bool playerDies) {
    if (particleCount > built.particles.size())
        fail("more particles asked for than were built");
    srandom(1);
    GameState = Running;
    points.assign(built.particles.begin(), built.particles.begin() + long(particleCount));
    alienShots = built.enemyShots;
    alienShots.push_back(built.landing);
    if (!playerDies) // it falls past the players instead
        alienShots.back().first.first.x = 500;
    for (int i = 0; i < 2; i++) {
        Player& player = players[i];
        resetPlayer(player);
        player.lives = 5;
        player.invulnerabilityTime = 0;
        player.position = player.destination = playerStart[i];
        player.shots = built.playerShots[i];
    }
    const int columns = currentLevel.columnCount;
    for (int r = 0; r < currentLevel.rowCount; r++)
        for (int c = 0; c < columns; c++)
            enemies[c + r * columns].hitPoints = currentLevel.types[r].hitPoints;
    gridTopLeft = built.gridCorner;
    gridMovingRight = true;
    gridMovingDown = false;
}

void restorePeakFrame(size_t particleCount, GameStateValue state) {
    restorePeakWorld(particleCount, false);
    for (int i = 0; i < 2; i++)
        aimPlayer(i, players[i].position.x + 20, players[i].position.y + 20);
    GameState = state;
}
