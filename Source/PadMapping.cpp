// What a gamepad's buttons and stick mean, the same for SDL's game
// controllers (Gamepads.cpp) and the browser's standard gamepads
// (web/gamepads_web.cpp): the stick and the D-pad steer, A fires, Start
// pauses and resumes, and the face buttons stand for the menus' digits.
#include "Source/GameInternal.h"

namespace {

// Where the pads' input goes: the game's own handlers until a recording or
// a network game puts its own on the way (setPadInput).
PadInput input = gamePadInput;

enum Control { Up, Down, Left, Right, Fire, ControlCount };

const char playerKeys[2][ControlCount] = {
    {PLAYER_ONE_UP, PLAYER_ONE_DOWN, PLAYER_ONE_LEFT, PLAYER_ONE_RIGHT, PLAYER_ONE_SHOOT},
    {PLAYER_TWO_UP, PLAYER_TWO_DOWN, PLAYER_TWO_LEFT, PLAYER_TWO_RIGHT, PLAYER_TWO_SHOOT}};

// A stick pushed beyond this share of its travel steers; less is play in
// the stick (12000 of SDL's 32767).
const double stickThreshold = 12000.0 / 32767.0;

void feed(PadControls& pad, int player, Control control, bool held) {
    if (pad.held[control] == held)
        return;
    pad.held[control] = held;
    if (held)
        input.hold(playerKeys[player][control]);
    else
        input.release(playerKeys[player][control]);
}

} // namespace

void setPadInput(const PadInput& handlers) {
    input = handlers;
}

const PadInput& padInput() {
    return input;
}

void resetPadInput() {
    input = gamePadInput;
}

void releasePadControls(PadControls& pad, int player) {
    for (int c = 0; c < ControlCount; c++)
        feed(pad, player, static_cast<Control>(c), false);
}

void feedPadControls(PadControls& pad, int player, const PadState& state) {
    feed(pad, player, Up, state.up || state.stickY < -stickThreshold);
    feed(pad, player, Down, state.down || state.stickY > stickThreshold);
    feed(pad, player, Left, state.left || state.stickX < -stickThreshold);
    feed(pad, player, Right, state.right || state.stickX > stickThreshold);
    feed(pad, player, Fire, state.fire);
}

char keyForPadButton(PadButton button) {
    const bool start = button == PadButton::Start;
    switch (GameState) {
    case TitleScreen:
        return ' ';
    case Running:
    case Paused:
        return start ? 27 : 0; // Escape: pause and resume (and leave a demo)
    case StartLevel:
    case FinishLevel:
    case GameOver:
        return start || button == PadButton::A ? 13 : 0; // Return
    case MenuScores:
        if (button == PadButton::Left)
            return 'd';
        if (button == PadButton::Right)
            return 'f';
        return start || button == PadButton::B ? 13 : 0;
    default:
        break;
    }
    // The menus' digits: Back 0, A 1, B 2, X 3, Y 4; Start takes the first item.
    switch (button) {
    case PadButton::Back:
        return '0';
    case PadButton::A:
    case PadButton::Start:
        return '1';
    case PadButton::B:
        return '2';
    case PadButton::X:
        return '3';
    case PadButton::Y:
        return '4';
    default:
        return 0;
    }
}

void pressPadButton(PadButton button) {
    // Pressed and released at once: a pad leaves no key held.
    if (char key = keyForPadButton(button)) {
        input.keyDown(key);
        input.keyUp(key);
    }
}
