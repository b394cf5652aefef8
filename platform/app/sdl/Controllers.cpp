#include "platform/app/sdl/Controllers.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input/Input.h"

namespace stepstone {
namespace {

const char* ButtonKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "Right";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "Up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "Down";
        case SDL_CONTROLLER_BUTTON_A:
            return "Return";
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            return "Escape";
        default:
            return nullptr;
    }
}

// Moves a held stick arrow from `held` to the direction of `value`, as a key let go and one pressed.
void StickTo(int& held, Sint16 value, const char* negative, const char* positive, Input& input) {
    const int now = value <= -Controllers::kStickThreshold  ? -1
                    : value >= Controllers::kStickThreshold ? 1
                                                            : 0;
    if (now == held) return;
    if (held != 0) input.KeyUp(held < 0 ? negative : positive);
    if (now != 0) input.KeyDown(now < 0 ? negative : positive);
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
            if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
                open_.erase(std::remove(open_.begin(), open_.end(), controller), open_.end());
                SDL_GameControllerClose(controller);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* key = ButtonKey(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    input.KeyDown(key);
                else
                    input.KeyUp(key);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // Screen y grows upwards, the stick's downwards: pushed up is a negative value.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                StickTo(stickX_, e.caxis.value, "Left", "Right", input);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                StickTo(stickY_, e.caxis.value, "Up", "Down", input);
            return true;
        default:
            return false;
    }
}

}  // namespace stepstone
