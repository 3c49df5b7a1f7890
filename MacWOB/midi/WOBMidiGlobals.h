// The two library globals of WOBMidi, for its own tools and tests: null until
// the first file is played, then kept for the life of the process.
#ifndef MACWOB_MIDI_WOBMIDIGLOBALS_H
#define MACWOB_MIDI_WOBMIDIGLOBALS_H

#include "platform/sequencer/sequencer.h"

extern wobseq::Player* musicPlayer;
extern wobseq::Sequence* singularSequence;

#endif
