#pragma once
// Types its text out one character at a time.

#include <string>

#include "platform/core/Reflection.h"

namespace stepstone {

class Text;

class TextTypper final : public Behaviour {
    STEPSTONE_COMPONENT(TextTypper)
  public:
    static void Reflect(ClassBuilder<TextTypper>& c);

    Ref<Text> thisText;
    std::string textToType;
    float typeSpeed = 0.2f;  // seconds (game time) per character

    // Types the text on show again from its first character.
    void ResetText();

    void Awake() override;

  private:
    Routine Type();
};

}  // namespace stepstone
