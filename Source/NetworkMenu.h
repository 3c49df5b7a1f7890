// The main menu's way into a network game: a page to host or join, the
// host's choice of difficulty, the host's address typed in. It lies over
// the main menu (the game stays in its MenuMain state) and is driven by
// keys alone; its choice starts the network game as --host or --join would.

#ifndef ZELVANE_NETWORKMENU_H
#define ZELVANE_NETWORKMENU_H

#include <string>

enum class NetworkMenuPage {
    Closed,     // the main menu itself
    Choice,     // 1 hosts, 2 joins, 0 returns
    Difficulty, // the host's 0 to 4
    Address,    // the host's name or address typed, Return joins
};

NetworkMenuPage networkMenuPage();
const std::string& networkMenuAddress(); // what is typed so far
// A key of the main menu: true when the network menu took it (its own key,
// or '5' that opens it); false leaves it to the main menu. A journal being
// recorded or played keeps the menu closed: a network game is no part of
// the session it holds.
bool networkMenuKey(char key);
void closeNetworkMenu();

#endif
