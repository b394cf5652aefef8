/*
 * Runs the feedback form: it checks the typed text while the form is open, builds one text report
 * and hands it to GoogleFormProgress. Update decides whether the send button can be used, from the
 * network state and the length of the text, and SubmitFeedback relies on that without testing the
 * length again. After sending, the thank-you panel is shown, and ThankYouClick closes it together
 * with the form itself.
 */
#include "ui/FeedbackUI.h"

#include <cmath>

#include "audio/ClickFeedback.h"
#include "flow/DataManager.h"
#include "platform/core/World.h"
#include "platform/online/Online.h"
#include "platform/ui/UI.h"
#include "services/GoogleFormProgress.h"
#include "ui/PlayerLabel.h"

namespace stepstone {

void FeedbackUI::Reflect(ClassBuilder<FeedbackUI>& c) {
    c.Field("sendFeedbackButton", &FeedbackUI::sendFeedbackButton);
    c.Field("thankYouPanel", &FeedbackUI::thankYouPanel);
    c.Field("feedbackInputField", &FeedbackUI::feedbackInputField);
    c.Field("noInternetText1", &FeedbackUI::noInternetText1);
    c.Field("countText", &FeedbackUI::countText);
    c.Operation("SubmitFeedback", &FeedbackUI::SubmitFeedback);
    c.Operation("FeedbackPanelClick", &FeedbackUI::FeedbackPanelClick);
    c.Operation("ThankYouClick", &FeedbackUI::ThankYouClick);
}

std::string FeedbackUI::StoreName(std::string_view installerPackage) {
    struct Store {
        std::string_view package, name;
    };
    static constexpr Store stores[] = {
        {"com.android.vending", "Google Play"},
        {"com.amazon.venezia", "Amazon Appstore"},
        {"com.sec.android.app.samsungapps", "Galaxy Store"},
        {"com.huawei.appmarket", "AppGallery"},
        {"org.fdroid.fdroid", "F-Droid"},
        {"", "Direct install"},
    };
    // The package has to match exactly; a name that is not in the table falls through to "Other
    // store".
    for (const Store& store : stores)
        if (store.package == installerPackage) return std::string(store.name);
    return "Other store";
}

void FeedbackUI::Update() {
    World& world = GetWorld();
    if (!world.online.NetworkReachable()) {
        if (noInternetText1) noInternetText1->SetActive(true);
        if (sendFeedbackButton) sendFeedbackButton->interactable = false;
        // While offline the counter keeps its last text and colour, since the length is not looked
        // at.
        return;
    }
    if (noInternetText1) noInternetText1->SetActive(false);
    const std::size_t length = feedbackInputField ? feedbackInputField->text.size() : 0;
    // 19 leaves the button disabled and the counter red; 20 enables it and turns the counter
    // white.
    if (sendFeedbackButton) sendFeedbackButton->interactable = length >= MinimumLength;
    if (countText) {
        countText->text = std::to_string(length) + " /20";
        countText->color = length < MinimumLength ? Color::Red() : Color::White();
    }
}

void FeedbackUI::SubmitFeedback() {
    ClickFeedback(*this);
    World& world = GetWorld();
    const Device* device = world.online.device.get();
    const DataManager* data = DataManager::Instance.Get();
    const std::string text = feedbackInputField ? feedbackInputField->text : std::string();
    // A missing device or DataManager leaves its fields blank or 0, so the report still goes out.
    // Play time is cut to whole units: 125.9 is sent as 125.
    subject = "Installer name: " + StoreName(device ? device->InstallerPackageName() : std::string()) +
              "Version: " + (device ? device->AppVersion() : std::string()) +
              "\nLevel: " + std::to_string(data ? data->levelCount : 0) +
              "\nChapter: " + std::to_string(data ? data->chapterCount : 0) +
              "\nTime: " + std::to_string(data ? static_cast<long long>(std::trunc(data->timePlayed)) : 0) +
              "\nID: " + std::to_string(world.prefs.GetInt("ID")) + "\n\n\nFeedback: " + text;
    // The line is added only when there is a signed-in name.
    if (const std::string name = SignedInName(world); !name.empty())
        subject += "\n Play Services ID: " + name;
    if (GoogleFormProgress::Instance) GoogleFormProgress::Instance->SubmitForm(FormType::Feedback, subject);
    if (thankYouPanel) thankYouPanel->SetActive(true);
    // Cleared last: the text was copied into the report above, and the emptied field makes Update
    // disable the button again.
    if (feedbackInputField) feedbackInputField->SetText("");
}

void FeedbackUI::FeedbackPanelClick() {
    ClickFeedback(*this);
    Owner().SetActive(!Owner().ActiveSelf());
}

void FeedbackUI::ThankYouClick() {
    ClickFeedback(*this);
    if (thankYouPanel) thankYouPanel->SetActive(false);
    Owner().SetActive(false);
}

}  // namespace stepstone
