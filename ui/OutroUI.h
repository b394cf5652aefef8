#pragma once
// The screen at the end of the game: an e-mail sign-up (in the layout of the chosen orientation), the
// feedback form, the store page and the way back to the menu.

#include <string>

#include "platform/core/Reflection.h"

namespace stepstone {

class Button;
class InputField;

class OutroUI final : public Behaviour {
    STEPSTONE_COMPONENT(OutroUI)
  public:
    static void Reflect(ClassBuilder<OutroUI>& c);

    static constexpr std::size_t MinimumAddressLength = 5;

    Ref<SceneObject> UIObject_portrait, UIObject_Landscape;
    Ref<Button> sendEmailButton1, sendEmailButton2;  // 1: landscape, 2: portrait
    Ref<SceneObject> feedbackPanel;
    Ref<SceneObject> noInternetText1, noInternetText2;
    Ref<InputField> emailInputField1, emailInputField2;
    std::string subject;
    bool emailSubmited = false;

    void EnableUI();
    void SubmitEmail();
    void FeedbackPanelClick();
    void Menuclick();
    void RateClick();

    void Update() override;

  private:
    bool Landscape() const;
};

}  // namespace stepstone
