#include "bench/game/peak_world.h"

#include "Source/GameInternal.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void fail(const char* what) {
    fprintf(stderr, "peak world: %s\n", what);
    exit(1);
}

} // namespace

void buildPeakWorld(const char* fixtures) {
    if (chdir(fixtures) != 0)
        fail("no fixture tree");
    initDirectoryServices();
    srandom(1);
    for (int type = 0; type < 3; type++) {
        shots[type] = new Shot;
        if (!loadShot(type, *shots[type]))
            fail("a fixture shot does not load");
    }
    currentLevel.rowCount = 6;
    currentLevel.columnCount = 11;
    currentLevel.horizontalSpacing = 60;
    currentLevel.verticalSpacing = 40;
    currentLevel.speed = 2;
    currentLevel.types = new Enemy[6];
    for (int r = 0; r < 6; r++)
        if (!loadEnemy("gunner", currentLevel.types[r]))
            fail("the fixture enemy does not load");
    layoutGrid();

    playerCount = 2;
    players = new Player[2];
    for (int i = 0; i < 2; i++) {
        setupPlayer(players[i], 0);
        players[i].position = players[i].destination = TypePoint(300 + 400 * i, 40);
    }
    for (int i = 0; i < 300; i++)
        alienShots.push_back(FlyingShot(
            std::make_pair(TypePoint(10 + i * 3.3, 300 + (i % 10) * 12), TypePoint(0, -5)),
            1 + i % 2));
    for (int i = 0; i < 100; i++)
        players[i % 2].shots.push_back(FlyingShot(
            std::make_pair(TypePoint(10 + i * 10, 120 + (i % 5) * 15), TypePoint(0, 10)), 0));
    // Twenty bursts of 1,000 (an enemy's death) over the middle of the field,
    // one a tick: particles in flight, as a swarm shot down in a second
    // leaves them, all still inside the field.
    const FieldBounds field{0, 0, 1024, 768};
    for (int burst = 0; burst < 20; burst++) {
        spawnPoints(1000, TypePoint(150 + 180 * (burst % 5), 200 + 100 * (burst / 5)), 0, 3,
                    0x808080FF, 50, 60);
        particleTickStep(field);
    }
    if (points.size() != 20000)
        fail("particles left the field");
}
