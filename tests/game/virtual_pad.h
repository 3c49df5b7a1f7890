// A virtual pad for the tests of the game's pads and of their journal: SDL's
// virtual joysticks need no device. Header-only.
#ifndef TESTS_GAME_VIRTUAL_PAD_H
#define TESTS_GAME_VIRTUAL_PAD_H

#include "Source/GameInternal.h"

#include <SDL2/SDL.h>

// A virtual pad with every button and axis of a game controller, so SDL
// maps it as one; the joystick handle sets its buttons and axes.
class VirtualPad {
  public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "test pad";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0)
            joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { unplug(); }
    void unplug() {
        if (!joystick)
            return;
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); i++)
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, a, value);
    }
    // A press and release, each seen by a step of the game.
    void tap(SDL_GameControllerButton b) {
        button(b, true);
        gamepadStep();
        button(b, false);
        gamepadStep();
    }

    SDL_Joystick* joystick = nullptr;
};

#endif
