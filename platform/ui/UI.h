#pragma once
// UI controls and text: components on scene objects, placed on the screen by anchors and drawn by the UI
// backend (platform/imgui/). Everything a control does happens here, so without a window the same
// controls work: a test presses a button found by name, or moves a slider, and the listeners run.
//
// Layout: each UI object may carry a `UIRect`; its rectangle is found inside the rectangle of the nearest
// ancestor that has one (the whole screen at the top). Anchors are fractions of that parent rectangle;
// sizes and offsets are reference pixels of a 720-pixel-wide portrait screen, scaled by `UIScale`, so
// the same layout serves both orientations. An object without a `UIRect` fills its parent.
//
// Draw order follows the hierarchy: parents before children, siblings in order, later ones on top.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

struct Screen;

// A screen rectangle in pixels, origin at the bottom-left like every screen position in the runtime.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
};

// Reference pixels to screen pixels: the shorter screen side counts as 720.
float UIScale(const Screen& screen);

class UIRect final : public Component {
    STEPSTONE_COMPONENT(UIRect)
  public:
    static void Reflect(ClassBuilder<UIRect>& c);

    Vec2 anchorMin{0.5f, 0.5f};  // corner anchors as fractions of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};  // the point of this rectangle that `position` places
    Vec2 position;           // offset of the pivot from the anchors, reference pixels (y up)
    Vec2 size{100, 100};     // added to the span of the anchors, reference pixels
};

// The object's rectangle on the current screen.
ScreenRect ScreenRectOf(const SceneObject& object);
// The same, given the rectangle of its parent (the whole screen for a root): a walk down the hierarchy
// places each object once instead of climbing to the root for every one.
ScreenRect ScreenRectIn(const SceneObject& object, const ScreenRect& parent);

// A component the UI pass draws or presses (Panel, Image, Button, Slider, Toggle, Dropdown, InputField,
// Text); a UIRect alone only places its object and is not one.
bool IsUIControl(const Component& component);

// Listeners added in code (they survive until removed) beside the actions set in scene data.
template <class... A>
class UIEvent {
  public:
    void AddListener(std::function<void(A...)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // A listener may add or remove listeners; the ones present when the call began all run.
    void Invoke(A... args) const {
        const auto listeners = listeners_;
        for (const auto& listener : listeners) listener(args...);
    }

  private:
    std::vector<std::function<void(A...)>> listeners_;
};

class Button final : public Component {
    STEPSTONE_COMPONENT(Button)
  public:
    static void Reflect(ClassBuilder<Button>& c);

    std::string label;
    // A drawn picture left of the label: "pause", "settings", "closeup" or "overview"; empty for none.
    std::string icon;
    float fontSize = 40;  // reference pixels
    Color color{0.18f, 0.42f, 0.72f, 1};
    Color labelColor = Color::White();
    bool interactable = true;
    ActionList onClick;  // set in scene data; runs after the code listeners
    UIEvent<> onPress;
    bool focused = false;  // holds the keyboard focus (see Focus.h); drawn outlined

    // A tap on the button: the listeners run when it is shown, enabled and interactable.
    bool Press();
    bool CanPress() const;
};

class Slider final : public Component {
    STEPSTONE_COMPONENT(Slider)
  public:
    static void Reflect(ClassBuilder<Slider>& c);

    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    Color color{0.18f, 0.42f, 0.72f, 1};
    bool interactable = true;
    UIEvent<float> onValueChanged;

    // Clamps (and rounds for whole numbers); the listeners hear of a change only. A listener that sets the
    // value again is heard again, inside the first call.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

  private:
    float Constrain(float v) const;
};

class Toggle final : public Component {
    STEPSTONE_COMPONENT(Toggle)
  public:
    static void Reflect(ClassBuilder<Toggle>& c);

    bool isOn = false;
    std::string label;
    float fontSize = 36;
    Color color{0.18f, 0.42f, 0.72f, 1};
    bool interactable = true;
    UIEvent<bool> onValueChanged;

    void SetIsOn(bool on);
};

class Dropdown final : public Component {
    STEPSTONE_COMPONENT(Dropdown)
  public:
    static void Reflect(ClassBuilder<Dropdown>& c);

    std::vector<std::string> options;
    int value = 0;  // index into options
    float fontSize = 36;
    Color color{0.18f, 0.42f, 0.72f, 1};
    bool interactable = true;
    UIEvent<int> onValueChanged;

    // Kept within the options; the listeners hear of a change only.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
};

enum class TextAlignment { Left, Center, Right };

class Text final : public Component {
    STEPSTONE_COMPONENT(Text)
  public:
    static void Reflect(ClassBuilder<Text>& c);

    std::string text;  // UTF-8; "\n" breaks lines
    float fontSize = 36;
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::Center;
    // Reference pixels of a rim round every glyph, so a text over the 3D scene reads whatever lies
    // behind it; 0 for none.
    float outline = 0;
    Color outlineColor{0, 0, 0, 0.6f};
};

class InputField final : public Component {
    STEPSTONE_COMPONENT(InputField)
  public:
    static void Reflect(ClassBuilder<InputField>& c);

    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit
    float fontSize = 36;
    bool interactable = true;
    UIEvent<const std::string&> onValueChanged;

    // Cuts to the character limit (whole UTF-8 characters); the listeners hear of a change only.
    void SetText(const std::string& newText);
};

class Image final : public Component {
    STEPSTONE_COMPONENT(Image)
  public:
    static void Reflect(ClassBuilder<Image>& c);

    Color color = Color::White();
    float fillAmount = 1;    // share of the rectangle drawn, from the left
    float cornerRadius = 0;  // reference pixels
    float outline = 0;       // reference pixels of a frame drawn round the picture; 0 for none
    Color outlineColor = Color::White();
    // The off-screen picture of a camera with this `renderTarget`; empty for a plain colour.
    std::string texture;
};

// A background that also stops taps from reaching what lies under it (other controls, the 3D scene).
class Panel final : public Component {
    STEPSTONE_COMPONENT(Panel)
  public:
    static void Reflect(ClassBuilder<Panel>& c);

    Color color{0.08f, 0.1f, 0.16f, 0.85f};
    float cornerRadius = 24;  // reference pixels
    bool blocksInput = true;
};

}  // namespace stepstone
