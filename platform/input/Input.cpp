/*
 * Turns pointer, key and pad events into the state that the queries report for one frame.
 * PointerDown, PointerMove and PointerUp edit touches_, while live_ maps a finger id to the index
 * of its touch that has not ended. The pad's A button and the desktop pinch feed through the same
 * three methods, so game code sees them as ordinary touches. BeginFrame has to run before a new
 * frame's events are fed, since it ages the touches and clears the pressed and released flags.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace stepstone {

bool Input::Contains(const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool Input::GetKeyDown(std::string_view key) const {
    return Contains(keysDown_, key);
}
bool Input::GetKey(std::string_view key) const {
    return Contains(keysHeld_, key);
}
bool Input::GetKeyUp(std::string_view key) const {
    return Contains(keysUp_, key);
}

void Input::BeginFrame() {
    // An ended touch stays readable until this call. Erasing shifts the indices, so live_ is
    // rebuilt below.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    live_.clear();
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        touches_[i].phase = TouchPhase::Stationary;
        touches_[i].deltaPosition = {};
        live_[touches_[i].fingerId] = i;
    }
    primaryPressed_ = primaryReleased_ = false;
    keysDown_.clear();
    keysUp_.clear();
    if (padHeld_ && padPointer_ &&
        (padPointer_->x != primaryPosition_.x || padPointer_->y != primaryPosition_.y))
        PointerMove(0, *padPointer_);
    // Reset last, because the PointerMove above counts itself: a held pad pointer following the
    // cursor does not make Fed() true.
    fed_ = 0;
}

void Input::PlacePadPointer(std::optional<Vec2> screen) {
    padPointer_ = screen;
    if (!screen && padHeld_) {
        // Cleared so that a later KeyUp of A does not release pointer 0 again.
        padHeld_ = false;
        PointerUp(0, primaryPosition_);
    }
}

bool Input::PressedThisFrame() const {
    return primaryPressed_ || !keysDown_.empty() ||
           std::any_of(touches_.begin(), touches_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

Touch* Input::FindTouch(int id) {
    const auto found = live_.find(id);
    return found == live_.end() ? nullptr : &touches_[found->second];
}

void Input::PointerDown(int id, Vec2 position) {
    ++fed_;
    if (FindTouch(id)) PointerUp(id, position);  // a lost release: end the old touch first
    live_[id] = touches_.size();
    touches_.push_back({id, position, {}, TouchPhase::Began});
    if (id == 0) {
        primaryPressed_ = primaryHeld_ = true;
        primaryPosition_ = position;
    }
}

void Input::PointerMove(int id, Vec2 position) {
    ++fed_;
    if (Touch* t = FindTouch(id)) {
        t->deltaPosition = t->deltaPosition + (position - t->position);
        t->position = position;
        // A touch that begins and moves in one frame stays Began, or game code would miss its
        // start.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    }
    if (id == 0) primaryPosition_ = position;
}

void Input::PointerUp(int id, Vec2 position) {
    ++fed_;
    if (Touch* t = FindTouch(id)) {
        t->deltaPosition = t->deltaPosition + (position - t->position);
        t->position = position;
        t->phase = TouchPhase::Ended;
        live_.erase(id);
    }
    if (id == 0) {
        primaryReleased_ = primaryHeld_;
        primaryHeld_ = false;
        primaryPosition_ = position;
    }
}

void Input::KeyDown(std::string_view key) {
    ++fed_;
    if (key.starts_with("Pad_")) controllerInUse_ = true;
    // Repeats of a held key stop here, so they do not enter keysDown_ again.
    if (Contains(keysHeld_, key)) return;
    keysHeld_.emplace_back(key);
    keysDown_.emplace_back(key);
    if (key == kPadA && padPointer_ && !padHeld_) {
        padHeld_ = true;
        PointerDown(0, *padPointer_);
    }
}

void Input::KeyUp(std::string_view key) {
    ++fed_;
    if (!Contains(keysHeld_, key)) return;
    std::erase(keysHeld_, key);
    keysUp_.emplace_back(key);
    if (key == kPadA && padHeld_) {
        padHeld_ = false;
        PointerUp(0, padPointer_.value_or(primaryPosition_));
    }
}

// The fingers stay a few pixels apart so that they never cross.
void Input::PlacePinch(float gap, bool moved) {
    // Twelve wheel steps down ask for 200 - 240 = -40 pixels; the floor of 10 leaves the fingers 5
    // either side of the centre.
    const Vec2 half{std::max(gap, 10.0f) * 0.5f, 0};
    if (moved) {
        PointerMove(kPinchFingerA, pinchCenter_ - half);
        PointerMove(kPinchFingerB, pinchCenter_ + half);
    } else {
        PointerDown(kPinchFingerA, pinchCenter_ - half);
        PointerDown(kPinchFingerB, pinchCenter_ + half);
    }
}

void Input::WheelPinch(Vec2 pointer, float steps) {
    // A held drag uses the same two finger ids, so a wheel pinch would end its touches.
    if (pinchHeld_ || steps == 0) return;
    pinchCenter_ = pointer;
    PlacePinch(kPinchStartGap, false);
    PlacePinch(kPinchStartGap + steps * kPinchPixelsPerStep, true);
    PinchDragEnd();
}

void Input::PinchDragBegin(Vec2 pointer) {
    if (pinchHeld_) return;
    pinchHeld_ = true;
    pinchCenter_ = pointer;
    pinchStartY_ = pointer.y;
    PlacePinch(kPinchStartGap, false);
}

void Input::PinchDragMove(Vec2 pointer) {
    // Measured from the start of the drag, not the last move: 50 pixels up gives a gap of 250.
    if (pinchHeld_) PlacePinch(kPinchStartGap + (pointer.y - pinchStartY_), true);
}

void Input::PinchDragEnd() {
    pinchHeld_ = false;
    for (int id : {kPinchFingerA, kPinchFingerB})
        if (Touch* t = FindTouch(id)) PointerUp(id, t->position);
}

}  // namespace stepstone
