// The browser has no network game: its options are not the game's there, so
// --host and --join are refused as any unknown argument is.
#include "Source/Network.h"

bool takeNetworkOptions(int&, char**, NetworkOptions&, bool& wanted) {
    wanted = false;
    return true;
}

int runNetworkGame(const NetworkOptions&, const char*, const char*, int, char**) {
    return 2;
}

bool networkGamesOffered() {
    return false;
}

void startNetworkGameFromMenu(const std::vector<std::string>&) {}
