/*
 * Works out where UI objects lie on the screen and holds the rules for changing the controls'
 * values, without drawing anything. A rectangle comes from the parent's rectangle, the anchors and
 * the screen scale. The notifying setters first correct the input, then compare it with the stored
 * value, store it and only then call the listeners, so a listener already reads the new value.
 * Button presses and slider changes are also journaled with the world before their listeners run.
 */
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace stepstone {

float UIScale(const Screen& screen) {
    const int shorter = std::min(screen.width, screen.height);
    // A 1080 x 1920 screen gives 1.5; a screen without a size gives 1, so lengths are never scaled
    // to zero or below.
    return shorter > 0 ? static_cast<float>(shorter) / 720.0f : 1.0f;
}

void UIRect::Reflect(ClassBuilder<UIRect>& c) {
    c.Field("anchorMin", &UIRect::anchorMin);
    c.Field("anchorMax", &UIRect::anchorMax);
    c.Field("pivot", &UIRect::pivot);
    c.Field("position", &UIRect::position);
    c.Field("size", &UIRect::size);
}

ScreenRect ScreenRectOf(const SceneObject& object) {
    const Screen& screen = object.GetWorld().screen;
    ScreenRect parent{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    // Climbs to the root first, then places each level inside the one above it as the calls
    // return, so the cost grows with the object's depth.
    if (const SceneObject* up = object.Parent()) parent = ScreenRectOf(*up);
    return ScreenRectIn(object, parent);
}

// The pivot counts twice: once in the anchors' span, to find the point to place, and once in the
// final size, to step back to the corner. With a parent 720 wide at x 0, scale 1, anchors 0 to 1,
// pivot 0.5 and size.x -40, the width is 680, the pivot lies at 360 and x is 20: a margin of 20 on
// both sides.
ScreenRect ScreenRectIn(const SceneObject& object, const ScreenRect& parent) {
    const UIRect* rect = object.GetComponent<UIRect>();
    if (!rect) return parent;
    const float scale = UIScale(object.GetWorld().screen);
    const float left = parent.x + rect->anchorMin.x * parent.width;
    const float bottom = parent.y + rect->anchorMin.y * parent.height;
    const float spanX = (rect->anchorMax.x - rect->anchorMin.x) * parent.width;
    const float spanY = (rect->anchorMax.y - rect->anchorMin.y) * parent.height;
    ScreenRect r;
    // A negative size larger than the span gives an empty rectangle, not an inverted one.
    r.width = std::max(0.0f, spanX + rect->size.x * scale);
    r.height = std::max(0.0f, spanY + rect->size.y * scale);
    const float pivotX = left + rect->pivot.x * spanX + rect->position.x * scale;
    const float pivotY = bottom + rect->pivot.y * spanY + rect->position.y * scale;
    r.x = pivotX - rect->pivot.x * r.width;
    r.y = pivotY - rect->pivot.y * r.height;
    return r;
}

bool IsUIControl(const Component& component) {
    // The control classes are final, so their exact type tells, without walking a class chain.
    const std::type_info& type = typeid(component);
    // A new control class must be added to this list, or it is not taken for a control.
    return type == typeid(Panel) || type == typeid(Image) || type == typeid(Button) ||
           type == typeid(Slider) || type == typeid(Toggle) || type == typeid(Dropdown) ||
           type == typeid(InputField) || type == typeid(Text);
}

// --- Button -------------------------------------------------------------------------------------------

void Button::Reflect(ClassBuilder<Button>& c) {
    c.Field("label", &Button::label);
    c.Field("icon", &Button::icon);
    c.Field("fontSize", &Button::fontSize);
    c.Field("color", &Button::color);
    c.Field("labelColor", &Button::labelColor);
    c.Field("interactable", &Button::interactable);
    c.Field("onClick", &Button::onClick);
    // The lambda drops the bool that `Press` returns.
    c.Operation("Press", [](Button& b) { b.Press(); });
}

bool Button::CanPress() const {
    return interactable && IsActiveAndEnabled() && !Owner().IsDestroyPending();
}

bool Button::Press() {
    if (!CanPress()) return false;
    // Journaled ahead of the listeners, so a slider that one of them moves is journaled after the
    // press that caused it.
    GetWorld().JournalControl(Owner());
    onPress.Invoke();
    onClick.Run();
    return true;
}

// --- Slider -------------------------------------------------------------------------------------------

void Slider::Reflect(ClassBuilder<Slider>& c) {
    c.Field("minValue", &Slider::minValue);
    c.Field("maxValue", &Slider::maxValue);
    c.Field("value", &Slider::value);
    c.Field("wholeNumbers", &Slider::wholeNumbers);
    c.Field("color", &Slider::color);
    c.Field("interactable", &Slider::interactable);
    c.Operation("SetValue", &Slider::SetValue);
}

float Slider::Constrain(float v) const {
    // NaN and both infinities become `minValue`, since clamping would let NaN through.
    if (!std::isfinite(v)) v = minValue;
    // `std::clamp` needs its lower bound first, so the limits are ordered here: with minValue 10
    // and maxValue 0, 12 becomes 10.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Constrain(v);
    // Compared after the correction: at 1 in a range of 0 to 1, a request for 5 becomes 1 and is
    // neither journaled nor announced.
    if (v == value) return;
    GetWorld().JournalControl(Owner(), v);
    value = v;
    onValueChanged.Invoke(value);
}

// Applies the same limits but makes no journal entry, besides calling no listener.
void Slider::SetValueWithoutNotify(float v) {
    value = Constrain(v);
}

// --- Toggle -------------------------------------------------------------------------------------------

void Toggle::Reflect(ClassBuilder<Toggle>& c) {
    c.Field("isOn", &Toggle::isOn);
    c.Field("label", &Toggle::label);
    c.Field("fontSize", &Toggle::fontSize);
    c.Field("color", &Toggle::color);
    c.Field("interactable", &Toggle::interactable);
    c.Operation("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    // Stored before the call, so a listener that sets the same state again returns at once instead
    // of recursing.
    isOn = on;
    onValueChanged.Invoke(isOn);
}

// --- Dropdown -----------------------------------------------------------------------------------------

void Dropdown::Reflect(ClassBuilder<Dropdown>& c) {
    c.Field("options", &Dropdown::options);
    c.Field("value", &Dropdown::value);
    c.Field("fontSize", &Dropdown::fontSize);
    c.Field("color", &Dropdown::color);
    c.Field("interactable", &Dropdown::interactable);
    c.Operation("SetValue", &Dropdown::SetValue);
}

void Dropdown::SetValueWithoutNotify(int index) {
    // Without options the upper bound would be -1, below the lower one, so that case gives 0. With
    // three options, index 7 becomes 2.
    value = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
    const int before = value;
    SetValueWithoutNotify(index);
    // The corrected index decides: a stored 9 with three options becomes 2 and is announced, even
    // if 9 was asked for.
    if (value != before) onValueChanged.Invoke(value);
}

// --- Text, InputField, Image, Panel -----------------------------------------------------------------------

void Text::Reflect(ClassBuilder<Text>& c) {
    c.Field("text", &Text::text);
    c.Field("fontSize", &Text::fontSize);
    c.Field("color", &Text::color);
    // The names stand in the order of the `TextAlignment` enumerators.
    c.Field("alignment", &Text::alignment, {"Left", "Center", "Right"});
    c.Field("outline", &Text::outline);
    c.Field("outlineColor", &Text::outlineColor);
}

void InputField::Reflect(ClassBuilder<InputField>& c) {
    c.Field("text", &InputField::text);
    c.Field("placeholder", &InputField::placeholder);
    // Changing the limit leaves the present text alone; `SetText` applies it to the next one.
    c.Field("characterLimit", &InputField::characterLimit);
    c.Field("fontSize", &InputField::fontSize);
    c.Field("interactable", &InputField::interactable);
}

void InputField::SetText(const std::string& newText) {
    std::string cut = newText;
    if (characterLimit > 0) {
        int characters = 0;
        for (std::size_t i = 0; i < cut.size(); ++i) {
            // A byte that does not continue a UTF-8 sequence starts a character.
            if ((static_cast<unsigned char>(cut[i]) & 0xC0) != 0x80 && ++characters > characterLimit) {
                cut.resize(i);
                break;
            }
        }
    }
    // Typing past the limit ends here, as the cut text equals the stored one.
    if (cut == text) return;
    text = cut;
    onValueChanged.Invoke(text);
}

void Image::Reflect(ClassBuilder<Image>& c) {
    c.Field("color", &Image::color);
    // Kept as given; the UI layer clamps it to 0 to 1 when it draws.
    c.Field("fillAmount", &Image::fillAmount);
    c.Field("cornerRadius", &Image::cornerRadius);
    c.Field("texture", &Image::texture);
    c.Field("outline", &Image::outline);
    c.Field("outlineColor", &Image::outlineColor);
}

void Panel::Reflect(ClassBuilder<Panel>& c) {
    c.Field("color", &Panel::color);
    c.Field("cornerRadius", &Panel::cornerRadius);
    c.Field("blocksInput", &Panel::blocksInput);
}

}  // namespace stepstone
