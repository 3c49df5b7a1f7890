// The world at peak load that the game's benchmarks measure, built into the
// game's own globals from the campaign in Data/: the largest grid of the
// campaign (level 12, 14 x 6 Moths and Sparks), every shot type, 2 players
// at (300, 40) and (700, 40) that can be hit, 300 enemy shots of types 1 to
// 7 falling through the middle of the field, 100 player shots rising below
// them, and up to 50,000 particles in flight from bursts of 1,000 over the
// field in the colours of the campaign's pictures.
//
// Every tick of this world has the collisions of a busy moment: one player
// shot kills a Spark (a burst, a sound, a removal) and one pair of shots of
// the two sides destroy each other; when asked, one enemy shot also hits
// player 2 (a death: 2,500 particles). All other pairs are tested and miss.
//
// The tick and the frame benchmarks share it so that they time the same
// scene. Depends on the game library; the campaign's sounds play through
// the null device or the silent back end.
#ifndef BENCH_GAME_PEAK_WORLD_H
#define BENCH_GAME_PEAK_WORLD_H

#include "Source/Zelvane.h"

#include <cstddef>

// The most particles restorePeakWorld can give.
const size_t peakParticleLimit = 50000;

// Changes into `root` (the directory holding Data/), loads the campaign's
// level 12 and shot types and builds the world; anything that does not load
// ends the program with a message. Call once.
void buildPeakWorld(const char* root);

// buildPeakWorld, then the scenery of the frame benchmarks behind it: the
// star field and five of the campaign's background pictures in view (a
// window must be open for the pictures). A picture that does not load ends
// the program with a message.
void buildPeakScene(const char* root);

// Puts the world back as built, with the first `particleCount` particles
// (at most peakParticleLimit), and with the shot that kills player 2 in the
// next tick when `playerDies`: every iteration of a benchmark starts from
// the same world.
void restorePeakWorld(size_t particleCount, bool playerDies);

// The world restored for a frame (restorePeakWorld, nobody dying) in
// `state`, each craft aimed 20 units up and right of where it is, so that
// the markers of where the players fly to are drawn.
void restorePeakFrame(size_t particleCount, GameStateValue state);

#endif
