// zelvane-rejournal OLD NEW: records a journal again. The session of OLD is
// played without a window through the recording's handlers into NEW, so
// that NEW is the same session written by this version of the game in its
// format (how the replay fixtures are brought up to date). Runs from the
// directory holding Data/, as the game does; exits 0 once NEW is written, 2
// when OLD cannot be used or NEW cannot be made.

#include "Source/GameInternal.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "Usage: zelvane-rejournal OLD-JOURNAL NEW-JOURNAL\n");
        return 2;
    }
    std::string data = dataDigest("Data");
    Journal old;
    if (!loadJournal(argv[1], data, ZELVANE_VERSION, old))
        return 2;
    resetGameState();
    if (!openRecording(argv[2]) || !startUp(StartUpOptions()))
        return 2;
    return recordJournalAgain(old, ZELVANE_VERSION, data);
}
