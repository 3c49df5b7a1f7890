// The network game's pages over the main menu (NetworkMenu.h).

#include "Source/NetworkMenu.h"

#include "Source/GameInternal.h"
#include "Source/Journal.h"
#include "Source/Network.h"

#include <string>
#include <vector>

namespace {

// Keys drive a small state machine: networkMenuKey moves the page and edits the address, which
// live here for the whole process and are read through the getters. A finished choice goes out as
// command-line arguments to startNetworkGameFromMenu; that returns only on failure, leaving page
// and address as they were for another try.
const char ESCAPE = 27;
const char RETURN = 13;
const char KEYPAD_ENTER = 3;
const char BACKSPACE = 8;
const char DELETE = 127;
const size_t longestAddress = 80;

NetworkMenuPage page = NetworkMenuPage::Closed;
std::string address;

} // namespace

NetworkMenuPage networkMenuPage() {
    return page;
}

const std::string& networkMenuAddress() {
    return address;
}

void closeNetworkMenu() {
    page = NetworkMenuPage::Closed;
    address.clear();
}

// Once a page is open every key counts as taken, even one without a meaning there, so the main
// menu beneath never acts on it.
bool networkMenuKey(char key) {
    switch (page) {
    case NetworkMenuPage::Closed:
        if (key != '5' || !networkGamesOffered() || journalPlaying() || journalRecording())
            return false;
        page = NetworkMenuPage::Choice;
        break;
    case NetworkMenuPage::Choice:
        if (key == '0' || key == ESCAPE)
            closeNetworkMenu();
        else if (key == '1')
            page = NetworkMenuPage::Difficulty;
        else if (key == '2')
            page = NetworkMenuPage::Address;
        break;
    case NetworkMenuPage::Difficulty:
        if (key == ESCAPE)
            page = NetworkMenuPage::Choice;
        else if (key >= '0' && key <= '4')
            startNetworkGameFromMenu({"--host", "--difficulty", std::string(1, key)});
        break;
    case NetworkMenuPage::Address:
        if (key == ESCAPE) {
            address.clear();
            page = NetworkMenuPage::Choice;
        } else if (key == BACKSPACE || key == DELETE) {
            // pop_back on an empty string is undefined behaviour.
            if (!address.empty())
                address.pop_back();
        } else if ((key == RETURN || key == KEYPAD_ENTER) && !address.empty()) {
            startNetworkGameFromMenu({"--join", address});
        } else if (key > ' ' && key < DELETE && address.size() < longestAddress) {
            // Takes '!' to '~' (33 to 126), no space; the 81st character is swallowed.
            address += key;
        }
        break;
    }
    return true;
}
