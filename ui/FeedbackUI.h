#pragma once
// The feedback form: at least 20 characters, sent with the player's progress, version and store as one
// report; a thank-you panel follows.

#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

namespace stepstone {

class Button;
class InputField;
class Text;

class FeedbackUI final : public Behaviour {
    STEPSTONE_COMPONENT(FeedbackUI)
  public:
    static void Reflect(ClassBuilder<FeedbackUI>& c);

    static constexpr std::size_t MinimumLength = 20;

    Ref<Button> sendFeedbackButton;
    Ref<SceneObject> thankYouPanel;
    Ref<InputField> feedbackInputField;
    Ref<SceneObject> noInternetText1;
    std::string subject;  // the last report built
    Ref<Text> countText;

    void SubmitFeedback();
    void FeedbackPanelClick();
    void ThankYouClick();

    // The store's short name for an installer package name.
    static std::string StoreName(std::string_view installerPackage);

    void Update() override;
};

}  // namespace stepstone
