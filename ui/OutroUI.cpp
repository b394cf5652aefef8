/*
 * Runs the end screen, whose sign-up exists once for each layout. Update sets the send buttons
 * every frame from the network state and the length of the typed address, until SubmitEmail
 * records a success in emailSubmited. From then on only a lost connection changes the buttons. The
 * other handlers toggle the feedback panel, load the menu scene or open the store page.
 */
#include "ui/OutroUI.h"

#include "audio/ClickFeedback.h"
#include "flow/DataManager.h"
#include "platform/core/World.h"
#include "platform/online/Online.h"
#include "platform/ui/UI.h"
#include "services/GoogleFormProgress.h"
#include "ui/PlayerLabel.h"
#include "ui/StorePage.h"

namespace stepstone {
namespace {

void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (button) button->interactable = interactable;
}

}  // namespace

void OutroUI::Reflect(ClassBuilder<OutroUI>& c) {
    c.Field("UIObject_portrait", &OutroUI::UIObject_portrait);
    c.Field("UIObject_Landscape", &OutroUI::UIObject_Landscape);
    c.Field("sendEmailButton1", &OutroUI::sendEmailButton1);
    c.Field("sendEmailButton2", &OutroUI::sendEmailButton2);
    c.Field("feedbackPanel", &OutroUI::feedbackPanel);
    c.Field("noInternetText1", &OutroUI::noInternetText1);
    c.Field("noInternetText2", &OutroUI::noInternetText2);
    c.Field("emailInputField1", &OutroUI::emailInputField1);
    c.Field("emailInputField2", &OutroUI::emailInputField2);
    c.Operation("EnableUI", &OutroUI::EnableUI);
    c.Operation("SubmitEmail", &OutroUI::SubmitEmail);
    c.Operation("FeedbackPanelClick", &OutroUI::FeedbackPanelClick);
    c.Operation("Menuclick", &OutroUI::Menuclick);
    c.Operation("RateClick", &OutroUI::RateClick);
}

bool OutroUI::Landscape() const {
    return DataManager::Landscape(GetWorld());
}

// Also when the scene was started on its own: the screen is the way back to the menu.
void OutroUI::EnableUI() {
    Show(Landscape() ? UIObject_Landscape : UIObject_portrait, true);
}

void OutroUI::Update() {
    // Without a network both layouts are blocked, so turning the screen does not uncover a live
    // send button. This check also runs after a successful submission.
    if (!GetWorld().online.NetworkReachable()) {
        Show(noInternetText1, true);
        Show(noInternetText2, true);
        SetInteractable(sendEmailButton1, false);
        SetInteractable(sendEmailButton2, false);
        return;
    }
    Show(noInternetText1, false);
    Show(noInternetText2, false);
    // Leaves the buttons to SubmitEmail's result once the address has been sent; the lines below
    // would set them by text length again.
    if (emailSubmited) return;
    const bool landscape = Landscape();
    const Ref<InputField>& field = landscape ? emailInputField1 : emailInputField2;
    SetInteractable(landscape ? sendEmailButton1 : sendEmailButton2,
                    field && field->text.size() >= MinimumAddressLength);
}

void OutroUI::SubmitEmail() {
    ClickFeedback(*this);
    World& world = GetWorld();
    const Ref<InputField>& field = Landscape() ? emailInputField1 : emailInputField2;
    subject = "Outro " + (field ? field->text : std::string());
    if (const std::string name = SignedInName(world); !name.empty()) subject += "\n " + name;
    // A missing form service counts as a failed submission, just like a refused one.
    emailSubmited =
        GoogleFormProgress::Instance && GoogleFormProgress::Instance->SubmitForm(FormType::Email, subject);
    // Both buttons get the result, so it still shows after the screen turns. After a failure they
    // stay enabled for another try.
    for (const Ref<Button>& button : {sendEmailButton1, sendEmailButton2}) {
        if (!button) continue;
        button->interactable = !emailSubmited;
        button->label = emailSubmited ? "@ui.done_outro" : "@ui.could_not_send";
    }
}

void OutroUI::FeedbackPanelClick() {
    ClickFeedback(*this);
    if (feedbackPanel) feedbackPanel->SetActive(!feedbackPanel->ActiveSelf());
}

void OutroUI::Menuclick() {
    ClickFeedback(*this);
    GetWorld().LoadScene("MenuScene");
}

void OutroUI::RateClick() {
    ClickFeedback(*this);
    OpenStorePage(GetWorld());
}

}  // namespace stepstone
