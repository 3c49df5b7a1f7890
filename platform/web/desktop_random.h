// The desktop C library's random(), srandom(), initstate() and setstate()
// (the additive feedback generators of degree 7 to 63 over a table whose
// first word keeps the type and the rear place), for the browser build:
// emscripten's C library draws another sequence from the same seed, and
// keeps another table, so that a journal recorded on a desktop differed in
// the page from its first tick. The table's bytes are the desktop's too:
// a saved world's random part, and its hash, are the same in both builds.
// desktop_random_libc.cpp puts these in place of the C library's in the
// browser build; natively they are compared with the C library's own.
#ifndef WOB_WEB_DESKTOP_RANDOM_H
#define WOB_WEB_DESKTOP_RANDOM_H

#include <cstddef>

namespace wobweb {

long random();
void srandom(unsigned int seed);
// As the C library's: n, the table's bytes, picks the generator (8 at
// least: a null otherwise); the table left (its first byte) is returned.
char* initstate(unsigned int seed, char* table, size_t n);
// A null for a table whose first word names no generator.
char* setstate(char* table);

} // namespace wobweb

#endif
