#pragma once
// Pointer, touch and key state for one frame. Backends (the scripted feed, the window) report events
// between frames; game code reads the state during the frame.
//
// Pointer 0 is the primary pointer: the mouse on desktop, the first finger on a phone. It also drives
// mouse button 0. Screen positions are pixels with the origin at the bottom-left.
//
// Desktop has no second finger, so the window backend turns the mouse wheel and right-button drags into
// a two-finger pinch (fingers kPinchFingerA and kPinchFingerB, side by side around the mouse): wheel up or
// dragging up spreads them, which narrows the view like spreading two fingers on a phone.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace stepstone {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // --- queries (game code) ---------------------------------------------------------------
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    std::span<const Touch> Touches() const { return touches_; }

    bool GetMouseButtonDown(int button) const { return button == 0 && primaryPressed_; }
    bool GetMouseButton(int button) const { return button == 0 && primaryHeld_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && primaryReleased_; }
    Vec2 MousePosition() const { return primaryPosition_; }

    bool GetKeyDown(std::string_view key) const;
    bool GetKey(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;

    // The window has the keyboard focus and is not minimised (always true without a window).
    bool HasFocus() const { return focused_; }

    // Set by the UI backend every frame, before the world steps, while the primary pointer (the first
    // touch) is over one of its controls.
    bool IsPointerOverUI() const { return pointerOverUI_; }
    void SetPointerOverUI(bool over) { pointerOverUI_ = over; }

    // --- feed (backends) ---------------------------------------------------------------------
    // Ends the previous frame: drops ended touches and clears this-frame flags.
    void BeginFrame();
    void PointerDown(int id, Vec2 position);
    void PointerMove(int id, Vec2 position);
    void PointerUp(int id, Vec2 position);
    void KeyDown(std::string_view key);
    void KeyUp(std::string_view key);
    void SetFocus(bool focused) {
        fed_ += focused_ != focused;
        focused_ = focused;
    }
    // Whether anything was fed since BeginFrame, and whether a pointer or a key went down.
    bool Fed() const { return fed_ > 0; }
    bool PressedThisFrame() const;

    // --- a game controller in play -------------------------------------------------------------------
    // Besides the menu keys they stand for, the controller's buttons arrive as these keys. One of them
    // marks the controller as the input in use until the window reports the mouse, a finger or the
    // keyboard.
    static constexpr const char* kPadA = "Pad_A";
    static constexpr const char* kPadY = "Pad_Y";
    static constexpr const char* kPadLeftShoulder = "Pad_LB";
    static constexpr const char* kPadRightShoulder = "Pad_RB";
    static constexpr const char* kPadLeft = "Pad_Left";
    static constexpr const char* kPadRight = "Pad_Right";
    static constexpr const char* kPadUp = "Pad_Up";
    static constexpr const char* kPadDown = "Pad_Down";
    bool ControllerInUse() const { return controllerInUse_; }
    void SetControllerInUse(bool inUse) { controllerInUse_ = inUse; }

    // The game's cell cursor places the controller's pointer on the screen, or takes it away (nullopt)
    // while play takes no pointer. While it is placed, A pressed and released presses and releases
    // pointer 0 there, and the pointer held follows it from the next frame on: a tap, or a drag.
    void PlacePadPointer(std::optional<Vec2> screen);
    bool PadPointerHeld() const { return padHeld_; }

    // --- desktop pinch (window backend) ------------------------------------------------------------
    static constexpr int kPinchFingerA = 100, kPinchFingerB = 101;
    static constexpr float kPinchStartGap = 200;      // pixels between the two fingers when a pinch begins
    static constexpr float kPinchPixelsPerStep = 20;  // finger spread per wheel step
    // A pinch that begins, spreads by `steps` wheel steps and ends within this frame.
    void WheelPinch(Vec2 pointer, float steps);
    // A pinch held while the right button is: each pixel of upward movement spreads the fingers by a pixel.
    void PinchDragBegin(Vec2 pointer);
    void PinchDragMove(Vec2 pointer);
    void PinchDragEnd();

  private:
    Touch* FindTouch(int id);
    void PlacePinch(float gap, bool moved);
    static bool Contains(const std::vector<std::string>& keys, std::string_view key);

    std::vector<Touch> touches_;
    // Each finger's touch that has not ended, by its index in touches_: a frame of many pointer events
    // finds each in constant time.
    std::unordered_map<int, std::size_t> live_;
    bool primaryPressed_ = false, primaryHeld_ = false, primaryReleased_ = false;
    Vec2 primaryPosition_;
    std::vector<std::string> keysHeld_, keysDown_, keysUp_;
    bool pointerOverUI_ = false;
    int fed_ = 0;
    bool focused_ = true;
    bool pinchHeld_ = false;
    Vec2 pinchCenter_;
    float pinchStartY_ = 0;
    bool controllerInUse_ = false;
    std::optional<Vec2> padPointer_;
    bool padHeld_ = false;
};

}  // namespace stepstone
