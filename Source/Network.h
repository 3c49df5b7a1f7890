// A game of two players on two machines (--host, --join). Each machine runs
// the whole game and sends only its player's inputs, over ENet (UDP): the
// inputs unreliable and sequenced, each packet carrying the last ones not
// yet confirmed; the handshake, the digests and the end reliable. The
// partner's inputs are predicted and corrected by rollback (Rollback.h).
// ENet speaks IPv4 only: a partner is named by an IPv4 address or a host
// name with one.

#ifndef ZELVANE_NETWORK_H
#define ZELVANE_NETWORK_H

#include <string>
#include <vector>

const int defaultNetworkPort = 7447;
// A partner silent for this long ends the network game.
const double partnerSilenceSeconds = 5.0;
// Ticks between two digests of the world (a second).
const long ticksPerDigest = 25;

struct NetworkOptions {
    bool host = false;   // --host [PORT]: wait for a partner
    std::string partner; // --join HOST[:PORT]: the host's name or address
    int port = defaultNetworkPort;
    int difficulty = 1; // --difficulty N, the host's choice
    int inputDelay = 1; // --input-delay N, 0 to 2 ticks
    // --automatic-player SEED: the local player steered by the automatic
    // player (the tests'); -1 for the keys, pads and mouse.
    long automaticSeed = -1;
    bool headless = false;        // --headless: no window, no sound of the window's
    long ticks = -1;              // --ticks N: the game ends after N ticks; -1 plays on
    const char* record = nullptr; // --record FILE: the session's journal
};

// Takes the network game's options out of the arguments; false after a
// message when one does not read. wanted is true when --host or --join was
// among them.
bool takeNetworkOptions(int& argc, char** argv, NetworkOptions& options, bool& wanted);

// Plays the network game from the handshake to its end and returns the
// exit status: 0 played to its end (or the partner left), 1 the partner's
// game differs (refused at the handshake) or the worlds came apart, 2 no
// partner or a bad option.
int runNetworkGame(const NetworkOptions& options, const char* dataFolder, const char* gameVersion,
                   int argc, char** argv);

// The network game chosen in the main menu: this process becomes a fresh
// one of the game with these options (the data folder and the window's
// size kept), so that the network game starts from the same start-up as
// from the command line. Returns only after a message when it cannot.
void startNetworkGameFromMenu(const std::vector<std::string>& options);
// Whether this build plays network games (a browser cannot speak UDP).
bool networkGamesOffered();

#endif
