#pragma once
// Game controllers, as the keys the menus already answer: the d-pad and the left stick are the arrows
// (Up and Down move the focus, Left and Right turn the carousels), A is Return, B is Escape (back), and
// Start is Escape too, which pauses in play. For play, the directions, A, Y and the shoulder buttons also
// arrive as the input's own controller keys (Input::kPadA...). Controllers are opened as they are
// plugged in.

#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace stepstone {

class Input;

class Controllers {
  public:
    Controllers() = default;
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;
    ~Controllers();

    // Feeds a controller event to the input as keys; false (and nothing done) for any other event.
    bool Handle(const SDL_Event& e, Input& input);

    static constexpr int kStickThreshold = 16000;  // of 32767: a deliberate push, not a resting stick

  private:
    std::vector<_SDL_GameController*> open_;
    int stickX_ = 0, stickY_ = 0;  // -1, 0 or +1: the stick's pushed direction, as an arrow held
};

}  // namespace stepstone
