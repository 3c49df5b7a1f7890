// The drawing warm-up in the browser: none. The browser's renderer is its
// own, and there the warm-up kept the page from showing its first frame.
#include "Source/GameInternal.h"

void warmUpDrawing() {}
