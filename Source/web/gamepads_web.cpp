// Gamepads of the web build: the browser's Gamepad API, for pads it maps
// to its standard layout, read once a tick as the desktop's pads are and
// with their meaning (PadMapping.cpp). The first two such pads steer player
// one and player two; pads may come and go at any time.
#include "Source/GameInternal.h"

#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>

namespace {

// The standard layout's buttons the game uses.
const struct {
    int index;
    PadButton button;
} standardButtons[] = {{0, PadButton::A},     {1, PadButton::B},     {2, PadButton::X},
                       {3, PadButton::Y},     {8, PadButton::Back},  {9, PadButton::Start},
                       {12, PadButton::Up},   {13, PadButton::Down}, {14, PadButton::Left},
                       {15, PadButton::Right}};

struct BrowserPad {
    long index = -1;       // the browser's, while one steers from this place
    bool pressed[16] = {}; // the standard buttons at the last tick
    PadControls controls;
};
BrowserPad places[2];

// The Gamepad API, opened at start-up and closed by a reset.
enum class Subsystem { Unopened, Working, Missing } subsystem = Subsystem::Unopened;

bool usable(long index, EmscriptenGamepadEvent& state) {
    return emscripten_get_gamepad_status(int(index), &state) == EMSCRIPTEN_RESULT_SUCCESS &&
           state.connected && std::strcmp(state.mapping, "standard") == 0 &&
           state.numButtons >= 16 && state.numAxes >= 2;
}

void leave(int place) {
    releasePadControls(places[place].controls, place);
    places[place] = BrowserPad();
}

} // namespace

bool openGamepads() {
    if (subsystem != Subsystem::Unopened)
        return subsystem == Subsystem::Working;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        fprintf(stderr, "No gamepads: the browser has no Gamepad API.\n");
        subsystem = Subsystem::Missing;
        return false;
    }
    subsystem = Subsystem::Working;
    return true;
}

// The Gamepad API costs the page's start nothing.
void openGamepadsAtFirstStep() {
    openGamepads();
}

void closeGamepads() {
    for (BrowserPad& pad : places)
        pad = BrowserPad();
    subsystem = Subsystem::Unopened;
}

int gamepadCount() {
    return (places[0].index >= 0) + (places[1].index >= 0);
}

void gamepadStep() {
    if (subsystem != Subsystem::Working ||
        emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    EmscriptenGamepadEvent state;
    for (int place = 0; place < 2; place++)
        if (places[place].index >= 0 && !usable(places[place].index, state))
            leave(place);
    const int count = emscripten_get_num_gamepads();
    for (long index = 0; index < count; index++) {
        if (places[0].index == index || places[1].index == index || !usable(index, state))
            continue;
        for (BrowserPad& place : places)
            if (place.index < 0) {
                place.index = index;
                // Buttons held as it comes are not pressed now.
                for (int b = 0; b < 16; b++)
                    place.pressed[b] = state.digitalButton[b];
                break;
            }
    }
    for (int place = 0; place < 2; place++) {
        BrowserPad& pad = places[place];
        if (pad.index < 0 || !usable(pad.index, state))
            continue;
        // Menus and pause take a key; the held controls follow.
        for (const auto& b : standardButtons) {
            const bool now = state.digitalButton[b.index];
            if (now && !pad.pressed[b.index])
                pressPadButton(b.button);
            pad.pressed[b.index] = now;
        }
        feedPadControls(pad.controls, place,
                        {state.digitalButton[12] != 0, state.digitalButton[13] != 0,
                         state.digitalButton[14] != 0, state.digitalButton[15] != 0,
                         state.digitalButton[0] != 0, state.axis[0], state.axis[1]});
    }
}
