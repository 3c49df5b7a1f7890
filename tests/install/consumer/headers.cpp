// Every public header, spelt both ways a program may include them, for the
// test of the source tree added with add_subdirectory.
#include <WOB.h>
#include <WOBAudio.h>
#include <WOBBitmaps.h>
#include <WOBMidi.h>

#include <WOB/WOB.h>
#include <WOB/WOBAudio.h>
#include <WOB/WOBBitmaps.h>
#include <WOB/WOBMidi.h>

int consumerHeaders() {
    return LastMIDIError();
}
