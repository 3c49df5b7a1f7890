// Shared set-up of the checks of the shipped data (see data_support.h).

#include "tests/data/data_support.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include <unistd.h>

// Enters the data root and measures animations for the data checks. The working directory and the
// directory services are set up on the first call alone, the user coordinates on every call.
void enterDataTree() {
    static bool entered = false;
    if (!entered) {
        if (chdir(ZELVANE_ROOT) != 0)
            std::abort();
        initDirectoryServices();
        entered = true;
    }
    DefineUserCoordinates(0, 0, 1024, 768);
}

FrameBox largestFrame(TypePolyAnimation& animation) {
    FrameBox box{0, 0, 0};
    std::set<const TypePolyList*> seen;
    for (int tick = 0; tick < 1000; ++tick, animation.step()) {
        TypePoint ul, lr;
        animation.boundingBox(ul, lr);
        if (ul.valid() && lr.valid()) {
            box.width = std::max(box.width, lr.x - ul.x);
            box.height = std::max(box.height, ul.y - lr.y);
        }
        // Frames are told apart by address, so one that returns in a later cycle counts once.
        seen.insert(animation.currentPoly());
    }
    box.frames = int(seen.size());
    return box;
}
