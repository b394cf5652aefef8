/*
 * Takes the label's text, empties the label and lets a routine put it back character by character,
 * pausing typeSpeed seconds after each.
 */
#include "ui/TextTypper.h"

#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace stepstone {
namespace {

// Bytes of the UTF-8 character that starts at `i`, so a character is never shown half-typed.
std::size_t CharacterLength(const std::string& text, std::size_t i) {
    // Continuation bytes have 10 as their top bits: for C3 A9, A9 & C0 is 80, so n becomes 2.
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

void TextTypper::Reflect(ClassBuilder<TextTypper>& c) {
    c.Field("typeSpeed", &TextTypper::typeSpeed);
    c.Operation("ResetText", &TextTypper::ResetText);
}

void TextTypper::Awake() {
    thisText = Owner().GetComponent<Text>();
    ResetText();
}

void TextTypper::ResetText() {
    if (!thisText) return;
    // A routine still typing would append to the same label.
    StopAllRoutines();
    // The resolved copy must be taken before the label is cleared.
    textToType = GetWorld().strings.Resolve(thisText->text);
    thisText->text.clear();
    StartRoutine(Type());
}

Routine TextTypper::Type() {
    for (std::size_t i = 0; i < textToType.size();) {
        const std::size_t n = CharacterLength(textToType, i);
        if (thisText) thisText->text += textToType.substr(i, n);
        i += n;
        co_await WaitSeconds{typeSpeed};
    }
    co_await NextFrame{};
}

}  // namespace stepstone
