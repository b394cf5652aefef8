/*
 * Turns SDL controller events into key presses and releases on the input, so one button can arrive
 * as a menu key, a play key or both. Handle opens and closes the devices, passes buttons through
 * KeysOf to Press, and passes the left stick to StickTo, which uses the d-pad's keys. The stick
 * direction held is kept once for all controllers together, not for each device.
 */
#include "platform/app/sdl/Controllers.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input/Input.h"

namespace stepstone {
namespace {

// The menu key a button stands for, and its own key for play; either may be missing.
struct ButtonKeys {
    const char* menu = nullptr;
    const char* pad = nullptr;
};

ButtonKeys KeysOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return {"Left", Input::kPadLeft};
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return {"Right", Input::kPadRight};
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return {"Up", Input::kPadUp};
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return {"Down", Input::kPadDown};
        case SDL_CONTROLLER_BUTTON_A:
            return {"Return", Input::kPadA};
        case SDL_CONTROLLER_BUTTON_Y:
            return {nullptr, Input::kPadY};
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return {nullptr, Input::kPadLeftShoulder};
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return {nullptr, Input::kPadRightShoulder};
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            return {"Escape", nullptr};
        default:
            return {};
    }
}

void Press(const ButtonKeys& keys, bool down, Input& input) {
    for (const char* key : {keys.menu, keys.pad}) {
        if (!key) continue;
        if (down)
            input.KeyDown(key);
        else
            input.KeyUp(key);
    }
}

// Moves a held stick direction from `held` to the direction of `value`, as keys let go and pressed.
void StickTo(int& held, Sint16 value, const ButtonKeys& negative, const ButtonKeys& positive, Input& input) {
    // At a threshold of 16000, a value of -20000 gives -1, 15999 gives 0 and 16000 gives 1.
    const int now = value <= -Controllers::kStickThreshold  ? -1
                    : value >= Controllers::kStickThreshold ? 1
                                                            : 0;
    // A moving stick sends many events; keys change only when the direction does, so a held push
    // stays a single press.
    if (now == held) return;
    // The old direction is let go before the new one is pressed: a swing from -1 to 1 in one event
    // releases Left, then presses Right, and leaves no arrow stuck.
    if (held != 0) Press(held < 0 ? negative : positive, false, input);
    if (now != 0) Press(now < 0 ? negative : positive, true, input);
    held = now;
}

}  // namespace

Controllers::~Controllers() {
    for (SDL_GameController* controller : open_) SDL_GameControllerClose(controller);
}

bool Controllers::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which))
                open_.push_back(controller);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A removal event carries an instance id, while an added event carries a device index,
            // hence the different lookup.
            if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
                // Dropped from the list as well as closed, or the destructor would close it a
                // second time.
                open_.erase(std::remove(open_.begin(), open_.end(), controller), open_.end());
                SDL_GameControllerClose(controller);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // A button without a mapping has two null keys and presses nothing, yet still marks
            // the controller as in use.
            Press(KeysOf(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, input);
            input.SetControllerInUse(true);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // Screen y grows upwards, the stick's downwards: pushed up is a negative value.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                StickTo(stickX_, e.caxis.value, KeysOf(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                        KeysOf(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), input);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                StickTo(stickY_, e.caxis.value, KeysOf(SDL_CONTROLLER_BUTTON_DPAD_UP),
                        KeysOf(SDL_CONTROLLER_BUTTON_DPAD_DOWN), input);
            return true;
        default:
            return false;
    }
}

}  // namespace stepstone
