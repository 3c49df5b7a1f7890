// Gamepads for both players, through SDL2's game-controller API (its
// database maps the common pads), beside GLUT: SDL is initialised for
// controllers only, and its events are read once a tick. The first pad
// plugged in steers player one, the second player two; pads may come and go
// at any time. The stick and the D-pad steer, the A button fires, Start
// pauses and resumes, and the face buttons stand for the menus' digits, so
// that a pad player can start a game and choose a difficulty without the
// keyboard. Pads feed the same held-key state as the keyboard, through the
// same demo filter, by way of padInput, which a recording journals.
//
// Without a controller subsystem the game plays as before, after one line
// on standard error.

#include "Source/GameInternal.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

// A gamepad in one of the two places; pad i steers player i.
struct Gamepad {
    enum Control { Up, Down, Left, Right, Fire, ControlCount };
    SDL_GameController* controller = nullptr; // null while none is plugged in here
    int32_t id = -1;                          // its joystick's instance (SDL_JoystickID)
    bool held[ControlCount] = {};             // as last fed into the held-key state
};
enum class GamepadSubsystem { Unopened, Working, Missing };

// SDL's controller subsystem, opened at start-up and closed at exit (and by
// a reset), and the pads plugged in, as gamepadStep finds them.
static GamepadSubsystem gamepadSubsystem = GamepadSubsystem::Unopened;
static Gamepad pads[2];

namespace {

using Control = Gamepad::Control;

const char playerKeys[2][Gamepad::ControlCount] = {
    {PLAYER_ONE_UP, PLAYER_ONE_DOWN, PLAYER_ONE_LEFT, PLAYER_ONE_RIGHT, PLAYER_ONE_SHOOT},
    {PLAYER_TWO_UP, PLAYER_TWO_DOWN, PLAYER_TWO_LEFT, PLAYER_TWO_RIGHT, PLAYER_TWO_SHOOT}};

// A stick pushed beyond this (of 32767) steers; less is play in the stick.
const Sint16 stickThreshold = 12000;

Gamepad* padOf(SDL_JoystickID id) {
    for (Gamepad& pad : pads)
        if (pad.controller && pad.id == id)
            return &pad;
    return nullptr;
}

void feed(Gamepad& pad, int player, Control control, bool held) {
    if (pad.held[control] == held)
        return;
    pad.held[control] = held;
    if (held)
        game.padInput.hold(playerKeys[player][control]);
    else
        game.padInput.release(playerKeys[player][control]);
}

void releaseAll(Gamepad& pad, int player) {
    for (int c = 0; c < Gamepad::ControlCount; c++)
        feed(pad, player, static_cast<Control>(c), false);
}

void plugIn(int deviceIndex) {
    for (Gamepad& pad : pads) {
        if (pad.controller)
            continue;
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        if (pad.controller)
            pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller));
        return;
    }
}

void unplug(SDL_JoystickID id) {
    for (int i = 0; i < 2; i++) {
        if (!pads[i].controller || pads[i].id != id)
            continue;
        releaseAll(pads[i], i);
        SDL_GameControllerClose(pads[i].controller);
        pads[i] = Gamepad();
    }
}

// The key a button press stands for in the current state; 0 for none.
char keyForButton(Uint8 button) {
    const bool start = button == SDL_CONTROLLER_BUTTON_START;
    switch (GameState) {
    case TitleScreen:
        return ' ';
    case Running:
    case Paused:
        return start ? 27 : 0; // Escape: pause and resume (and leave a demo)
    case StartLevel:
    case FinishLevel:
    case GameOver:
        return start || button == SDL_CONTROLLER_BUTTON_A ? 13 : 0; // Return
    case MenuScores:
        if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT)
            return 'd';
        if (button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
            return 'f';
        return start || button == SDL_CONTROLLER_BUTTON_B ? 13 : 0;
    default:
        break;
    }
    // The menus' digits: Back 0, A 1, B 2, X 3, Y 4; Start takes the first item.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_BACK:
        return '0';
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
        return '1';
    case SDL_CONTROLLER_BUTTON_B:
        return '2';
    case SDL_CONTROLLER_BUTTON_X:
        return '3';
    case SDL_CONTROLLER_BUTTON_Y:
        return '4';
    default:
        return 0;
    }
}

// The held controls from the pad's present state.
void readHeld(Gamepad& pad, int player) {
    SDL_GameController* c = pad.controller;
    auto button = [c](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(c, b) != 0;
    };
    Sint16 x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    Sint16 y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY); // down is positive
    feed(pad, player, Gamepad::Up, button(SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -stickThreshold);
    feed(pad, player, Gamepad::Down, button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > stickThreshold);
    feed(pad, player, Gamepad::Left,
         button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -stickThreshold);
    feed(pad, player, Gamepad::Right,
         button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > stickThreshold);
    feed(pad, player, Gamepad::Fire, button(SDL_CONTROLLER_BUTTON_A));
}

} // namespace

bool openGamepads() {
    if (gamepadSubsystem != GamepadSubsystem::Unopened)
        return gamepadSubsystem == GamepadSubsystem::Working;
    // GLUT owns the signals and the window; SDL reads pads only, also while
    // it has no window of its own with the focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        fprintf(stderr, "No gamepads: %s.\n", SDL_GetError());
        gamepadSubsystem = GamepadSubsystem::Missing;
        return false;
    }
    gamepadSubsystem = GamepadSubsystem::Working;
    atexit(closeGamepads);
    return true;
}

void closeGamepads() {
    // One that did not open is tried again after a reset.
    if (gamepadSubsystem != GamepadSubsystem::Working) {
        gamepadSubsystem = GamepadSubsystem::Unopened;
        return;
    }
    for (int i = 0; i < 2; i++)
        if (pads[i].controller) {
            SDL_GameControllerClose(pads[i].controller);
            pads[i] = Gamepad();
        }
    // The game is SDL's only user: all of it goes, with the D-Bus
    // connection it opened on the way.
    SDL_Quit();
    gamepadSubsystem = GamepadSubsystem::Unopened;
}

int gamepadCount() {
    return (pads[0].controller != nullptr) + (pads[1].controller != nullptr);
}

void gamepadStep() {
    if (gamepadSubsystem != GamepadSubsystem::Working)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            plugIn(event.cdevice.which);
        } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            unplug(event.cdevice.which);
        } else if (event.type == SDL_CONTROLLERBUTTONDOWN && padOf(event.cbutton.which)) {
            // Menus and pause take a key; the held controls are read below.
            // Pressed and released at once: a pad leaves no key held.
            if (char key = keyForButton(event.cbutton.button)) {
                game.padInput.keyDown(key);
                game.padInput.keyUp(key);
            }
        }
    }
    for (int i = 0; i < 2; i++)
        if (pads[i].controller)
            readHeld(pads[i], i);
}
