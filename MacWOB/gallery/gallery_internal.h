// What the gallery family of WOB (circles, ellipses, arcs, rays and lines;
// arrows, axes and grids; generic images; move-draw-paint graphics) shares
// among its sources. Every source in this folder includes this header and
// nothing else of the library.
//
// Depends on the core (MacWOB/core/): its attributes, primitives, text and
// geometry through WOB.h, and setGLColor and sameColour for colours. The
// core knows nothing of this family, nor does the polygon family. Like all
// drawing, single-threaded: the event-loop thread only.
#ifndef MACWOB_GALLERY_GALLERY_INTERNAL_H
#define MACWOB_GALLERY_GALLERY_INTERNAL_H

#include "MacWOB/WOB.h"
#include "MacWOB/core/internal.h"

// How many straight pieces a circle or an arc gets when the caller does not
// say: `pieces` rounded to the nearest integer (the count that grows with the
// radius), but never fewer than one piece per 30 degrees of `sweepRadians`
// nor fewer than 2, the least GLU draws. NaN gives 2; huge values are capped.
int defaultSliceCount(double pieces, double sweepRadians);

#endif
