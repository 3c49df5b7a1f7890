// The browser build's random(), srandom(), initstate() and setstate(): the
// desktop's (desktop_random.h), in place of the C library's, so that the
// game's play draws the numbers a desktop draws from the same seed.
#include "platform/web/desktop_random.h"

#include <cstdlib>

extern "C" {

long random(void) {
    return wobweb::random();
}

void srandom(unsigned int seed) {
    wobweb::srandom(seed);
}

char* initstate(unsigned int seed, char* table, size_t n) {
    return wobweb::initstate(seed, table, n);
}

char* setstate(char* table) {
    return wobweb::setstate(table);
}
}
