// What the polygon family of WOB (polys, smoothing, triangulation, poly
// lists and their text form, animations) shares among its sources. Every
// source in this folder includes this header and nothing else of the library.
//
// Depends on the core (MacWOB/core/): its geometry, matrices and primitives
// through WOB.h, and setGLColor for the colour of strips and fills. The core
// knows nothing of this family, nor does the gallery family. Like all
// drawing, single-threaded: the event-loop thread only.
#ifndef MACWOB_POLY_POLY_INTERNAL_H
#define MACWOB_POLY_POLY_INTERNAL_H

#include "MacWOB/WOB.h"
#include "MacWOB/core/internal.h"

// The copies DisplayStampedCopies and DisplaySnappedCopies have laid from
// textures so far, rather than drawn directly.
unsigned long stampedCopiesLaid();

#endif
