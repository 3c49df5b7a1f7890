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
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

// SDL is loaded when the pads are opened, at the first tick, not with the
// program: it brings some twenty libraries of its own (sound servers,
// Wayland, D-Bus) that the start-up to the title's first frame need not
// wait for. The calls the game makes, once loaded.
static struct {
    decltype(&SDL_GameControllerClose) gameControllerClose = nullptr;
    decltype(&SDL_GameControllerGetAxis) gameControllerGetAxis = nullptr;
    decltype(&SDL_GameControllerGetButton) gameControllerGetButton = nullptr;
    decltype(&SDL_GameControllerGetJoystick) gameControllerGetJoystick = nullptr;
    decltype(&SDL_GameControllerOpen) gameControllerOpen = nullptr;
    decltype(&SDL_GetError) getError = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_JoystickInstanceID) joystickInstanceID = nullptr;
    decltype(&SDL_PollEvent) pollEvent = nullptr;
    decltype(&SDL_Quit) quit = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
} sdl;

// False, after the message, when SDL or one of its calls is missing.
static bool loadSdl() {
    if (sdl.quit)
        return true;
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "No gamepads: %s.\n", dlerror());
        return false;
    }
    bool found = true;
    auto take = [&](auto& call, const char* name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
        found = found && call;
    };
    take(sdl.gameControllerClose, "SDL_GameControllerClose");
    take(sdl.gameControllerGetAxis, "SDL_GameControllerGetAxis");
    take(sdl.gameControllerGetButton, "SDL_GameControllerGetButton");
    take(sdl.gameControllerGetJoystick, "SDL_GameControllerGetJoystick");
    take(sdl.gameControllerOpen, "SDL_GameControllerOpen");
    take(sdl.getError, "SDL_GetError");
    take(sdl.initSubSystem, "SDL_InitSubSystem");
    take(sdl.joystickInstanceID, "SDL_JoystickInstanceID");
    take(sdl.pollEvent, "SDL_PollEvent");
    take(sdl.setHint, "SDL_SetHint");
    take(sdl.quit, "SDL_Quit");
    if (!found) {
        fprintf(stderr, "No gamepads: this SDL lacks a call the game makes.\n");
        sdl = {};
    }
    return found;
}

// A gamepad in one of the two places; pad i steers player i.
struct Gamepad {
    SDL_GameController* controller = nullptr; // null while none is plugged in here
    int32_t id = -1;                          // its joystick's instance (SDL_JoystickID)
    PadControls controls;
};
enum class GamepadSubsystem { Unopened, Working, Missing };

// SDL's controller subsystem, opened at start-up and closed at exit (and by
// a reset), and the pads plugged in, as gamepadStep finds them.
static GamepadSubsystem gamepadSubsystem = GamepadSubsystem::Unopened;
static bool openAtFirstStep = false;
static Gamepad pads[2];

namespace {

Gamepad* padOf(SDL_JoystickID id) {
    for (Gamepad& pad : pads)
        if (pad.controller && pad.id == id)
            return &pad;
    return nullptr;
}

void plugIn(int deviceIndex) {
    for (Gamepad& pad : pads) {
        if (pad.controller)
            continue;
        pad.controller = sdl.gameControllerOpen(deviceIndex);
        if (pad.controller)
            pad.id = sdl.joystickInstanceID(sdl.gameControllerGetJoystick(pad.controller));
        return;
    }
}

void unplug(SDL_JoystickID id) {
    for (int i = 0; i < 2; i++) {
        if (!pads[i].controller || pads[i].id != id)
            continue;
        releasePadControls(pads[i].controls, i);
        sdl.gameControllerClose(pads[i].controller);
        pads[i] = Gamepad();
    }
}

// SDL's name of a button, as both builds name it.
PadButton buttonOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::Right;
    default:
        return PadButton::Other;
    }
}

// The held controls from the pad's present state.
void readHeld(Gamepad& pad, int player) {
    SDL_GameController* c = pad.controller;
    auto button = [c](SDL_GameControllerButton b) {
        return sdl.gameControllerGetButton(c, b) != 0;
    };
    auto axis = [c](SDL_GameControllerAxis a) { return sdl.gameControllerGetAxis(c, a) / 32767.0; };
    feedPadControls(pad.controls, player,
                    {button(SDL_CONTROLLER_BUTTON_DPAD_UP), button(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                     button(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                     button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), button(SDL_CONTROLLER_BUTTON_A),
                     axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY)});
}

} // namespace

bool openGamepads() {
    if (gamepadSubsystem != GamepadSubsystem::Unopened)
        return gamepadSubsystem == GamepadSubsystem::Working;
    if (!loadSdl()) {
        gamepadSubsystem = GamepadSubsystem::Missing;
        return false;
    }
    // GLUT owns the signals and the window; SDL reads pads only, also while
    // it has no window of its own with the focus.
    sdl.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.setHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (sdl.initSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        fprintf(stderr, "No gamepads: %s.\n", sdl.getError());
        gamepadSubsystem = GamepadSubsystem::Missing;
        return false;
    }
    gamepadSubsystem = GamepadSubsystem::Working;
    atexit(closeGamepads);
    return true;
}

void openGamepadsAtFirstStep() {
    openAtFirstStep = true;
}

void closeGamepads() {
    openAtFirstStep = false;
    // One that did not open is tried again after a reset.
    if (gamepadSubsystem != GamepadSubsystem::Working) {
        gamepadSubsystem = GamepadSubsystem::Unopened;
        return;
    }
    for (int i = 0; i < 2; i++)
        if (pads[i].controller) {
            sdl.gameControllerClose(pads[i].controller);
            pads[i] = Gamepad();
        }
    // The game is SDL's only user: all of it goes, with the D-Bus
    // connection it opened on the way.
    sdl.quit();
    gamepadSubsystem = GamepadSubsystem::Unopened;
}

int gamepadCount() {
    return (pads[0].controller != nullptr) + (pads[1].controller != nullptr);
}

void gamepadStep() {
    if (openAtFirstStep) {
        openAtFirstStep = false;
        openGamepads();
    }
    if (gamepadSubsystem != GamepadSubsystem::Working)
        return;
    SDL_Event event;
    while (sdl.pollEvent(&event)) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            plugIn(event.cdevice.which);
        } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            unplug(event.cdevice.which);
        } else if (event.type == SDL_CONTROLLERBUTTONDOWN && padOf(event.cbutton.which)) {
            // Menus and pause take a key; the held controls are read below.
            pressPadButton(buttonOf(event.cbutton.button));
        }
    }
    for (int i = 0; i < 2; i++)
        if (pads[i].controller)
            readHeld(pads[i], i);
}
