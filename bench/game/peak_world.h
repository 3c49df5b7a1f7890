// The world at peak load that the game's benchmarks measure, built into the
// game's own globals: shot types 0 to 2 and a 6 x 11 grid of "gunner" from
// the game's fixture tree, 2 players at (300, 40) and (700, 40), 300 enemy
// shots falling through the middle of the field, 100 player shots rising
// below them (no pair meets in one tick) and 20,000 particles in flight from
// twenty bursts over the field. The tick and the frame benchmarks share it
// so that they time the same scene.
#ifndef BENCH_GAME_PEAK_WORLD_H
#define BENCH_GAME_PEAK_WORLD_H

// Changes into `fixtures` (the game's fixture tree) and builds the world
// there; a fixture that does not load ends the program with a message.
void buildPeakWorld(const char* fixtures);

#endif
